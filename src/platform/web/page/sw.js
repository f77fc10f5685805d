// The page's service worker: keeps the files of one build for play without a network.
// Installing it keeps the page's shell (the page, its script, the program and its data,
// the manifest and the icons); the page then hands it the picture set it loaded. The page
// itself and the other files without a hash in their name come from the network when it
// answers, so the next start after a new build runs the new page with the files it names;
// files with a hash in their name never change and come from the kept copy first.
'use strict';

const BUILD = __PLUM_BUILD__;
const CACHE = 'plumparade-' + BUILD.version;
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(BUILD.shell))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('plumparade-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// { keep: [url, ...] }: files the page loaded and checked; answered { kept: true }.
self.addEventListener('message', (event) => {
  const keep = event.data && event.data.keep;
  if (!Array.isArray(keep)) return;
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const url of keep) if (!(await cache.match(url))) await cache.add(url);
    event.source && event.source.postMessage({ kept: BUILD.version });
  }).catch(() => event.source && event.source.postMessage({ kept: false })));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (HASHED.test(url.pathname)) {
    event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
    return;
  }
  // The page and the other unhashed files: the network's, else the kept copy (the page
  // by its address without the query).
  event.respondWith(fetch(request).catch(async () => {
    const kept = await caches.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    if (request.mode === 'navigate') {
      const page = await caches.match('./');
      if (page) return page;
    }
    return Response.error();
  }));
});
