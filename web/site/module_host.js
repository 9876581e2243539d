// Runs a Quorlane module (quorlane.wasm, or the forced-fault runner) on the WASI shim, with
// the imports of src/platform/web/page_imports.h: in the page's worker and under Node alike.
import { WASI, File, OpenFile, ConsoleStdout } from './wasi_shim/index.js';

export const video_width = 320;
export const video_height = 200;
export const video_size = video_width * video_height;
export const dac_table_size = 768;
export const drawing_first_row = 40;

// What the page shares with the module: the count of keys that went down (index 0), written
// by the page and waited on by the module.
export function makeKeyControl() {
  return new Int32Array(new SharedArrayBuffer(4));
}

// options:
//   args, env         the module's command line (after its name) and environment ("NAME=value")
//   keys              an Int32Array from makeKeyControl, or null when there is no keyboard
//   showsScreen       whether the screen is shown, so that the text goes there
//   onOutput(bytes)   standard output, as it is written
//   onErrorOutput(bytes)  standard error, as it is written (to onOutput where not given)
//   onDisplay(memory, video, dac)  the screen is up: the module's shared memory and addresses
//   onErrorReport()   an error report follows on standard output
//   onResult(record)  the pass's record, right after its result line
// Gives the exit status once the module has ended.
export function runModule(module, options) {
  const { args = [], env = [], keys = null, showsScreen = false } = options;
  const decoder = new TextDecoder();
  let memory = null;
  let build = null;
  let startedAt = null;  // when the pass began: the mode switch
  const bytes = (address, length) => new Uint8Array(memory.buffer).slice(address, address + length);
  const text = (address, length) => decoder.decode(bytes(address, length));

  const page = {
    console_state: () => (keys ? 1 : 0) | (showsScreen ? 2 : 0),
    display_up: (video, dac) => {
      startedAt = new Date();
      options.onDisplay?.(memory, video, dac);
    },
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
    describe_build: (version, version_length, revision, revision_length, compiler,
                     compiler_length, type, type_length, flags, flags_length) => {
      build = {
        version: text(version, version_length),
        revision: text(revision, revision_length) || null,
        compiler: text(compiler, compiler_length),
        build_type: text(type, type_length),
        compiler_flags: text(flags, flags_length),
      };
    },
    pass_result: (address, length, seconds, monotonic, viewports, attempts, draws, plotted,
                  inside) => {
      options.onResult?.({
        started_at: startedAt,
        text: text(address, length),
        seconds,
        monotonic_seconds: monotonic,
        totals: {
          viewports: Number(viewports),
          viewport_attempts: Number(attempts),
          random_draws: Number(draws),
          points_plotted: Number(plotted),
          points_inside: Number(inside),
        },
        build,
      });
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

// The 6-bit colour components as 8-bit ones: (c * 255 + 31) / 63.
export function widenComponent(component) {
  return Math.floor((component * 255 + 31) / 63);
}

// Video memory and the colour registers (bytes of the module's memory) as RGBA pixels.
export function frameToRgba(memory, video, dac, rgba) {
  const all = new Uint8Array(memory.buffer);
  const palette = new Uint8Array(256 * 4);
  for (let i = 0; i < 256; ++i) {
    palette[4 * i] = widenComponent(all[dac + 3 * i]);
    palette[4 * i + 1] = widenComponent(all[dac + 3 * i + 1]);
    palette[4 * i + 2] = widenComponent(all[dac + 3 * i + 2]);
    palette[4 * i + 3] = 255;
  }
  for (let i = 0; i < video_size; ++i) {
    const colour = 4 * all[video + i];
    rgba[4 * i] = palette[colour];
    rgba[4 * i + 1] = palette[colour + 1];
    rgba[4 * i + 2] = palette[colour + 2];
    rgba[4 * i + 3] = 255;
  }
}

// Rows 40 ... 199 of video memory, copied out of the shared memory.
export function drawingRows(memory, video) {
  const start = video + drawing_first_row * video_width;
  return new Uint8Array(memory.buffer).slice(start, video + video_size);
}
