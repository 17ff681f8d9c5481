// The page around the program: it checks and brings in the picked folder,
// starts the run, passes the keyboard on, draws what the program draws and
// tells its text, and once the run is over keeps the log and offers the page
// images and the data. This file puts the parts together; each part is a
// module of its own (src/program/page/ for the page's interface,
// src/platform/web/ for its side of the program's platform), bundled into
// one script at build time.

import { embedded, loadProgram, programReady } from '../../platform/web/platform_web.js';
import { passKeys, pressKey } from '../../platform/web/keyboard_web.js';
import { isScreen } from './screen_view.js';
import { contains as printerHolds } from './printer_panel.js';
import { offered } from './results_view.js';
import { run, timings } from './run_session.js';
import { folderForTests } from './folder_choice.js';
import { startSample } from './sample_game.js';

const byId = id => document.getElementById(id);

// A focused control takes its own keys: Enter on a button is the button's.
function controlHasFocus(target) {
  return target instanceof Element && !isScreen(target) &&
         target.closest('button, a, input, select, textarea, summary, [contenteditable="true"]') !== null;
}

// Ctrl+C copies what is selected in the printer panel, as on any page.
function copiesSelection(event) {
  if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'c') return false;
  const selection = window.getSelection();
  return selection && !selection.isCollapsed && printerHolds(selection.anchorNode);
}

passKeys(event => run.started && !run.over && !controlHasFocus(event.target) && !copiesSelection(event));
byId('enter-key').addEventListener('click', () => {
  if (run.started && !run.over) pressKey('Enter', 'Enter', 0, false);
});

byId('run-again').addEventListener('click', () => {
  if (offered.logPending && !window.confirm('The log with this report has not been downloaded yet. Run again ' +
                                            'without it?')) return;
  offered.logPending = false;
  window.location.href = window.location.pathname;
});

programReady.then(ready => {
  if (ready) document.body.dataset.programReady = 'true';
});
loadProgram();
// Offline after the first visit, and installable, where the page is served;
// the self-contained page needs neither.
if (!embedded && 'serviceWorker' in navigator && window.location.protocol.startsWith('http')) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

// The one hook for the tests and the benchmark: the run, its times and the
// log offered, and a folder handed in as the directory picker hands one.
window.torvelinPage = { run, timings, offered, ...folderForTests };

if (new URLSearchParams(window.location.search).has('sample')) startSample();
