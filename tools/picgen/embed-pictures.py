#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
"""Writes the demonstration's pictures into its stored form description.

Every `Picture.Data`, `Glyph.Data` and `Icon.Data` block of demo/MainForm.dfm that belongs to
an object named below is replaced by the data of its file in demo/pictures, as printed by
`picgen data`. Run it after `picgen write demo/pictures`:

    tools/picgen/embed-pictures.py <path-to-picgen>
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FORM = ROOT / "demo" / "MainForm.dfm"
PICTURES = ROOT / "demo" / "pictures"

# object name -> (file, kind of data block)
SOURCES = {
    "Form1": ("icon.ico", "icon"),
    "Image1": ("logo.bmp", "picture"),
    "Clock6FaceColor": ("palette.bmp", "bitmap"),
    "Clock6SecondColor": ("palette.bmp", "bitmap"),
    "Clock6MinuteColor": ("palette.bmp", "bitmap"),
    "Clock6HourColor": ("palette.bmp", "bitmap"),
    "Clock6BezelColor": ("palette.bmp", "bitmap"),
    "Clock6AllPensColor": ("palette.bmp", "bitmap"),
    "Clock6FaceFont": ("font.bmp", "bitmap"),
    "Clock7Go": ("start.bmp", "bitmap"),
    "Clock7Stop": ("stop.bmp", "bitmap"),
    "Clock7Reset": ("reset.bmp", "bitmap"),
    "Clock89Switch": ("switch.bmp", "bitmap"),
    "Clock89Reset": ("chessreset.bmp", "bitmap"),
    "Pendrax13": ("wallclock.bmp", "picture"),
    "Pendrax12": ("earth.bmp", "picture"),
}


def main() -> int:
    picgen = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "tools" / "picgen" / "picgen")
    lines = FORM.read_text().splitlines()
    out, stack, i, done = [], [], 0, set()
    while i < len(lines):
        line = lines[i]
        m = re.match(r"^(\s*)object (\w+):", line)
        if m:
            stack.append(m.group(2))
        elif line.strip() == "end":
            stack.pop()
        m = re.match(r"^(\s*)(Picture|Glyph|Icon)\.Data = \{", line)
        if m and stack and stack[-1] in SOURCES:
            name = stack[-1]
            file, kind = SOURCES[name]
            while not lines[i].rstrip().endswith("}"):
                i += 1
            data = subprocess.run([picgen, "data", str(PICTURES / file), kind, str(len(m.group(1)) + 2)],
                                  check=True, capture_output=True, text=True).stdout.rstrip("\n")
            out.append(f"{m.group(1)}{m.group(2)}.Data = {{")
            out.extend(data.splitlines())
            done.add(name)
            i += 1
            continue
        out.append(line)
        i += 1
    missing = set(SOURCES) - done
    if missing:
        print("no data block found for: " + ", ".join(sorted(missing)), file=sys.stderr)
        return 1
    FORM.write_text("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
