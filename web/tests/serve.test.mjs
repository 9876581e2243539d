// The site's server: `scripts/web.sh --serve PORT` refuses a port it cannot serve on before
// anything is built, and web/serve.py serves the site's own files and nothing else, keeps no
// client waiting for slow or idle ones, and closes each connection in its time, with nothing on
// standard error.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import test from 'node:test';
import { endProcess, freshFolder, pause, source } from './support.mjs';

const web_sh = path.join(source, 'scripts', 'web.sh');
const build_log = path.join(source, 'build', 'wasm', 'build.log');
// serve.py's bound on the connections that it holds at once, as it names it (read without
// leaving compiled code in the sources).
const bound_script = 'import serve; print(serve.max_connections)';
const max_connections = Number(spawnSync('python3', ['-B', '-c', bound_script],
                                         { cwd: path.join(source, 'web'), encoding: 'utf8' }).stdout);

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
  // Larger than the pieces that a file is sent in, and than a socket's buffers.
  const large = Buffer.alloc(3 << 20, 0);
  for (let i = 0; i < large.length; ++i) large[i] = (i * 7 + (i >> 11)) & 0xff;
  fs.writeFileSync(path.join(site, 'large.bin'), large);
  fs.symlinkSync('sub/inner.js', path.join(site, 'inlink.js'));
  fs.symlinkSync('../outside/secret.txt', path.join(site, 'outlink.txt'));
  fs.symlinkSync('../outside', path.join(site, 'outfolder'));
  fs.symlinkSync('/', path.join(site, 'rootlink'));
  return { folder, site, secret, large: large.toString('latin1') };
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
  const { folder, site, secret, large } = siteFixture();
  const { server, port, errors } = await startServer(site);
  try {
    const cases = [
      { target: '/', status: 200, body: 'the page' },
      { target: '/index.html', status: 200, body: 'the page' },
      { target: '/sub/inner.js', status: 200, body: 'inner' },
      { target: '/inlink.js', status: 200, body: 'inner' },
      { target: '/large.bin', status: 200, body: large },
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
      { target: `/${'a'.repeat(70000)}`, status: 431 },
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

// The sockets that the process `pid` holds open.
function socketsOf(pid) {
  const folder = `/proc/${pid}/fd`;
  return fs.readdirSync(folder).filter((fd) => {
    try {
      return fs.readlinkSync(path.join(folder, fd)).startsWith('socket:');
    } catch {
      return false;  // closed since it was listed
    }
  }).length;
}

// Waits until the server holds `count` sockets; fails if it does not within a bound for a hang.
async function serverHolds(server, count) {
  const hang_bound_ms = 30000;
  for (const started = Date.now(); socketsOf(server.pid) !== count;) {
    if (Date.now() - started > hang_bound_ms) {
      assert.fail(`the server holds ${socketsOf(server.pid)} sockets, not ${count}`);
    }
    await pause(10);
  }
}

// Connections, each seen connected, then left to `talk` (nothing by default) until they close.
async function openConnections(port, count, talk = () => {}) {
  const connections = [];
  for (let i = 0; i < count; ++i) {
    const socket = net.connect(port, '127.0.0.1');
    const answer = [];
    socket.on('data', (chunk) => answer.push(chunk));
    // Closed by the server, whether with a FIN or, where it drops bytes still unread, a reset.
    socket.on('error', () => {});
    const closed = new Promise((resolve) => {
      socket.on('close', () => resolve(Buffer.concat(answer).toString('latin1')));
    });
    await once(socket, 'connect');
    talk(socket);
    connections.push({ socket, closed });
  }
  return connections;
}

// A request whose head never ends: a header line every two seconds.
function slowly(socket) {
  socket.write('GET / HTTP/1.0\r\n');
  let line = 0;
  const timer = setInterval(() => socket.write(`X-Slow-${++line}: still coming\r\n`), 2000);
  socket.on('close', () => clearInterval(timer));
}

// `promise`, or a failure once `bound_ms` have passed: a bound for a hang, not a measurement.
function withinHangBound(promise, bound_ms, what) {
  let timer;
  const hang = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing within ${bound_ms} ms`)), bound_ms);
  });
  return Promise.race([promise, hang]).finally(() => clearTimeout(timer));
}

const answer_hang_bound_ms = 5000;
// Far beyond the time that the server gives a connection.
const close_hang_bound_ms = 60000;

// Clients that send their request a header line every few seconds, and clients that send
// nothing, are all held by the server; a new request is answered all the same, and each of them
// is closed once its request's time is up, however busy it keeps the connection.
test('slow and idle clients keep no new request waiting, and are closed', async () => {
  const { folder, site } = siteFixture();
  const { server, port, errors } = await startServer(site);
  let slow = [];
  let idle = [];
  try {
    const listening = socketsOf(server.pid);
    slow = await openConnections(port, 20, slowly);
    idle = await openConnections(port, 20);
    await serverHolds(server, listening + slow.length + idle.length);

    const answer = await withinHangBound(request(port, '/'), answer_hang_bound_ms, 'a new request');
    assert.equal(answer.status, 200);
    assert.equal(answer.body, 'the page');
    // Closed by the server, with nothing sent: the slow ones while they were still sending.
    const closed = Promise.all([...slow, ...idle].map((connection) => connection.closed));
    const answers = await withinHangBound(closed, close_hang_bound_ms, 'the held connections closed');
    assert.deepEqual(new Set(answers), new Set(['']));
  } finally {
    for (const connection of [...slow, ...idle]) connection.socket.destroy();
    endProcess(server);
  }
  await once(server, 'exit');
  assert.equal(errors(), '');
  fs.rmSync(folder, { recursive: true });
});

// A new connection beyond the server's bound is served, and the oldest is closed for it.
test('a connection beyond the bound closes the oldest, and is served', async () => {
  const { folder, site } = siteFixture();
  const { server, port, errors } = await startServer(site);
  let slow = [];
  try {
    assert.ok(max_connections > 0, 'serve.py names its bound');
    const listening = socketsOf(server.pid);
    slow = await openConnections(port, max_connections, slowly);
    await serverHolds(server, listening + max_connections);
    const answer = await withinHangBound(request(port, '/'), answer_hang_bound_ms, 'a new request');
    assert.equal(answer.status, 200);
    const oldest = await withinHangBound(slow[0].closed, answer_hang_bound_ms, 'the oldest closed');
    assert.equal(oldest, '');
  } finally {
    for (const connection of slow) connection.socket.destroy();
    endProcess(server);
  }
  await once(server, 'exit');
  assert.equal(errors(), '');
  fs.rmSync(folder, { recursive: true });
});
