// The program's screen on the page: the canvas it draws on, sized to the
// window with sharp pixels, the screen's text for a screen reader, and the
// bell.

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const view = {
  frame: null,  // the canvas's pixels as last drawn
  before: null,  // the pixels as they were before the last whole frame drawn
  scaledFor: 0,  // the density the screen was last scaled for
  bellAudio: null,
};

// The screen's size: where the window is narrower or lower than the page,
// the page fills it; elsewhere the largest whole number of device pixels
// for each of its pixels that fits below the header, so that every pixel
// stays sharp. Below one device pixel a pixel, a sharp pixel would drop
// whole columns and rows of the letters: the screen is then smoothed, each
// device pixel the mean of the pixels it covers, so that every letter stays
// readable.
function scaleScreen() {
  const ratio = window.devicePixelRatio || 1;
  view.scaledFor = ratio;
  const margin = 20;  // the body's padding, and a little room
  const width = document.documentElement.clientWidth - margin;
  const header = document.querySelector('header').getBoundingClientRect().height;
  const height = window.innerHeight - header - margin;
  const fit = Math.max(0.1, Math.min(width / 640, height / 480));
  const scale = fit >= 1 ? Math.floor(fit * ratio) / ratio : fit;
  canvas.style.width = `${640 * scale}px`;
  canvas.style.height = `${480 * scale}px`;
  canvas.classList.toggle('smoothed', scale * ratio < 1);
}
window.addEventListener('resize', scaleScreen);
// A window moved between a plain and a high-density monitor changes its
// density without changing its size: followed as the media query tells it,
// and at each frame drawn where a browser does not tell.
function followDensity() {
  const density = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  density.addEventListener('change', () => {
    scaleScreen();
    followDensity();
  }, { once: true });
}
followDensity();

export function isScreen(element) { return element === canvas; }

// Shows the screen, in view and with the focus, for the run to begin.
export function showScreen(help) {
  if (help) document.getElementById('screen-help').textContent = help;
  document.getElementById('screen-area').hidden = false;
  scaleScreen();
  canvas.focus();
  canvas.scrollIntoView({ block: 'nearest' });
}

export function draw(rgba, width, height, firstRow, rows) {
  if (!view.frame || view.frame.width !== width || view.frame.height !== height) {
    view.frame = new ImageData(width, height);
  }
  if (firstRow === 0 && rows === height) {
    if (!view.before || view.before.width !== width || view.before.height !== height) {
      view.before = new ImageData(width, height);
    }
    view.before.data.set(view.frame.data);
  }
  const start = firstRow * width * 4;
  view.frame.data.set(rgba.subarray(start, start + rows * width * 4), start);
  context.putImageData(view.frame, 0, 0, 0, firstRow, width, rows);
  if (window.devicePixelRatio !== view.scaledFor) scaleScreen();
}

// The program gives its display back blank as it ends: the page shows the
// screen as it was before that, so that the last page stays.
export function showScreenBeforeEnd() {
  if (view.before) context.putImageData(view.before, 0, 0);
}

export function showText(text) { document.getElementById('screen-text').textContent = text; }

// A page image (PNG) on the screen, as the last page stays once the run is
// over.
export async function showImage(png) {
  try {
    const image = await createImageBitmap(new Blob([png], { type: 'image/png' }));
    context.drawImage(image, 0, 0);
  } catch (refusal) {
    // The canvas stays as it is.
  }
}

export function ringBell() {
  try {
    view.bellAudio = view.bellAudio || new AudioContext();
    const tone = view.bellAudio.createOscillator();
    const volume = view.bellAudio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(view.bellAudio.destination);
    tone.start();
    tone.stop(view.bellAudio.currentTime + 0.18);
  } catch (refusal) {
    // No sound to be had: the bell is silent.
  }
}
