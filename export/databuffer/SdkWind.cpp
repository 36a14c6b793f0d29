/*
 * Copies a wind configuration into the SDK file's wind writer, applying the export scale to the
 * values that depend on it. Curves go through CopyWindCurve with their factor, while single values
 * are multiplied or divided here. The writer is overwritten field by field, so it needs no
 * clearing of these fields first.
 */
#include "export/databuffer/SdkWind.h"

#include <cmath>

namespace DravolithDataBuffer
{
namespace DravolithSDK
{
void FillSdkWind(CWindConfigSDKWriter& w, const Dravolith::CWindStateMgr::SConfigSdk& c, float s)
{
    w.m_sCommon.m_fStrengthResponse = c.m_sCommon.StrengthResponse;
    w.m_sCommon.m_fDirectionResponse = c.m_sCommon.DirectionResponse;
    w.m_sCommon.m_fGustFrequency = c.m_sCommon.GustFrequency;
    w.m_sCommon.m_fGustStrengthMin = c.m_sCommon.GustStrengthMin;
    w.m_sCommon.m_fGustStrengthMax = c.m_sCommon.GustStrengthMax;
    w.m_sCommon.m_fGustDurationMin = c.m_sCommon.GustDurationMin;
    w.m_sCommon.m_fGustDurationMax = c.m_sCommon.GustDurationMax;
    w.m_sCommon.m_fGustRiseScalar = c.m_sCommon.GustRiseScalar;
    w.m_sCommon.m_fGustFallScalar = c.m_sCommon.GustFallScalar;
    // Pairs each writer with the configuration level of the same index: shared, branch 1, branch
    // 2.
    CWindConfigSDKWriter::CBranchWriter* apLevels[3] = {&w.m_sShared, &w.m_sBranch1, &w.m_sBranch2};
    for (int i = 0; i < 3; ++i)
    {
        const auto& sLevel = c.m_asLevels[i];
        CopyWindCurve(apLevels[i]->m_vecBend, sLevel.Bend, s);
        CopyWindCurve(apLevels[i]->m_vecOscillation, sLevel.Oscillation, s);
        // Speed follows s here, whereas FillGameEngine9Wind uses a fixed 0.1; the two functions
        // are not interchangeable.
        CopyWindCurve(apLevels[i]->m_vecSpeed, sLevel.Speed, s);
        CopyWindCurve(apLevels[i]->m_vecTurbulence, sLevel.Turbulence, 1.0f);
        CopyWindCurve(apLevels[i]->m_vecFlexibility, sLevel.Flexibility, 1.0f);
        // The raw product is stored first and checked for overflow in the loop further down, which
        // has to stay after this one.
        apLevels[i]->m_fIndependence = sLevel.Independence * s;
    }
    CopyWindCurve(w.m_sRipple.m_vecPlanar, c.m_sRipple.Planar, s);
    CopyWindCurve(w.m_sRipple.m_vecDirectional, c.m_sRipple.Directional, s);
    CopyWindCurve(w.m_sRipple.m_vecSpeed, c.m_sRipple.Speed, s);
    CopyWindCurve(w.m_sRipple.m_vecFlexibility, c.m_sRipple.Flexibility, 1.0f);
    // A scale of 0 leaves the shimmer as held rather than dividing by it; nothing infinite is written.
    const float fShimmer = s != 0.0f ? c.m_sRipple.Shimmer / s : c.m_sRipple.Shimmer;
    // The shimmer runs against the scale: 0.2 at s = 0.5 becomes 0.4. A very small s can still
    // push the quotient to infinity, which this test turns into 0.
    w.m_sRipple.m_fShimmer = std::isfinite(fShimmer) ? fShimmer : 0.0f;
    const float fIndependence = c.m_sRipple.Independence * s;
    w.m_sRipple.m_fIndependence = std::isfinite(fIndependence) ? fIndependence : 0.0f;
    for (CWindConfigSDKWriter::CBranchWriter* pLevel : apLevels)
        if (!std::isfinite(pLevel->m_fIndependence))
            pLevel->m_fIndependence = 0.0f;
    w.m_fHeightStart = c.HeightStart;
    // The stretch limits have no shared entry, so index 0 is branch 1 here but the shared level in
    // Enabled.
    w.m_fBranch1StretchLimit = c.StretchLimit[0];
    w.m_fBranch2StretchLimit = c.StretchLimit[1];
    w.m_bSharedEnabled = c.Enabled[0];
    w.m_bBranch1Enabled = c.Enabled[1];
    w.m_bBranch2Enabled = c.Enabled[2];
    w.m_bRippleEnabled = c.Enabled[3];
    w.m_bShimmerEnabled = c.ShimmerEnabled;
}
} // namespace DravolithSDK
} // namespace DravolithDataBuffer
