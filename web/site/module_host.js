// Runs a Quorlane module (quorlane.wasm, or the forced-fault runner) on the WASI shim, with
// the imports of src/platform/web/page_imports.h: in the page's worker and under Node alike.
import { WASI, File, OpenFile, ConsoleStdout } from './wasi_shim/index.js';

// What the page shares with the module: the count of keys that went down (index 0), written
// by the page and waited on by the module.
export function makeKeyControl() {
  return new Int32Array(new SharedArrayBuffer(4));
}

// page_imports.h's unknown_fact: the host does not know the fact asked for.
const unknown_fact = 0xffffffff;

// options:
//   args, env         the module's command line (after its name) and environment ("NAME=value")
//   keys              an Int32Array from makeKeyControl, or null when there is no keyboard
//   showsScreen       whether the screen is shown, so that the text goes there
//   host              the host's facts for the report, by the report's keys (processor_model,
//                     processor_count, operating_system, kernel, memory_bytes, user_agent);
//                     one that is missing or null is not known
//   sha256(bytes)     the 32 bytes of the SHA-256 of a Uint8Array, made at once
//   onOutput(bytes)   standard output, as it is written
//   onErrorOutput(bytes)  standard error, as it is written (to onOutput where not given)
//   onDisplay(screen)  the screen is up: { memory, video, dac, width, height, widened }, the
//                     module's shared memory, the addresses of video memory and the colour
//                     registers in it, the screen's size and the 8-bit value of each 6-bit
//                     component
//   onErrorReport()   an error report follows on standard output
//   onResult(record)  right after the result line: { text, report }, the result as printed
//                     and the report's JSON text
// Gives the exit status once the module has ended.
export function runModule(module, options) {
  const { args = [], env = [], keys = null, showsScreen = false, host = {} } = options;
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  let memory = null;
  let screen = null;
  const bytes = (address, length) => new Uint8Array(memory.buffer).slice(address, address + length);
  const text = (address, length) => decoder.decode(bytes(address, length));

  const page = {
    console_state: () => (keys ? 1 : 0) | (showsScreen ? 2 : 0),
    describe_screen: (width, height, widened, count) => {
      screen = { width, height, widened: bytes(widened, count) };
    },
    display_up: (video, dac) => options.onDisplay?.({ memory, video, dac, ...screen }),
    error_report_begins: () => options.onErrorReport?.(),
    key_count: () => (keys ? Atomics.load(keys, 0) : 0),
    wait_for_keys: (seen, milliseconds) => {
      if (!keys) return 0;
      Atomics.wait(keys, 0, seen | 0, milliseconds);
      return Atomics.load(keys, 0);
    },
    time_of_day: () => {
      const now = new Date();
      const hundredths = Math.floor(now.getMilliseconds() / 10);
      return ((now.getHours() << 24) | (now.getMinutes() << 16) | (now.getSeconds() << 8) |
              hundredths) >>> 0;
    },
    monotonic_seconds: () => performance.now() / 1000,
    host_fact: (key, key_length, address, capacity) => {
      const fact = host[text(key, key_length)];
      if (fact === undefined || fact === null) return unknown_fact;
      const encoded = encoder.encode(String(fact));
      new Uint8Array(memory.buffer).set(encoded.subarray(0, capacity), address);
      return encoded.length;
    },
    sha256: (address, length, digest) => {
      new Uint8Array(memory.buffer).set(options.sha256(bytes(address, length)), digest);
    },
    pass_result: (address, length, report, report_length) => {
      options.onResult?.({ text: text(address, length), report: text(report, report_length) });
    },
  };

  const output = new ConsoleStdout((data) => options.onOutput?.(data));
  const errors = new ConsoleStdout((data) => (options.onErrorOutput ?? options.onOutput)?.(data));
  const wasi = new WASI(['quorlane', ...args], env, [new OpenFile(new File([])), output, errors],
                        { debug: false });
  const instance = new WebAssembly.Instance(module, {
    quorlane: page,
    wasi_snapshot_preview1: wasi.wasiImport,
  });
  memory = instance.exports.memory;
  return wasi.start(instance);
}

// Video memory and the colour registers (bytes of the module's shared memory) as RGBA pixels.
export function frameToRgba({ memory, video, dac, width, height, widened }, rgba) {
  const all = new Uint8Array(memory.buffer);
  const palette = new Uint8Array(256 * 4);
  for (let i = 0; i < 256; ++i) {
    palette[4 * i] = widened[all[dac + 3 * i]];
    palette[4 * i + 1] = widened[all[dac + 3 * i + 1]];
    palette[4 * i + 2] = widened[all[dac + 3 * i + 2]];
    palette[4 * i + 3] = 255;
  }
  for (let i = 0; i < width * height; ++i) {
    const colour = 4 * all[video + i];
    rgba[4 * i] = palette[colour];
    rgba[4 * i + 1] = palette[colour + 1];
    rgba[4 * i + 2] = palette[colour + 2];
    rgba[4 * i + 3] = 255;
  }
}
