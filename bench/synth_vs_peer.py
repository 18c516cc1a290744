#!/usr/bin/env python3
"""The preview synth's engine side by side with the open-source SoundFont
synthesiser Debian packages as `fluidsynth` (the peer).

For each N it runs, on one core and in the same minutes, the engine's
benchmark (bench_SynthEngineBench, case Render/N: N sounding channels on
realistic data) and the peer's render loop (peer_synth.py, which keys N
sustained voices through the peer's C API) with its 4-point and its 7-point
interpolation, and prints both real-time factors, their ratios and the
engine's block times against a 256-frame period (the best of the runs: the
median, the 99.9th percentile and the worst block, in wall time and in the
thread's own CPU time, which leaves out preemption by other work on the
core), with the load average before and after each N:

  N=128 engine=9.08x blocks: median 6.9% 99.9% 14.2% worst 20.1% (cpu 12.0%) peer4=29.64x peer7=21.74x ratio4=0.31 ratio7=0.42 load 3.1 -> 3.4
  N=128 dry: engine=9.50x ratio4=0.32 ratio7=0.44

The second line is the engine with its reverb and chorus sends off
(RenderDry/N), as the peer runs with its reverb and chorus off; the first
line's figure, with the sends on, is the one the engine is held to. The
third (RenderBesidePeer/N/4 and /7: the engine's Render/N and the peer in
one process on the core, a second of audio of each in turn) is the same
comparison with both sides under the very same load, the medians of the
runs' ratios in wall and in thread CPU time:

  N=128 interleaved: engine=29.37x peer4=23.69x ratio4=1.24 (cpu 1.24) ratio7=1.71 (cpu 1.71)

Only a ratio taken side by side means anything: the machines are shared and
noisy. The peer needs the Debian packages fluidsynth, fluid-soundfont-gm and
libfluidsynth-dev (or libfluidsynth3 and a C compiler); this script is not
part of the test run.

  synth_vs_peer.py [--voices 32,64,128] [--seconds 20] [--core 7] [--runs 3]
                   [--bench build/bench/bench_SynthEngineBench]
                   [--peer ../shared/bench/peer_synth.py]

Relative paths are taken from the project root.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def from_root(path):
    return path if os.path.isabs(path) else os.path.normpath(os.path.join(ROOT, path))


def engine_run(bench, n, seconds, core, case='Render'):
    """One run of CASE/N (Render or RenderDry) pinned to the core: (real-time factor, worst block % wall,
    worst block % CPU, 99.9th percentile %, median %)."""
    env = dict(os.environ, OMBREL_SYNTH_BENCH_SECONDS=str(seconds))
    out = subprocess.run(['taskset', '-c', str(core), bench, '--benchmark_filter=^%s/%d/' % (case, n),
                          '--benchmark_format=json'], capture_output=True, text=True, check=True, env=env).stdout
    runs = json.loads(out)['benchmarks']
    if not runs:
        raise RuntimeError('the benchmark has no case %s/%d' % (case, n))
    r = runs[0]
    return r['realtime_x'], r['worst_block_pct'], r['worst_block_cpu_pct'], r['p999_block_pct'], r.get('p50_block_pct', float('nan'))


def beside_run(bench, n, interp, seconds, core):
    """One run of RenderBesidePeer/N/INTERP pinned to the core: (engine's real-time factor, the peer's,
    their ratio in wall time, in thread CPU time), or None when the case was skipped (no peer library)."""
    env = dict(os.environ, OMBREL_SYNTH_BENCH_SECONDS=str(seconds))
    out = subprocess.run(['taskset', '-c', str(core), bench, '--benchmark_filter=^RenderBesidePeer/%d/%d/' % (n, interp),
                          '--benchmark_format=json'], capture_output=True, text=True, check=True, env=env).stdout
    runs = json.loads(out)['benchmarks']
    if not runs or runs[0].get('error_occurred'):
        if runs:
            sys.stderr.write('RenderBesidePeer/%d/%d: %s\n' % (n, interp, runs[0].get('error_message', '')))
        return None
    r = runs[0]
    return r['realtime_x'], r['peer_realtime_x'], r['ratio'], r['ratio_cpu']


def peer_run(peer, n, seconds, core, interp):
    """One run of the peer for N voices: its real-time factor, or None when it is missing."""
    r = subprocess.run([sys.executable, peer, '--voices', str(n), '--seconds', str(seconds), '--core', str(core),
                        '--runs', '1', '--interp', str(interp)], capture_output=True, text=True)
    if r.returncode != 0:
        sys.stderr.write(r.stdout + r.stderr)
        return None
    for line in r.stdout.splitlines():
        if line.startswith('peer N=%d ' % n):
            return float(line.split('xrt=')[1])
    return None


def load():
    """The load averages (1, 5, 15 minutes) as text, or '?' where they cannot be read."""
    try:
        with open('/proc/loadavg') as f:
            return ' '.join(f.read().split()[:3])
    except OSError:
        return '?'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--voices', default='32,64,128')
    ap.add_argument('--seconds', type=float, default=20.0)
    ap.add_argument('--core', type=int, default=7)
    ap.add_argument('--runs', type=int, default=3, help='runs of each side; the median is printed')
    ap.add_argument('--bench', default='build/bench/bench_SynthEngineBench')
    ap.add_argument('--peer', default='../shared/bench/peer_synth.py')
    a = ap.parse_args()
    bench, peer = from_root(a.bench), from_root(a.peer)
    if not os.access(bench, os.X_OK):
        print('engine benchmark missing: build it (ninja -C build bench_SynthEngineBench)')
        return 2
    if not os.path.exists(peer):
        print('peer script missing: %s (give its path with --peer)' % peer)
        return 2
    print('load average at start: %s' % load())
    for n in [int(v) for v in a.voices.split(',')]:
        load_before = load()
        engine, dry, worst, worst_cpu, p999, p50, peer4, peer7 = [], [], [], [], [], [], [], []
        # Interleaved, so that both sides see the same load.
        for _ in range(a.runs):
            xrt, w, wc, p, m = engine_run(bench, n, a.seconds, a.core)
            engine.append(xrt)
            worst.append(w)
            worst_cpu.append(wc)
            p999.append(p)
            p50.append(m)
            dry.append(engine_run(bench, n, a.seconds, a.core, 'RenderDry')[0])
            for interp, into in ((4, peer4), (7, peer7)):
                v = peer_run(peer, n, a.seconds, a.core, interp)
                if v is None:
                    print('peer missing: apt-get install fluidsynth fluid-soundfont-gm libfluidsynth-dev')
                    return 2
                into.append(v)
        e, p4, p7 = statistics.median(engine), statistics.median(peer4), statistics.median(peer7)
        print('N=%d engine=%.2fx blocks: median %.1f%% 99.9%% %.1f%% worst %.1f%% (cpu %.1f%%) '
              'peer4=%.2fx peer7=%.2fx ratio4=%.2f ratio7=%.2f load %s -> %s'
              % (n, e, min(p50), min(p999), min(worst), min(worst_cpu), p4, p7, e / p4, e / p7,
                 load_before.split()[0], load().split()[0]), flush=True)
        d = statistics.median(dry)
        print('N=%d dry: engine=%.2fx ratio4=%.2f ratio7=%.2f' % (n, d, d / p4, d / p7), flush=True)
        beside = {4: [], 7: []}
        for _ in range(a.runs):
            for interp in (4, 7):
                r = beside_run(bench, n, interp, a.seconds, a.core)
                if r is not None:
                    beside[interp].append(r)
        if beside[4] and beside[7]:
            med = lambda rows, i: statistics.median(row[i] for row in rows)
            print('N=%d interleaved: engine=%.2fx peer4=%.2fx ratio4=%.2f (cpu %.2f) ratio7=%.2f (cpu %.2f)'
                  % (n, med(beside[4], 0), med(beside[4], 1), med(beside[4], 2), med(beside[4], 3),
                     med(beside[7], 2), med(beside[7], 3)), flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
