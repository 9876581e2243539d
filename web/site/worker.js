// The page's worker: runs the module, whose screen the page watches in its shared memory. What
// stops it (a module that cannot be fetched or compiled, a run that stops) is posted back in
// words.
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

async function run(data) {
  const module = await loadModule(data.module);
  const decoder = new TextDecoder();
  try {
    return runModule(module, {
      keys: data.keys,
      showsScreen: true,
      // Standard output holds only what the screen does not show: NO87's text and an error
      // report with its prompt, which the page shows as they come.
      onOutput: (bytes) => self.postMessage({ type: 'output', text: decoder.decode(bytes, { stream: true }) }),
      onDisplay: (memory, video, dac) => self.postMessage({ type: 'display', memory, video, dac }),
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
