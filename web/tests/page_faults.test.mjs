// The page's faults in headless Chromium, each told on its bar in words, with "Run again"
// offered: a module cut short, then gone from the server, then the server itself gone; and the
// page's own module host gone or broken.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { endProcess, freshFolder, launchChromium, serveFolder, site } from './support.mjs';

// Waits for the run that was started to end, and gives what the bar then says.
async function faultShown(page) {
  await page.waitForFunction(() => window.quorlane?.state === 'ended', { polling: 50 });
  const shown = await page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    fault: window.quorlane.fault,
    again: !document.getElementById('again').hidden,
  }));
  assert.equal(shown.status, shown.fault);
  assert.ok(shown.again, 'Run again is offered');
  assert.doesNotMatch(shown.status, /undefined/);
  return shown.status;
}

test('the page tells why the benchmark could not run', async () => {
  const folder = freshFolder('page-faults');
  const served = path.join(folder, 'site');
  fs.cpSync(site, served, { recursive: true });
  const module = path.join(served, 'quorlane.wasm');
  fs.truncateSync(module, Math.floor(fs.statSync(module).size / 2));
  const { server, address } = await serveFolder(served);
  const browser = await launchChromium(path.join(folder, 'profile'));
  try {
    const page = await browser.newPage();
    await page.goto(address);
    assert.match(await faultShown(page),
                 /^The benchmark could not run: quorlane\.wasm could not be compiled: \S/);

    fs.rmSync(module);
    await page.click('#again');
    assert.equal(await faultShown(page),
                 'The benchmark could not run: quorlane.wasm could not be fetched: 404 Not Found');

    const ended = once(server, 'exit');
    endProcess(server);
    await ended;
    await page.click('#again');
    assert.match(await faultShown(page),
                 /^The benchmark could not run: its script \(worker\.js\) could not be loaded; /);
  } finally {
    await browser.close();
    endProcess(server);
  }
  fs.rmSync(folder, { recursive: true });
});

// The page's own module host, gone from the server or broken: the bar tells so, and "Run again"
// loads the page again, which runs once the module host is back.
test('the page tells that its scripts could not be loaded', async () => {
  const folder = freshFolder('page-scripts');
  const served = path.join(folder, 'site');
  fs.cpSync(site, served, { recursive: true });
  const moduleHost = path.join(served, 'module_host.js');
  const kept = fs.readFileSync(moduleHost);
  const { server, address } = await serveFolder(served);
  const browser = await launchChromium(path.join(folder, 'profile'));
  try {
    const page = await browser.newPage();
    fs.rmSync(moduleHost);
    await page.goto(address);
    assert.match(await faultShown(page),
                 /^The benchmark could not run: its script \(module_host\.js\) could not be loaded: \S/);

    fs.writeFileSync(moduleHost, 'export const = 1;\n');
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    assert.match(await faultShown(page),
                 /^The benchmark could not run: its script \(module_host\.js\) could not be loaded: \S/);

    fs.writeFileSync(moduleHost, kept);
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await page.waitForFunction(() => window.quorlane?.state === 'running', { polling: 50 });
  } finally {
    await browser.close();
    endProcess(server);
  }
  fs.rmSync(folder, { recursive: true });
});
