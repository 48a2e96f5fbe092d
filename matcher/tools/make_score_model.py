#!/usr/bin/env python3
"""Builds the second-stage score model table (matcher/verification/score_model_table.cpp).

The second stage rewrites the per-minutia score of a probe/view match as

    score = (K + 101.46724) * 20 + 70,   K = sum_r w_r * exp(-0.1 * |t - c_r|^2)

over 1,544 rows (w, c0..c7), where t are eight statistics of the match normalised into
[0, 1] (overlap area, view and probe minutiae in the overlap, pairs, per-minutia score,
learned value, and the block-4 values of view and probe; see matcher/verification/score_model.cpp).
The row count, the layout and five reference rows (rows 0 to 3 and the last row) are fixed
by the model's format; everything else is our own data and comes from this script.

How the rows are made (all of it reproducible from the seed below; the script needs only
the Python 3 standard library and runs for about a minute; the result is bit-identical on
the same platform, elsewhere the last digits may differ with the C library's exp and log):

1. Synthetic matches. A documented generative model draws genuine and impostor matches:
   overlap cells, minutiae density, view and probe counts, block-4 values (taken as image
   quality bytes), the view's learned value and per-minutia values (drawn from the default
   learning table's values for minutiae seen in 0 to 3 other enrolment sets). A genuine
   match pairs each view minutia with a probability that grows with its per-minutia value
   and the two qualities; an impostor match pairs a few minutiae by chance (the chance of a
   tolerance cell, inflated for the best of many trial alignments). The per-minutia score
   is then computed exactly as the matcher computes it (default tolerances 6 and 10).
2. Discriminant. Logistic regression (Newton's method, light ridge) on the eight
   normalised statistics separates genuine from impostor matches: z(t) = a0 + a . t.
3. Calibration. z is mapped affinely onto the score scale so that the impostor matches
   reach the four-view map MC_P4S where it says: 19.9 % of impostor matches score at
   least 22, 1 % at least 34.85. (The map is applied to the mean of four views; mapping a
   single view's tail onto it is on the safe side.) Below 0 and above 50 the target
   leaves the straight line smoothly (tanh), by at most 30 points, far from any decision.
4. Kernel rows. Rows 4 to 7 are rows 0 to 3 with the opposite weight: the four reference
   rows cancel (up to rounding) and the model is this script's. Rows 8 to 1,542 are kernel
   centres at synthetic matches (alternately genuine and impostor); their weights come from
   a ridge-regularised least-squares fit (dual form over collocation points, most of them
   synthetic matches, a few spread over the whole unit box) of K to the calibrated target,
   the last reference row's term included. The kernels are wide, so K has to cancel large
   terms: weights that pass +-10,000 are pinned at the bound and the rest fitted again.
   The model is fitted where matches lie; far outside that region it is not controlled.
   Centres and weights are single precision, as the library stores them.

The script prints the fit's errors and the class separation, and writes the C++ table.
Run from anywhere:  python3 matcher/tools/make_score_model.py
"""

import math
import os
import random
import struct
import sys

SEED = 7105106
TRAIN_PER_CLASS = 6000
COLLOCATION_FROM_MATCHES = 500
COLLOCATION_UNIFORM = 60
CHECK_POINTS = 1500
RIDGES = (1e-12, 3e-13, 1e-13)
ROWS = 1544
GAMMA = 0.1
BIAS = 101.46724

# The five reference rows, as the format gives them (text kept verbatim for the C++ file).
REFERENCE_ROWS = {
    0: ["10000", "0.4452055", "0.5714286", "0.84375", "0.1578947", "0.1586317", "0.75", "0.7857143", "0.287234"],
    1: ["-10000", "0.4611872", "0.4920635", "0.6875", "0.1578947", "0.1827551", "0.825", "0.8333334", "0.3297872"],
    2: ["10000", "0.5650685", "0.8888889", "0.984375", "0.2105263", "0.1649021", "0.7562496", "0.7380953", "0.2021277"],
    3: ["10000", "0.7146119", "0.5555556", "0.640625", "0.1754386", "0.1997331", "0.5687504", "0.8809524", "0.6808511"],
    1543: ["-0.0191293", "0.1689498", "0.5714286", "0.40625", "0.1403509", "0.1761703", "0.3437504", "0.1904762",
           "0.3191489"],
}

# Default learning table values for a minutia found in d = 0..3 of 3 other enrolment sets.
MINUTIA_VALUES = [0.175, 0.353, 0.634, 0.873]
MINUTIA_VALUE_SHARES = [0.10, 0.15, 0.25, 0.50]

# Map MC_P4S points used for the calibration: (score, share of impostor matches at or above).
CALIBRATION = [(22.0, 0.199), (34.85, 0.01)]

# The target leaves its linear course below 0 and above 50, by at most 30 score points.
SATURATE_LOW = 0.0
SATURATE_HIGH = 50.0
SATURATE_SPAN = 30.0
WEIGHT_BOUND = 10000.0

DISTANCE_TOLERANCE = 6.0
ANGLE_TOLERANCE_DEG = 10.0


def f32(x):
    """The single-precision value nearest to x, as a Python float."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


# Normalisation, with the factors and offsets as the library stores them.
NORM = [
    (f32(10496.0), f32(0.000017836757)),
    (1.0, f32(0.015873017)),
    (1.0, f32(0.015625)),
    (1.0, f32(0.01754386)),
    (-f32(53.80667), f32(0.0017446186)),
    (f32(0.373047), f32(1.6)),
    (f32(0.1), f32(1.1904762)),
    (f32(0.02), f32(1.0638298)),
]


def normalise(area, views, probes, pairs, score, learned, bv, bp):
    raw = [area, views, probes, pairs, f32(score), f32(learned), bv * 0.01, bp * 0.01]
    t = []
    for value, (offset, factor) in zip(raw, NORM):
        v = (value - offset) * factor
        t.append(0.0 if v < 0.0 else (1.0 if v > 1.0 else v))
    return t


class Draws:
    """Every draw from random.random() alone, so the sequence is the same in every Python 3."""

    def __init__(self, seed):
        self.r = random.Random(seed)

    def uniform(self, a, b):
        return a + (b - a) * self.r.random()

    def integer(self, a, b):
        return a + min(b - a, int(self.r.random() * (b - a + 1)))

    def chance(self, p):
        return self.r.random() < p

    def poisson(self, mean):
        limit = math.exp(-mean)
        k, prod = 0, self.r.random()
        while prod > limit:
            k += 1
            prod *= self.r.random()
        return k

    def choice_index(self, shares):
        u, acc = self.r.random(), 0.0
        for i, s in enumerate(shares):
            acc += s
            if u < acc:
                return i
        return len(shares) - 1


def per_minutia_score(values, paired, views, probes, area):
    """ln of the per-minutia likelihood, as the matcher computes it."""
    p0 = math.pi * DISTANCE_TOLERANCE ** 2 * (ANGLE_TOLERANCE_DEG / 180.0) / area
    n = sum(paired)
    s = 0.0
    for v, is_paired in zip(values, paired):
        s += math.log(v) if is_paired else math.log(1.0 - v)
    s -= n * math.log(p0)
    for k in range(n):
        s += math.log(views - k) - math.log(probes - k)
    return s


def synthetic_match(d, genuine):
    cells = d.integer(164, 1040)
    area = 64 * cells
    density = d.uniform(0.03, 0.07)
    views = max(2, min(64, d.poisson(density * cells)))
    probes = max(2, min(65, int(views * d.uniform(0.8, 1.25) + 0.5)))
    bv = d.integer(10, 94)
    bp = d.integer(2, 96)
    learned = d.uniform(0.40, 0.95)
    values = [MINUTIA_VALUES[d.choice_index(MINUTIA_VALUE_SHARES)] for _ in range(views)]
    paired = [False] * views
    limit = min(views, probes)
    if genuine:
        quality = (bv + bp) / 200.0
        factor = (0.55 + 0.6 * quality) * (0.7 + 0.5 * learned)
        count = 0
        for j in range(views):
            if count < limit and d.chance(min(0.97, values[j] * factor)):
                paired[j] = True
                count += 1
    else:
        cell_chance = probes * math.pi * DISTANCE_TOLERANCE ** 2 * (2 * ANGLE_TOLERANCE_DEG / 360.0) / area
        p = min(0.35, 8.0 * cell_chance)
        count = 1 + sum(1 for _ in range(views - 1) if d.chance(p))
        count = min(count, limit)
        order = list(range(views))
        for j in range(views - 1, 0, -1):
            k = d.integer(0, j)
            order[j], order[k] = order[k], order[j]
        for j in order[:count]:
            paired[j] = True
    pairs = sum(paired)
    score = per_minutia_score(values, paired, views, probes, area)
    return normalise(area, views, probes, pairs, score, learned, bv, bp)


def solve(matrix, rhs):
    """Cholesky solve of a symmetric positive definite system (lists of lists)."""
    n = len(matrix)
    low = [[0.0] * n for _ in range(n)]
    for i in range(n):
        row_i = low[i]
        for j in range(i + 1):
            row_j = low[j]
            s = matrix[i][j] - sum(row_i[k] * row_j[k] for k in range(j))
            if i == j:
                if s <= 0.0:
                    raise ArithmeticError("system not positive definite")
                row_i[i] = math.sqrt(s)
            else:
                row_i[j] = s / row_j[j]
    y = [0.0] * n
    for i in range(n):
        y[i] = (rhs[i] - sum(low[i][k] * y[k] for k in range(i))) / low[i][i]
    x = [0.0] * n
    for i in range(n - 1, -1, -1):
        x[i] = (y[i] - sum(low[k][i] * x[k] for k in range(i + 1, n))) / low[i][i]
    return x


def logistic_fit(samples, labels, ridge=1e-3, rounds=25):
    dim = len(samples[0]) + 1
    a = [0.0] * dim
    for _ in range(rounds):
        grad = [0.0] * dim
        hess = [[0.0] * dim for _ in range(dim)]
        for t, y in zip(samples, labels):
            x = [1.0] + t
            z = sum(ai * xi for ai, xi in zip(a, x))
            p = 1.0 / (1.0 + math.exp(-max(-40.0, min(40.0, z))))
            w = max(p * (1.0 - p), 1e-12)
            for i in range(dim):
                grad[i] += (y - p) * x[i]
                wi = w * x[i]
                hrow = hess[i]
                for j in range(i + 1):
                    hrow[j] += wi * x[j]
        for i in range(dim):
            for j in range(i + 1, dim):
                hess[i][j] = hess[j][i]
            hess[i][i] += ridge
            grad[i] -= ridge * a[i]
        step = solve(hess, grad)
        a = [ai + si for ai, si in zip(a, step)]
        if max(abs(s) for s in step) < 1e-10:
            break
    return a


def kernel(t, c):
    return math.exp(-GAMMA * sum((ti - ci) ** 2 for ti, ci in zip(t, c)))


def quantile_from_top(values, share):
    ordered = sorted(values, reverse=True)
    return ordered[max(0, min(len(ordered) - 1, int(share * len(ordered))))]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.join(here, "..", "verification", "score_model_table.cpp")
    d = Draws(SEED)

    genuine = [synthetic_match(d, True) for _ in range(TRAIN_PER_CLASS)]
    impostor = [synthetic_match(d, False) for _ in range(TRAIN_PER_CLASS)]
    samples = genuine + impostor
    labels = [1.0] * len(genuine) + [0.0] * len(impostor)
    a = logistic_fit(samples, labels)

    def z_of(t):
        return a[0] + sum(ai * ti for ai, ti in zip(a[1:], t))

    z_imp = [z_of(t) for t in impostor]
    (s_lo, share_lo), (s_hi, share_hi) = CALIBRATION
    z_lo = quantile_from_top(z_imp, share_lo)
    z_hi = quantile_from_top(z_imp, share_hi)
    slope = (s_hi - s_lo) / (z_hi - z_lo)

    def target_score(t):
        # Linear in z where decisions are made, saturating smoothly far from them.
        s = s_lo + (z_of(t) - z_lo) * slope
        if s > SATURATE_HIGH:
            return SATURATE_HIGH + SATURATE_SPAN * math.tanh((s - SATURATE_HIGH) / SATURATE_SPAN)
        if s < SATURATE_LOW:
            return SATURATE_LOW - SATURATE_SPAN * math.tanh((SATURATE_LOW - s) / SATURATE_SPAN)
        return s

    # Rows: reference rows, their mirrors, then centres at synthetic matches.
    ref = {r: [f32(float(v)) for v in vals] for r, vals in REFERENCE_ROWS.items()}
    centres = []
    gi = ii = 0
    while len(centres) < ROWS - 9:
        if len(centres) % 2 == 0:
            centres.append([f32(v) for v in genuine[gi]])
            gi += 1
        else:
            centres.append([f32(v) for v in impostor[ii]])
            ii += 1
    last = ref[1543]

    def fit_target(t):
        return (target_score(t) - 70.0) / 20.0 - BIAS - last[0] * kernel(t, last[1:])

    colloc = [samples[d.integer(0, len(samples) - 1)] for _ in range(COLLOCATION_FROM_MATCHES)]
    colloc += [[d.uniform(0.0, 1.0) for _ in range(8)] for _ in range(COLLOCATION_UNIFORM)]
    gram_rows = [[kernel(t, c) for c in centres] for t in colloc]
    q = len(colloc)
    h = [[0.0] * q for _ in range(q)]
    for i in range(q):
        for j in range(i + 1):
            h[i][j] = h[j][i] = sum(x * y for x, y in zip(gram_rows[i], gram_rows[j]))
    rhs = [fit_target(t) for t in colloc]

    checks_match = [samples[d.integer(0, len(samples) - 1)] for _ in range(CHECK_POINTS)]
    checks_box = [[d.uniform(0.0, 1.0) for _ in range(8)] for _ in range(CHECK_POINTS // 3)]

    def model_rows(weights):
        rows = [ref[0], ref[1], ref[2], ref[3]]
        rows += [[-ref[r][0]] + ref[r][1:] for r in range(4)]
        rows += [[f32(w)] + c for w, c in zip(weights, centres)]
        rows.append(last)
        return rows

    def evaluate(rows, t):
        k = 0.0
        for row in rows:
            k += row[0] * kernel(t, row[1:])
        return (k + BIAS) * 20.0 + 70.0

    def worst_error(rows, points):
        return max(abs(evaluate(rows, t) - target_score(t)) for t in points)

    def rms_error(rows, points):
        return math.sqrt(sum((evaluate(rows, t) - target_score(t)) ** 2 for t in points) / len(points))

    # Ridge-regularised least squares in dual form; weights that pass the bound are pinned
    # at it and the others fitted again (a few rounds).
    trace = sum(h[i][i] for i in range(q)) / q
    best = None
    for rel in RIDGES:
        pinned = {}
        weights = None
        for _ in range(8):
            hf = [row[:] for row in h]
            rf = rhs[:]
            for j, wj in pinned.items():
                col = [gram_rows[i][j] for i in range(q)]
                for i in range(q):
                    rf[i] -= wj * col[i]
                    ci = col[i]
                    if ci:
                        hrow = hf[i]
                        for k in range(q):
                            hrow[k] -= ci * col[k]
            for i in range(q):
                hf[i][i] += rel * trace
            try:
                beta = solve(hf, rf)
            except ArithmeticError:
                weights = None
                break
            weights = [pinned[j] if j in pinned else sum(beta[i] * gram_rows[i][j] for i in range(q))
                       for j in range(len(centres))]
            over = [j for j, wj in enumerate(weights) if j not in pinned and abs(wj) > WEIGHT_BOUND]
            if not over:
                break
            for j in over:
                pinned[j] = math.copysign(WEIGHT_BOUND, weights[j])
        if weights is None or any(abs(wj) > WEIGHT_BOUND for wj in weights):
            print(f"ridge {rel:g}: no solution within the bound", file=sys.stderr)
            continue
        rows = model_rows(weights)
        err = rms_error(rows, checks_match[:400])
        print(f"ridge {rel:g}: rms error on matches {err:.3f} score points, {len(pinned)} weights at the bound",
              file=sys.stderr)
        if best is None or err < best[0]:
            best = (err, rel, rows)
    _, rel, rows = best
    assert len(rows) == ROWS
    assert all(abs(r[0]) <= WEIGHT_BOUND for r in rows)

    err_match = worst_error(rows, checks_match)
    rms_match = rms_error(rows, checks_match)
    err_box = worst_error(rows, checks_box)
    gen_scores = sorted(evaluate(rows, t) for t in genuine[:1000])
    imp_scores = sorted(evaluate(rows, t) for t in impostor[:1000])
    print(f"chosen ridge {rel:g}; error on matches: rms {rms_match:.3f}, worst {err_match:.3f}; "
          f"worst in the whole box {err_box:.1f}", file=sys.stderr)
    imp_all = sorted((evaluate(rows, t) for t in impostor[:2000]), reverse=True)
    print("impostor share at or above 22: {:.3f}, at or above 34.85: {:.4f}".format(
        sum(1 for v in imp_all if v >= 22.0) / len(imp_all), sum(1 for v in imp_all if v >= 34.85) / len(imp_all)),
        file=sys.stderr)
    print("genuine scores: 1% {:.1f}  median {:.1f}".format(gen_scores[10], gen_scores[500]), file=sys.stderr)
    print("impostor scores: median {:.1f}  99% {:.1f}".format(imp_scores[500], imp_scores[990]), file=sys.stderr)

    with open(out_path, "w", newline="\n") as out:
        out.write("// Generated by matcher/tools/make_score_model.py (seed %d); do not edit.\n" % SEED)
        out.write("// The second-stage model: rows of (w, c0 .. c7). Rows 0 to 3 and the last row are the\n")
        out.write("// reference rows of the model's format; rows 4 to 7 cancel rows 0 to 3; the other rows\n")
        out.write("// are kernel centres fitted by the script (see its description).\n")
        out.write('#include "matcher/verification/score_model.h"\n\n')
        out.write("const float SS_modelTable[SS_MODEL_ROWS][SS_MODEL_COLUMNS] = {\n")
        for r, row in enumerate(rows):
            if r in REFERENCE_ROWS:
                texts = REFERENCE_ROWS[r]
            elif 4 <= r < 8:
                src = REFERENCE_ROWS[r - 4]
                texts = [("-" + src[0]) if not src[0].startswith("-") else src[0][1:]] + src[1:]
            else:
                texts = ["%.9g" % v for v in row]
            out.write("    {" + ", ".join(fmt_float(x) for x in texts) + "},\n")
        out.write("};\n")
    print("wrote " + os.path.normpath(out_path), file=sys.stderr)


def fmt_float(text):
    if "e" in text or "E" in text or "." in text:
        return text + "f"
    return text + ".0f"


if __name__ == "__main__":
    main()
