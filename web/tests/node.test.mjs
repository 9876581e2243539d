// The module under Node (scripts/web.sh --node) against the native program's headless run:
// the same transcript but for the time, the same totals and the same drawing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { blankResult, freshFolder, native_binary, nativeRun, schemaErrors, source }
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
