// The page's figures in headless Chromium (see bench/web/run.sh): download sizes, page load
// to the first shown frame paired in turn with the bare SDL2 page, the frame intervals
// (requestAnimationFrame) while the reels spin, and on a 390x844 phone at 3x: the bytes a
// first visit takes over the wire (compressed as the server sends them) and what a still
// screen costs (frames drawn and WebGL draw calls a second, main-thread busy time), each
// beside the bare page's. Prints median / minimum of ROUNDS rounds.
//   node bench/web/run.mjs [ROUNDS, default 5] [--first-frame] [--baseline DIR]
// --first-frame: only page load to the first shown frame, at 540x960 and on the phone.
// --baseline DIR: another build's page (its bin folder, such as a copy of main's) loaded in
// turn with this one and the bare page at each size, its first frame and ratio beside (the
// first-frame figures only, as with --first-frame).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { serve } from '../../tools/web_server/serve.mjs';
import { pageDir, startBrowser, startServer } from '../../tests/web/support.mjs';

const argv = process.argv.slice(2);
// Takes `name` (and, with `valued`, the argument after it) out of argv.
const option = (name, valued) => {
  const i = argv.indexOf(name);
  return i < 0 ? null : argv.splice(i, valued ? 2 : 1)[valued ? 1 : 0];
};
const firstFrameOnly = option('--first-frame', false) !== null;
const baselineDir = option('--baseline', true);
if (baselineDir === undefined) throw new Error('--baseline needs a folder');
const ROUNDS = Number(argv[0] || 5);
const SPIN_SECONDS = 10;
const VIEWPORT = { width: 540, height: 960 };

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const STILL_SECONDS = 5;

// Counts, in the page, the WebGL calls that draw and the animation frames in which any did.
function countDraws() {
  window.benchDraws = { calls: 0, frames: 0, drewThisFrame: false };
  for (const C of [WebGLRenderingContext, WebGL2RenderingContext])
    for (const name of ['drawArrays', 'drawElements', 'clear']) {
      const f = C.prototype[name];
      C.prototype[name] = function (...a) {
        window.benchDraws.calls++;
        window.benchDraws.drewThisFrame = true;
        return f.apply(this, a);
      };
    }
  const tick = () => {
    if (window.benchDraws.drewThisFrame) window.benchDraws.frames++;
    window.benchDraws.drewThisFrame = false;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// A first visit on the phone in a fresh context: the bytes served; then, for the game once
// the glow of the free-credits button is off (the video reward collected), STILL_SECONDS of
// a still screen: frames drawn, draw calls and the main thread's busy time a second.
async function phoneVisit(browser, server, url, firstFrameAt, game) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(countDraws);
  await page.setViewport(PHONE);
  const before = server.bytesServed;
  await page.goto(url);
  await page.waitForFunction(firstFrameAt, { timeout: 60_000 });
  await new Promise((r) => setTimeout(r, 500));  // requests still under way
  const bytes = server.bytesServed - before;
  if (game) {
    await page.evaluate(() => {
      const a = window.plumAutomation;
      a({ op: 'service', name: 'rewarded', set: { ready: { rewardedVideo: true } } });
      a({ op: 'tap', sprite: 'Images/bt_free' });
      a({ op: 'tap', name: 'RewardAds' });
      a({ op: 'service', name: 'rewarded', set: { finish: 'finished' } });
    });
    await new Promise((r) => setTimeout(r, 600));
    await page.evaluate(() => window.plumAutomation({ op: 'tap', sprite: 'Images/bt_close' }));
    await new Promise((r) => setTimeout(r, 1500));
    await page.evaluate(() => window.plumAutomation({ op: 'tap', sprite: 'Images/bt_gray' }));
  }
  await new Promise((r) => setTimeout(r, 2000));
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const from = { draws: await page.evaluate(() => ({ ...window.benchDraws })), busy: await busy() };
  await new Promise((r) => setTimeout(r, STILL_SECONDS * 1000));
  const to = { draws: await page.evaluate(() => ({ ...window.benchDraws })), busy: await busy() };
  await session.detach();
  await context.close();
  return {
    bytes,
    frames: (to.draws.frames - from.draws.frames) / STILL_SECONDS,
    calls: (to.draws.calls - from.draws.calls) / STILL_SECONDS,
    busy: (1000 * (to.busy - from.busy)) / STILL_SECONDS,  // ms of main-thread tasks a second
  };
}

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

// Page load to the first shown frame of each page in `pages` at `viewport`, one fresh
// load each in turn, in a context of its own.
async function firstFrames(browser, pages, viewport) {
  const at = [];
  for (const { url, ready } of pages) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.goto(url);
    await page.waitForFunction(ready, { timeout: 60_000 });
    at.push(await page.evaluate(ready));
    await context.close();
  }
  return at;
}

if (firstFrameOnly || baselineDir) {
  const server = await startServer(30);
  let baseline = null;
  if (baselineDir) {
    baseline = await serve(baselineDir, 0);
    baseline.url = `http://127.0.0.1:${baseline.address().port}/`;
  }
  const browser = await startBrowser();
  const gameReady = () => window.plumPage.firstFrameAt;
  const pages = [{ name: 'this page', url: server.url, ready: gameReady }];
  if (baseline) pages.push({ name: 'baseline page', url: baseline.url, ready: gameReady });
  pages.push({ name: 'bare page', url: server.url + 'bare/', ready: () => window.plumBare.firstFrameAt });
  const sizes = [['540x960', VIEWPORT], ['390x844 phone at 3x', PHONE]];
  const at = sizes.map(() => pages.map(() => []));
  for (let round = 0; round < ROUNDS; round++)
    for (let s = 0; s < sizes.length; s++) {
      const times = await firstFrames(browser, pages, sizes[s][1]);
      times.forEach((t, p) => at[s][p].push(t));
    }
  await browser.close();
  server.close();
  baseline?.close();
  console.log(`page load to the first shown frame, ${ROUNDS} rounds, each page in turn, median / minimum; ` +
    'ratio: median of the rounds\' ratios to the bare page');
  const bare = pages.length - 1;
  for (let s = 0; s < sizes.length; s++)
    for (let p = 0; p < pages.length; p++) {
      const ratio = p === bare ? '' : `, ratio ${median(at[s][p].map((t, i) => t / at[s][bare][i])).toFixed(2)}`;
      console.log(`${sizes[s][0]}, ${pages[p].name}: ${median(at[s][p]).toFixed(0)} / ${Math.min(...at[s][p]).toFixed(0)} ms${ratio}`);
    }
  process.exit(0);
}

const wasm = fs.readFileSync(path.join(pageDir, 'plumparade.wasm'));
const gz = zlib.gzipSync(wasm, { level: 9 }).length;
const server = await startServer(30);
const browser = await startBrowser();
const game = { at: [], bytes: [], started: [] };
const bare = { at: [], bytes: [] };
const ratios = [];
const phoneGame = { bytes: [], frames: [], calls: [], busy: [] };
const phoneBare = { bytes: [], frames: [], calls: [], busy: [] };
const busyRatios = [];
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
  const pg = await phoneVisit(browser, server, server.url, () => window.plumPage.firstFrameAt, true);
  const pb = await phoneVisit(browser, server, server.url + 'bare/', () => window.plumBare.firstFrameAt, false);
  for (const k of Object.keys(phoneGame)) { phoneGame[k].push(pg[k]); phoneBare[k].push(pb[k]); }
  busyRatios.push(pg.busy / pb.busy);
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
console.log(`first visit on a 390x844 phone at 3x, bytes over the wire (compressed as served): ` +
  `game ${both(phoneGame.bytes, mb)}, bare page ${both(phoneBare.bytes, mb)}`);
const per = (x) => x.toFixed(1);
console.log(`still screen on the phone, a second: frames drawn game ${both(phoneGame.frames, per)}, ` +
  `bare ${both(phoneBare.frames, per)}; WebGL draw calls game ${both(phoneGame.calls, per)}, ` +
  `bare ${both(phoneBare.calls, per)}; main-thread busy game ${both(phoneGame.busy, (x) => x.toFixed(1) + ' ms')}, ` +
  `bare ${both(phoneBare.busy, (x) => x.toFixed(1) + ' ms')}, ratio ${median(busyRatios).toFixed(2)} (median of the pairs)`);
console.log(`frame intervals while the reels spin ${SPIN_SECONDS} s: median ${both(frames.median, (x) => x.toFixed(1) + ' ms')}, ` +
  `longest ${both(frames.max, (x) => x.toFixed(1) + ' ms')}, frames over 33 ms ${both(frames.over, String)} ` +
  `of ${both(frames.count, String)}`);
