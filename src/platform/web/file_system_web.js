// The picked folder as the program's folder gets it: the files the report
// reads, found by asking the program what it reads at each path; the bytes
// of a record file brought in whole; the log kept as the page's File, whose
// bytes the program reads in pieces as it asks for them (a log can be years
// long); and the changes the watch brings in later.

import { program, withBytes, withString } from './platform_web.js';

// What the report reads at `path`, '/'-separated from the game folder's top:
// 'log', 'tracksFolder', 'trackDirectory', 'recordFile' or ''.
// Called directly: ccall answers with a promise while the program sleeps.
export function pathRole(path) {
  return program.UTF8ToString(withString(path, pathPointer => program._torvelin_path_role(pathPointer)));
}

// The picked files whose bytes stay with the page, by number: { path, file }.
const picked = { files: [], stream: null, streamsTakeBuffers: true };

// The picked file at `path`, { path, file, number }; null for none.
export function pickedFile(path) {
  const number = picked.files.findIndex(entry => entry.path === path);
  return number < 0 ? null : { ...picked.files[number], number };
}

// Keeps `file` as the picked file at `path`, in place of one there: its
// number.
export function keepPicked(path, file) {
  const found = pickedFile(path);
  const number = found ? found.number : picked.files.length;
  picked.files[number] = { path, file };
  return number;
}

// Reads `count` bytes of the picked file `number` from `offset`, handing
// each piece to `put(bytes, at)`; the number of bytes read. Reads that follow
// one another go through one stream of the file into one buffer used again
// and again, so that reading a log of any size leaves no garbage behind.
// A browser whose file streams take no buffer of the reader's reads slices.
async function readPicked(number, offset, count, put) {
  const { file } = picked.files[number];
  let stream = picked.stream;
  if (picked.streamsTakeBuffers && (!stream || stream.file !== file || stream.offset !== offset)) {
    if (stream) stream.reader.cancel().catch(() => {});
    stream = picked.stream = null;
    try {
      stream = picked.stream = { file, offset, reader: file.slice(offset).stream().getReader({ mode: 'byob' }),
                                 buffer: new ArrayBuffer(1 << 20) };
    } catch (refusal) {
      picked.streamsTakeBuffers = false;
    }
  }
  if (!picked.streamsTakeBuffers) {
    const bytes = new Uint8Array(await file.slice(offset, offset + count).arrayBuffer());
    put(bytes, 0);
    return bytes.length;
  }
  let got = 0;
  while (got < count) {
    const room = Math.min(stream.buffer.byteLength, count - got);
    const { value, done } = await stream.reader.read(new Uint8Array(stream.buffer, 0, room));
    if (done) break;
    put(value, got);
    got += value.length;
    stream.buffer = value.buffer;
  }
  stream.offset += got;
  return got;
}
program.pickedFiles = { read: readPicked };

export function addFile(path, bytes) {
  withBytes(bytes, data => withString(path, pathPointer =>
    program._torvelin_add_file(pathPointer, data, bytes.length)));
}

export function removeFile(path) {
  withString(path, pathPointer => program._torvelin_remove_file(pathPointer));
}

// Tells the program that the page wrote the first `count` bytes it handed
// over of the file at `path`, whose file is the picked file `number` of
// `length` bytes since.
export function settleFile(path, number, length, count) {
  withString(path, pathPointer => program._torvelin_settle_file(pathPointer, number, length, count));
}

// Brings in `files` ({ path, file } each, relative to the game folder), the
// ones the report reads, and `directories`: those the browser lists even
// where they hold none of the files the report reads.
export async function bringIn(files, directories = []) {
  for (const path of directories) withString(path, pathPointer => program._torvelin_add_directory(pathPointer));
  for (const { path, file } of files) {
    const role = pathRole(path);
    if (role === 'log') {
      const number = keepPicked(path, file);
      withString(path, pathPointer => program._torvelin_add_picked_file(pathPointer, number, file.size));
    } else if (role === 'recordFile') {
      addFile(path, new Uint8Array(await file.arrayBuffer()));
    }
  }
}

// What the report reads of a folder of the File System Access API, from its
// top: { files: [{ path, handle, role }], directories: [path] }.
export async function gameEntries(directory) {
  const found = { files: [], directories: [] };
  const walk = async (folder, below) => {
    for await (const [name, handle] of folder.entries()) {
      const path = below + name;
      const role = pathRole(path);
      if (handle.kind === 'file' && (role === 'log' || role === 'recordFile')) {
        found.files.push({ path, handle, role });
      } else if (handle.kind === 'directory' && (role === 'tracksFolder' || role === 'trackDirectory')) {
        found.directories.push(path);
        await walk(handle, `${path}/`);
      }
    }
  };
  await walk(directory, '');
  return found;
}
