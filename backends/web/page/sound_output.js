// The page's sound output: the speaker's samples, rendered by the game in wasm, played through
// Web Audio, an AudioWorklet where the browser has one (a ScriptProcessorNode where it has not),
// each around a ToneFifo (tone_worklet.js).
//
// The audio thread runs only while there is something to hear: not while the game is held
// (paused, hidden) and not after a second of silence, as in the options menu. Asleep, the output
// drops the silent blocks the game goes on rendering; the first sound wakes it, and its queue
// fills to its latency before it plays, as at the start, so the sound keeps its distance behind
// game time.

var VexarSound = (function() {
  // As WebBackend::kAudioLatency_ns: the sound queue's fill before it plays.
  const kLatency_s = 0.05;
  // After this much silence the output sleeps until the game makes a sound again.
  const kIdleAfter_s = 1.0;
  // A sample below this is silence (between tones the band-limited wave settles to 0).
  const kSilence = 1e-6;

  const stats = {
    audio: 'none',  // 'worklet', 'script-processor' or 'none'
    idle: 0,        // times the output went to sleep on silence
    underruns: 0,
    trims: 0,
    peak: 0,  // the loudest sample played
  };

  let context = null;
  let toneNode = null;      // the AudioWorkletNode, or
  let fallbackFifo = null;  // the queue of the ScriptProcessorNode
  let wanted = false;       // the game runs and is not held
  let idle = false;         // asleep on silence
  let silentSamples = 0;
  let gain = 1;  // the port menu's volume and mute, 0-1

  // Makes the output; called in the handler of the player's first gesture, or the context would
  // stay suspended. `say` tells the player why there is no sound, if there is none.
  function setUp(muted, say) {
    if (muted) return Promise.resolve();
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      say('No sound: this browser has no Web Audio.');
      return Promise.resolve();
    }
    try {
      context = new Context({latencyHint: 'interactive'});
    } catch (error) {
      say('No sound: the browser gave no sound output (' + error.message + ').');
      return Promise.resolve();
    }
    context.resume().catch(() => {});
    if (!context.audioWorklet || typeof AudioWorkletNode === 'undefined') {
      useScriptProcessor();
      return Promise.resolve();
    }
    const url = URL.createObjectURL(new Blob([toneWorkletSource()], {type: 'text/javascript'}));
    return context.audioWorklet.addModule(url)
        .then(() => {
          toneNode = new AudioWorkletNode(context, 'vexar-tone', {
            numberOfInputs: 0,
            numberOfOutputs: 1,
            outputChannelCount: [1],
            processorOptions: {latency_s: kLatency_s},
          });
          toneNode.port.onmessage = (event) => {
            stats.underruns = event.data.underruns;
            stats.trims = event.data.trims;
            stats.peak = event.data.peak;
          };
          toneNode.connect(context.destination);
          stats.audio = 'worklet';
        })
        .catch((error) => {
          console.warn('vexar: no audio worklet (' + error + '); using a script processor');
          useScriptProcessor();
        })
        .finally(() => URL.revokeObjectURL(url));
  }

  function useScriptProcessor() {
    fallbackFifo = new ToneFifo(context.sampleRate, kLatency_s);
    const node = context.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = (event) => {
      fallbackFifo.pull(event.outputBuffer.getChannelData(0));
      stats.underruns = fallbackFifo.underruns;
      stats.trims = fallbackFifo.trims;
      stats.peak = fallbackFifo.peak;
    };
    node.connect(context.destination);
    stats.audio = 'script-processor';
  }

  // The sample rate the game renders at, or 0 for no sound.
  function rate() { return context && (toneNode || fallbackFifo) ? context.sampleRate : 0; }

  function apply(force) {
    if (!context || context.state === 'closed') return;
    const run = wanted && !idle;
    if (run && (context.state !== 'running' || force)) {
      context.resume().catch(() => {});
    } else if (!run && context.state === 'running') {
      context.suspend().catch(() => {});
    }
  }

  // The game runs (true) or is held, has ended (false).
  function setWanted(value) {
    wanted = value;
    apply(false);
  }

  // A gesture: a context the browser held back may start now.
  function retry() {
    if (context && context.state === 'suspended') apply(true);
  }

  // The browser keeps the output from playing although it should.
  function refused() { return context !== null && wanted && !idle && context.state !== 'running'; }
  // Whether the output plays what it is given, so that the game must go on feeding it: not
  // while it sleeps on silence (nor when there is none).
  function awake() { return (toneNode !== null || fallbackFifo !== null) && !idle; }

  function post(message) {
    if (toneNode) {
      if (message instanceof Float32Array)
        toneNode.port.postMessage(message, [message.buffer]);
      else
        toneNode.port.postMessage(message);
    } else if (fallbackFifo) {
      if (message === 'reset')
        fallbackFifo.reset();
      else
        fallbackFifo.push(message);
    }
  }

  // `count` samples at `pointer` in the wasm heap `heap` (a Float32Array).
  function push(heap, pointer, count) {
    if (!toneNode && !fallbackFifo) return;
    const first = pointer >> 2;
    const view = heap.subarray(first, first + count);
    let silent = true;
    for (let i = 0; i < count; ++i) {
      if (view[i] > kSilence || view[i] < -kSilence) {
        silent = false;
        break;
      }
    }
    silentSamples = silent ? silentSamples + count : 0;
    if (idle) {
      if (silent) return;  // still nothing to hear
      idle = false;
      post('reset');
      apply(false);
    } else if (silentSamples >= context.sampleRate * kIdleAfter_s) {
      idle = true;
      stats.idle += 1;
      post('reset');
      apply(false);
      return;
    }
    const samples = view.slice();
    if (gain !== 1) {
      for (let i = 0; i < count; ++i) samples[i] *= gain;
    }
    post(samples);
  }

  function setGain(value) { gain = Math.min(1, Math.max(0, value)); }

  // Empties the queue; it fills to its latency again before it plays.
  function reset() { post('reset'); }

  function close() {
    if (context) context.close().catch(() => {});
    toneNode = null;
    fallbackFifo = null;
  }

  return {setUp, rate, setWanted, retry, refused, awake, push, reset, close, setGain, stats};
})();
