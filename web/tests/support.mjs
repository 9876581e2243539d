// What the web checks share: the native program's run to compare with, the served site and
// headless Chromium, each ended by its own process id.
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import Ajv from 'ajv';
import puppeteer from 'puppeteer-core';

export const source = process.env.QUORLANE_SOURCE_DIR;
export const site = process.env.QUORLANE_SITE;
export const native_binary = process.env.QUORLANE_BINARY;
export const chromium = process.env.QUORLANE_CHROMIUM || '/usr/bin/chromium';

export function freshFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `quorlane-${name}-`));
}

// The native program's headless run: its transcript, report and (optionally) screenshot.
export function nativeRun(folder, { screenshot = false } = {}) {
  const report = path.join(folder, 'native.json');
  const picture = path.join(folder, 'native.png');
  const args = ['--display=none', `--report=${report}`];
  if (screenshot) args.push(`--screenshot=${picture}`);
  const transcript = execFileSync(native_binary, args, { encoding: 'latin1', stdio: ['ignore', 'pipe', 'inherit'],
                                                       maxBuffer: 1 << 24 });
  return { transcript, report: JSON.parse(fs.readFileSync(report, 'utf8')), picture };
}

export const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// The tests' private X server (scripts/x_server.sh, which becomes Xvfb): resolves with it and
// its display name, once the script has written the number on which it takes connections.
async function startXvfb() {
  const xvfb = spawn(path.join(source, 'scripts/x_server.sh'), ['-noreset'],
                     { stdio: ['ignore', 'pipe', 'ignore'] });
  let number = '';
  for await (const chunk of xvfb.stdout) {
    number += chunk.toString();
    if (number.includes('\n')) break;
  }
  if (!/^[0-9]+\n/.test(number)) {
    endProcess(xvfb);
    throw new Error('the private X server did not start');
  }
  return { xvfb, display: `:${number.trim()}` };
}

export const shellQuote = (word) => `'${word.replaceAll("'", "'\\''")}'`;

// The native program's run in a window under a private Xvfb, with standard output on a
// terminal (script(1)), so that the text goes to the screen as on the page: its report and its
// screenshot of the final wait, which a key then ends.
export async function nativeWindowRun(folder) {
  const report = path.join(folder, 'window.json');
  const picture = path.join(folder, 'window.png');
  const { xvfb, display } = await startXvfb();
  const env = { ...process.env, DISPLAY: display };
  delete env.SDL_VIDEODRIVER;
  const command = [native_binary, '--display=window', `--report=${report}`,
                   `--screenshot=${picture}`].map(shellQuote).join(' ');
  const program = spawn('script', ['-qfec', command, '/dev/null'],
                        { env, stdio: ['pipe', 'ignore', 'inherit'] });
  const ended = once(program, 'exit');
  try {
    for (let tries = 0; !fs.existsSync(picture); ++tries) {
      if (tries > 1200 || program.exitCode !== null) throw new Error('the native window run did not reach its final wait');
      await pause(100);
    }
    const window = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Quorlane'], { env, encoding: 'utf8' })
                       .trim().split('\n')[0];
    execFileSync('xdotool', ['windowfocus', '--sync', window, 'key', 'space'], { env });
    const [status] = await ended;
    if (status !== 0) throw new Error(`the native window run ended with status ${status}`);
  } finally {
    endProcess(program);
    endProcess(xvfb);
  }
  return { report: JSON.parse(fs.readFileSync(report, 'utf8')), picture };
}

// The result line's number differs from run to run; everything else must not.
export function blankResult(transcript) {
  return transcript.replace(/Result: [^\r\n]*\r\n$/, 'Result: \r\n');
}

// `scripts/web.sh --serve 0`: the site on a free port; resolves with the address it prints.
export function serveSite() {
  return addressOf(spawn(path.join(source, 'scripts', 'web.sh'), ['--serve', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] }));
}

// web/serve.py on a folder of its own, on a free port; resolves with the address it prints.
export function serveFolder(folder) {
  return addressOf(spawn('python3', [path.join(source, 'web', 'serve.py'), folder, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] }));
}

function addressOf(server) {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: server.stdout });
    lines.on('line', (line) => {
      if (/^http:\/\/127\.0\.0\.1:\d+\/$/.test(line)) resolve({ server, address: line });
    });
    server.on('exit', (code) => reject(new Error(`the server ended with status ${code}`)));
  });
}

export function endProcess(child) {
  if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGTERM');
}

// Debian's Chromium, headless, in a profile of its own; nothing is downloaded.
export function launchChromium(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, ignoreDefaultArgs: true, args,
                            pipe: true, protocolTimeout: 300000 });
}

// Whether `report` is a report as the report's schema describes one (the native build writes
// it from the program's tables); the errors if not.
export function schemaErrors(report) {
  const schema = JSON.parse(fs.readFileSync(process.env.QUORLANE_SCHEMA, 'utf8'));
  const validate = new Ajv({ allErrors: true }).compile(schema);
  return validate(report) ? null : validate.errors;
}
