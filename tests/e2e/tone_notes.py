#!/usr/bin/env python3
"""The tones of a run as notes a reviewer can read, and back.

    tone_notes.py notes TONES.csv      print the notes of a tone list (start_s,end_s,frequency_hz)
    tone_notes.py csv NOTES.txt        print the tone list the notes stand for

The notes are the tone list without loss: a tone list turned into notes and back is the same
file byte for byte, so comparing notes compares every tone. What makes them readable:
- tones are grouped in phrases: a silence of a quarter second or more starts a new one, with a
  heading that says when it starts, how long it lasts, how many tones it has and how its pitch
  moves;
- each line is one tone, `start  +duration  frequency  note`, times in seconds and milliseconds,
  the note name with its offset in cents from the tempered note (A4 = 440 Hz);
- a run of equal tones, each starting a fixed time after the one before, is one line `N x`, with
  the spacing, where the run's starts and ends are exactly those the spacing gives.
"""
import math
import sys

PHRASE_GAP_US = 250_000
HEADER = "start_s,end_s,frequency_hz"
NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def micros(text):
    whole, _, fraction = text.partition(".")
    if len(fraction) != 6 or not whole.isdigit() or not fraction.isdigit():
        raise ValueError(f"not a time with six decimals: {text}")
    return int(whole) * 1_000_000 + int(fraction)


def seconds(us):
    return f"{us // 1_000_000}.{us % 1_000_000:06d}"


def note_name(frequency_hz):
    if frequency_hz <= 0:
        return "-"
    semitones = 12 * math.log2(frequency_hz / 440.0) + 57  # 57 = A4 counted from C0
    nearest = round(semitones)
    cents = round((semitones - nearest) * 100)
    return f"{NAMES[nearest % 12]}{nearest // 12}{cents:+d}c"


def shape(phrase):
    """The phrase's pitch in a few words: one pitch, rising, falling, or a range."""
    frequencies = [float(tone[2]) for tone in phrase]
    low, high = min(frequencies), max(frequencies)
    if low == high:
        return f"all at {phrase[0][2]} Hz"
    steps = list(zip(frequencies, frequencies[1:]))
    if all(b >= a for a, b in steps):
        return f"rising {phrase[0][2]} to {phrase[-1][2]} Hz"
    if all(b <= a for a, b in steps):
        return f"falling {phrase[0][2]} to {phrase[-1][2]} Hz"
    return f"{low:.3f}-{high:.3f} Hz"


def read_csv(path):
    with open(path) as file:
        lines = file.read().splitlines()
    if not lines or lines[0] != HEADER:
        raise ValueError(f"{path}: not a tone list (first line: {HEADER})")
    tones = []
    for line in lines[1:]:
        start, end, frequency = line.split(",")
        tones.append((micros(start), micros(end), frequency))
    return tones


def notes(tones):
    out = []
    i = 0
    phrase = 0
    while i < len(tones):
        # The phrase: tones until a silence of PHRASE_GAP_US.
        j = i + 1
        while j < len(tones) and tones[j][0] - tones[j - 1][1] < PHRASE_GAP_US:
            j += 1
        phrase += 1
        first, last = tones[i][0], tones[j - 1][1]
        out.append(f"# phrase {phrase} at {seconds(first)} s: {j - i} tones over "
                   f"{(last - first) / 1000:.1f} ms, {shape(tones[i:j])}")
        k = i
        while k < j:
            start, end, frequency = tones[k]
            # A run of equal tones at a fixed spacing.
            n = 1
            if k + 1 < j:
                spacing = tones[k + 1][0] - start
                while (k + n < j and tones[k + n][2] == frequency
                       and tones[k + n][0] == start + n * spacing
                       and tones[k + n][1] == end + n * spacing):
                    n += 1
            line = f"{seconds(start)}  +{(end - start) / 1000:.3f} ms  {frequency} Hz  " \
                   f"{note_name(float(frequency))}"
            if n > 1:
                line += f"  {n} x, every {spacing / 1000:.3f} ms"
            out.append(line)
            k += n
        i = j
    return out


def tones_of_notes(path):
    with open(path) as file:
        lines = file.read().splitlines()
    tones = []
    for line in lines:
        if not line or line.startswith("#"):
            continue
        words = line.split()
        start = micros(words[0])
        duration = round(float(words[1].lstrip("+")) * 1000)
        frequency = words[3]
        count, spacing = 1, 0
        if len(words) > 7 and words[7] == "x,":
            count = int(words[6])
            spacing = round(float(words[9]) * 1000)
        for n in range(count):
            tones.append((start + n * spacing, start + n * spacing + duration, frequency))
    return tones


def main(argv):
    if len(argv) != 3 or argv[1] not in ("notes", "csv"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    if argv[1] == "notes":
        print("\n".join(notes(read_csv(argv[2]))))
    else:
        print(HEADER)
        for start, end, frequency in tones_of_notes(argv[2]):
            print(f"{seconds(start)},{seconds(end)},{frequency}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
