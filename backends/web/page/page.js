// The page around the game: the start on the first click or key, the keyboard, fullscreen,
// visibility, the canvas and the sound output. Bundled in front of the compiled game (with
// tone_worklet.js), so the page is index.html, vexar.js and vexar.wasm.
//
// The game calls in through VexarPage (see backends/web/page.cpp); the page calls the game
// through the functions backends/web/page_events.cpp exports.

// main() waits for the player's first gesture: browsers start sound only after one.
Module['noInitialRun'] = true;

var VexarPage = (function() {
  const kWidth = 320;
  const kHeight = 200;
  // As WebBackend::kAudioLatency_ns: the sound queue's fill before it plays.
  const kAudioLatency_s = 0.05;

  // Times in ms of performance.now (0 is the start of the page's navigation); for the player's
  // curiosity and for the browser test.
  const stats = {
    scriptStart_ms: performance.now(),
    ready_ms: 0,       // the game is loaded and compiled
    started_ms: 0,     // main() was called, after the first gesture
    firstFrame_ms: 0,  // the first picture reached the canvas
    presents: 0,
    audio: 'none',  // 'worklet', 'script-processor' or 'none'
    underruns: 0,
    trims: 0,
    peak: 0,  // the loudest sample the sound output played
  };

  let canvas = null;
  let context = null;
  let image = null;
  let message = null;
  let runtimeReady = false;
  let startWanted = false;  // the first gesture came
  let audioSetUp = false;   // the sound output is made (or known to be missing)
  let started = false;
  let ended = false;

  let audioContext = null;
  let toneNode = null;      // the AudioWorkletNode, or
  let fallbackFifo = null;  // the queue of the ScriptProcessorNode
  const muted = new URLSearchParams(location.search).has('mute');

  // --- Keys ---

  // What a KeyboardEvent is to the game, as in the window: the port's own keys first (Alt+Enter
  // and F11 fullscreen, Pause), then Enter 13, ESC 27, the cursor keys as code 0 + scan code,
  // and the printable ASCII characters as typed (letters in their case, digits, SPACE). A
  // character typed with Ctrl, Alt or Meta (but not AltGr) is a browser shortcut, not a key.
  function translateKey(event) {
    const key = event.key;
    if (key === 'F11' || (key === 'Enter' && event.altKey)) return {port: 'fullscreen'};
    if (key === 'Pause') return {port: 'pause'};
    switch (key) {
      case 'Enter':
        return {game: '\r'};
      case 'Escape':
        return {game: '\x1b'};
      case 'ArrowUp':
        return {game: '\0H'};
      case 'ArrowDown':
        return {game: '\0P'};
      case 'ArrowLeft':
        return {game: '\0K'};
      case 'ArrowRight':
        return {game: '\0M'};
      default:
        break;
    }
    const altGraph =
        typeof event.getModifierState === 'function' && event.getModifierState('AltGraph');
    if ((event.ctrlKey || event.metaKey || event.altKey) && !altGraph) return {};
    if (typeof key === 'string' && key.length === 1) {
      const code = key.charCodeAt(0);
      if (code >= 0x20 && code <= 0x7e) return {game: key};
    }
    return {};
  }

  // Small numbers for the physical keys, for the typematic repeat.
  const hostKeys = new Map();
  function hostKeyOf(event) {
    const name = event.code || event.key;
    if (!hostKeys.has(name)) hostKeys.set(name, hostKeys.size + 1);
    return hostKeys.get(name);
  }

  function onKeyDown(event) {
    const what = translateKey(event);
    if (what.port || what.game) event.preventDefault();  // no scrolling, no browser fullscreen
    if (!started) {
      requestStart();
      return;
    }
    resumeAudio();
    if (ended || event.repeat) return;  // the repeat is made in game time
    if (what.port === 'fullscreen') {
      toggleFullscreen();
    } else if (what.port === 'pause') {
      Module['_vexar_toggle_pause']();
    } else if (what.game) {
      Module['_vexar_key_down'](
          hostKeyOf(event), what.game.charCodeAt(0),
          what.game.length > 1 ? what.game.charCodeAt(1) : -1);
    }
  }

  function onKeyUp(event) {
    const what = translateKey(event);
    if (what.port || what.game) event.preventDefault();
    if (started && !ended) Module['_vexar_key_up'](hostKeyOf(event));
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // --- The start ---

  // Some keys (ESC among them) do not count as a gesture that lets sound start: any later
  // gesture does.
  function resumeAudio() {
    if (audioContext && audioContext.state === 'suspended' && !document.hidden && !ended) {
      audioContext.resume().catch(() => {});
    }
  }

  function requestStart() {
    resumeAudio();
    if (startWanted) return;
    startWanted = true;
    showMessage('');
    // The audio context is made inside the gesture's handler, or it stays suspended.
    const audioReady = setUpAudio();
    audioReady.then(() => {
      audioSetUp = true;
      maybeStart();
    });
  }

  function maybeStart() {
    if (started || !audioSetUp || !runtimeReady) return;
    started = true;
    stats.started_ms = performance.now();
    Module['callMain']([]);
  }

  // --- Sound ---

  function setUpAudio() {
    if (muted) return Promise.resolve();
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      console.warn('vexar: this browser has no Web Audio; playing without sound');
      return Promise.resolve();
    }
    try {
      audioContext = new Context({latencyHint: 'interactive'});
    } catch (error) {
      console.warn('vexar: no sound output (' + error + '); playing without sound');
      return Promise.resolve();
    }
    audioContext.resume().catch(() => {});
    if (!audioContext.audioWorklet || typeof AudioWorkletNode === 'undefined') {
      useScriptProcessor();
      return Promise.resolve();
    }
    const url = URL.createObjectURL(new Blob([toneWorkletSource()], {type: 'text/javascript'}));
    return audioContext.audioWorklet.addModule(url)
        .then(() => {
          toneNode = new AudioWorkletNode(audioContext, 'vexar-tone', {
            numberOfInputs: 0,
            numberOfOutputs: 1,
            outputChannelCount: [1],
            processorOptions: {latency_s: kAudioLatency_s},
          });
          toneNode.port.onmessage = (event) => {
            stats.underruns = event.data.underruns;
            stats.trims = event.data.trims;
            stats.peak = event.data.peak;
          };
          toneNode.connect(audioContext.destination);
          stats.audio = 'worklet';
        })
        .catch((error) => {
          console.warn('vexar: no audio worklet (' + error + '); using a script processor');
          useScriptProcessor();
        })
        .finally(() => URL.revokeObjectURL(url));
  }

  function useScriptProcessor() {
    fallbackFifo = new ToneFifo(audioContext.sampleRate, kAudioLatency_s);
    const node = audioContext.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = (event) => {
      fallbackFifo.pull(event.outputBuffer.getChannelData(0));
      stats.underruns = fallbackFifo.underruns;
      stats.trims = fallbackFifo.trims;
      stats.peak = fallbackFifo.peak;
    };
    node.connect(audioContext.destination);
    stats.audio = 'script-processor';
  }

  function audioRate() {
    return audioContext && (toneNode || fallbackFifo) ? audioContext.sampleRate : 0;
  }

  function pushAudio(pointer, count) {
    const first = pointer >> 2;
    const samples = HEAPF32.slice(first, first + count);
    if (toneNode)
      toneNode.port.postMessage(samples, [samples.buffer]);
    else if (fallbackFifo)
      fallbackFifo.push(samples);
  }

  function resetAudio() {
    if (toneNode)
      toneNode.port.postMessage('reset');
    else if (fallbackFifo)
      fallbackFifo.reset();
  }

  // --- The screen ---

  function present(pointer) {
    image.data.set(HEAPU8.subarray(pointer, pointer + kWidth * kHeight * 4));
    context.putImageData(image, 0, 0);
    stats.presents += 1;
    if (stats.firstFrame_ms === 0) stats.firstFrame_ms = performance.now();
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

  function showMessage(text) {
    message.textContent = text;
    message.hidden = text === '';
  }

  function end(text) {
    ended = true;
    showMessage(text);
    if (audioContext) audioContext.close().catch(() => {});
    toneNode = null;
    fallbackFifo = null;
  }

  // --- Wiring ---

  function onLoad() {
    canvas = document.getElementById('screen');
    message = document.getElementById('message');
    context = canvas.getContext('2d', {alpha: false});
    image = context.createImageData(kWidth, kHeight);
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('pointerdown', () => {
      if (started)
        resumeAudio();
      else
        requestStart();
    });
    window.addEventListener('blur', () => {
      if (started && !ended) Module['_vexar_release_keys']();
    });
    document.addEventListener('visibilitychange', () => {
      if (!started || ended) return;
      // The queued sound would play out into the pause: drop it now, and let the audio
      // thread rest until the tab shows again.
      if (document.hidden) {
        resetAudio();
        if (audioContext) audioContext.suspend().catch(() => {});
      } else if (audioContext) {
        audioContext.resume().catch(() => {});
      }
      Module['_vexar_set_hidden'](document.hidden ? 1 : 0);
    });
  }

  Module['onRuntimeInitialized'] = () => {
    runtimeReady = true;
    stats.ready_ms = performance.now();
    maybeStart();
  };
  Module['onAbort'] = (what) => end('VEXAR stopped: ' + what);
  // An error the game's code could not handle ends it, visibly rather than with a frozen screen.
  window.addEventListener('error', (event) => {
    if (started && !ended) end('VEXAR stopped: ' + event.message);
  });

  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', onLoad);
  else
    onLoad();

  return {present, readScreen, audioRate, pushAudio, resetAudio, end, translateKey, stats};
})();
