// What the generators, exporters and asset panes ask of a material by id: its cutout meshes, aspect
// ratio and texture size, back material, sidedness, unwrap scale, season weight, name and the box of its
// cutout meshes. An id that no material carries gives each query's neutral answer.

#include "assets/CAssets.h"

#include <algorithm>
#include <cmath>

namespace
{
// A single bit set under LOAD_RESULT is enough to rule the map out, even when it is enabled.
bool LoadedAndEnabled(const CAssets::SMaterial::SMap& sMap)
{
    return sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED) &&
           (sMap.m_uiLoadState & CAssets::SMaterial::SMap::LOAD_RESULT) == 0;
}

// Width over height, so 1024 by 512 gives 2; a height of 0 gives 1 instead of a division by zero.
float Ratio(const OrlVec2& vecSize)
{
    return vecSize.y == 0.0f ? 1.0f : vecSize.x / vecSize.y;
}
} // namespace

// Results are appended and the vector is never cleared, so the closing -3 appears only if the
// caller's vector came in empty and nothing was added.
void CAssets::GetAllMaterialAssignedCutouts(int nMaterialId, int nCode, std::vector<int>& vCodes) const
{
    if (const SMaterial* pMaterial = FindMaterial(nMaterialId))
    {
        const std::vector<int>& vMore = pMaterial->m_vSupplementalCutoutMeshIds;
        switch (nCode)
        {
            case c_nAnyCutout:
                if (pMaterial->m_nCutoutMeshId != -1)
                    vCodes.push_back(pMaterial->m_nCutoutMeshId);
                vCodes.insert(vCodes.end(), vMore.begin(), vMore.end());
                break;
            // Unlike the any-cutout case, this one passes on an id of -1, so the caller can
            // receive -1 here.
            case c_nPrimaryCutout:
                vCodes.push_back(pMaterial->m_nCutoutMeshId);
                break;
            case c_nSupplementalCutout:
                vCodes.insert(vCodes.end(), vMore.begin(), vMore.end());
                break;
            // Any other code is taken as a mesh id and looked up among the supplemental ones; an
            // id listed twice is appended twice.
            default:
                for (int nMore : vMore)
                    if (nMore == nCode)
                        vCodes.push_back(nCode);
                break;
        }
    }
    if (vCodes.empty())
        vCodes.push_back(-3);
}

float CAssets::GetMaterialAspectRatio(int nMaterialId, int nArea) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return 1.0f;
    float fRatio = 1.0f;
    // Opacity decides only when the color map is disabled or not loaded; with neither usable the
    // ratio stays 1.
    if (LoadedAndEnabled(pMaterial->m_aMaps[MAP_COLOR]))
        fRatio = Ratio(pMaterial->m_aMaps[MAP_COLOR].m_vecTexSize);
    else if (LoadedAndEnabled(pMaterial->m_aMaps[MAP_OPACITY]))
        fRatio = Ratio(pMaterial->m_aMaps[MAP_OPACITY].m_vecTexSize);
    // An area outside the list, such as -1, leaves the ratio of the whole texture. Otherwise the
    // area's first edge over its second scales it: a ratio of 2 with edges 0.25 and 0.5 gives 1.
    if (nArea >= 0 && static_cast<size_t>(nArea) < pMaterial->m_vUVAreas.size())
    {
        const OrlVec2* pCorners = pMaterial->m_vUVAreas[static_cast<size_t>(nArea)].m_avecCorners;
        const float fA = (pCorners[0] - pCorners[1]).Length();
        const float fB = (pCorners[1] - pCorners[2]).Length();
        if (fB > 0.0f)
            fRatio *= fA / fB;
    }
    return fRatio;
}

// Returns the size of the map with the largest width, whether or not that map is enabled. Width
// and height come from the same map: 1024x1024 beside 2048x512 gives 2048x512. On equal widths the
// earlier map wins.
OrlVec2 CAssets::MaterialTextureSize(int nMaterialId) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return OrlVec2(0.0f, 0.0f);
    OrlVec2 vecSize = pMaterial->m_aMaps[MAP_COLOR].m_vecTexSize.x > 0.0f
                          ? pMaterial->m_aMaps[MAP_COLOR].m_vecTexSize
                          : OrlVec2(0.0f, 0.0f);
    for (int i = MAP_COLOR + 1; i < MAP_COUNT; ++i)
        if (pMaterial->m_aMaps[i].m_vecTexSize.x > vecSize.x)
            vecSize = pMaterial->m_aMaps[i].m_vecTexSize;
    return vecSize;
}

float CAssets::GetMaterialUnwrapScale(int nMaterialId) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    return pMaterial != nullptr ? pMaterial->m_fUnwrapScale : 1.0f;
}

// For an unknown id fBackSpacing is left untouched, so the caller must set it beforehand.
int CAssets::GetMaterialBackMaterial(int nMaterialId, float& fBackSpacing) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return -1;
    fBackSpacing = pMaterial->m_fBackSpacing;
    return pMaterial->m_nBackMaterialId;
}

// An unknown id counts as two-sided.
bool CAssets::IsMaterialTwoSided(int nMaterialId) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    return pMaterial == nullptr || pMaterial->m_bTwoSided;
}

float CAssets::EvaluateMaterialSeasonCurve(int nMaterialId, float fX) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return 1.0f;
    // With this argument order a NaN fX fails the comparison inside std::max and becomes 0.
    const float fClamped = std::min(1.0f, std::max(0.0f, fX));
    // Evaluation may build the curve's sample table, under the curve's own lock.
    const float fValue = const_cast<OrlBezierSpline&>(pMaterial->m_cSeasonCurve).Evaluate(fClamped);
    // The result stays within 0 to 1; a NaN from the curve fails the test and gives 0.
    return fValue > 0.0f ? std::min(1.0f, fValue) : 0.0f;
}

// Joins the first-level extents of the primary and supplemental meshes. If no mesh contributes,
// the box is returned as constructed.
OrlBox3 CAssets::GetMeshGroupExtentsForMaterial(int nMaterialId)
{
    OrlBox3 cBox;
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
        return cBox;
    std::vector<int> vMeshes{pMaterial->m_nCutoutMeshId};
    vMeshes.insert(vMeshes.end(), pMaterial->m_vSupplementalCutoutMeshIds.begin(),
                   pMaterial->m_vSupplementalCutoutMeshIds.end());
    for (int nMesh : vMeshes)
    {
        // Must precede the cast: -1 marks a missing mesh and would turn into a huge unsigned id.
        if (nMesh < 0)
            continue;
        const SMeshInfo* pInfo = GetMesh(static_cast<unsigned int>(nMesh));
        if (pInfo == nullptr || pInfo->m_vLods.empty() || !pInfo->m_vLods.front().m_cOrigExtents.IsValid())
            continue;
        const OrlBox3& cExtents = pInfo->m_vLods.front().m_cOrigExtents;
        for (int i = 0; i < 3; ++i)
        {
            // Both corners are compared on both sides, so the order of a mesh's two corners on an
            // axis does not matter.
            cBox.m_vecMin[i] = std::min({cBox.m_vecMin[i], cExtents.m_vecMin[i], cExtents.m_vecMax[i]});
            cBox.m_vecMax[i] = std::max({cBox.m_vecMax[i], cExtents.m_vecMin[i], cExtents.m_vecMax[i]});
        }
    }
    return cBox;
}

std::string CAssets::GetMaterialName(int nMaterialId) const
{
    const SMaterial* pMaterial = FindMaterial(nMaterialId);
    return pMaterial != nullptr ? pMaterial->m_strName : std::string();
}

void CAssets::PackMapToConstant(const SMaterial::SMap& sMap, float afMatrix[16], bool bA, bool bB)
{
    // Indices 0, 5, 10 and 15 are the diagonal, so the matrix starts as identity.
    for (int i = 0; i < 16; ++i)
        afMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    const auto At = [afMatrix](int r, int c) -> float& { return afMatrix[4 * r + c]; };
    // Set before the early return below, so an unused map carries this value too.
    At(2, 0) = (bA && bB) ? 1.0f : 0.0f;
    // Besides being enabled and loaded, the map needs a source: a texture file name or a generator
    // type other than TYPE_FILE.
    const bool bUsed =
        sMap.HasFlag(SMaterial::SMap::FLAG_ENABLED) &&
        (sMap.m_uiLoadState & SMaterial::SMap::LOAD_RESULT) == 0 &&
        (!sMap.m_strTexFilename.empty() || sMap.m_sGenerate.m_nType != SGenerateMap::TYPE_FILE);
    if (!bUsed)
        return;
    // The range test keeps the division from meeting zero. A minimum of 0.25 and maximum of 0.75
    // store scale 2 and offset -0.25; otherwise the identity's 1 and 0 remain.
    if (sMap.HasFlag(SMaterial::SMap::FLAG_NORMALIZE) && sMap.m_fImageMax > sMap.m_fImageMin)
    {
        At(0, 0) = 1.0f / (sMap.m_fImageMax - sMap.m_fImageMin);
        At(1, 0) = -sMap.m_fImageMin;
    }
    At(1, 1) = ContrastFactor(sMap.m_fTexContrast);
    At(2, 1) = sMap.m_fTexBrightness;
    // A saturation of 0 stores 1, the same value an unused map has here.
    At(2, 2) = sMap.m_fTexSaturation + 1.0f;
    At(0, 3) = sMap.m_fTexRed;
    At(1, 3) = sMap.m_fTexGreen;
    At(2, 3) = sMap.m_fTexBlue;
    At(3, 2) = sMap.m_fTexMin;
    At(3, 3) = sMap.m_fTexMax;
    // The overall invert flag flips each channel's own flag, so both set cancel out. Overall plus
    // red leaves green and blue: 2 + 4 = 6, or 14 with FLAG_TO_LINEAR.
    const bool bInvert = sMap.HasFlag(SMaterial::SMap::FLAG_INVERT);
    int nFlags = 0;
    if (bInvert != sMap.HasFlag(SMaterial::SMap::FLAG_INVERT_RED))
        nFlags |= 1;
    if (bInvert != sMap.HasFlag(SMaterial::SMap::FLAG_INVERT_GREEN))
        nFlags |= 2;
    if (bInvert != sMap.HasFlag(SMaterial::SMap::FLAG_INVERT_BLUE))
        nFlags |= 4;
    if (sMap.HasFlag(SMaterial::SMap::FLAG_TO_LINEAR))
        nFlags |= 8;
    At(3, 0) = static_cast<float>(nFlags);
}
