// The service worker: keeps the game's files so that a second visit plays offline.
//
// The build writes the version (a hash of every file it serves) and the list of files into this
// script, so a new build is a new script: the browser installs it beside the old one, it fetches
// the new files into a cache of its own, and once it takes over the old cache is deleted. The
// page is never served half old, half new.
//
// The app's icons, which only the manifest names, are kept when they are first asked for (the
// browser asks when the page is installed), not fetched on a first visit that may never need
// them.
const kVersion = '@VERSION@';
const kFiles = '@FILES@'.split(' ');
const kLater = '@LATER@'.split(' ');
const kCache = 'vexar-' + kVersion;

// A file as the server has it now, revalidated, so that what the browser has just loaded costs
// only headers. The page is asked for as the folder, as the visitor's browser asked for it.
function keep(cache, name) {
  const url = name === 'index.html' ? './' : name;
  return fetch(new Request(url, {cache: 'no-cache'})).then((response) => {
    if (!response.ok) throw new TypeError(`${url}: ${response.status}`);
    return cache.put(name, response);
  });
}

self.addEventListener('install', (event) => {
  event.waitUntil(
      caches.open(kCache)
          .then((cache) => Promise.all(
                    kFiles.filter((f) => !kLater.includes(f)).map((f) => keep(cache, f))))
          .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
      caches.keys()
          .then(
              (names) => Promise.all(names.filter((n) => n.startsWith('vexar-') && n !== kCache)
                                         .map((n) => caches.delete(n))))
          .then(() => self.clients.claim()));
});

// The game's files come from the cache of this version; anything else (nothing the page asks
// for) goes to the network as usual. The folder itself (with or without a query: ?mute) is the
// page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!kFiles.includes(name)) return;
  event.respondWith(caches.open(kCache).then((cache) => cache.match(name).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      if (response.ok) cache.put(name, response.clone());
      return response;
    });
  })));
});
