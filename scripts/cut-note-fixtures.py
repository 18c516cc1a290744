#!/usr/bin/env python3
"""Cuts the effect level test's real notes and drum loop from Debian's FluidR3_GM bank.

Run once; the WAV files it writes are committed under tests/data/notes/
(see the README there for the bank's licence). Each note is two seconds of
mono 16-bit audio at 44,100 Hz, peak at full scale: every sample zone of the
preset that answers the key at velocity 100, played at the key's pitch
(linear interpolation, the zone's loop when it has one), under its volume
envelope (delay, attack, hold, decay to sustain) and its initial
attenuation, the zones summed. Filters, modulators and LFOs are left out:
the notes are a test's input, not a synthesiser's output. The drum loop is
two seconds of the standard kit (bank 128, preset 0) at 120 beats a minute,
each hit cut as a note is and laid at its eighth: a kick on beats one and
three, a snare on two and four, a closed hi-hat on every eighth.

    scripts/cut-note-fixtures.py [/usr/share/sounds/sf2/FluidR3_GM.sf2]
"""

import math
import os
import struct
import sys
import wave

RATE = 44100
SECONDS = 2.0
VELOCITY = 100

# (file, General MIDI program, key): an acoustic grand piano's C4, a steel
# guitar's E3, a drawbar organ's C3.
NOTES = [
    ("piano-c4.wav", 0, 60),
    ("guitar-e3.wav", 25, 52),
    ("organ-c3.wav", 16, 48),
]

# (file, bank, preset, [(key, eighths from the start)]): a rock beat at 120
# beats a minute, an eighth every 0.25 s.
LOOPS = [
    ("drums-loop.wav", 128, 0,
     [(36, 0), (36, 4), (38, 2), (38, 6)] + [(42, e) for e in range(8)]),
]
EIGHTH = 0.25

# Generator numbers.
START, END, LOOP_START, LOOP_END, START_COARSE = 0, 1, 2, 3, 4
END_COARSE = 12
DELAY, ATTACK, HOLD, DECAY, SUSTAIN = 33, 34, 35, 36, 37
KEY_TO_HOLD, KEY_TO_DECAY = 39, 40
INSTRUMENT, KEY_RANGE, VEL_RANGE = 41, 43, 44
LOOP_START_COARSE, ATTENUATION, LOOP_END_COARSE = 45, 48, 50
COARSE, FINE, SAMPLE_ID, SAMPLE_MODES, SCALE_TUNING, ROOT_KEY = 51, 52, 53, 54, 56, 58

DEFAULTS = {DELAY: -12000, ATTACK: -12000, HOLD: -12000, DECAY: -12000, SUSTAIN: 0, SCALE_TUNING: 100,
            ROOT_KEY: -1}
# Generators a preset zone may not set (they are instrument-only).
INSTRUMENT_ONLY = {START, END, LOOP_START, LOOP_END, START_COARSE, END_COARSE, LOOP_START_COARSE,
                   LOOP_END_COARSE, SAMPLE_MODES, ROOT_KEY, 57, 46, 47}


def fail(why):
    sys.exit("cut-note-fixtures: " + why)


class Bank:
    def __init__(self, path):
        self.f = open(path, "rb")
        self.size = os.fstat(self.f.fileno()).st_size
        head = self.f.read(12)
        if len(head) != 12 or head[:4] != b"RIFF" or head[8:12] != b"sfbk":
            fail(path + " is not a SoundFont 2 bank")
        self.chunks = {}
        self.walk(12, min(self.size, 8 + struct.unpack("<I", head[4:8])[0]))
        for name in ("smpl", "phdr", "pbag", "pgen", "inst", "ibag", "igen", "shdr"):
            if name not in self.chunks:
                fail("the bank has no %s chunk" % name)
        self.records = {}
        for name, size in (("phdr", 38), ("pbag", 4), ("pgen", 4), ("inst", 22), ("ibag", 4), ("igen", 4),
                           ("shdr", 46)):
            pos, length = self.chunks[name]
            self.f.seek(pos)
            data = self.f.read(length)
            if len(data) != length or length % size:
                fail("the %s chunk is cut short" % name)
            self.records[name] = [data[i:i + size] for i in range(0, length, size)]

    def walk(self, pos, end):
        while pos + 8 <= end:
            self.f.seek(pos)
            ident, length = struct.unpack("<4sI", self.f.read(8))
            body = pos + 8
            if body + length > end:
                fail("a chunk claims more bytes than its parent holds")
            if ident == b"LIST":
                self.walk(body + 4, body + length)
            else:
                self.chunks.setdefault(ident.decode("latin-1"), (body, length))
            pos = body + length + (length & 1)

    def bag(self, kind, i):
        return struct.unpack("<HH", self.records[kind][i])[0]

    def gens(self, kind, first, last):
        out = []
        for rec in self.records[kind][first:last]:
            oper, amount = struct.unpack("<Hh", rec)
            out.append((oper, amount, rec[2], rec[3]))
        return out

    def zones(self, bags, gens, first, last, terminal):
        """The zones of one preset or instrument: (global generators, [zone generators])."""
        out = []
        for b in range(first, last):
            out.append(self.gens(gens, self.bag(bags, b), self.bag(bags, b + 1)))
        glob = []
        if out and (not out[0] or out[0][-1][0] != terminal):
            glob = out.pop(0)
        return glob, out

    def samples(self, start, end):
        pos, length = self.chunks["smpl"]
        if start < 0 or end > length // 2 or start >= end:
            fail("a zone's sample lies outside the sample data")
        self.f.seek(pos + 2 * start)
        data = self.f.read(2 * (end - start))
        return [v / 32768.0 for v in struct.unpack("<%dh" % (end - start), data)]


def in_range(gens, slot, value):
    for oper, _, lo, hi in gens:
        if oper == slot:
            return lo <= value <= hi
    return True


def merged(glob, zone):
    values = dict(DEFAULTS)
    for oper, amount, lo, hi in glob + zone:
        values[oper] = amount
    return values


def timecents(tc):
    return 2.0 ** (tc / 1200.0)


def render(bank, program, key, bank_number=0, out=None, offset=0):
    """Plays `key` of the preset into `out` (two seconds when not given) from
    sample `offset` on; answers the preset's name, the zones played and out."""
    phdr = bank.records["phdr"]
    found = None
    for i in range(len(phdr) - 1):
        name, preset, bnk, bag = struct.unpack("<20sHHH", phdr[i][:26])
        if preset == program and bnk == bank_number:
            found = (bag, struct.unpack("<H", phdr[i + 1][24:26])[0], name.split(b"\0")[0].decode("latin-1"))
    if not found:
        fail("no preset %d in bank %d" % (program, bank_number))
    pglob, pzones = bank.zones("pbag", "pgen", found[0], found[1], INSTRUMENT)
    if out is None:
        out = [0.0] * int(RATE * SECONDS)
    played = 0
    for pz in pzones:
        if not (in_range(pglob + pz, KEY_RANGE, key) and in_range(pglob + pz, VEL_RANGE, VELOCITY)):
            continue
        padd = {}
        for oper, amount, _, _ in pglob + pz:
            if oper not in INSTRUMENT_ONLY and oper not in (KEY_RANGE, VEL_RANGE, INSTRUMENT):
                padd[oper] = amount
        inst = dict((o, a) for o, a, _, _ in pz).get(INSTRUMENT)
        if inst is None:
            continue
        first = struct.unpack("<H", bank.records["inst"][inst][20:22])[0]
        last = struct.unpack("<H", bank.records["inst"][inst + 1][20:22])[0]
        iglob, izones = bank.zones("ibag", "igen", first, last, SAMPLE_ID)
        for iz in izones:
            if not (in_range(iglob + iz, KEY_RANGE, key) and in_range(iglob + iz, VEL_RANGE, VELOCITY)):
                continue
            g = merged(iglob, iz)
            for oper, amount in padd.items():
                g[oper] = g.get(oper, 0) + amount
            play_zone(bank, g, key, out, offset)
            played += 1
    if not played:
        fail("preset %d has no zone for key %d" % (program, key))
    return found[2], played, out


def play_zone(bank, g, key, out, offset=0):
    shdr = bank.records["shdr"][g[SAMPLE_ID]]
    start, end, ls, le, rate, root, corr = struct.unpack("<IIIIIBb", shdr[20:42])
    start += g.get(START, 0) + 32768 * g.get(START_COARSE, 0)
    end += g.get(END, 0) + 32768 * g.get(END_COARSE, 0)
    ls += g.get(LOOP_START, 0) + 32768 * g.get(LOOP_START_COARSE, 0)
    le += g.get(LOOP_END, 0) + 32768 * g.get(LOOP_END_COARSE, 0)
    looped = g.get(SAMPLE_MODES, 0) in (1, 3) and start <= ls < le <= end
    data = bank.samples(start, end)
    root = g[ROOT_KEY] if g[ROOT_KEY] >= 0 else root
    cents = (key - root) * g[SCALE_TUNING] + 100 * g.get(COARSE, 0) + g.get(FINE, 0) + corr
    step = 2.0 ** (cents / 1200.0) * rate / RATE
    gain = 10.0 ** (-g.get(ATTENUATION, 0) / 200.0)
    delay = timecents(g[DELAY])
    attack = timecents(g[ATTACK])
    hold = timecents(g[HOLD] + g.get(KEY_TO_HOLD, 0) * (60 - key))
    decay = timecents(g[DECAY] + g.get(KEY_TO_DECAY, 0) * (60 - key))
    sustain_db = min(max(g[SUSTAIN], 0), 1440) / 10.0
    pos = 0.0
    for n in range(len(out) - offset):
        t = n / RATE
        if t < delay:
            continue
        t -= delay
        if t < attack:
            env = t / attack
        elif t < attack + hold:
            env = 1.0
        else:
            env = 10.0 ** (-min(96.0 * (t - attack - hold) / decay, sustain_db) / 20.0)
        i = int(pos)
        if looped:
            while start + i >= le:
                pos -= le - ls
                i = int(pos)
        if start + i + 1 >= end:
            break
        f = pos - i
        out[offset + n] += gain * env * (data[i] + (data[i + 1] - data[i]) * f)
        pos += step


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/sounds/sf2/FluidR3_GM.sf2"
    bank = Bank(path)
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "notes")
    os.makedirs(folder, exist_ok=True)
    for name, program, key in NOTES:
        preset, zones, out = render(bank, program, key)
        write(folder, name, out)
        print("%s: preset %d \"%s\" key %d, %d zones" % (name, program, preset, key, zones))
    for name, bank_number, program, hits in LOOPS:
        out = [0.0] * int(RATE * SECONDS)
        for key, eighth in hits:
            preset, zones, out = render(bank, program, key, bank_number, out, int(round(eighth * EIGHTH * RATE)))
        write(folder, name, out)
        print("%s: bank %d preset %d \"%s\", %d hits" % (name, bank_number, program, preset, len(hits)))


def write(folder, name, out):
    """Writes `out` as 16-bit mono at RATE with its peak at full scale."""
    peak = max(abs(v) for v in out)
    if peak <= 0.0:
        fail("%s came out silent" % name)
    pcm = struct.pack("<%dh" % len(out), *(int(round(32767.0 * v / peak)) for v in out))
    target = os.path.join(folder, name)
    with wave.open(target + ".part", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
