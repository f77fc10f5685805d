// The promotion banner in the page, from the development promotion server: the page's
// fetch reaches it across origins (its answers allow any origin), downloads the picture
// and shows the banner from the second launch on, as the desktop does.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { after, before, test } from 'node:test';

import {
  desktopBin, gameState, ok, openPage, repo, startBrowser, startServer, tempDir, waitForFirstFrame,
} from './support.mjs';

let promo;
let server;
let browser;

// The development server on a free port; resolves with its origin once it listens.
function startPromoServer(dir) {
  const child = spawn(path.join(desktopBin, 'plum_promo_server'),
    ['--port', '0', '--dir', dir, '--minutes', '10'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  return new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`the promotion server ended (${code})`)));
    lines.on('line', (line) => {
      const m = /promotion server on (https:\/\/127\.0\.0\.1:\d+)/.exec(line);
      if (m) resolve({ child, origin: m[1] });
    });
  });
}

before(async () => {
  promo = await startPromoServer(tempDir('plum-web-promo-'));
  const settings = JSON.parse(fs.readFileSync(path.join(repo, 'config/settings.json'), 'utf8'));
  settings.promotion = { host: promo.origin };
  server = await startServer(10, {
    '/test-settings.json': { type: 'application/json', body: JSON.stringify(settings) },
  });
  // The server's authority is new at every start: this browser trusts it by not checking.
  browser = await startBrowser(['--ignore-certificate-errors']);
});
after(async () => {
  await browser?.close();
  server?.close();
  promo?.child.kill();
});

async function untilBanner(page) {
  for (let i = 0; i < 100; i++) {
    if ((await gameState(page)).isBanner) return true;
    await ok(page, { op: 'run', seconds: 0.1 });
    await new Promise((r) => setTimeout(r, 50));
  }
  return false;
}

test('the banner shows from the development server from the second launch on', async () => {
  const context = await browser.createBrowserContext();
  const url = server.url + '?automation&seed=5&clock=2026-06-01T12:00:00Z&settings=test-settings.json';
  const page = await openPage(browser, url, { context });
  await ok(page, { op: 'run', seconds: 1 });
  assert.deepEqual((await ok(page, { op: 'service', name: 'http' })).calls, [], 'the first launch asks nothing');
  await page.waitForFunction(() => window.plumPage.storage.durable === window.plumPage.storage.commits);

  await page.reload();
  await waitForFirstFrame(page);
  assert.ok(await untilBanner(page), 'the banner shows');
  const calls = (await ok(page, { op: 'service', name: 'http' })).calls;
  assert.deepEqual(calls.map((c) => `${c.call} ${c.kind || c.status}`),
    ['get text', 'done 200', 'get picture', 'done 200']);
  assert.equal(calls[2].url, promo.origin + '/promo/plum_orchard.png');
  const tree = (await ok(page, { op: 'tree' })).root;
  const banner = tree.children.find((c) => c.name === 'BannerView');
  assert.ok(banner.children.length > 0, 'the banner view holds the banner');

  // Its download button opens the promoted page in a new tab.
  await ok(page, { op: 'tap', name: 'BannerDownload' });
  assert.deepEqual((await ok(page, { op: 'service', name: 'system' })).calls,
    [{ call: 'open_url', url: promo.origin + '/more-games' }]);
  const opened = await browser.waitForTarget((t) => t.url() === promo.origin + '/more-games',
    { timeout: 10_000 });
  assert.ok(opened, 'a new tab shows the promoted page');
  assert.equal((await gameState(page)).isBanner, false);
  await page.close();
  await context.close();
});
