// The overlap area of an alignment: 64 for every occupied view cell whose aligned centre falls
// inside the grid on an occupied probe cell.
//
// A cell's centre is carried exactly as a minutia standing on it would be: relative to the
// view seed, turned by the seed rotation and rounded half up (AL_rotateMinutiae), mapped by the
// matrix and rounded half up (AL_transformMinutiae), then moved onto the probe seed. So a cell
// and a minutia at its centre always land on the same probe pixel. Every position computed here
// is computed that way; the speed comes from computing few of them: a run of view cells is first
// narrowed by plain arithmetic to the cells that can land on the probe's occupied rows and
// columns (each position lies within a known margin of a straight line along the run), the cells
// that surely land there are counted at once or through whole-box tests (occupied_under), and
// only the few near the edges are carried one by one.
#include "matcher/pairing/pairing.h"

#include <algorithm>
#include <cmath>

#include "matcher/pairing/pairing_math.h"

namespace {

constexpr int32_t kGridEndX = 400;
constexpr int32_t kGridEndY = 250;

// Products of whole numbers below this and single-precision factors are exact in double, which
// the bounds of mapped positions rely on (far beyond any position a decoded set can give).
constexpr double kExactProducts = 536870912.0;  // 2^29

struct point {
    int32_t x, y;
};

struct cell_positions {
    // The turn's products once per row and column of the view grid: a cell's turned position is
    // rx c - ry s and rx s + ry c with the same products and sums as the turn of a minutia.
    double rowCos[matcher::kGridRows], rowSin[matcher::kGridRows];          // rx c, rx s
    double colSin[matcher::kGridColumns], colCos[matcher::kGridColumns];    // ry s, ry c
    MA_Matrix matrix;
    bool identity;
    bool boundsHold;  // mapped bounds may be taken from corners (see bounds)
    int32_t probeX, probeY;

    // Relative to the seeds, turned.
    point turned(int row, int col) const
    {
        return {matcher::round_half_up(rowCos[row] - colSin[col]), matcher::round_half_up(rowSin[row] + colCos[col])};
    }

    int32_t map_x(int32_t tx, int32_t ty) const
    {
        return matcher::round_half_up(static_cast<double>(tx) * matrix.a + static_cast<double>(ty) * matrix.c);
    }
    int32_t map_y(int32_t tx, int32_t ty) const
    {
        return matcher::round_half_up(static_cast<double>(tx) * matrix.b + static_cast<double>(ty) * matrix.d);
    }

    // A turned position mapped by the matrix and moved onto the probe seed.
    point mapped(point t) const
    {
        if (identity)
            return {t.x + probeX, t.y + probeY};
        return {map_x(t.x, t.y) + probeX, map_y(t.x, t.y) + probeY};
    }
};

inline bool inside(point p)
{
    return static_cast<uint32_t>(p.x) < static_cast<uint32_t>(kGridEndX) &&
           static_cast<uint32_t>(p.y) < static_cast<uint32_t>(kGridEndY);
}

inline int32_t marked(const uint32_t* rowMask, point p)
{
    return static_cast<int32_t>((rowMask[p.x >> 3] >> (p.y >> 3)) & 1u);
}

struct box {
    int32_t xLow, xHigh, yLow, yHigh;
};

// Bounds of where the cells between two cells of one view row land, from the turned positions
// of those two. Along a row both turned coordinates move monotonically (each is a rounded sum of
// one fixed product and one that grows steadily with the column), so they lie between those of
// the two ends. The matrix maps that box onto values between those at the corners that make
// each linear function smallest and largest: its products are exact, so each mapped coordinate
// is one rounding of the exact value, and rounding keeps order.
box bounds(const cell_positions& cp, point a, point b)
{
    const int32_t x0 = a.x < b.x ? a.x : b.x, x1 = a.x < b.x ? b.x : a.x;
    const int32_t y0 = a.y < b.y ? a.y : b.y, y1 = a.y < b.y ? b.y : a.y;
    if (cp.identity)
        return {x0 + cp.probeX, x1 + cp.probeX, y0 + cp.probeY, y1 + cp.probeY};
    const MA_Matrix& m = cp.matrix;
    const int32_t xLow = cp.map_x(m.a >= 0 ? x0 : x1, m.c >= 0 ? y0 : y1);
    const int32_t xHigh = cp.map_x(m.a >= 0 ? x1 : x0, m.c >= 0 ? y1 : y0);
    const int32_t yLow = cp.map_y(m.b >= 0 ? x0 : x1, m.d >= 0 ? y0 : y1);
    const int32_t yHigh = cp.map_y(m.b >= 0 ? x1 : x0, m.d >= 0 ? y1 : y0);
    return {xLow + cp.probeX, xHigh + cp.probeX, yLow + cp.probeY, yHigh + cp.probeY};
}

// Where a stretch that reaches beyond the grid is best cut: near the cell where the straight
// line between its ends crosses the first edge that it crosses, so that both parts tend to lie
// wholly inside or wholly outside. Any cut counts the same; this one only saves work.
int cut_at_edge(const cell_positions& cp, point a, point b, int first, int last)
{
    double from[2] = {static_cast<double>(a.x), static_cast<double>(a.y)};
    double to[2] = {static_cast<double>(b.x), static_cast<double>(b.y)};
    if (!cp.identity) {
        const MA_Matrix& m = cp.matrix;
        const double fx = from[0] * m.a + from[1] * m.c, fy = from[0] * m.b + from[1] * m.d;
        const double tx = to[0] * m.a + to[1] * m.c, ty = to[0] * m.b + to[1] * m.d;
        from[0] = fx, from[1] = fy, to[0] = tx, to[1] = ty;
    }
    const double origin[2] = {static_cast<double>(cp.probeX), static_cast<double>(cp.probeY)};
    const double ends[2] = {kGridEndX, kGridEndY};
    for (int axis = 0; axis < 2; ++axis) {
        const double p = from[axis] + origin[axis], q = to[axis] + origin[axis];
        const double edges[2] = {0.0, ends[axis]};
        for (const double edge : edges) {
            if ((p < edge) == (q < edge))
                continue;
            const int cut = first + static_cast<int>((edge - p) / (q - p) * (last - first));
            return cut < first ? first : (cut >= last ? last - 1 : cut);
        }
    }
    return first + (last - first) / 2;
}

// For a box of positions inside the grid: whether the probe cells under it are all occupied (1),
// all empty (0), or neither (-1).
inline int box_occupancy(const MA_SetData& probe, const box& b)
{
    const int c0 = b.yLow >> 3, c1 = b.yHigh >> 3;
    const uint32_t columns = (c1 == 31 ? ~0u : (1u << (c1 + 1)) - 1u) & ~((1u << c0) - 1u);
    const int r0 = b.xLow >> 3, r1 = b.xHigh >> 3;
    const int k = 31 - __builtin_clz(static_cast<uint32_t>(r1 - r0 + 1));
    const int r = r1 - (1 << k) + 1;
    const uint32_t all = probe.rowsAnd[k][r0] & probe.rowsAnd[k][r];
    const uint32_t any = probe.rowsOr[k][r0] | probe.rowsOr[k][r];
    return (all & columns) == columns ? 1 : ((any & columns) == 0 ? 0 : -1);
}

inline bool box_inside(const box& b)
{
    return b.xLow >= 0 && b.xHigh < kGridEndX && b.yLow >= 0 && b.yHigh < kGridEndY;
}

inline bool box_outside(const box& b)
{
    return b.xHigh < 0 || b.xLow >= kGridEndX || b.yHigh < 0 || b.yLow >= kGridEndY;
}

// Occupied probe cells under the cells first .. last of one view row, given the turned positions
// of the two end cells. A stretch whose bounds lie beyond the grid gives 0; one whose bounds lie
// inside the grid on probe cells that are all occupied, or all empty, gives its count at once;
// otherwise it is cut in two (near the grid's edge, or in the middle) and each part is counted
// the same way, down to a few cells taken one by one.
int32_t occupied_under(const MA_SetData& probe, const cell_positions& cp, int row, int first, int last,
                       point firstTurned, point lastTurned)
{
    if (last - first < 3) {
        int32_t count = 0;
        for (int col = first; col <= last; ++col) {
            const point t = col == first ? firstTurned : (col == last ? lastTurned : cp.turned(row, col));
            const point p = cp.mapped(t);
            if (inside(p))
                count += marked(probe.rowMask, p);
        }
        return count;
    }
    const box b = bounds(cp, firstTurned, lastTurned);
    if (box_outside(b))
        return 0;
    int cut;
    if (box_inside(b)) {
        const int occupancy = box_occupancy(probe, b);
        if (occupancy >= 0)
            return occupancy * (last - first + 1);
        cut = first + (last - first) / 2;
    } else {
        cut = cut_at_edge(cp, firstTurned, lastTurned, first, last);
    }
    const point atCut = cp.turned(row, cut), afterCut = cp.turned(row, cut + 1);
    return occupied_under(probe, cp, row, first, cut, firstTurned, atCut) +
           occupied_under(probe, cp, row, cut + 1, last, afterCut, lastTurned);
}

// The grid positions on the probe's occupied rows and columns: no cell lands on an occupied
// probe cell outside them. False for an empty map.
bool occupied_box(const MA_SetData& probe, box* b)
{
    if (probe.occupiedCells == 0)
        return false;
    b->xLow = 8 * probe.occupiedRowFirst;
    b->xHigh = 8 * probe.occupiedRowLast + 7;
    b->yLow = 8 * probe.occupiedColumnFirst;
    b->yHigh = 8 * probe.occupiedColumnLast + 7 < kGridEndY ? 8 * probe.occupiedColumnLast + 7 : kGridEndY - 1;
    return b->yLow <= b->yHigh;
}

// Whether every probe cell on the occupied rows and columns is occupied.
bool box_full(const MA_SetData& probe)
{
    return probe.occupiedCells == (probe.occupiedRowLast - probe.occupiedRowFirst + 1) *
                                      (probe.occupiedColumnLast - probe.occupiedColumnFirst + 1);
}

inline bool in_box(point p, const box& b)
{
    return p.x >= b.xLow && p.x <= b.xHigh && p.y >= b.yLow && p.y <= b.yHigh;
}

// Columns v of a row (0 <= v < 32) for whole v.
inline int ceil_column(double v)
{
    v = std::min(std::max(v, -1.0), 33.0);
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
}

inline int floor_column(double v)
{
    v = std::min(std::max(v, -1.0), 33.0);
    const int i = static_cast<int>(v);
    return i > v ? i - 1 : i;
}

// Where the cells of the view rows land along one coordinate of the probe grid before any
// rounding: base + perRow row + perColumn col. A rounded position lies within `margin` of it
// (half a unit for each rounding it went through, the turn's carried by the matrix, and room for
// the arithmetic), so the columns of a row whose cells land within [low, high] lie among those
// whose line values lie within [low - margin, high + margin], and every column whose line value
// lies within [low + margin, high - margin] lands within [low, high].
struct axis_line {
    double base, perRow, perColumn;
    double inverse;  // 1 / perColumn; 0 for a line so flat that along 32 columns it moves less
                     // than a thousandth of the room in the margin
    double margin;
    double low, high;

    axis_line(double b, double r, double c, double m, int32_t lo, int32_t hi)
        : base(b), perRow(r), perColumn(c), inverse(std::fabs(c) > 1e-9 ? 1.0 / c : 0.0), margin(m), low(lo),
          high(hi)
    {
    }

    // Narrows first .. last to the columns of `row` whose line values lie within low - widen ..
    // high + widen.
    void narrow(int row, double widen, int* first, int* last) const
    {
        const double at = base + perRow * row;
        const double lo = low - widen - at, hi = high + widen - at;
        if (inverse == 0.0) {
            if (lo > 0.0 || hi < 0.0)
                *last = *first - 1;
            return;
        }
        const double u = lo * inverse, v = hi * inverse;
        *first = std::max(*first, ceil_column(std::min(u, v)));
        *last = std::min(*last, floor_column(std::max(u, v)));
    }
};

// Both coordinates of an alignment, onto the probe's occupied box.
struct row_clipper {
    axis_line x, y;

    // The columns of a run that may land on the box.
    void may_land(int row, int* first, int* last) const
    {
        x.narrow(row, x.margin, first, last);
        y.narrow(row, y.margin, first, last);
    }
    // The columns of a run that surely land on the box.
    void surely_land(int row, int* first, int* last) const
    {
        x.narrow(row, -x.margin, first, last);
        y.narrow(row, -y.margin, first, last);
    }
};

constexpr double kRoom = 1e-4;

row_clipper make_clipper(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                         double cosine, double sine, const MA_Matrix& m, bool identity, const box& occupied)
{
    // The turned position of cell (row, col) relative to the seeds, before rounding.
    const double rx0 = 4 - view.x[viewSeed], ry0 = 4 - view.y[viewSeed];
    const double tx0 = rx0 * cosine - ry0 * sine, ty0 = rx0 * sine + ry0 * cosine;
    const double txRow = 8.0 * cosine, tyRow = 8.0 * sine, txColumn = -8.0 * sine, tyColumn = 8.0 * cosine;
    const double px = probe.x[probeSeed], py = probe.y[probeSeed];
    if (identity)
        return {axis_line(tx0 + px, txRow, txColumn, 0.5 + kRoom, occupied.xLow, occupied.xHigh),
                axis_line(ty0 + py, tyRow, tyColumn, 0.5 + kRoom, occupied.yLow, occupied.yHigh)};
    const double a = m.a, b = m.b, c = m.c, d = m.d;
    return {axis_line(tx0 * a + ty0 * c + px, txRow * a + tyRow * c, txColumn * a + tyColumn * c,
                      0.5 * (std::fabs(a) + std::fabs(c)) + 0.5 + kRoom, occupied.xLow, occupied.xHigh),
            axis_line(tx0 * b + ty0 * d + py, txRow * b + tyRow * d, txColumn * b + tyColumn * d,
                      0.5 * (std::fabs(b) + std::fabs(d)) + 0.5 + kRoom, occupied.yLow, occupied.yHigh)};
}

void set_up(cell_positions* cp, const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
            double cosine, double sine, const MA_Matrix& matrix)
{
    const int32_t vx = view.x[viewSeed], vy = view.y[viewSeed];
    cp->probeX = probe.x[probeSeed];
    cp->probeY = probe.y[probeSeed];
    cp->matrix = matrix;
    cp->identity = matrix.a == 1.0f && matrix.b == 0.0f && matrix.c == 0.0f && matrix.d == 1.0f;
    // Turned positions stay within the seed's distance from the grid.
    cp->boundsHold = cp->identity || (std::fabs(static_cast<double>(vx)) + std::fabs(static_cast<double>(vy)) <
                                      kExactProducts / 4);
    for (int row = 0; row < matcher::kGridRows; ++row) {
        const double rx = row * 8 + 4 - vx;
        cp->rowCos[row] = rx * cosine;
        cp->rowSin[row] = rx * sine;
    }
    for (int col = 0; col < matcher::kGridColumns; ++col) {
        const double ry = col * 8 + 4 - vy;
        cp->colSin[col] = ry * sine;
        cp->colCos[col] = ry * cosine;
    }
}

// Occupied probe cells under the cells first .. last of a row, one by one.
int32_t occupied_one_by_one(const MA_SetData& probe, const cell_positions& cp, int row, int first, int last)
{
    int32_t count = 0;
    for (int col = first; col <= last; ++col) {
        const point p = cp.mapped(cp.turned(row, col));
        if (inside(p))
            count += marked(probe.rowMask, p);
    }
    return count;
}

}  // namespace

int32_t AL_overlapAreaBound(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                            double rotation)
{
    box occupied;
    if (!occupied_box(probe, &occupied))
        return 0;
    const row_clipper clipper = make_clipper(view, probe, viewSeed, probeSeed, std::cos(rotation), std::sin(rotation),
                                             MA_Matrix{1.0f, 0.0f, 0.0f, 1.0f}, true, occupied);
    int32_t cells = 0;
    for (int k = 0; k < view.runCount; ++k) {
        int first = view.runFirst[k], last = view.runLast[k];
        clipper.may_land(view.runRow[k], &first, &last);
        if (first <= last)
            cells += last - first + 1;
    }
    return cells * 64;
}

// Run by run: the cells that may land on the probe's occupied box, of which those that surely
// land there are counted at once when the box is fully occupied and through occupied_under
// otherwise, and the few others (near the box's edges) one by one.
int32_t AL_overlapArea(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                       double rotation, const MA_Matrix& matrix)
{
    box occupied;
    if (!occupied_box(probe, &occupied))
        return 0;
    const bool full = box_full(probe);
    const double cosine = std::cos(rotation);
    const double sine = std::sin(rotation);
    cell_positions cp;
    set_up(&cp, view, probe, viewSeed, probeSeed, cosine, sine, matrix);
    const row_clipper clipper =
        make_clipper(view, probe, viewSeed, probeSeed, cosine, sine, matrix, cp.identity, occupied);
    int32_t cells = 0;
    for (int k = 0; k < view.runCount; ++k) {
        const int row = view.runRow[k];
        int first = view.runFirst[k], last = view.runLast[k];
        clipper.may_land(row, &first, &last);
        if (first > last)
            continue;
        int sureFirst = first, sureLast = last;
        clipper.surely_land(row, &sureFirst, &sureLast);
        if (sureFirst > sureLast || !cp.boundsHold) {
            cells += occupied_one_by_one(probe, cp, row, first, last);
            continue;
        }
        cells += occupied_one_by_one(probe, cp, row, first, sureFirst - 1) +
                 occupied_one_by_one(probe, cp, row, sureLast + 1, last);
        if (full)
            cells += sureLast - sureFirst + 1;
        else
            cells += occupied_under(probe, cp, row, sureFirst, sureLast, cp.turned(row, sureFirst),
                                    cp.turned(row, sureLast));
    }
    return cells * 64;
}
