// The page's status line, which says what the page is doing and what came of
// it.

const line = document.getElementById('status');

export function say(text) { line.textContent = text; }
export function said() { return line.textContent; }
