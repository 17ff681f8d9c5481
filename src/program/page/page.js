// The page around the program: it checks and brings in the picked folder,
// starts the run, passes the keyboard on, draws what the program draws and
// tells its text, and once the run is over appends to the log or offers it,
// and offers the page images and the data.
// Everything here is the page's own, apart from Module, which the program's
// loader reads. The self-contained torvelin.html sets window.torvelinEmbedded
// (the program's .wasm and the sample) before this script and carries the
// program's script after it.
(() => {
'use strict';

const byId = id => document.getElementById(id);
const screenCanvas = byId('screen');
const screenContext = screenCanvas.getContext('2d');
const statusLine = byId('status');
const printerText = byId('printer');
const embedded = window.torvelinEmbedded || null;

// When each step happened, in milliseconds of performance.now(), for the
// benchmark and the tests.
const timings = { picked: null, runStarted: null, firstPageDrawn: null, runEnded: null, dataOffered: null };
window.torvelinTimings = timings;

const run = {
  started: false,
  over: false,
  folder: null,  // the picked folder's handle, where the browser lets the page write to it
  folderName: '',
  pageImages: [],
  changedFiles: [],
  madeFiles: [],  // the records and the history, made from the folder after the run
  messages: '',  // what the program told beside its screen, a failure's words among them
  directory: '',  // where in the folder the run stood as it told them
  logPending: false,  // a log with this run's report is offered and not yet downloaded
  watching: false,  // the run is the watch: it follows the picked folder until q or Esc
};
window.torvelinRun = run;

// The watch's side of the page: the picked folder's record files read again
// as the browser tells of a change (FileSystemObserver) or every second, and
// what changed held until the program looks (exchangeFolder); the run's log
// appended to the picked folder after each change, one append after another.
const watch = {
  stamps: new Map(),  // the record files as last brought in: path -> "size:lastModified"
  pending: new Map(),  // path -> the bytes to bring in, or null for a file gone
  settled: [],  // { path, number, length, count }: appends written, to tell the program
  logNumbers: new Map(),  // path -> the number of its File among the picked files
  writing: Promise.resolve(),
  timer: null,
  observer: null,
  reading: false,
};
window.torvelinWatch = watch;

// The files of the picked folder whose bytes stay with the page, by number:
// the program reads from them what it asks for.
const pickedFiles = [];

let glyphs = null;  // the code page's 256 glyphs, for the printer panel
let frame = null;  // the canvas's pixels as last drawn
let bellAudio = null;
let keyWaiter = null;  // the program's wait for a key, ended by the next key

function say(text) { statusLine.textContent = text; }

// Reads `count` bytes of the picked file `number` from `offset`, handing
// each piece to `put(bytes, at)`; the number of bytes read. Reads that follow
// one another go through one stream of the file into one buffer used again
// and again, so that reading a log of any size leaves no garbage behind.
// A browser whose file streams take no buffer of the reader's reads slices.
let pickedStream = null;
let streamsTakeBuffers = true;
async function readPicked(number, offset, count, put) {
  const file = pickedFiles[number];
  if (streamsTakeBuffers && (!pickedStream || pickedStream.file !== file || pickedStream.offset !== offset)) {
    if (pickedStream) pickedStream.reader.cancel().catch(() => {});
    pickedStream = null;
    try {
      pickedStream = { file, offset, reader: file.slice(offset).stream().getReader({ mode: 'byob' }),
                       buffer: new ArrayBuffer(1 << 20) };
    } catch (refusal) {
      streamsTakeBuffers = false;
    }
  }
  if (!streamsTakeBuffers) {
    const bytes = new Uint8Array(await file.slice(offset, offset + count).arrayBuffer());
    put(bytes, 0);
    return bytes.length;
  }
  let got = 0;
  while (got < count) {
    const room = Math.min(pickedStream.buffer.byteLength, count - got);
    const { value, done } = await pickedStream.reader.read(new Uint8Array(pickedStream.buffer, 0, room));
    if (done) break;
    put(value, got);
    got += value.length;
    pickedStream.buffer = value.buffer;
  }
  pickedStream.offset += got;
  return got;
}

// The screen's size: where the window is narrower or lower than the page,
// the page fills it; elsewhere the largest whole number of device pixels
// for each of its pixels that fits below the header, so that every pixel
// stays sharp.
let scaledFor = 0;  // the density the screen was last scaled for
function scaleScreen() {
  const ratio = window.devicePixelRatio || 1;
  scaledFor = ratio;
  const margin = 20;  // the body's padding, and a little room
  const width = document.documentElement.clientWidth - margin;
  const header = document.querySelector('header').getBoundingClientRect().height;
  const height = window.innerHeight - header - margin;
  const fit = Math.max(0.1, Math.min(width / 640, height / 480));
  const scale = fit >= 1 ? Math.floor(fit * ratio) / ratio : fit;
  screenCanvas.style.width = `${640 * scale}px`;
  screenCanvas.style.height = `${480 * scale}px`;
}
window.addEventListener('resize', scaleScreen);
// A window moved between a plain and a high-density monitor changes its
// density without changing its size: followed as the media query tells it,
// and at each frame drawn where a browser does not tell.
function followDensity() {
  const density = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  density.addEventListener('change', () => {
    scaleScreen();
    followDensity();
  }, { once: true });
}
followDensity();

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
  byId('printer-panel').hidden = printerText.textContent === '';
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
  const kept = withString(key, keyPointer => withString(code, codePointer =>
    Module._torvelin_key_down(keyPointer, codePointer, modifiers, repeated ? 1 : 0)));
  const waiting = keyWaiter;
  keyWaiter = null;
  if (waiting) waiting();
  return kept;
}

// A focused control takes its own keys: Enter on a button is the button's.
function controlHasFocus(target) {
  return target instanceof Element && target !== screenCanvas &&
         target.closest('button, a, input, select, textarea, summary, [contenteditable="true"]') !== null;
}

// Ctrl+C copies what is selected in the printer panel, as on any page.
function copiesSelection(event) {
  if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'c') return false;
  const selection = window.getSelection();
  return selection && !selection.isCollapsed && printerText.contains(selection.anchorNode);
}

window.addEventListener('keydown', event => {
  if (!run.started || run.over || controlHasFocus(event.target) || copiesSelection(event)) return;
  const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
                    (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
  if (pressKey(event.key, event.code, modifiers, event.repeat)) event.preventDefault();
});

byId('enter-key').addEventListener('click', () => {
  if (run.started && !run.over) pressKey('Enter', 'Enter', 0, false);
});

function offer(name, blob, label) {
  const item = document.createElement('li');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.textContent = label;
  item.appendChild(link);
  byId('downloads').appendChild(item);
  return link;
}

// The log's own rule, as the program keeps it on every system: new text goes
// over a Ctrl-Z that an editor left in the last 128 bytes, otherwise at the
// end.
async function writePosition(file) {
  const start = Math.max(0, file.size - 128);
  const tail = new Uint8Array(await file.slice(start).arrayBuffer());
  const mark = tail.indexOf(26);
  return mark < 0 ? file.size : start + mark;
}

// Appends what the run wrote to the log in the picked folder, as it is now:
// another tab or program may have appended since it was picked. Under a lock
// of the folder's name, so that two tabs append one after the other.
async function appendToFolder(path, bytes) {
  let directory = run.folder;
  const names = path.split('/');
  for (const name of names.slice(0, -1)) directory = await directory.getDirectoryHandle(name);
  const name = names[names.length - 1];
  return navigator.locks.request(`torvelin log in ${run.folderName}`, async () => {
    const handle = await directory.getFileHandle(name, { create: true });
    const position = await writePosition(await handle.getFile());
    const writable = await handle.createWritable({ keepExistingData: true });
    try {
      await writable.truncate(position);
      await writable.seek(position);
      await writable.write(bytes);
      await writable.close();
    } catch (refusal) {
      await writable.abort().catch(() => {});
      throw refusal;
    }
    return handle.getFile();
  });
}

function plural(count, one, many) { return count === 1 ? one : many; }

// The log that a run appended to: written to the folder where the browser
// lets the page do that, offered for download elsewhere, and always the
// whole old log followed by what this run appended.
async function keepLog({ path, pickedKept, bytes, picked }, notes) {
  const name = path.split('/').pop();
  if (run.folder) {
    try {
      const written = await appendToFolder(path, bytes);
      if (picked) {
        written.pickedAs = picked.name;
        pickedFiles[picked.number] = written;
      }
      notes.push(`This report is appended to ${name} in the game folder ${run.folderName}: ` +
                 `it now holds ${written.size} ${plural(written.size, 'byte', 'bytes')}.`);
      return;
    } catch (refusal) {
      notes.push(`${name} could not be written in the game folder (${refusal.message}).`);
    }
  }
  const parts = picked ? [picked.file.slice(0, pickedKept), bytes] : [bytes];
  const log = new Blob(parts, { type: 'text/plain' });
  run.offeredLog = log;
  const link = offer(name, log, `${name}: the log with this report (${log.size} bytes)`);
  link.id = 'log-download';
  run.logPending = true;
  link.addEventListener('click', () => { run.logPending = false; });
  if (picked) {
    notes.push(`Download ${name} below: your browser saves it in its downloads folder. It holds the whole ` +
               `old log (${picked.file.size} bytes) followed by this report. Put it into the game folder ` +
               `in place of the old ${picked.name}, so that the next run adds to it.`);
  } else {
    notes.push(`Download ${name} below: your browser saves it in its downloads folder. The game folder ` +
               `had no log; put this one into it, beside tracks, so that the next run adds to it.`);
  }
}

// The program's words beside its screen once the run is over: a failure's
// file or folder, its message, and what its address means.
function showFailure() {
  const line = run.messages.split('\n').find(text => / --explain [0-9A-F]{4}:[0-9A-F]{4}$/.test(text));
  if (!line) return null;
  const address = line.slice(-9);
  // The file or folder as the run named it, from where it stood.
  let words = line.replace(/^torvelin: /, '').replace(/; see torvelin --explain .*$/, '');
  if (run.directory && !words.toLowerCase().startsWith(run.directory.toLowerCase() + '/')) {
    words = `${run.directory}/${words}`;
  }
  byId('failure-line').textContent = words;
  const explained = Module.ccall('torvelin_explain', 'string', ['string'], [address]) || '';
  const paragraphs = explained.replace(/\n(?!Step |Place |What to check)/g, ' ').split('\n');
  const place = byId('failure-explained');
  place.textContent = '';
  for (const text of paragraphs.slice(1)) {
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    place.appendChild(paragraph);
  }
  byId('failure').hidden = false;
  return words;
}

// The last page shown stays on the screen once the run is over.
async function showLastPage() {
  const last = run.pageImages[run.pageImages.length - 1];
  if (!last) return;
  try {
    const image = await createImageBitmap(new Blob([last], { type: 'image/png' }));
    screenContext.drawImage(image, 0, 0);
  } catch (refusal) {
    // The canvas stays as it is.
  }
}

const stampOf = file => `${file.size}:${file.lastModified}`;

// Every record file of the picked folder: path -> its file handle.
async function recordFileHandles() {
  const handles = new Map();
  for await (const [name, tracks] of run.folder.entries()) {
    if (tracks.kind !== 'directory' || !/^tracks$/i.test(name)) continue;
    for await (const [trackName, track] of tracks.entries()) {
      if (track.kind !== 'directory') continue;
      for await (const [fileName, file] of track.entries()) {
        const path = `${name}/${trackName}/${fileName}`;
        if (file.kind === 'file' && reportReads(path)) handles.set(path, file);
      }
    }
  }
  return handles;
}

// Reads again the record files whose size or time changed, and notes the
// ones gone. A file caught while the game writes it is read at the next look.
async function readRecordFilesAgain() {
  if (watch.reading) return;
  watch.reading = true;
  try {
    const handles = await recordFileHandles();
    for (const [path, handle] of handles) {
      const file = await handle.getFile();
      const stamp = stampOf(file);
      if (watch.stamps.get(path) === stamp) continue;
      watch.pending.set(path, new Uint8Array(await file.arrayBuffer()));
      watch.stamps.set(path, stamp);
    }
    for (const path of watch.stamps.keys()) {
      if (handles.has(path)) continue;
      watch.stamps.delete(path);
      watch.pending.set(path, null);
    }
  } catch (refusal) {
    // The folder is changing under the page: it is read again at the next look.
  } finally {
    watch.reading = false;
  }
}

async function followFolder(following) {
  if (!following) {
    clearInterval(watch.timer);
    watch.timer = null;
    if (watch.observer) watch.observer.disconnect();
    watch.observer = null;
    return;
  }
  if (typeof window.FileSystemObserver === 'function') {
    try {
      watch.observer = new window.FileSystemObserver(() => readRecordFilesAgain());
      await watch.observer.observe(run.folder, { recursive: true });
      return;
    } catch (refusal) {
      watch.observer = null;
    }
  }
  watch.timer = setInterval(readRecordFilesAgain, 1000);
}

// Called by the program between its reads: brings in what changed, and
// tells it what the page has appended of its log. 1 where a record file
// changed.
function exchangeFolder() {
  for (const { path, number, length, count } of watch.settled.splice(0)) {
    withString(path, pathPointer => Module._torvelin_settle_file(pathPointer, number, length, count));
  }
  const changed = watch.pending.size > 0;
  for (const [path, bytes] of watch.pending) {
    if (bytes === null) {
      withString(path, pathPointer => Module._torvelin_remove_file(pathPointer));
      continue;
    }
    const data = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, data);
    withString(path, pathPointer => Module._torvelin_add_file(pathPointer, data, bytes.length));
    Module._free(data);
  }
  watch.pending.clear();
  return changed ? 1 : 0;
}

// What the run appended to its log since the last change, written to the
// picked folder's log as it is now, after the appends before it.
function writtenFile(path, bytes) {
  watch.writing = watch.writing.then(async () => {
    const name = path.split('/').pop();
    try {
      const written = await appendToFolder(path, bytes);
      written.pickedAs = path;
      let number = watch.logNumbers.get(path);
      if (number === undefined) {
        number = pickedFiles.length;
        pickedFiles.push(written);
        watch.logNumbers.set(path, number);
      } else {
        pickedFiles[number] = written;
      }
      watch.settled.push({ path, number, length: written.size, count: bytes.length });
      say(`Watching ${run.folderName}: the report of ${new Date().toLocaleTimeString()} is appended to ` +
          `${name}, which holds ${written.size} ${plural(written.size, 'byte', 'bytes')} now.`);
      document.body.dataset.reportsAppended = String(Number(document.body.dataset.reportsAppended || 0) + 1);
    } catch (refusal) {
      say(`Watching ${run.folderName}: ${name} could not be written in the game folder ` +
          `(${refusal.message}); this change's report is not in it.`);
    }
  });
}

// The run is over, completed or failed: the log goes where it belongs.
async function finishRun() {
  run.over = true;
  timings.runEnded = performance.now();
  await watch.writing;
  byId('touch-keys').hidden = true;
  await showLastPage();
  const failed = showFailure();
  const notes = [];
  for (const changed of run.changedFiles) await keepLog(changed, notes);
  if (run.watching) {
    notes.push(`The watch has ended. Each change it saw was appended to the log in the game folder ` +
               `${run.folderName} as it came.`);
  } else if (run.changedFiles.length === 0) {
    notes.push(failed ? 'The run stopped before it appended anything to the log: the log in the game folder ' +
                        'is as it was, and nothing needs to be kept.'
                      : 'The run wrote nothing to the log.');
  }
  byId('log-result').textContent = notes.join(' ');
  run.pageImages.forEach((png, index) => {
    offer(`page-${index + 1}.png`, new Blob([png], { type: 'image/png' }), `page-${index + 1}.png`);
  });
  byId('results').hidden = false;
  document.body.dataset.runOver = 'true';
  const title = byId('results-title');
  title.focus();
  title.scrollIntoView({ block: 'nearest' });
  say(failed ? `The run stopped: ${failed}. Its results follow the screen.`
             : 'The run is over: its results follow the screen.');
  // The history reads the whole log: a long one takes a while.
  say(`${statusLine.textContent} Reading the log's history...`);
  try {
    await Module.ccall('torvelin_offer_data', null, [], [], { async: true });
  } catch (refusal) {
    console.warn('the history and the records could not be made', refusal);
  }
  for (const { name, bytes } of run.madeFiles) {
    const type = name.endsWith('.csv') ? 'text/csv' : 'text/plain';
    offer(name, new Blob([bytes], { type }), name).id = `download-${name}`;
  }
  const made = run.madeFiles.map(({ name }) => name);
  say(statusLine.textContent.replace(" Reading the log's history...",
      made.length > 0 ? ` Also offered: ${made.join(', ')}.` : ''));
  timings.dataOffered = performance.now();
  document.body.dataset.dataOffered = 'true';
}

// A log offered and not yet downloaded is not left behind unasked.
window.addEventListener('beforeunload', event => {
  if (!run.logPending) return;
  event.preventDefault();
  event.returnValue = '';
});

window.Module = {
  noInitialRun: true,
  print: text => console.log(text),
  printErr: text => console.warn(text),
  onAbort: what => programFailed(what),
  page: {
    draw(rgba, width, height, firstRow, rows) {
      if (!frame || frame.width !== width || frame.height !== height) frame = new ImageData(width, height);
      const start = firstRow * width * 4;
      frame.data.set(rgba.subarray(start, start + rows * width * 4), start);
      screenContext.putImageData(frame, 0, 0, 0, firstRow, width, rows);
      if (window.devicePixelRatio !== scaledFor) scaleScreen();
      if (timings.firstPageDrawn === null && run.pageImages.length > 0) timings.firstPageDrawn = performance.now();
    },
    screenText(text) { byId('screen-text').textContent = text; },
    bell: ringBell,
    print: printBytes,
    pageImage(png) { run.pageImages.push(png); },
    changedFile(path, pickedKept, bytes) {
      const picked = pickedFiles.map((file, number) => ({ file, number, name: file.pickedAs }))
        .find(({ file }) => file.pickedAs === path) || null;
      run.changedFiles.push({ path, pickedKept, bytes, picked: pickedKept >= 0 ? picked : null });
    },
    madeFile(name, bytes) { run.madeFiles.push({ name, bytes }); },
    messages(text, directory) {
      run.messages += text;
      run.directory = directory;
    },
    runEnded() { finishRun(); },
    onNextKey(wake) { keyWaiter = wake; },
    readPicked,
    followFolder,
    exchangeFolder,
    writtenFile,
  },
};
let programLoaded = false;
let programFailure = null;
function tellProgramFailure() {
  say(`The program could not be started (${programFailure}). Reload the page; if that does not help, use ` +
      'torvelin.html from the release zip, which needs no server and no network.');
}
let programReadyNow;
let programFailedNow;
// Resolves once the program can run, false where it cannot load.
const programReady = new Promise(resolve => {
  programReadyNow = () => resolve(true);
  programFailedNow = () => resolve(false);
});
function programFailed(what) {
  programFailure = what;
  tellProgramFailure();
  document.body.dataset.programFailed = 'true';
  programFailedNow();
}
Module.onRuntimeInitialized = () => {
  glyphs = Array.from({ length: 256 }, (_, code) => Module._torvelin_glyph_of(code));
  programLoaded = true;
  document.body.dataset.programReady = 'true';
  programReadyNow();
};
// The page brings in the program's .wasm itself, so that a file that cannot
// be fetched or compiled is told: the loader's own fetch would fail in
// silence. The self-contained page carries it.
Module.instantiateWasm = (imports, receive) => {
  const bytes = embedded ? Promise.resolve(Uint8Array.from(atob(embedded.wasm), c => c.charCodeAt(0)))
                         : fetch('torvelin.wasm').then(response => {
                           if (!response.ok) throw new Error(`torvelin.wasm: ${response.status} ${response.statusText}`);
                           return response.arrayBuffer();
                         });
  bytes.then(wasm => WebAssembly.instantiate(wasm, imports))
    .then(({ instance, module }) => receive(instance, module), refusal => programFailed(refusal.message));
  return {};
};

// The files the report reads, relative to the folder's top: the log and
// each track's records, whatever the case of their names.
const isLog = path => /^torvelin\.txt$/i.test(path);
function reportReads(path) {
  return isLog(path) || /^tracks\/[^/]+\/records\.txt$/i.test(path);
}

// `files`: { path, file } each, relative to the game folder; `directories`:
// those the browser lists even where they hold none of the files the report
// reads (the directory picker of the File System Access API does; the file
// input lists files only).
async function startRun(files, directories = [], watching = null) {
  if (run.started) return;
  run.started = true;
  run.watching = watching !== null;
  byId('intro').hidden = true;
  if (!programLoaded && programFailure === null) say('Loading the program...');
  // A program that cannot load is told, never waited for in silence.
  if (!await programReady) {
    tellProgramFailure();
    return;
  }
  for (const path of directories) withString(path, pathPointer => Module._torvelin_add_directory(pathPointer));
  for (const { path, file } of files) {
    if (isLog(path)) {
      // The log can be years long: it stays with the page.
      file.pickedAs = path;
      watch.logNumbers.set(path, pickedFiles.length);
      pickedFiles.push(file);
      withString(path, pathPointer => Module._torvelin_add_picked_file(pathPointer, pickedFiles.length - 1,
                                                                        file.size));
      continue;
    }
    if (file.lastModified !== undefined) watch.stamps.set(path, stampOf(file));
    const bytes = new Uint8Array(await file.arrayBuffer());
    const data = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, data);
    withString(path, pathPointer => Module._torvelin_add_file(pathPointer, data, bytes.length));
    Module._free(data);
  }
  say('');
  byId('screen-area').hidden = false;
  scaleScreen();
  screenCanvas.focus();
  screenCanvas.scrollIntoView({ block: 'nearest' });
  timings.runStarted = performance.now();
  if (run.watching) {
    byId('screen-help').textContent = 'The screen follows the game folder as the game writes its records. ' +
      'Right, Enter, Space and Page Down turn to the next page, Left and Page Up to the one before; q or ' +
      'Escape ends the watch. The text of the screen follows.';
    say(`Watching ${run.folderName}: the screen follows the game as it writes its records` +
        `${watching.noLog ? '; nothing is appended to torvelin.txt' : ', and each change is appended to torvelin.txt'}. ` +
        'Right and Left turn the pages; q or Escape ends the watch.');
  }
  Module.callMain(run.watching ? ['--watch', ...(watching.noLog ? ['--no-log'] : [])] : []);
}

// The picked folder before anything is read: the folder that holds tracks,
// or words that say what was picked and what to pick instead, with the one
// folder inside that holds tracks offered where there is one.
function tellWrongFolder(name, { isTracks, empty, inner }, useInner) {
  const picked = name ? `“${name}”` : 'The folder you picked';
  let text;
  if (isTracks) {
    text = `${picked} is the game's tracks folder itself. Pick the folder that holds it: the game folder.`;
  } else if (empty) {
    text = `${picked} is empty${name ? '' : ', or holds only empty folders'}. Pick the game folder: ` +
           'the one that holds tracks.';
  } else {
    text = `${picked} holds no tracks folder, so it is not the game folder. Pick the folder that holds ` +
           'tracks (for a game played in DOSBox, the folder DOSBox mounts).';
  }
  const button = byId('use-inner-folder');
  button.hidden = inner === null;
  if (inner !== null) {
    text += ` Inside it, “${inner}” holds one.`;
    button.textContent = `Use “${inner}”`;
    button.onclick = useInner;
  }
  byId('folder-problem').textContent = text;
  byId('folder-check').hidden = false;
  say('');
  document.body.dataset.folderRefused = 'true';
}

async function tracksIn(directory) {
  for await (const [name, handle] of directory.entries()) {
    if (handle.kind === 'directory' && /^tracks$/i.test(name)) return true;
  }
  return false;
}

// The folder as the File System Access API gives it, read-write; watched
// live where `watching` says so ({ noLog }).
async function openFolder(directory, watching = null) {
  byId('folder-check').hidden = true;
  if (!await tracksIn(directory)) {
    const inner = [];
    let empty = true;
    for await (const [, handle] of directory.entries()) {
      empty = false;
      if (handle.kind === 'directory' && await tracksIn(handle)) inner.push(handle);
    }
    const only = inner.length === 1 ? inner[0] : null;
    tellWrongFolder(directory.name, { isTracks: /^tracks$/i.test(directory.name), empty,
                                      inner: only && only.name }, () => openFolder(only, watching));
    return;
  }
  run.folder = directory;
  run.folderName = directory.name;
  say('Reading the folder...');
  const files = [];
  const directories = [];
  for await (const [name, handle] of directory.entries()) {
    if (handle.kind === 'file' && reportReads(name)) files.push({ path: name, file: await handle.getFile() });
    if (handle.kind !== 'directory' || !/^tracks$/i.test(name)) continue;
    directories.push(name);
    for await (const [trackName, track] of handle.entries()) {
      if (track.kind !== 'directory') continue;
      directories.push(`${name}/${trackName}`);
      for await (const [fileName, file] of track.entries()) {
        const path = `${name}/${trackName}/${fileName}`;
        if (file.kind === 'file' && reportReads(path)) files.push({ path, file: await file.getFile() });
      }
    }
  }
  startRun(files, directories, watching);
}

// The directory picker of every browser lists files only, each path
// beginning with the picked folder's own name.
function openPickedFiles(list, below = '') {
  byId('folder-check').hidden = true;
  const all = Array.from(list, file => ({ path: file.webkitRelativePath.split('/').slice(1).join('/'), file }))
    .filter(({ path }) => path.startsWith(below))
    .map(({ path, file }) => ({ path: path.slice(below.length), file }));
  const name = list.length > 0 ? list[0].webkitRelativePath.split('/')[0] + (below ? `/${below.slice(0, -1)}` : '') : '';
  if (!all.some(({ path }) => /^tracks\//i.test(path))) {
    const inner = [...new Set(all.map(({ path }) => /^([^/]+)\/tracks\//i.exec(path)).filter(Boolean)
                                .map(match => match[1]))];
    const only = inner.length === 1 ? inner[0] : null;
    const isTracks = /^tracks$/i.test(name.split('/').pop()) ||
                     (all.length > 0 && all.every(({ path }) => /^[^/]+\/records\.txt$/i.test(path)));
    tellWrongFolder(name, { isTracks, empty: all.length === 0, inner: only },
                    () => openPickedFiles(list, `${below}${only}/`));
    return;
  }
  run.folderName = name;
  say('Reading the folder...');
  startRun(all.filter(({ path }) => reportReads(path)));
}

// The folder the player picks, kept open for reading and writing; null where
// the player turned the picker away or the browser refused it, said so.
async function pickFolder() {
  try {
    const directory = await window.showDirectoryPicker({ mode: 'readwrite' });
    timings.picked = performance.now();
    return directory;
  } catch (refusal) {
    if (refusal.name !== 'AbortError') say(`The folder cannot be opened: ${refusal.message}`);
    return null;
  }
}

byId('choose-folder').addEventListener('click', async () => {
  if (!window.showDirectoryPicker) {
    byId('folder-input').click();
    return;
  }
  const directory = await pickFolder();
  if (!directory) return;
  openFolder(directory);
});

// Live watching reads the folder again and again, and appends to its log:
// only a browser that keeps the folder open can.
byId('watch-folder').addEventListener('click', async () => {
  const watching = { noLog: byId('watch-no-log').checked };
  if (!window.showDirectoryPicker) {
    byId('folder-problem').textContent = 'Live watching needs a browser that can keep the game folder open, ' +
      'such as Chrome, Edge or Opera on a computer: this browser lets the page read the folder only once. ' +
      '“Choose the game folder” shows the records as they are now.';
    byId('use-inner-folder').hidden = true;
    byId('folder-check').hidden = false;
    document.body.dataset.watchRefused = 'true';
    return;
  }
  const directory = await pickFolder();
  if (!directory) return;
  openFolder(directory, watching);
});

byId('folder-input').addEventListener('change', event => {
  timings.picked = performance.now();
  openPickedFiles(event.target.files);
});

// The sample's few small files, fetched only when it is tried; the
// self-contained page carries them.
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

async function startSample() {
  timings.picked = performance.now();
  byId('folder-check').hidden = true;
  say('Loading the sample game...');
  let files;
  try {
    files = await sampleFiles();
  } catch (refusal) {
    say(`The sample game cannot be loaded: ${refusal.message}`);
    return;
  }
  startRun(files);
}

byId('try-sample').addEventListener('click', startSample);
byId('run-again').addEventListener('click', () => {
  if (run.logPending && !window.confirm('The log with this report has not been downloaded yet. Run again ' +
                                        'without it?')) return;
  run.logPending = false;
  window.location.href = window.location.pathname;
});
byId('print-panel').addEventListener('click', () => window.print());

// For the tests: a folder handle, as the directory picker gives one.
window.torvelinPage = { openFolder, watchFolder: (directory, noLog = false) => openFolder(directory, { noLog }) };

if (!embedded) {
  const program = document.createElement('script');
  program.src = 'torvelin.js';
  program.onerror = () => programFailed('torvelin.js could not be loaded');
  document.body.appendChild(program);
  // Offline after the first visit, and installable, where the page is
  // served.
  if ('serviceWorker' in navigator && window.location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

if (new URLSearchParams(window.location.search).has('sample')) startSample();
})();
