"""Recipes of every effect and voice of the sound library, by library name.

Each recipe takes a random generator and returns mono samples at 22.05 kHz. Looping sounds are
built on a circle (events that run past the end come round to the start), so they wrap without
a seam. `KIND` tells the loudness pass how a sound is perceived: "voice", "effect", or "tap" for
very short knocks and clicks, which sound louder than their measured level.
"""
import numpy as np

from quoby_sound import dsp
from quoby_sound.voice import breath, speak, vocal

SR = dsp.SR
RECIPES = {}
KIND = {}
WHAT = {}


def recipe(name, kind, what):
    def register(fn):
        RECIPES[name], KIND[name], WHAT[name] = fn, kind, what
        return fn
    return register


def circle(seconds):
    return np.zeros(int(round(seconds * SR)))


def put(buf, x, at, gain=1.0):
    return dsp.place(buf, gain * np.asarray(x), at, wrap=True)


def seq(parts):
    """[(at, samples, gain)] laid into a buffer just long enough."""
    end = max(at + len(x) / SR for at, x, _ in parts)
    buf = np.zeros(int(end * SR) + 1)
    for at, x, g in parts:
        dsp.place(buf, g * np.asarray(x), at)
    return buf


# ---------------------------------------------------------------- small synth parts

def knock(rng, freq, decay, noise_amt=0.5, dur=0.25, bright=4000):
    """A struck body: a damped tone with a noisy contact at the start."""
    n = int(dur * SR)
    t = np.arange(n) / SR
    body = np.sin(2 * np.pi * freq * t * (1 + 0.15 * np.exp(-t / 0.01))) * np.exp(-t / decay)
    hit = dsp.lowpass(rng.standard_normal(n), bright) * np.exp(-t / 0.004)
    return dsp.fade(body + noise_amt * hit, 0.0005, 0.01)


def bell_tone(freq, dur, decay, partials=((1, 1), (2.0, 0.5), (2.76, 0.35), (5.4, 0.2), (8.93, 0.08))):
    n = int(dur * SR)
    t = np.arange(n) / SR
    y = np.zeros(n)
    for ratio, amp in partials:
        f = freq * ratio
        if f < SR * 0.45:
            y += amp * np.sin(2 * np.pi * f * t) * np.exp(-t / (decay / ratio ** 0.5))
    return dsp.fade(y, 0.001, 0.05)


def clap(rng, bright=1.0):
    n = int(0.12 * SR)
    t = np.arange(n) / SR
    nz = dsp.bandpass(rng.standard_normal(n), 700 * bright, 2600 * bright)
    # A clap is a few tiny bursts smeared over ~10 ms, then a short decay.
    env = np.exp(-t / 0.018)
    for k in range(3):
        env += 0.6 * np.exp(-np.maximum(t - 0.003 * k, 0) / 0.002) * (t >= 0.003 * k)
    return dsp.fade(nz * env, 0.0005, 0.02)


def clink(rng, base=2600, dur=0.35):
    """Metal on china: a few inharmonic partials, short and bright."""
    n = int(dur * SR)
    t = np.arange(n) / SR
    y = np.zeros(n)
    for ratio, amp, tau in ((1, 1, 0.08), (1.59, 0.6, 0.06), (2.31, 0.45, 0.04), (3.7, 0.25, 0.03)):
        f = base * ratio * rng.uniform(0.98, 1.02)
        if f < SR * 0.45:
            y += amp * np.sin(2 * np.pi * f * t + rng.uniform(0, 6)) * np.exp(-t / tau)
    y += 0.3 * dsp.highpass(rng.standard_normal(n), 3000) * np.exp(-t / 0.003)
    return dsp.fade(y, 0.0003, 0.02)


def crunch(rng, dur=0.18, lo=800, hi=6000, density=900):
    """Brittle things breaking: sparse cracks of very different sizes, loudest at the bite."""
    n = int(dur * SR)
    hits = (rng.random(n) < density / SR) * np.sign(rng.standard_normal(n)) * (0.15 + rng.random(n) ** 2)
    # Each crack rings very briefly in the crumb.
    grain = np.exp(-np.arange(int(0.003 * SR)) / (0.0008 * SR))
    x = dsp.bandpass(np.convolve(hits, grain)[:n], lo, hi)
    x += 0.02 * dsp.bandpass(rng.standard_normal(n), lo, hi)
    env = np.exp(-np.linspace(0, 3.0, n)) * (1 - np.exp(-np.linspace(0, 40, n)))
    return x * env / max(np.abs(x).max(), 1e-9)


def slurp(rng, dur=0.45, f_from=500, f_to=2500):
    n = int(dur * SR)
    nz = rng.standard_normal(n)
    # Air and liquid through a narrowing gap: a sweeping resonance with bubbly flutter.
    fr = np.linspace(f_from, f_to, n)
    y = dsp.tv_resonator(nz, fr, np.full(n, 300.0))
    flutter = 0.6 + 0.4 * np.sign(np.sin(2 * np.pi * np.cumsum(rng.uniform(25, 45, n)) / SR))
    env = np.sin(np.linspace(0, np.pi, n)) ** 0.7
    return dsp.fade(y * flutter * env, 0.005, 0.03)


# ---------------------------------------------------------------- Quoby's moods (a toddler)

@recipe("CrySound", "voice", "Quoby crying: rising 'waah' wails with gasping inhales (loop 4.4 s)")
def cry(rng):
    buf = circle(4.4)
    put(buf, vocal(1.25, [(0, 430), (0.15, 560), (0.55, 600), (1, 440)],
                   [(0, "u"), (0.15, "a"), (0.75, "ae"), (1, "uh")], rng=rng, rough=0.35,
                   vibrato=(7, 0.03), amp=[(0, 0), (0.1, 1), (0.8, 0.85), (1, 0)]), 0.02)
    put(buf, breath(0.24, rng, 900, 5000), 1.30, 0.22)
    put(buf, vocal(0.12, [(0, 760), (1, 820)], [(0, "i"), (1, "i")], rng=rng, breath=0.4), 1.36, 0.18)
    # The second wail cracks up into a squeal for a moment, as an upset baby's voice does.
    put(buf, vocal(1.05, [(0, 470), (0.2, 610), (0.38, 640), (0.42, 900), (0.52, 880), (0.56, 640), (1, 470)],
                   [(0, "u"), (0.2, "ae"), (1, "uh")], rng=rng, rough=0.45, vibrato=(8, 0.035)), 1.62)
    put(buf, vocal(0.55, [(0, 520), (0.3, 580), (1, 420)], [(0, "u"), (0.3, "a"), (1, "uh")], rng=rng,
                   rough=0.3), 2.78, 0.85)
    put(buf, breath(0.18, rng, 900, 5000), 3.42, 0.2)
    put(buf, breath(0.2, rng, 900, 5000), 3.72, 0.24)
    put(buf, vocal(0.1, [(0, 800), (1, 860)], [(0, "i"), (1, "i")], rng=rng, breath=0.4), 3.8, 0.15)
    return buf


@recipe("SobSound", "voice", "Quoby sobbing: shaky catching breaths and a falling whimper (loop 3.2 s)")
def sob(rng):
    buf = circle(3.2)
    for i, at in enumerate((0.0, 0.2, 0.38)):
        put(buf, breath(0.13, rng, 700, 4500), at, 0.35)
        put(buf, vocal(0.08, [(0, 640 + 30 * i), (1, 600)], [(0, "uh"), (1, "u")], rng=rng, breath=0.3),
            at + 0.06, 0.35)
    put(buf, vocal(0.95, [(0, 500), (0.3, 520), (1, 380)], [(0, "uh"), (0.6, "u"), (1, "m")], rng=rng,
                   vibrato=(9, 0.04), rough=0.15, amp=[(0, 0), (0.1, 0.9), (0.6, 0.6), (1, 0)]), 0.62, 0.8)
    put(buf, breath(0.45, rng, 400, 2500, inhale=False), 1.62, 0.22)
    put(buf, breath(0.12, rng, 700, 4500), 2.15, 0.3)
    put(buf, vocal(0.35, [(0, 480), (1, 400)], [(0, "uh"), (1, "u")], rng=rng, vibrato=(10, 0.05)), 2.28, 0.6)
    return buf


@recipe("LaughSound", "voice", "laughter: a toddler's bubbling 'ha-ha-ha' giggle")
def laugh(rng):
    parts = []
    at = 0.0
    for i in range(7):
        f = 600 - 18 * i + rng.uniform(-20, 20)
        parts.append((at, breath(0.05, rng, 1200, 6000, inhale=False), 0.25))
        parts.append((at + 0.03, vocal(0.1, [(0, f + 40), (1, f - 30)], [(0, "ae"), (1, "a")], rng=rng,
                                       breath=0.2, amp=[(0, 0), (0.2, 1), (0.7, 0.7), (1, 0)]), 1.0 - 0.06 * i))
        at += 0.15 + 0.01 * i + rng.uniform(-0.015, 0.015)
    parts.append((at + 0.05, vocal(0.3, [(0, 560), (0.4, 600), (1, 470)], [(0, "a"), (1, "uh")], rng=rng,
                                   breath=0.25), 0.7))
    parts.append((at + 0.45, breath(0.22, rng, 1000, 5000), 0.18))
    parts.append((at + 0.47, vocal(0.16, [(0, 820), (1, 900)], [(0, "i"), (1, "i")], rng=rng, breath=0.5), 0.18))
    return seq(parts)


@recipe("WatchSound", "voice", "Quoby watching: a curious 'ooh... ah?' coo")
def watch(rng):
    return seq([(0.0, vocal(0.5, [(0, 380), (1, 470)], [(0, "o"), (1, "u")], rng=rng), 0.9),
                (0.55, vocal(0.42, [(0, 480), (0.6, 560), (1, 600)], [(0, "uh"), (1, "a")], rng=rng), 1.0)])


@recipe("TensedSound", "voice", "Quoby tense: a whiny, strained 'eh... eh-ehh!' fuss")
def tensed(rng):
    return seq([(0.0, vocal(0.2, [(0, 450), (1, 470)], [(0, "e"), (1, "e")], rng=rng, rough=0.2), 0.8),
                (0.32, vocal(0.18, [(0, 470), (1, 490)], [(0, "e"), (1, "e")], rng=rng, rough=0.2), 0.85),
                (0.58, vocal(0.7, [(0, 480), (0.35, 540), (1, 420)], [(0, "e"), (0.6, "ae"), (1, "uh")],
                             rng=rng, rough=0.4, vibrato=(8, 0.03)), 1.0)])


@recipe("ClapSound", "effect", "clapping: small hands clapping with delight (loop 1.6 s)")
def clapping(rng):
    buf = circle(1.6)
    for i in range(6):
        put(buf, clap(rng, rng.uniform(0.9, 1.15)), i * (1.6 / 6) + rng.uniform(-0.01, 0.01), rng.uniform(0.8, 1.0))
    return buf


# ---------------------------------------------------------------- the girl and the boy of level 1

@recipe("SobbingSound1", "voice", "the girl sobbing: a sing-song 'boo-hoo-hoo' with sniffs")
def girl_sob(rng):
    parts = []
    for i, (f, d) in enumerate(((420, 0.3), (390, 0.28), (350, 0.55))):
        at = i * 0.42
        parts.append((at, breath(0.06, rng, 800, 4000, inhale=False), 0.3))
        parts.append((at + 0.04, vocal(d, [(0, f + 20), (1, f - 40)], [(0, "u"), (1, "uh")], rng=rng, size=1.25,
                                       vibrato=(8, 0.04)), 0.9))
    parts.append((1.55, breath(0.18, rng, 1500, 5000), 0.3))   # sniff
    parts.append((1.8, vocal(0.5, [(0, 380), (1, 320)], [(0, "uh"), (1, "m")], rng=rng, size=1.25,
                             vibrato=(9, 0.05)), 0.6))
    return seq(parts)


@recipe("SobbingSound2", "voice", "the boy sobbing: gulping 'uh-huh-huh' with a runny-nose sniff")
def boy_sob(rng):
    parts = []
    for i in range(4):
        at = i * 0.26
        parts.append((at, breath(0.09, rng, 600, 3000), 0.35))
        parts.append((at + 0.07, vocal(0.13, [(0, 300 - 8 * i), (1, 270)], [(0, "uh"), (1, "o")], rng=rng,
                                       size=1.4, rough=0.3, breath=0.25), 0.85))
    parts.append((1.15, vocal(0.6, [(0, 290), (0.4, 300), (1, 230)], [(0, "o"), (1, "uh")], rng=rng, size=1.4,
                              rough=0.4, vibrato=(7, 0.04)), 0.8))
    parts.append((1.85, breath(0.25, rng, 1000, 3500), 0.35))
    return seq(parts)


@recipe("WatchSound1", "voice", "the girl watching: 'Ooh! What's that?'")
def girl_watch(rng):
    return speak("girl", "Ooh! What's that?")


@recipe("WatchSound2", "voice", "the boy watching: 'Wow! Is that for me?'")
def boy_watch(rng):
    return speak("boy", "Wow! Is that for me?")


@recipe("TensedSound1", "voice", "the girl tense: 'Hurry up! I'm waiting!'")
def girl_tense(rng):
    return speak("girl", "Hurry up! I'm waiting!")


@recipe("TensedSound2", "voice", "the boy tense: 'Hey! Come on!'")
def boy_tense(rng):
    return speak("boy", "Hey! Come on!")


@recipe("GirlByeSound", "voice", "the girl says 'Bye bye!'")
def girl_bye(rng):
    return speak("girl", "Bye bye!")


@recipe("BoyByeSound", "voice", "the boy says 'Bye!'")
def boy_bye(rng):
    return speak("boy", "Bye, see you!")


# ---------------------------------------------------------------- Quoby's words

@recipe("ByeSound", "voice", "Quoby says 'Bye bye!'")
def bye(rng):
    return speak("quoby", "Bye bye!")


@recipe("NoSound", "voice", "Quoby says 'No!'")
def no(rng):
    return speak("quoby", "No!")


@recipe("YesSound", "voice", "Quoby says 'Yes!'")
def yes(rng):
    return speak("quoby", "Yes!")


@recipe("OkSound", "voice", "Quoby says 'Okay!'")
def ok(rng):
    return speak("quoby", "Okay!")


@recipe("ThanksSound", "voice", "Quoby says 'Thank you!'")
def thanks(rng):
    return speak("quoby", "Thank you!")


@recipe("LoveYouMomSound", "voice", "Quoby says 'Love you, Mommy!'")
def love_you(rng):
    return speak("quoby", "Love you, Mommy!")


@recipe("ShoutSound", "voice", "Quoby shouts 'Mama!' for mom")
def shout(rng):
    x = speak("quoby", "Mama! Mama!")
    return x


# ---------------------------------------------------------------- mom

@recipe("MomNoSound", "voice", "mom: 'No, no, Quoby.'")
def mom_no(rng):
    return speak("mom", "No, no, Quoby.")


@recipe("MomWatchSound", "voice", "mom: 'Watch me, sweetie. Like this.'")
def mom_watch(rng):
    return speak("mom", "Watch me, sweetie. Like this.")


@recipe("WaitSound", "voice", "mom: 'Wait, sweetie!'")
def wait(rng):
    return speak("mom", "Wait, sweetie!")


@recipe("WellDone", "voice", "mom: 'Well done, Quoby!'")
def well_done(rng):
    return speak("mom", "Well done, Quoby!")


@recipe("DontSound", "voice", "mom: 'Don't do that!'")
def dont(rng):
    return speak("mom", "Don't do that!")


@recipe("SeeSound", "voice", "mom: 'See?'")
def see(rng):
    return speak("mom", "See? Like this.")


@recipe("LookSound", "voice", "mom: 'Look!'")
def look(rng):
    return speak("mom", "Look, Quoby!")


@recipe("PrayertimeSound", "voice", "mom: 'Prayer time!'")
def prayertime(rng):
    return speak("mom", "Prayer time!")


@recipe("LetseatSound", "voice", "mom: 'Let's eat!'")
def lets_eat(rng):
    return speak("mom", "Let's eat!")


@recipe("TurnSound", "voice", "mom: 'Your turn!'")
def turn(rng):
    return speak("mom", "Now it's your turn!")


@recipe("TalkSound", "voice", "mom talking: 'Sit nicely and eat slowly, like a big girl.'")
def talk(rng):
    return speak("mom", "Sit nicely, and eat slowly, like a big girl.")


@recipe("PrayerSound", "voice", "the grace: mom says a short grace, Quoby adds 'Amen!'")
def prayer(rng):
    grace = speak("mom", "Thank you for the food we eat. Thank you for the friends we meet. Amen.")
    amen = speak("quoby", "Amen!")
    return seq([(0.0, grace, 1.0), (len(grace) / SR + 0.25, amen, 0.9)])


# ---------------------------------------------------------------- things

@recipe("ClickSound", "tap", "button click: a soft wooden pop")
def click(rng):
    n = int(0.07 * SR)
    t = np.arange(n) / SR
    f = 1500 * (1 + 0.6 * np.exp(-t / 0.004))
    y = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.012)
    y += 0.25 * dsp.bandpass(rng.standard_normal(n), 2000, 7000) * np.exp(-t / 0.002)
    return dsp.fade(y, 0.0003, 0.01)


@recipe("DropSound", "tap", "an object set down on the table: a soft knock with a little rattle")
def drop(rng):
    x = knock(rng, 180, 0.05, 0.6, 0.35, 2500)
    return seq([(0.0, x, 1.0), (0.05, knock(rng, 420, 0.02, 0.4, 0.12, 4000), 0.25),
                (0.09, knock(rng, 380, 0.015, 0.4, 0.1, 4000), 0.12)])


@recipe("WaterDropSound", "tap", "a water drop: a round 'plip' with a tiny splash")
def water_drop(rng):
    n = int(0.35 * SR)
    t = np.arange(n) / SR
    f = 700 + 1300 * (1 - np.exp(-t / 0.03))
    y = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.045)
    y += 0.08 * dsp.bandpass(rng.standard_normal(n), 3000, 8000) * np.exp(-t / 0.01)
    return seq([(0.0, dsp.fade(y, 0.001, 0.02), 1.0), (0.12, dsp.fade(y[: n // 2], 0.001, 0.02) * 0.3, 1.0)])


@recipe("DoorSound", "effect", "the door opening: latch click and a wooden creak")
def door(rng):
    latch = seq([(0.0, knock(rng, 900, 0.01, 0.8, 0.06, 6000), 1.0), (0.07, knock(rng, 1200, 0.008, 0.8, 0.05, 6000), 0.7)])
    n = int(0.8 * SR)
    u = np.linspace(0, 1, n)
    # A creak is stick-slip friction: slow separate clicks speeding up into a squeak and
    # back, with the jitter of a hinge that does not move evenly.
    rate = 30 + 230 * np.sin(np.pi * u) ** 2 + 25 * np.sin(2 * np.pi * 3.3 * u)
    rate *= 1 + 0.15 * dsp.lowpass(rng.standard_normal(n), 30) / 0.2
    ph = np.cumsum(np.maximum(rate, 10)) / SR
    pulses = (np.diff(np.floor(ph), prepend=0) > 0) * (0.6 + 0.4 * rng.random(n))
    creak = (dsp.resonator(pulses, 700, 90) + 0.7 * dsp.resonator(pulses, 1650, 160)
             + 0.35 * dsp.resonator(pulses, 3100, 260))
    creak *= (np.sin(np.pi * u) ** 0.5) * (0.7 + 0.3 * np.abs(np.sin(2 * np.pi * 2.1 * u)))
    return seq([(0.0, latch, 1.0), (0.12, creak / np.abs(creak).max(), 0.55)])


@recipe("DoorClose", "effect", "the door closing: a wooden thud and the latch")
def door_close(rng):
    # Low enough to feel like a door, with enough wood in the mids for a phone speaker.
    thud = knock(rng, 110, 0.08, 0.8, 0.5, 1500)
    body = knock(rng, 260, 0.05, 0.5, 0.3, 3000) + 0.5 * knock(rng, 520, 0.03, 0.3, 0.3, 3000)
    latch = knock(rng, 1300, 0.008, 0.8, 0.05, 7000)
    return seq([(0.0, thud, 1.0), (0.0, body, 0.5), (0.06, latch, 0.5), (0.09, latch, 0.3)])


@recipe("BellSound", "effect", "the door bell: 'ding-dong', again and again (loop 3.4 s)")
def door_bell(rng):
    # The dong has died away before the next ding: someone pressing the button again.
    buf = circle(3.4)
    put(buf, bell_tone(659.3, 2.2, 0.8), 0.0, 1.0)
    put(buf, bell_tone(523.3, 2.2, 0.9), 0.55, 0.95)
    return buf


@recipe("ClockSound", "effect", "the cuckoo clock calling 'cuckoo' over its ticking (loop 3.0 s)")
def cuckoo_clock(rng):
    buf = circle(3.0)
    for i in range(6):
        put(buf, knock(rng, 2100 if i % 2 == 0 else 1700, 0.008, 0.5, 0.06, 7000), i * 0.5, 0.35)

    def call(f1, f2):
        # The cuckoo is a pair of soft whistles a third apart, each with a little swell.
        parts = []
        for k, (f, d) in enumerate(((f1, 0.2), (f2, 0.32))):
            n = int(d * SR)
            t = np.arange(n) / SR
            tone = np.sin(2 * np.pi * f * t) + 0.12 * np.sin(4 * np.pi * f * t)
            tone += 0.03 * dsp.bandpass(rng.standard_normal(n), f * 0.8, f * 1.3)
            tone *= np.sin(np.linspace(0, np.pi, n)) ** 0.6
            parts.append((k * 0.26, tone, 1.0))
        return seq(parts)
    put(buf, call(740, 587), 0.1, 0.9)
    put(buf, call(740, 587), 1.6, 0.9)
    return buf


@recipe("SpoonSound", "effect", "a spoon beaten on the table and the bowl (loop 2.0 s)")
def spoon(rng):
    buf = circle(2.0)
    hits = [0.0, 0.32, 0.6, 0.95, 1.3, 1.62]
    for i, at in enumerate(hits):
        put(buf, clink(rng, 2400 if i % 2 else 3100, 0.3), at, 0.8 if i % 2 else 1.0)
        put(buf, knock(rng, 160, 0.03, 0.4, 0.15, 2000), at, 0.5)
    return buf


@recipe("CuttingSound", "effect", "cutting with a knife: sawing strokes on a plate (loop 2.0 s)")
def cutting(rng):
    buf = circle(2.0)
    n = len(buf)
    t = np.arange(n) / SR
    stroke = np.abs(np.sin(2 * np.pi * 1.0 * t)) ** 1.5     # two strokes a second, back and forth
    # The strokes fall silent at the wrap, so the noise needs no joining there.
    buf += 0.6 * dsp.bandpass(rng.standard_normal(n), 2200, 6500) * stroke
    put(buf, clink(rng, 3300, 0.2), 0.48, 0.25)
    put(buf, clink(rng, 3000, 0.2), 1.49, 0.2)
    return buf


@recipe("MouthSound", "effect", "a slurp of soup from the spoon")
def mouth(rng):
    return seq([(0.0, slurp(rng, 0.42, 600, 2600), 1.0), (0.46, knock(rng, 900, 0.01, 0.5, 0.05, 5000), 0.3)])


@recipe("CookieSound", "effect", "a cookie: three crunchy bites")
def cookie(rng):
    parts = []
    for i, at in enumerate((0.0, 0.35, 0.7)):
        parts.append((at, crunch(rng, 0.2 + 0.03 * i, 600, 5500, 700), 1.0 - 0.15 * i))
        parts.append((at + 0.02, knock(rng, 140, 0.03, 0.2, 0.1, 1200), 0.4))
    return seq(parts)


@recipe("LollySound", "effect", "a lollipop: the wrapper crinkles, then two happy licks")
def lolly(rng):
    crinkle = crunch(rng, 0.45, 2500, 9000, 500)
    return seq([(0.0, crinkle, 0.6), (0.55, slurp(rng, 0.22, 900, 2200), 1.0), (0.85, slurp(rng, 0.25, 1000, 2400), 1.0),
                (1.15, vocal(0.35, [(0, 420), (1, 480)], [(0, "m"), (1, "m")], rng=rng, breath=0.05), 0.35)])


@recipe("ToySound", "effect", "a toy rattle shaken in play (loop 2.0 s)")
def toy(rng):
    buf = circle(2.0)
    for at in (0.0, 0.25, 1.0, 1.25, 1.5):
        n = int(0.16 * SR)
        # Beads hitting the shell: separate ticks, a few loud, most soft, and the shell's ring.
        beads = (rng.random(n) < 700 / SR) * rng.standard_normal(n) * rng.pareto(3.0, n)
        x = dsp.bandpass(beads, 2500, 8000) + 0.8 * dsp.resonator(beads, 1900, 250)
        x *= np.sin(np.linspace(0, np.pi, n)) ** 0.5
        put(buf, x / max(np.abs(x).max(), 1e-9), at, 1.0)
    put(buf, bell_tone(1568, 0.5, 0.15, ((1, 1), (2.7, 0.3))), 0.55, 0.18)
    return buf


@recipe("EatSound", "effect", "eating: soft chewing, 'nom nom' (loop 2.0 s)")
def eat(rng):
    buf = circle(2.0)
    for i, at in enumerate((0.0, 0.5, 1.0, 1.5)):
        put(buf, vocal(0.22, [(0, 330), (1, 300)], [(0, "m"), (0.5, "uh"), (1, "m")], rng=rng, breath=0.1,
                       size=1.0), at, 0.55)
        put(buf, crunch(rng, 0.08, 400, 2500, 600), at + 0.25, 0.45)
        put(buf, knock(rng, 700, 0.006, 0.7, 0.03, 4000), at + 0.01, 0.2)
    return buf


@recipe("DrinkSound", "effect", "drinking: gulps from a cup (loop 1.8 s)")
def drink(rng):
    buf = circle(1.8)
    for at in (0.0, 0.6, 1.2):
        n = int(0.16 * SR)
        t = np.arange(n) / SR
        f = 520 * np.exp(-t / 0.08) + 180
        gulp = dsp.fade(np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.04), 0.002, 0.01)
        put(buf, gulp, at, 1.0)
        put(buf, slurp(rng, 0.25, 300, 900), at + 0.12, 0.25)
        put(buf, breath(0.15, rng, 400, 2000, inhale=False), at + 0.38, 0.12)
    return buf


@recipe("HorseSound", "voice", "the rocking horse: a cheerful whinny and a snort")
def horse(rng):
    n = int(1.3 * SR)
    t = np.arange(n) / SR
    whinny = vocal(1.3, [(0, 900), (0.15, 1250), (0.5, 1000), (1, 620)], [(0, "i"), (0.5, "e"), (1, "ae")], rng=rng,
                   vibrato=(11, 0.09), jitter=0.03, rough=0.5, size=0.9, breath=0.2,
                   amp=[(0, 0), (0.05, 1), (0.6, 0.8), (1, 0)])
    snort = dsp.lowpass(rng.standard_normal(int(0.3 * SR)), 1200) * np.exp(-np.arange(int(0.3 * SR)) / (0.08 * SR))
    snort = dsp.fade(snort, 0.005, 0.05)
    return seq([(0.0, whinny, 1.0), (1.45, snort / np.abs(snort).max(), 0.6)])


@recipe("HurraySound", "voice", "hurray: children cheering 'Hooray!' with clapping (loop 3.0 s)")
def hurray(rng):
    buf = circle(3.0)
    put(buf, speak("girl", "Hooray!"), 0.05, 0.9)
    put(buf, speak("boy", "Hooray!"), 0.12, 0.8)
    put(buf, speak("quoby", "Yay!"), 1.5, 0.8)
    for i in range(12):
        put(buf, clap(rng, rng.uniform(0.85, 1.2)), i * 0.25 + rng.uniform(-0.02, 0.02), 0.45)
    return buf
