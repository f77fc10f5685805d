// The page's web client keeps the desktop client's rules: HTTPS only, a body past the limit
// of its kind stops the transfer and fails it (announced by its length or grown past it), an
// error status is an answer. The game's banner request goes to a test server of our own
// (HTTPS with a certificate made for the test, answers that allow any origin), and the game
// plays on after each.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { gameState, ok, openPage, repo, startBrowser, startServer, tempDir, waitForFirstFrame } from './support.mjs';

const TEXT_LIMIT = 1 << 20;  // the text limit both clients keep

const PICTURE_LIMIT = 16 << 20;  // the picture limit both clients keep

let certificate;
const servers = [];  // one HTTPS server per case
let server;
let browser;

const cors = { 'Access-Control-Allow-Origin': '*' };

// A body of `bytes` spaces, announced by its length or, with `grown`, sent in pieces without
// one until it is complete.
function body(res, bytes, grown) {
  if (!grown) {
    res.writeHead(200, { ...cors, 'Content-Length': bytes });
    res.end(Buffer.alloc(bytes, 0x20));
    return;
  }
  res.writeHead(200, cors);
  let sent = 0;
  const more = () => {
    if (sent >= bytes || res.destroyed) { res.end(); return; }
    sent += 64 * 1024;
    res.write(Buffer.alloc(64 * 1024, 0x20), () => setTimeout(more, 2));
  };
  more();
}

// What each case's server answers to the banner request ("/cross/...") and to the rest;
// `origin` is the server's own.
const answers = {
  announced: (req, res) => body(res, 2 * TEXT_LIMIT, false),
  grown: (req, res) => body(res, 2 * TEXT_LIMIT, true),
  missing: (req, res) => { res.writeHead(404, cors); res.end('{}'); },
  plain: (req, res, origin) => {
    res.writeHead(200, cors);
    res.end(`http://127.0.0.1:9/banner.png|${origin}/more-games`);
  },
  picture: (req, res, origin) => {
    if (req.url.startsWith('/cross/')) {
      res.writeHead(200, cors);
      res.end(`${origin}/banner.png|${origin}/more-games`);
    } else {
      body(res, PICTURE_LIMIT + 1, false);
    }
  },
};
// The last "done" of each case, after the calls before it.
const tooLarge = (limit) => ({ status: 0, error: `the body is larger than ${limit} bytes` });
const expected = {
  announced: [['get text'], tooLarge(TEXT_LIMIT)],
  grown: [['get text'], tooLarge(TEXT_LIMIT)],
  missing: [['get text'], { status: 404 }],
  plain: [['get text', 'done 200', 'get picture'], { status: 0, error: 'only HTTPS addresses are fetched' }],
  picture: [['get text', 'done 200', 'get picture'], tooLarge(PICTURE_LIMIT)],
};

before(async () => {
  const dir = tempDir('plum-web-fetch-');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1',
    '-subj', '/CN=127.0.0.1', '-keyout', `${dir}/key.pem`, '-out', `${dir}/cert.pem`],
  { stdio: 'ignore' });
  certificate = { key: fs.readFileSync(`${dir}/key.pem`), cert: fs.readFileSync(`${dir}/cert.pem`) };
  const settings = JSON.parse(fs.readFileSync(path.join(repo, 'config/settings.json'), 'utf8'));
  const extra = {};
  for (const [name, handle] of Object.entries(answers)) {
    let origin = '';
    const one = https.createServer(certificate, (req, res) => handle(req, res, origin));
    await new Promise((resolve) => one.listen(0, '127.0.0.1', resolve));
    origin = `https://127.0.0.1:${one.address().port}`;
    servers.push(one);
    extra[`/${name}.json`] = {
      type: 'application/json', body: JSON.stringify({ ...settings, promotion: { host: origin } }),
    };
  }
  server = await startServer(10, extra);
  // The certificate is new at every start: this browser trusts it by not checking.
  browser = await startBrowser(['--ignore-certificate-errors']);
});
after(async () => {
  await browser?.close();
  server?.close();
  for (const one of servers) {
    one.closeAllConnections?.();
    one.close();
  }
});

test('the banner\'s requests keep the desktop client\'s rules, and the game plays on', async () => {
  for (const [name, [before, done]] of Object.entries(expected)) {
    const context = await browser.createBrowserContext();
    const url = `${server.url}?automation&seed=3&clock=2026-06-01T12:00:00Z&settings=${name}.json`;
    const page = await openPage(browser, url, { context });
    await ok(page, { op: 'run', seconds: 1 });  // the launch is counted and saved
    await page.waitForFunction(() => window.plumPage.storage.durable === window.plumPage.storage.commits);
    await page.reload();  // the second launch asks for the banner
    await waitForFirstFrame(page);
    const finished = (calls) => calls.length === before.length + 1 && calls.at(-1).call === 'done';
    let calls = [];
    for (let i = 0; i < 200 && !finished(calls); i++) {
      await ok(page, { op: 'run', seconds: 0.1 });
      await new Promise((r) => setTimeout(r, 50));
      calls = calls.concat((await ok(page, { op: 'service', name: 'http' })).calls);  // new ones only
    }
    assert.ok(finished(calls), `${name}: ${JSON.stringify(calls)}`);
    assert.deepEqual(calls.slice(0, -1).map((c) => `${c.call} ${c.kind || c.status}`), before, name);
    const { call, url: asked, ...last } = calls.at(-1);
    assert.deepEqual(last, done, `${name}: ${asked}`);
    await ok(page, { op: 'run', seconds: 1 });
    assert.equal((await gameState(page)).isBanner, false, `${name}: no banner`);
    assert.equal(await page.evaluate(() => window.plumPage.stopped), '', name);
    assert.deepEqual(page.lines.filter((l) => l.startsWith('page error')), [], name);
    await page.close();
    await context.close();
  }
});
