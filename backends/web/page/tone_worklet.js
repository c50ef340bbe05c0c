// The sound output: a queue of rendered samples, played at the audio thread's pace.
//
// The game renders the speaker's band-limited square wave in wasm (ToneSynth, the same code as
// the window's sound) on the page's main thread, in blocks, up to the game time of "now"; the
// blocks come here through the worklet's port. The queue holds a latency's worth of sound
// before it plays, so the coarse timers of the main thread never starve it. If it runs dry
// anyway it plays silence and waits until it holds a latency again (an underrun); if it grows
// far past its latency (the audio clock runs slow against the page's, or the page caught up
// after being held) the oldest sound is dropped.
//
// ToneFifo runs in the AudioWorklet where the browser has one, and on the main thread under a
// ScriptProcessorNode where it has not. The worklet's module is made from the source of these
// two functions (see toneWorkletSource), so the page stays three files.

class ToneFifo {
  constructor(rate_hz, latency_s) {
    this.target = Math.max(128, Math.round(rate_hz * latency_s));
    this.limit = this.target * 3;
    this.chunks = [];
    this.offset = 0;  // samples of chunks[0] already played
    this.level = 0;   // samples queued
    this.priming = true;
    this.underruns = 0;
    this.trims = 0;
    this.peak = 0;  // the loudest sample played, for the player's curiosity and the tests
  }

  push(samples) {
    this.chunks.push(samples);
    this.level += samples.length;
    if (this.level > this.limit) {
      this.drop(this.level - this.target);
      this.trims += 1;
    }
  }

  reset() {
    this.chunks = [];
    this.offset = 0;
    this.level = 0;
    this.priming = true;
  }

  drop(count) {
    while (count > 0 && this.chunks.length > 0) {
      const left = this.chunks[0].length - this.offset;
      const n = Math.min(left, count);
      this.offset += n;
      this.level -= n;
      count -= n;
      if (this.offset === this.chunks[0].length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
  }

  // Fills `out` (a Float32Array) with the next samples, or silence.
  pull(out) {
    if (this.priming) {
      if (this.level < this.target) {
        out.fill(0);
        return;
      }
      this.priming = false;
    }
    let i = 0;
    while (i < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + n), i);
      for (let k = i; k < i + n; ++k) this.peak = Math.max(this.peak, Math.abs(out[k]));
      i += n;
      this.offset += n;
      this.level -= n;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      this.underruns += 1;
      this.priming = true;
    }
  }

  stats() {
    return {underruns: this.underruns, trims: this.trims, level: this.level, peak: this.peak};
  }
}

// Runs inside the AudioWorkletGlobalScope.
function registerToneProcessor(Fifo) {
  class ToneProcessor extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.fifo = new Fifo(sampleRate, options.processorOptions.latency_s);
      this.reportedAt = 0;
      this.port.onmessage = (event) => {
        if (event.data === 'reset')
          this.fifo.reset();
        else
          this.fifo.push(event.data);
      };
    }

    process(inputs, outputs) {
      const channels = outputs[0];
      this.fifo.pull(channels[0]);
      for (let c = 1; c < channels.length; ++c) channels[c].set(channels[0]);
      if (currentTime - this.reportedAt >= 0.5) {
        this.reportedAt = currentTime;
        this.port.postMessage(this.fifo.stats());
      }
      return true;
    }
  }
  registerProcessor('vexar-tone', ToneProcessor);
}

// The worklet's module: the processor, given the queue's class by value, so that the source
// holds no name a minifier may have changed.
function toneWorkletSource() {
  return '(' + registerToneProcessor.toString() + ')(' + ToneFifo.toString() + ');\n';
}
