// Appends to the log in the picked folder, where the browser lets the page
// write to it: to the log as it is now, since another tab or program may
// have appended since it was picked, under a lock of the folder's name, so
// that two tabs append one after the other.

import { program, withBytes } from './platform_web.js';

// Where the new text goes, by the log's own rule as the program keeps it on
// every system (over a Ctrl-Z an editor left at the end).
async function writePosition(file) {
  const start = Math.max(0, file.size - program._torvelin_log_tail_searched());
  const tail = new Uint8Array(await file.slice(start).arrayBuffer());
  return withBytes(tail, pointer => program._torvelin_log_write_position(file.size, pointer, tail.length));
}

// The appends under way: while one is, leaving the page would lose it.
export const logWrites = { underWay: 0 };

// Appends `bytes` to the file at `path` in `folder` (a directory handle
// named `folderName`), made where missing; the file as written. Chromium
// writes a copy of the whole file beside it (NAME.crswap) and puts the copy
// in place of the file once it is whole: a write that fails leaves the file
// as it was. `started(length)`, where given, hears the length of the log
// being copied once the lock is held.
export async function appendToLog(folder, folderName, path, bytes, started = () => {}) {
  logWrites.underWay += 1;
  try {
    return await appendUnderLock(folder, folderName, path, bytes, started);
  } finally {
    logWrites.underWay -= 1;
  }
}

async function appendUnderLock(folder, folderName, path, bytes, started) {
  let directory = folder;
  const names = path.split('/');
  for (const name of names.slice(0, -1)) directory = await directory.getDirectoryHandle(name);
  const name = names[names.length - 1];
  return navigator.locks.request(`torvelin log in ${folderName}`, async () => {
    const handle = await directory.getFileHandle(name, { create: true });
    const old = await handle.getFile();
    started(old.size);
    const position = await writePosition(old);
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

// Removes what a write that never finished (its tab closed while it
// wrote) left beside the log at the top of `folder`: Chromium's swap file of
// the log, which it never reads again. Under the log's lock, so that no
// write of another tab is under way. The browser may still hold one, and
// refuse to let it go: { removed, held }, the names of each.
export async function removeSwapFilesLeft(folder, folderName) {
  return navigator.locks.request(`torvelin log in ${folderName}`, async () => {
    const found = { removed: [], held: [] };
    for await (const [name, handle] of folder.entries()) {
      if (handle.kind !== 'file' || !/^torvelin\.txt(\.\d+)?\.crswap$/i.test(name)) continue;
      try {
        await folder.removeEntry(name);
        found.removed.push(name);
      } catch (refusal) {
        found.held.push(name);
      }
    }
    return found;
  });
}
