// What the page offers once the run is over: the log, where the run
// appended to it, written into the picked folder or offered for download,
// with words that say which; the page images; and the data made from the
// folder.

import { appendToLog, logWrites } from '../../platform/web/log_append_web.js';
import { say } from './status_line.js';
import { keepPicked } from '../../platform/web/file_system_web.js';

const byId = id => document.getElementById(id);

// A log offered and not yet downloaded is not left behind unasked.
export const offered = { log: null, logPending: false };

export function offer(name, blob, label) {
  const item = document.createElement('li');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.textContent = label;
  item.appendChild(link);
  byId('downloads').appendChild(item);
  return link;
}

function plural(count, one, many) { return count === 1 ? one : many; }

// What the log offered holds of this run, by how the run ended
// ('completed', 'failure' or 'break').
const reportPart = {
  completed: 'this report',
  failure: 'the part of this report written before the run stopped',
  break: 'the part of this report written before the break',
};

// The log that a run appended to (`changed`: its path, the bytes kept of the
// picked file, the bytes appended and the picked file, if any): written to
// `folder` where the browser lets the page do that, offered for download
// elsewhere, and always the whole old log followed by what this run
// appended. The sample's log is the sample's: offered under a name of its
// own, for no folder, and never asked for on leaving. What became of it goes
// into `notes`.
export async function keepLog({ path, pickedKept, bytes, picked }, { folder, folderName, sample, ending }, notes) {
  const name = path.split('/').pop();
  const part = reportPart[ending] || reportPart.completed;
  const told = part[0].toUpperCase() + part.slice(1);
  if (folder) {
    // The words once, for a screen reader; the seconds beside them, out of
    // the live region, so that they are not read out each second.
    const began = performance.now();
    const seconds = byId('status-seconds');
    const ticking = setInterval(() => {
      seconds.textContent = `${Math.round((performance.now() - began) / 1000)} s so far.`;
    }, 1000);
    try {
      const written = await appendToLog(folder, folderName, path, bytes, length => {
        say(`Writing ${part} into ${name} in the game folder ${folderName}: the browser copies the whole log ` +
            `(${length} ${plural(length, 'byte', 'bytes')}) and then puts the copy in its place, the old log ` +
            'staying as it was until then. Leaving the page now loses this report.');
      });
      if (picked) keepPicked(picked.path, written);
      notes.push(`${told} is appended to ${name} in the game folder ${folderName}: ` +
                 `it now holds ${written.size} ${plural(written.size, 'byte', 'bytes')}.`);
      return;
    } catch (refusal) {
      notes.push(`${name} could not be written in the game folder (${refusal.message}): it is as it was.`);
    } finally {
      clearInterval(ticking);
      seconds.textContent = '';
    }
  }
  const parts = picked ? [picked.file.slice(0, pickedKept), bytes] : [bytes];
  const log = new Blob(parts, { type: 'text/plain' });
  offered.log = log;
  const offeredName = sample ? `sample-${name}` : name;
  const label = sample ? `${offeredName}: the sample game's log (${log.size} bytes)`
                       : `${name}: the log with ${part} (${log.size} bytes)`;
  const link = offer(offeredName, log, label);
  link.id = 'log-download';
  if (sample) {
    notes.push(`The sample game's log, ${offeredName} below, holds ${part} alone. It belongs to the sample ` +
               'and to no game folder: the log of your own game is not touched.');
    return;
  }
  offered.logPending = true;
  link.addEventListener('click', () => { offered.logPending = false; });
  if (picked) {
    notes.push(`Download ${name} below: your browser saves it in its downloads folder. It holds the whole ` +
               `old log (${picked.file.size} bytes) followed by ${part}. Put it into the game folder ` +
               `in place of the old ${picked.path}, so that the next run adds to it.`);
  } else {
    notes.push(`Download ${name} below: your browser saves it in its downloads folder. It holds ${part} ` +
               `alone: the game folder “${folderName}” had no log when it was picked. Put it into the game ` +
               `folder beside tracks, so that the next run adds to it; if the folder has a ${name} by now, ` +
               'keep that one and do not replace it.');
  }
}

// The words of what became of the log, the page images offered, and the
// results shown with the focus on them.
export function showResults(notes, pageImages) {
  byId('log-result').textContent = notes.join(' ');
  pageImages.forEach((png, index) => {
    offer(`page-${index + 1}.png`, new Blob([png], { type: 'image/png' }), `page-${index + 1}.png`);
  });
  byId('results').hidden = false;
  const title = byId('results-title');
  title.focus();
  title.scrollIntoView({ block: 'nearest' });
}

// The records and the history made from the folder, each offered; the
// history shown as text and its charts as images with their text, below
// the results; and what could not be made, in words.
export function showMadeFiles({ madeFiles, charts, notMade }) {
  for (const { name, file } of madeFiles) {
    offer(name, file, `${name} (${file.size} bytes)`).id = `download-${name}`;
  }
  for (const { name, png } of charts) offer(name, new Blob([png], { type: 'image/png' }), name).id = `download-${name}`;
  byId('not-made').textContent = notMade.map(({ name, why }) => `${name} could not be made: ${why}.`).join(' ');
  const history = madeFiles.find(({ name }) => name === 'history.txt');
  if (history) showHistoryText(history.file);
  const place = byId('charts');
  for (const { name, png, text } of charts) {
    const figure = document.createElement('figure');
    const image = document.createElement('img');
    image.src = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
    image.width = 640;
    image.height = 480;
    const lines = text.split('\n');
    image.alt = lines[0];
    const caption = document.createElement('figcaption');
    const header = document.createElement('p');
    header.textContent = lines[0];
    const changes = document.createElement('ul');
    for (const line of lines.slice(1)) {
      const item = document.createElement('li');
      item.textContent = line;
      changes.appendChild(item);
    }
    caption.append(header, changes);
    figure.dataset.chart = name;
    figure.append(image, caption);
    place.appendChild(figure);
  }
  byId('history').hidden = !history && charts.length === 0;
}

// The most of the history shown as text on the page; the whole is offered.
const historyShown = 256 * 1024;

async function showHistoryText(file) {
  const shown = await file.slice(0, historyShown).text();
  byId('history-text').textContent = file.size > historyShown
    ? `${shown.slice(0, shown.lastIndexOf('\n') + 1)}...\n(the first ${historyShown / 1024} KiB of ${file.size} ` +
      'bytes: history.txt above holds the whole)'
    : shown;
}

// Leaving asks first while a log is offered and not downloaded, and while
// a report is being written into the folder's log.
window.addEventListener('beforeunload', event => {
  if (!offered.logPending && logWrites.underWay === 0) return;
  event.preventDefault();
  event.returnValue = '';
});
