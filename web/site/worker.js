// The page's worker: runs the module, whose screen the page watches in its shared memory.
import { runModule } from './module_host.js';

self.onmessage = async ({ data }) => {
  const module = await WebAssembly.compileStreaming(fetch(data.module));
  const decoder = new TextDecoder();
  const status = runModule(module, {
    keys: data.keys,
    showsScreen: true,
    // Standard output holds only what the screen does not show: NO87's text and an error
    // report with its prompt, which the page shows as they come.
    onOutput: (bytes) => self.postMessage({ type: 'output', text: decoder.decode(bytes, { stream: true }) }),
    onDisplay: (memory, video, dac) => self.postMessage({ type: 'display', memory, video, dac }),
    onResult: (record) => self.postMessage({ type: 'result', record }),
  });
  self.postMessage({ type: 'ended', status });
};
