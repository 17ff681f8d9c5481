// The page's keys for the program: each keydown that the interface lets
// through goes to the program, which says whether the browser must not have
// it; the program's wait for a key ends at the next one.

import { program, withString } from './platform_web.js';

const keys = { waiter: null };
program.keyboard = { onNextKey(wake) { keys.waiter = wake; } };

export function pressKey(key, code, modifiers, repeated) {
  const kept = withString(key, keyPointer => withString(code, codePointer =>
    program._torvelin_key_down(keyPointer, codePointer, modifiers, repeated ? 1 : 0)));
  const waiting = keys.waiter;
  keys.waiter = null;
  if (waiting) waiting();
  return kept;
}

// Hands the program every keydown that `forProgram(event)` lets through.
export function passKeys(forProgram) {
  window.addEventListener('keydown', event => {
    if (!forProgram(event)) return;
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
    if (pressKey(event.key, event.code, modifiers, event.repeat)) event.preventDefault();
  });
}
