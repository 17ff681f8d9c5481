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

// Appends `bytes` to the file at `path` in `folder` (a directory handle
// named `folderName`), made where missing; the file as written.
export async function appendToLog(folder, folderName, path, bytes) {
  let directory = folder;
  const names = path.split('/');
  for (const name of names.slice(0, -1)) directory = await directory.getDirectoryHandle(name);
  const name = names[names.length - 1];
  return navigator.locks.request(`torvelin log in ${folderName}`, async () => {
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
