// Turning a feature record and the active settings into the matcher's working form.
#include "matcher/pairing/pairing_sets.h"

#include <cmath>
#include <cstring>

void MA_intLoadSet(const PF_FeatureRecord& record, MA_SetData* set)
{
    int n = record.count;
    if (n < 0)
        n = 0;
    if (n > matcher::kMaxMinutiae)
        n = matcher::kMaxMinutiae;
    set->count = n;
    for (int i = 0; i < n; ++i) {
        const PF_Minutia& m = record.minutiae[i];
        set->x[i] = m.x;
        set->y[i] = m.y;
        set->angle[i] = m.angle;
        set->type[i] = m.type;
        set->value[i] = m.value;
    }
    std::memcpy(set->occupancy, record.occupancy, sizeof set->occupancy);
    set->recordFlags = record.flags;
    MA_intFinishSet(set);
}

namespace {

// Decoded angles take one of 256 values (a byte's step plus half a step, in single precision, as
// the decoder computes them): their cosines and sines once per process.
struct byte_angles {
    static constexpr float kStep = 0.024543693f;
    static constexpr float kHalfStep = 0.012271846f;
    float angle[256];
    double cosine[256], sine[256];

    byte_angles()
    {
        for (int a = 0; a < 256; ++a) {
            angle[a] = a * kStep + kHalfStep;
            cosine[a] = std::cos(static_cast<double>(angle[a]));
            sine[a] = std::sin(static_cast<double>(angle[a]));
        }
    }

    // The byte whose angle is exactly `value`, or -1.
    int byte_of(float value) const
    {
        const float step = (value - kHalfStep) / kStep + 0.5f;
        if (!(step >= 0.0f && step < 256.0f))
            return -1;
        const int a = static_cast<int>(step);
        return angle[a] == value ? a : -1;
    }
};

const byte_angles& decoded_angles()
{
    static const byte_angles table;
    return table;
}

}  // namespace

void MA_intFinishSet(MA_SetData* set)
{
    const byte_angles& angles = decoded_angles();
    for (int i = 0; i < set->count; ++i) {
        const int a = angles.byte_of(set->angle[i]);
        if (a >= 0) {
            set->cosAngle[i] = angles.cosine[a];
            set->sinAngle[i] = angles.sine[a];
        } else {
            set->cosAngle[i] = std::cos(static_cast<double>(set->angle[i]));
            set->sinAngle[i] = std::sin(static_cast<double>(set->angle[i]));
        }
    }
    int32_t cells = 0;
    int32_t runs = 0;
    for (int row = 0; row < matcher::kGridRows; ++row) {
        // A map byte holds its lowest column in the most significant bit: reversed, it is
        // eight bits of the row mask.
        uint32_t mask = 0;
        for (int j = 0; j < 4; ++j) {
            uint32_t b = set->occupancy[row * 4 + j];
            b = ((b & 0xF0u) >> 4) | ((b & 0x0Fu) << 4);
            b = ((b & 0xCCu) >> 2) | ((b & 0x33u) << 2);
            b = ((b & 0xAAu) >> 1) | ((b & 0x55u) << 1);
            mask |= b << (8 * j);
        }
        set->rowMask[row] = mask;
        uint32_t left = mask;
        while (left) {
            const int first = __builtin_ctz(left);
            const uint32_t from = left >> first;
            const int length = from == ~0u ? 32 : __builtin_ctz(~from);
            set->runRow[runs] = static_cast<int16_t>(row);
            set->runFirst[runs] = static_cast<int16_t>(first);
            set->runLast[runs] = static_cast<int16_t>(first + length - 1);
            ++runs;
            cells += length;
            left = first + length >= 32 ? 0 : left & ~(((1u << length) - 1u) << first);
        }
    }
    set->runCount = runs;
    set->occupiedCells = cells;
    set->occupiedRowFirst = set->occupiedRowLast = -1;
    uint32_t columns = 0;
    for (int row = 0; row < matcher::kGridRows; ++row) {
        if (!set->rowMask[row])
            continue;
        if (set->occupiedRowFirst < 0)
            set->occupiedRowFirst = row;
        set->occupiedRowLast = row;
        columns |= set->rowMask[row];
    }
    set->occupiedColumnFirst = columns ? __builtin_ctz(columns) : -1;
    set->occupiedColumnLast = columns ? 31 - __builtin_clz(columns) : -1;
    for (int row = 0; row < matcher::kGridRows; ++row)
        set->rowsAnd[0][row] = set->rowsOr[0][row] = set->rowMask[row];
    for (int k = 1; k < MA_SetData::kRowLevels; ++k) {
        const int half = 1 << (k - 1);
        for (int row = 0; row + 2 * half <= matcher::kGridRows; ++row) {
            set->rowsAnd[k][row] = set->rowsAnd[k - 1][row] & set->rowsAnd[k - 1][row + half];
            set->rowsOr[k][row] = set->rowsOr[k - 1][row] | set->rowsOr[k - 1][row + half];
        }
    }
}

MA_MatchSettings MA_intMatchSettings(const MC_ScalarBlock& b)
{
    MA_MatchSettings s;
    s.tightFinalPairs = b.MC_9;
    s.voteMethod = b.MC_10;
    s.iterativeRefine = b.MC_12;
    s.transformTolerance = b.MC_13;
    s.structureRadius = b.MC_16;
    s.distanceTolerance = b.MC_18;
    s.angleToleranceDeg = b.MC_19;
    s.minSeedVote = b.MC_21;
    s.maxSeedRotationDeg = b.MC_22;
    s.minOverlapArea = b.MC_23;
    s.minOverlapFraction = b.MC_24;
    return s;
}
