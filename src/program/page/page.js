// The page around the program: it brings in the picked folder, starts the
// run, passes the keyboard on, draws what the program draws, and once the run
// is over writes or offers the log and offers the page images.
// Everything here is the page's own, apart from Module, which the program's
// loader reads.
(() => {
'use strict';

const screenCanvas = document.getElementById('screen');
const screenContext = screenCanvas.getContext('2d');
const statusLine = document.getElementById('status');
const printerText = document.getElementById('printer');

// When each step happened, in milliseconds of performance.now(), for the
// benchmark and the tests.
const timings = { picked: null, runStarted: null, firstPageDrawn: null, runEnded: null };
window.torvelinTimings = timings;

const run = {
  started: false,
  over: false,
  folderHandle: null,  // the picked folder, where the browser lets the page write to it
  pageImages: [],
  changedFiles: [],
  madeFiles: [],  // the records and the history, made from the folder after the run
};
window.torvelinRun = run;

let glyphs = null;  // the code page's 256 glyphs, for the printer panel
let frame = null;  // the canvas's pixels as last drawn
let bellAudio = null;

function say(text) { statusLine.textContent = text; }

// The whole page pixels of the screen, as many device pixels each as fit.
function scaleScreen() {
  const ratio = window.devicePixelRatio || 1;
  const room = Math.min((document.documentElement.clientWidth - 16) * ratio / 640,
                        (window.innerHeight - 16) * ratio / 480);
  const scale = Math.max(1, Math.floor(room));
  screenCanvas.style.width = (640 * scale / ratio) + 'px';
  screenCanvas.style.height = (480 * scale / ratio) + 'px';
}
window.addEventListener('resize', scaleScreen);
scaleScreen();

function ringBell() {
  try {
    bellAudio = bellAudio || new AudioContext();
    const tone = bellAudio.createOscillator();
    const volume = bellAudio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(bellAudio.destination);
    tone.start();
    tone.stop(bellAudio.currentTime + 0.18);
  } catch (refusal) {
    // No sound to be had: the bell is silent.
  }
}

// The echo's bytes in the code page, a line feed after each carriage return.
function printBytes(bytes) {
  let text = '';
  for (const byte of bytes) {
    if (byte === 13) continue;
    if (byte === 10 || byte === 9 || byte === 12) text += String.fromCharCode(byte);
    else text += String.fromCodePoint(glyphs[byte]);
  }
  printerText.textContent += text;
}

function withString(text, use) {
  const length = Module.lengthBytesUTF8(text) + 1;
  const pointer = Module._malloc(length);
  try {
    Module.stringToUTF8(text, pointer, length);
    return use(pointer);
  } finally {
    Module._free(pointer);
  }
}

function pressKey(key, code, modifiers, repeated) {
  return withString(key, keyPointer => withString(code, codePointer =>
    Module._torvelin_key_down(keyPointer, codePointer, modifiers, repeated ? 1 : 0)));
}

window.addEventListener('keydown', event => {
  if (!run.started || run.over) return;
  const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
                    (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
  if (pressKey(event.key, event.code, modifiers, event.repeat)) event.preventDefault();
});

document.getElementById('enter-key').addEventListener('click', () => {
  if (run.started && !run.over) pressKey('Enter', 'Enter', 0, false);
  screenCanvas.focus();
});

function download(name, blob, label) {
  const item = document.createElement('li');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.textContent = label;
  item.appendChild(link);
  document.getElementById('downloads').appendChild(item);
  return link;
}

async function writeToFolder(path, bytes) {
  let directory = run.folderHandle;
  const names = path.split('/');
  for (const name of names.slice(0, -1)) directory = await directory.getDirectoryHandle(name);
  const file = await directory.getFileHandle(names[names.length - 1], { create: true });
  const writable = await file.createWritable();
  await writable.write(bytes);
  await writable.close();
}

// The run is over, completed or failed: the log goes where it belongs.
async function finishRun() {
  run.over = true;
  timings.runEnded = performance.now();
  const result = document.getElementById('log-result');
  document.getElementById('results').hidden = false;
  const notes = [];
  for (const { path, bytes } of run.changedFiles) {
    const name = path.split('/').pop();
    let written = false;
    if (run.folderHandle) {
      try {
        await writeToFolder(path, bytes);
        notes.push(`${path} is written to the game folder.`);
        written = true;
      } catch (refusal) {
        notes.push(`${path} could not be written to the game folder (${refusal.message}): download it instead.`);
      }
    }
    if (!written) {
      const link = download(name, new Blob([bytes], { type: 'text/plain' }), `${name}: the log with this report`);
      link.id = 'log-download';
      notes.push(`To keep the log, put the downloaded ${name} into the game folder in place of the old one.`);
    }
  }
  if (run.changedFiles.length === 0) notes.push('The run wrote nothing to the log.');
  result.textContent = notes.join(' ');
  run.pageImages.forEach((png, index) => {
    download(`page-${index + 1}.png`, new Blob([png], { type: 'image/png' }), `page-${index + 1}.png`);
  });
  Module._torvelin_offer_data();
  for (const { name, bytes } of run.madeFiles) {
    const type = name.endsWith('.csv') ? 'text/csv' : 'text/plain';
    download(name, new Blob([bytes], { type }), name).id = `download-${name}`;
  }
  say('');
  // The display is given back: its blank screen makes way for what the run
  // made.
  screenCanvas.hidden = true;
  document.getElementById('touch-keys').hidden = true;
  document.getElementById('results').scrollIntoView();
  document.body.dataset.runOver = 'true';
}

window.Module = {
  noInitialRun: true,
  print: text => console.log(text),
  printErr: text => console.warn(text),
  page: {
    draw(rgba, width, height) {
      if (!frame || frame.width !== width || frame.height !== height) frame = new ImageData(width, height);
      frame.data.set(rgba);
      screenContext.putImageData(frame, 0, 0);
      if (timings.firstPageDrawn === null && run.pageImages.length > 0) timings.firstPageDrawn = performance.now();
    },
    bell: ringBell,
    print: printBytes,
    pageImage(png) { run.pageImages.push(png); },
    changedFile(path, bytes) { run.changedFiles.push({ path, bytes }); },
    madeFile(name, bytes) { run.madeFiles.push({ name, bytes }); },
    runEnded() { finishRun(); },
  },
};

const programReady = new Promise(resolve => {
  Module.onRuntimeInitialized = () => {
    glyphs = Array.from({ length: 256 }, (_, code) => Module._torvelin_glyph_of(code));
    document.body.dataset.programReady = 'true';
    resolve();
  };
});

// The files the report reads, relative to the folder's top: the log and
// each track's records, whatever the case of their names.
function reportReads(path) {
  return /^torvelin\.txt$/i.test(path) || /^tracks\/[^/]+\/records\.txt$/i.test(path);
}

// `directories`: those the browser lists even where they hold none of the
// files the report reads (the directory picker of the File System Access API
// does; the file input lists files only).
async function startRun(files, directories = []) {
  await programReady;
  if (run.started) return;
  run.started = true;
  for (const path of directories) withString(path, pathPointer => Module._torvelin_add_directory(pathPointer));
  for (const { path, bytes } of files) {
    const data = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, data);
    withString(path, pathPointer => Module._torvelin_add_file(pathPointer, data, bytes.length));
    Module._free(data);
  }
  document.getElementById('start').hidden = true;
  say('');
  screenCanvas.focus();
  timings.runStarted = performance.now();
  Module.callMain([]);
}

async function readFiles(entries) {
  return Promise.all(entries.map(async ({ path, file }) => ({ path, bytes: new Uint8Array(await file.arrayBuffer()) })));
}

// The folder as the File System Access API gives it, read-write.
async function readPickedDirectory(directory) {
  const entries = [];
  const directories = [];
  for await (const [name, handle] of directory.entries()) {
    if (handle.kind === 'file' && reportReads(name)) entries.push({ path: name, file: await handle.getFile() });
    if (handle.kind !== 'directory' || !/^tracks$/i.test(name)) continue;
    directories.push(name);
    for await (const [trackName, track] of handle.entries()) {
      if (track.kind !== 'directory') continue;
      directories.push(`${name}/${trackName}`);
      for await (const [fileName, file] of track.entries()) {
        const path = `${name}/${trackName}/${fileName}`;
        if (file.kind === 'file' && reportReads(path)) entries.push({ path, file: await file.getFile() });
      }
    }
  }
  return { files: await readFiles(entries), directories };
}

document.getElementById('choose-folder').addEventListener('click', async () => {
  if (!window.showDirectoryPicker) {
    document.getElementById('folder-input').click();
    return;
  }
  let directory;
  try {
    directory = await window.showDirectoryPicker({ mode: 'readwrite' });
  } catch (refusal) {
    if (refusal.name !== 'AbortError') say(`The folder cannot be opened: ${refusal.message}`);
    return;
  }
  timings.picked = performance.now();
  run.folderHandle = directory;
  say('Reading the folder...');
  const { files, directories } = await readPickedDirectory(directory);
  startRun(files, directories);
});

// The directory picker of every browser: the paths begin with the picked
// folder's own name.
document.getElementById('folder-input').addEventListener('change', async event => {
  timings.picked = performance.now();
  const entries = [];
  for (const file of event.target.files) {
    const path = file.webkitRelativePath.split('/').slice(1).join('/');
    if (reportReads(path)) entries.push({ path, file });
  }
  say('Reading the folder...');
  startRun(await readFiles(entries));
});

// The sample's few small files come in with the page, so that trying it
// starts at once.
const sampleFiles = (async () => {
  const list = await (await fetch('sample/files.txt')).text();
  const paths = list.split('\n').filter(path => path !== '');
  return Promise.all(paths.map(async path => {
    const response = await fetch(`sample/${path}`);
    if (!response.ok) throw new Error(`sample/${path}: ${response.status}`);
    return { path, bytes: new Uint8Array(await response.arrayBuffer()) };
  }));
})();

async function startSample() {
  timings.picked = performance.now();
  say('Loading the sample game...');
  let files;
  try {
    files = await sampleFiles;
  } catch (refusal) {
    say(`The sample game cannot be loaded: ${refusal.message}`);
    return;
  }
  startRun(files);
}

document.getElementById('try-sample').addEventListener('click', startSample);
document.getElementById('run-again').addEventListener('click', () => {
  window.location.href = window.location.pathname;
});
document.getElementById('print-panel').addEventListener('click', () => window.print());

const program = document.createElement('script');
program.src = 'torvelin.js';
program.onerror = () => say('The program could not be loaded.');
document.body.appendChild(program);

if (new URLSearchParams(window.location.search).has('sample')) startSample();
})();
