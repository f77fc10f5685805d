// The page around the game: checks that the browser can run it, takes the store's lock so
// only one tab plays, loads the saved files from the browser's storage, shows the loading
// progress, starts the program and makes its saved files durable when it asks (after a
// commit or another store's write), and says why when the program reports a failed start. Tests
// reach the automation protocol through window.plumAutomation(request) -> answer.
'use strict';

(function () {
  const statusText = document.getElementById('status');
  const fill = document.getElementById('fill');
  const loading = document.getElementById('loading');
  const messageBox = document.getElementById('message');
  const messages = new Map();  // what each part of the page says, shown one per line

  const closed = new Set();  // messages the player closed: not shown again as they are
  // A message lies over the top of the game, where its small buttons are, so each line
  // can be closed; one that cannot (the game does not run) has no close button.
  // `action` puts a button on the line ({ label, run }).
  function say(key, text, { closable = key !== 'stop', action = null } = {}) {
    if (text) {
      if (messages.get(key)?.text !== text) closed.delete(key);
      messages.set(key, { text, closable, action });
    } else {
      messages.delete(key);
      closed.delete(key);
    }
    messageBox.textContent = '';
    let shown = 0;
    for (const [k, line] of messages) {
      if (closed.has(k)) continue;
      const div = document.createElement('div');
      div.className = 'line';
      const span = document.createElement('span');
      span.textContent = line.text;
      div.appendChild(span);
      if (line.action) {
        const button = document.createElement('button');
        button.textContent = line.action.label;
        button.addEventListener('click', line.action.run);
        div.appendChild(button);
      }
      if (line.closable) {
        const close = document.createElement('button');
        close.className = 'close';
        close.setAttribute('aria-label', 'Close this message');
        close.textContent = '\u00d7';
        close.addEventListener('click', function () { closed.add(k); say(k, line.text); });
        div.appendChild(close);
      }
      messageBox.appendChild(div);
      shown++;
    }
    messageBox.style.display = shown ? 'block' : 'none';
  }
  // `retry` offers a Retry button, which loads the page again, its files past the browser's
  // cache (which may hold the damaged copy).
  const REFETCH = 'plumparade-refetch';
  function retryLoading() {
    try { sessionStorage.setItem(REFETCH, '1'); } catch (e) { /* no session storage */ }
    location.reload();
  }
  function stop(text, { retry = false } = {}) {
    loading.style.display = 'none';
    say('stop', text, retry ? { action: { label: 'Retry', run: retryLoading } } : {});
    window.plumPage.stopped = text;
  }

  // What tests and the page read: the storage's state and the program's state of loading.
  window.plumPage = {
    started: false,     // the program's main has run
    firstFrame: false,  // the first frame is on the canvas
    stopped: '',        // why the game does not run, when it does not
    storage: { refused: false, commits: 0, durable: 0, syncing: false, failures: 0 },
    loadStart: performance.now(),
    startedAt: 0,     // the program is loaded and its main about to run
    firstFrameAt: 0,
  };

  function webglMissing() {
    try {
      const c = document.createElement('canvas');
      return !(c.getContext('webgl2') || c.getContext('webgl'));
    } catch (e) {
      return true;
    }
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    stop('This browser cannot run the game: it has no WebAssembly. Try a current browser.');
    return;
  }
  if (webglMissing()) {
    stop('This browser cannot draw the game: WebGL is off or missing. Turn on hardware ' +
         'acceleration or try another browser.');
    return;
  }

  // The query picks what a test or a deployment needs: ?automation (game time moves only by
  // "run"), seed=N, clock=TIME, screen=WxH@DPI, and settings=PATH, a settings file of the
  // page's own server in place of the built-in development one.
  const query = new URLSearchParams(location.search);
  let frameAspect = 0;  // the game frame's width over its height, when the page chose it
  let screenArgument = query.get('screen');
  const args = ['--data-dir', '/data', '--cache-dir', '/cache'];
  if (query.has('automation')) args.push('--automation');
  for (const name of ['seed', 'clock', 'screen'])
    if (query.has(name)) args.push('--' + name, query.get(name));
  // The game's screen is the page's own shape in device pixels (the canvas's CSS size,
  // inside the safe area, times the pixel ratio), so a portrait phone is filled edge to
  // edge. A landscape window gets the portrait frame of the same screen turned upright.
  if (!query.has('screen')) {
    const box = document.getElementById('stage').getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    let w = Math.max(1, Math.round(box.width * ratio));
    let h = Math.max(1, Math.round(box.height * ratio));
    if (w > h) [w, h] = [h, w];
    frameAspect = w / h;
    screenArgument = `${Math.min(w, 16384)}x${Math.min(h, 16384)}@${Math.round(160 * ratio)}`;
    args.push('--screen', screenArgument);
  }
  const given = /^(\d+)x(\d+)@/.exec(screenArgument || '');
  if (given && !frameAspect) frameAspect = Number(given[1]) / Number(given[2]);
  let settingsText = null;
  const SETTINGS_FILE = '/page-settings/settings.json';

  const storage = window.plumPage.storage;
  let again = false;
  let retry = 0;  // the timer of the next try after a failed copy
  // One copy of the saved files to the browser's storage at a time; a request during one
  // makes another follow, so the last commit always gets a copy of its own. A failed copy
  // is tried again a little later, whether or not the game writes again.
  function copyToStorage() {
    if (storage.refused) return;
    if (storage.syncing) { again = true; return; }
    clearTimeout(retry);
    retry = 0;
    storage.syncing = true;
    const upTo = storage.commits;
    Module.FS.syncfs(false, function (error) {
      storage.syncing = false;
      if (error) {
        storage.failures++;
        // The store's database may be gone (the site's data cleared) with its connection
        // closed under it: the next copy opens it anew, finds it empty and writes every
        // saved file again from memory.
        forgetStorageConnections();
        say('storage', 'The browser did not keep the last progress: it will try again.');
        if (!again) retry = setTimeout(copyToStorage, 2000);
      } else {
        storage.durable = upTo;
        if (storage.failures) say('storage', '');
      }
      if (again) { again = false; copyToStorage(); }
    });
  }

  function forgetStorageConnections() {
    const fs = Module.IDBFS || (typeof IDBFS !== 'undefined' ? IDBFS : null);
    if (!fs || !fs.dbs) return;
    for (const name of Object.keys(fs.dbs)) {
      try { fs.dbs[name].close(); } catch (e) { /* already closed */ }
      delete fs.dbs[name];
    }
  }

  const canvas = document.getElementById('canvas');
  window.Module = {
    arguments: args,
    canvas: canvas,
    // The program's services on the page (see src/platform/web/page_services.h).
    plum: {
      openInNewTab(url) { window.open(url, '_blank', 'noopener'); },
      makeDurable() { storage.commits++; copyToStorage(); },
      startFailed(why) {
        if (!window.plumPage.stopped) stop('The game could not start: ' + why);
      },
      firstFrameShown() {
        window.plumPage.firstFrame = true;
        window.plumPage.firstFrameAt = performance.now();
        loading.style.display = 'none';
        placeMessages();
        offerFullscreen();
        keepForOffline();
      },
    },
    preRun: [function () {
      // The language as the desktop reads it from its locale: "pt-BR" reads as "pt_BR".
      Module.ENV.LANG = (navigator.language || 'C').replace('-', '_') + '.UTF-8';
      const FS = Module.FS;
      if (settingsText !== null) {
        FS.mkdir('/page-settings');
        FS.writeFile(SETTINGS_FILE, settingsText);
      }
      FS.mkdir('/data');
      FS.mkdir('/cache');
      let idb = null;
      try { idb = window.indexedDB; } catch (e) { idb = null; }
      if (!idb) { refuse(); return; }
      FS.mount(Module.IDBFS || IDBFS, {}, '/data');
      FS.mount(Module.IDBFS || IDBFS, {}, '/cache');
      Module.addRunDependency('saved files');
      FS.syncfs(true, function (error) {
        if (error) refuse();
        Module.removeRunDependency('saved files');
      });
    }],
    onRuntimeInitialized() {
      window.plumPage.started = true;
      window.plumPage.startedAt = performance.now();
    },
    // The page fetched and checked every file (see fetchAll): the program is compiled from
    // those bytes and the data loaders take theirs from them.
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(fetched.get('plumparade.wasm'), imports)
        .then((made) => done(made.instance, made.module))
        .catch((e) => stop('The game\'s program could not be started (' + e.message + ').',
          { retry: true }));
      return {};
    },
    getPreloadedPackage(name) {
      const base = name.slice(name.lastIndexOf('/') + 1);
      const bytes = fetched.get(base);
      return bytes ? bytes.buffer : null;
    },
    setStatus() {},  // the page shows the loading itself
    // The game's log is its error output: information, not warnings (a failed start comes
    // through startFailed).
    printErr(text) { console.info(text); },
    print(text) { console.log(text); },
    onAbort(what) { stop('The game stopped (' + what + ').', { retry: true }); },
  };
  function refuse() {
    storage.refused = true;
    say('storage', 'This browser keeps no data for this page (private mode?): nothing is ' +
        'saved, the game plays on.');
  }

  window.plumAutomation = function (request) {
    if (!window.plumPage.started) return { ok: false, error: 'the game has not started' };
    const line = typeof request === 'string' ? request : JSON.stringify(request);
    return JSON.parse(Module.ccall('plum_automation', 'string', ['string'], [line]));
  };
  window.addEventListener('pagehide', function () {
    if (window.plumPage.started) Module.ccall('plum_leave', null, [], []);
  });
  // Back to a page kept in the browser's back/forward cache: its game ended when the page
  // was left, so the page starts afresh on the saved state, once the copy to storage the
  // leaving started has finished.
  window.addEventListener('pageshow', function (event) {
    if (!event.persisted || !window.plumPage.started) return;
    const again = function () {
      if (storage.syncing) { setTimeout(again, 20); return; }
      location.reload();
    };
    again();
  });

  // Sound. The browser lets sound start only from a press: the tap's end (touchend,
  // pointerup, click) or a key, not a touch's start. Each of those resumes the sound if it
  // is waiting; a hidden tab is silent, and sound comes back when it shows again if the
  // game's sound switch is on.
  function soundContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  function soundSwitchOn() {
    const answer = window.plumAutomation({ op: 'state' });
    return !answer.ok || answer.game.isSound !== false;
  }
  function resumeSound() {
    const context = soundContext();
    if (context && context.state === 'suspended' && !document.hidden)
      context.resume().catch(function () {});
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown', 'mousedown'])
    document.addEventListener(type, resumeSound, { capture: true, passive: true });
  document.addEventListener('visibilitychange', function () {
    const context = soundContext();
    if (!context) return;
    if (document.hidden) {
      if (context.state === 'running') context.suspend().catch(function () {});
    } else if (soundSwitchOn()) {
      resumeSound();
    }
  });

  // Fullscreen from the key press itself (F11, Alt+Enter): a browser grants it only inside
  // the press's own handler, so the page asks for it here and the game does not see the key.
  window.addEventListener('keydown', function (event) {
    const key = event.key === 'F11' || (event.key === 'Enter' && event.altKey);
    if (!key || event.repeat) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    toggleFullscreen();
  }, true);
  // In landscape the frame is a column in the middle; the band beside it, when wide enough
  // for a line of text, carries the hint to hold the phone upright.
  const turn = document.getElementById('turn');
  function placeHint() {
    const box = document.getElementById('stage').getBoundingClientRect();
    const band = frameAspect ? (box.width - box.height * frameAspect) / 2 : 0;
    turn.style.width = Math.max(0, Math.floor(band)) + 'px';
    turn.classList.toggle('room', band >= 96);
  }
  // Messages sit just below the frame's top row of buttons (over the title, which they
  // may hide), so they never cover a button of the main screen.
  const TOP_ROW_UNITS = 72;
  function placeMessages() {
    const box = document.getElementById('stage').getBoundingClientRect();
    let top = box.top;
    if (frameAspect && window.plumPage.firstFrame) {
      const frameWidth = Math.max(640, 1136 * frameAspect);
      const frameHeight = frameWidth / frameAspect;
      const shown = Math.min(box.height, box.width / frameAspect);
      top += (box.height - shown) / 2 + TOP_ROW_UNITS * shown / frameHeight;
    }
    messageBox.style.top = Math.round(top) + 'px';
  }
  function placeAll() { placeHint(); placeMessages(); }
  window.addEventListener('resize', placeAll);
  placeAll();

  // Touch players have no F11: where the page is not already standalone, a line offers
  // full screen once the game shows; it goes at the first touch on the game.
  function offerFullscreen() {
    const touch = matchMedia('(pointer: coarse)').matches;
    const inBrowser = matchMedia('(display-mode: browser)').matches;
    if (!touch || !inBrowser || !document.fullscreenEnabled || document.fullscreenElement) return;
    say('fullscreen', 'Play on the whole screen?', {
      action: { label: 'Full screen', run() { say('fullscreen', ''); toggleFullscreen(); } },
    });
    canvas.addEventListener('touchend', function () { say('fullscreen', ''); }, { once: true });
    window.plumPage.fullscreenOffered = true;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }

  function start() {
    if (query.has('settings')) {
      const url = new URL(query.get('settings'), location.href);
      if (url.origin !== location.origin) {
        stop('The settings must come from the page\'s own server.');
        return;
      }
      fetch(url, { cache: 'no-store' })
        .then((r) => { if (!r.ok) throw new Error('status ' + r.status); return r.text(); })
        .then((text) => {
          settingsText = text;
          args.push('--settings', SETTINGS_FILE);
          load();
        })
        .catch((e) => stop('The settings file could not be read: ' + e.message));
      return;
    }
    load();
  }
  // The build's files (index.html names them with their sizes and hashes), fetched by the
  // page with one progress bar over all of them and checked before use: a missing or
  // damaged file stops with a message and a Retry, never with the bar standing or the
  // runtime's own text.
  const build = window.plumBuild;
  const fetched = new Map();  // base name ("plumparade.data") -> bytes, checked
  function pictureSet() {
    // The design frame's pixels per unit on this screen, as the game will compute them.
    const m = /^(\d+)x(\d+)@/.exec(screenArgument || '');
    if (!m) return ['2x'];
    const w = Number(m[1]);
    const h = Number(m[2]);
    const unit = w / h > 640 / 1136 ? h / 1136 : w / 640;
    const sets = [unit > 1 ? '2x' : '1x'];
    for (const [name, set] of Object.entries(build.pictures))
      if (set.further && Math.abs(set.scale - unit) <= 0.01 * unit) sets.push(name);
    return sets;
  }
  async function fetchAll(wanted) {
    let refetch = false;
    try { refetch = sessionStorage.getItem(REFETCH) === '1'; } catch (e) { /* none */ }
    const total = wanted.reduce((n, f) => n + f.size, 0);
    let done = 0;
    const show = () => {
      fill.style.width = (100 * done / Math.max(1, total)).toFixed(1) + '%';
      statusText.textContent = `Loading… ${Math.floor(100 * done / Math.max(1, total))} %`;
    };
    show();
    await Promise.all(wanted.map(async (file) => {
      let response;
      try {
        response = await fetch(file.url, refetch ? { cache: 'reload' } : {});
      } catch (e) {
        throw new Error(`${file.name} could not be fetched: the server did not answer`);
      }
      if (!response.ok)
        throw new Error(`${file.name} is missing on the server (status ${response.status})`);
      const bytes = new Uint8Array(file.size);
      let at = 0;
      const reader = response.body.getReader();
      for (;;) {
        let part;
        try {
          part = await reader.read();
        } catch (e) {
          throw new Error(`${file.name} came cut short`);
        }
        if (part.done) break;
        if (at + part.value.length > file.size) throw new Error(`${file.name} is damaged (too long)`);
        bytes.set(part.value, at);
        at += part.value.length;
        done += part.value.length;
        show();
      }
      if (at !== file.size) throw new Error(`${file.name} is damaged (${at} of ${file.size} bytes)`);
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      if (hex !== file.sha256) throw new Error(`${file.name} is damaged (its content differs)`);
      fetched.set(file.name, bytes);
    }));
    try { sessionStorage.removeItem(REFETCH); } catch (e) { /* none */ }
  }
  function runScript(name) {
    const script = document.createElement('script');
    script.textContent = new TextDecoder().decode(fetched.get(name));
    document.body.appendChild(script);
  }
  function load() {
    say('tab', '');
    if (!build) {
      stop('This page has no table of the game\'s files: it was not built whole.');
      return;
    }
    const sets = pictureSet();
    const wanted = [];
    const add = (name, entry) => wanted.push({ name, url: entry.url, size: entry.size, sha256: entry.sha256 });
    for (const name of ['plumparade.wasm', 'plumparade.data', 'plumparade.js']) add(name, build.files[name]);
    for (const set of sets) {
      add(`pictures-${set}.js`, build.pictures[set].js);
      add(`pictures-${set}.data`, build.pictures[set].data);
    }
    window.plumPage.loaded = wanted.map((f) => f.url);
    fetchAll(wanted).then(function () {
      statusText.textContent = 'Starting…';
      // The picture loaders first: they join the program's own data loading.
      for (const set of sets) runScript(`pictures-${set}.js`);
      runScript('plumparade.js');
    }).catch(function (e) {
      stop('The game could not be loaded: ' + e.message + '.', { retry: true });
    });
  }

  // After the first frame the page's service worker keeps what this device loaded, for play
  // without a network; window.plumPage.offline tells when it has.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !build) return;
    const keep = ['./'].concat(window.plumPage.loaded);
    navigator.serviceWorker.addEventListener('message', function (event) {
      if (event.data && event.data.kept === build.version) window.plumPage.offline = true;
    });
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function (registration) {
      const ask = function () {
        const worker = registration.active;
        if (worker) worker.postMessage({ keep });
      };
      ask();
      // A worker of a newer build may take over meanwhile: it is asked again.
      navigator.serviceWorker.addEventListener('controllerchange', ask);
    }).catch(function (e) {
      console.info('No offline play: ' + e.message);
    });
  }

  // Only one tab plays: a second one says so and starts when the first is closed. The lock
  // goes with the tab that holds it, however that tab ends.
  if (navigator.locks && navigator.locks.request) {
    const held = new Promise(function () {});  // never settles: held for the page's life
    navigator.locks.request('plumparade-store', { ifAvailable: true }, function (lock) {
      if (lock) { start(); return held; }
      say('tab', 'The game is open in another tab of this browser. Close that tab to play ' +
          'here; this one starts by itself then.');
      statusText.textContent = 'Waiting for the other tab…';
      navigator.locks.request('plumparade-store', function () { start(); return held; });
      return undefined;
    });
  } else {
    start();
  }
})();
