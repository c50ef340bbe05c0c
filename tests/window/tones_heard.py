#!/usr/bin/env python3
"""Checks that the sound heard after the sound device woke from its rest began whole: the first
tone of the sweep of the play's start (26 tones of 5 ms) lasts its 5.1 ms, where a device opened
too late would cut it. The disk driver starts its file afresh whenever the device opens, so the
file (32-bit float samples at 48 kHz) holds what was heard since the last wake; a tone is a run
of sound with under 0.4 ms of silence inside.

    tones_heard.py FILE.raw [PACE]

PACE is the device's measured pace (host time per nominal time of its samples, from --stats'
device clock: -4 % is 1.04). The sound follows the device's clock: a driver that sleeps 4 %
longer than its blocks last (SDL's disk driver on a loaded machine) is given 4 % more game time
a block, so a whole tone holds 4 % fewer samples, and takes its 5.1 ms all the same as the
device plays them. The tone is judged in those samples, within 2 %.

The tones after the first are counted, not judged: a machine loaded enough to hold the audio
thread up breaks the sound wherever it is, and re-places it in the sweep's short silences.
Prints what it found; exit status 1 when the first tone was cut or nothing sounded.
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from tone_lengths import sound_runs  # noqa: E402

TONE_MS = 5.1
pace = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
whole_ms = TONE_MS / pace * 0.98
_, runs = sound_runs(sys.argv[1], 20)
first_ms = (runs[0][1] - runs[0][0] + 1) / 48 if runs else 0.0
print(f"{len(runs)} tones heard after the wake (26 played), the first {first_ms:.1f} ms "
      f"(whole at the device's pace {pace:.4f}: {TONE_MS / pace:.2f} ms)")
if not runs or first_ms < whole_ms:
    sys.exit(f"the first tone after the wake was cut: it lasts {TONE_MS / pace:.2f} ms of the "
             "device's samples")
