// The machine's forced arithmetic faults in the WebAssembly build under Node, where nothing
// traps with a signal (an integer division that traps ends the module) and there are no
// exception flags: each case of tests/support/forced_faults.h, one start of the runner module
// each, must end with its report, at the address of its own call site, and exit status 255,
// exactly as the native build's runner ends. Every call site has the address that the native
// build gives it.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

const source = process.env.QUORLANE_SOURCE_DIR;
const site = process.env.QUORLANE_SITE;
const runner = path.join(source, 'web', 'node_run.mjs');
// The native build's runner stands beside its program.
const nativeRunner = path.join(path.dirname(process.env.QUORLANE_BINARY), 'quorlane_forced_faults');

function run(...args) {
  return spawnSync('node', [runner, `--site=${site}`, '--module=quorlane_forced_faults.wasm',
                            '--', ...args], { encoding: 'latin1' });
}

function runNative(...args) {
  assert.ok(fs.existsSync(nativeRunner),
            `the native runner ${nativeRunner} is missing: build it (scripts/build.sh build)`);
  return spawnSync(nativeRunner, args, { encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'] });
}

function listed(result) {
  assert.equal(result.status, 0, result.stderr);
  return result.stdout.trim().split('\n');
}

const cases = listed(run('list')).map((line) => {
  const [kind, index, message, address, name] = line.split('\t');
  return { kind, index, message, address, name };
});

test('the runner lists every forced fault and every refused operation', () => {
  assert.deepEqual(cases.filter((c) => c.kind === 'checked').map((c) => c.message),
                   ['Division by zero', 'Overflow', 'Overflow', 'Overflow', 'Overflow',
                    'Division by zero', 'Overflow', 'Overflow']);
  assert.ok(cases.filter((c) => c.kind === 'operation').length >= 4);
});

test('every call site and every case has the address that the native build gives it', () => {
  assert.deepEqual(listed(run('sites')), listed(runNative('sites')));
  assert.deepEqual(listed(run('list')), listed(runNative('list')));
});

for (const c of cases) {
  test(`${c.kind}: ${c.name} is reported as ${c.message} at ${c.address}`, () => {
    const result = run(c.kind, c.index);
    assert.equal(result.status, 255, result.stderr);
    assert.equal(result.stdout, `\r\n${c.message} in module MORVEL3  at address ${c.address}\r\n`);
    const native = runNative(c.kind, c.index);
    assert.deepEqual({ status: result.status, stdout: result.stdout },
                     { status: native.status, stdout: native.stdout });
  });
}
