// The sound output's queue (backends/web/page/tone_worklet.js) on its own, in node: what it plays, when it
// waits, and what it drops.
//
//   node --test tone_fifo_test.mjs
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';
import vm from 'node:vm';

const source = readFileSync(new URL('../../backends/web/page/tone_worklet.js', import.meta.url), 'utf8');
const scope = {};
vm.runInNewContext(
    `${source}\nthis.ToneFifo = ToneFifo; this.toneWorkletSource = toneWorkletSource;`, scope);
const {ToneFifo} = scope;

// A latency of 128 samples (4 ms at 32 kHz), the shortest the queue allows.
const kTarget = 128;
const makeFifo = () => new ToneFifo(32000, 0.004);
const ramp = (from, count) => Float32Array.from({length: count}, (_, i) => (from + i) / 1000);
const pull = (fifo, count) => {
  const out = new Float32Array(count).fill(9);
  fifo.pull(out);
  return Array.from(out);
};

test('silent until a latency is queued, then the samples in order across blocks', () => {
  const fifo = makeFifo();
  fifo.push(ramp(1, 100));
  assert.deepEqual(pull(fifo, 50), new Array(50).fill(0));  // 100 < 128: still filling
  fifo.push(ramp(101, 100));
  const played = pull(fifo, 150);  // starts, and crosses from the first block into the second
  assert.deepEqual(played, Array.from(ramp(1, 150)));
  assert.equal(fifo.level, 50);
  assert.equal(fifo.underruns, 0);
});

test('running dry plays silence, counts one underrun and waits for a latency again', () => {
  const fifo = makeFifo();
  fifo.push(ramp(1, kTarget));
  const played = pull(fifo, kTarget + 10);
  assert.deepEqual(played.slice(0, kTarget), Array.from(ramp(1, kTarget)));
  assert.deepEqual(played.slice(kTarget), new Array(10).fill(0));
  assert.equal(fifo.underruns, 1);
  fifo.push(ramp(500, kTarget - 1));
  assert.deepEqual(pull(fifo, 8), new Array(8).fill(0));  // refilling: no second underrun
  assert.equal(fifo.underruns, 1);
  fifo.push(ramp(627, 1));
  assert.deepEqual(pull(fifo, 4), Array.from(ramp(500, 4)));
});

test('grown past three latencies it drops the oldest sound down to one latency', () => {
  const fifo = makeFifo();
  fifo.push(ramp(1, 3 * kTarget));  // exactly three latencies: kept
  assert.equal(fifo.trims, 0);
  fifo.push(ramp(1 + 3 * kTarget, 10));
  assert.equal(fifo.trims, 1);
  assert.equal(fifo.level, kTarget);
  // What is left is the newest sound, and it plays at once.
  const total = 3 * kTarget + 10;
  assert.deepEqual(pull(fifo, kTarget), Array.from(ramp(1 + total - kTarget, kTarget)));
});

test('reset forgets the queue and waits for a latency, counting no underrun', () => {
  const fifo = makeFifo();
  fifo.push(ramp(1, 2 * kTarget));
  pull(fifo, 10);
  fifo.reset();
  assert.equal(fifo.level, 0);
  assert.deepEqual(pull(fifo, 10), new Array(10).fill(0));
  assert.equal(fifo.underruns, 0);
});

test('the peak is the loudest sample played, not queued', () => {
  const fifo = makeFifo();
  const block = new Float32Array(kTarget).fill(0.1);
  block[kTarget - 1] = -0.25;
  fifo.push(block);
  pull(fifo, kTarget - 1);
  assert.equal(fifo.stats().peak, Math.fround(0.1));
  pull(fifo, 1);
  assert.equal(fifo.stats().peak, 0.25);
});

test('the worklet\'s module source is valid script', () => {
  assert.doesNotThrow(() => new vm.Script(scope.toneWorkletSource()));
});
