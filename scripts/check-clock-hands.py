#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Pendrax developers
# SPDX-License-Identifier: MIT
"""Checks pictures of clocks against the times they show.

Reads lines "clock<N> HH:MM:SS #rrggbb" (the time a clock shows and its face colour) on standard
input and the pictures DIR/clock<N>.ppm. For each clock: something other than the face must be
drawn along the hour hand (at a quarter of the radius) and along the minute hand (at half the
radius), and nothing but the face in a direction far from every hand. Exits 1 on the first
clock that fails, naming it.
"""
import math
import pathlib
import sys


def read_ppm(path):
    data = path.read_bytes()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P6' or fields[3] != b'255':
        raise ValueError(f'{path}: not an 8-bit binary PPM')
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])


def main():
    folder = pathlib.Path(sys.argv[1])
    clocks = 0
    for line in sys.stdin:
        name, shown, face = line.split()
        hour, minute, second = (int(part) for part in shown.split(':'))
        face = tuple(int(face[i:i + 2], 16) for i in (1, 3, 5))
        width, height, pixel = read_ppm(folder / f'{name}.ppm')
        # A clock widget centres its dial: the largest square that fits, in the middle.
        side = min(width, height)
        cx, cy, radius = width // 2, height // 2, side // 2

        def drawn(angle, fraction):
            # Clockwise from twelve o'clock; anything but the face within two pixels.
            x = cx + round(math.sin(math.radians(angle)) * radius * fraction)
            y = cy - round(math.cos(math.radians(angle)) * radius * fraction)
            return any(pixel(x + dx, y + dy) != face for dx in range(-2, 3) for dy in range(-2, 3))

        hands = [(hour % 12 + minute / 60) * 30, minute * 6, second * 6]
        empty = max(range(0, 360, 5), key=lambda a: min(abs((a - h + 180) % 360 - 180) for h in hands))
        if not drawn(hands[0], 0.25):
            sys.exit(f'{name} ({shown}): no hour hand at {hands[0]:.0f} degrees')
        if not drawn(hands[1], 0.5):
            sys.exit(f'{name} ({shown}): no minute hand at {hands[1]:.0f} degrees')
        if drawn(empty, 0.4):
            sys.exit(f'{name} ({shown}): something drawn at {empty} degrees, away from every hand')
        clocks += 1
    if clocks == 0:
        sys.exit('no clocks were listed')
    print(f'check-clock-hands: {clocks} clocks show their times')


if __name__ == '__main__':
    main()
