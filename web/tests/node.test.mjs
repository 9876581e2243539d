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
  // out: the run's label (the host's name), each pass's CPU time, context switches and
  // processor frequency, and the machine's facts.
  const unknowable = ['label', 'cpu_seconds', 'involuntary_context_switches', 'frequency_mhz'];
  const knowable = (object) => Object.keys(object).filter((key) => !unknowable.includes(key));
  assert.deepEqual(Object.keys(report.run), knowable(native.report.run));
  assert.deepEqual(Object.keys(report.passes[0]), knowable(native.report.passes[0]));
  // One sitting, of every pass, without its process's usage.
  assert.deepEqual(Object.keys(report.sittings[0]),
                   Object.keys(native.report.sittings[0]).filter((key) => !['cpu_seconds', 'max_resident_bytes'].includes(key)));
  assert.deepEqual([report.sittings.length, report.sittings[0].passes, report.sittings[0].started_at],
                   [1, report.passes.length, report.started_at]);
  assert.deepEqual(Object.keys(report.statistics.monotonic_seconds),
                   Object.keys(native.report.statistics.monotonic_seconds));
  assert.deepEqual(Object.keys(report.host),
                   [...Object.keys(native.report.host).filter((key) => key !== 'facts'), 'user_agent']);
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
    { name: 'a file whose folder takes no new file', args: ['--report=/proc/version'], status: 2,
      line: /^node_run: --report: ".*" cannot be written: the folder "\/proc" takes no new files$/ },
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

const runner = path.join(source, 'web', 'node_run.mjs');

// A module or a site that cannot be run is refused before the run: one line on standard error,
// nothing on standard output, status 2, as the native program refuses its command line.
test('under Node a module or a site that cannot be run is refused', () => {
  const folder = freshFolder('node-inputs');
  const inner = path.join(folder, 'site');
  fs.mkdirSync(inner);
  fs.symlinkSync(path.join(site, 'module_host.js'), path.join(inner, 'module_host.js'));
  fs.symlinkSync(path.join(site, 'quorlane.wasm'), path.join(inner, 'outside.wasm'));
  fs.writeFileSync(path.join(folder, 'broken.js'), 'export const = 1;\n');
  const broken = path.join(folder, 'broken');
  fs.mkdirSync(broken);
  fs.symlinkSync(path.join(folder, 'broken.js'), path.join(broken, 'module_host.js'));
  const cases = [
    { args: ['--module=nonexist.wasm'],
      line: /^node_run: --module: "nonexist\.wasm" cannot be read: no such file or directory$/ },
    { args: ['--module=../../../etc/hostname'],
      line: /^node_run: --module: "\.\.\/\.\.\/\.\.\/etc\/hostname" is outside the site$/ },
    { args: ['--module=/etc/hostname'],
      line: /^node_run: --module: "\/etc\/hostname" is outside the site$/ },
    { args: ['--module=wasi_shim'],
      line: /^node_run: --module: "wasi_shim" cannot be read: illegal operation on a directory$/ },
    { args: ['--module=module_host.js'],
      line: /^node_run: --module: "module_host\.js" is not a WebAssembly module: \S/ },
    { site: inner, args: ['--module=outside.wasm'],
      line: /^node_run: --module: "outside\.wasm" is outside the site$/ },
    { site: '/nonexistent',
      line: /^node_run: --site: "\/nonexistent" cannot be read: no such file or directory$/ },
    { site: path.join(site, 'index.html'), line: /^node_run: --site: ".*" is not a folder$/ },
    { site: folder, line: /^node_run: --site: ".*" has no module_host\.js that loads: \S/ },
    { site: broken, line: /^node_run: --site: ".*" has no module_host\.js that loads: \S/ },
  ];
  for (const c of cases) {
    const args = [`--site=${c.site ?? site}`, ...(c.args ?? [])];
    const result = spawnSync('node', [runner, ...args], { encoding: 'latin1' });
    assert.equal(result.status, 2, `${args}: ${result.stderr}`);
    assert.equal(result.stdout, '', args.join(' '));
    const lines = result.stderr.split('\n');
    assert.equal(lines.length, 2, `${args}: ${result.stderr}`);
    assert.match(lines[0], c.line);
  }
  fs.rmSync(folder, { recursive: true });
});

// Whether a mount namespace of the test's own can be made here, in which it mounts a tmpfs.
function haveMountNamespace() {
  return spawnSync('unshare', ['-rm', 'true']).status === 0;
}

// A report on a full disk is not written, and what stood at its path stays: the old report, or
// nothing at all; no temporary file is left. On a tiny tmpfs of the test's own, filled up.
test('under Node a full disk keeps the old report and leaves no file behind', (t) => {
  if (!haveMountNamespace()) {
    t.skip('no mount namespace of the test\'s own here (unshare -rm: util-linux, user namespaces)');
    return;
  }
  const folder = freshFolder('node-full');
  const script = `
    cd "$1" && mkdir small && mount -t tmpfs -o size=64k quorlane-small small || exit 1
    echo old > small/run.json
    head -c 65536 /dev/zero > small/fill 2>/dev/null
    for report in run.json new.json; do
      node "$2" --site="$3" --report=small/$report >out.txt 2>err.txt
      echo "status=$? $(grep -c '^Result: ' out.txt) $(cat err.txt)"
    done
    cat small/run.json; ls -A small`;
  const result = spawnSync('unshare', ['-rm', 'bash', '-c', script, 'bash', folder, runner, site],
                           { encoding: 'latin1' });
  assert.equal(result.stderr, '');
  const failed = (report) =>
      `status=1 1 node_run: cannot write the report "small/${report}": no space left on device\n`;
  assert.equal(result.stdout, failed('run.json') + failed('new.json') + 'old\nfill\nrun.json\n');
  fs.rmSync(folder, { recursive: true });
});

// A report is a new file renamed over the old one: the old file's mode stays, and another link
// to the old file keeps the old contents; a link to the report stays a link.
test('under Node a replaced report keeps its mode, and other links the old contents', () => {
  const folder = freshFolder('node-replace');
  const report = path.join(folder, 'kept.json');
  fs.writeFileSync(report, 'old');
  fs.chmodSync(report, 0o600);
  fs.linkSync(report, path.join(folder, 'other-link'));
  fs.symlinkSync('kept.json', path.join(folder, 'link.json'));
  const result = spawnSync('node', [runner, `--site=${site}`, `--report=${folder}/link.json`],
                           { encoding: 'latin1', stdio: ['ignore', 'ignore', 'pipe'] });
  assert.equal(result.status, 0, result.stderr);
  assert.equal(fs.statSync(report).mode & 0o7777, 0o600);
  assert.equal(schemaErrors(JSON.parse(fs.readFileSync(report, 'utf8'))), null);
  assert.equal(fs.readFileSync(path.join(folder, 'other-link'), 'utf8'), 'old');
  assert.ok(fs.lstatSync(path.join(folder, 'link.json')).isSymbolicLink());
  assert.deepEqual(fs.readdirSync(folder).sort(), ['kept.json', 'link.json', 'other-link']);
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
