#include "scene/OrlLight.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <cfloat>

void OrlLight::GetAoValues(float afValues[4]) const
{
    const float c = m_fAoContrast;
    afValues[0] = m_fAoBrightness;
    afValues[1] = c < 0.0f ? c + 1.0f : 4.0f * c + 1.0f;
    afValues[2] = m_fAoMinimum;
    afValues[3] = m_fAoMaximum;
}

void OrlLight::GetGroundEffectValues(float afValues[4], const OrlBox3& cModelExtents) const
{
    const OrlVec3 vecSize = cModelExtents.Dimensions();
    const float fHalfSize = 0.5f * std::max({vecSize.x, vecSize.y, vecSize.z});
    if (!cModelExtents.IsValid() || !(fHalfSize > 0.0f))
    {
        afValues[0] = 1.0f;
        afValues[1] = FLT_MAX;
        afValues[2] = 0.0f;
        afValues[3] = 1.0f;
        return;
    }
    afValues[0] = m_fGroundAmount;
    afValues[1] = cModelExtents.m_vecMax.z;
    afValues[2] = (m_fGroundDistance - m_fGroundBlur) * fHalfSize;
    // A blur of 0 would make a step: keep a sliver of range so heights stay numbers.
    afValues[3] = std::max(2.0f * m_fGroundBlur * fHalfSize, 1e-6f * fHalfSize);
}

void OrlLight::StoreExportValues(CTreeGeometry& cGeometry) const
{
    GetAoValues(cGeometry.m_afAmbientOcclusion);
    GetGroundEffectValues(cGeometry.m_afGroundEffect, cGeometry.GetChunkExtents());
}

const char* const OrlLight::c_apszTonemapDefines[OrlLight::c_nTonemapCount] = {
    "TONEMAP_ACES",     "TONEMAP_ACES_LUMINANCE",     "TONEMAP_UNREAL", "TONEMAP_UNCHARTED",
    "TONEMAP_REINHARD", "TONEMAP_REINHARD_LUMINANCE", "TONEMAP_NONE"};

std::string OrlLight::GetTonemapDefine() const
{
    OrlProperty* pTonemapper = GetProperty("Rendering:Tonemapper");
    const int nIndex = pTonemapper != nullptr ? pTonemapper->GetAsInt() : c_nTonemapCount - 1;
    return c_apszTonemapDefines[nIndex >= 0 && nIndex < c_nTonemapCount ? nIndex : c_nTonemapCount - 1];
}
