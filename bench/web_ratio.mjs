// bench/web_ratio.sh's rounds: native, Node and Chromium one after another, the order turned
// every round; each run's span is the monotonic seconds that its report gives.
//
// Each is compared with a native run whose text goes where its own goes. Node's transcript and
// the native headless run's go to standard output as lines. The page shows the screen, so the
// machine draws its text into video memory there, as the native program does when its standard
// output is a terminal: `native-tty`, the headless run under script(1), which a key ends.
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const source = process.env.QUORLANE_SOURCE_DIR;
const { endProcess, freshFolder, launchChromium, native_binary, pause, serveSite, shellQuote, site } =
    await import(pathToFileURL(path.join(source, 'web', 'tests', 'support.mjs')));

const rounds = Number(process.argv[2] || 7);
const folder = freshFolder('web-ratio');
const report = path.join(folder, 'run.json');
const spanOf = () => JSON.parse(fs.readFileSync(report, 'utf8')).passes[0].monotonic_seconds;

const { server, address } = await serveSite();
const browser = await launchChromium(path.join(folder, 'profile'));
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 800 });

const shot = path.join(folder, 'run.png');
const runs = {
  native: () => {
    execFileSync(native_binary, ['--display=none', `--report=${report}`], { stdio: 'ignore' });
    return spanOf();
  },
  'native-tty': async () => {
    fs.rmSync(shot, { force: true });
    const command = [native_binary, '--display=none', `--report=${report}`, `--screenshot=${shot}`]
                        .map(shellQuote).join(' ');
    const program = spawn('script', ['-qfec', command, '/dev/null'], { stdio: ['pipe', 'ignore', 'inherit'] });
    const ended = once(program, 'exit');
    // A key written as script(1) ends meets a closed pipe: that is the end, not a fault.
    program.stdin.on('error', () => {});
    // The screenshot is written when the final wait begins; only keys after that count.
    while (!fs.existsSync(shot) && program.exitCode === null) await pause(20);
    while (program.exitCode === null) {
      program.stdin.write('x');
      await Promise.race([ended, pause(50)]);
    }
    const [status] = await ended;
    if (status !== 0) throw new Error(`the native run on a terminal ended with status ${status}`);
    return spanOf();
  },
  node: () => {
    execFileSync('node', [path.join(source, 'web', 'node_run.mjs'), `--site=${site}`,
                          `--report=${report}`], { stdio: 'ignore' });
    return spanOf();
  },
  chromium: async () => {
    await page.goto(address);
    await page.waitForFunction(() => window.quorlane?.state === 'waiting',
                               { timeout: 300000, polling: 100 });
    const span = await page.evaluate(() => window.quorlane.report.passes[0].monotonic_seconds);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.quorlane.state === 'ended');
    return span;
  },
};

// The native run that each web run is compared with.
const baseline = { node: 'native', chromium: 'native-tty' };
const spans = Object.fromEntries(Object.keys(runs).map((name) => [name, []]));
try {
  for (let round = 0; round < rounds; ++round) {
    const order = Object.keys(runs);
    if (round % 2 === 1) order.reverse();
    for (const name of order) spans[name].push(await runs[name]());
  }
} finally {
  await browser.close();
  endProcess(server);
  fs.rmSync(folder, { recursive: true });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const deviation = (values) => {
  const middle = median(values);
  return median(values.map((value) => Math.abs(value - middle)));
};
// Each median with its median absolute deviation, the ratio of the medians (web / its native
// run), and the median and range of the rounds' own ratios.
console.log(`rounds:             ${rounds}`);
for (const name of Object.keys(spans)) {
  const value = median(spans[name]);
  let line = `${(name + ' median:').padEnd(20)}${value.toFixed(3)} s +- ${deviation(spans[name]).toFixed(3)}`;
  const base = baseline[name];
  if (base) {
    const ratios = spans[name].map((span, round) => span / spans[base][round]);
    line += `   / ${base} ${(value / median(spans[base])).toFixed(3)},` +
            ` rounds ${median(ratios).toFixed(3)}` +
            ` (${Math.min(...ratios).toFixed(3)} ... ${Math.max(...ratios).toFixed(3)})`;
  }
  console.log(line);
}
