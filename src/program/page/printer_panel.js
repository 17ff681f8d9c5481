// The printer panel: what the run echoes to the printer (Ctrl+P), in the
// code page's glyphs as the program gives them.

import { program } from '../../platform/web/platform_web.js';

const text = document.getElementById('printer');
const panel = { glyphs: null };  // the code page's 256 glyphs

export function contains(node) { return text.contains(node); }

// The echo's bytes, a line feed after each carriage return.
export function printBytes(bytes) {
  panel.glyphs = panel.glyphs || Array.from({ length: 256 }, (_, code) => program._torvelin_glyph_of(code));
  let printed = '';
  for (const byte of bytes) {
    if (byte === 13) continue;
    if (byte === 10 || byte === 9 || byte === 12) printed += String.fromCharCode(byte);
    else printed += String.fromCodePoint(panel.glyphs[byte]);
  }
  text.textContent += printed;
  document.getElementById('printer-panel').hidden = text.textContent === '';
}

document.getElementById('print-panel').addEventListener('click', () => window.print());
