#!/usr/bin/env python3
"""Writes the program's four short sounds (assets/sounds/*.wav).

The tones are ours: a few sine notes with a soft attack and release, 16-bit mono,
22 050 Hz. Run again only to change them; the outputs are committed.
"""
import math
import os
import struct
import wave

RATE = 22050

# name: list of (frequency in Hz, duration in seconds)
SOUNDS = {
    "add": [(880, 0.06)],
    "scan": [(1320, 0.05)],
    "pay": [(660, 0.08), (880, 0.08), (1320, 0.14)],
    "error": [(220, 0.12), (180, 0.18)],
}


def note(freq, dur, volume=0.5):
    n = int(RATE * dur)
    fade = max(1, int(RATE * 0.008))
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - i) / fade)
        out.append(int(32767 * volume * env * math.sin(2 * math.pi * freq * i / RATE)))
    return out


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, notes in SOUNDS.items():
        samples = [s for f, d in notes for s in note(f, d)]
        with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(struct.pack("<%dh" % len(samples), *samples))


if __name__ == "__main__":
    main()
