// One run of the program on the page, from the folder brought in to the
// results: what it shows and offers as it goes, the watch's appends told on
// the status line, and once it is over, the log kept and the data offered.

import { connectDisplay, program, programFailure, programReady } from '../../platform/web/platform_web.js';
import { bringIn, pickedFile } from '../../platform/web/file_system_web.js';
import { appendsDone, watchFolder } from '../../platform/web/folder_watch_web.js';
import { keepMadeFiles } from '../../platform/web/made_files_web.js';
import { draw, ringBell, showImage, showScreen, showScreenBeforeEnd, showText } from './screen_view.js';
import { printBytes } from './printer_panel.js';
import { showFailure } from './failure_view.js';
import { keepLog, showMadeFiles, showResults } from './results_view.js';
import { say, said } from './status_line.js';

// When each step happened, in milliseconds of performance.now(), for the
// benchmark and the tests.
export const timings = { picked: null, runStarted: null, firstPageDrawn: null, runEnded: null, logKept: null,
                         dataOffered: null };

export const run = {
  started: false,
  over: false,
  folder: null,  // the picked folder's handle, where the browser lets the page write to it
  folderName: '',
  sample: false,  // the run is the sample game's, whose log is its own
  swapFilesNote: '',  // the words on the swap files of a write that never finished, removed
  ending: 'completed',  // how the report's run ended: 'completed', 'failure' or 'break'
  watching: false,  // the run is the watch: it follows the picked folder until q or Esc
  pageImages: [],
  changedFiles: [],
  madeFiles: [],  // the records and the history, made from the folder after the run: { name, file }
  charts: [],  // the history's charts: { name, png, text }
  notMade: [],  // what could not be made, and why: { name, why }
  messages: '',  // what the program told beside its screen, a failure's words among them
  directory: '',  // where in the folder the run stood as it told them
};

function plural(count, one, many) { return count === 1 ? one : many; }

// A page that cannot run the program offers nothing that needs it.
function tellProgramFailure() {
  for (const id of ['start', 'watch-start']) document.getElementById(id).hidden = true;
  if (window.location.protocol === 'file:') {
    say(`The program could not be started (${programFailure()}): a browser does not let this page, opened ` +
        'from the disk, fetch its program. Open torvelin.html from the release zip instead: it carries the ' +
        'program and needs no server and no network.');
  } else {
    say(`The program could not be started (${programFailure()}). Reload the page; if that does not help, use ` +
        'torvelin.html from the release zip, which needs no server and no network.');
  }
}

// Resolves true once the program can run, or false once it has told that
// it cannot load: it is never waited for in silence.
export async function programAtHand() {
  if (programFailure() === null && !document.body.dataset.programReady) say('Loading the program...');
  if (await programReady) return true;
  tellProgramFailure();
  return false;
}

// The run is over, completed or failed: the log goes where it belongs.
async function finishRun() {
  run.over = true;
  timings.runEnded = performance.now();
  await appendsDone();
  document.getElementById('touch-keys').hidden = true;
  const last = run.pageImages[run.pageImages.length - 1];
  if (last) await showImage(last);
  else showScreenBeforeEnd();
  const failed = showFailure(run.messages, run.directory);
  if (!run.watching) run.ending = program.UTF8ToString(program._torvelin_run_ending());
  const notes = run.swapFilesNote ? [run.swapFilesNote] : [];
  for (const changed of run.changedFiles) await keepLog(changed, run, notes);
  if (run.watching) {
    notes.push(`The watch has ended. Each change it saw was appended to the log in the game folder ` +
               `${run.folderName} as it came.`);
  } else if (run.changedFiles.length === 0) {
    notes.push(failed || run.ending === 'break'
      ? 'The run stopped before it appended anything to the log: the log in the game folder is as it was, ' +
        'and nothing needs to be kept.'
      : 'The run wrote nothing to the log.');
  }
  timings.logKept = performance.now();
  showResults(notes, run.pageImages);
  document.body.dataset.runOver = 'true';
  const stopped = failed ? `The run stopped: ${failed}.`
    : run.ending === 'break' ? 'The run stopped at a break (Ctrl+C or Ctrl+Break).' : null;
  say(stopped ? `${stopped} Its results follow the screen.` : 'The run is over: its results follow the screen.');
  // The history reads the whole log: a long one takes a while.
  say(`${said()} Reading the log's history...`);
  try {
    await program.ccall('torvelin_offer_data', null, [], [], { async: true });
  } catch (refusal) {
    run.notMade.push({ name: 'history.txt', why: `the page stopped making it (${refusal.message || refusal})` });
  }
  showMadeFiles(run);
  const made = run.madeFiles.map(({ name }) => name);
  say(said().replace(" Reading the log's history...", made.length > 0 ? ` Also offered: ${made.join(', ')}.` : ''));
  timings.dataOffered = performance.now();
  document.body.dataset.dataOffered = 'true';
}

// The watch's appends, told as they come.
const toldOfAppends = {
  appended(path, file) {
    say(`Watching ${run.folderName}: the report of ${new Date().toLocaleTimeString()} is appended to ` +
        `${path.split('/').pop()}, which holds ${file.size} ${plural(file.size, 'byte', 'bytes')} now.`);
    document.body.dataset.reportsAppended = String(Number(document.body.dataset.reportsAppended || 0) + 1);
  },
  refused(path, refusal) {
    say(`Watching ${run.folderName}: ${path.split('/').pop()} could not be written in the game folder ` +
        `(${refusal.message}); this change's report is not in it.`);
  },
};

keepMadeFiles();
connectDisplay({
  draw(rgba, width, height, firstRow, rows) {
    draw(rgba, width, height, firstRow, rows);
    if (timings.firstPageDrawn === null && run.pageImages.length > 0) timings.firstPageDrawn = performance.now();
  },
  screenText: showText,
  bell: ringBell,
  print: printBytes,
  pageImage(png) { run.pageImages.push(png); },
  changedFile(path, pickedKept, bytes) {
    run.changedFiles.push({ path, pickedKept, bytes, picked: pickedKept >= 0 ? pickedFile(path) : null });
  },
  madeFile(name, file) { run.madeFiles.push({ name, file }); },
  chart(name, png, text) { run.charts.push({ name, png, text }); },
  notMade(name, why) { run.notMade.push({ name, why }); },
  messages(text, directory) {
    run.messages += text;
    run.directory = directory;
  },
  runEnded() { finishRun(); },
  programFailed() {
    tellProgramFailure();
    document.body.dataset.programFailed = 'true';
  },
});

// The words on the swap files, the browser's copies of the log, that a
// write which never finished left in the folder.
function swapFilesWords({ removed, held }) {
  const words = [];
  const before = 'a write that never finished, as the tab was closed while it wrote: the log is as it was before ' +
                 'that write';
  if (removed.length > 0) {
    words.push(`The page removed ${removed.join(', ')} from the game folder, the browser's copy of the log from ` +
               `${before}.`);
  }
  if (held.length > 0) {
    words.push(`${held.join(', ')} in the game folder ${plural(held.length, 'is', 'are')} the browser's copy of ` +
               `the log from ${before}, and ${plural(held.length, 'it', 'they')} can be deleted. The browser still ` +
               'holds it: close the browser first if the system says it is in use.');
  }
  return words.join(' ');
}

// Runs the program on `files` ({ path, file } each, relative to the game
// folder) and `directories`, those the browser lists even where they hold
// none of the files the report reads; `folder`: the picked folder's handle
// and name; `sample`: the files are the sample game's; `watching`: { noLog }
// for the watch, null for the report; `swapFiles`: { removed, held }, the
// names of the swap files of a write that never finished.
export async function startRun(files, { directories = [], folder = null, folderName = '', sample = false,
                                        watching = null, swapFiles = { removed: [], held: [] } } = {}) {
  if (run.started) return;
  Object.assign(run, { started: true, watching: watching !== null, folder, folderName, sample });
  run.swapFilesNote = swapFilesWords(swapFiles);
  document.getElementById('intro').hidden = true;
  document.body.dataset.runStarted = 'true';
  if (!await programAtHand()) return;
  await bringIn(files, directories);
  say(run.swapFilesNote);
  if (run.watching) {
    watchFolder(folder, folderName, files, toldOfAppends);
    showScreen('The screen follows the game folder as the game writes its records. Right, Enter, Space and ' +
               'Page Down turn to the next page, Left and Page Up to the one before; q or Escape ends the watch. ' +
               'The text of the screen follows.');
    const appends = watching.noLog ? '; nothing is appended to torvelin.txt'
                                   : ', and each change is appended to torvelin.txt';
    say(`Watching ${folderName}: the screen follows the game as it writes its records${appends}. ` +
        'Right and Left turn the pages; q or Escape ends the watch.');
  } else {
    showScreen(null);
  }
  timings.runStarted = performance.now();
  program.callMain(run.watching ? ['--watch', ...(watching.noLog ? ['--no-log'] : [])] : []);
}
