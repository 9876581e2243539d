// The WebAssembly build compiles every source as the native builds do, with floating-point
// contraction off: no multiply and add fused into one rounding; and its workload keeps the
// functions that V8 needs to optimise it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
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

// V8 optimises a function for its later calls only: the viewport's two steps must stay functions
// of their own, called for each viewport, and not be inlined into the pass's loops, which run
// once (cmake/web_module.cmake). The linker keeps a function in the module's names only while
// something calls it.
test('the viewport steps are functions of their own in the module', () => {
  const bytes = fs.readFileSync(path.join(wasmBuild, 'quorlane.wasm'));
  const [names] = WebAssembly.Module.customSections(new WebAssembly.Module(bytes), 'name');
  assert.ok(names, 'the module has no name section');
  const text = Buffer.from(names).toString('latin1');
  for (const step of ['pick_viewport', 'scatter_points']) {
    assert.match(text, new RegExp(`quorlane(::|\\d+)${step}`), `${step} was inlined`);
  }
});
