// A failed run's words beside the screen: the file or folder that failed,
// its message, and what its address means and what to check, as --explain
// tells it.

import { program } from '../../platform/web/platform_web.js';

// `messages`: what the program told beside its screen; `directory`: where in
// the folder the run stood as it told them. The failure's words, or null for
// a run that did not fail.
export function showFailure(messages, directory) {
  const line = messages.split('\n').find(text => / --explain [0-9A-F]{4}:[0-9A-F]{4}$/.test(text));
  if (!line) return null;
  const address = line.slice(-9);
  // The file or folder as the run named it, from where it stood.
  let words = line.replace(/^torvelin: /, '').replace(/; see torvelin --explain .*$/, '');
  if (directory && !words.toLowerCase().startsWith(directory.toLowerCase() + '/')) words = `${directory}/${words}`;
  document.getElementById('failure-line').textContent = words;
  const explained = program.ccall('torvelin_explain', 'string', ['string'], [address]) || '';
  const paragraphs = explained.replace(/\n(?!Step |Place |What to check)/g, ' ').split('\n');
  const place = document.getElementById('failure-explained');
  place.textContent = '';
  for (const text of paragraphs.slice(1)) {
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    place.appendChild(paragraph);
  }
  document.getElementById('failure').hidden = false;
  return words;
}
