// SPDX-License-Identifier: GPL-2.0-or-later
// The files the program makes from the folder once the run is over (the
// history, the records), written a piece at a time into the origin's
// private file system, so that the history of a log years long is on the
// disk and not in the tab's memory. Each tab writes into a folder of its
// own, held under a lock for as long as the tab is open; a folder whose
// tab is gone is removed when the next page opens. A browser without that
// file system keeps the pieces as blobs.

import { program } from './platform_web.js';

const folderPrefix = 'torvelin-made-';
const made = {
  folder: null,  // a promise of this tab's folder, or of null where there is none to be had
  files: new Map(),  // name -> { handle, writable } or { parts } for blobs
};

async function removeFoldersOfTabsGone(root) {
  const held = new Set(((await navigator.locks.query()).held || []).map(lock => lock.name));
  for await (const [name] of root.entries()) {
    if (name.startsWith(folderPrefix) && !held.has(name)) await root.removeEntry(name, { recursive: true }).catch(() => {});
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

// The program writes its made files here from now on.
export function keepMadeFiles() { program.madeFiles = { write, finish }; }
