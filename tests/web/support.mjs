// What the browser page's tests share: the built page served from a local server that
// stops by itself, Debian's chromium (or PLUM_CHROMIUM, or the first chromium on PATH)
// started headless with a new empty profile, and the page's automation function.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serve } from '../../tools/web_server/serve.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The built page and the desktop build the page is compared with.
export const pageDir = process.env.PLUM_WEB_DIR || path.join(repo, 'build/web/bin');
export const desktopBin = process.env.PLUM_DESKTOP_BIN || path.join(repo, 'build/default/bin');

export function findChromium() {
  if (process.env.PLUM_CHROMIUM) return process.env.PLUM_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set PLUM_CHROMIUM');
}

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// A browser with a profile of its own, which goes with it; `extra` adds flags. With
// `defaultAutoplay` the browser keeps its own rule for when sound may start.
export async function startBrowser(extra = [], { defaultAutoplay = false } = {}) {
  const profile = tempDir('plum-chromium-');
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
    // Loopback only: every host name but 127.0.0.1 resolves to nothing and anything that
    // would still go out meets a proxy that is not there, whatever a page opens.
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    '--proxy-server=http://127.0.0.1:9',
    // WebGL on the CPU, as headless has no GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // Sound may start before a press: the tests press nothing for it.
    ...(defaultAutoplay ? [] : ['--autoplay-policy=no-user-gesture-required']),
    ...extra,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, ignoreDefaultArgs: ['--headless=new'],
    protocolTimeout: 120_000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Closes a browser context. A context whose pages registered the page's service worker may
// answer the first try with "Session with given id not found" while the worker's own
// session goes, having closed it all the same: a second try is told it is gone (or closes
// it, if the first did not).
export async function closeContext(browser, context) {
  try {
    await context.close();
  } catch (e) {
    if (!/Session with given id not found/.test(e.message)) throw e;
    await new Promise((r) => setTimeout(r, 500));
    // The browser's answer to a second try says whether the first one closed it.
    try {
      await context.close();
    } catch (again) {
      if (!/Failed to find context/.test(again.message)) throw again;
    }
  }
}

// The page's folder on a local server for this test file; it stops after `minutes` at most.
export async function startServer(minutes = 20, extra = {}) {
  const server = await serve(pageDir, 0, extra);
  const timer = setTimeout(() => server.close(), minutes * 60_000);
  timer.unref();
  server.url = `http://127.0.0.1:${server.address().port}/`;
  const close = server.close.bind(server);
  server.close = () => {
    clearTimeout(timer);
    server.closeAllConnections?.();
    close();
  };
  return server;
}

// Opens the page in a browser context of its own (its own storage, which goes when the
// page is closed) and waits for its first frame; the page's console goes to `log`.
export async function openPage(browser, url, { viewport = { width: 540, height: 960 }, log, context } = {}) {
  const own = context || (await browser.createBrowserContext());
  const page = await own.newPage();
  if (!context) {
    const close = page.close.bind(page);
    page.close = async () => {
      await close();
      await own.close();
    };
  }
  await page.setViewport(viewport);
  const lines = log || [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  page.lines = lines;
  await page.goto(url);
  await waitForFirstFrame(page);
  return page;
}

export async function waitForFirstFrame(page, timeout = 30_000) {
  await page.waitForFunction(
    () => window.plumPage && (window.plumPage.firstFrame || window.plumPage.stopped), { timeout });
  const stopped = await page.evaluate(() => window.plumPage.stopped);
  if (stopped) throw new Error('the page stopped: ' + stopped);
}

// One request, one answer, through the page's automation function; ok:false throws.
export async function ask(page, request) {
  const answer = await page.evaluate((r) => window.plumAutomation(r), request);
  return answer;
}
export async function ok(page, request) {
  const answer = await ask(page, request);
  if (!answer.ok) throw new Error(`${JSON.stringify(request)} answered ${JSON.stringify(answer)}`);
  return answer;
}
export async function gameState(page) {
  return (await ok(page, { op: 'state' })).game;
}

// The node of the tree with this name (depth first), or null.
export function findNode(node, test) {
  if (test(node)) return node;
  for (const child of node.children || []) {
    const found = findNode(child, test);
    if (found) return found;
  }
  return null;
}

// Where a point of the design frame (origin at its centre, y up) is on the page: the frame
// is letterboxed in the canvas.
export async function pagePoint(page, world) {
  const state = await gameState(page);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const scale = Math.min(box.w / state.W_WIDTH, box.h / state.W_HEIGHT);
  return { x: box.x + box.w / 2 + world[0] * scale, y: box.y + box.h / 2 - world[1] * scale };
}

export async function spriteNode(page, sprite) {
  const tree = (await ok(page, { op: 'tree' })).root;
  return findNode(tree, (n) => n.sprite === sprite && n.active !== false);
}

// The desktop program headless under automation, for comparing with the page.
export class DesktopGame {
  constructor(args) {
    this.process = spawn(path.join(desktopBin, 'plumparade'), ['--headless', '--automation', ...args],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    this.lines = readline.createInterface({ input: this.process.stdout })[Symbol.asyncIterator]();
  }
  async ask(request) {
    this.process.stdin.write(JSON.stringify(request) + '\n');
    const { value, done } = await this.lines.next();
    if (done) throw new Error('the desktop program ended');
    return JSON.parse(value);
  }
  async ok(request) {
    const answer = await this.ask(request);
    if (!answer.ok) throw new Error(`${JSON.stringify(request)} answered ${JSON.stringify(answer)}`);
    return answer;
  }
  async close() {
    await this.ask({ op: 'quit' }).catch(() => {});
    this.process.stdin.end();
    await new Promise((resolve) => this.process.once('exit', resolve));
  }
}
