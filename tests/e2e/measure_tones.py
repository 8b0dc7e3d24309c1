#!/usr/bin/env python3
"""Finds the square-wave tones in raw mono signed 16-bit audio and checks them against a tune.

Usage: measure_tones.py FILE RATE TUNE [--onset-ms 2] [--freq-pct 0.5]
                         [--length-ms L [--late-ms M]] [--join-ms 1]

TUNE lists the tones a listener hears, as hz:ms pairs separated by commas; back-to-back
notes of one frequency sound as one tone and are listed once; 0:ms is a rest. Each
repetition of the tune in the file is checked: onsets relative to the repetition's first
onset, frequencies against the timer's (1193180 / divisor), and with --length-ms each
tone's length and the silence after it up to the next tone of the repetition. A tone or a
rest may be shorter than listed by at most L ms and longer by at most M ms (L unless
given), and back-to-back tones may be at most L ms apart: a program that wakes late
lengthens the note or rest it ends, and nothing else, so M may be loose where L stays
tight. Prints the tones and the errors; exits 1 when an error is
above its limit or no repetition is found. Silences shorter than --join-ms are heard as
part of the tone around them.
"""
import argparse
import struct
import sys

TIMER_HZ = 1193180


def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 2
    return struct.unpack("<%dh" % count, data[: count * 2])


def loud_runs(s, quiet, max_gap):
    """Runs of samples louder than `quiet`, joined across gaps shorter than `max_gap`."""
    runs = []
    start = last = None
    for i, v in enumerate(s):
        if abs(v) > quiet:
            if start is None:
                start = i
            elif i - last > max_gap:
                runs.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        runs.append((start, last + 1))
    return runs


def crossings(s, begin, end):
    out = []
    for i in range(begin + 1, end):
        a, b = s[i - 1], s[i]
        if (a < 0) != (b < 0):
            out.append(i - 1 + a / (a - b))
    return out


def tones_of(s, rate, join_ms=1.0):
    """(onset_s, length_s, hz) of each tone: a run split where the period changes."""
    tones = []
    for begin, end in loud_runs(s, 2000, max(1, int(rate * join_ms / 1000))):
        c = crossings(s, begin, end)
        if len(c) < 4:
            continue
        halves = [c[i + 1] - c[i] for i in range(len(c) - 1)]
        # Groups of steady half periods; an interval that mixes two notes is left out.
        groups = []
        current = [0]
        for i in range(1, len(halves)):
            if abs(halves[i] - halves[i - 1]) <= 0.02 * halves[i - 1]:
                current.append(i)
            else:
                groups.append(current)
                current = [i]
        groups.append(current)
        groups = [g for g in groups if len(g) >= 2]
        run = []
        for k, g in enumerate(groups):
            span = c[g[-1] + 1] - c[g[0]]
            hz = len(g) * rate / (2.0 * span)
            onset = begin if k == 0 else c[g[0]]
            finish = end if k == len(groups) - 1 else c[groups[k + 1][0]]
            # Two back-to-back notes of one pitch sound as one tone, even where the wave
            # restarts its phase between them (the speaker gated off for a few samples).
            if run and abs(hz - run[-1][2]) <= 0.005 * hz:
                first, _, first_hz = run[-1]
                run[-1] = (first, finish, first_hz)
            else:
                run.append((onset, finish, hz))
        tones.extend((onset / rate, (finish - onset) / rate, hz) for onset, finish, hz in run)
    return tones


def timer_hz(hz):
    return TIMER_HZ / (TIMER_HZ // hz)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("file")
    p.add_argument("rate", type=int)
    p.add_argument("tune")
    p.add_argument("--onset-ms", type=float, default=2.0)
    p.add_argument("--length-ms", type=float, default=None)
    p.add_argument("--late-ms", type=float, default=None)
    p.add_argument("--freq-pct", type=float, default=0.5)
    p.add_argument("--join-ms", type=float, default=1.0)
    args = p.parse_args()

    tune = []  # (hz, ms) of each tone
    expected_onsets = []
    expected_gaps = []  # the rest after each tone but the last
    t = 0
    for item in args.tune.split(","):
        hz, ms = (int(x) for x in item.split(":"))
        if hz == 0:
            if expected_gaps:
                expected_gaps[-1] += ms
            t += ms
            continue
        tune.append((hz, ms))
        expected_onsets.append(t)
        expected_gaps.append(0)
        t += ms

    tones = tones_of(read_samples(args.file), args.rate, args.join_ms)
    for onset, length, hz in tones:
        print("tone at %9.2f ms for %7.2f ms, %8.2f Hz" % (onset * 1000, length * 1000, hz))

    worst_onset = worst_freq = worst_short = worst_long = worst_inserted = 0.0
    repetitions = 0
    i = 0
    while i + len(tune) <= len(tones):
        window = tones[i : i + len(tune)]
        if not all(abs(w[2] - timer_hz(n[0])) < 0.015 * n[0] for w, n in zip(window, tune)):
            i += 1
            continue
        repetitions += 1
        first = window[0][0]
        for k, ((onset, length, hz), (nominal, ms), want) in enumerate(
            zip(window, tune, expected_onsets)
        ):
            worst_onset = max(worst_onset, abs((onset - first) * 1000 - want))
            worst_freq = max(worst_freq, abs(hz - timer_hz(nominal)) / timer_hz(nominal) * 100)
            worst_short = max(worst_short, ms - length * 1000)
            worst_long = max(worst_long, length * 1000 - ms)
            if k + 1 < len(window):
                gap = (window[k + 1][0] - onset - length) * 1000 - expected_gaps[k]
                worst_short = max(worst_short, -gap)
                # Between back-to-back tones a silence comes from a lost piece of the
                # sound, never from a late wake.
                if expected_gaps[k] > 0:
                    worst_long = max(worst_long, gap)
                else:
                    worst_inserted = max(worst_inserted, gap)
        i += len(tune)

    print("repetitions %d, worst onset error %.3f ms, tones or rests at most %.3f ms short "
          "and %.3f ms long, %.3f ms of silence between back-to-back tones, worst frequency "
          "error %.4f %%"
          % (repetitions, worst_onset, worst_short, worst_long, worst_inserted, worst_freq))
    ok = repetitions > 0 and worst_onset <= args.onset_ms and worst_freq <= args.freq_pct
    if args.length_ms is not None:
        late_ms = args.late_ms if args.late_ms is not None else args.length_ms
        ok = ok and max(worst_short, worst_inserted) <= args.length_ms and worst_long <= late_ms
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
