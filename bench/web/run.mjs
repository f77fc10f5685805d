// The page's figures in headless Chromium (see bench/web/run.sh): download sizes, page load
// to the first shown frame paired in turn with the bare SDL2 page, and the frame intervals
// (requestAnimationFrame) while the reels spin. Prints median / minimum of ROUNDS rounds.
//   node bench/web/run.mjs [ROUNDS, default 5]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { pageDir, startBrowser, startServer } from '../../tests/web/support.mjs';

const ROUNDS = Number(process.argv[2] || 5);
const SPIN_SECONDS = 10;
const VIEWPORT = { width: 540, height: 960 };

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const ms = (x) => x.toFixed(0) + ' ms';

// One fresh load (a context of its own: nothing cached or stored) until `ready` holds;
// answers the moment of the first shown frame after the navigation started, and the bytes
// of every answer the page received.
async function load(browser, server, url, firstFrameAt) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  const before = server.bytesServed;
  await page.goto(url);
  await page.waitForFunction(firstFrameAt, { timeout: 60_000 });
  const at = await page.evaluate(firstFrameAt);
  const started = await page.evaluate(() => (window.plumPage ? window.plumPage.startedAt : 0));
  await new Promise((r) => setTimeout(r, 300));  // requests still under way
  return { page, context, at, started, bytes: server.bytesServed - before };
}

// requestAnimationFrame intervals in the page while the reels spin (a new spin each time
// they stop) for SPIN_SECONDS of real time.
async function spinFrames(page) {
  return page.evaluate(async (seconds) => {
    const times = [];
    let recording = true;
    const tick = (t) => { times.push(t); if (recording) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    const end = performance.now() + seconds * 1000;
    while (performance.now() < end) {
      const game = window.plumAutomation({ op: 'state' }).game;
      if (!game.isSpinning) {
        window.plumAutomation({ op: 'tap', sprite: 'Images/bt_gray' });
        window.plumAutomation({ op: 'tap', sprite: 'Images/bt_spin' });
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    recording = false;
    const intervals = [];
    for (let i = 1; i < times.length; i++) intervals.push(times[i] - times[i - 1]);
    return intervals;
  }, SPIN_SECONDS);
}

const wasm = fs.readFileSync(path.join(pageDir, 'plumparade.wasm'));
const gz = zlib.gzipSync(wasm, { level: 9 }).length;
const server = await startServer(30);
const browser = await startBrowser();
const game = { at: [], bytes: [], started: [] };
const bare = { at: [], bytes: [] };
const ratios = [];
const frames = { median: [], max: [], over: [], count: [] };
for (let round = 0; round < ROUNDS; round++) {
  const g = await load(browser, server, server.url, () => window.plumPage.firstFrameAt);
  game.at.push(g.at);
  game.started.push(g.started);
  game.bytes.push(g.bytes);
  const intervals = await spinFrames(g.page);
  frames.median.push(median(intervals));
  frames.max.push(Math.max(...intervals));
  frames.over.push(intervals.filter((x) => x > 33).length);
  frames.count.push(intervals.length);
  await g.context.close();
  const b = await load(browser, server, server.url + 'bare/', () => window.plumBare.firstFrameAt);
  bare.at.push(b.at);
  bare.bytes.push(b.bytes);
  await b.context.close();
  ratios.push(g.at / b.at);
}
await browser.close();
server.close();

const both = (xs, f) => `${f(median(xs))} / ${f(Math.min(...xs))}`;
console.log(`renderer: SDL's opengles2 on WebGL (SwiftShader in headless Chromium), ${ROUNDS} rounds, median / minimum`);
console.log(`wasm: ${mb(wasm.length)} (${mb(gz)} gzip -9)`);
console.log(`everything the page loads: ${both(game.bytes, mb)} (bare page: ${both(bare.bytes, mb)})`);
console.log(`page load to first shown frame: game ${both(game.at, ms)}, bare ${both(bare.at, ms)}, ` +
  `ratio ${median(ratios).toFixed(2)} (median of the pairs); the game's program loaded at ` +
  `${both(game.started, ms)}, its start to the first frame ${both(game.at.map((a, i) => a - game.started[i]), ms)}`);
console.log(`frame intervals while the reels spin ${SPIN_SECONDS} s: median ${both(frames.median, (x) => x.toFixed(1) + ' ms')}, ` +
  `longest ${both(frames.max, (x) => x.toFixed(1) + ' ms')}, frames over 33 ms ${both(frames.over, String)} ` +
  `of ${both(frames.count, String)}`);
