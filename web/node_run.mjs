// Runs a module of the built site under Node, as `quorlane --display=none` runs: no keyboard,
// the screen in memory only, the transcript on standard output; with --report=FILE, the
// report of a complete run. A report that cannot be written is refused before the run, with one
// line and status 2; one whose write fails after it, with one line and status 1.
//   node web/node_run.mjs --site=DIR [--module=NAME.wasm] [--report=FILE] [-- ARGS...]
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { checkReport, writeErrorOutput, writeOutput, writeReport } from './node_output.mjs';

const options = { module: 'quorlane.wasm', site: null, report: null, args: [] };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const arg = argv[i];
  if (arg === '--') {
    options.args = argv.slice(i + 1);
    break;
  }
  const match = /^--(site|module|report)=(.+)$/.exec(arg);
  if (!match) {
    process.stderr.write(`node_run: unknown argument ${JSON.stringify(arg)}\n`);
    process.exit(2);
  }
  options[match[1]] = match[2];
}
if (!options.site) {
  process.stderr.write('node_run: --site=DIR is needed\n');
  process.exit(2);
}

let reportTarget = null;
if (options.report) {
  try {
    reportTarget = checkReport(options.report);
  } catch (error) {
    process.stderr.write(`node_run: --report: ${JSON.stringify(options.report)} cannot be written: ${error.message}\n`);
    process.exit(2);
  }
}

const site = path.resolve(options.site);
const host = await import(pathToFileURL(path.join(site, 'module_host.js')));

function operatingSystem() {
  try {
    const release = fs.readFileSync('/etc/os-release', 'utf8');
    const pretty = /^PRETTY_NAME="?([^"\n]*)"?$/m.exec(release);
    if (pretty) return pretty[1];
  } catch {}
  return os.type();
}

// What Node tells of its host, for the report; the module says "unknown" of the rest.
function nodeHost() {
  return {
    processor_model: os.cpus()[0]?.model?.trim() || null,
    processor_count: os.availableParallelism(),
    operating_system: operatingSystem(),
    kernel: `${os.release()} ${os.version()} ${os.machine()}`,
    memory_bytes: os.totalmem(),
    user_agent: `Node.js/${process.version.slice(1)}`,
  };
}

const module = new WebAssembly.Module(fs.readFileSync(path.join(site, options.module)));
let result = null;
const env = process.env.NO87 !== undefined ? [`NO87=${process.env.NO87}`] : [];
const status = host.runModule(module, {
  args: options.args,
  env,
  host: nodeHost(),
  sha256: (bytes) => createHash('sha256').update(bytes).digest(),
  onOutput: writeOutput,
  onErrorOutput: writeErrorOutput,
  onResult: (record) => { result = record; },
});

process.exitCode = status;
if (reportTarget && status === 0 && result) {
  try {
    writeReport(reportTarget, result.report);
  } catch (error) {
    process.stderr.write(`node_run: cannot write the report ${JSON.stringify(options.report)}: ${error.message}\n`);
    process.exitCode = 1;
  }
}
