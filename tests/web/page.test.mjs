// The game in the browser page, in headless Chromium: it loads and draws the main screen as
// the desktop does, plays by a real click and a touch tap, gives the desktop's outcomes for
// the same seed, keeps its progress across a reload and opens and closes its screens.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  DesktopGame, ask, gameState, ok, openPage, pagePoint, spriteNode, startBrowser, startServer,
  tempDir, waitForFirstFrame,
} from './support.mjs';

const SEED = 20261223;
const CLOCK = '2026-06-01T12:00:00Z';
const automated = (extra = '') => `?automation&seed=${SEED}&clock=${CLOCK}${extra}`;

let server;
let browser;
before(async () => {
  server = await startServer();
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// Runs game time until the reels are at rest (at most `limit` seconds).
async function runUntilIdle(ask, limit = 30) {
  for (let t = 0; t < limit; t += 0.5) {
    const state = (await ask({ op: 'state' })).game;
    if (!state.isSpinning) return state;
    await ask({ op: 'run', seconds: 0.5 });
  }
  throw new Error('the reels never stopped');
}

// One seeded spin from tap to rest, as a player who only spins plays it.
async function spin(ask) {
  const tapped = await ask({ op: 'tap', sprite: 'Images/bt_spin' });
  assert.ok(tapped.ok, JSON.stringify(tapped));
  const state = await runUntilIdle(ask);
  await ask({ op: 'tap', sprite: 'Images/bt_gray' });  // "Later" on a review prompt, if one is up
  return {
    stops: state.reel_index[0], win: state.win, credit: state.credit, lucky: state.lucky_timer,
    winType: state.win_type[0],
  };
}

// The page's PNG (written by its "screenshot" op into the page's files) and another PNG
// compared in the page: the share of pixels whose channels differ by more than `tolerance`.
async function differingShare(page, pageFile, otherPng, tolerance) {
  return page.evaluate(async (file, other, tol) => {
    const mine = Module.FS.readFile(file);
    const load = (bytes) => createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const a = await load(mine);
    const b = await load(Uint8Array.from(atob(other), (c) => c.charCodeAt(0)));
    if (a.width !== b.width || a.height !== b.height)
      return { size: `${a.width}x${a.height} against ${b.width}x${b.height}` };
    const pixels = (bitmap) => {
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    };
    const pa = pixels(a);
    const pb = pixels(b);
    let differing = 0;
    for (let i = 0; i < pa.length; i += 4) {
      if (Math.abs(pa[i] - pb[i]) > tol || Math.abs(pa[i + 1] - pb[i + 1]) > tol ||
          Math.abs(pa[i + 2] - pb[i + 2]) > tol)
        differing++;
    }
    return { share: differing / (pa.length / 4), width: a.width, height: a.height };
  }, pageFile, otherPng.toString('base64'), tolerance);
}

// The path of the close button of the screen under the root's view `view`.
function closeButton(tree, view) {
  const walk = (node, trail) => {
    if (node.sprite === 'Images/bt_close' && node.active !== false) return trail;
    for (const [i, child] of (node.children || []).entries()) {
      const found = walk(child, `${trail}/#${i}`);
      if (found) return found;
    }
    return null;
  };
  const root = tree.root.children.find((c) => c.name === view);
  const found = walk(root, view);
  assert.ok(found, `${view} has a close button`);
  return found;
}

describe('the page', () => {
  test('loads and shows the main screen', async () => {
    const page = await openPage(browser, server.url + automated());
    const spinButton = await spriteNode(page, 'Images/bt_spin');
    assert.ok(spinButton, 'the SPIN button is in the tree');
    const state = await gameState(page);
    assert.equal(state.credit, 300);
    assert.equal(state.isSpinning, false);
    // The canvas fills the window and shows more than one colour.
    const drawn = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.clientWidth, h: c.clientHeight, iw: innerWidth, ih: innerHeight };
    });
    assert.deepEqual([drawn.w, drawn.h], [drawn.iw, drawn.ih]);
    const shot = await page.screenshot({ encoding: 'base64' });
    assert.ok(shot.length > 20_000, 'the page shows a picture, not a blank canvas');
    assert.equal(page.lines.filter((l) => l.startsWith('page error')).length, 0, page.lines.join('\n'));
    await page.close();
  });

  test('draws its first frame as the desktop draws it headless', async () => {
    const dir = tempDir('plum-web-shot-');
    const desktop = new DesktopGame(['--seed', String(SEED), '--clock', CLOCK,
      '--data-dir', `${dir}/data`, '--cache-dir', `${dir}/cache`]);
    await desktop.ok({ op: 'screenshot', file: `${dir}/desktop.png` });
    await desktop.close();
    // One canvas pixel for each pixel of the desktop's simulated 1080 x 1920 screen.
    const page = await openPage(browser, server.url + automated(),
      { viewport: { width: 1080, height: 1920 } });
    await ok(page, { op: 'screenshot', file: '/first.png' });
    const { readFileSync } = await import('node:fs');
    const result = await differingShare(page, '/first.png', readFileSync(`${dir}/desktop.png`), 24);
    assert.equal(result.size, undefined, result.size);
    // Text and scaled edges may land a pixel apart between the two renderers.
    assert.ok(result.share < 0.02, `${(100 * result.share).toFixed(2)} % of the pixels differ`);
    await page.close();
  });

  test('a real click on the SPIN button spins, the reels stop and the credits agree', async () => {
    const page = await openPage(browser, server.url + automated());
    const before = await gameState(page);
    const where = await pagePoint(page, (await spriteNode(page, 'Images/bt_spin')).world);
    await page.mouse.click(where.x, where.y);
    // The click reaches the game in the next animation frame; game time then moves.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await ok(page, { op: 'run', seconds: 0.1 });
    const spinning = await gameState(page);
    assert.equal(spinning.isSpinning, true, 'the click started a spin');
    assert.equal(spinning.credit, before.credit - before.bet);
    const after = await runUntilIdle((r) => ask(page, r));
    assert.equal(after.credit, before.credit - before.bet + after.win);
    const shown = (await ok(page, { op: 'state' })).credits;
    await ok(page, { op: 'run', seconds: 5 });  // the counter catches up with the credits
    assert.equal((await ok(page, { op: 'state' })).credits._number, after.credit);
    assert.ok(shown, 'the state names the credit counter');
    await page.close();
  });

  test('a seeded session gives the outcomes of the desktop headless run', async () => {
    const dir = tempDir('plum-web-golden-');
    const desktop = new DesktopGame(['--seed', String(SEED), '--clock', CLOCK,
      '--data-dir', `${dir}/data`, '--cache-dir', `${dir}/cache`]);
    const page = await openPage(browser, server.url + automated());
    const spins = 25;
    const onDesktop = [];
    const inPage = [];
    for (let i = 0; i < spins; i++) onDesktop.push(await spin((r) => desktop.ask(r)));
    for (let i = 0; i < spins; i++) inPage.push(await spin((r) => ask(page, r)));
    await desktop.close();
    assert.deepEqual(inPage, onDesktop);
    assert.ok(new Set(inPage.map((s) => s.stops.join())).size > 5, 'the spins differ');
    await page.close();
  });

  test('a reload keeps the credits, the spin count and the reel positions', async () => {
    const page = await openPage(browser, server.url + automated('&reload'));
    for (let i = 0; i < 3; i++) await spin((r) => ask(page, r));
    const state = await gameState(page);
    await page.waitForFunction(() => {
      const s = window.plumPage.storage;
      return !s.syncing && s.durable === s.commits;
    });
    await page.reload();
    await waitForFirstFrame(page);
    const again = await gameState(page);
    assert.equal(again.credit, state.credit);
    assert.deepEqual(again.reel_index, state.reel_index);
    // The saved count, which the game reads at the start and at each spin's start.
    assert.equal(again.spin_count, 3);
    await page.close();
  });

  test('the free-credits screen, a rewarded video and the info screen open and close', async () => {
    const page = await openPage(browser, server.url + automated());
    const children = async (name) => {
      const tree = (await ok(page, { op: 'tree' })).root;
      return tree.children.find((c) => c.name === name).children.length;
    };
    const credit = async () => (await gameState(page)).credit;
    await ok(page, { op: 'run', seconds: 1 });
    await ok(page, { op: 'tap', sprite: 'Images/bt_free' });
    assert.equal((await ok(page, { op: 'state' })).free.isFreeView, true);
    assert.ok(await children('FreeView') > 0, 'the free-credits screen shows');
    const before = await credit();
    await ok(page, { op: 'service', name: 'rewarded', set: { ready: { rewardedVideo: true } } });
    await ok(page, { op: 'tap', name: 'RewardAds' });
    await ok(page, { op: 'service', name: 'rewarded', set: { finish: 'finished' } });
    await ok(page, { op: 'run', seconds: 0.1 });
    assert.equal(await credit(), before + 30, 'the video paid');
    await ok(page, { op: 'tap', path: closeButton(await ok(page, { op: 'tree' }), 'FreeView') });
    await ok(page, { op: 'run', seconds: 1 });
    assert.equal((await ok(page, { op: 'state' })).free.isFreeView, false);

    await ok(page, { op: 'tap', sprite: 'Images/bt_setting' });
    await ok(page, { op: 'run', seconds: 0.5 });
    assert.ok(await children('InfoView') > 0, 'the info screen shows');
    await ok(page, { op: 'tap', path: closeButton(await ok(page, { op: 'tree' }), 'InfoView') });
    await ok(page, { op: 'run', seconds: 1 });
    assert.equal(await children('InfoView'), 0, 'the info screen closed');
    await page.close();
  });

  test('Space spins, as on the desktop', async () => {
    const page = await openPage(browser, server.url + automated());
    await page.keyboard.press('Space');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await ok(page, { op: 'run', seconds: 0.1 });
    assert.equal((await gameState(page)).isSpinning, true, 'the key started a spin');
    await page.close();
  });

  test('leaving schedules the reminders, which are kept in the page and listed', async () => {
    const page = await openPage(browser, server.url + automated());
    await ok(page, { op: 'run', seconds: 1 });
    await ok(page, { op: 'pause' });
    const kept = (await ok(page, { op: 'service', name: 'notifications' })).scheduled;
    assert.ok(kept.length > 0, 'reminders are scheduled on leaving');
    // The reminders' store is copied with the pause's commit, not by a timer of the page.
    await page.waitForFunction(() => {
      const s = window.plumPage.storage;
      return !s.syncing && s.durable === s.commits;
    });
    await page.reload();
    await waitForFirstFrame(page);
    const again = (await ok(page, { op: 'service', name: 'notifications' })).scheduled;
    assert.deepEqual(again.map((n) => n.id).sort(), kept.map((n) => n.id).sort(),
      'the reminders are still kept after a reload');
    await page.close();
  });

  test('a tab hidden and then closed schedules the reminders once', async () => {
    const page = await openPage(browser, server.url + automated());
    await ok(page, { op: 'run', seconds: 1 });
    await ok(page, { op: 'service', name: 'notifications' });  // the calls so far
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = (await ok(page, { op: 'service', name: 'notifications' })).calls;
    assert.ok(hidden.some((c) => c.call === 'send'), 'hiding the tab schedules the reminders');
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    const left = (await ok(page, { op: 'service', name: 'notifications' })).calls;
    assert.deepEqual(left, [], 'closing the hidden tab ran the pause hooks again');
    await page.close();
  });

  test('a touch tap on a phone-sized page spins', async () => {
    const page = await openPage(browser, server.url + automated(), {
      viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    });
    const where = await pagePoint(page, (await spriteNode(page, 'Images/bt_spin')).world);
    await page.touchscreen.tap(where.x, where.y);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await ok(page, { op: 'run', seconds: 0.1 });
    assert.equal((await gameState(page)).isSpinning, true, 'the tap started a spin');
    await page.close();
  });
});
