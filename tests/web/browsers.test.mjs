// What the page does in browsers that lack or refuse something: one tab plays at a time and
// the second takes over the store when the first is closed; storage refused (private mode)
// is said and the game plays on; a browser without WebAssembly or WebGL gets a message in
// place of the game; sound waits for the first press, as browsers require, and nothing
// breaks before it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  ask, gameState, ok, openPage, pagePoint, repo, spriteNode, startBrowser, startServer,
  waitForFirstFrame,
} from './support.mjs';

const QUERY = '?automation&seed=7&clock=2026-06-01T12:00:00Z';

let server;
let browser;
before(async () => {
  // Settings whose promotion server answers nothing: the banner's request shows the language.
  const settings = JSON.parse(fs.readFileSync(path.join(repo, 'config/settings.json'), 'utf8'));
  settings.promotion = { host: 'https://127.0.0.1:9' };
  server = await startServer(20, {
    '/no-promotion.json': { type: 'application/json', body: JSON.stringify(settings) },
    '/plain-promotion.json': {
      type: 'application/json',
      body: JSON.stringify({ ...settings, promotion: { host: 'http://127.0.0.1:9' } }),
    },
  });
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const messageText = (page) => page.evaluate(() => document.getElementById('message').textContent);
const nextFrames = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// One seeded spin to rest, then the store's copy in the browser's storage caught up: the
// spin is acknowledged.
async function spinToRest(page) {
  await ok(page, { op: 'tap', sprite: 'Images/bt_spin' });
  for (let t = 0; t < 30 && (await gameState(page)).isSpinning; t += 0.5)
    await ok(page, { op: 'run', seconds: 0.5 });
  await ask(page, { op: 'tap', sprite: 'Images/bt_gray' });  // a review prompt's "Later", if up
  await page.waitForFunction(() => {
    const s = window.plumPage.storage;
    return !s.syncing && s.durable === s.commits;
  });
  return gameState(page);
}

// A page opened without waiting for the game, with `setup` run before the page's scripts.
async function rawPage(context, setup) {
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.requested = [];
  page.on('request', (r) => page.requested.push(new URL(r.url()).pathname));
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(server.url + QUERY);
  return page;
}

describe('the page', () => {
  test('a second tab waits with a message and plays on the first tab\'s store once it closes', async () => {
    const context = await browser.createBrowserContext();
    const first = await openPage(browser, server.url + QUERY, { context });
    const played = await spinToRest(first);

    const second = await rawPage(context);
    await second.waitForFunction(() => document.getElementById('message').textContent.length > 0);
    assert.match(await messageText(second), /open in another tab/);
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(await second.evaluate(() => window.plumPage.started), false, 'the second tab does not start');
    assert.ok(!second.requested.some((p) => /^\/plumparade\./.test(p)), 'nor does it load the game');

    await first.close();
    await waitForFirstFrame(second);
    const taken = await gameState(second);
    assert.equal(taken.credit, played.credit, 'the acknowledged spin is kept');
    assert.equal(taken.spin_count, 1);
    assert.deepEqual(taken.reel_index, played.reel_index);
    assert.equal(await messageText(second), '', 'the message is gone once it plays');
    await second.close();
    await context.close();
  });

  // Private modes have refused storage either way: no IndexedDB at all, or one whose open
  // fails.
  const refusals = [
    ['no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); }],
    ['IndexedDB refusing to open', () => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'InvalidStateError'); };
    }],
  ];
  for (const [what, setup] of refusals) {
    test(`with ${what} the page says nothing is saved and the game plays on`, async () => {
      const context = await browser.createBrowserContext();
      const page = await rawPage(context, setup);
      await waitForFirstFrame(page);
      assert.equal(await page.evaluate(() => window.plumPage.storage.refused), true);
      assert.match(await messageText(page), /nothing is saved, the game plays on/);
      const start = await gameState(page);
      const state = await spinToRestUnsaved(page);
      assert.equal(state.credit, start.credit - start.bet + state.win, 'the spin was played');
      assert.notDeepEqual(state.reel_index, start.reel_index);
      assert.deepEqual(page.errors, []);
      await page.reload();
      await waitForFirstFrame(page);
      const again = await gameState(page);
      assert.deepEqual([again.credit, again.reel_index], [start.credit, start.reel_index],
        'nothing was kept');
      await page.close();
      await context.close();
    });
  }

  const missing = [
    ['WebAssembly', () => { delete window.WebAssembly; }, /no WebAssembly/],
    ['WebGL', () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    }, /WebGL is off or missing/],
  ];
  for (const [what, setup, said] of missing) {
    test(`without ${what} the page says so in place of the game`, async () => {
      const context = await browser.createBrowserContext();
      const page = await rawPage(context, setup);
      await page.waitForFunction(() => window.plumPage && window.plumPage.stopped);
      assert.match(await messageText(page), said);
      assert.equal(await page.evaluate(() => document.getElementById('loading').style.display), 'none');
      assert.ok(!page.requested.some((p) => /^\/plumparade\./.test(p)), 'the game is not loaded');
      await page.close();
      await context.close();
    });
  }

  // The browser's language read by the desktop's locale rule: the language code, and for
  // Chinese the script its region writes; languages the promotion has no text for are "en".
  const languages = [['de-DE', 'de'], ['zh-TW', 'tw'], ['zh-CN', 'zh'], ['nl-NL', 'en']];
  for (const [language, code] of languages) {
    test(`navigator.language ${language} asks the promotion in "${code}"`, async () => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument((l) => {
        Object.defineProperty(Navigator.prototype, 'language', { get: () => l });
      }, language);
      await page.goto(server.url + QUERY + '&settings=no-promotion.json');
      await waitForFirstFrame(page);
      await page.waitForFunction(() => window.plumPage.storage.durable === window.plumPage.storage.commits);
      await page.reload();  // the second launch asks for the banner
      await waitForFirstFrame(page);
      await ok(page, { op: 'run', seconds: 0.5 });
      const calls = (await ok(page, { op: 'service', name: 'http' })).calls;
      assert.equal(calls[0]?.call, 'get', JSON.stringify(calls));
      assert.equal(new URL(calls[0].url).searchParams.get('lang'), code, calls[0].url);
      await page.close();
      await context.close();
    });
  }

  test('a game that cannot start says why in place of the loading bar', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url + QUERY + '&settings=plain-promotion.json');
    await page.waitForFunction(() => window.plumPage.stopped, { timeout: 30_000 });
    assert.match(await messageText(page),
      /^The game could not start: settings file .*"promotion.host" must be an https:\/\/ address/);
    assert.equal(await page.evaluate(() => document.getElementById('loading').style.display), 'none');
    await page.close();
    await context.close();
  });

  test('the loading bar fills and goes when the first frame shows', async () => {
    const context = await browser.createBrowserContext();
    const page = await rawPage(context);
    await waitForFirstFrame(page);
    const bar = await page.evaluate(() => ({
      fill: document.getElementById('fill').style.width,
      shown: document.getElementById('loading').style.display,
    }));
    assert.deepEqual(bar, { fill: '100%', shown: 'none' });
    await page.close();
    await context.close();
  });
});

// spinToRest without the storage's catching up, for pages that keep nothing.
async function spinToRestUnsaved(page) {
  await ok(page, { op: 'tap', sprite: 'Images/bt_spin' });
  for (let t = 0; t < 30 && (await gameState(page)).isSpinning; t += 0.5)
    await ok(page, { op: 'run', seconds: 0.5 });
  return gameState(page);
}

// Headless Chromium lets sound start without a press, whatever its autoplay flag says; the
// page's audio is made to start suspended, as a browser that asks for a press makes it.
test('the sound waits for the first press, the game runs before it, and the press starts it', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const reported = new Promise((resolve) => {
    page.on('console', (m) => {
      const found = /^sound before a press: (.*)$/.exec(m.text());
      if (found) resolve(JSON.parse(found[1]));
    });
  });
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.AudioContext = function (...args) {
      const made = new Real(...args);
      made.suspend();
      return made;
    };
    window.AudioContext.prototype = Real.prototype;
    // A second after the first frame, what the sound and the frames did meanwhile.
    const timer = setInterval(() => {
      if (!(window.plumPage && window.plumPage.firstFrame)) return;
      clearInterval(timer);
      let frames = 0;
      const count = () => { frames++; requestAnimationFrame(count); };
      requestAnimationFrame(count);
      setTimeout(() => {
        const sound = window.Module.SDL2 && window.Module.SDL2.audioContext;
        console.log('sound before a press: ' +
          JSON.stringify({ state: sound ? sound.state : 'none', frames }));
      }, 1000);
    }, 20);
  });
  await page.goto(server.url + '?seed=7');
  const early = await reported;
  assert.equal(early.state, 'suspended', 'no sound before a press');
  assert.ok(early.frames > 10, `the game drew ${early.frames} frames meanwhile`);

  const where = await pagePoint(page, (await spriteNode(page, 'Images/bt_spin')).world);
  await page.mouse.click(where.x, where.y);
  await page.waitForFunction(
    () => window.Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
  await nextFrames(page);
  assert.equal((await gameState(page)).isSpinning, true, 'the press also spun');
  assert.deepEqual(errors, []);
  await page.close();
  await context.close();
});
