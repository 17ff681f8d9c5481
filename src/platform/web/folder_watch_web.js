// The folder watch's side of the page: the picked folder's record files read
// again as the browser tells of a change (FileSystemObserver) or every
// second, and what changed held until the program looks (exchange); what the
// run appended to its log written into the picked folder after each change,
// one append after another.

import { program } from './platform_web.js';
import { addFile, gameEntries, keepPicked, pathRole, removeFile, settleFile } from './file_system_web.js';
import { appendToLog } from './log_append_web.js';

const stampOf = file => `${file.size}:${file.lastModified}`;

const watch = {
  folder: null,  // the picked folder's handle, and its name
  folderName: '',
  // What the interface is told of each append: appended(path, file) and
  // refused(path, refusal).
  told: null,
  stamps: new Map(),  // the record files as last brought in: path -> "size:lastModified"
  pending: new Map(),  // path -> the bytes to bring in, or null for a file gone
  settled: [],  // { path, number, length, count }: appends written, to tell the program
  writing: Promise.resolve(),
  timer: null,
  observer: null,
  reading: false,
};

// The watch is to follow `folder`, named `folderName`, whose files `files`
// ({ path, file } each) the program got at the start; `told` hears of each
// append.
export function watchFolder(folder, folderName, files, told) {
  Object.assign(watch, { folder, folderName, told });
  for (const { path, file } of files) {
    if (pathRole(path) === 'recordFile') watch.stamps.set(path, stampOf(file));
  }
}

// Resolves once every append begun has ended.
export function appendsDone() { return watch.writing; }

// Reads again the record files whose size or time changed, and notes the
// ones gone. A file caught while the game writes it is read at the next look.
async function readRecordFilesAgain() {
  if (watch.reading) return;
  watch.reading = true;
  try {
    const { files } = await gameEntries(watch.folder);
    const records = new Map(files.filter(({ role }) => role === 'recordFile')
      .map(({ path, handle }) => [path, handle]));
    for (const [path, handle] of records) {
      const file = await handle.getFile();
      const stamp = stampOf(file);
      if (watch.stamps.get(path) === stamp) continue;
      watch.pending.set(path, new Uint8Array(await file.arrayBuffer()));
      watch.stamps.set(path, stamp);
    }
    for (const path of watch.stamps.keys()) {
      if (records.has(path)) continue;
      watch.stamps.delete(path);
      watch.pending.set(path, null);
    }
  } catch (refusal) {
    // The folder is changing under the page: it is read again at the next look.
  } finally {
    watch.reading = false;
  }
}

async function follow(following) {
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
      await watch.observer.observe(watch.folder, { recursive: true });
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
function exchange() {
  for (const { path, number, length, count } of watch.settled.splice(0)) settleFile(path, number, length, count);
  const changed = watch.pending.size > 0;
  for (const [path, bytes] of watch.pending) {
    if (bytes === null) removeFile(path);
    else addFile(path, bytes);
  }
  watch.pending.clear();
  return changed ? 1 : 0;
}

// What the run appended to its log since the last change, written to the
// picked folder's log as it is now, after the appends before it.
function written(path, bytes) {
  watch.writing = watch.writing.then(async () => {
    try {
      const file = await appendToLog(watch.folder, watch.folderName, path, bytes);
      const number = keepPicked(path, file);
      watch.settled.push({ path, number, length: file.size, count: bytes.length });
      watch.told.appended(path, file);
    } catch (refusal) {
      watch.told.refused(path, refusal);
    }
  });
}

program.folderWatch = { follow, exchange, written };

// One watch logs a folder among the tabs of this origin: the one that holds
// the folder's Web Lock, until its watch ends; the others only show.
const loggerLocks = new Map();  // name -> { held, release } once asked
// 1 where this tab holds the lock `name`, 0 where another does, -1 while the
// browser is still to answer.
function ask(name) {
  if (!navigator.locks) return 1;
  const asked = loggerLocks.get(name);
  if (asked && asked.held !== null) {
    if (!asked.held) loggerLocks.delete(name);  // asked again next time
    return asked.held ? 1 : 0;
  }
  if (asked) return -1;
  const state = { held: null, release: null };
  loggerLocks.set(name, state);
  navigator.locks.request(`torvelin-logger:${watch.folderName}/${name}`, { ifAvailable: true }, lock => {
    state.held = lock !== null;
    if (lock === null) return undefined;
    return new Promise(release => { state.release = release; });
  });
  return -1;
}
function letGo(name) {
  const state = loggerLocks.get(name);
  loggerLocks.delete(name);
  if (state && state.release) state.release();
}
program.loggerLock = { ask, letGo };
