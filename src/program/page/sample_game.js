// The sample game: its few small files, fetched only when it is tried; the
// self-contained page carries them.

import { embedded } from '../../platform/web/platform_web.js';
import { programAtHand, startRun, timings } from './run_session.js';
import { say } from './status_line.js';

async function sampleFiles() {
  if (embedded) {
    return Object.entries(embedded.sample).map(([path, text]) =>
      ({ path, file: new Blob([Uint8Array.from(atob(text), c => c.charCodeAt(0))]) }));
  }
  const list = await (await fetch('sample/files.txt')).text();
  const paths = list.split('\n').filter(path => path !== '');
  return Promise.all(paths.map(async path => {
    const response = await fetch(`sample/${path}`);
    if (!response.ok) throw new Error(`sample/${path}: ${response.status}`);
    return { path, file: await response.blob() };
  }));
}

export async function startSample() {
  timings.picked = performance.now();
  document.getElementById('folder-check').hidden = true;
  say('Loading the sample game...');
  // Fetched while the program loads; a program that cannot load is told
  // first, in place of a fetch that fails for the same reason.
  const fetching = sampleFiles();
  fetching.catch(() => {});
  if (!await programAtHand()) return;
  let files;
  try {
    files = await fetching;
  } catch (refusal) {
    say(`The sample game cannot be loaded: ${refusal.message}`);
    return;
  }
  startRun(files, { sample: true });
}

document.getElementById('try-sample').addEventListener('click', startSample);
