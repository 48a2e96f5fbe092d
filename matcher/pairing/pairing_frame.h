// The view-to-probe map of an alignment relative to the seeds, shared by the search and a
// seed's trial: both carry minutiae between the frames with exactly these products and sums.
#pragma once

#include <cstdint>

#include "matcher/pairing/pairing_workspace.h"

// The seed rotation (cosine c, sine s) and then the matrix, folded into one linear map, plus
// its inverse.
struct MA_Frame {
    double t11, t12, t21, t22;   // view (relative) -> probe (relative)
    double i11, i12, i21, i22;   // probe (relative) -> view (relative)
    int32_t vx, vy, px, py;      // seed positions
    bool invertible;
};

inline MA_Frame MA_intMakeFrame(const MA_SetData& view, const MA_SetData& probe, int32_t viewSeed, int32_t probeSeed,
                                double c, double s, const MA_Matrix& m)
{
    MA_Frame f;
    f.t11 = m.a * c + m.c * s;
    f.t12 = -m.a * s + m.c * c;
    f.t21 = m.b * c + m.d * s;
    f.t22 = -m.b * s + m.d * c;
    const double det = f.t11 * f.t22 - f.t12 * f.t21;
    f.invertible = det != 0.0;
    if (f.invertible) {
        f.i11 = f.t22 / det;
        f.i12 = -f.t12 / det;
        f.i21 = -f.t21 / det;
        f.i22 = f.t11 / det;
    } else {
        f.i11 = f.i12 = f.i21 = f.i22 = 0.0;
    }
    f.vx = view.x[viewSeed];
    f.vy = view.y[viewSeed];
    f.px = probe.x[probeSeed];
    f.py = probe.y[probeSeed];
    return f;
}
