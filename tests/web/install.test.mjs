// The page as an installed, offline game with a small first download: what the server
// sends (precompressed copies, types, caching), the installability check, one picture set
// fetched per screen, play without a network after the first visit, a new build taken whole
// at the next start, and a missing or damaged file met with a message and a Retry.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../tools/web_server/serve.mjs';
import {
  ask, gameState, ok, pageDir, repo, startBrowser, tempDir, waitForFirstFrame,
} from './support.mjs';

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const QUERY = '?automation&seed=7&clock=2026-06-01T12:00:00Z';
const build = () => {
  const html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
  return JSON.parse(/window\.plumBuild = (\{.*?\});<\/script>/.exec(html)[1]);
};

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser?.close(); });

// A server of its own on `folder`, with a switch that breaks it (see serve's `alter`).
async function ownServer(folder = pageDir) {
  const broken = { alter: () => null };
  const server = await serve(folder, 0, {}, (p) => broken.alter(p));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.broken = broken;
  const close = server.close.bind(server);
  server.close = () => { server.closeAllConnections?.(); close(); };
  return server;
}

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

async function spinToRest(page) {
  await ok(page, { op: 'tap', sprite: 'Images/bt_spin' });
  for (let t = 0; t < 30 && (await gameState(page)).isSpinning; t += 0.5)
    await ok(page, { op: 'run', seconds: 0.5 });
  await ask(page, { op: 'tap', sprite: 'Images/bt_gray' });  // a review prompt's "Later"
  await page.waitForFunction(() => {
    const s = window.plumPage.storage;
    return !s.syncing && s.durable === s.commits;
  });
  return gameState(page);
}

async function phonePage(context, url) {
  const page = await context.newPage();
  await page.setViewport(phone);
  page.requested = [];
  page.on('request', (r) => page.requested.push(new URL(r.url()).pathname));
  page.responses = [];
  page.on('response', (r) => page.responses.push({ path: new URL(r.url()).pathname, headers: r.headers(), status: r.status() }));
  await page.goto(url);
  return page;
}

describe('the server', () => {
  test('sends the precompressed copy the browser takes, the right types and a static host\'s caching', async () => {
    const server = await ownServer();
    const { files } = build();
    const cases = [
      // path, accepted encodings, type, encoding, caching
      [`/${files['plumparade.wasm'].url}`, 'gzip, br', 'application/wasm', 'br', /immutable/],
      [`/${files['plumparade.wasm'].url}`, 'gzip', 'application/wasm', 'gzip', /immutable/],
      [`/${files['plumparade.wasm'].url}`, '', 'application/wasm', undefined, /immutable/],
      ['/', 'br', 'text/html; charset=utf-8', 'br', /^no-cache$/],
      ['/sw.js', 'br', 'text/javascript; charset=utf-8', 'br', /^no-cache$/],
      ['/manifest.webmanifest', 'gzip', 'application/manifest+json', 'gzip', /^no-cache$/],
      ['/icon-512.png', '', 'image/png', undefined, /^no-cache$/],
    ];
    for (const [file, accepted, type, encoding, caching] of cases) {
      const answer = await get(server.url.slice(0, -1) + file, { 'Accept-Encoding': accepted });
      assert.equal(answer.status, 200, file);
      assert.equal(answer.headers['content-type'], type, file);
      assert.equal(answer.headers['content-encoding'], encoding, `${file} with "${accepted}"`);
      assert.match(answer.headers['cache-control'], caching, file);
      assert.equal(Number(answer.headers['content-length']), answer.body.length, file);
    }
    server.close();
  });
  test('a page written again within the second it was sent in is sent anew, not "not modified"', async () => {
    const folder = tempDir('plum-serve-');
    const page = path.join(folder, 'index.html');
    // Both writes are given one time within one second, as a build just after a load has.
    const second = Math.floor(Date.now() / 1000) - 60;
    fs.writeFileSync(page, 'build A');
    fs.utimesSync(page, second + 0.1, second + 0.1);
    const server = await ownServer(folder);
    try {
      const first = await get(server.url);
      assert.equal(first.body.toString(), 'build A');
      assert.ok(first.headers.etag, 'the answer carries a tag of its bytes');
      const asked = { 'If-None-Match': first.headers.etag, 'If-Modified-Since': first.headers['last-modified'] };
      assert.equal((await get(server.url, asked)).status, 304, 'unchanged: not modified');
      fs.writeFileSync(page, 'build B');
      fs.utimesSync(page, second + 0.6, second + 0.6);
      const again = await get(server.url, asked);
      assert.equal(again.status, 200);
      assert.equal(again.body.toString(), 'build B');
    } finally {
      server.close();
    }
    fs.rmSync(folder, { recursive: true, force: true });
  });
});

describe('the installed page', () => {
  test('is installable, names its icons, and a 3x phone fetches one picture set, compressed', async () => {
    const server = await ownServer();
    // The browser's own profile: a private window can install nothing.
    const context = browser.defaultBrowserContext();
    const page = await phonePage(context, server.url + QUERY);
    await waitForFirstFrame(page);
    await page.waitForFunction(() => window.plumPage.offline === true, { timeout: 20_000 });
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { url: manifestUrl, errors, data } = await session.send('Page.getAppManifest');
    assert.ok(manifestUrl.endsWith('/manifest.webmanifest'));
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`).sort();
    assert.deepEqual(icons, ['192x192 any', '192x192 maskable', '512x512 any', '512x512 maskable']);
    for (const link of ['icon', 'apple-touch-icon']) {
      const href = await page.evaluate((rel) => document.querySelector(`link[rel="${rel}"]`).href, link);
      assert.equal((await get(href)).status, 200, link);
    }
    await session.detach();

    const { pictures, files } = build();
    assert.ok(page.requested.includes('/' + pictures['2x'].data.url), 'the 2x set is fetched');
    assert.ok(!page.requested.includes('/' + pictures['1x'].data.url), 'the 1x set is not');
    const wasm = page.responses.find((r) => r.path === '/' + files['plumparade.wasm'].url);
    assert.equal(wasm.headers['content-encoding'], 'br');
    await page.close();
    server.close();
  });

  test('after the first visit it plays without the server, with the saved credits', async () => {
    const server = await ownServer();
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, server.url + QUERY);
    await waitForFirstFrame(page);
    const played = await spinToRest(page);
    await page.waitForFunction(() => window.plumPage.offline === true, { timeout: 20_000 });
    server.close();
    await page.reload();
    await waitForFirstFrame(page);
    const again = await gameState(page);
    assert.equal(again.credit, played.credit);
    assert.deepEqual(again.reel_index, played.reel_index);
    await ok(page, { op: 'tap', sprite: 'Images/bt_spin' });
    await ok(page, { op: 'run', seconds: 0.1 });
    assert.equal((await gameState(page)).isSpinning, true, 'and it spins');
    await page.close();
    await context.close();
  });

  // Build B: the same page with a program that differs (a custom section added to the
  // wasm) and a page script that says which build it is, finished as the build does.
  function makeBuildB(folder) {
    const wasm = path.join(folder, 'plumparade.wasm');
    const name = Buffer.from('plum-test');
    fs.appendFileSync(wasm, Buffer.concat([Buffer.from([0, name.length + 2, name.length]), name, Buffer.from('B')]));
    const page = tempDir('plum-page-b-');
    for (const f of fs.readdirSync(path.join(repo, 'src/platform/web/page')))
      fs.copyFileSync(path.join(repo, 'src/platform/web/page', f), path.join(page, f));
    fs.appendFileSync(path.join(page, 'page.js'), '\nwindow.plumBuildB = true;\n');
    execFileSync('node', [path.join(repo, 'tools/web_build/finish.mjs'), '--bin', folder, '--page', page,
      '--assets', path.join(repo, 'assets')], { stdio: 'ignore' });
    const html = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
    return JSON.parse(/window\.plumBuild = (\{.*?\});<\/script>/.exec(html)[1]);
  }

  test('a new build served: the next start runs it whole', async () => {
    const folder = tempDir('plum-build-');
    fs.cpSync(pageDir, folder, { recursive: true });
    const server = await ownServer(folder);
    const context = await browser.createBrowserContext();
    const first = await phonePage(context, server.url + QUERY);
    await waitForFirstFrame(first);
    const a = await first.evaluate(() => window.plumBuild.version);
    await first.waitForFunction(() => window.plumPage.offline === true, { timeout: 20_000 });
    await first.close();

    const b = makeBuildB(folder);
    assert.notEqual(b.version, a);
    const next = await phonePage(context, server.url + QUERY);
    await waitForFirstFrame(next);
    assert.equal(await next.evaluate(() => window.plumBuild.version), b.version);
    assert.equal(await next.evaluate(() => window.plumBuildB), true, 'the new page script runs');
    const loaded = await next.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname));
    assert.ok(loaded.includes('/' + b.files['plumparade.wasm'].url), 'with the new program');
    assert.ok(loaded.includes('/' + b.files['plumparade.data'].url));
    assert.equal((await gameState(next)).credit, 300);
    await next.close();
    await context.close();
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  const breaks = [
    ['a missing data file', 'plumparade.data', () => ({ status: 404 }), /plumparade\.data is missing/],
    ['a cut wasm file', 'plumparade.wasm', () => ({ cut: 100_000 }), /plumparade\.wasm is damaged/],
  ];
  for (const [what, file, breakage, said] of breaks) {
    test(`${what}: a message with a Retry that loads the game once the file is back`, async () => {
      const server = await ownServer();
      const url = '/' + build().files[file].url;
      server.broken.alter = (p) => (p === url ? breakage() : null);
      const context = await browser.createBrowserContext();
      const page = await phonePage(context, server.url + QUERY);
      await page.waitForFunction(() => window.plumPage.stopped, { timeout: 30_000 });
      const message = await page.evaluate(() => document.getElementById('message').textContent);
      assert.match(message, said);
      assert.match(message, /Retry/);
      assert.equal(await page.evaluate(() => document.getElementById('loading').style.display), 'none');
      server.broken.alter = () => null;
      const retry = await page.evaluateHandle(() =>
        [...document.querySelectorAll('#message button')].find((b) => b.textContent === 'Retry'));
      await Promise.all([page.waitForNavigation(), retry.click()]);
      await waitForFirstFrame(page);
      assert.equal((await gameState(page)).credit, 300);
      await page.close();
      await context.close();
      server.close();
    });
  }
});
