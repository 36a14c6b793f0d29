#pragma once
// SBranchWindData: the per-vertex branch wind record, twelve floats that tell the wind shaders and the
// CPU wind evaluation which branch levels a vertex hangs from, where those branches start, which way they
// point and how strongly each level moves the vertex. Every spine sample and every skin vertex carries
// one (words 23-34 of the skin vertex). Their meaning depends on the model's wind mode, which the record
// does not store: whoever blends records passes the mode.
//
// Per mode: visual effects (7) keeps four levels of (anchor as a packed arbitrary vector, direction as a
// packed unit vector, weight); games SDK (6) keeps two branch positions with weights in 0-7 and the two
// packed directions in 8 and 9; the legacy modes (0-5) keep (weight and fraction, packed direction) for
// two levels in 0-3; the engine mode and off use none.
//
// The packed forms put a vector into one float:
// - unit vector: the integer part holds x, the first two decimals y, the next two z, each quantised to
//   100 steps (x capped at 99, so that +X packs to 99.505 and never wraps to the next integer);
// - arbitrary vector: the integer part holds ten times the length, the first two decimals the heading,
//   the following digits the pitch;
// - weight and fraction (legacy): the integer part is a weight times 1000, the fraction a per-branch
//   value in [0, 1).
// Every step is single precision unless a function says otherwise, so that equal inputs give
// bit-identical records on every thread count.
//
// Defaults: a default-constructed record holds the defaults of the published default mode (see
// SetDefaultMode). The computing model publishes its own mode on its thread for the length of a compute,
// before any parallel region, so that records built on worker threads never ask the application, and a
// model that is not the active window's gets its own mode's defaults.
//
// A plain value type of exactly twelve floats.

#include "framework/EWindMode.h"
#include "framework/OrlVector.h"

struct SBranchWindData
{
    // The defaults of the published default mode.
    SBranchWindData() { SetDefaults(GetDefaultMode()); }
    // The defaults of the given mode.
    explicit SBranchWindData(Dravolith::EWindMode eMode) { SetDefaults(eMode); }

    // Visual effects: four levels of (0.0001, 50.5099, 0): a zero-length anchor, the +Z direction, weight
    // 0. SDK: both directions (8 and 9) +Z, 50.5099, everything else 0. Every other mode: twelve zeros.
    // Inline, as every vertex and spine sample is built through it.
    void SetDefaults(Dravolith::EWindMode eMode)
    {
        Zero();
        if (eMode == Dravolith::VFX)
        {
            for (int nLevel = 0; nLevel < 4; ++nLevel)
            {
                m_afData[3 * nLevel] = c_fUnusedAnchor;
                m_afData[3 * nLevel + 1] = c_fPackedUp;
            }
        }
        else if (eMode == Dravolith::SDK)
        {
            m_afData[8] = c_fPackedUp;
            m_afData[9] = c_fPackedUp;
        }
    }
    // Twelve zeros whatever the mode (removed geometry).
    void Zero()
    {
        for (float& fValue : m_afData)
        {
            fValue = 0.0f;
        }
    }

    // The record between a (t = 0) and b (t = 1) under the mode's packing; t is not clamped. The result
    // starts as the default record; in the engine mode and off it stays that. Legacy: weights and
    // fractions blended apart, packed directions re-packed unless equal, values 4-11 copied from a.
    // Visual effects: anchors re-packed as arbitrary vectors, directions re-packed unless equal, weights
    // blended. SDK: 0-7, 10 and 11 blended, 8 and 9 always re-packed.
    static SBranchWindData Lerp(const SBranchWindData& a, const SBranchWindData& b, float t,
                                Dravolith::EWindMode eMode);

    // The mode whose defaults the default constructor gives (off until published). Publish on the
    // computing thread before a parallel region; reading is safe from any thread.
    static void SetDefaultMode(Dravolith::EWindMode eMode);
    static Dravolith::EWindMode GetDefaultMode();

    // Publishes a default mode for its lifetime and puts the previous one back when it ends (a compute
    // publishes its model's mode this way).
    class CDefaultModeScope
    {
    public:
        explicit CDefaultModeScope(Dravolith::EWindMode eMode);
        ~CDefaultModeScope();
        CDefaultModeScope(const CDefaultModeScope&) = delete;
        CDefaultModeScope& operator=(const CDefaultModeScope&) = delete;

    private:
        Dravolith::EWindMode m_ePrevious;
    };

    float m_afData[12];

    // The packed unit vector +Z, and the anchor of an unused visual-effects level.
    static constexpr float c_fPackedUp = 50.5099f;
    static constexpr float c_fUnusedAnchor = 0.0001f;
};

static_assert(sizeof(SBranchWindData) == 48, "the branch wind record is twelve floats");

// The unit-vector packing: X = floor((x + 1) * 50) capped at 99, Y and Z the same of 0.99 y and 0.99 z;
// the result is (Y / 100 + X) + Z / 10000. (0, 0, 1) packs to 50.5099, the zero vector to 50.505.
float PackNormalizedFloat(const OrlVec3& vec);
// The inverse of the unit-vector packing, normalised unless it is the zero vector. The fractions are
// taken in double precision of 0.01 f, f and 100 f and turned back to single precision.
OrlVec3 UnpackNormalizedFloat(float fPacked);
// The arbitrary-vector packing: heading and pitch as turns clamped to [0.01, 0.99], the heading kept to
// two decimals, the length to a tenth. The zero vector packs to 0.505.
float PackArbitraryVector(const OrlVec3& vec);
// The inverse of the arbitrary-vector packing; a value below 1 (a length below 0.1) gives the zero
// vector.
OrlVec3 UnpackArbitraryVector(float fPacked);
// The legacy blend of two weight-and-fraction values: the weights (whole thousandths) and the fractions
// are interpolated apart and the weight part truncated to a whole number again.
float LerpWeightAndFraction(float p, float q, float t);
