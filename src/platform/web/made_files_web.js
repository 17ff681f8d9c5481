// SPDX-License-Identifier: GPL-2.0-or-later
// The files the program makes from the folder once the run is over (the
// history, the records), written a piece at a time into the origin's
// private file system, so that the history of a log years long is on the
// disk and not in the tab's memory. Each tab writes into a folder of its
// own, held under a lock for as long as the tab is open; a folder whose
// tab is gone is removed when the next page opens. A browser without that
// file system keeps the pieces as blobs.

import { program } from './platform_web.js';
import { keepPicked } from './file_system_web.js';

const folderPrefix = 'torvelin-made-';
const made = {
  folder: null,  // a promise of this tab's folder, or of null where there is none to be had
  files: new Map(),  // name -> { handle, writable } or { parts } for blobs
};

async function removeFoldersOfTabsGone(root) {
  const held = new Set(((await navigator.locks.query()).held || []).map(lock => lock.name));
  for await (const [name] of root.entries()) {
    if (!name.startsWith(folderPrefix) || held.has(name)) continue;
    await root.removeEntry(name, { recursive: true }).catch(() => {});
  }
}

async function openFolder() {
  try {
    if (!navigator.storage || !navigator.storage.getDirectory || !navigator.locks) return null;
    const root = await navigator.storage.getDirectory();
    const name = `${folderPrefix}${Date.now()}-${Math.random().toString(36).slice(2)}`;
    await new Promise(resolve => {
      navigator.locks.request(name, () => {
        resolve();
        return new Promise(() => {});  // held until the tab is gone
      });
    });
    await removeFoldersOfTabsGone(root);
    return await root.getDirectoryHandle(name, { create: true });
  } catch (refusal) {
    return null;
  }
}

async function write(name, bytes) {
  let file = made.files.get(name);
  if (!file) {
    made.folder = made.folder || openFolder();
    const folder = await made.folder;
    file = { parts: [] };
    if (folder) {
      try {
        const handle = await folder.getFileHandle(name, { create: true });
        file = { handle, writable: await handle.createWritable() };
      } catch (refusal) {
        // Kept as blobs, as where there is no such file system.
      }
    }
    made.files.set(name, file);
  }
  if (file.writable) await file.writable.write(bytes);
  else file.parts.push(new Blob([bytes]));
}

// The file made under `name`, whole: a File on the disk, or a Blob.
async function finish(name) {
  const file = made.files.get(name);
  made.files.delete(name);
  if (!file) return new Blob([]);
  if (!file.writable) return new Blob(file.parts);
  await file.writable.close();
  return file.handle.getFile();
}

// The program's scratch files, for what it sets aside as it makes the
// history: by number, { name, handle, writable, file }. Written first and
// read after, each is closed for writing when it is first read.
const scratch = { files: new Map(), next: 1 };

// The new scratch file's number, or 0 where there is no private file system.
async function openScratch() {
  made.folder = made.folder || openFolder();
  const folder = await made.folder;
  if (!folder) return 0;
  try {
    const number = scratch.next++;
    const name = `scratch-${number}`;
    const handle = await folder.getFileHandle(name, { create: true });
    scratch.files.set(number, { name, handle, writable: await handle.createWritable(), file: null });
    return number;
  } catch (refusal) {
    return 0;
  }
}

async function appendScratch(number, bytes) {
  const entry = scratch.files.get(number);
  try {
    if (!entry.writable) {
      entry.writable = await entry.handle.createWritable({ keepExistingData: true });
      await entry.writable.seek(entry.file.size);
      entry.file = null;
    }
    await entry.writable.write(bytes);
    return 0;
  } catch (refusal) {
    return -1;
  }
}

// Read as the picked log is, through one stream into one buffer used again
// and again, so that reading it back leaves no garbage behind.
async function readScratch(number, offset, count, put) {
  const entry = scratch.files.get(number);
  try {
    if (entry.writable) {
      await entry.writable.close();
      entry.writable = null;
      entry.file = await entry.handle.getFile();
      entry.picked = keepPicked(`scratch/${entry.name}`, entry.file);
    }
    return await program.pickedFiles.read(entry.picked, offset, count, put);
  } catch (refusal) {
    return -1;
  }
}

// A scratch file closed is gone.
function closeScratch(number) {
  const entry = scratch.files.get(number);
  scratch.files.delete(number);
  (async () => {
    if (entry.writable) await entry.writable.abort().catch(() => {});
    await (await made.folder).removeEntry(entry.name).catch(() => {});
  })();
}

// The program writes its made files and its scratch files here from now on.
export function keepMadeFiles() {
  program.madeFiles = { write, finish, openScratch, appendScratch, readScratch, closeScratch };
}
