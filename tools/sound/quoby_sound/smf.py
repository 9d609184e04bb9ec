"""A tiny Standard MIDI File (format 1) writer: enough for our scores."""
import struct

PPQ = 480


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, channel=0, program=None, volume=100, pan=64, reverb=40, chorus=0, name=None):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        if name:
            data = name.encode()
            self.events.append((0, 0, b"\xff\x03" + _vlq(len(data)) + data))
        self.cc(0, 7, volume)
        self.cc(0, 10, pan)
        self.cc(0, 91, reverb)
        self.cc(0, 93, chorus)
        if program is not None:
            self.events.append((0, 1, bytes([0xC0 | channel, program])))

    def cc(self, tick, number, value):
        self.events.append((int(tick), 0, bytes([0xB0 | self.channel, number, max(0, min(127, int(value)))])))

    def note(self, start_beats, dur_beats, pitch, velocity=90):
        on = int(round(start_beats * PPQ))
        off = int(round((start_beats + dur_beats) * PPQ))
        if off <= on or not 0 <= pitch <= 127:
            return
        v = max(1, min(127, int(velocity)))
        # Offs sort before ons at the same tick so repeated notes retrigger cleanly.
        self.events.append((off, 0, bytes([0x80 | self.channel, pitch, 0])))
        self.events.append((on, 2, bytes([0x90 | self.channel, pitch, v])))

    def encode(self):
        body = bytearray()
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += _vlq(tick - last) + data
            last = tick
        body += _vlq(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write(path, tracks, bpm, beats_per_bar=4):
    tempo = Track(channel=0, volume=100)
    tempo.events = []
    us = int(round(60_000_000 / bpm))
    tempo.events.append((0, 0, b"\xff\x51\x03" + us.to_bytes(3, "big")))
    tempo.events.append((0, 0, bytes([0xFF, 0x58, 0x04, beats_per_bar, 2, 24, 8])))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, PPQ))
        f.write(tempo.encode())
        for t in tracks:
            f.write(t.encode())
