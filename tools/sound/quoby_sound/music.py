"""Scores as data -> MIDI -> fluidsynth (General MIDI soundfont) -> seamless loop -> Ogg.

A piece is a list of sections; each section has one chord per bar, a melody written in scale
degrees and its own instrumentation. The whole piece is one loop: the last section leads back
into the first, and the render's tail (release and reverb) is laid over the start so that the
wrap is continuous.
"""
import os
import random
import subprocess
import tempfile

import numpy as np

from . import dsp, smf

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RENDER_RATE = 44100
TAIL_SECONDS = 4.0

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10]}
ROMAN = {"i": 1, "ii": 2, "iii": 3, "iv": 4, "v": 5, "vi": 6, "vii": 7}
DRUM_CH = 9


def degree_pitch(token, root, scale):
    """'5' -> the 5th degree above root; '8' an octave up; '0', '-1' below; '#4'/'b7' altered."""
    alter = 0
    while token and token[0] in "#b":
        alter += 1 if token[0] == "#" else -1
        token = token[1:]
    d = int(token) - 1
    octave, step = divmod(d, 7)
    return root + 12 * octave + SCALES[scale][step] + alter


def parse_bar(text, root, scale, beats):
    """'1:0.5 3:0.5 5 r' -> [(start, dur, pitch or None)]; the bar must add up to `beats`."""
    notes, t = [], 0.0
    for tok in text.split():
        deg, _, dur = tok.partition(":")
        d = float(dur) if dur else 1.0
        notes.append((t, d, None if deg == "r" else degree_pitch(deg, root, scale)))
        t += d
    if abs(t - beats) > 1e-6:
        raise ValueError(f"bar '{text}' lasts {t} beats, not {beats}")
    return notes


def third_below(text):
    """The same bar a diatonic third lower: every degree minus two, accidentals kept."""
    out = []
    for tok in text.split():
        deg, sep, dur = tok.partition(":")
        if deg != "r":
            acc = deg.rstrip("-0123456789")
            deg = acc + str(int(deg[len(acc):]) - 2)
        out.append(deg + sep + dur)
    return " ".join(out)


def chord_pitches(symbol, root, scale):
    """Roman numeral in the key -> pitch classes above `root` (root of chord first)."""
    seventh = symbol.endswith("7")
    base = symbol.rstrip("7")
    degree = ROMAN[base.lower()]
    degs = [degree, degree + 2, degree + 4] + ([degree + 6] if seventh else [])
    pitches = [degree_pitch(str(d), root, scale) for d in degs]
    if scale == "minor" and base == "V":
        pitches[1] += 1  # the raised leading note of the minor key's dominant
    return pitches


class Section:
    def __init__(self, chords, melody, melody_programs, accomp="pop", drums=None, bass=True,
                 pad=None, melody_velocity=92, octave_doubling=False, harmony=None):
        if len(chords) != len(melody):
            raise ValueError("one chord per melody bar")
        self.chords, self.melody = chords, melody
        self.melody_programs = melody_programs  # list of GM programs playing the tune together
        self.accomp, self.drums, self.bass, self.pad = accomp, drums, bass, pad
        self.melody_velocity = melody_velocity
        self.octave_doubling = octave_doubling
        self.harmony = harmony  # GM program that sings along a diatonic third below, or None


class Piece:
    def __init__(self, name, bpm, beats, key, scale, sections, accomp_program, bass_program,
                 melody_octave=5, description=""):
        self.name, self.bpm, self.beats = name, bpm, beats
        self.key, self.scale = key, scale           # key: MIDI pitch class root, 0 = C
        self.sections = sections
        self.accomp_program, self.bass_program = accomp_program, bass_program
        self.melody_root = 12 * (melody_octave + 1) + key
        self.description = description

    @property
    def bars(self):
        return sum(len(s.chords) for s in self.sections)

    @property
    def seconds(self):
        return self.bars * self.beats * 60.0 / self.bpm


def _accompany(track_chord, track_bass, chord, style, bar_start, beats, rng, key_root):
    """Writes one bar of accompaniment for `chord` (pitches near the melody root)."""
    # Chord voicing around middle C, bass an octave or two below.
    voiced = sorted(((p - 55) % 12) + 55 for p in chord)
    bass_root = ((chord[0] - 36) % 12) + 36
    fifth = bass_root + 7 if bass_root + 7 <= 55 else bass_root - 5
    vel = lambda base: base + rng.randint(-6, 6)
    b = bar_start
    if style == "waltz":
        track_bass.note(b, 0.9, bass_root, vel(86))
        for beat in (1, 2):
            for p in voiced:
                track_chord.note(b + beat, 0.45, p, vel(58))
    elif style == "pop":
        track_bass.note(b, 1.4, bass_root, vel(88))
        track_bass.note(b + 2, 0.9, fifth, vel(80))
        track_bass.note(b + 3, 0.9, bass_root + 12 if bass_root + 12 < 60 else bass_root, vel(74))
        for beat in range(beats):
            for p in voiced:
                track_chord.note(b + beat + 0.5, 0.3, p, vel(54))
    elif style == "march":
        for beat in range(beats):
            track_bass.note(b + beat, 0.5, bass_root if beat % 2 == 0 else fifth, vel(84))
            if beat % 2 == 1:
                for p in voiced:
                    track_chord.note(b + beat, 0.4, p, vel(60))
    elif style == "arp":
        track_bass.note(b, beats - 0.1, bass_root, vel(70))
        seq = voiced + [voiced[0] + 12] + voiced[1:][::-1]
        for i in range(beats * 2):
            track_chord.note(b + i * 0.5, 0.9, seq[i % len(seq)], vel(52 if i % 2 else 60))
    elif style == "gentle":
        track_bass.note(b, beats - 0.05, bass_root, vel(62))
        seq = [voiced[0], voiced[1], voiced[2], voiced[1]]
        for i in range(beats):
            track_chord.note(b + i, 1.4, seq[i % 4] - 12 if i == 0 else seq[i % 4], vel(46))
    else:
        raise ValueError(style)


def _drums(track, style, bar_start, beats, rng):
    vel = lambda base: base + rng.randint(-8, 8)
    b = bar_start
    if style == "shaker":
        for i in range(beats * 2):
            track.note(b + i * 0.5, 0.2, 70, vel(44 if i % 2 else 56))   # maracas
        track.note(b, 0.3, 36, vel(52))
    elif style == "light":
        for i in range(beats * 2):
            track.note(b + i * 0.5, 0.2, 42, vel(34 if i % 2 else 44))   # closed hat, soft
        track.note(b, 0.3, 36, vel(64))
        if beats == 4:
            track.note(b + 2, 0.3, 36, vel(54))
            track.note(b + 1, 0.3, 37, vel(46))   # side stick
            track.note(b + 3, 0.3, 37, vel(46))
    elif style == "waltz":
        track.note(b, 0.3, 36, vel(58))
        track.note(b + 1, 0.2, 81, vel(42))        # open triangle on the off beats
        track.note(b + 2, 0.2, 80, vel(38))
    elif style == "march":
        track.note(b, 0.3, 36, vel(70))
        track.note(b + 2, 0.3, 36, vel(62))
        for beat in (1, 3):
            track.note(b + beat, 0.2, 38, vel(58))
        track.note(b + 3.5, 0.2, 38, vel(40))
    elif style == "brush":
        for i in range(beats * 2):
            track.note(b + i * 0.5, 0.2, 82, vel(30 if i % 2 else 38))    # shaker, very soft
    else:
        raise ValueError(style)


def write_midi(piece, path, seed=1):
    rng = random.Random(seed)
    mel_root = piece.melody_root
    key_root = 48 + piece.key
    # One MIDI channel per melody instrument so each keeps its own program.
    programs = []
    for s in piece.sections:
        for p in s.melody_programs + ([s.harmony] if s.harmony is not None else []):
            if p not in programs:
                programs.append(p)
    pads = [s.pad for s in piece.sections if s.pad is not None]
    channels = {}
    ch = 0
    for p in programs:
        channels[p] = ch
        ch += 1
    mel_tracks = {p: smf.Track(channels[p], p, volume=104, reverb=60, name=f"melody {p}") for p in programs}
    chord = smf.Track(ch, piece.accomp_program, volume=84, reverb=50, pan=50, name="chords")
    bass = smf.Track(ch + 1, piece.bass_program, volume=96, reverb=25, pan=64, name="bass")
    pad_tracks = {}
    for i, p in enumerate(dict.fromkeys(pads)):
        pad_tracks[p] = smf.Track(ch + 2 + i, p, volume=70, reverb=70, pan=80, name=f"pad {p}")
    drums = smf.Track(DRUM_CH, None, volume=80, reverb=30, name="drums")

    bar = 0
    for s in piece.sections:
        for chord_sym, text in zip(s.chords, s.melody):
            start = bar * piece.beats
            pitches = chord_pitches(chord_sym, key_root, piece.scale)
            for i, prog in enumerate(s.melody_programs):
                for t, d, p in parse_bar(text, mel_root, piece.scale, piece.beats):
                    if p is None:
                        continue
                    accent = 8 if abs(t - round(t)) < 1e-6 and int(round(t)) % piece.beats == 0 else 0
                    v = s.melody_velocity + accent + rng.randint(-5, 5) - 10 * i
                    octave = 12 if (s.octave_doubling and i > 0) else 0
                    mel_tracks[prog].note(start + t, d * 0.92, p + octave, v)
            if s.harmony is not None:
                for t, d, p in parse_bar(third_below(text), mel_root, piece.scale, piece.beats):
                    if p is not None:
                        mel_tracks[s.harmony].note(start + t, d * 0.92, p, s.melody_velocity - 16 + rng.randint(-4, 4))
            _accompany(chord, bass if s.bass else smf.Track(15), pitches, s.accomp, start, piece.beats,
                       rng, key_root)
            if s.pad is not None:
                voiced = sorted(((p - 60) % 12) + 60 for p in pitches)
                for p in voiced[:3]:
                    pad_tracks[s.pad].note(start, piece.beats, p, 52)
            if s.drums:
                _drums(drums, s.drums, start, piece.beats, rng)
            bar += 1
    # A silent controller after the loop keeps the render going through the tail.
    total_beats = bar * piece.beats + TAIL_SECONDS * piece.bpm / 60.0
    drums.cc(total_beats * smf.PPQ, 1, 0)
    tracks = list(mel_tracks.values()) + [chord, bass] + list(pad_tracks.values()) + [drums]
    smf.write(path, tracks, piece.bpm, piece.beats)


def render(piece, out_rate, seed=1):
    """Returns the finished stereo loop (float, out_rate) of a piece."""
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "score.mid")
        wav = os.path.join(tmp, "render.wav")
        write_midi(piece, mid, seed)
        subprocess.run(["fluidsynth", "-q", "-ni", "-g", "0.5", "-r", str(RENDER_RATE), "-O", "s16",
                        "-T", "wav", "-F", wav, SOUNDFONT, mid], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x, rate = dsp.read_wav(wav)
    if x.ndim == 1:
        x = np.stack([x, x], axis=1)
    n_out = int(round(piece.seconds * out_rate))
    n_in = int(round(n_out * RENDER_RATE / out_rate))
    if len(x) < n_in:
        x = np.concatenate([x, np.zeros((n_in - len(x), 2))])
    loop = x[:n_in].copy()
    tail = x[n_in:]
    # The tail of the last bars rings on into the first ones: lay it over the start.
    while len(tail):
        k = min(len(tail), n_in)
        loop[:k] += tail[:k]
        tail = tail[k:]
    # Resample as a circle so the wrap sees its real neighbours, not silence.
    pad = 4410  # a whole number of samples at 22.05, 32 and 44.1 kHz
    ext = np.concatenate([loop[-pad:], loop, loop[:pad]])
    y = dsp.resample(ext, RENDER_RATE, out_rate)
    p_out = int(round(pad * out_rate / RENDER_RATE))
    y = y[p_out:p_out + n_out]
    return y
