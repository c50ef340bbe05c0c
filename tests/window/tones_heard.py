#!/usr/bin/env python3
"""Checks that the sound heard after the sound device woke from its rest began whole: the first
tone of the sweep of the play's start (26 tones of 5 ms) lasts its 5 ms, where a device opened
too late would cut it. The disk driver starts its file afresh whenever the device opens, so the
file (32-bit float samples at 48 kHz) holds what was heard since the last wake; a tone is a run
of sound with under 0.4 ms of silence inside.

    tones_heard.py FILE.raw

The tones after the first are counted, not judged: a machine loaded enough to hold the audio
thread up breaks the sound wherever it is, and re-places it in the sweep's short silences.
Prints what it found; exit status 1 when the first tone was cut or nothing sounded.
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from tone_lengths import sound_runs  # noqa: E402

_, runs = sound_runs(sys.argv[1], 20)
first_ms = (runs[0][1] - runs[0][0] + 1) / 48 if runs else 0.0
print(f"{len(runs)} tones heard after the wake (26 played), the first {first_ms:.1f} ms")
if not runs or first_ms < 5.0:
    sys.exit("the first tone after the wake was cut: it lasts 5.1 ms")
