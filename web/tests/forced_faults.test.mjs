// The machine's forced arithmetic faults in the WebAssembly build under Node, where nothing
// traps and there are no exception flags: each case of tests/support/forced_faults.h, one
// start of the runner module each, must end with its report and exit status 255.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import path from 'node:path';
import test from 'node:test';

const source = process.env.QUORLANE_SOURCE_DIR;
const site = process.env.QUORLANE_SITE;
const runner = path.join(source, 'web', 'node_run.mjs');

function run(...args) {
  return spawnSync('node', [runner, `--site=${site}`, '--module=quorlane_forced_faults.wasm',
                            '--', ...args], { encoding: 'latin1' });
}

// The report line: a line end, the message, the module and an address SSSS:OOOO, a line end.
function reportOf(message) {
  return new RegExp(`^\\r\\n${message} in module MORVEL3  at address ([0-9A-F]{4}:[0-9A-F]{4})\\r\\n$`);
}

const listing = execFileSync('node', [runner, `--site=${site}`,
                                      '--module=quorlane_forced_faults.wasm', '--', 'list'],
                             { encoding: 'utf8' });
const cases = listing.trim().split('\n').map((line) => {
  const [kind, index, message, name] = line.split('\t');
  return { kind, index, message, name };
});

test('the runner lists every forced fault and every refused operation', () => {
  assert.deepEqual(cases.filter((c) => c.kind === 'checked').map((c) => c.message),
                   ['Division by zero', 'Overflow', 'Overflow', 'Overflow']);
  assert.ok(cases.filter((c) => c.kind === 'operation').length >= 4);
});

for (const c of cases) {
  test(`${c.kind}: ${c.name} is reported as ${c.message}`, () => {
    const result = run(c.kind, c.index);
    assert.equal(result.status, 255, result.stderr);
    const match = reportOf(c.message).exec(result.stdout);
    assert.ok(match, JSON.stringify(result.stdout));
    // Checked arithmetic reports the site that was noted before it, as a trap would.
    if (c.kind === 'checked') assert.equal(match[1], '1234:5678');
  });
}
