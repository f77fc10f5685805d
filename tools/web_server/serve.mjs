// A static file server for the built page: serves a folder on 127.0.0.1 with the types the
// browser wants (application/wasm for the program), every file revalidated before use (a
// browser may keep it, and the page may live in its back/forward cache, but asks each time
// whether it changed), and stops by itself.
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
};

// `extra` maps a path ("/name.json") to { type, body } served beside the folder's files.
export function serve(folder, port = 0, extra = {}) {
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
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const modified = stat.mtime.toUTCString();
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'Last-Modified': modified,
      };
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (!Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, { ...headers, 'Content-Length': stat.size });
      if (req.method === 'HEAD') {
        res.end();
      } else {
        server.bytesServed += stat.size;
        fs.createReadStream(file).pipe(res);
      }
    });
  });
  server.bytesServed = 0;  // bodies of the files served, for measuring what a page loads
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
