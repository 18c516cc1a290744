#!/usr/bin/env python3
"""Writes vsf_unit_tables.cpp: the constant tables of the unit conversions.

The envelope-time table's values between the telling rows are straight-line
interpolations (codes rounded half up to integers, version-1.3 times to
thousandths), so every column is non-decreasing. They stand in for tuning data
that is not known: every row holding such a value is marked `interpolated`.
The rows and columns given by a rule (codes i / 30 below row 240, hold code 9
from row 1 to 399, the zero runs of the 1.3 times) and the telling rows
themselves are not marked. The rate tables are given by the first index of
every code; the LFO register table follows its rule.

Run from this folder: python3 make_unit_tables.py > ../vsf_unit_tables.cpp
"""
from decimal import Decimal, ROUND_HALF_UP
from fractions import Fraction


def interpolate(anchors, i):
    for (x0, y0), (x1, y1) in zip(anchors, anchors[1:]):
        if x0 <= i <= x1:
            return Fraction(y0) + (Fraction(y1) - Fraction(y0)) * Fraction(i - x0, x1 - x0)
    raise ValueError(i)


def half_up(value, quantum=Fraction(1)):
    q = Fraction(value) / quantum
    return (q.numerator * 2 + q.denominator) // (2 * q.denominator) * quantum


# Rows whose value of a column is interpolated rather than given.
interpolated = set()


def code_column(below, anchors, ruled_until=None):
    """`below(i)` gives the rows before the first anchor; rows up to
    `ruled_until` follow a stated rule whatever the anchors."""
    first = anchors[0][0]
    known = {x for x, _ in anchors}
    column = []
    for i in range(1001):
        if i < first or (ruled_until is not None and i <= ruled_until):
            column.append(below(i))
            continue
        if i not in known:
            interpolated.add(i)
        column.append(int(half_up(interpolate(anchors, i))))
    return column


def time_column(zero_until, anchors):
    thousandth = Fraction(1, 1000)
    known = {x for x, _ in anchors}
    column = []
    for i in range(1001):
        if i <= zero_until:
            column.append(Fraction(0))
            continue
        if i not in known:
            interpolated.add(i)
        column.append(half_up(interpolate(anchors, i), thousandth))
    return column


D = Decimal
normal = code_column(lambda i: i // 30, [(240, 7), (247, 8), (300, 16), (400, 31), (500, 46), (600, 56),
                                         (700, 72), (800, 88), (900, 104), (1000, 119)])
attack = code_column(lambda i: i // 30, [(240, 7), (247, 15), (300, 37), (400, 54), (500, 67), (600, 82),
                                         (700, 98), (800, 114), (900, 127), (1000, 127)])
hold = code_column(lambda i: 0 if i == 0 else 9, [(400, 16), (500, 37), (600, 62), (700, 89), (800, 116),
                                                   (900, 127), (1000, 127)], ruled_until=399)
normal13 = time_column(158, [(159, D('0.03')), (200, D('0.244')), (240, D('0.272')), (247, D('0.279')),
                             (300, D('0.338')), (400, D('0.444')), (500, D('0.579')), (600, D('0.687')),
                             (700, D('0.75')), (800, D('0.846')), (900, D('0.938')), (1000, D('0.996'))])
attack13 = time_column(321, [(322, D('0.03')), (400, D('0.283')), (500, D('0.365')), (600, D('0.485')),
                             (700, D('0.565')), (800, D('0.648')), (900, D('0.743')), (1000, D('0.875'))])
hold13 = time_column(166, [(167, D('0.384')), (200, D('0.384')), (240, D('0.413')), (247, D('0.413')),
                           (300, D('0.45')), (400, D('0.507')), (500, D('0.566')), (600, D('0.628')),
                           (700, D('0.666')), (800, D('0.722')), (900, D('0.779')), (1000, D('0.839'))])

NORMAL_RATE_STEPS = [
    159, 167, 174, 181, 187, 193, 198, 203, 209, 217, 224, 231, 237, 243, 248, 253, 259, 268, 275, 282, 288, 293,
    298, 303, 310, 318, 325, 332, 338, 343, 348, 353, 360, 368, 375, 382, 388, 393, 398, 403, 410, 418, 425, 432,
    438, 444, 449, 454, 460, 468, 475, 482, 488, 494, 499, 504, 510, 519, 526, 532, 538, 544, 549, 554, 561, 569,
    576, 583, 589, 594, 599, 604, 615, 629, 641, 652, 661, 669, 676, 683, 691, 702, 711, 719, 726, 733, 739, 745,
    752, 761, 769, 776, 783, 789, 795, 800, 807, 816, 823, 830, 837, 842, 847, 852, 859, 868, 875, 882, 888, 894,
    899, 904, 911, 919, 926, 933, 939, 945, 950, 955, 957, 958, 959, 960, 961, 962, 963, 1000]
ATTACK_RATE_STEPS = [
    322, 329, 336, 342, 348, 355, 361, 366, 373, 380, 386, 392, 398, 405, 411, 416, 423, 430, 436, 442, 448, 455,
    461, 467, 473, 480, 487, 493, 499, 506, 512, 517, 524, 531, 537, 543, 549, 556, 562, 568, 574, 581, 588, 594,
    600, 607, 614, 619, 626, 633, 640, 646, 652, 659, 666, 671, 678, 686, 693, 699, 706, 713, 720, 726, 733, 741,
    748, 755, 762, 771, 778, 785, 793, 803, 812, 819, 826, 833, 840, 846, 852, 859, 865, 870, 876, 881, 886, 891,
    895, 900, 905, 909, 913, 917, 920, 923, 926, 929, 932, 935, 938, 940, 942, 944, 945, 947, 948, 950, 951, 952,
    953, 954, 955, 956, 957, 958, 959, 960, 961, 962, 963, 964, 965, 966, 967, 968, 969]
assert len(NORMAL_RATE_STEPS) == 128 and len(ATTACK_RATE_STEPS) == 127


def step_table(steps):
    return [sum(1 for s in steps if s <= i) for i in range(1001)]


normal_rate = step_table(NORMAL_RATE_STEPS)
attack_rate = step_table(ATTACK_RATE_STEPS)
lfo = [int(half_up(Fraction(3125, 1000) * k)) for k in range(65)] + \
      [int(half_up(200 + Fraction(28125, 1000) * (k - 64))) for k in range(65, 94)]

# The known rows must come out as given.
for i, codes, times in [(0, (0, 0, 0), (0, 0, 0)), (1, (0, 0, 9), (0, 0, 0)), (30, (1, 1, 9), (0, 0, 0)),
                        (100, (3, 3, 9), (0, 0, 0)), (200, (6, 6, 9), ('0.244', 0, '0.384')),
                        (240, (7, 7, 9), ('0.272', 0, '0.413')), (247, (8, 15, 9), ('0.279', 0, '0.413')),
                        (300, (16, 37, 9), ('0.338', 0, '0.45')), (400, (31, 54, 16), ('0.444', '0.283', '0.507')),
                        (500, (46, 67, 37), ('0.579', '0.365', '0.566')),
                        (600, (56, 82, 62), ('0.687', '0.485', '0.628')),
                        (700, (72, 98, 89), ('0.75', '0.565', '0.666')),
                        (800, (88, 114, 116), ('0.846', '0.648', '0.722')),
                        (900, (104, 127, 127), ('0.938', '0.743', '0.779')),
                        (1000, (119, 127, 127), ('0.996', '0.875', '0.839'))]:
    assert (normal[i], attack[i], hold[i]) == codes, (i, normal[i], attack[i], hold[i])
    assert (normal13[i], attack13[i], hold13[i]) == tuple(Fraction(D(str(t))) for t in times), i
TELLING_ROWS = (0, 1, 30, 100, 200, 240, 247, 300, 400, 500, 600, 700, 800, 900, 1000)
assert not interpolated & set(TELLING_ROWS)
assert 322 in interpolated and 159 not in interpolated and 241 in interpolated and 399 in interpolated
assert all(i in interpolated for i in range(1001) if i not in TELLING_ROWS and i > 159)
assert normal13[159] == Fraction(3, 100) and attack13[322] == Fraction(3, 100) and hold13[167] == Fraction(384, 1000)
for column in (normal, attack, hold, normal13, attack13, hold13, normal_rate, attack_rate, lfo):
    assert all(a <= b for a, b in zip(column, column[1:]))
assert normal_rate[158] == 0 and normal_rate[159] == 1 and normal_rate[500] == 55 and normal_rate[955] == 120
assert normal_rate[963] == 127 and normal_rate[999] == 127 and normal_rate[1000] == 128
assert attack_rate[321] == 0 and attack_rate[322] == 1 and attack_rate[500] == 29 and attack_rate[900] == 90
assert attack_rate[969] == 127 and attack_rate[1000] == 127
assert lfo[:6] == [0, 3, 6, 9, 13, 16] and lfo[63:67] == [197, 200, 228, 256] and lfo[-1] == 1016


def t(x):
    s = format(Decimal(x.numerator) / Decimal(x.denominator), 'f')
    return s if '.' in s else s + '.0'


def rows(values, per_line):
    return '\n'.join('    ' + ' '.join(f'{v},' for v in values[i:i + per_line]) for i in range(0, len(values), per_line))


print('''// The constant tables of the unit conversions (data, generated by
// tables/make_unit_tables.py; do not edit by hand).

#include "vsf/utility/vsf_unit_tables.h"

namespace VSF {
namespace UNIT_TABLES {

// time, normal code, attack code, hold code, normal / attack / hold time on
// the version-1.3 scale, interpolated; row i stands for the normalised time
// i / 1000. A row marked interpolated holds at least one value drawn on a
// straight line between the telling rows: a stand-in for tuning data that is
// not known, not a value of the chips.
const EG_TIME_ROW EG_TIME_TABLE[EG_TIME_ROWS] = {''')
for i in range(1001):
    print(f'    {{{t(Fraction(i, 1000))}, {normal[i]}, {attack[i]}, {hold[i]}, {t(normal13[i])}, {t(attack13[i])}, {t(hold13[i])}, {"true" if i in interpolated else "false"}}},')
print('};\n')
print('const std::uint8_t tableOfRateCentDBToNormalRate[RATE_ROWS] = {')
print(rows(normal_rate, 20))
print('};\n')
print('const std::uint8_t tableOfRateCentDBToAttackRate[RATE_ROWS] = {')
print(rows(attack_rate, 20))
print('};\n')
print('// LFO frequency of each register value, in units of 10 mHz.')
print('const std::uint16_t tableOfQXRegTO10mHz[LFO_REGISTERS] = {')
print(rows(lfo, 16))
print('};\n')
print('}  // namespace UNIT_TABLES\n}  // namespace VSF')
