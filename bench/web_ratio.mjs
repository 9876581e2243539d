// bench/web_ratio.sh's rounds: native, Node and Chromium one after another, the order turned
// every round; each run's span is the monotonic seconds that its report gives.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const source = process.env.QUORLANE_SOURCE_DIR;
const { endProcess, freshFolder, launchChromium, native_binary, serveSite, site } =
    await import(pathToFileURL(path.join(source, 'web', 'tests', 'support.mjs')));

const rounds = Number(process.argv[2] || 7);
const folder = freshFolder('web-ratio');
const report = path.join(folder, 'run.json');
const spanOf = () => JSON.parse(fs.readFileSync(report, 'utf8')).passes[0].monotonic_seconds;

const { server, address } = await serveSite();
const browser = await launchChromium(path.join(folder, 'profile'));
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 800 });

const runs = {
  native: () => {
    execFileSync(native_binary, ['--display=none', `--report=${report}`], { stdio: 'ignore' });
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

const spans = { native: [], node: [], chromium: [] };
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
// Each median with its median absolute deviation, the ratio of the medians (web / native), and
// the median and range of the rounds' own ratios.
const native = median(spans.native);
console.log(`rounds:          ${rounds}`);
for (const name of Object.keys(spans)) {
  const value = median(spans[name]);
  let line = `${(name + ' median:').padEnd(17)}${value.toFixed(3)} s +- ${deviation(spans[name]).toFixed(3)}`;
  if (name !== 'native') {
    const ratios = spans[name].map((span, round) => span / spans.native[round]);
    line += `   ratio ${(value / native).toFixed(3)}, rounds ${median(ratios).toFixed(3)}` +
            ` (${Math.min(...ratios).toFixed(3)} ... ${Math.max(...ratios).toFixed(3)})`;
  }
  console.log(line);
}
