// The page's worker: runs the module, whose screen the page watches in its shared memory. What
// stops it (a module that cannot be fetched or compiled, a run that stops) is posted back in
// words. The module's SHA-256 is the page's: the browser's crypto answers only later, which the
// worker, busy with the module, cannot wait for itself.
import { runModule } from './module_host.js';

// The module, fetched and compiled; throws what went wrong, in words.
async function loadModule(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new Error(`${name} could not be fetched: ${error.message}`);
  }
  if (!response.ok) {
    throw new Error(`${name} could not be fetched: ${response.status} ${response.statusText}`.trim());
  }
  try {
    return await WebAssembly.compileStreaming(response);
  } catch (error) {
    throw new Error(`${name} could not be compiled: ${error.message}`);
  }
}

// The SHA-256 of `bytes`, made by the page while the worker waits: the reply holds a state
// (0 asked, 1 made, 2 failed) and then the digest's 32 bytes.
function pageSha256(bytes) {
  const reply = new SharedArrayBuffer(4 + 32);
  const state = new Int32Array(reply, 0, 1);
  self.postMessage({ type: 'sha256', bytes, reply }, [bytes.buffer]);
  Atomics.wait(state, 0, 0);
  if (Atomics.load(state, 0) !== 1) throw new Error('the page could not make the drawing\'s SHA-256');
  return new Uint8Array(reply, 4, 32).slice();
}

async function run(data) {
  const module = await loadModule(data.module);
  const decoder = new TextDecoder();
  try {
    return runModule(module, {
      keys: data.keys,
      showsScreen: true,
      host: data.host,
      sha256: pageSha256,
      // Standard output holds only what the screen does not show: NO87's text and an error
      // report with its prompt, which the page shows as they come.
      onOutput: (bytes) => self.postMessage({ type: 'output', text: decoder.decode(bytes, { stream: true }) }),
      onDisplay: (screen) => self.postMessage({ type: 'display', screen }),
      onResult: (record) => self.postMessage({ type: 'result', record }),
    });
  } catch (error) {
    throw new Error(`${data.module} stopped: ${error?.name ?? 'Error'}: ${error?.message ?? error}`);
  }
}

self.onmessage = async ({ data }) => {
  try {
    self.postMessage({ type: 'ended', status: await run(data) });
  } catch (error) {
    self.postMessage({ type: 'failed', reason: error instanceof Error ? error.message : String(error) });
  }
};
