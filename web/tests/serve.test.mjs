// The site's server: `scripts/web.sh --serve PORT` refuses a port it cannot serve on before
// anything is built, and web/serve.py serves the site's own files and nothing else, on a
// bounded number of threads, closing idle connections, with nothing on standard error.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import test from 'node:test';
import { endProcess, freshFolder, source } from './support.mjs';

const web_sh = path.join(source, 'scripts', 'web.sh');
const build_log = path.join(source, 'build', 'wasm', 'build.log');
// serve.py's bounds.
const max_connections = 32;
const idle_timeout_ms = 5000;

test('web.sh --serve refuses a port it cannot serve on, before anything is built', async () => {
  const taken = net.createServer();
  taken.listen(0, '127.0.0.1');
  await once(taken, 'listening');
  const used = String(taken.address().port);
  const built = fs.statSync(build_log).mtimeMs;
  const cases = [
    { args: ['abc'], line: /^web\.sh: --serve: 'abc' is not a port; use a whole number from 1 to 65535/ },
    { args: ['-1'], line: /^web\.sh: --serve: '-1' is not a port; / },
    { args: ['70000'], line: /^web\.sh: --serve: '70000' is not a port; / },
    { args: ['08032'], line: /^web\.sh: --serve: '08032' is not a port; / },
    { args: [''], line: /^web\.sh: --serve: '' is not a port; / },
    { args: [used], line: new RegExp(`^web\\.sh: --serve: port ${used} on 127\\.0\\.0\\.1 cannot be served on: Address already in use$`) },
    { args: ['8032', 'more'], line: /^web\.sh: --serve takes one PORT at most, not also 'more'$/ },
  ];
  try {
    for (const c of cases) {
      const result = spawnSync(web_sh, ['--serve', ...c.args], { encoding: 'utf8', timeout: 60000 });
      assert.equal(result.status, 2, `${JSON.stringify(c.args)}: ${result.stderr}`);
      assert.equal(result.stdout, '');
      const lines = result.stderr.split('\n');
      assert.equal(lines.length, 2, result.stderr);
      assert.match(lines[0], c.line);
    }
  } finally {
    taken.close();
  }
  assert.equal(fs.statSync(build_log).mtimeMs, built, 'the module was not built again');
});

// One request as the bytes given, on a connection of its own: the status, the headers (by
// lower-case name) and the body of the answer.
async function request(port, target, method = 'GET') {
  const socket = net.connect(port, '127.0.0.1');
  socket.end(Buffer.concat([Buffer.from(`${method} `), Buffer.from(target, 'latin1'),
                            Buffer.from(' HTTP/1.0\r\nHost: test\r\n\r\n')]));
  const chunks = [];
  socket.on('data', (chunk) => chunks.push(chunk));
  await once(socket, 'close');
  const answer = Buffer.concat(chunks).toString('latin1');
  const [head, ...body] = answer.split('\r\n\r\n');
  const [statusLine, ...fields] = head.split('\r\n');
  const headers = Object.fromEntries(fields.map((field) => {
    const colon = field.indexOf(':');
    return [field.slice(0, colon).toLowerCase(), field.slice(colon + 1).trim()];
  }));
  return { status: Number(statusLine.split(' ')[1]), headers, body: body.join('\r\n\r\n') };
}

// A site with a file outside it, and links inside it that lead in and out.
function siteFixture() {
  const folder = freshFolder('serve');
  const site = path.join(folder, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.mkdirSync(path.join(folder, 'outside'));
  const secret = `outside the site ${process.pid}`;
  fs.writeFileSync(path.join(folder, 'outside', 'secret.txt'), secret);
  fs.writeFileSync(path.join(site, 'index.html'), 'the page');
  fs.writeFileSync(path.join(site, 'sub', 'inner.js'), 'inner');
  fs.symlinkSync('sub/inner.js', path.join(site, 'inlink.js'));
  fs.symlinkSync('../outside/secret.txt', path.join(site, 'outlink.txt'));
  fs.symlinkSync('../outside', path.join(site, 'outfolder'));
  fs.symlinkSync('/', path.join(site, 'rootlink'));
  return { folder, site, secret };
}

async function startServer(site) {
  const server = spawn('python3', [path.join(source, 'web', 'serve.py'), site, '0'],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  server.stderr.on('data', (chunk) => { errors += chunk; });
  // The first line names the port; it may come in more than one piece.
  let first = '';
  try {
    while (!first.includes('\n')) {
      const [chunk] = await once(server.stdout, 'data');
      first += chunk;
    }
    const port = /:(\d+)\/\n/.exec(first);
    assert.ok(port, `serve.py's first line names no port: ${JSON.stringify(first)}`);
    return { server, port: Number(port[1]), errors: () => errors };
  } catch (error) {
    // A server that said something else is ended here, or the tests would wait for it.
    endProcess(server);
    throw error;
  }
}

test('the server serves the site and nothing outside it', async () => {
  const { folder, site, secret } = siteFixture();
  const { server, port, errors } = await startServer(site);
  try {
    const cases = [
      { target: '/', status: 200, body: 'the page' },
      { target: '/index.html', status: 200, body: 'the page' },
      { target: '/sub/inner.js', status: 200, body: 'inner' },
      { target: '/inlink.js', status: 200, body: 'inner' },
      { target: '/sub', status: 301, location: '/sub/' },
      { target: '//sub', status: 301, location: '/sub/' },
      { target: '/sub/', status: 404 },  // a folder with no page: no listing
      { target: '/outlink.txt', status: 404 },
      { target: '/outfolder/secret.txt', status: 404 },
      { target: '/outfolder/', status: 404 },
      { target: '/rootlink/etc/hostname', status: 404 },
      { target: '/rootlink/', status: 404 },
      { target: '/../outside/secret.txt', status: 404 },
      { target: '/%2e%2e/outside/secret.txt', status: 404 },
      { target: '/sub/..%2f..%2foutside/secret.txt', status: 404 },
      { target: '/%00', status: 400 },
      { target: '/index.html%00.js', status: 400 },
      { target: '/index\0.html', status: 400 },
    ];
    for (const c of cases) {
      const answer = await request(port, c.target);
      assert.equal(answer.status, c.status, JSON.stringify(c.target));
      assert.ok(!answer.body.includes(secret), JSON.stringify(c.target));
      assert.equal(answer.headers.server, 'quorlane-serve');
      if (c.body !== undefined) assert.equal(answer.body, c.body, JSON.stringify(c.target));
      if (c.location !== undefined) assert.equal(answer.headers.location, c.location);
      if (c.status === 200) assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp');
    }
    // What is not a request at all is answered, and leaves nothing on standard error.
    assert.equal((await request(port, '/a b')).status, 400);
    assert.equal((await request(port, '/', 'BREW\0')).status, 501);
    assert.equal((await request(port, '/', 'POST')).status, 501);
  } finally {
    endProcess(server);
  }
  await once(server, 'exit');
  assert.equal(errors(), '');
  fs.rmSync(folder, { recursive: true });
});

function threadsOf(pid) {
  return Number(/^Threads:\s+(\d+)$/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
}

test('idle connections take at most the server\'s threads, and are closed', async () => {
  const { folder, site } = siteFixture();
  const { server, port, errors } = await startServer(site);
  try {
    const idle = [];
    for (let i = 0; i < max_connections + 8; ++i) {
      const socket = net.connect(port, '127.0.0.1');
      idle.push(once(socket, 'close'));
      await once(socket, 'connect');
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(threadsOf(server.pid), 1 + max_connections);
    // The first are closed after the idle time, and the rest are then served and closed.
    const started = Date.now();
    await Promise.all(idle);
    assert.ok(Date.now() - started < 3 * idle_timeout_ms, 'closed in time');
    assert.equal((await request(port, '/')).status, 200);
  } finally {
    endProcess(server);
  }
  await once(server, 'exit');
  assert.equal(errors(), '');
  fs.rmSync(folder, { recursive: true });
});
