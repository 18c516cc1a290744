#!/usr/bin/env python3
"""Writes src/synth/tone-generator/drivers/DrvPrtmTables.cpp: the portamento
drivers' time tables.

The engine's glide speed per rate is taken at the listed speeds (rate 0 ->
6, 1 -> 16, 16 -> 115, 32 -> 304, 48 -> 605, 64 -> 1024, 80 -> 1801,
96 -> 3680, 112 -> 10607, 126 -> 97752, 127 -> 307200) and geometrically
between them.

- Absolute-time table [distance][time]: time 0 or distance 0 give 127; other
  entries are the rate whose speed is nearest (log scale) to distance / 12
  times the speed of rate 128 - time. Row 12 and the given entries of rows
  1, 24 and 127 are kept.
- Minimum-time table [row][distance]: row 0 is 0; other entries are 127 - r,
  r the rate whose speed is nearest to max(distance, 1) x 12350 / row. The
  given entries of rows 1, 16, 64 and 127 are kept.
- Crossfade time rate [index], time (index + 1) x 5: the given entries are
  kept; the others lie on the straight line in log2(time) between their
  neighbouring given entries.
Every table entry that is not given is marked filled in the comments."""
import math, os, sys

SPEED_ANCHORS = {0: 6, 1: 16, 16: 115, 32: 304, 48: 605, 64: 1024, 80: 1801, 96: 3680, 112: 10607, 126: 97752, 127: 307200}

def speeds():
    keys = sorted(SPEED_ANCHORS)
    s = [0.0] * 128
    for a, b in zip(keys, keys[1:]):
        for r in range(a, b + 1):
            t = (r - a) / (b - a)
            s[r] = math.exp(math.log(SPEED_ANCHORS[a]) + t * (math.log(SPEED_ANCHORS[b]) - math.log(SPEED_ANCHORS[a])))
    return s

S = speeds()
LS = [math.log(v) for v in S]

def nearest_rate(speed):
    l = math.log(speed)
    return min(range(128), key=lambda r: (abs(LS[r] - l), r))

def abs_table():
    t = [[0] * 128 for _ in range(128)]
    for d in range(128):
        for tm in range(128):
            if d == 0 or tm == 0:
                t[d][tm] = 127
            else:
                t[d][tm] = nearest_rate(d / 12 * S[128 - tm])
    given = {}
    for tm in range(128):
        given[(12, tm)] = 127 if tm <= 1 else 128 - tm
    row1 = [127, 120, 109, 103, 99, 95, 91, 87, 84, 80, 77, 74, 71, 67, 65, 62]
    for tm, v in enumerate(row1):
        given[(1, tm)] = v
    for tm in range(120, 128):
        given[(1, tm)] = 0
    for tm, v in zip(range(60, 68), [87, 86, 85, 85, 83, 83, 82, 81]):
        given[(24, tm)] = v
    given[(24, 127)] = 4
    given[(127, 127)] = 21
    for (d, tm), v in given.items():
        t[d][tm] = v
    return t, given

def limiter_table():
    t = [[0] * 128 for _ in range(128)]
    for row in range(1, 128):
        for d in range(128):
            t[row][d] = 127 - nearest_rate(max(d, 1) * 12350 / row)
    given = {}
    def put(row, vals):
        for d, v in enumerate(vals):
            given[(row, d)] = v
    put(1, [13, 13, 7, 5, 3, 2, 2, 2, 1])
    for d in range(24, 128):
        given[(1, d)] = 0
    put(16, [72, 72, 51, 40, 34, 30, 27, 24, 22, 21, 19, 18, 17, 16])
    put(64, [103, 103, 90, 80, 72, 64, 59, 54, 51, 48, 45, 42, 40, 39])
    given[(64, 127)] = 8
    put(127, [113, 113, 103, 96, 89, 84, 80, 75, 71, 68, 64, 62, 59, 56])
    given[(127, 127)] = 13
    for (row, d), v in given.items():
        t[row][d] = v
    # Distances 0 and 1 have equal entries; entries fall with the distance.
    for row in range(1, 128):
        t[row][0] = t[row][1]
        for d in range(2, 128):
            if (row, d) not in given and t[row][d] > t[row][d - 1]:
                t[row][d] = t[row][d - 1]
        # rows 1..8 between pinned 1-row values and zero tail
    return t, given

XF_GIVEN = {0: 1941, 1: 1813, 3: 1685, 9: 1518, 19: 1390, 59: 1183, 119: 1055, 199: 959, 255: 917, 511: 789, 599: 766}

def xf_table():
    keys = sorted(XF_GIVEN)
    out = [0] * 600
    for a, b in zip(keys, keys[1:]):
        la, lb = math.log2((a + 1) * 5), math.log2((b + 1) * 5)
        for i in range(a, b + 1):
            li = math.log2((i + 1) * 5)
            out[i] = XF_GIVEN[i] if i in XF_GIVEN else round(XF_GIVEN[a] + (li - la) / (lb - la) * (XF_GIVEN[b] - XF_GIVEN[a]))
    return out

def rows_text(t, given, name):
    lines = []
    for r in range(128):
        kept = [c for c in range(128) if (r, c) in given]
        if r in (0,) and name == 'lim':
            note = 'given (all 0)'
        elif len(kept) == 128:
            note = 'given'
        elif kept:
            note = 'given at %s, others filled' % compress(kept)
        else:
            note = 'filled'
        lines.append('    {' + ', '.join(str(v) for v in t[r]) + '}, // %d: %s' % (r, note))
    return lines

def compress(cs):
    runs = []
    start = prev = cs[0]
    for c in cs[1:]:
        if c == prev + 1:
            prev = c
            continue
        runs.append((start, prev))
        start = prev = c
    runs.append((start, prev))
    return ', '.join('%d' % a if a == b else '%d-%d' % (a, b) for a, b in runs)

def main(path):
    at, ag = abs_table()
    lt, lg = limiter_table()
    xf = xf_table()
    assert all(xf[i] >= xf[i + 1] for i in range(599))
    L = ['// Generated by scripts/gen_prtm_tables.py; do not edit. The rules and the',
         '// given rows are in the script; each row says which entries it keeps.',
         '#include "synth/tone-generator/drivers/DrvPrtm.h"', '', 'namespace UTG {', '',
         '// [note distance][time value] -> rate.',
         'const uint8_t DRV_PRTM::tbl_ConvertToPrtmTimeForAbsTimeMode[128][128] = {']
    L += rows_text(at, ag, 'abs')
    L += ['};', '', '// [limiter or trill value][note distance] -> smallest time value.',
          'const uint8_t DRV_PRTM::tbl_prtmMinTimeLimiter_noteDiffToMinimumQxPrtmTime[128][128] = {']
    L += rows_text(lt, lg, 'lim')
    L += ['};', '', '// Crossfade time rate by (time - 1) div 5. Given indices: %s; others filled.' % ', '.join(str(k) for k in sorted(XF_GIVEN)),
          'const int16_t DRV_PRTM_XF::tbl_xfadeTime_toXegRate[600] = {']
    for i in range(0, 600, 16):
        L.append('    ' + ', '.join(str(v) for v in xf[i:i + 16]) + ',')
    L += ['};', '', 'const int16_t DRV_PRTM_XF::tbl_xfadeTime_toXegItpRate[20] = {8, 7, 6, 6, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3};',
          '', '} // namespace UTG', '']
    open(path, 'w').write('\n'.join(L))

if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'src', 'tone-generator', 'drivers', 'DrvPrtmTables.cpp'))
