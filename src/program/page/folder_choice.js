// How the player picks the game folder: with the directory picker, which
// keeps the folder open for writing and for the watch, or the file input of
// every browser; the program checks the folder first, and a folder that is
// not the game folder gets its words, with the one folder inside that holds
// tracks offered where there is one.

import { program, withString } from '../../platform/web/platform_web.js';
import { gameEntries } from '../../platform/web/file_system_web.js';
import { removeSwapFilesLeft } from '../../platform/web/log_append_web.js';
import { programAtHand, startRun, timings } from './run_session.js';
import { say } from './status_line.js';

const byId = id => document.getElementById(id);

// The program's words on the picked folder `name` whose `entries` are
// '/'-separated from its top, a directory's ending in '/': { words, inner },
// words empty for the game folder, inner the one folder inside that holds
// tracks, or empty.
function checkFolder(name, entries) {
  const words = withString(name, namePointer => withString(entries.join('\n'), entriesPointer =>
    program.UTF8ToString(program._torvelin_check_folder(namePointer, entriesPointer))));
  return { words, inner: program.UTF8ToString(program._torvelin_inner_game_folder()) };
}

function tellWrongFolder({ words, inner }, useInner) {
  const button = byId('use-inner-folder');
  button.hidden = inner === '';
  if (inner !== '') {
    button.textContent = `Use “${inner}”`;
    button.onclick = useInner;
  }
  byId('folder-problem').textContent = words;
  byId('folder-check').hidden = false;
  say('');
  document.body.dataset.folderRefused = 'true';
}

// The entries of a folder of the File System Access API, `levels` deep.
async function entriesOf(directory, levels, below = '') {
  const entries = [];
  for await (const [name, handle] of directory.entries()) {
    if (handle.kind !== 'directory') {
      entries.push(below + name);
      continue;
    }
    entries.push(`${below}${name}/`);
    if (levels > 1) entries.push(...await entriesOf(handle, levels - 1, `${below}${name}/`));
  }
  return entries;
}

// The folder as the File System Access API gives it, read-write; watched
// live where `watching` says so ({ noLog }).
async function openFolder(directory, watching = null) {
  byId('folder-check').hidden = true;
  if (!await programAtHand()) return;
  // The top alone shows the game folder; a second level is listed only to
  // tell what else was picked.
  if (checkFolder(directory.name, await entriesOf(directory, 1)).words !== '') {
    const check = checkFolder(directory.name, await entriesOf(directory, 2));
    tellWrongFolder(check, async () => openFolder(await directory.getDirectoryHandle(check.inner), watching));
    return;
  }
  say('Reading the folder...');
  const { files, directories } = await gameEntries(directory);
  const picked = await Promise.all(files.map(async ({ path, handle }) => ({ path, file: await handle.getFile() })));
  const swapFiles = await removeSwapFilesLeft(directory, directory.name).catch(() => ({ removed: [], held: [] }));
  startRun(picked, { directories, folder: directory, folderName: directory.name, watching, swapFiles });
}

// The directory picker of every browser lists files only, each path
// beginning with the picked folder's own name.
async function openPickedFiles(list, below = '') {
  byId('folder-check').hidden = true;
  if (!await programAtHand()) return;
  const all = Array.from(list, file => ({ path: file.webkitRelativePath.split('/').slice(1).join('/'), file }))
    .filter(({ path }) => path.startsWith(below))
    .map(({ path, file }) => ({ path: path.slice(below.length), file }));
  const top = list.length > 0 ? list[0].webkitRelativePath.split('/')[0] : '';
  const name = top && below ? `${top}/${below.slice(0, -1)}` : top;
  const check = checkFolder(name, all.map(({ path }) => path));
  if (check.words !== '') {
    tellWrongFolder(check, () => openPickedFiles(list, `${below}${check.inner}/`));
    return;
  }
  say('Reading the folder...');
  startRun(all, { folderName: name });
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
  if (directory) openFolder(directory);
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
  if (directory) openFolder(directory, watching);
});

byId('folder-input').addEventListener('change', event => {
  timings.picked = performance.now();
  openPickedFiles(event.target.files);
});

// For the tests: a folder handle, as the directory picker gives one.
export const folderForTests = {
  openFolder: directory => openFolder(directory),
  watchFolder: (directory, noLog = false) => openFolder(directory, { noLog }),
};
