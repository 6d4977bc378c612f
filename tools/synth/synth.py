#!/usr/bin/env python3
# Synthesises the game's short sound clips (noise bursts, sweeps, envelopes) into content/audio/
# as mono 22050 Hz 16-bit WAV files, and writes the clip table clips.json. Deterministic: the
# same script gives the same bytes on every run.
import argparse
import json
import math
import os
import struct
import sys

RATE = 22050


class Noise:
    """A small linear congruential generator, so the noise never depends on Python's random."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def frames(seconds):
    return int(round(seconds * RATE))


def lowpass(samples, cutoff):
    """One-pole low-pass filter at `cutoff` Hz."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def envelope(n, attack, decay_power=1.0):
    """Linear attack over `attack` seconds, then a decay to 0 shaped by `decay_power`."""
    a = max(1, frames(attack))
    env = []
    for i in range(n):
        if i < a:
            env.append(i / a)
        else:
            t = (i - a) / max(1, n - a)
            env.append((1.0 - t) ** decay_power)
    return env


def sweep(n, f0, f1, shape=math.sin):
    """A tone whose frequency glides from f0 to f1 (Hz) over n frames."""
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / max(1, n - 1)
        phase += 2.0 * math.pi * f / RATE
        out.append(shape(phase))
    return out


def tone(n, f):
    return [math.sin(2.0 * math.pi * f * i / RATE) for i in range(n)]


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def scale(samples, gain):
    return [s * gain for s in samples]


def times(a, b):
    return [x * y for x, y in zip(a, b)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def silence(seconds):
    return [0.0] * frames(seconds)


def normalise(samples, peak=0.8):
    m = max((abs(s) for s in samples), default=0.0)
    return samples if m == 0 else [s * peak / m for s in samples]


def saw(phase):
    return (phase / math.pi) % 2.0 - 1.0


def square(phase):
    return 1.0 if math.sin(phase) >= 0 else -1.0


# ---------------------------------------------------------------- the clips

def footstep():
    n = frames(0.12)
    noise = Noise(11)
    burst = lowpass([noise.next() for _ in range(n)], 900)
    thud = tone(n, 70)
    return times(mix(burst, scale(thud, 0.5)), envelope(n, 0.004, 3.0))


def door_creak():
    n = frames(0.45)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 190 + 110 * t / 0.45 + 25 * math.sin(2 * math.pi * 7 * t)
        phase += 2 * math.pi * f / RATE
        # Stick-slip friction: the creak comes in pulses.
        pulse = 0.5 + 0.5 * math.sin(2 * math.pi * 23 * t) ** 2
        out.append(saw(phase) * pulse)
    return times(lowpass(out, 2500), envelope(n, 0.05, 0.6))


def door_thump():
    n = frames(0.22)
    noise = Noise(23)
    click = lowpass([noise.next() for _ in range(n)], 3000)
    body = sweep(n, 110, 55)
    return times(mix(scale(body, 0.9), scale(click, 0.4)), envelope(n, 0.002, 2.5))


def lock_click():
    a = times(sweep(frames(0.03), 2400, 1800, square), envelope(frames(0.03), 0.001, 2))
    b = times(sweep(frames(0.04), 1600, 1200, square), envelope(frames(0.04), 0.001, 2))
    return lowpass(concat(a, silence(0.05), b), 5000)


def key_unlock():
    click = lock_click()
    n = frames(0.12)
    jingle = times(mix(tone(n, 2637), tone(n, 3136)), envelope(n, 0.003, 1.5))
    return concat(click, scale(jingle, 0.4))


def splash():
    n = frames(0.4)
    noise = Noise(37)
    body = highpass(lowpass([noise.next() for _ in range(n)], 4000), 300)
    body = times(body, envelope(n, 0.01, 1.8))
    bubbles = []
    for k, (start, f) in enumerate([(0.08, 600), (0.15, 900), (0.22, 750), (0.3, 1100)]):
        m = frames(0.05)
        b = times(sweep(m, f, f * 1.8), envelope(m, 0.002, 1.5))
        bubbles.append(silence(start) + scale(b, 0.35 - 0.05 * k))
    return mix(body, *bubbles)


def voiced(n, f0, f1, vibrato=0.0, buzz=0.6):
    """A vowel-like tone: a few harmonics of a gliding pitch."""
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * i / max(1, n - 1)
        f *= 1.0 + vibrato * math.sin(2 * math.pi * 6 * t)
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) + buzz * math.sin(2 * phase) + 0.4 * math.sin(3 * phase)
                   + 0.2 * math.sin(5 * phase))
    return out


def yell():
    n = frames(0.5)
    noise = Noise(41)
    v = voiced(n, 420, 520, vibrato=0.03, buzz=0.9)
    breath = lowpass([noise.next() for _ in range(n)], 2500)
    rise_fall = [math.sin(math.pi * i / n) ** 0.5 for i in range(n)]
    return times(mix(v, scale(breath, 0.3)), rise_fall)


def laugh():
    parts = []
    for k, f in enumerate([260, 250, 240, 225]):
        n = frames(0.09)
        parts.append(times(voiced(n, f, f * 0.92, buzz=0.7), envelope(n, 0.01, 1.2)))
        parts.append(silence(0.03 + 0.005 * k))
    return concat(*parts)


def click():
    n = frames(0.04)
    noise = Noise(53)
    return times(mix(tone(n, 1800), scale([noise.next() for _ in range(n)], 0.3)),
                 envelope(n, 0.001, 4))


def popup():
    n = frames(0.18)
    return times(sweep(n, 420, 880), envelope(n, 0.01, 1.5))


def coin():
    a = times(tone(frames(0.08), 988), envelope(frames(0.08), 0.002, 1))
    b = times(tone(frames(0.16), 1319), envelope(frames(0.16), 0.002, 1.5))
    return concat(a, b)


def card():
    notes = [523, 659, 784, 1047]
    return concat(*[times(tone(frames(0.07), f), envelope(frames(0.07), 0.003, 1.2))
                    for f in notes])


def whoosh():
    n = frames(0.3)
    noise = Noise(67)
    raw = [noise.next() for _ in range(n)]
    # A band of noise that sweeps up: low-pass whose cutoff rises, a bell-shaped swell.
    out, y = [], 0.0
    for i, s in enumerate(raw):
        cutoff = 300 + 2500 * i / n
        a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
        y += a * (s - y)
        out.append(y * math.sin(math.pi * i / n) ** 2)
    return out


def hide():
    n = frames(0.25)
    return times(sweep(n, 900, 300), envelope(n, 0.01, 1.2))


def unhide():
    n = frames(0.25)
    return times(sweep(n, 300, 900), envelope(n, 0.01, 1.2))


def stun():
    n = frames(0.3)
    noise = Noise(71)
    buzz = sweep(n, 120, 140, square)
    crackle = [noise.next() if (i // 150) % 3 == 0 else 0.0 for i in range(n)]
    return times(lowpass(mix(scale(buzz, 0.6), scale(crackle, 0.6)), 4000),
                 envelope(n, 0.005, 0.8))


def grave():
    n = frames(0.35)
    drone = mix(tone(n, 98), scale(tone(n, 147), 0.5))
    trem = [0.6 + 0.4 * math.sin(2 * math.pi * 9 * i / RATE) for i in range(n)]
    return times(times(drone, trem), envelope(n, 0.05, 1))


def snore():
    # A rattling low breath in, a softer one out, then a pause: 2 s that loop.
    noise = Noise(79)
    def breath(seconds, rattle, gain):
        n = frames(seconds)
        body = lowpass([noise.next() for _ in range(n)], 500)
        buzz = [0.5 + 0.5 * math.sin(2 * math.pi * rattle * i / RATE) for i in range(n)]
        swell = [math.sin(math.pi * i / n) for i in range(n)]
        return scale(times(times(body, buzz), swell), gain)
    return concat(breath(0.9, 32, 1.0), silence(0.15), breath(0.6, 20, 0.5), silence(0.35))


def fanfare(notes, each):
    return concat(*[times(mix(tone(frames(each), f), scale(tone(frames(each), 2 * f), 0.3)),
                          envelope(frames(each), 0.005, 1.2)) for f in notes])


def hum():
    # 0.5 s of whole cycles of every partial (60, 120, 180 Hz): loops without a click.
    n = frames(0.5)
    return mix(tone(n, 60), scale(tone(n, 120), 0.5), scale(tone(n, 180), 0.25))


def heartbeat():
    # Lub-dub: two soft low thumps, the second a little higher and weaker, then the rest of
    # the beat; 0.8 s that loop (75 beats a minute at pitch 1).
    def thump(f0, f1, seconds, gain):
        n = frames(seconds)
        return scale(times(sweep(n, f0, f1), envelope(n, 0.006, 2.2)), gain)
    beat = concat(thump(62, 42, 0.11, 1.0), silence(0.07), thump(74, 50, 0.09, 0.7))
    return concat(lowpass(beat, 400), silence(0.8 - len(beat) / RATE))


# ---------------------------------------------------------------- ambience and situation sounds

def birds():
    # Two birds trading chirps over a faint breeze: 2 s that loop.
    noise = Noise(101)
    n = frames(2.0)
    breeze = scale(lowpass([noise.next() for _ in range(n)], 300), 0.15)
    calls = []
    for start, f0, f1, seconds, gain in [(0.05, 3200, 4200, 0.07, 0.8), (0.16, 3400, 4400, 0.06, 0.7),
                                         (0.55, 2600, 2100, 0.12, 0.6), (0.95, 3800, 4600, 0.05, 0.7),
                                         (1.03, 3800, 4600, 0.05, 0.6), (1.11, 3800, 4700, 0.05, 0.5),
                                         (1.5, 2400, 3000, 0.1, 0.5)]:
        m = frames(seconds)
        c = times(sweep(m, f0, f1), envelope(m, 0.008, 1.5))
        calls.append(silence(start) + scale(c, gain))
    return mix(breeze, *calls)[:n]


def clock_tick():
    # A wall clock indoors: tick, tock, one second that loops.
    def knock(f, gain):
        m = frames(0.03)
        return scale(times(tone(m, f), envelope(m, 0.001, 3)), gain)
    return concat(knock(2100, 1.0), silence(0.47), knock(1700, 0.8), silence(0.47))


def hum_tune():
    # An adult humming four notes to herself.
    parts = []
    for f, seconds in [(220, 0.22), (247, 0.22), (262, 0.3), (220, 0.36)]:
        m = frames(seconds)
        parts.append(times(voiced(m, f, f, vibrato=0.01, buzz=0.3), envelope(m, 0.03, 0.8)))
    return lowpass(concat(*parts), 1500)


def whistle():
    # A whistled call: up, down, up.
    parts = []
    for f0, f1, seconds in [(1200, 1700, 0.18), (1700, 1300, 0.2), (1300, 1900, 0.3)]:
        m = frames(seconds)
        parts.append(times(sweep(m, f0, f1), envelope(m, 0.02, 0.7)))
    return concat(*parts)


def ouch():
    n = frames(0.3)
    return times(voiced(n, 480, 330, buzz=0.8), envelope(n, 0.01, 1.1))


def grumble():
    # A low muttering: five short syllables.
    parts = []
    for k, f in enumerate([150, 140, 160, 135, 125]):
        m = frames(0.1)
        parts.append(times(voiced(m, f, f * 0.95, buzz=0.9), envelope(m, 0.015, 1.0)))
        parts.append(silence(0.025 + 0.01 * (k % 2)))
    return lowpass(concat(*parts), 1200)


def well_done():
    return fanfare([784, 1047], 0.16)


def cue_hit():
    n = frames(0.06)
    return times(mix(tone(n, 900), scale(tone(n, 1400), 0.4)), envelope(n, 0.001, 4))


def ball_clack():
    n = frames(0.05)
    noise = Noise(113)
    return times(mix(tone(n, 2600), scale([noise.next() for _ in range(n)], 0.3)),
                 envelope(n, 0.0005, 5))


def ball_pot():
    # The ball drops into the pocket and rolls down the rail.
    n = frames(0.12)
    drop = times(sweep(n, 180, 90), envelope(n, 0.002, 2))
    roll_n = frames(0.4)
    noise = Noise(127)
    roll = times(lowpass([noise.next() for _ in range(roll_n)], 700), envelope(roll_n, 0.05, 1))
    return concat(drop, scale(roll, 0.5))


def car_pass():
    # An engine drawing near and away: a low buzz that swells and falls in pitch.
    n = frames(2.0)
    noise = Noise(131)
    engine = [saw(2 * math.pi * (70 - 12 * i / n) * i / RATE) for i in range(n)]
    tyres = lowpass([noise.next() for _ in range(n)], 900)
    swell = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return times(mix(lowpass(engine, 600), scale(tyres, 0.4)), swell)


def suspect_yell():
    # The mystery house's owner: a low, rough shout that falls away.
    n = frames(0.6)
    noise = Noise(97)
    v = voiced(n, 260, 190, vibrato=0.05, buzz=1.0)
    rasp = lowpass([noise.next() for _ in range(n)], 1400)
    rise_fall = [math.sin(math.pi * i / n) ** 0.7 for i in range(n)]
    return times(mix(v, scale(rasp, 0.45)), rise_fall)


def suspect_laugh():
    # A slow, low chuckle.
    parts = []
    for k, f in enumerate([170, 165, 158, 150, 140]):
        n = frames(0.12)
        parts.append(times(voiced(n, f, f * 0.9, buzz=0.9), envelope(n, 0.015, 1.4)))
        parts.append(silence(0.06 + 0.01 * k))
    return lowpass(concat(*parts), 1600)


def suspect_mutter():
    # Words under her breath while she walks about: short syllables, each a little lower.
    parts = []
    for k, f in enumerate([190, 175, 200, 170, 185, 160]):
        m = frames(0.08 + 0.02 * (k % 3))
        parts.append(times(voiced(m, f, f * 0.93, buzz=0.8), envelope(m, 0.01, 1.0)))
        parts.append(silence(0.04 + 0.02 * (k % 2)))
    return lowpass(concat(*parts), 1000)
# Miss T, the old neighbour: a thinner, shakier voice than Mom's, with a slow tremble on every line.
def old_voice(seconds, f0, f1, tremble=0.05, buzz=0.75):
    n = frames(seconds)
    return times(voiced(n, f0, f1, vibrato=tremble, buzz=buzz), envelope(n, 0.02, 1.0))


def misst_scream():
    # A shriek that climbs, holds and cracks.
    noise = Noise(71)
    up = old_voice(0.25, 480, 760, tremble=0.07, buzz=0.9)
    hold = old_voice(0.45, 760, 640, tremble=0.08, buzz=0.95)
    n = frames(0.7)
    breath = lowpass([noise.next() for _ in range(n)], 3000)
    body = concat(up, hold)
    return mix(body, scale(breath, 0.25))


def misst_ouch():
    return old_voice(0.35, 430, 290, tremble=0.06)


def misst_grumble():
    parts = []
    for k, f in enumerate([185, 170, 190, 160, 175, 150]):
        parts.append(old_voice(0.09, f, f * 0.93, tremble=0.04, buzz=0.9))
        parts.append(silence(0.02 + 0.012 * (k % 2)))
    return lowpass(concat(*parts), 1400)


def misst_laugh():
    # A cackle: short high syllables falling away.
    parts = []
    for k, f in enumerate([430, 410, 395, 370, 350, 320]):
        parts.append(old_voice(0.075, f, f * 0.9, tremble=0.03, buzz=0.8))
        parts.append(silence(0.035 + 0.004 * k))
    return concat(*parts)


def misst_shout():
    # "Hey, you!": two syllables, the second falling.
    return concat(old_voice(0.22, 340, 430, tremble=0.05, buzz=0.9), silence(0.06),
                  old_voice(0.38, 450, 300, tremble=0.06, buzz=0.9))


def misst_hum():
    # An old song hummed with a wavering pitch.
    parts = []
    for f, seconds in [(262, 0.35), (294, 0.3), (330, 0.45), (294, 0.3), (262, 0.55)]:
        parts.append(old_voice(seconds, f, f * 1.01, tremble=0.035, buzz=0.4))
    return lowpass(concat(*parts), 900)


# file name -> (synthesiser, peak)
SOUNDS = {
    "footstep.wav": (footstep, 0.6),
    "door_creak.wav": (door_creak, 0.7),
    "door_thump.wav": (door_thump, 0.8),
    "lock_click.wav": (lock_click, 0.6),
    "key_unlock.wav": (key_unlock, 0.6),
    "splash.wav": (splash, 0.8),
    "yell.wav": (yell, 0.8),
    "laugh.wav": (laugh, 0.7),
    "click.wav": (click, 0.6),
    "popup.wav": (popup, 0.5),
    "coin.wav": (coin, 0.5),
    "card.wav": (card, 0.5),
    "whoosh.wav": (whoosh, 0.7),
    "hide.wav": (hide, 0.5),
    "unhide.wav": (unhide, 0.5),
    "stun.wav": (stun, 0.7),
    "grave.wav": (grave, 0.7),
    "snore.wav": (snore, 0.6),
    "level_complete.wav": (lambda: fanfare([523, 659, 784, 1047], 0.12), 0.6),
    "level_fail.wav": (lambda: fanfare([440, 415, 392, 330], 0.12), 0.6),
    "hum.wav": (hum, 0.35),
    "heartbeat.wav": (heartbeat, 0.8),
    "birds.wav": (birds, 0.4),
    "clock_tick.wav": (clock_tick, 0.3),
    "hum_tune.wav": (hum_tune, 0.5),
    "whistle.wav": (whistle, 0.4),
    "ouch.wav": (ouch, 0.8),
    "grumble.wav": (grumble, 0.7),
    "well_done.wav": (well_done, 0.5),
    "cue_hit.wav": (cue_hit, 0.6),
    "ball_clack.wav": (ball_clack, 0.6),
    "ball_pot.wav": (ball_pot, 0.6),
    "car_pass.wav": (car_pass, 0.6),
    "suspect_yell.wav": (suspect_yell, 0.8),
    "suspect_laugh.wav": (suspect_laugh, 0.7),
    "suspect_mutter.wav": (suspect_mutter, 0.5),
    "misst_scream.wav": (misst_scream, 0.8),
    "misst_ouch.wav": (misst_ouch, 0.8),
    "misst_grumble.wav": (misst_grumble, 0.7),
    "misst_laugh.wav": (misst_laugh, 0.7),
    "misst_shout.wav": (misst_shout, 0.8),
    "misst_hum.wav": (misst_hum, 0.4),
}

# The clip table: the game's sound names -> file (and a gain where a clip is too loud).
CLIPS = {
    "FootStep": {"file": "footstep.wav", "volume": 0.7},
    "DoorOpen": "door_creak.wav",
    "DoorClose": "door_thump.wav",
    "DoorLock": "lock_click.wav",
    "UnlockWithKey": "key_unlock.wav",
    "WaterSplash": "splash.wav",
    "SwimingSplash": {"file": "splash.wav", "volume": 0.6},
    "Scream": "yell.wav",
    "Laugh": "laugh.wav",
    "ButtonClick": "click.wav",
    "UpgradeButtonClick": "click.wav",
    "ButtonLock": "lock_click.wav",
    "PopupAppear": "popup.wav",
    "ButtonAppear": {"file": "popup.wav", "volume": 0.6},
    "CoinCollect": "coin.wav",
    "CardCollection": "card.wav",
    "Running": "whoosh.wav",
    "Whoosh": "whoosh.wav",
    "Hide": "hide.wav",
    "UnHide": "unhide.wav",
    "StunGun": "stun.wav",
    "Grave": "grave.wav",
    "Snore": "snore.wav",
    "LevelComplete": "level_complete.wav",
    "LevelFail": "level_fail.wav",
    "GamePlayBG": {"file": "hum.wav", "volume": 0.5},
    "MenuBG": {"file": "hum.wav", "volume": 0.4},
    "HeartBeat": "heartbeat.wav",
    "Birds": "birds.wav",
    "ClockTick": "clock_tick.wav",
    "HumTune": "hum_tune.wav",
    "Whistle": "whistle.wav",
    "Ouch": "ouch.wav",
    "Grumble": "grumble.wav",
    "WellDone": "well_done.wav",
    "CueHit": "cue_hit.wav",
    "BallClack": "ball_clack.wav",
    "BallPot": "ball_pot.wav",
    "CarPass": "car_pass.wav",
    "SuspectScream": "suspect_yell.wav",
    "SuspectLaugh": "suspect_laugh.wav",
    "SuspectMutter": {"file": "suspect_mutter.wav", "volume": 0.8},
    "MissTScream": "misst_scream.wav",
    "MissTOuch": "misst_ouch.wav",
    "MissTGrumble": "misst_grumble.wav",
    "MissTLaugh": "misst_laugh.wav",
    "MissTShout": "misst_shout.wav",
    "MissTHum": "misst_hum.wav",
}


def wav_bytes(samples):
    pcm = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                   for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "audio"))
    parser = argparse.ArgumentParser(description=__doc__ or "Synthesise the game's clips.")
    parser.add_argument("--out", default=default_out, help="folder for the WAV files and clips.json")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name, (make, peak) in SOUNDS.items():
        data = wav_bytes(normalise(make(), peak))
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
        total += len(data)
    with open(os.path.join(args.out, "clips.json"), "w", encoding="utf-8") as f:
        json.dump({"clips": CLIPS}, f, indent=2)
        f.write("\n")
    print(f"{len(SOUNDS)} clips, {total} bytes in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
