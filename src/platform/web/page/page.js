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

  function say(key, text) {
    if (text) messages.set(key, text); else messages.delete(key);
    messageBox.textContent = '';
    for (const line of messages.values()) {
      const div = document.createElement('div');
      div.textContent = line;
      messageBox.appendChild(div);
    }
    messageBox.style.display = messages.size ? 'block' : 'none';
  }
  function stop(text) {
    loading.style.display = 'none';
    say('stop', text);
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
  const args = ['--data-dir', '/data', '--cache-dir', '/cache'];
  if (query.has('automation')) args.push('--automation');
  for (const name of ['seed', 'clock', 'screen'])
    if (query.has(name)) args.push('--' + name, query.get(name));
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
        say('storage', 'The browser did not keep the last progress: it will try again.');
        if (!again) retry = setTimeout(copyToStorage, 2000);
      } else {
        storage.durable = upTo;
        if (storage.failures) say('storage', '');
      }
      if (again) { again = false; copyToStorage(); }
    });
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
    setStatus(text) {
      // "Downloading data... (done/total)" from the loader of the .data file.
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
      if (text) statusText.textContent = text.replace(/\s*\(.*\)$/, '…');
    },
    printErr(text) { console.warn(text); },
    print(text) { console.log(text); },
    onAbort(what) { stop('The game stopped: ' + what); },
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
  function load() {
    say('tab', '');
    const script = document.createElement('script');
    script.src = 'plumparade.js';
    script.onerror = function () { stop('The game could not be loaded from the server.'); };
    document.body.appendChild(script);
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
