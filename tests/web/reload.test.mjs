// The reload test: the page plays spins in real time and is reloaded at random moments
// during them (PLUM_RELOADS times, default 50; PLUM_RELOAD_SEED picks the moments), then its
// tab is closed at such moments and the game opened in a new one (PLUM_CLOSES, default 10).
// After each reload or new tab the store the page loaded from the browser's storage must
// pass SQLite's full integrity check, every entry must read, the books must balance, and no
// acknowledged spin may be lost. A spin counts as acknowledged once a state answer has shown
// it ended and the page's copy to the browser's storage that followed its commit has
// finished.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  ask, closeContext, desktopBin, gameState, ok, openPage, repo, startBrowser, startServer,
  tempDir, waitForFirstFrame,
} from './support.mjs';

const RELOADS = Number(process.env.PLUM_RELOADS || 50);
const CLOSES = Number(process.env.PLUM_CLOSES || 10);
const SEED = Number(process.env.PLUM_RELOAD_SEED || 1);
const START_CREDIT = 300;
const BET = 3;
const LONGEST_MS = 5000;  // a spin takes 2.5 to 4 s from the tap to rest

// A small generator of our own, so a seed names the same moments everywhere.
function generator(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    return s / 4294967296;
  };
}

let server;
let browser;
before(async () => {
  server = await startServer(30);
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The store as the page loaded it, copied out and read by the desktop's store reader.
async function books(page, dir) {
  const bytes = await page.evaluate(() => Array.from(Module.FS.readFile('/data/prefs.sqlite')));
  const file = path.join(dir, 'prefs.sqlite');
  fs.writeFileSync(file, Buffer.from(bytes));
  const read = spawnSync(path.join(desktopBin, 'plum_store_books'),
    ['--settings', path.join(repo, 'config/settings.json'), file], { encoding: 'utf8' });
  assert.equal(read.status, 0, read.stderr);
  return JSON.parse(read.stdout);
}

// Whatever covers the machine is closed as a player would: the review prompt's "Later", an
// advert's close corner.
async function clearTheWay(page) {
  for (const request of [{ op: 'tap', sprite: 'Images/bt_gray' }, { op: 'tap', name: 'AdvertCLOSE' },
    { op: 'tap', name: 'AdvertCorner' }])
    await ask(page, request);
}

// Rounds of a spin ended at a random moment by `end`, which answers the page to go on with
// (the same page reloaded, or a new tab after the old one was closed). Before each round
// the store is checked; answers the counts for the test's diagnostic.
async function endDuringSpins(first, rounds, where0, end) {
  const random = generator(SEED);
  const dir = tempDir('plum-web-reload-');
  let page = first;
  let acknowledged = 0;
  let duringSpins = 0;
  for (let round = 0; round < rounds; round++) {
    const where = `seed ${SEED}, ${where0} ${round}`;
    const b = await books(page, dir);
    assert.equal(b.integrity, 'ok', where);
    assert.equal(b.readable, b.rows, `${where}: every entry reads`);
    assert.ok(b.spins >= acknowledged, `${where}: ${b.spins} spins saved, ${acknowledged} acknowledged`);
    assert.equal(b.credit, START_CREDIT + b.winAll - BET * b.spins, `${where}: the books balance`);
    acknowledged = Math.max(acknowledged, b.spins);

    let tapped = await ask(page, { op: 'tap', sprite: 'Images/bt_spin' });
    if (!tapped.ok) {
      await clearTheWay(page);
      tapped = await ask(page, { op: 'tap', sprite: 'Images/bt_spin' });
    }
    assert.ok(tapped.ok, `${where}: ${JSON.stringify(tapped)}`);
    const endAt = Date.now() + random() * LONGEST_MS;
    let ended = null;  // the commits the page had counted when the spin was seen ended
    while (Date.now() < endAt) {
      const state = await page.evaluate(() => ({
        game: window.plumAutomation({ op: 'state' }).game, storage: { ...window.plumPage.storage },
      }));
      if (!ended && !state.game.isSpinning) ended = state.storage.commits;
      if (ended && state.storage.durable >= ended) {
        acknowledged = Math.max(acknowledged, state.game.spin_count + 1);
        ended = Infinity;  // counted
      }
      await new Promise((r) => setTimeout(r, 20));
    }
    if (ended === null) duringSpins++;
    page = await end(page);
  }
  const last = await books(page, dir);
  assert.ok(last.spins >= acknowledged);
  return { page, acknowledged, duringSpins, saved: last.spins };
}

test(`${RELOADS} reloads during spins lose no acknowledged spin and never break the store`, async (t) => {
  const context = await browser.createBrowserContext();
  const first = await openPage(browser, server.url, { context });
  const { page, acknowledged, duringSpins, saved } = await endDuringSpins(first, RELOADS, 'reload',
    async (p) => {
      await p.reload();
      await waitForFirstFrame(p);
      return p;
    });
  t.diagnostic(`${duringSpins} reloads during a spin, ${acknowledged} spins acknowledged, ${saved} saved`);
  assert.ok(acknowledged > RELOADS / 6, `only ${acknowledged} spins were acknowledged`);
  assert.ok(duringSpins > RELOADS / 4, `only ${duringSpins} reloads came during a spin`);
  await page.close();
  await closeContext(browser, context);
});

// The tab closed as a player closes it, and the game opened again in a new tab.
test(`${CLOSES} tabs closed during spins lose no acknowledged spin and never break the store`, async (t) => {
  const context = await browser.createBrowserContext();
  const first = await openPage(browser, server.url, { context });
  const { page, acknowledged, duringSpins, saved } = await endDuringSpins(first, CLOSES, 'close',
    async (p) => {
      await p.close();
      return openPage(browser, server.url, { context });
    });
  t.diagnostic(`${duringSpins} tabs closed during a spin, ${acknowledged} spins acknowledged, ${saved} saved`);
  assert.ok(duringSpins > 0, 'no tab was closed during a spin');
  await page.close();
  await closeContext(browser, context);
});
