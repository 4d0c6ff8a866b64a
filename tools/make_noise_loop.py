#!/usr/bin/env python3
"""Writes the engine's noise-loop recording: the hiss and hum an analogue
synthesizer's output stage adds, as a seamless stereo loop.

Output: resources/engine/NoiseLoop.wav, PCM WAV, 24 bits, 44100 Hz, two
channels, 507,082 frames (about 11.5 s). Deterministic: the same file on
every run.

    python3 tools/make_noise_loop.py
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 44100
FRAMES = 507082  # the recording's fixed length
CROSSFADE = RATE // 2  # the tail is blended into the head so the loop has no seam
PEAK = 0.5  # of full scale; the engine scales the loop by the noise level


def pink_noise(rng, count):
    """Voss-McCartney style pink noise from seven octave-spaced white sources."""
    rows = [rng.uniform(-1, 1) for _ in range(7)]
    out = []
    for n in range(count):
        # Refresh the source whose bit flipped in the counter.
        k = (n & -n).bit_length() - 1 if n else 0
        if k < len(rows):
            rows[k] = rng.uniform(-1, 1)
        out.append(sum(rows) + rng.uniform(-1, 1))
    return out


def channel(seed, hum_phase):
    rng = random.Random(seed)
    length = FRAMES + CROSSFADE
    hiss = pink_noise(rng, length)
    # Gentle high-pass of the hiss so it carries no DC.
    previous_in = previous_out = 0.0
    for i, x in enumerate(hiss):
        y = x - previous_in + 0.999 * previous_out
        previous_in, previous_out = x, y
        hiss[i] = y
    samples = []
    for i in range(length):
        t = i / RATE
        # Mains hum with a few harmonics, far below the hiss.
        hum = (0.06 * math.sin(2 * math.pi * 50 * t + hum_phase)
               + 0.03 * math.sin(2 * math.pi * 100 * t + 2 * hum_phase)
               + 0.015 * math.sin(2 * math.pi * 150 * t + 3 * hum_phase))
        samples.append(hiss[i] + hum)
    # Crossfade: the extra tail fades into the head with equal power.
    for i in range(CROSSFADE):
        a = i / CROSSFADE
        fade_in = math.sin(0.5 * math.pi * a)
        fade_out = math.cos(0.5 * math.pi * a)
        samples[i] = samples[i] * fade_in + samples[FRAMES + i] * fade_out
    return samples[:FRAMES]


def main():
    left = channel(2000, 0.0)
    right = channel(2001, 0.4)
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = PEAK / peak
    frames = bytearray()
    for l, r in zip(left, right):
        for x in (l, r):
            v = int(round(x * scale * 8388607))
            frames += struct.pack('<i', v)[:3]
    out = Path(__file__).resolve().parent.parent / 'resources' / 'engine' / 'NoiseLoop.wav'
    out.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(out), 'wb') as w:
        w.setnchannels(2)
        w.setsampwidth(3)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    print(f'wrote {out} ({FRAMES} frames)')


if __name__ == '__main__':
    main()
