#!/usr/bin/env python3
"""The preview synth's engine side by side with the open-source SoundFont
synthesiser Debian packages as `fluidsynth` (the peer), like for like.

Both render in one process (bench_SynthEngineBench, case
RenderBesidePeer/N/I/E: a second of audio of the engine's Render/N, then a
second of the peer's N sustained voices, in turn), so both see the same
load: on one core, and on all (RenderBesidePeerAllCores: the engine with
its second render thread, the peer with a render thread per processor).
For each N it takes the peer's 4-point and 7-point interpolation (I), each
with the effects off and on (E: the peer's reverb and chorus, the engine's
reverb and chorus sends, on both sides alike), the eight cases in turn
RUNS times, and prints the medians of the runs: real-time factors (audio
seconds per wall second) and the engine's ratio to the peer in wall and in
CPU time (the thread's on one core, the process's on all). The first line
names the vector width the engine chose on this processor; each N ends
with the load average before and after:

  vector width: AVX2 (this processor: avx2 yes, avx512f no; AMD EPYC, 15 cores); one core: core 10; all cores: engine threads 2, peer threads 15; 20 s a case, 5 runs
  ...
  N=128 effects off: engine=13.67x peer4=14.29x ratio4=0.98 (cpu 0.98)  engine=14.10x peer7=10.37x ratio7=1.32 (cpu 1.32)
  N=128 effects on:  engine=12.25x peer4=11.68x ratio4=1.06 (cpu 1.06)  engine=11.75x peer7=8.84x ratio7=1.35 (cpu 1.35)
  N=128 all cores, effects off: engine=17.83x peer4=22.23x ratio4=0.80 (cpu 1.92)  engine=18.52x peer7=20.38x ratio7=0.90 (cpu 2.22)
  N=128 all cores, effects on:  engine=16.99x peer4=21.16x ratio4=0.84 (cpu 2.00)  engine=16.46x peer7=20.91x ratio7=0.77 (cpu 1.98)
  N=128 load 4.44 -> 9.93

The goal is a one-core ratio7 with the effects on at N = 128 of at least
1. Only a ratio taken side by side means anything: the machines are shared
and noisy, and the all-core figures swing with the load.
The peer needs the Debian packages libfluidsynth3 and fluid-soundfont-gm;
this script is not part of the test run.

  synth_vs_peer.py [--voices 32,64,128] [--seconds 20] [--core 7] [--runs 5]
                   [--bench build/bench/bench_SynthEngineBench]

Relative paths are taken from the project root.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CASES = [(interp, effects) for effects in (0, 1) for interp in (4, 7)]


def from_root(path):
    return path if os.path.isabs(path) else os.path.normpath(os.path.join(ROOT, path))


def beside_run(bench, n, interp, effects, seconds, core):
    """One run of RenderBesidePeer/N/INTERP/EFFECTS pinned to the core, or with CORE None of
    RenderBesidePeerAllCores/N/INTERP/EFFECTS on every core: a dict of its counters and label.
    Raises RuntimeError with the benchmark's reason when the case was skipped (no peer library or bank)."""
    env = dict(os.environ, OMBREL_SYNTH_BENCH_SECONDS=str(seconds))
    name = '%s/%d/%d/%d' % ('RenderBesidePeer' if core is not None else 'RenderBesidePeerAllCores', n, interp, effects)
    pin = ['taskset', '-c', str(core)] if core is not None else []
    out = subprocess.run(pin + [bench, '--benchmark_filter=^%s/' % name, '--benchmark_format=json'],
                         capture_output=True, text=True, check=True, env=env).stdout
    runs = json.loads(out)['benchmarks']
    if not runs:
        raise RuntimeError('the benchmark has no case %s' % name)
    if runs[0].get('error_occurred'):
        raise RuntimeError('%s: %s' % (name, runs[0].get('error_message', 'skipped')))
    return runs[0]


def cpu_flags():
    """This processor's model name, whether it has avx2 and avx512f, and the cores the system has."""
    model, flags = '?', set()
    try:
        with open('/proc/cpuinfo') as f:
            for line in f:
                key, _, value = line.partition(':')
                if key.strip() == 'model name' and model == '?':
                    model = value.strip()
                elif key.strip() == 'flags' and not flags:
                    flags = set(value.split())
    except OSError:
        pass
    yes = lambda flag: 'yes' if flag in flags else 'no'
    return 'avx2 %s, avx512f %s; %s, %d cores' % (yes('avx2'), yes('avx512f'), model, os.cpu_count() or 0)


def load():
    """The one-minute load average as text, or '?' where it cannot be read."""
    try:
        with open('/proc/loadavg') as f:
            return f.read().split()[0]
    except OSError:
        return '?'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--voices', default='32,64,128')
    ap.add_argument('--seconds', type=float, default=20.0, help='audio seconds of each side a run')
    ap.add_argument('--core', type=int, default=7)
    ap.add_argument('--runs', type=int, default=5, help='runs of each case; the medians are printed')
    ap.add_argument('--bench', default='build/bench/bench_SynthEngineBench')
    a = ap.parse_args()
    bench = from_root(a.bench)
    if not os.access(bench, os.X_OK):
        print('engine benchmark missing: build it (ninja -C build bench_SynthEngineBench)')
        return 2
    voices = [int(v) for v in a.voices.split(',')]
    try:
        # Short runs of the first case, for the width the engine chose and the threads of each side.
        width = beside_run(bench, voices[0], 4, 0, 0.05, a.core).get('label', '?')
        threads = beside_run(bench, voices[0], 4, 0, 0.05, None).get('label', '?').split(', ', 1)[-1]
    except RuntimeError as e:
        print('%s (apt-get install libfluidsynth3 fluid-soundfont-gm)' % e)
        return 2
    print('vector width: %s (this processor: %s); one core: core %d; all cores: %s; %g s a case, %d runs'
          % (width, cpu_flags(), a.core, threads, a.seconds, a.runs), flush=True)
    for n in voices:
        load_before = load()
        rows = {(core, case): [] for core in (a.core, None) for case in CASES}
        for _ in range(a.runs):
            for core in (a.core, None):
                for interp, effects in CASES:
                    rows[(core, (interp, effects))].append(beside_run(bench, n, interp, effects, a.seconds, core))
        med = lambda key, field: statistics.median(r[field] for r in rows[key])
        for core, where in ((a.core, ''), (None, ' all cores,')):
            for effects, words in ((0, 'off:'), (1, 'on: ')):
                cells = []
                for interp in (4, 7):
                    key = (core, (interp, effects))
                    cells.append('engine=%.2fx peer%d=%.2fx ratio%d=%.2f (cpu %.2f)'
                                 % (med(key, 'realtime_x'), interp, med(key, 'peer_realtime_x'), interp,
                                    med(key, 'ratio'), med(key, 'ratio_cpu')))
                print('N=%d%s effects %s %s' % (n, where, words, '  '.join(cells)), flush=True)
        print('N=%d load %s -> %s' % (n, load_before, load()), flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
