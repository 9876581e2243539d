// The page in headless Chromium: it runs to the final wait, its canvas then shows the frame of
// the native program's window (text rows and all), the result and the report are there, only
// a key ends the wait, and it can run again, whose wait a tap ends. The picture of the page at
// the final wait is kept as build/web/page.png.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { PNG } from 'pngjs';
import { endProcess, freshFolder, launchChromium, nativeWindowRun, schemaErrors, serveSite,
         source } from './support.mjs';

const run_timeout_ms = 240000;

// The canvas's pixel at the centre of each frame pixel, under the page's scale, as RGB.
function sampleCanvas() {
  const canvas = document.getElementById('screen');
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const samples = [];
  for (let y = 0; y < 200; ++y) {
    const row = Math.floor(((y + 0.5) * canvas.height) / 200);
    for (let x = 0; x < 320; ++x) {
      const at = 4 * (row * canvas.width + Math.floor(((x + 0.5) * canvas.width) / 320));
      samples.push(pixels[at], pixels[at + 1], pixels[at + 2]);
    }
  }
  return { width: canvas.width, height: canvas.height, samples };
}

// Text row 4 (pixel rows 24 ... 31) holds the result after "Result: " (8 cells, 64 pixels),
// which differs from run to run.
function showsTheTime(x, y) {
  return y >= 24 && y < 32 && x >= 64;
}

test('the page runs the benchmark and shows what the native program draws', async () => {
  const folder = freshFolder('page');
  const native = await nativeWindowRun(folder);
  const picture = PNG.sync.read(fs.readFileSync(native.picture));
  const { server, address } = await serveSite();
  const browser = await launchChromium(path.join(folder, 'profile'));
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 800 });
    const downloads = path.join(folder, 'downloads');
    fs.mkdirSync(downloads);
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

    await page.goto(address);
    await page.waitForFunction(() => window.quorlane?.state === 'running');
    // A key during the run does not end the final wait.
    await page.keyboard.press('KeyA');
    await page.waitForFunction(() => window.quorlane.state === 'waiting',
                               { timeout: run_timeout_ms, polling: 100 });
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.quorlane.state), 'waiting');

    // 4:3 and as large as fits above the bar.
    const canvas = await page.evaluate(sampleCanvas);
    assert.equal(canvas.width * 3, canvas.height * 4);
    assert.ok(canvas.width >= 960, `${canvas.width} x ${canvas.height}`);
    let compared = 0;
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        if (showsTheTime(x, y)) continue;
        const at = y * 320 + x;
        const shown = canvas.samples.slice(3 * at, 3 * at + 3);
        const drawn = Array.from(picture.data.subarray(4 * at, 4 * at + 3));
        assert.deepEqual(shown, drawn, `pixel ${x}, ${y}`);
        ++compared;
      }
    }
    assert.equal(compared, 64000 - 256 * 8);

    fs.mkdirSync(path.join(source, 'build', 'web'), { recursive: true });
    await page.screenshot({ path: path.join(source, 'build', 'web', 'page.png') });

    const shown = await page.$eval('#result', (element) => element.textContent);
    const result = await page.evaluate(() => window.quorlane.result);
    assert.match(result, /^ ?[0-9]+\.?[0-9]*$/);
    assert.equal(shown, `Result: ${result}`);

    await page.click('#report');
    const file = path.join(downloads, 'quorlane-report.json');
    for (let tries = 0; !fs.existsSync(file) && tries < 100; ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const report = JSON.parse(fs.readFileSync(file, 'utf8'));
    assert.deepEqual(report.totals, native.report.totals);
    assert.equal(report.drawing.digest, native.report.drawing.digest);
    assert.equal(schemaErrors(report), null);
    assert.equal(report.passes[0].result.text, result);
    assert.equal(report.host.user_agent, await browser.userAgent());
    assert.equal(report.run.display, 'browser');

    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.quorlane.state === 'ended', { polling: 50 });
    assert.equal(await page.evaluate(() => window.quorlane.status), 0);
    assert.equal(await page.$eval('#again', (element) => element.hidden), false);

    // The second run's wait ends on a tap of the picture.
    await page.click('#again');
    assert.equal(await page.evaluate(() => window.quorlane.state), 'running');
    await page.waitForFunction(() => window.quorlane.state === 'waiting',
                               { timeout: run_timeout_ms, polling: 100 });
    await page.click('#screen');
    await page.waitForFunction(() => window.quorlane.state === 'ended', { polling: 50 });
    assert.equal(await page.evaluate(() => window.quorlane.status), 0);
  } finally {
    await browser.close();
    endProcess(server);
  }
  fs.rmSync(folder, { recursive: true });
});
