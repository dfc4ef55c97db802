#!/usr/bin/env python3
"""Judges what a player heard: the sound output written to a WAV file by the
mixer's file device during the case's script, measured in 10 ms blocks and
100 ms windows against the game's own sound files (decoded with sox).

    analyse.py HEARD.wav GAME_DIR

Where things are in the recording is found from the sound itself: the
first long stretch of digital silence is the window away (the master volume
is 0 there); every later moment of the script is counted from its end.
"""
import array
import math
import subprocess
import sys

BLOCK_MS = 10
RATE = 44100

# The script's moments after "resume", in seconds (see script.txt), and how
# far a moment may drift: every wait starts on a frame, and a click's release
# takes a frame of its own.
BAR_CLICK_AFTER_RESUME = 2.0 + 3.0 + 0.3 + 9.0 + 1.5
DOOR_AFTER_RESUME = BAR_CLICK_AFTER_RESUME + 2.0
# The return from the options screen, before "suspend".
OPTIONS_RETURN_BEFORE_SUSPEND = 5.0

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def db(x):
    return 20.0 * math.log10(max(x, 1e-9))


def decode(path, channels):
    """A sound file decoded by sox to 16-bit signed samples at RATE."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c",
                          str(channels), "-L", "-"], check=True, stdout=subprocess.PIPE).stdout
    data = array.array("h", raw)
    if sys.byteorder != "little":
        data.byteswap()
    return data


class Blocks:
    """Per 10 ms block of the recording: digital zero, peak and energy of the
    magnitude sqrt(L^2 + R^2) (a centred mono sound keeps its own level)."""

    def __init__(self, rate, data):
        self.rate = rate
        n = rate * BLOCK_MS // 1000
        self.zero, self.peak, self.energy = [], [], []
        for start in range(0, len(data) - 2 * n + 1, 2 * n):
            chunk = data[start:start + 2 * n]
            hi, lo = max(chunk), min(chunk)
            self.zero.append(hi == 0 and lo == 0)
            left, right = chunk[0::2], chunk[1::2]
            peak2 = 0
            total = 0
            for a, b in zip(left, right):
                m2 = a * a + b * b
                total += m2
                if m2 > peak2:
                    peak2 = m2
            self.peak.append(math.sqrt(peak2) / 32768.0)
            self.energy.append(total / (n * 32768.0 * 32768.0))

    def index(self, seconds):
        return max(0, min(len(self.zero), int(round(seconds * 1000 / BLOCK_MS))))

    def seconds(self, index):
        return index * BLOCK_MS / 1000.0

    def window_db(self, start, length=0.1):
        a, b = self.index(start), self.index(start + length)
        if b <= a:
            return -180.0
        return 10.0 * math.log10(max(sum(self.energy[a:b]) / (b - a), 1e-18))

    def peak_in(self, start, end):
        a, b = self.index(start), self.index(end)
        return max(self.peak[a:b]) if b > a else 0.0

    def zero_runs(self, start=0.0, end=None):
        """(start s, length s) of every run of digitally silent blocks."""
        a, b = self.index(start), self.index(end if end is not None else self.seconds(len(self.zero)))
        runs, run_start = [], None
        for i in range(a, b):
            if self.zero[i] and run_start is None:
                run_start = i
            elif not self.zero[i] and run_start is not None:
                runs.append((self.seconds(run_start), self.seconds(i - run_start)))
                run_start = None
        if run_start is not None:
            runs.append((self.seconds(run_start), self.seconds(b - run_start)))
        return runs


def main():
    heard, game = sys.argv[1], sys.argv[2]
    rec = Blocks(RATE, decode(heard, 2))
    total = rec.seconds(len(rec.zero))
    print("recording: %.1f s" % total)

    first = next((i for i, z in enumerate(rec.zero) if not z), None)
    if first is None:
        sys.exit("FAIL: the recording is silent from start to end")
    start = rec.seconds(first)
    print("first sound at %.2f s" % start)

    # The window away: the first digital silence of two seconds or more (the
    # script goes away before anything else could fall silent that long).
    long_runs = [r for r in rec.zero_runs(start) if r[1] >= 2.0]
    if not long_runs:
        sys.exit("FAIL: no silence of the window away found")
    away_start, away_len = long_runs[0]
    back = away_start + away_len
    print("window away from %.2f s for %.2f s" % (away_start, away_len))
    if not 2.5 <= away_len <= 4.0:
        fail("the silence of the window away lasts %.2f s, the script was away for 3 s" % away_len)

    # 1. Music never stops dead: apart from the window away, no stretch of
    # digital silence over 0.3 s from the first sound to the last second
    # (the mode card is up from 2 s to 5.3 s after the return).
    for run_start, run_len in rec.zero_runs(start, total - 1.0):
        if run_len > 0.3 and run_start != away_start:
            fail("%.2f s of digital silence at %.2f s (%.2f s after the window came back)"
                 % (run_len, run_start, run_start - back))

    # 2. The theme goes on after the options screen: a restart fades it out
    # to nothing and starts it again after a silent hold, where the theme
    # itself never falls silent and keeps its level from second to second.
    returned = away_start - OPTIONS_RETURN_BEFORE_SUSPEND
    early = rec.window_db(returned + 0.2, 1.0)
    late = rec.window_db(away_start - 1.1, 1.0)
    print("after the options screen: %.1f dB in its first second, %.1f dB in the last before going away"
          % (early, late))
    if late < early - 10.0:
        fail("the menu's theme faded from %.1f dB to %.1f dB after the options screen" % (early, late))
    for run_start, run_len in rec.zero_runs(returned - 0.5, away_start):
        if run_len >= 0.04:
            fail("the menu's theme stopped for %.2f s at %.2f s after the options screen" % (run_len, run_start))

    # 3. The music comes back with a fade: its first 100 ms after the window
    # came back are well under its level half a second later.
    first_window = rec.window_db(back, 0.1)
    settled = rec.window_db(back + 0.5, 0.2)
    print("back from away: first 100 ms %.1f dB, half a second later %.1f dB" % (first_window, settled))
    if first_window > settled - 6.0:
        fail("the music came back in a step (%.1f dB, then %.1f dB)" % (first_window, settled))

    # 4. The bar's click and the door, each at its moment and within 6 dB of
    # its file's own peak. The script's moments drift later by a frame or two
    # a command, so each is looked for in the 1.5 s from its moment on, and
    # what plays just before its loudest block must be quiet enough to tell.
    for name, file, after in (("the bar's click", "fx/click3.ogg", BAR_CLICK_AFTER_RESUME),
                              ("the door", "fx/LockDoor.ogg", DOOR_AFTER_RESUME)):
        own = decode(game + "/data/audio/" + file, 1)
        own_peak = max(max(own), -min(own)) / 32768.0
        moment = back + after
        a, b = rec.index(moment - 0.2), rec.index(moment + 1.3)
        loudest = max(rec.peak[a:b])
        # Its start: the first block at half the loudest one's level or more.
        onset = rec.seconds(next(i for i in range(a, b) if rec.peak[i] >= loudest / 2))
        heard_peak = rec.peak_in(onset, onset + min(len(own) / RATE, 1.0))
        before = rec.peak_in(onset - 0.5, onset - 0.02)
        print("%s at %.2f s (%.2f s after its moment): peak %.3f (%.1f dB), the file's %.3f (%.1f dB), "
              "just before %.3f" % (name, onset, onset - moment, heard_peak, db(heard_peak), own_peak,
                                    db(own_peak), before))
        if db(before) > db(own_peak) - 6.0:
            fail("%s cannot be told from what plays before it (%.3f against the file's %.3f)"
                 % (name, before, own_peak))
        if abs(db(heard_peak) - db(own_peak)) > 6.0:
            fail("%s was heard at %.1f dB, its file peaks at %.1f dB" % (name, db(heard_peak), db(own_peak)))

    if failures:
        sys.exit(1)
    print("the sound was heard as it should be")


if __name__ == "__main__":
    main()
