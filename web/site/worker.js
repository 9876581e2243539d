// The page's worker: runs the module, which the page watches through its shared memory.
import { runModule } from './module_host.js';

self.onmessage = async ({ data }) => {
  const module = await WebAssembly.compileStreaming(fetch(data.module));
  const output = [];
  const status = runModule(module, {
    keys: data.keys,
    showsScreen: true,
    onOutput: (bytes) => output.push(bytes),
    onDisplay: (memory, video, dac) => self.postMessage({ type: 'display', memory, video, dac }),
    onErrorReport: () => self.postMessage({ type: 'error-report' }),
    onResult: (record) => self.postMessage({ type: 'result', record }),
  });
  const bytes = new Uint8Array(output.reduce((length, chunk) => length + chunk.length, 0));
  output.reduce((offset, chunk) => (bytes.set(chunk, offset), offset + chunk.length), 0);
  const text = new TextDecoder().decode(bytes);
  self.postMessage({ type: 'ended', status, output: text });
};
