// The page: starts the worker, shows its screen at most 30 times a second on the canvas at
// 4:3 with sharp pixels, as large as fits, passes on keys and taps, and at the end shows the
// result, the report to download and a way to run again. What stops it is told on its bar.

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const status = document.getElementById('status');
const resultText = document.getElementById('result');
const reportLink = document.getElementById('report');
const again = document.getElementById('again');

const refresh_interval_ms = 1000 / 30;

// What the tests read: the run's state ('loading', 'running', 'waiting', 'ended'), the result
// as printed, the report, the exit status, and what stopped a run that could not end itself.
const run = (window.quorlane = { state: 'loading', result: null, report: null, status: null,
                                 fault: null });
let worker = null;
let screen = null;  // the module's screen, and the frame and pixels it is drawn through
let keys = null;
let lastDraw = -Infinity;
let output = '';

function fitCanvas() {
  const stage = canvas.parentElement.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  // A width of whole fours, so that the height is exactly three quarters of it.
  const width = 4 * Math.max(80, Math.floor(Math.min(stage.width, (stage.height * 4) / 3) / 4));
  const height = (width * 3) / 4;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  draw();
}

function draw() {
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  if (!screen) return;
  host.frameToRgba(screen, screen.pixels.data);
  screen.frame.getContext('2d').putImageData(screen.pixels, 0, 0);
  context.imageSmoothingEnabled = false;
  context.drawImage(screen.frame, 0, 0, canvas.width, canvas.height);
}

function tick(now) {
  if (screen && now - lastDraw >= refresh_interval_ms) {
    lastDraw = now;
    draw();
  }
  requestAnimationFrame(tick);
}

// A key (but one that presses the button), or a tap or click anywhere but on the bar's link
// and button, goes down once.
function pressKey(event) {
  if (event.type === 'keydown' ? event.repeat || event.target === again
                               : event.target === again || event.target === reportLink) {
    return;
  }
  if (!keys || run.state === 'ended') return;
  Atomics.add(keys, 0, 1);
  Atomics.notify(keys, 0);
}

// What the browser tells of its host, for the report; the module says "unknown" of the rest.
function browserHost() {
  return {
    processor_count: navigator.hardwareConcurrency || null,
    operating_system: navigator.userAgentData?.platform || navigator.platform || null,
    user_agent: navigator.userAgent,
  };
}

function keepResult(record) {
  run.result = record.text;
  resultText.textContent = `Result: ${record.text}`;
  resultText.hidden = false;
  status.textContent = 'Press a key or tap to end.';
  run.report = JSON.parse(record.report);
  URL.revokeObjectURL(reportLink.href);
  reportLink.href = URL.createObjectURL(new Blob([record.report], { type: 'application/json' }));
  reportLink.hidden = false;
  run.state = 'waiting';
}

// The worker's module asks for a SHA-256 and waits for it (worker.js).
async function answerSha256({ bytes, reply }) {
  const state = new Int32Array(reply, 0, 1);
  try {
    new Uint8Array(reply, 4, 32).set(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)));
    Atomics.store(state, 0, 1);
  } catch {
    Atomics.store(state, 0, 2);
  }
  Atomics.notify(state, 0);
}

// The run could not start or was stopped: the reason stays on the bar, and it can run again.
function showFault(reason) {
  worker?.terminate();
  draw();
  run.fault = `The benchmark could not run: ${reason}`;
  status.textContent = run.fault;
  again.hidden = false;
  run.state = 'ended';
}

function start() {
  worker?.terminate();
  screen = null;
  run.state = 'running';
  run.result = run.report = run.status = run.fault = null;
  output = '';
  resultText.hidden = reportLink.hidden = again.hidden = true;
  status.textContent = 'Running…';
  keys = host.makeKeyControl();
  worker = new Worker('worker.js', { type: 'module' });
  worker.onmessage = ({ data }) => {
    if (data.type === 'display') {
      const frame = new OffscreenCanvas(data.screen.width, data.screen.height);
      screen = { ...data.screen, frame, pixels: new ImageData(frame.width, frame.height) };
    } else if (data.type === 'sha256') {
      answerSha256(data);
    } else if (data.type === 'output') {
      output += data.text;
      if (output.trim()) status.textContent = output.trim();
    } else if (data.type === 'result') {
      keepResult(data.record);
    } else if (data.type === 'failed') {
      showFault(data.reason);
    } else if (data.type === 'ended') {
      draw();
      run.status = data.status;
      if (data.status !== 0) status.textContent = output.trim() || `Ended with status ${data.status}.`;
      else status.textContent = 'Done.';
      again.hidden = false;
      run.state = 'ended';
    }
  };
  // An ErrorEvent where the worker's script threw; a plain event, with no message, where the
  // script (or one it imports) could not be loaded.
  worker.onerror = (event) => {
    showFault(event.message || 'its script (worker.js) could not be loaded; is the page\'s ' +
                               'server still running?');
  };
  worker.postMessage({ module: 'quorlane.wasm', keys, host: browserHost() });
}

// The module host, which the worker shares. Imported here, so that a page whose host cannot be
// fetched or does not load tells so; "Run again" then loads the page again.
const host = await import('./module_host.js').catch((error) => {
  showFault(`its script (module_host.js) could not be loaded: ${error?.message ?? error}`);
  return null;
});

if (!host) {
  again.addEventListener('click', () => location.reload());
} else if (!window.crossOriginIsolated) {
  status.textContent = 'This page needs to be served cross-origin isolated (scripts/web.sh --serve).';
} else {
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('keydown', pressKey);
  document.addEventListener('pointerdown', pressKey);
  again.addEventListener('click', start);
  fitCanvas();
  requestAnimationFrame(tick);
  start();
}
