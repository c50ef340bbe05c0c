// The page around the game: loading, the start on the first gesture, the keyboard, pause and
// the end, fullscreen and the canvas. Bundled in front of the compiled game with
// tone_worklet.js, sound_output.js (the sound), touch.js (the touch buttons) and gamepad.js, so
// the page loads one script.
//
// The game calls in through VexarPage (backends/web/page.cpp and page_hooks.cpp); the page calls
// the game through the functions page_events.cpp and page_hooks.cpp export. Every key the page
// gives the game, from the keyboard, the touch buttons or a gamepad, goes the same way: a key
// down and a key up into the backend, which types it and repeats it while held in game time.

// main() waits for the player's first gesture: browsers start sound only after one.
Module['noInitialRun'] = true;

var VexarPage = (function() {
  const kWidth = 320;
  const kHeight = 200;
  // The mouse pointer and the toolbar fade after this long without a move.
  const kPointerQuiet_ms = 2500;

  // Times in ms of performance.now (0 is the start of the page's navigation); for the player's
  // curiosity, the browser test and bench/web_cpu.mjs.
  const stats = {
    scriptStart_ms: performance.now(),
    ready_ms: 0,       // the game is loaded and compiled
    started_ms: 0,     // main() was called, after the first gesture
    firstFrame_ms: 0,  // the first picture reached the canvas
    presents: 0,       // pictures drawn into the canvas
    unchanged: 0,      // presents of a picture the canvas already showed, not drawn again
    games: 0,          // runs of the game begun (Play again begins another)
  };
  // The sound output's figures (sound_output.js): audio, audioIdle, underruns, trims, peak.
  Object.defineProperties(stats, {
    audio: {get: () => VexarSound.stats.audio, enumerable: true},
    audioIdle: {get: () => VexarSound.stats.idle, enumerable: true},
    underruns: {get: () => VexarSound.stats.underruns, enumerable: true},
    trims: {get: () => VexarSound.stats.trims, enumerable: true},
    peak: {get: () => VexarSound.stats.peak, enumerable: true},
  });
  // The game's sleeps so far: each gives the page its thread until a timer wakes the game.
  Object.defineProperty(stats, 'sleeps', {
    get: () => (started && !stopped ? Module['_vexar_sleeps']() : 0),
    enumerable: true,
  });

  const search = new URLSearchParams(location.search);

  let canvas = null;
  let context = null;
  let image = null;  // the game's picture in the wasm heap, as the ImageData drawn from
  const elements = {};

  let runtimeReady = false;
  let startWanted = false;  // the first gesture came
  let audioSetUp = false;   // the sound output is made (or known to be missing)
  let started = false;
  let ended = false;    // the game ended (ESC in the menu) or stopped; Play again starts anew
  let stopped = false;  // an internal error: nothing to play again

  const touchDevice = () => document.body.classList.contains('touch');

  // --- Keys ---

  const gameRuns = () => started && !ended && !stopped;

  // A KeyboardEvent handed to the game raw (page_keys.cpp): its key, its code, its modifiers.
  function keyCall(name, event, down) {
    const altGraph =
        typeof event.getModifierState === 'function' && event.getModifierState('AltGraph');
    const flags = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
        (altGraph ? 8 : 0) | (event.shiftKey ? 16 : 0);
    return withString(event.key || '', (key) => withString(
        event.code || '', (code) => Module[name](key, code, flags, down)));
  }
  // What a key is, as port/input decides it: {port}, {game}, {character} or {} (the browser's).
  const keyOf = (event) => JSON.parse(UTF8ToString(keyCall('_vexar_translate_key', event)));
  function translateKey(event) {
    const what = keyOf(event);
    return what.port ? {port: what.port} : what.game ? {game: what.game} : {};
  }

  function onKeyDown(event) {
    // A button of the veil (Play again) takes Enter and SPACE; anywhere else, a toolbar's or a
    // touch pad's button that has the focus among them, the game's keys are the game's.
    const target = event.target;
    if (target && target.closest && target.closest('#overlay') &&
        (event.key === 'Enter' || event.key === ' ')) {
      return;
    }
    if (!elements.textView.hidden) {
      if (event.key === 'Escape' || event.key === 'Enter') hideText();
      if (!event.ctrlKey && !event.metaKey && !event.altKey) event.preventDefault();
      return;
    }
    // Until the game is loaded, any key but a shortcut asks for the start.
    if (!runtimeReady) {
      if (!event.ctrlKey && !event.metaKey && !event.altKey) gesture();
      return;
    }
    if (holdReason() === 'portmenu') {
      menuKey(event);
      return;
    }
    // F5, F9, F8, F12, F6, F7: the game's while it runs (F5 never reloads it then), the
    // browser's before and after.
    const portKey = keyCall('_vexar_port_key', event, event.repeat ? 2 : 1);
    if (portKey === 1) event.preventDefault();
    if (portKey) return;
    const what = keyOf(event);
    if (what.port || what.game) event.preventDefault();  // no scrolling, no browser fullscreen
    if (event.repeat) return;                            // the repeat is made in game time
    if (what.port === 'menu') {
      openPortMenu();
      return;
    }
    if (what.port === 'fullscreen') {
      toggleFullscreen();
      return;
    }
    if (what.port === 'pause' && gameRuns()) {
      resumeAudio();
      holdEvent(kHoldPause);
      return;
    }
    // A key that is neither the game's nor the port's (a function key, Tab, a modifier alone,
    // a shortcut) is the browser's: it neither starts nor resumes the game.
    if (!what.port && !what.game && !what.character) return;
    if (gesture() && what.game) keyCall('_vexar_type_key', event, 1);
  }

  function onKeyUp(event) {
    if (!runtimeReady) return;
    if (keyCall('_vexar_port_key', event, 0)) return;
    const what = keyOf(event);
    if (what.port || what.game) event.preventDefault();
    if (started && !ended) keyCall('_vexar_type_key', event, 0);
  }

  // A touch button (page_touch.cpp): its key goes down or up, or it is the menu's.
  function touchDown(name, hostKey) {
    if (!started || ended) return false;
    return withString(name, (pointer) => Module['_vexar_touch_down'](pointer, hostKey)) !== 0;
  }
  function touchUp(hostKey) {
    if (started && !ended) Module['_vexar_touch_up'](hostKey);
  }
  function touchMenu(name) {
    withString(name, (pointer) => Module['_vexar_touch_menu'](pointer));
  }

  // A key, a click, a tap or a pad's button: it starts the game, or resumes it, and is then
  // used up; true when the game is running and the input is the game's.
  function gesture() {
    resumeAudio();
    if (runShown()) return false;  // a shared run's verdict waits for its own buttons
    if (!started) {
      requestStart();
      return false;
    }
    if (ended) return false;
    const why = holdReason();
    if (why === 'portmenu') return false;  // the menu's keys close it
    if (why) {
      holdEvent(kHoldResume);
      return false;
    }
    return true;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // --- Pause, and the page's hold on the game ---

  // The game stands still, with its clock and its sound, while the page holds it: paused (the
  // Pause key or button, a gamepad gone), the page left (hidden, or without the focus), or the
  // port menu. The hold is the game's (page_hooks.cpp, port/realtime/hold.h): the page tells it
  // what happened and shows what it says.
  const kHoldPause = 0;
  const kHoldResume = 1;
  const kHoldLeft = 2;
  const kHoldHidden = 3;
  const kHoldShown = 4;
  const kHoldPadGone = 5;
  function holdEvent(kind, padsLeft) {
    if (gameRuns()) Module['_vexar_hold_event'](kind, padsLeft || 0, touchDevice() ? 1 : 0);
  }
  // Why the game is held: '', 'pause', 'away', 'pad' or 'portmenu'.
  const holdReason = () => (gameRuns() ? UTF8ToString(Module['_vexar_hold_reason']()) : '');

  // The game's word on its hold: the veil ("Paused" and its line, or none), the tab's title.
  function holdShown(reason, veil, line, title) {
    if (veil) {
      showOverlay(veil, line);
    } else if (!ended) {
      hideOverlay();
    }
    document.title = title;
    document.body.classList.toggle('paused', reason !== '');
    updateAudioRunning();
  }

  // The touch buttons' Menu and a pad's Start: the port menu, as F1.
  function openMenu() { openPortMenu(); }

  // The port's menu, from F1 and the toolbar's menu button, drawn over the game in the canvas
  // (page_menu.cpp), the game held while it is open.
  function openPortMenu() {
    if (!started) {
      requestStart();
      return;
    }
    if (!ended && !stopped) Module['_vexar_menu_toggle']();
  }

  // A key while the menu is open: the menu's, or its Controls page's to bind.
  function menuKey(event) {
    if (keyCall('_vexar_menu_key', event)) event.preventDefault();
  }
  // A tap on the picture while the menu is open chooses the row under it.
  function menuTap(clientY) {
    const box = canvas.getBoundingClientRect();
    Module['_vexar_menu_tap'](clientY - box.top, box.height);
  }

  // --- What the game keeps and the files it reads and writes ---

  // Any text the game keeps in localStorage by name (vexar.toml, page_menu.cpp): null for none,
  // and storing null removes it. Refused (a private window), nothing is kept: the defaults.
  function storedText(key) {
    try {
      return localStorage.getItem(key);
    } catch (error) {
      return null;
    }
  }
  function storeText(key, text) {
    try {
      if (text === null) {
        localStorage.removeItem(key);
      } else {
        localStorage.setItem(key, text);
      }
    } catch (error) {
      console.warn('vexar: ' + key + ' is not kept (' + error.message + ')');
    }
  }

  function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // A C string in the wasm heap for `text`, handed to `call` and freed after.
  function withString(text, call) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = Module['_malloc'](size);
    stringToUTF8(text, pointer, size);
    try {
      return call(pointer);
    } finally {
      Module['_free'](pointer);
    }
  }

  // A file for the game (`kind`: 0 settings, 1 a recording chosen, 2 one dropped), read as text
  // up to `maxBytes` (a larger one is not read: the game says so).
  function giveFile(kind, file, maxBytes) {
    const read = (text) => withString(file.name, (name) => {
      if (text === null) return Module['_vexar_file_chosen'](kind, 0, name);
      return withString(text, (pointer) => Module['_vexar_file_chosen'](kind, pointer, name));
    });
    if (file.size > maxBytes) {
      read(null);
    } else {
      file.text().then(read);
    }
  }
  function chooseFile(kind, maxBytes) {
    elements.fileInput.onchange = () => {
      const file = elements.fileInput.files[0];
      elements.fileInput.value = '';
      if (file) giveFile(kind, file, maxBytes);
    };
    elements.fileInput.click();
  }

  // A text over the page (the settings file, a link), until Close, ESC or Enter.
  function showText(title, text) {
    elements.textTitle.textContent = title;
    elements.textBody.textContent = text;
    elements.textView.hidden = false;
    elements.textClose.focus();
  }
  function hideText() {
    elements.textView.hidden = true;
    elements.textClose.blur();
  }

  // --- A run shared by a link: #run= and the capsule, deflated, in base64url ---

  // The game reads the link, checks it and the run it holds (page_share.cpp); the page only
  // deflates and inflates (CompressionStream) and writes and reads base64url.
  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(code) {
    const binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The bytes through a (de)compression stream, at most `limit` of them out.
  async function throughStream(bytes, transform, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      total += value.byteLength;
      if (total > limit) {
        reader.cancel().catch(() => {});
        throw new Error('too large');
      }
      parts.push(value);
    }
    const out = new Uint8Array(total);
    let at = 0;
    parts.forEach((part) => {
      out.set(part, at);
      at += part.byteLength;
    });
    return out;
  }

  async function linkOf(text) {
    const bytes = await throughStream(
        new TextEncoder().encode(text), new CompressionStream('deflate'), 4 << 20);
    return location.origin + location.pathname + '#run=' + toBase64Url(bytes);
  }

  // A link's run inflated for the game: the bytes, or why not (1 too large, 2 damaged, 3 no
  // DecompressionStream in this browser).
  function inflateRun(code, maxBytes) {
    const give = (bytes, failure) => {
      const pointer = Module['_malloc'](bytes ? bytes.length + 1 : 1);
      if (bytes) HEAPU8.set(bytes, pointer);
      Module['_vexar_run_inflated'](pointer, bytes ? bytes.length : 0, failure);
      Module['_free'](pointer);
    };
    if (typeof DecompressionStream !== 'function') {
      give(null, 3);
      return;
    }
    Promise.resolve()
        .then(() => throughStream(fromBase64Url(code), new DecompressionStream('deflate'), maxBytes))
        .then((bytes) => give(bytes, 0), (error) => give(null, error.message === 'too large' ? 1 : 2));
  }

  function linkProblem(line) {
    stats.linkProblem = line;
    showMessage(line);
  }

  // "Checking the run…": its words are drawn before the replay takes the thread.
  function checkingRun(title, line) {
    showMessage('');
    showOverlay(title, line);
    setTimeout(() => Module['_vexar_check_run'](), 30);
  }
  function showVerdict(title, line, verdict) {
    showOverlay(title, line, false, verdict);
    stats.verdict = verdict;
  }
  const runShown = () => runtimeReady && Module['_vexar_checked_run_shown']() !== 0;

  // Watching a shared run at 1x or 4x: the next run of the program plays its keys.
  function watchRun(speed) {
    hideOverlay();
    stats.watched = speed;
    if (!started) {
      requestStart();
    } else if (ended && !stopped) {
      playAgain();
    }
  }

  // After a verdict: the page's own game, the link gone from the address.
  function afterRun() {
    hideOverlay();
    if (location.hash) history.replaceState(null, '', location.pathname + location.search);
    if (!started && runtimeReady) showMessage(startPrompt());
    if (ended && !stopped) playAgain();
  }

  // "Share this run": the link, shown, with a copy to the clipboard where the browser allows.
  function shareLink(capsule, title, copied) {
    linkOf(capsule).then((link) => {
      showText(title, link);
      stats.sharedLink = link;
      if (navigator.clipboard) navigator.clipboard.writeText(link).then(() => notice(copied), () => {});
    });
  }

  // --- The save slots: IndexedDB "vexar", store "slots", slot number -> save text ---

  // Read whole before the game starts (the game asks for them as it draws its Save / Load
  // page); a save writes one back. Without IndexedDB (a private window may refuse it) the slots
  // last as long as the page.
  const slots = new Map();
  let slotsDatabase = null;
  const slotsReady = new Promise((done) => {
    let request;
    try {
      request = indexedDB.open('vexar', 1);
    } catch (error) {
      done();
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore('slots');
    request.onerror = () => {
      console.warn('vexar: no lasting save slots (' + request.error + ')');
      done();
    };
    request.onsuccess = () => {
      slotsDatabase = request.result;
      const store = slotsDatabase.transaction('slots').objectStore('slots');
      const all = store.openCursor();
      all.onsuccess = () => {
        const cursor = all.result;
        if (!cursor) {
          done();
          return;
        }
        if (typeof cursor.value === 'string') slots.set(Number(cursor.key), cursor.value);
        cursor.continue();
      };
      all.onerror = () => done();
    };
  });
  function slotText(number) { return slots.get(number) || ''; }
  function keepSlot(number, text) {
    slots.set(number, text);
    if (!slotsDatabase) return;
    const transaction = slotsDatabase.transaction('slots', 'readwrite');
    transaction.objectStore('slots').put(text, number);
    transaction.onerror = () =>
        notice('Slot ' + number + ' is not kept: ' + (transaction.error || 'refused'));
  }

  // F12's picture (320 x 200 RGBA in the wasm heap, already in the chosen palette), as a PNG.
  function savePicture(pointer, name) {
    const picture = document.createElement('canvas');
    picture.width = kWidth;
    picture.height = kHeight;
    const pixels = new Uint8ClampedArray(HEAPU8.subarray(pointer, pointer + kWidth * kHeight * 4));
    picture.getContext('2d').putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
    picture.toBlob((blob) => {
      if (blob) download(name, blob);
    }, 'image/png');
  }

  // The menu's sound choices: the output's gain.
  function setSound(volume, mute) { VexarSound.setGain(mute ? 0 : volume / 100); }

  // The menu's picture choices (display.scaling and display.scanlines): how CSS scales the
  // canvas, and the dark lines between the rows laid over it. `?integer` asks for integer
  // scaling for one visit, as a flag does on the command line.
  let scaling = 'sharp';
  let scanlines = false;
  function setPicture(mode, lines) {
    scaling = search.has('integer') ? 'integer' : mode;
    scanlines = lines;
    if (canvas) layout();
  }

  // A gamepad went away mid-game (`padsLeft` remain): the game waits, and says why.
  function padGone(padsLeft) { holdEvent(kHoldPadGone, padsLeft); }

  // The veil: a title, a line, and the buttons asked for (playAgain: the end's "Play again",
  // "Share this run" and "Download recording"; verdict: a shared run's "Play VEXAR", and its
  // "Download recording" when it verified).
  function showOverlay(title, text, playAgain, verdict) {
    elements.overlayTitle.textContent = title;
    elements.overlayText.textContent = text;
    elements.playAgain.hidden = !playAgain;
    elements.overlayShare.hidden = !playAgain;
    elements.overlayDownload.hidden = !playAgain && !(verdict && verdict.verified);
    elements.overlayPlay.hidden = !verdict;
    elements.overlayWatch1.hidden = !verdict;
    elements.overlayWatch4.hidden = !verdict;
    elements.overlayCheck.hidden = !playAgain;
    elements.overlay.hidden = false;
    if (playAgain) elements.playAgain.focus();
    if (verdict) elements.overlayPlay.focus();
  }

  function hideOverlay() { elements.overlay.hidden = true; }

  // --- Loading and the start ---

  function showMessage(text, progress) {
    elements.message.textContent = text;
    if (progress !== undefined) {
      elements.progress.value = progress;
      elements.message.appendChild(elements.progress);
    }
    elements.message.hidden = text === '';
  }

  function startPrompt() {
    return touchDevice() ? 'Press a key or tap to start' : 'Click or press a key to start';
  }

  let notices = 0;
  function notice(text) {
    elements.notice.textContent = text;
    elements.notice.hidden = false;
    const mine = ++notices;
    setTimeout(() => {
      if (mine === notices) elements.notice.hidden = true;
    }, 8000);
  }

  function requestStart() {
    if (startWanted || stopped) return;
    startWanted = true;
    if (runtimeReady) {
      showMessage('');
    } else {
      showLoading();  // it now says the game starts once loaded
    }
    // The audio context is made inside the gesture's handler, or it stays suspended.
    VexarSound.setUp(search.has('mute'), notice).then(() => {
      audioSetUp = true;
      maybeStart();
    });
  }

  let slotsRead = false;
  slotsReady.then(() => {
    slotsRead = true;
    maybeStart();
  });

  function maybeStart() {
    if (started || !audioSetUp || !runtimeReady || !slotsRead) return;
    started = true;
    stats.started_ms = performance.now();
    stats.games = 1;
    showMessage('');
    Module['callMain']([]);
    wakePointer();
    // A browser may refuse the sound even after a gesture; say so rather than play silently.
    setTimeout(() => {
      if (VexarSound.refused())
        notice('The browser holds the sound back: click the page to hear it.');
    }, 1500);
  }

  // The wasm, fetched with its progress shown (streaming compilation where the browser can).
  let wasmBytes = 0;
  let wasmExpected = 0;
  function loadProgress() { return wasmExpected > 0 ? Math.min(1, wasmBytes / wasmExpected) : 0; }

  Module['instantiateWasm'] = (imports, receive) => {
    wasmExpected = Number(document.documentElement.dataset.wasmBytes) || 0;
    fetch('vexar.wasm', {credentials: 'same-origin'})
        .then((response) => {
          if (!response.ok) throw new Error('vexar.wasm: HTTP ' + response.status);
          if (!wasmExpected && !response.headers.get('Content-Encoding')) {
            wasmExpected = Number(response.headers.get('Content-Length')) || 0;
          }
          if (!response.body) return response;
          const reader = response.body.getReader();
          const counted = new ReadableStream({
            pull(controller) {
              return reader.read().then(({done, value}) => {
                if (done) {
                  controller.close();
                  return;
                }
                wasmBytes += value.byteLength;
                showLoading();
                controller.enqueue(value);
              });
            }
          });
          return new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
        })
        .then(
            (response) => WebAssembly.instantiateStreaming ?
                WebAssembly.instantiateStreaming(response, imports) :
                response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports)))
        .then((result) => receive(result.instance, result.module))
        .catch((error) => fail('VEXAR could not load (' + error.message + '). Reload the page.'));
    return {};
  };

  function showLoading() {
    if (runtimeReady || stopped || stats.linkProblem) return;
    const percent = wasmExpected > 0 ? ' ' + Math.round(loadProgress() * 100) + ' %' : '';
    // A click or a key while loading is kept: the game starts once it is here.
    const then = startWanted ? ': the game starts once it is loaded' : '';
    showMessage('Loading VEXAR\u2026' + percent + then, loadProgress());
  }

  function fail(text) {
    ended = true;
    stopped = true;
    hideOverlay();
    showMessage(text);
  }

  // --- Sound (sound_output.js) ---

  // The sound output plays while the game runs and is not held.
  function updateAudioRunning() {
    VexarSound.setWanted(gameRuns() && !holdReason() && !document.hidden);
  }
  // Some keys (ESC among them) do not count as a gesture that lets sound start: any later
  // gesture does.
  function resumeAudio() { VexarSound.retry(); }

  // --- The screen ---

  // Draws the rectangle (x, y, width, height) of the game's picture (320 x 200 RGBA in the wasm
  // heap) into the canvas. The game hands over only what changed since the picture it gave
  // before, already in the canvas's colours, so the browser copies and composites only that
  // part; an empty rectangle is a picture the canvas already shows.
  function present(pointer, x, y, width, height) {
    if (width <= 0 || height <= 0) {
      stats.unchanged += 1;
      return;
    }
    // The picture read in place: an ImageData over the wasm heap, made again only when the heap
    // has grown (its old buffer is then gone) or the picture lies elsewhere.
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pointer) {
      image = new ImageData(
          new Uint8ClampedArray(HEAPU8.buffer, pointer, kWidth * kHeight * 4), kWidth, kHeight);
    }
    context.putImageData(image, 0, 0, x, y, width, height);
    stats.presents += 1;
    if (stats.firstFrame_ms === 0) stats.firstFrame_ms = performance.now();
    noteScene();
  }

  // The canvas's 320 x 200 pixels as palette indices (0-3), or -1 where a pixel is none of the
  // four colours: what the browser test compares with the headless screenshots.
  function readScreen() {
    const rgba = context.getImageData(0, 0, kWidth, kHeight).data;
    const palette = [0x000000, 0x00aaaa, 0xaa00aa, 0xaaaaaa];
    const indices = new Array(kWidth * kHeight);
    for (let i = 0; i < kWidth * kHeight; ++i) {
      const rgb = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
      indices[i] = rgba[4 * i + 3] === 255 ? palette.indexOf(rgb) : -1;
    }
    return indices;
  }

  // The canvas's pixels as 0xRRGGBB numbers, in whatever palette the port menu chose.
  function readRgb() {
    const rgba = context.getImageData(0, 0, kWidth, kHeight).data;
    const rgb = new Array(kWidth * kHeight);
    for (let i = 0; i < kWidth * kHeight; ++i) {
      rgb[i] = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
    }
    return rgb;
  }

  // The game's scene as scripts name it ('credits', 'menu', 'gameInfo', 'sector1', ...), or ''
  // before the game runs. The touch buttons and the gamepad map by it.
  let scene = '';
  const sceneListeners = [];
  function noteScene() {
    const now = started && !ended ? UTF8ToString(Module['_vexar_scene']()) : '';
    if (now === scene) return;
    scene = now;
    for (const listener of sceneListeners) listener(scene);
  }
  function onSceneChange(listener) { sceneListeners.push(listener); }
  // Every field of the game's state record, as the headless runner's dump names them.
  function gameState() {
    return started && !ended ? JSON.parse(UTF8ToString(Module['_vexar_state_json']())) : {};
  }
  // The front end: the credits, the options menu and the game information pages.
  function inFrontEnd() { return scene === 'credits' || scene === 'menu' || scene === 'gameInfo'; }
  // The screens that wait for Enter (the credits, the information pages): there a tap is Enter.
  function waitsForEnter() { return scene === 'credits' || scene === 'gameInfo'; }

  // The picture's size and look, as the settings ask: sharp (the largest 4:3 rectangle, crisp
  // pixels: CSS alone), integer (4:3, as tall as the largest whole multiple of the 200 rows that
  // fits in device pixels, as the window's integer mode), square (square pixels, 16:10) or
  // smooth (4:3, filtered); scanlines over it.
  function layout() {
    const body = document.body;
    for (const mode of ['integer', 'square', 'smooth']) body.classList.toggle(mode, scaling === mode);
    body.classList.remove('integer');
    const ratio = window.devicePixelRatio || 1;
    if (scaling === 'integer') {
      // The room: the page, or beside the touch buttons the box the sharp picture fills.
      const box = canvas.getBoundingClientRect();
      const roomWidth = Math.round((touchDevice() ? box.width : innerWidth) * ratio);
      const roomHeight = Math.round((touchDevice() ? box.height : innerHeight) * ratio);
      const rows =
          Math.min(Math.floor(roomHeight / kHeight), Math.floor(roomWidth * 3 / 4 / kHeight));
      if (rows >= 1) {  // else not one device pixel a screen row: the sharp picture then
        const height = rows * kHeight;
        body.style.setProperty('--integer-width', height * 4 / 3 / ratio + 'px');
        body.style.setProperty('--integer-height', height / ratio + 'px');
        body.classList.add('integer');
      }
    }
    const lines = elements.scanlines;
    lines.hidden = !scanlines;
    if (scanlines) {
      const box = canvas.getBoundingClientRect();
      Object.assign(lines.style, {
        left: box.left + 'px', top: box.top + 'px', width: box.width + 'px',
        height: box.height + 'px'
      });
    }
  }

  // --- The end ---

  // The game ended by ESC in its menu: thanks, and a new game on request.
  function gameEnded() {
    ended = true;
    scene = '';
    updateAudioRunning();
    document.title = 'VEXAR';
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    showOverlay('Thanks for playing', 'VEXAR has ended.', true);
  }

  function playAgain() {
    if (!ended || stopped) return;
    ended = false;
    stats.games += 1;
    hideOverlay();
    Module['_vexar_play_again']();
    updateAudioRunning();
  }

  // An internal error, or a trap of the wasm code: the game cannot go on. (The first word on
  // it stays: a page without WebAssembly has said so before the loader gives up.)
  function end(text) {
    if (stopped) return;
    stopped = true;
    ended = true;
    showMessage(text);
    VexarSound.close();
  }

  // --- Wiring ---

  function onLoad() {
    for (const id of ['message', 'progress', 'overlay', 'notice', 'toolbar']) {
      elements[id] = document.getElementById(id);
    }
    elements.overlayTitle = document.getElementById('overlay-title');
    elements.overlayText = document.getElementById('overlay-text');
    elements.playAgain = document.getElementById('play-again');
    [['scanlines', 'scanlines'], ['fileInput', 'file-input'], ['textView', 'text-view'],
     ['textTitle', 'text-title'], ['textBody', 'text-body'], ['textClose', 'text-close']]
        .forEach((pair) => elements[pair[0]] = document.getElementById(pair[1]));
    elements.textClose.addEventListener('click', hideText);
    elements.overlayShare = document.getElementById('overlay-share');
    elements.overlayDownload = document.getElementById('overlay-download');
    elements.overlayPlay = document.getElementById('overlay-play');
    elements.overlayWatch1 = document.getElementById('overlay-watch-1');
    elements.overlayWatch4 = document.getElementById('overlay-watch-4');
    elements.overlayCheck = document.getElementById('overlay-check');
    // The veil's buttons are the game's (page_share.cpp's vexar_run_button).
    [['overlayPlay', 0], ['overlayWatch1', 1], ['overlayWatch4', 2], ['overlayDownload', 3],
     ['overlayCheck', 4], ['overlayShare', 5]].forEach((pair) => elements[pair[0]].addEventListener(
        'click', () => Module['_vexar_run_button'](pair[1])));
    // A capsule dropped onto the page.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => {
      event.preventDefault();
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file && runtimeReady) giveFile(2, file, Module['_vexar_max_capsule_bytes']());
    });
    canvas = document.getElementById('screen');
    // A desynchronized canvas hands each frame straight to the display compositor: no pass of
    // the page's style, layout and paint, no commit of its layers, and none of the messages an
    // offscreen canvas's placeholder costs (about a hundred tasks a second fewer in the menu).
    // Drawn by the processor, as without a GPU, it keeps two buffers: a frame is shown whole.
    context = canvas.getContext('2d', {alpha: false, desynchronized: true});

    // A phone or a pad (its main pointer a finger) starts with the touch buttons; a laptop with
    // a touch screen starts with the toolbar, and each shows when it is used (useTouch and
    // useMouse below).
    if (matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');
    if (typeof WebAssembly !== 'object') {
      fail('VEXAR needs WebAssembly, which this browser lacks or has turned off.');
      return;
    }
    showLoading();

    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') useTouch();
      if (event.pointerType === 'mouse') useMouse();
      if (event.target.closest('.pad, #toolbar, #overlay-buttons, #text-view')) return;
      if (event.target === canvas && holdReason() === 'portmenu') {
        menuTap(event.clientY);
        return;
      }
      // A tap on the picture is Enter where the game waits for it.
      if (gesture() && event.pointerType !== 'mouse' && waitsForEnter()) {
        touchDown('enter', 1999);
        touchUp(1999);
      }
    });
    // A touch lets sound start only when the finger comes up.
    window.addEventListener('pointerup', resumeAudio);
    window.addEventListener('pointermove', (event) => {
      if (event.pointerType === 'mouse') useMouse();
      wakePointer();
    });
    // The toolbar's buttons give the focus back, so that SPACE and Enter go to the game.
    document.getElementById('pause-button').addEventListener('click', (event) => {
      event.currentTarget.blur();
      if (started)
        holdEvent(kHoldPause);
      else
        requestStart();
    });
    document.getElementById('menu-button').addEventListener('click', (event) => {
      event.currentTarget.blur();
      openPortMenu();
    });
    document.getElementById('fullscreen-button').addEventListener('click', (event) => {
      event.currentTarget.blur();
      toggleFullscreen();
    });
    elements.playAgain.addEventListener('click', playAgain);
    window.addEventListener('blur', () => {
      if (gameRuns()) Module['_vexar_release_keys']();
      holdEvent(kHoldLeft);
    });
    document.addEventListener('visibilitychange', () => {
      if (!gameRuns()) return;
      // The queued sound would play out into the hold: drop it now.
      if (document.hidden) VexarSound.reset();
      holdEvent(document.hidden ? kHoldHidden : kHoldShown);
    });
    window.addEventListener('resize', layout);
    layout();
  }

  // The mouse moved (or the game began): the pointer and the toolbar show, and fade again
  // while the game plays on without a move.
  let quietTimer = 0;
  function wakePointer() {
    document.body.classList.remove('quiet-pointer');
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => {
      if (gameRuns() && !holdReason()) document.body.classList.add('quiet-pointer');
    }, kPointerQuiet_ms);
  }

  // A finger on the screen: the touch buttons; a mouse that moves: the toolbar.
  function useTouch() {
    if (touchDevice()) return;
    document.body.classList.add('touch');
    inputChanged();
  }

  function useMouse() {
    if (!touchDevice()) return;
    document.body.classList.remove('touch');
    inputChanged();
  }

  function inputChanged() {
    layout();
    if (!started && runtimeReady && !startWanted) showMessage(startPrompt());
  }

  Module['onRuntimeInitialized'] = () => {
    runtimeReady = true;
    stats.ready_ms = performance.now();
    // A link to a shared run: the game reads it (a bad one is one line, and nothing else).
    withString(location.hash, (pointer) => Module['_vexar_open_link'](pointer));
    // A link that held no run keeps its one line (a click still starts the game).
    if (!startWanted && !runShown() && !stats.linkProblem) showMessage(startPrompt());
    maybeStart();
  };
  Module['onAbort'] = (what) => end('VEXAR stopped: ' + what);
  // An error the game's code could not handle ends it, visibly rather than with a frozen screen.
  window.addEventListener('error', (event) => {
    if (started && !stopped) end('VEXAR stopped: ' + event.message);
  });

  // The service worker keeps the game for a visit without the network.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(
          (error) => console.warn('vexar: no offline copy (' + error + ')'));
    });
  }

  // The script comes last in the page, so its elements are there already (the wasm's progress
  // may come before DOMContentLoaded).
  if (document.getElementById('screen'))
    onLoad();
  else
    document.addEventListener('DOMContentLoaded', onLoad);

  return {
    present,
    readScreen,
    readRgb,
    audioRate: () => VexarSound.rate(),
    pushAudio: (pointer, count) => VexarSound.push(HEAPF32, pointer, count),
    resetAudio: () => VexarSound.reset(),
    audioAwake: () => VexarSound.awake(),
    end,
    gameEnded,
    translateKey,
    touchDown,
    touchUp,
    touchMenu,
    gesture,
    openMenu,
    openPortMenu,
    menuOpen: () => holdReason() === 'portmenu',
    ready: () => runtimeReady,
    storedText,
    storeText,
    download,
    chooseFile,
    showText,
    notice,
    inflateRun,
    linkProblem,
    checkingRun,
    showVerdict,
    watchRun,
    afterRun,
    shareLink,
    slotText,
    keepSlot,
    savePicture,
    linkOf,
    setSound,
    setPicture,
    holdShown,
    toggleFullscreen,
    padGone,
    playAgain,
    onSceneChange,
    scene: () => scene,
    gameState,
    // The timer's lines, the ghost and the High scores page as the port shows them (JSON).
    play: () => JSON.parse(UTF8ToString(Module['_vexar_play_state']())),
    inFrontEnd,
    waitsForEnter,
    useTouch,
    state: () => ({started, ended, paused: holdReason()}),
    stats,
  };
})();
