// Runs a module of the built site under Node, as `quorlane --display=none` runs: no keyboard,
// the screen in memory only, the transcript on standard output; with --report=FILE, the
// report of a complete run. A site, a module or a report that cannot be had is refused before
// the run, with one line and the native program's status for a refusal; a report whose write
// fails after it, with one line and its status for an output file that could not be written.
//   node web/node_run.mjs --site=DIR [--module=NAME.wasm] [--report=FILE] [-- ARGS...]
// NAME.wasm is a file of the site, and the site holds module_host.js, which runs it.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { checkReport, reasonOf, writeErrorOutput, writeOutput, writeReport }
    from './node_output.mjs';

// The native program's statuses for a refused command line, and for a complete run whose
// output file could not be written.
const exit_status_refused = 2;
const exit_status_failure = 1;

function refuse(line) {
  process.stderr.write(`node_run: ${line}\n`);
  process.exit(exit_status_refused);
}

const options = { module: 'quorlane.wasm', site: null, report: null, args: [] };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const arg = argv[i];
  if (arg === '--') {
    options.args = argv.slice(i + 1);
    break;
  }
  const match = /^--(site|module|report)=(.+)$/.exec(arg);
  if (!match) refuse(`unknown argument ${JSON.stringify(arg)}`);
  options[match[1]] = match[2];
}
if (!options.site) refuse('--site=DIR is needed');

// The site's folder, and its module host, loaded.
const site = path.resolve(options.site);
const siteOption = `--site: ${JSON.stringify(options.site)}`;
let siteInfo;
try {
  siteInfo = fs.statSync(site);
} catch (error) {
  refuse(`${siteOption} cannot be read: ${reasonOf(error)}`);
}
if (!siteInfo.isDirectory()) refuse(`${siteOption} is not a folder`);
let host;
try {
  host = await import(pathToFileURL(path.join(site, 'module_host.js')));
} catch (error) {
  const [reason] = String(error?.message ?? error).split('\n');
  refuse(`${siteOption} has no module_host.js that loads: ${reason}`);
}

// The module: a file inside the site, by its name and where its links lead, compiled.
function insideSite(file, root) {
  const relative = path.relative(root, file);
  return relative !== '..' && !relative.startsWith(`..${path.sep}`) && !path.isAbsolute(relative);
}
const modulePath = path.resolve(site, options.module);
const moduleOption = `--module: ${JSON.stringify(options.module)}`;
if (!insideSite(modulePath, site)) refuse(`${moduleOption} is outside the site`);
let moduleBytes;
try {
  moduleBytes = fs.readFileSync(modulePath);
} catch (error) {
  refuse(`${moduleOption} cannot be read: ${reasonOf(error)}`);
}
if (!insideSite(fs.realpathSync(modulePath), fs.realpathSync(site))) {
  refuse(`${moduleOption} is outside the site`);
}
let module;
try {
  module = new WebAssembly.Module(moduleBytes);
} catch (error) {
  refuse(`${moduleOption} is not a WebAssembly module: ${error.message}`);
}

let reportTarget = null;
if (options.report) {
  try {
    reportTarget = checkReport(options.report);
  } catch (error) {
    refuse(`--report: ${JSON.stringify(options.report)} cannot be written: ${error.message}`);
  }
}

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
    process.exitCode = exit_status_failure;
  }
}
