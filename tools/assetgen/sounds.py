"""The game's sounds, synthesised: 16-bit mono WAV at 22050 Hz.

One-shots: button, stop (a reel halting), win, lose and credit (the tick of a count-up, played
every 0.1 s at volume 0.5, so it is short and soft-edged). Loops: reel_0 .. reel_3, the
whirr of spinning reels; every component of a loop repeats a whole number of times in the
loop's length, so it joins end to start without a click.
"""

import math
import os
import random
import struct
import wave

RATE = 22050
LOOP = 16 * 660  # samples: 16 cell ticks of 660 samples (0.0299 s, about one row of a reel)


def _write(path, samples, peak):
    """Scales the loudest sample to `peak` of full scale and writes the file."""
    top = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", round(s / top * peak * 32767)) for s in samples)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)


def _silence(seconds):
    return [0.0] * round(seconds * RATE)


def _add(into, sound, start):
    """Mixes `sound` into `into` from sample `start`, wrapping past the end (for loops)."""
    n = len(into)
    for i, s in enumerate(sound):
        into[(start + i) % n] += s


def _tone(freq, seconds, decay, partials=((1, 1.0),), attack=0.004, glide=0.0):
    """A struck tone: partials (multiple, level) of freq, an attack of `attack` seconds and an
    exponential decay with time constant `decay`; glide bends the pitch by that factor."""
    out = []
    phase = [0.0] * len(partials)
    for i in range(round(seconds * RATE)):
        t = i / RATE
        f = freq * (1.0 + glide * t / seconds)
        env = min(1.0, t / attack) * math.exp(-t / decay)
        s = 0.0
        for k, (multiple, level) in enumerate(partials):
            phase[k] += 2 * math.pi * f * multiple / RATE
            s += level * math.sin(phase[k])
        out.append(s * env)
    return out


def _noise_burst(rng, seconds, decay, smooth):
    """A decaying burst of noise, smoothed by a one-pole low-pass (0 = raw, near 1 = dull)."""
    out = []
    level = 0.0
    for i in range(round(seconds * RATE)):
        level = smooth * level + (1 - smooth) * rng.uniform(-1, 1)
        out.append(level * math.exp(-i / RATE / decay))
    return out


def button():
    s = _tone(1350, 0.07, 0.018, ((1, 1.0), (2, 0.25)), attack=0.001, glide=-0.4)
    _add(s, _noise_burst(random.Random(1), 0.006, 0.0015, 0.3), 0)
    return s


def credit():
    return _tone(2637, 0.05, 0.011, ((1, 1.0), (1.5, 0.45)), attack=0.001)


def stop():
    s = _tone(130, 0.16, 0.04, ((1, 1.0), (2, 0.3)), attack=0.002, glide=-0.55)
    _add(s, [0.6 * v for v in _noise_burst(random.Random(2), 0.03, 0.005, 0.55)], 0)
    _add(s, [0.25 * v for v in _tone(880, 0.06, 0.015, ((1, 1.0), (2.7, 0.5)))], 0)
    return s


def win():
    s = _silence(1.25)
    bell = ((1, 1.0), (2, 0.35), (3, 0.12))
    for i, freq in enumerate((523.25, 659.25, 783.99, 1046.5)):
        _add(s, _tone(freq, 0.5, 0.16, bell), round(i * 0.09 * RATE))
    for freq in (1046.5, 1318.5, 1568.0):
        _add(s, [0.6 * v for v in _tone(freq, 0.88, 0.3, bell)], round(0.36 * RATE))
    return s


def lose():
    s = _silence(0.6)
    soft = ((1, 1.0), (3, 0.2))
    _add(s, _tone(392.0, 0.2, 0.09, soft, attack=0.01), 0)
    _add(s, _tone(311.1, 0.42, 0.16, soft, attack=0.01, glide=-0.08), round(0.17 * RATE))
    return s


def reel(variant):
    """The whirr of spinning reels: a motor hum, a tick per passing cell and a soft rush."""
    rng = random.Random(100 + variant)
    s = [0.0] * LOOP
    base = RATE / LOOP  # the lowest frequency that fits the loop a whole number of times
    hum_cycles = round((70 + 18 * variant) / base)
    for harmonic, level in ((1, 0.10), (2, 0.06), (3, 0.035), (5, 0.02)):
        w = 2 * math.pi * hum_cycles * harmonic / LOOP
        phase = rng.uniform(0, 2 * math.pi)
        for i in range(LOOP):
            s[i] += level * math.sin(w * i + phase)
    ping = 1100 + 260 * variant
    tick = _noise_burst(rng, 0.009, 0.0025, 0.45)
    _add(tick, [0.5 * v for v in _tone(ping, 0.009, 0.003, attack=0.0005)], 0)
    # Ticks sit mid-slot, so the loop's seam falls in the quiet between two of them.
    for k in range(16):
        accent = 1.0 if k % 4 == 0 else 0.7
        _add(s, [accent * v for v in tick], k * (LOOP // 16) + LOOP // 32)
    _add(s, _rush(rng, 0.05 + 0.01 * variant), 0)
    return s


def _rush(rng, level):
    """Low-passed noise that is itself periodic: the filter runs twice around the loop and
    only the second lap is kept, so its state at the end equals its state at the start."""
    noise = [rng.uniform(-1, 1) for _ in range(LOOP)]
    out = [0.0] * LOOP
    state = 0.0
    for lap in range(2):
        for i in range(LOOP):
            state = 0.9 * state + 0.1 * noise[i]
            if lap:
                out[i] = level * 4 * state
    return out


# Name: (synthesis, peak level). The levels balance the volumes the game plays them at:
# the win at 0.3, the credit tick at 0.5, the others at 1.
ONE_SHOTS = {
    "button": (button, 0.5),
    "stop": (stop, 0.6),
    "win": (win, 0.95),
    "lose": (lose, 0.3),
    "credit": (credit, 0.6),
}
REEL_LOOPS = 4
REEL_PEAK = 0.45


def write_all(sounds_dir):
    """Writes every sound; returns their names (Sounds/<name>)."""
    os.makedirs(sounds_dir, exist_ok=True)
    names = []
    for name, (make, peak) in ONE_SHOTS.items():
        _write(os.path.join(sounds_dir, name + ".wav"), make(), peak)
        names.append(name)
    for variant in range(REEL_LOOPS):
        name = f"reel_{variant}"
        _write(os.path.join(sounds_dir, name + ".wav"), reel(variant), REEL_PEAK)
        names.append(name)
    return names
