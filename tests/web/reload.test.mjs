// The reload test: the page plays spins in real time and is reloaded at random moments
// during them (PLUM_RELOADS times, default 50; PLUM_RELOAD_SEED picks the moments). After
// each reload the store the page loaded from the browser's storage must pass SQLite's full
// integrity check, every entry must read, the books must balance, and no acknowledged spin
// may be lost. A spin counts as acknowledged once a state answer has shown it ended and the
// page's copy to the browser's storage that followed its commit has finished.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  ask, desktopBin, gameState, ok, openPage, repo, startBrowser, startServer, tempDir,
  waitForFirstFrame,
} from './support.mjs';

const RELOADS = Number(process.env.PLUM_RELOADS || 50);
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

test(`${RELOADS} reloads during spins lose no acknowledged spin and never break the store`, async (t) => {
  const random = generator(SEED);
  const dir = tempDir('plum-web-reload-');
  const context = await browser.createBrowserContext();
  const page = await openPage(browser, server.url, { context });
  let acknowledged = 0;
  let reloadsDuringSpins = 0;
  for (let round = 0; round < RELOADS; round++) {
    const where = `seed ${SEED}, reload ${round}`;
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
    const reloadAt = Date.now() + random() * LONGEST_MS;
    let ended = null;  // the commits the page had counted when the spin was seen ended
    while (Date.now() < reloadAt) {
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
    if (ended === null) reloadsDuringSpins++;
    await page.reload();
    await waitForFirstFrame(page);
  }
  const last = await books(page, dir);
  t.diagnostic(`${reloadsDuringSpins} reloads during a spin, ${acknowledged} spins acknowledged, ` +
    `${last.spins} saved`);
  assert.ok(last.spins >= acknowledged);
  assert.ok(acknowledged > RELOADS / 6, `only ${acknowledged} spins were acknowledged`);
  assert.ok(reloadsDuringSpins > RELOADS / 4, `only ${reloadsDuringSpins} reloads came during a spin`);
  await page.close();
  await context.close();
});
