#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
"""Finds the sounds in a recording (sox turns it into a level every 10 ms) and checks that they
come one a second: beep_timing.py FILE.wav SECONDS_TICKED."""

import subprocess
import sys

path, seconds = sys.argv[1], float(sys.argv[2])
# One 16-bit sample every 10 ms of the absolute signal's peak per window: sox does the
# measuring, this script only reads the envelope.
raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                     check=True, capture_output=True).stdout
samples = memoryview(raw).cast("h")
rate = 44100
window = rate // 100
levels = [max(abs(v) for v in samples[i:i + window]) / 32768.0
          for i in range(0, len(samples) - window, window)]
threshold = 0.02
onsets, quiet = [], True
for i, level in enumerate(levels):
    if level >= threshold and quiet:
        onsets.append(i / 100.0)
    # A sound ends after 200 ms below the threshold.
    quiet = all(v < threshold for v in levels[max(0, i - 20):i + 1])
peaks = []
for t in onsets:
    i = int(t * 100)
    peaks.append(max(levels[i:i + 30]))
gaps = [round(b - a, 2) for a, b in zip(onsets, onsets[1:])]
print(f"sounds at {onsets} s, {len(onsets)} in {seconds:g} s of ticking; gaps {gaps} s; "
      f"peak levels {[round(p, 3) for p in peaks]}")
ok = (seconds - 1 <= len(onsets) <= seconds + 1
      and all(0.7 <= g <= 1.3 for g in gaps)
      and all(p >= 0.05 for p in peaks))
print("one sound a second" if ok else "FAIL: not one audible sound a second")
sys.exit(0 if ok else 1)
