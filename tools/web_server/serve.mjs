// A static file server for the built page: serves a folder on 127.0.0.1 with the types the
// browser wants (application/wasm for the program, application/manifest+json for the web
// app manifest), the precompressed copy beside a file (NAME.br, else NAME.gz) where the
// browser accepts it, with its Content-Encoding, and caching as a static host should send
// it: a file with its content's hash in its name kept for good (immutable), every other
// one (the page, its service worker, the manifest, the icons) revalidated at each use.
// It stops by itself.
//   node tools/web_server/serve.mjs FOLDER [--port 8080] [--minutes 60]
// Prints "serving http://127.0.0.1:PORT/" once it listens (port 0 picks a free one).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css',
  '.webmanifest': 'application/manifest+json',
};
// NAME.HASH.EXT: the build's files whose content never changes under that name.
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// `extra` maps a path ("/name.json") to { type, body } served beside the folder's files;
// `alter(pathname)` may answer { status } (an answer without the file) or { cut: BYTES }
// (the file cut short) in place of a file, for tests of a broken server.
export function serve(folder, port = 0, extra = {}, alter = () => null) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let file;
    try {
      const url = new URL(req.url, 'http://127.0.0.1');
      const added = extra[url.pathname];
      if (added) {
        res.writeHead(200, { 'Content-Type': added.type, 'Cache-Control': 'no-store' }).end(added.body);
        return;
      }
      file = path.join(root, decodeURIComponent(url.pathname));
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
    const altered = alter(new URL(req.url, 'http://127.0.0.1').pathname);
    if (altered && altered.status) {
      res.writeHead(altered.status, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' }).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-cache' }).end('not found');
        return;
      }
      const hashed = HASHED.test(file);
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': hashed ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Last-Modified': stat.mtime.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      // The precompressed copy the browser accepts, if the build made one.
      const accepted = String(req.headers['accept-encoding'] || '');
      let body = file;
      let bodyStat = stat;
      for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (altered || !new RegExp(`\\b${encoding}\\b`).test(accepted)) continue;
        if (fs.existsSync(file + suffix)) {
          body = file + suffix;
          bodyStat = fs.statSync(body);
          headers['Content-Encoding'] = encoding;
          break;
        }
      }
      // A revalidation is answered "not modified" by the validator the browser holds: the
      // tag of the very bytes it was sent (their size and modification time to the
      // microsecond, and their encoding), when it sends one. The time of Last-Modified has
      // whole seconds only, so a file written again within the second it was sent in would
      // otherwise pass for unchanged, and the old page of a build replaced just after it was
      // loaded would be started again.
      headers.ETag = `"${bodyStat.size.toString(16)}-${Math.floor(bodyStat.mtimeMs * 1000).toString(16)}` +
        `${headers['Content-Encoding'] ? '-' + headers['Content-Encoding'] : ''}"`;
      const tags = req.headers['if-none-match'];
      const since = Date.parse(req.headers['if-modified-since'] || '');
      const unchanged = tags !== undefined
        ? tags.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === headers.ETag || t === '*')
        : !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
      if (!altered && unchanged) {
        res.writeHead(304, headers).end();
        return;
      }
      let size = bodyStat.size;
      if (altered && altered.cut !== undefined) size = Math.min(size, altered.cut);
      res.writeHead(200, { ...headers, 'Content-Length': size });
      if (req.method === 'HEAD') {
        res.end();
      } else {
        server.bytesServed += size;
        fs.createReadStream(body, { start: 0, end: Math.max(0, size - 1) }).pipe(res);
      }
    });
  });
  server.bytesServed = 0;  // bodies sent (compressed where they were), for measuring loads
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

const isMain = process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname);
if (isMain) {
  const args = process.argv.slice(2);
  const folder = args.find((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1].startsWith('--')));
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 ? Number(args[i + 1]) : fallback;
  };
  if (!folder) {
    console.error('usage: serve.mjs FOLDER [--port 8080] [--minutes 60]');
    process.exit(2);
  }
  const server = await serve(folder, option('--port', 8080));
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
  setTimeout(() => {
    console.log('stopping: the time is up');
    server.close();
    process.exit(0);
  }, option('--minutes', 60) * 60_000).unref();
}
