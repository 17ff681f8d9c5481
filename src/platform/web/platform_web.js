// The program's module as the page loads and calls it: window.Module, which
// the program's loader reads; the program's .wasm, brought in by the page
// itself so that one that cannot be fetched or compiled is told (the
// loader's own fetch would fail in silence); the strings handed to it; and
// the place where the page's interface takes what the program shows.

// The self-contained torvelin.html carries the program's .wasm and the
// sample in an element of its own; the served page fetches them.
function embeddedFiles() {
  const element = document.getElementById('embedded-files');
  return element ? JSON.parse(element.textContent) : null;
}
export const embedded = embeddedFiles();

export const program = {
  noInitialRun: true,
  print: text => console.log(text),
  printErr: text => console.warn(text),
  // What the program shows and offers, as the interface connects it
  // (connectDisplay); none before.
  page: null,
};
window.Module = program;

const loading = { failure: null, settle: null };
// Resolves once the program can run, false where it cannot load.
export const programReady = new Promise(resolve => { loading.settle = resolve; });
export function programFailure() { return loading.failure; }

function failed(what) {
  if (loading.failure !== null) return;
  loading.failure = what;
  if (program.page) program.page.programFailed(what);
  loading.settle(false);
}
program.onAbort = what => failed(what);
program.onRuntimeInitialized = () => loading.settle(true);
program.instantiateWasm = (imports, receive) => {
  const bytes = embedded ? Promise.resolve(Uint8Array.from(atob(embedded.wasm), c => c.charCodeAt(0)))
                         : fetch('torvelin.wasm').then(response => {
                           if (!response.ok) {
                             throw new Error(`torvelin.wasm: ${response.status} ${response.statusText}`);
                           }
                           return response.arrayBuffer();
                         });
  bytes.then(wasm => WebAssembly.instantiate(wasm, imports))
    .then(({ instance, module }) => receive(instance, module), refusal => failed(refusal.message));
  return {};
};

// `display`: the interface's side of what the program shows (draw,
// screenText, bell, print, pageImage, changedFile, madeFile, messages,
// runEnded) and programFailed, for a program that cannot load.
export function connectDisplay(display) {
  program.page = display;
}

// Brings in the program's script where the page does not carry it.
export function loadProgram() {
  if (embedded) return;
  const script = document.createElement('script');
  script.src = 'torvelin.js';
  script.onerror = () => failed('torvelin.js could not be loaded');
  document.body.appendChild(script);
}

// Calls `use` with `text` in the program's memory, however long it is.
export function withString(text, use) {
  const length = program.lengthBytesUTF8(text) + 1;
  const pointer = program._malloc(length);
  try {
    program.stringToUTF8(text, pointer, length);
    return use(pointer);
  } finally {
    program._free(pointer);
  }
}

export function withBytes(bytes, use) {
  const pointer = program._malloc(Math.max(bytes.length, 1));
  try {
    program.HEAPU8.set(bytes, pointer);
    return use(pointer);
  } finally {
    program._free(pointer);
  }
}
