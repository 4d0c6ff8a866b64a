#!/usr/bin/env python3
"""Writes the 31 built-in programs: resources/engine/FactoryPrograms.bin, 31
program records of 135 bytes (124 signed parameter bytes in flat order, a
10-byte name, a zero byte), in the record format before version 1.0.27 (the
engine converts them when it fills its bank).

Each program starts from the parameter defaults and changes what makes its
sound. In every wind program breath sets the level (BLOWN, tongued); only the
programs in STEADY_LEVEL keep theirs. Deterministic: the same file on every
run.

    python3 tools/make_factory_programs.py
"""
from pathlib import Path

# Parameter defaults in flat order (voice 0..108, then the effects).
DEFAULTS = [0] * 124
for index, value in {
    7: 100, 13: 38, 16: 50, 22: 100, 23: 10, 24: 100, 25: 100, 28: 72, 30: 100,
    32: -2, 34: 20, 39: 38, 48: 100, 49: 10, 50: 100, 51: 100, 54: 72, 56: 100,
    57: 10, 61: 2, 62: 1, 77: 2, 78: 1, 79: 50, 80: 1,
    111: 30, 113: 50, 117: 70, 118: 50, 119: 100, 120: 20,
}.items():
    DEFAULTS[index] = value

# Names of the parameters the programs below change, by flat index.
P = {
    'freq1': 0, 'fine1': 1, 'wave1': 2, 'pw1': 3, 'oscEg1': 4, 'sync': 5, 'envFm': 6,
    'extBal': 7, 'extSrc': 8, 'extGain': 9,
    'vcf1': 10, 'reso1': 11, 'oscFm1': 12, 'key1': 13, 'hpf1': 14,
    'fA1': 15, 'fD1': 16, 'fS1': 17, 'fR1': 18, 'fDepth1': 19,
    'aA1': 20, 'aD1': 21, 'aS1': 22, 'aR1': 23, 'aDepth1': 24, 'level1': 25,
    'brVco1': 26, 'brPwm1': 27, 'brVcf1': 28, 'brReso1': 29, 'brVca1': 30,
    'freq2': 31, 'fine2': 32, 'wave2': 33, 'pw2': 34, 'oscEg2': 35,
    'vcf2': 36, 'reso2': 37, 'oscFm2': 38, 'key2': 39, 'hpf2': 40,
    'fA2': 41, 'fD2': 42, 'fS2': 43, 'fR2': 44, 'fDepth2': 45,
    'aA2': 46, 'aD2': 47, 'aS2': 48, 'aR2': 49, 'aDepth2': 50, 'level2': 51,
    'brVco2': 52, 'brPwm2': 53, 'brVcf2': 54, 'brReso2': 55, 'brVca2': 56,
    'vibVco': 57, 'vibPwm': 58, 'vibVcf': 59, 'vibVca': 60,
    'bendDown': 61, 'trigger': 62, 'filter': 63, 'bendUp': 77,
    'glideMode': 78, 'glideTime': 79, 'glideMin': 80, 'transpose': 81,
    'brSmooth': 82, 'brSmoothMode': 83,
    'exFreq': 109, 'exMix': 110, 'dbTime': 111, 'dbMix': 112,
    'dlTime': 113, 'dlDamp': 114, 'dlFeedback': 115, 'dlMix': 116,
    'rvTime': 117, 'rvDamp': 118, 'rvWidth': 119, 'rvMix': 120,
    'eqLow': 121, 'eqHigh': 122, 'eqGain': 123,
}

SAW, TRI, PWM, ST = 0, 1, 2, 3

# How a program's loudness meets breath. The VCA envelope plays the start of a
# note; once its attack is over and it has fallen to the breath's level, breath
# takes the level over for the rest of the note. An envelope that sustains at
# full depth never falls that far, so the note would keep its level whatever
# the player blows: every wind program lets breath take over.

# The level is breath alone from the first moment: soft, breath-shaped onsets.
BLOWN = dict(aDepth1=0, aDepth2=0)


def tongued(depth, decay):
    """A tongued onset: the envelope jumps to depth (0..100) and falls
    (SUSTAIN 0) at the decay rate to the breath's level, a short accent above
    a softly blown note that a fully blown one does not hear."""
    return dict(aDepth1=depth, aDepth2=depth, aS1=0, aS2=0, aD1=decay, aD2=decay)


# The programs whose level stays put whatever the breath (breath still shapes
# their timbre): the pads, whose slow envelopes sustain at full depth.
STEADY_LEVEL = ('Warm Pad', 'Strings', 'Choir Ahh')

PROGRAMS = [
    ('Wind Lead', dict(BLOWN,
                       wave2=SAW, fine2=-6, vcf1=34, vcf2=30, reso1=12, brVcf1=78, brVcf2=74, rvMix=18)),
    ('Brass', dict(tongued(70, 45),
                   vcf1=22, vcf2=20, fA1=8, fD1=46, fS1=40, fDepth1=36, fA2=8, fD2=46, fS2=40, fDepth2=34,
                   brVcf1=86, brVcf2=86, fine2=-8, rvMix=16, exMix=20, exFreq=40)),
    ('Soft Horn', dict(BLOWN,
                       wave1=TRI, vcf1=26, vcf2=24, brVcf1=60, brVcf2=60, fine2=-4, level2=70, rvMix=24)),
    ('Flute', dict(BLOWN,
                   wave1=TRI, wave2=TRI, freq2=12, level2=35, vcf1=48, vcf2=40, brVcf1=50, brVcf2=40,
                   extSrc=1, extBal=60, extGain=-18, vibVco=6, rvMix=26)),
    ('Clarinet', dict(BLOWN,
                      wave1=PWM, pw1=50, wave2=PWM, pw2=46, vcf1=36, vcf2=34, brVcf1=62, brVcf2=60,
                      freq2=0, fine2=-3, rvMix=20)),
    ('Oboe', dict(BLOWN,
                  wave1=PWM, pw1=78, wave2=SAW, vcf1=44, reso1=30, brVcf1=58, vcf2=40, brVcf2=56,
                  filter=2, rvMix=18)),
    ('Tenor Sax', dict(tongued(60, 40),
                       wave1=SAW, wave2=PWM, pw2=34, vcf1=30, reso1=22, vcf2=30, brVcf1=82, brReso1=20,
                       brVcf2=80, level1=75, level2=75, exMix=15, exFreq=55, rvMix=16)),
    ('Alto Sax', dict(tongued(60, 40),
                      wave1=SAW, wave2=PWM, pw2=28, freq2=12, fine2=0, level2=40, vcf1=36, reso1=26, vcf2=38,
                      brVcf1=80, brReso1=24, brVcf2=70, exMix=25, exFreq=60, rvMix=16)),
    ('Trumpet', dict(tongued(70, 40),
                     vcf1=28, reso1=8, fA1=4, fD1=40, fS1=50, fDepth1=28, vcf2=26, brVcf1=90, brVcf2=88,
                     fine2=-5, eqHigh=3, rvMix=14)),
    ('Muted Tpt', dict(tongued(60, 35),
                       wave1=PWM, pw1=70, vcf1=30, reso1=30, vcf2=26, brVcf1=70, brReso1=20, brVcf2=66,
                       level1=80, level2=80, rvMix=14)),
    ('Sync Lead', dict(BLOWN,
                       sync=1, freq1=7, fine2=0, brVco1=30, vcf1=50, vcf2=46, reso1=10, brVcf1=60, rvMix=16,
                       dlMix=18, dlTime=40, dlFeedback=30)),
    ('Fat Saw', dict(BLOWN,
                     fine2=-8, freq2=12, level2=70, vcf1=40, vcf2=36, reso1=16, brVcf1=70, brVcf2=70,
                     dbMix=40, rvMix=20)),
    ('PWM Lead', dict(BLOWN,
                      wave1=PWM, pw1=40, brPwm1=40, wave2=PWM, pw2=60, brPwm2=-40, vibPwm=20, vcf1=42,
                      vcf2=42, brVcf1=64, brVcf2=64, dbMix=30, rvMix=22)),
    ('Sqr Bass', dict(tongued(60, 40),
                      wave1=PWM, pw1=50, transpose=-12, freq2=12, fine2=0, wave2=SAW, level2=45, vcf1=20,
                         vcf2=16, reso1=20, brVcf1=70, brVcf2=64, rvMix=6, eqLow=4)),
    ('Synth Bass', dict(tongued(70, 40),
                        transpose=-12, fine2=-10, vcf1=18, vcf2=16, reso1=36, fA1=0, fD1=40, fS1=20,
                        fDepth1=40, brVcf1=64, brVcf2=60, rvMix=6, eqLow=5)),
    ('Sub Bass', dict(BLOWN,
                      wave1=TRI, wave2=TRI, transpose=-24, freq2=12, level2=30, vcf1=20, vcf2=18,
                      brVcf1=40, rvMix=0, eqLow=6)),
    ('Warm Pad', dict(wave1=SAW, wave2=SAW, fine1=8, fine2=-9, vcf1=30, vcf2=28, aA1=30, aR1=45, aA2=32,
                      aR2=45, brVcf1=40, brVcf2=40, dbMix=50, dbTime=60, rvMix=40, rvTime=85)),
    ('Strings', dict(wave1=SAW, wave2=PWM, pw2=30, vibPwm=16, fine1=5, fine2=-7, vcf1=38, vcf2=36,
                     aA1=26, aR1=40, aA2=28, aR2=40, brVcf1=46, brVcf2=46, dbMix=55, rvMix=36, rvTime=80)),
    ('Choir Ahh', dict(wave1=TRI, wave2=PWM, pw2=40, vcf1=40, vcf2=34, filter=3, level1=75, level2=75, aA1=24, aR1=40,
                       aA2=24, aR2=40, brVcf1=30, brVcf2=30, rvMix=40, rvTime=88)),
    ('Breathy', dict(BLOWN,
                     wave1=TRI, extSrc=1, extBal=20, extGain=-6, vcf1=44, brVcf1=70, hpf1=30, level2=50,
                     wave2=TRI, vcf2=30, rvMix=30)),
    ('Wah Lead', dict(BLOWN,
                      vcf1=18, reso1=40, brVcf1=100, brReso1=10, vcf2=16, reso2=30, brVcf2=100,
                      level1=80, level2=60, rvMix=18, dlMix=16, dlTime=36)),
    ('Res Sweep', dict(BLOWN,
                       vcf1=14, reso1=50, level1=85, fA1=20, fD1=60, fS1=30, fDepth1=60, vcf2=20, brVcf1=60,
                       brVcf2=60, level2=60, rvMix=24)),
    ('Hollow', dict(BLOWN,
                    wave1=ST, wave2=TRI, freq2=19, level2=30, vcf1=46, vcf2=50, brVcf1=50, brVcf2=40,
                    filter=1, rvMix=28)),
    ('Bell Wind', dict(tongued(100, 70),
                       wave1=TRI, freq2=19, wave2=TRI, level2=60, oscEg2=30, fA2=0, fD2=50, vcf1=60,
                       vcf2=60, brVcf1=30, brVcf2=30, rvMix=38, dlMix=20, dlTime=55, dlFeedback=35)),
    ('Echo Lead', dict(BLOWN,
                       vcf1=38, vcf2=34, brVcf1=72, brVcf2=70, dlMix=34, dlTime=60, dlFeedback=45,
                       dlDamp=40, rvMix=24)),
    ('Space Lead', dict(BLOWN,
                        wave1=PWM, pw1=36, vibPwm=24, vcf1=44, vcf2=40, brVcf1=60, dbMix=40, dlMix=30,
                        dlTime=70, dlFeedback=55, rvMix=45, rvTime=92)),
    ('Glide Lead', dict(BLOWN,
                        glideMode=2, glideTime=40, vcf1=40, vcf2=36, reso1=18, brVcf1=70, brVcf2=70,
                        rvMix=20)),
    ('Bright Saw', dict(BLOWN,
                        vcf1=56, vcf2=52, reso1=10, brVcf1=50, brVcf2=50, level1=70, level2=70, exMix=15,
                        exFreq=70, eqHigh=2, rvMix=18)),
    ('Dark Reed', dict(BLOWN,
                       wave1=PWM, pw1=64, vcf1=24, reso1=30, vcf2=20, brVcf1=64, brReso1=16, brVcf2=60,
                       hpf1=20, rvMix=14)),
    ('Noise Perc', dict(extSrc=1, extBal=-60, extGain=0, vcf1=50, reso1=40, aA1=0, aD1=40, aS1=0,
                        aR1=30, brVcf1=30, level2=0, rvMix=30)),
    ('Init', dict()),
]

assert len(PROGRAMS) == 31
assert set(STEADY_LEVEL) <= {name for name, _ in PROGRAMS}


def record(name, changes):
    values = list(DEFAULTS)
    for key, value in changes.items():
        values[P[key]] = value
    data = bytearray(v & 0xFF for v in values)
    encoded = name.encode('utf-8')
    assert len(encoded) <= 10, name
    data += encoded + bytes(10 - len(encoded)) + b'\x00'
    assert len(data) == 135
    return bytes(data)


def main():
    out = Path(__file__).resolve().parent.parent / 'resources' / 'engine' / 'FactoryPrograms.bin'
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(b''.join(record(name, changes) for name, changes in PROGRAMS))
    print(f'wrote {out} ({len(PROGRAMS)} programs)')


if __name__ == '__main__':
    main()
