// The WebAssembly build compiles every source as the native builds do, with floating-point
// contraction off: no multiply and add fused into one rounding.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import test from 'node:test';

const source = process.env.QUORLANE_SOURCE_DIR;
// Where scripts/web.sh builds the module.
const wasmBuild = path.join(source, 'build', 'wasm');

test('every source of the module is compiled with contraction off', () => {
  const check = spawnSync(path.join(source, 'scripts', 'check_fp_contract.sh'), [wasmBuild],
                          { encoding: 'utf8' });
  assert.equal(check.status, 0, check.stderr);
});
