#!/usr/bin/env python3
"""Writes the voice's four sampled waves as 16-bit mono RIFF/WAVE files with a
"smpl" chunk holding the root key and one forward loop.

    tools/make_sampled_waves.py [output-folder]   (default: resources/waves)

Each wave is built so that its loop is seamless: the part of the wave that the
loop covers (and the stretch just before it) is one precomputed block of the
loop's length, repeated. Every component of that block (harmonics, tremolo,
breath noise) completes a whole number of cycles within it, so the sample
after the loop end is exactly the loop start. Everything comes from a fixed
pseudo-random sequence: running the script again writes the same bytes.
"""

import math
import os
import struct
import sys


class Lcg:
    """A small fixed pseudo-random generator (not Python's), so the output does
    not depend on the interpreter's version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def uniform(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0 * 2.0 - 1.0


def band_pass(signal, rate, centre, q):
    """Runs a two-pole band-pass (0 dB peak) over a list."""
    w0 = 2.0 * math.pi * centre / rate
    alpha = math.sin(w0) / (2.0 * q)
    norm = 1.0 + alpha
    b0, b2 = alpha / norm, -alpha / norm
    a1, a2 = -2.0 * math.cos(w0) / norm, (1.0 - alpha) / norm
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in signal:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def high_pass(signal, rate, corner):
    """First-order high-pass over a list."""
    c = math.exp(-2.0 * math.pi * corner / rate)
    previous_in = previous_out = 0.0
    out = []
    for x in signal:
        y = c * (previous_out + x - previous_in)
        previous_in, previous_out = x, y
        out.append(y)
    return out


def periodic_noise(length, rate, seed, shape):
    """Noise that repeats exactly every length samples: the filter runs over
    several repeats of one white block and the settled last repeat is kept."""
    rng = Lcg(seed)
    white = [rng.uniform() for _ in range(length)]
    filtered = shape(white * 4, rate)
    return filtered[3 * length:]


def harmonic_block(length, cycles, amplitudes, phases=None):
    """One loop block: harmonics of a fundamental that completes `cycles`
    periods in `length` samples."""
    block = []
    for k in range(length):
        t = k / length
        value = 0.0
        for h, amplitude in enumerate(amplitudes, start=1):
            phase = phases[h - 1] if phases else 0.0
            value += amplitude * math.sin(2.0 * math.pi * h * cycles * t + phase)
        block.append(value)
    return block


def smooth_step(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3.0 - 2.0 * x)


def to_int16(values, peak):
    """Scales the loudest sample to `peak` of full scale and rounds."""
    loudest = max(abs(v) for v in values) or 1.0
    scale = peak * 32767.0 / loudest
    return [max(-32768, min(32767, int(round(v * scale)))) for v in values]


def wave_image(samples, rate, root_key, loop_start, loop_end):
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    data = struct.pack("<%dh" % len(samples), *samples)
    sample_period_ns = int(round(1.0e9 / rate))
    smpl = struct.pack("<9I", 0, 0, sample_period_ns, root_key, 0, 0, 0, 1, 0)
    smpl += struct.pack("<6I", 0, 0, loop_start, loop_end, 0, 0)
    body = b"WAVE"
    for tag, payload in ((b"fmt ", fmt), (b"data", data), (b"smpl", smpl)):
        body += tag + struct.pack("<I", len(payload)) + payload
        if len(payload) & 1:
            body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def assemble(length, loop_start, block, attack):
    """The wave: the loop block repeated over the whole length (aligned so that
    the block starts at loop_start), shaped before the loop by attack(i), which
    returns (gain, extra) and must reach (1, 0) before the loop starts."""
    period = len(block)
    out = []
    for i in range(length):
        steady = block[(i - loop_start) % period]
        gain, extra = attack(i)
        out.append(gain * steady + extra)
    return out


def pan_flute():
    rate, length, root, loop_start, loop_end = 33333, 59028, 72, 42341, 57941
    period = loop_end - loop_start + 1  # 15601 samples
    cycles = 245  # 523.4 Hz: C5 within a cent, whole periods in the loop
    tone = harmonic_block(period, cycles, [1.0, 0.16, 0.07, 0.025, 0.012], [0.0, 0.9, 2.1, 0.4, 1.3])
    # Breath: hiss coloured around the fundamental and higher up, plus a
    # slow, light tremolo (19 cycles in the loop: 4.06 Hz).
    breathy = periodic_noise(period, rate, 7, lambda s, r: band_pass(s, r, 523.4, 4.0))
    hiss = periodic_noise(period, rate, 11, lambda s, r: high_pass(band_pass(s, r, 3500.0, 0.7), r, 1500.0))
    block = []
    for k in range(period):
        tremolo = 1.0 + 0.035 * math.sin(2.0 * math.pi * 19 * k / period)
        block.append(tremolo * (tone[k] + 0.9 * breathy[k]) + 0.35 * hiss[k])
    # Attack: the tone grows over 70 ms behind a short breath puff.
    puff_rng = Lcg(23)
    puff_noise = band_pass([puff_rng.uniform() for _ in range(16000)], rate, 1800.0, 0.8)
    onset = int(0.07 * rate)

    def attack(i):
        gain = smooth_step(i / onset)
        extra = 0.0
        if i < len(puff_noise):
            envelope = math.sin(math.pi * min(i / 500.0, 1.0) / 2.0) * math.exp(-i / (0.035 * rate))
            extra = 0.8 * envelope * puff_noise[i]
        return gain, extra

    wave = assemble(length, loop_start, block, attack)
    # Past the loop (never played while looping): a short natural decay.
    for i in range(loop_end + 1, length):
        wave[i] *= math.exp(-(i - loop_end - 1) / (0.01 * rate))
    return to_int16(wave, 0.7), rate, root, loop_start, loop_end


def single_period_wave(rate, length, root, loop_start, loop_end, amplitudes, attack_seconds):
    """A wave whose loop is one period of a fixed harmonic spectrum."""
    period = loop_end - loop_start + 1
    block = harmonic_block(period, 1, amplitudes)
    onset = max(1, min(int(attack_seconds * rate), loop_start - period))

    def attack(i):
        return smooth_step(i / onset), 0.0

    return to_int16(assemble(length, loop_start, block, attack), 0.7), rate, root, loop_start, loop_end


def muted_trumpet():
    # Nasal: a weak fundamental, strong middle harmonics.
    amplitudes = [0.25, 0.5, 0.9, 1.0, 0.8, 0.6, 0.45, 0.3, 0.2, 0.12, 0.08, 0.05]
    return single_period_wave(27733, 4012, 72, 3954, 4006, amplitudes, 0.08)


def trumpet():
    amplitudes = [1.0 / h ** 0.9 for h in range(1, 17)]
    return single_period_wave(22050, 1708, 65, 1639, 1702, amplitudes, 0.05)


def brass():
    rate, length, root, loop_start, loop_end = 44100, 66551, 67, 20960, 53124
    period = loop_end - loop_start + 1  # 32165 samples
    cycles = 286  # 392.1 Hz: G4, whole periods in the loop
    harmonics = 40
    amplitudes = [1.0 / h * math.exp(-h / 14.0) for h in range(1, harmonics + 1)]
    steady = harmonic_block(period, cycles, amplitudes)
    # Attack: the upper harmonics come in later than the fundamental.
    mellow = harmonic_block(period, cycles, [a * math.exp(-h / 3.0) for h, a in enumerate(amplitudes, 1)])
    onset = int(0.12 * rate)
    brighten = int(0.35 * rate)

    def attack(i):
        return smooth_step(i / onset), 0.0

    wave = []
    for i in range(length):
        k = (i - loop_start) % period
        mix = smooth_step(i / brighten)
        gain, _ = attack(i)
        wave.append(gain * (mix * steady[k] + (1.0 - mix) * mellow[k]))
    for i in range(loop_end + 1, length):
        wave[i] *= math.exp(-(i - loop_end - 1) / (0.08 * rate))
    return to_int16(wave, 0.7), rate, root, loop_start, loop_end


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "waves")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("PanFlute", pan_flute), ("MutedTrumpet", muted_trumpet), ("Trumpet", trumpet),
                       ("Brass", brass)):
        samples, rate, root_key, loop_start, loop_end = make()
        path = os.path.join(folder, name + ".wav")
        with open(path, "wb") as f:
            f.write(wave_image(samples, rate, root_key, loop_start, loop_end))
        print("%s: %d samples at %d Hz, root %d, loop %d..%d" % (path, len(samples), rate, root_key,
                                                                 loop_start, loop_end))


if __name__ == "__main__":
    main()
