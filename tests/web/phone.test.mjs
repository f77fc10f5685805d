// The page as a phone game: sound from the first tap of a player who only touches, silence
// while the tab is hidden, a page back from the back/forward cache that plays, the frame
// over the whole portrait screen with finger-sized targets, the hint in landscape, a copy
// to storage that recovers after the site's data is cleared, a still screen that draws
// nothing, fullscreen from the first key press and the game's log at info level.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  ask, findNode, gameState, ok, openPage, pagePoint, spriteNode, startBrowser, startServer,
  waitForFirstFrame,
} from './support.mjs';

const phone = (width, height, deviceScaleFactor = 3) =>
  ({ width, height, deviceScaleFactor, isMobile: true, hasTouch: true });
const AUTOMATED = '?automation&seed=7&clock=2026-06-01T12:00:00Z';

let server;
let browser;
before(async () => {
  server = await startServer();
  // The browser's own rule for sound (no flag that lets it start without a press).
  browser = await startBrowser([], { defaultAutoplay: true });
});
after(async () => {
  await browser?.close();
  server?.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const nextFrames = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Headless Chromium lets sound start at once whatever its policy; a phone's browser does
// not. The page's AudioContext is made to start suspended and to resume only from the
// handler of an event that activates the page in the browser's rule: a key, a mouse
// press, a click, a touch's end or a pen's or finger's pointerup, never a touch's start.
// After one such event the page stays activated and later resumes (a tab shown again) are
// let through. (The browser's own activation flag cannot tell: the test tool's calls into
// the page set it.) Everything the context sends to its output also goes to an analyser,
// whose loudest sample since the last look is `window.soundProbe.peak()`.
function modelPhoneSound() {
  const Real = window.AudioContext;
  const probe = { context: null, analyser: null, blocked: 0, activated: false };
  probe.peak = () => {
    if (!probe.analyser) return 0;
    const samples = new Float32Array(probe.analyser.fftSize);
    probe.analyser.getFloatTimeDomainData(samples);
    return samples.reduce((m, x) => Math.max(m, Math.abs(x)), 0);
  };
  window.soundProbe = probe;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (probe.context && target === probe.context.destination && this !== probe.analyser)
      connect.call(this, probe.analyser);
    return connect.call(this, target, ...rest);
  };
  window.AudioContext = function (...args) {
    const made = new Real(...args);
    made.suspend();
    const resume = made.resume.bind(made);
    made.resume = function () {
      const e = window.event;
      const activating = e && (['keydown', 'mousedown', 'click', 'touchend'].includes(e.type) ||
        (e.type === 'pointerup' && e.pointerType !== 'mouse') ||
        (e.type === 'pointerdown' && e.pointerType === 'mouse'));
      if (activating) probe.activated = true;
      if (!probe.activated) {
        probe.blocked++;
        return Promise.resolve();
      }
      return resume();
    };
    probe.context = made;
    probe.analyser = made.createAnalyser();
    probe.analyser.fftSize = 2048;
    return made;
  };
  window.AudioContext.prototype = Real.prototype;
}

async function soundPage(viewport = phone(390, 844)) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(modelPhoneSound);
  await page.setViewport(viewport);
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  await page.goto(server.url + '?seed=7');
  await waitForFirstFrame(page);
  // The sound device opens on the frame after the first one.
  await page.waitForFunction(() => window.soundProbe.context, { timeout: 10_000 });
  page.context = context;
  return page;
}

async function tapSprite(page, sprite) {
  const where = await pagePoint(page, (await spriteNode(page, sprite)).world);
  await page.touchscreen.tap(where.x, where.y);
}

// The loudest sample over `ms` of real time.
async function loudest(page, ms) {
  return page.evaluate(async (ms) => {
    let peak = 0;
    const end = performance.now() + ms;
    while (performance.now() < end) {
      peak = Math.max(peak, window.soundProbe.peak());
      await new Promise((r) => setTimeout(r, 20));
    }
    return peak;
  }, ms);
}

describe('sound on a phone', () => {
  test('a player who only touches hears the first spin', async () => {
    const page = await soundPage();
    assert.equal(await page.evaluate(() => window.soundProbe.context.state), 'suspended');
    await tapSprite(page, 'Images/bt_spin');
    await page.waitForFunction(() => window.soundProbe.context.state === 'running',
      { timeout: 5000 });
    assert.equal((await gameState(page)).isSpinning, true, 'the tap spun');
    const peak = await loudest(page, 1000);
    assert.ok(peak > 0.01, `the spin is heard (loudest sample ${peak})`);
    await page.close();
    await page.context.close();
  });

  test('a tab hidden mid-spin is silent until it shows, and the spin ends normally', async () => {
    const page = await soundPage();
    const before = await gameState(page);
    await tapSprite(page, 'Images/bt_spin');
    await page.waitForFunction(() => window.soundProbe.context.state === 'running');
    assert.ok(await loudest(page, 300) > 0.01, 'the reels are heard');

    const other = await page.context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    // Nothing is rendered while hidden: the context is suspended and its time stands.
    const hidden = await page.evaluate(async () => {
      const c = window.soundProbe.context;
      await new Promise((r) => setTimeout(r, 100));
      const from = c.currentTime;
      await new Promise((r) => setTimeout(r, 1500));
      return { state: c.state, rendered: c.currentTime - from };
    });
    assert.deepEqual(hidden, { state: 'suspended', rendered: 0 });
    assert.equal((await gameState(page)).isSpinning, true, 'the spin waits in the background');

    await page.bringToFront();
    await page.waitForFunction(() => window.soundProbe.context.state === 'running',
      { timeout: 5000 });
    await page.waitForFunction(() => !window.plumAutomation({ op: 'state' }).game.isSpinning,
      { timeout: 20_000 });
    const after = await gameState(page);
    assert.equal(after.credit, before.credit - before.bet + after.win);
    await other.close();
    await page.close();
    await page.context.close();
  });
});

// Evaluates `f` in the page until it holds, across the page's own navigations.
async function until(page, f, timeout = 30_000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      if (await page.evaluate(f)) return;
    } catch {
      // the page navigated meanwhile
    }
    if (Date.now() > end) throw new Error('timed out: ' + f);
    await sleep(100);
  }
}

describe('the phone page', () => {
  test('back to the page after leaving it in the same tab: SPIN spins, the credits as saved', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      addEventListener('pageshow', (e) => { if (e.persisted) sessionStorage.setItem('restored', '1'); });
    });
    await page.setViewport(phone(390, 844));
    await page.goto(server.url + AUTOMATED);
    await waitForFirstFrame(page);
    await ok(page, { op: 'tap', sprite: 'Images/bt_spin' });
    for (let t = 0; t < 30 && (await gameState(page)).isSpinning; t += 0.5)
      await ok(page, { op: 'run', seconds: 0.5 });
    await ask(page, { op: 'tap', sprite: 'Images/bt_gray' });  // a review prompt's "Later"
    const saved = await gameState(page);
    await page.waitForFunction(() => {
      const s = window.plumPage.storage;
      return !s.syncing && s.durable === s.commits;
    });

    await page.goto(server.url + 'bare/');
    await sleep(300);
    await page.goBack();
    // Restored, then started afresh on the saved state by a reload of its own.
    await until(page, () => sessionStorage.getItem('restored') === '1' &&
      performance.getEntriesByType('navigation')[0].type === 'reload' &&
      window.plumPage && window.plumPage.firstFrame);
    assert.equal(await page.evaluate(() => sessionStorage.getItem('restored')), '1',
      'the page came back from the back/forward cache');
    const back = await gameState(page);
    assert.equal(back.credit, saved.credit);
    assert.deepEqual(back.reel_index, saved.reel_index);
    await tapSprite(page, 'Images/bt_spin');
    await nextFrames(page);
    await ok(page, { op: 'run', seconds: 0.1 });
    const spinning = await gameState(page);
    assert.equal(spinning.isSpinning, true, 'the tap spun');
    assert.equal(spinning.credit, saved.credit - saved.bet);
    await page.close();
    await context.close();
  });

  for (const [width, height] of [[390, 844], [412, 915], [360, 800]]) {
    test(`on a ${width}x${height} portrait phone the frame covers the whole canvas`, async () => {
      const page = await openPage(browser, server.url + AUTOMATED, { viewport: phone(width, height) });
      const state = await gameState(page);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { w: c.clientWidth, h: c.clientHeight, pw: c.width, ph: c.height };
      });
      assert.deepEqual([canvas.w, canvas.h], [width, height]);
      assert.deepEqual([canvas.pw, canvas.ph], [width * 3, height * 3], 'one canvas pixel a device pixel');
      // The design frame has the canvas's shape: no band on any side.
      const frame = state.W_WIDTH / state.W_HEIGHT;
      assert.ok(Math.abs(frame - width / height) < 0.002, `frame ${frame} against ${width / height}`);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');
      await page.close();
    });
  }

  // Every button of the main screen takes a touch 21 CSS px off its centre in each
  // direction (a 44 px square) on the smallest common phone: pressed, it shows held; the
  // finger then slides away, so nothing is clicked. Toward a neighbour nearer than 44 px
  // the two share the gap (the nearer centre takes the touch), and the square ends at the
  // screen's edge: the probe stops 1 px short of either.
  test('every button\'s touch target is at least 44 CSS px on a 360x640 phone', async () => {
    const page = await openPage(browser, server.url + AUTOMATED, { viewport: phone(360, 640, 2) });
    const tree = (await ok(page, { op: 'tree' })).root;
    const buttons = [];
    const walk = (node, trail) => {
      if (node.active === false) return;
      if ('interactable' in node && node.interactable && node.enabled !== false)
        buttons.push({ trail, world: node.world, sprite: node.sprite });
      for (const [i, child] of (node.children || []).entries()) walk(child, `${trail}/#${i}`);
    };
    walk(tree.children.find((c) => c.name === 'GameView'), 'GameView');
    assert.ok(buttons.length >= 8, `the main screen's buttons: ${buttons.map((b) => b.sprite)}`);
    const heldAt = async (path) => {
      const now = (await ok(page, { op: 'tree' })).root;
      const parts = path.split('/');
      let n = now.children.find((c) => c.name === parts[0]);
      for (const step of parts.slice(1)) n = n.children[Number(step.slice(1))];
      return n.held === true;
    };
    for (const b of buttons) b.at = await pagePoint(page, b.world);
    const missed = [];
    const shared = [];
    for (const button of buttons) {
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        // How far this way the square may reach: 22 px, less where a neighbour or the
        // screen's edge comes first.
        let reach = 22;
        for (const other of buttons) {
          if (other === button) continue;
          const along = (other.at.x - button.at.x) * dx + (other.at.y - button.at.y) * dy;
          const across = Math.abs((other.at.x - button.at.x) * dy + (other.at.y - button.at.y) * dx);
          if (along > 0 && across < 44 && along / 2 < reach) {
            reach = along / 2;
            shared.push(`${button.sprite} and ${other.sprite}: ${along.toFixed(0)} px apart`);
          }
        }
        const edge = dx > 0 ? 360 - button.at.x : dx < 0 ? button.at.x : dy > 0 ? 640 - button.at.y : button.at.y;
        reach = Math.min(reach, edge);
        const x = button.at.x + dx * (reach - 1);
        const y = button.at.y + dy * (reach - 1);
        const session = await page.createCDPSession();
        await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
        await nextFrames(page);
        const held = await heldAt(button.trail);
        // Slide to the screen's corner and lift: a release away from the button clicks nothing.
        await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 180, y: 1 }] });
        await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await session.detach();
        await nextFrames(page);
        if (!held) missed.push(`${button.sprite} ${(reach - 1).toFixed(1)} px toward ${dx},${dy}`);
      }
    }
    assert.deepEqual(missed, []);
    console.log(`neighbours nearer than 44 px: ${[...new Set(shared)].join('; ') || 'none'}`);
    assert.equal((await gameState(page)).isSpinning, false, 'no button was clicked');
    await page.close();
  });

  test('a landscape phone shows the portrait frame with the hint to turn the phone', async () => {
    const page = await openPage(browser, server.url + AUTOMATED, { viewport: phone(844, 390) });
    const state = await gameState(page);
    assert.ok(state.W_HEIGHT > state.W_WIDTH, 'the frame is portrait');
    const hint = await page.evaluate(() => {
      const t = document.getElementById('turn');
      const r = t.getBoundingClientRect();
      return { shown: getComputedStyle(t).display !== 'none', text: t.textContent, right: r.right };
    });
    assert.equal(hint.shown, true);
    assert.match(hint.text, /Turn your phone/);
    // The hint lies in the band beside the frame, not over it.
    const frameLeft = (844 - 390 * (state.W_WIDTH / state.W_HEIGHT)) / 2;
    assert.ok(hint.right <= frameLeft + 1, `hint ends at ${hint.right}, the frame starts at ${frameLeft}`);
    await page.close();
  });

  test('the help screen lists the taps on a phone', async () => {
    const page = await openPage(browser, server.url + AUTOMATED, { viewport: phone(390, 844) });
    await ok(page, { op: 'tap', sprite: 'Images/bt_help' });
    await ok(page, { op: 'run', seconds: 0.5 });
    const tree = (await ok(page, { op: 'tree' })).root;
    const texts = [];
    const walk = (n) => { if (n.text) texts.push(n.text); (n.children || []).forEach(walk); };
    walk(tree);
    assert.ok(texts.includes('SPIN: spin'), texts.join(' | '));
    assert.ok(!texts.includes('Space: spin'));
    await page.close();
  });

  test('after the site\'s data is cleared mid-session, a spin is kept across a reload', async () => {
    const context = await browser.createBrowserContext();
    const page = await openPage(browser, server.url + AUTOMATED, { context, viewport: phone(390, 844) });
    await page.waitForFunction(() => {
      const s = window.plumPage.storage;
      return !s.syncing && s.durable === s.commits;
    });
    const session = await page.createCDPSession();
    await session.send('Storage.clearDataForOrigin',
      { origin: new URL(server.url).origin, storageTypes: 'indexeddb' });
    await session.detach();
    await ok(page, { op: 'tap', sprite: 'Images/bt_spin' });
    for (let t = 0; t < 30 && (await gameState(page)).isSpinning; t += 0.5)
      await ok(page, { op: 'run', seconds: 0.5 });
    await ask(page, { op: 'tap', sprite: 'Images/bt_gray' });
    const played = await gameState(page);
    // The copy after the spin may fail once, on the connection the clearing closed; the
    // next one writes the store anew.
    await ok(page, { op: 'run', seconds: 0.1 });
    await page.waitForFunction(() => {
      const s = window.plumPage.storage;
      return !s.syncing && s.durable === s.commits;
    }, { timeout: 15_000 });
    await page.reload();
    await waitForFirstFrame(page);
    const again = await gameState(page);
    assert.equal(again.credit, played.credit);
    assert.equal(again.spin_count, 1);
    await page.close();
    await context.close();
  });

  // Draw calls counted on the page's WebGL: none on a still screen (the glow of the
  // free-credits button switched off by collecting the video reward), and the first change
  // is drawn in the frame after it.
  test('a still screen draws nothing, and the first change draws at once', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.glDraws = 0;
      for (const C of [WebGLRenderingContext, WebGL2RenderingContext])
        for (const name of ['drawArrays', 'drawElements', 'clear']) {
          const f = C.prototype[name];
          C.prototype[name] = function (...a) { window.glDraws++; return f.apply(this, a); };
        }
    });
    await page.setViewport(phone(390, 844));
    await page.goto(server.url + '?seed=7');
    await waitForFirstFrame(page);
    await ok(page, { op: 'service', name: 'rewarded', set: { ready: { rewardedVideo: true } } });
    await ok(page, { op: 'tap', sprite: 'Images/bt_free' });
    await ok(page, { op: 'tap', name: 'RewardAds' });
    await ok(page, { op: 'service', name: 'rewarded', set: { finish: 'finished' } });
    await sleep(500);
    const tree = (await ok(page, { op: 'tree' })).root;
    const close = findNode(tree.children.find((c) => c.name === 'FreeView'),
      (n) => n.sprite === 'Images/bt_close' && n.active !== false);
    assert.ok(close, 'the free-credits screen has its close button');
    await ok(page, { op: 'tap', sprite: 'Images/bt_close' });
    // An advert or a review prompt may follow the close.
    await sleep(1500);
    await ask(page, { op: 'tap', sprite: 'Images/bt_gray' });
    await sleep(1500);
    const still = await page.evaluate(async () => {
      const from = window.glDraws;
      await new Promise((r) => setTimeout(r, 2000));
      return window.glDraws - from;
    });
    assert.ok(still <= 2 * 4, `${still} draw calls in 2 s of a still screen`);
    const where = await pagePoint(page, (await spriteNode(page, 'Images/bt_betone')).world);
    const from = await page.evaluate(() => window.glDraws);
    await page.touchscreen.tap(where.x, where.y);
    const drawn = await page.evaluate(async (from) => {
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return window.glDraws - from;
    }, from);
    assert.ok(drawn > 0, 'the tap on BET ONE is drawn in the next frames');
    await page.close();
    await context.close();
  });

  test('F11 goes fullscreen at the first press, and the game\'s log is information', async () => {
    const page = await openPage(browser, server.url + AUTOMATED);
    const types = [];
    page.on('console', (m) => types.push([m.type(), m.text()]));
    await ok(page, { op: 'tap', sprite: 'Images/bt_betone' });  // logs a line
    await page.keyboard.press('F11');
    await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
    await page.keyboard.press('F11');
    await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
    await page.reload();
    await waitForFirstFrame(page);
    const first = types.find(([, text]) => /^First frame shown/.test(text));
    assert.ok(first, types.map((t) => t.join(' ')).join('\n'));
    assert.equal(first[0], 'info');
    await page.close();
  });
});
