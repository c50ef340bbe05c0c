#!/usr/bin/env python3
"""The tones heard in SDL's disk driver file (32-bit float samples at 48 kHz): each run of sound
with under 2 ms of silence inside, its length in milliseconds and its pitch from the wave's
sign changes. Checks the first COUNT against the lengths and pitches EXPECTED (length_ms:hz,
each within 10 %: the disk driver runs a few per cent off the host's clock, and the sound
follows it).

    tone_lengths.py FILE.raw length_ms:hz ...

Prints what it heard; exit status 1 when a tone is off or missing.
"""
import array
import sys

RATE = 48000


def sound_runs(path, silence):
    """The samples of the disk driver's file and its runs of sound, [first, last] sample each,
    a run going on over up to `silence` samples without sound."""
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    runs = []
    for i, value in enumerate(samples):
        if abs(value) > 1e-4:
            if runs and i - runs[-1][1] <= silence:
                runs[-1][1] = i
            else:
                runs.append([i, i])
    return samples, runs


def main():
    samples, runs = sound_runs(sys.argv[1], RATE // 500)
    heard = []
    for begin, end in runs:
        changes = sum(1 for i in range(begin + 1, end + 1)
                      if (samples[i] > 0) != (samples[i - 1] > 0) and samples[i] != 0
                      and samples[i - 1] != 0)
        length = (end - begin + 1) / RATE
        heard.append((length * 1000, changes / 2 / length))
    print("heard: " + ", ".join(f"{ms:.1f} ms at {hz:.0f} Hz"
                                for ms, hz in heard[:len(sys.argv) - 2]))
    for n, wanted in enumerate(sys.argv[2:]):
        ms, hz = (float(x) for x in wanted.split(":"))
        if n >= len(heard):
            sys.exit(f"tone {n + 1} was not heard")
        got_ms, got_hz = heard[n]
        if abs(got_ms - ms) > 0.1 * ms or abs(got_hz - hz) > 0.1 * hz:
            sys.exit(f"tone {n + 1}: {got_ms:.1f} ms at {got_hz:.0f} Hz, not {ms:.1f} ms at "
                     f"{hz:.0f} Hz")


if __name__ == "__main__":
    main()
