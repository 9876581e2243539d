// The module under Node (scripts/web.sh --node) against the native program's headless run:
// the same transcript but for the time, the same totals and the same drawing.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';
import { blankResult, freshFolder, native_binary, nativeRun, schemaErrors, site, source }
    from './support.mjs';

test('under Node the module writes the native transcript and report', () => {
  const folder = freshFolder('node');
  const native = nativeRun(folder);
  const report_path = path.join(folder, 'web.json');
  const transcript = execFileSync(path.join(source, 'scripts', 'web.sh'),
                                  ['--node', `--report=${report_path}`],
                                  { encoding: 'latin1', maxBuffer: 1 << 24 });
  assert.ok(/\r\nResult: +-?[0-9.]+ \r\n$/.test(transcript), transcript.slice(-60));
  assert.equal(blankResult(transcript), blankResult(native.transcript));

  const report = JSON.parse(fs.readFileSync(report_path, 'utf8'));
  assert.deepEqual(report.totals, native.report.totals);
  assert.equal(report.drawing.digest, native.report.drawing.digest);
  assert.deepEqual(Object.keys(report), Object.keys(native.report));
  assert.equal(schemaErrors(report), null);
  // The native writer's layout, key for key, but for what the module cannot know and leaves
  // out: the run's label (the host's name), each pass's CPU time and context switches.
  const unknowable = ['label', 'cpu_seconds', 'involuntary_context_switches'];
  const knowable = (object) => Object.keys(object).filter((key) => !unknowable.includes(key));
  assert.deepEqual(Object.keys(report.run), knowable(native.report.run));
  assert.deepEqual(Object.keys(report.passes[0]), knowable(native.report.passes[0]));
  assert.deepEqual(Object.keys(report.statistics.monotonic_seconds),
                   Object.keys(native.report.statistics.monotonic_seconds));
  assert.deepEqual(Object.keys(report.host), [...Object.keys(native.report.host), 'user_agent']);
  assert.deepEqual([report.run.complete, report.run.load_average, report.passes[0].steal_seconds],
                   [true, null, null]);
  assert.equal(`Result: ${report.passes[0].result.text} \r\n`,
               transcript.slice(transcript.lastIndexOf('Result: ')));
  assert.equal(report.run.display, 'none');
  assert.match(report.host.user_agent, /^Node\.js\//);
  // The native program reads it back beside its own: the same work, so their times compare.
  const native_report = path.join(folder, 'native.json');
  const table = execFileSync(native_binary, ['compare', report_path, native_report], { encoding: 'utf8' });
  assert.match(table, /^web /m);
  fs.rmSync(folder, { recursive: true });
});

// `scripts/web.sh --node` with what it must refuse: one line on standard error and status 2,
// before the run (nothing on standard output); a report that fails to be written after the run,
// as natively: one line and status 1.
test('under Node a report that cannot be written and any argument of the module are refused', () => {
  const folder = freshFolder('node-refusals');
  const cases = [
    { name: 'a folder as the report', args: [`--report=${folder}`], status: 2,
      line: /^node_run: --report: ".*" cannot be written: it is a directory$/ },
    { name: 'a report in a missing folder', args: [`--report=${path.join(folder, 'gone', 'r.json')}`],
      status: 2, line: /^node_run: --report: ".*" cannot be written: no such file or directory$/ },
    { name: 'a series', args: ['--', '--runs=3', '--warmup=1'], status: 2,
      line: /^quorlane: '--runs=3' is refused: the web module runs one pass, .*--runs, --warmup/ },
    { name: 'a control character', args: ['--', '\x1b[31m'], status: 2,
      line: /^quorlane: '\\x1b\[31m' is refused: / },
    { name: 'a full device', args: ['--report=/dev/full'], status: 1,
      line: /^node_run: cannot write the report "\/dev\/full": no space left on device$/ },
  ];
  for (const c of cases) {
    const result = spawnSync(path.join(source, 'scripts', 'web.sh'), ['--node', ...c.args],
                             { encoding: 'latin1', maxBuffer: 1 << 24 });
    assert.equal(result.status, c.status, `${c.name}: ${result.stderr}`);
    const lines = result.stderr.split('\n');
    assert.equal(lines.length, 2, `${c.name}: ${result.stderr}`);
    assert.match(lines[0], c.line, c.name);
    if (c.status === 2) assert.equal(result.stdout, '', c.name);
    else assert.match(result.stdout, /\r\nResult: +-?[0-9.]+ \r\n$/, c.name);
  }
  fs.rmSync(folder, { recursive: true });
});

// A reader that goes away early ends nothing: no message, status 0, and the report is written.
test('under Node a transcript cut short by its reader ends quietly', () => {
  const folder = freshFolder('node-pipe');
  const report_path = path.join(folder, 'cut.json');
  const script = `"$1" --node --report="$2" | head -1; exit "\${PIPESTATUS[0]}"`;
  const result = spawnSync('bash', ['-c', script, 'bash', path.join(source, 'scripts', 'web.sh'),
                                    report_path], { encoding: 'latin1' });
  assert.equal(result.status, 0, result.stderr);
  assert.equal(result.stderr, '');
  assert.equal(result.stdout, 'Quorlane [Advanced] [ZR]\r\n');
  assert.equal(schemaErrors(JSON.parse(fs.readFileSync(report_path, 'utf8'))), null);
  fs.rmSync(folder, { recursive: true });
});

// The report is the module's: it takes the host's facts as Node or the page hands them over,
// however long, says "unknown" or null of those not handed over, and digests exactly the rows
// under the text, whatever the SHA-256 that it is given answers.
test('the module writes the report from the facts and the digest it is handed', async () => {
  const { runModule } = await import(pathToFileURL(path.join(site, 'module_host.js')));
  const module = new WebAssembly.Module(fs.readFileSync(path.join(site, 'quorlane.wasm')));
  const digested = [];
  const digest = Uint8Array.from({ length: 32 }, (_, i) => (i * 37 + 5) & 0xff);
  const long_agent = `Agent/1.0 (${'x'.repeat(1000)}) ü`;
  let record = null;
  const status = runModule(module, {
    host: { processor_count: 'many', kernel: null, memory_bytes: 2 ** 40, user_agent: long_agent },
    sha256: (bytes) => { digested.push(bytes); return digest; },
    onResult: (result) => { record = result; },
  });
  assert.equal(status, 0);
  assert.ok(record.report.endsWith('}\n'));
  const report = JSON.parse(record.report);
  assert.equal(schemaErrors(report), null);
  assert.equal(report.passes[0].result.text, record.text);
  assert.deepEqual(report.host, {
    processor_model: 'unknown', processor_count: 1, operating_system: 'unknown', kernel: 'unknown',
    processor_max_mhz: null, frequency_governor: null, memory_bytes: 2 ** 40, user_agent: long_agent,
  });
  assert.equal(digested.length, 1);
  assert.equal(digested[0].length, 320 * 160);
  assert.equal(report.drawing.digest,
               'sha256:' + Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join(''));
  assert.equal(report.ns_per_point,
               (report.passes[0].monotonic_seconds * 1e9) / report.totals.points_plotted);
});

// A user agent that the host does not hand over is no key at all, not an empty text.
test('the module leaves out a user agent that it is not handed', async () => {
  const { runModule } = await import(pathToFileURL(path.join(site, 'module_host.js')));
  const module = new WebAssembly.Module(fs.readFileSync(path.join(site, 'quorlane.wasm')));
  let record = null;
  const status = runModule(module, {
    host: {},
    sha256: () => new Uint8Array(32),
    onResult: (result) => { record = result; },
  });
  assert.equal(status, 0);
  const report = JSON.parse(record.report);
  assert.equal(schemaErrors(report), null);
  assert.equal('user_agent' in report.host, false);
});
