// The layout and sizing of unwrap groups, run once every chunk is filed into its group: chunks shifted
// by whole units toward the unit square, cut-out groups turned to their smallest bounding box, bounds and
// areas measured, groups an atlas must not hold dropped, vertically tiling groups marked; then every group
// sized between its texture extent and its surface area, in atlas units or UDIM tile pixels.
#include "framework/OrlString.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
constexpr int c_nAtlasDefault = 0;
constexpr int c_nAtlasForceOut = 2;
constexpr float c_fDegree = 0.017453292f;
constexpr float c_fQuarterTurn = 1.5707964f;

struct SBounds
{
    OrlVec2 m_vecMin{FLT_MAX, FLT_MAX};
    OrlVec2 m_vecMax{-FLT_MAX, -FLT_MAX};
    void Add(const OrlVec2& v)
    {
        m_vecMin = OrlVec2(std::min(m_vecMin.x, v.x), std::min(m_vecMin.y, v.y));
        m_vecMax = OrlVec2(std::max(m_vecMax.x, v.x), std::max(m_vecMax.y, v.y));
    }
    float Width() const { return m_vecMax.x - m_vecMin.x; }
    float Height() const { return m_vecMax.y - m_vecMin.y; }
    bool IsEmpty() const { return m_vecMin.x > m_vecMax.x || m_vecMin.y > m_vecMax.y; }
};

OrlVec2 Rotate(const OrlVec2& v, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    return OrlVec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

bool IsFinite(const OrlVec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The triangle corners of a chunk's triangle range that name a vertex of its skin.
template <typename TFn>
void ForEachCorner(const STreeGeometryChunk& sChunk, const TFn& fnTriangle)
{
    const CSkin* pSkin = sChunk.m_pSkin;
    if (pSkin == nullptr || pSkin->GetVertices() == nullptr || pSkin->GetIndices() == nullptr)
        return;
    const unsigned int uiCount = pSkin->GetNumVertices();
    const unsigned int* pIndices = pSkin->GetIndices();
    const int nFirst = std::max(sChunk.m_nFirstTriangleIndex, 0);
    const int nEnd =
        static_cast<int>(std::min<long long>(sChunk.m_nEndTriangleIndex, pSkin->GetNumIndices()));
    for (int k = nFirst; k + 3 <= nEnd; k += 3)
    {
        const unsigned int* c = pIndices + k;
        if (c[0] < uiCount && c[1] < uiCount && c[2] < uiCount)
            fnTriangle(c[0], c[1], c[2]);
    }
}

// The number of whole units that the loops "while hi > 1: shift down" and "while lo < 0: shift up"
// would step, taken at once.
float StepsDown(float fHigh)
{
    return fHigh > 1.0f ? std::ceil(fHigh - 1.0f) : 0.0f;
}
float StepsUp(float fLow)
{
    return fLow < 0.0f ? std::ceil(-fLow) : 0.0f;
}

// The convex hull of the points (monotone chain), points on its edges kept: the bounding box of the
// points at any angle is that of the hull, which is all the rotation search needs to turn.
std::vector<OrlVec2> HullOf(std::vector<OrlVec2> v)
{
    std::sort(v.begin(), v.end(),
              [](const OrlVec2& a, const OrlVec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    v.erase(std::unique(v.begin(), v.end(),
                        [](const OrlVec2& a, const OrlVec2& b) { return a.x == b.x && a.y == b.y; }),
            v.end());
    if (v.size() < 3)
        return v;
    auto fnCross = [](const OrlVec2& o, const OrlVec2& a, const OrlVec2& b)
    {
        return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
               (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
    };
    std::vector<OrlVec2> vHull(2 * v.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        while (k >= 2 && fnCross(vHull[k - 2], vHull[k - 1], v[i]) < 0.0)
            --k;
        vHull[k++] = v[i];
    }
    for (std::size_t i = v.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && fnCross(vHull[k - 2], vHull[k - 1], v[i - 1]) < 0.0)
            --k;
        vHull[k++] = v[i - 1];
    }
    vHull.resize(k - 1);
    return vHull;
}

// The material's size (its width and height); the records carry none yet, so every material counts as
// a unit square.
OrlVec2 MaterialSize(const CAssets::SMaterial& /*sMaterial*/)
{
    return OrlVec2(1.0f, 1.0f);
}
} // namespace

namespace
{
// What the layout finds for one group; the groups are laid out independently, then applied in key order.
struct SGroupLayout
{
    std::vector<std::string> m_vMessages;
    std::vector<STreeGeometryChunk*> m_vKept;
    bool m_bDrop = false;
    // The rotated bounds before the tiny-size and wrapping adjustments.
    float m_fRotatedWidth = 0.0f;
    float m_fRotatedHeight = 0.0f;
};

// A corner's texture coordinate as the skin holds it, with the U offset its chunk subtracts (0 for
// none); with the chunk's wrap shift added it is CTreeGeometry::ChunkTexCoord, to the bit.
struct SRawCorner
{
    float m_fU;
    float m_fV;
    float m_fUOffset;
};

// Marks of the vertices that a chunk's corners name, by the chunk's own stamp, so that each vertex is
// taken once, in the order of its first corner; one set per thread, grown to the largest skin it meets.
class CVertexMarks
{
public:
    void Begin(unsigned int uiCount)
    {
        if (++m_uiStamp == 0)
        {
            std::fill(m_vStamps.begin(), m_vStamps.end(), 0u);
            m_uiStamp = 1;
        }
        if (m_vStamps.size() < uiCount)
            m_vStamps.resize(uiCount, 0u);
    }
    bool Take(unsigned int i)
    {
        if (m_vStamps[i] == m_uiStamp)
            return false;
        m_vStamps[i] = m_uiStamp;
        return true;
    }

private:
    std::vector<std::uint32_t> m_vStamps;
    std::uint32_t m_uiStamp = 0;
};

// The raw coordinates of the vertices that a chunk's triangle corners name, each once, in the order of
// their first corner. Bounds, the finiteness test and the hull see the same values as over every corner,
// and a tie between equal values (0 and -0) is won by the same first one.
void ChunkCorners(const STreeGeometryChunk& sChunk, bool bUnwrapped, CVertexMarks& cMarks,
                  std::vector<SRawCorner>& vCorners)
{
    vCorners.clear();
    const CSkinVertex* pVertices = sChunk.m_pSkin != nullptr ? sChunk.m_pSkin->GetVertices() : nullptr;
    const CSkinVertexExtra* pExtras = sChunk.m_pSkin != nullptr ? sChunk.m_pSkin->GetExtras() : nullptr;
    const bool bBranch =
        sChunk.m_eGeometryType == GEOMETRY_BRANCHES || sChunk.m_eGeometryType == GEOMETRY_SUBDIV_BRANCHES;
    const bool bOffset = bUnwrapped && bBranch && pExtras != nullptr;
    if (pVertices == nullptr)
        return;
    cMarks.Begin(sChunk.m_pSkin->GetNumVertices());
    ForEachCorner(sChunk,
                  [&](unsigned int a, unsigned int b, unsigned int c)
                  {
                      for (unsigned int i : {a, b, c})
                      {
                          if (cMarks.Take(i))
                              vCorners.push_back({pVertices[i].m_fU, pVertices[i].m_fV,
                                                  bOffset ? pExtras[i].m_afInterpolatedValues[0] : 0.0f});
                      }
                  });
}

// The corners with the chunk's wrap shift, as ChunkTexCoord gives them.
void PlacedCorners(const std::vector<SRawCorner>& vRaw, const OrlVec2& vecOffset, std::vector<OrlVec2>& vOut)
{
    vOut.resize(vRaw.size());
    for (std::size_t i = 0; i < vRaw.size(); ++i)
        vOut[i] = OrlVec2((vRaw[i].m_fU + vecOffset.x) - vRaw[i].m_fUOffset, vRaw[i].m_fV + vecOffset.y);
}

// The whole-unit shift that brings a chunk's bounds near the unit square.
OrlVec2 WrapShift(const SBounds& sBounds)
{
    OrlVec2 vecMin = sBounds.m_vecMin;
    OrlVec2 vecMax = sBounds.m_vecMax;
    OrlVec2 vecShift(-StepsDown(vecMax.x), -StepsDown(vecMax.y));
    vecMin = vecMin + vecShift;
    vecMax = vecMax + vecShift;
    const OrlVec2 vecUp(StepsUp(vecMin.x), StepsUp(vecMin.y));
    vecMin = vecMin + vecUp;
    vecMax = vecMax + vecUp;
    vecShift = vecShift + vecUp;
    if (vecMax.x - 1.0f > 1.0f - vecMin.x)
        vecShift.x -= 1.0f;
    if (vecMax.y - 1.0f > 1.0f - vecMin.y)
        vecShift.y -= 1.0f;
    if (vecMax.x < -vecMin.x)
        vecShift.x += 1.0f;
    if (vecMax.y < -vecMin.y)
        vecShift.y += 1.0f;
    return vecShift;
}

// The angle (radians) of the smallest bounding box of the points over -50 ... 49 degrees, turned
// upright.
float UprightAngle(const std::vector<OrlVec2>& vHull)
{
    constexpr int c_nAngles = 100;
    SBounds asBounds[c_nAngles];
    for (int j = 0; j < c_nAngles; ++j)
    {
        const float fAngle = static_cast<float>(j - 50) * c_fDegree;
        const float c = std::cos(fAngle);
        const float s = std::sin(fAngle);
        SBounds sBounds;
        for (const OrlVec2& v : vHull)
            sBounds.Add(OrlVec2(v.x * c - v.y * s, v.x * s + v.y * c));
        asBounds[j] = sBounds;
    }
    float fBest = FLT_MAX;
    int nBest = 50;
    for (int j = 0; j < c_nAngles; ++j)
    {
        const float fArea = asBounds[j].Width() * asBounds[j].Height();
        if (fArea < fBest)
        {
            fBest = fArea;
            nBest = j;
        }
    }
    const float fAngle = static_cast<float>(nBest - 50) * c_fDegree;
    return asBounds[nBest].Height() < asBounds[nBest].Width() ? fAngle - c_fQuarterTurn : fAngle;
}
} // namespace

void CTreeGeometry::LayoutGroups()
{
    static const CAssets::SMaterial s_sDefaultMaterial;
    m_fLayoutExtent = 0.001f;
    m_fLayoutArea = 0.001f;
    m_fLayoutMaterialSize = 1.0f;
    const bool bShift = m_mapChunkGroups.size() > 1;
    const bool bGame = m_sOptions.GameMode;
    const bool bCapture = m_bCaptureMode || m_bBlendCapture;

    std::vector<ChunkGroupMap::iterator> vGroups;
    vGroups.reserve(m_mapChunkGroups.size());
    for (auto it = m_mapChunkGroups.begin(); it != m_mapChunkGroups.end(); ++it)
    {
        // Entered here, so that the parallel layout below only reads the material map.
        if (it->first.m_nMaterial > 0)
            m_mapMaterials[it->first.m_nMaterial];
        vGroups.push_back(it);
    }
    auto fnMaterial = [&](int nMaterial) -> const CAssets::SMaterial&
    { return nMaterial > 0 ? m_mapMaterials.find(nMaterial)->second : s_sDefaultMaterial; };

    // Each group on its own: it writes only its own record and its own chunks' offsets.
    std::vector<SGroupLayout> vLayouts(vGroups.size());
    std::vector<CVertexMarks> vMarks(static_cast<std::size_t>(std::max(omp_get_max_threads(), 1)));
    auto fnLayout = [&](std::size_t g, CVertexMarks& cMarks)
    {
        const SChunkGroupKey& sKey = vGroups[g]->first;
        SChunkGroup& sGroup = vGroups[g]->second;
        SGroupLayout& sLayout = vLayouts[g];
        const std::string strName = sKey.GetName();
        const CAssets::SMaterial& sMaterial = fnMaterial(sKey.m_nMaterial);
        const CAssets::SMaterial::SMap& sOpacity = sMaterial.m_aMaps[MAP_OPACITY];
        const bool bCutout =
            sOpacity.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED) && !sOpacity.m_strTexFilename.empty();
        sGroup.m_bFillRect = sKey.m_nSeparate == 0 && !bCutout;

        // Every kept chunk's corners, read once; chunks without triangles or with coordinates that are
        // not finite are left out (and keep their offsets).
        std::vector<std::vector<OrlVec2>> vCorners;
        std::vector<std::vector<SRawCorner>> vRaws;
        std::vector<SRawCorner> vRaw;
        std::vector<OrlVec2> vChunk;
        for (STreeGeometryChunk* pChunk : sGroup.m_vecChunks)
        {
            ChunkCorners(*pChunk, sGroup.m_bUnwrapped, cMarks, vRaw);
            PlacedCorners(vRaw, pChunk->m_vecTexCoordOffset, vChunk);
            if (vChunk.empty())
            {
                sLayout.m_vMessages.push_back(OrlFormatString(
                    "a mesh of the unwrap group \"%s\" has no triangles and is left out of the layout.",
                    strName.c_str()));
                continue;
            }
            if (!std::all_of(vChunk.begin(), vChunk.end(), [](const OrlVec2& v) { return IsFinite(v); }))
            {
                sLayout.m_vMessages.push_back(
                    OrlFormatString("a mesh of the unwrap group \"%s\" has texture coordinates that are not "
                                    "finite; it keeps its offset and is left out of the layout.",
                                    strName.c_str()));
                continue;
            }
            sLayout.m_vKept.push_back(pChunk);
            vCorners.push_back(std::move(vChunk));
            if (bShift)
                vRaws.push_back(std::move(vRaw));
        }
        if (sLayout.m_vKept.empty())
        {
            sLayout.m_vMessages.push_back(OrlFormatString(
                "the unwrap group \"%s\" has nothing to lay out and is left out.", strName.c_str()));
            sLayout.m_bDrop = true;
            return;
        }

        // Wrap shift by whole units toward the unit square.
        if (bShift)
        {
            for (std::size_t c = 0; c < sLayout.m_vKept.size(); ++c)
            {
                SBounds sBounds;
                for (const OrlVec2& v : vCorners[c])
                    sBounds.Add(v);
                const OrlVec2 vecShift = WrapShift(sBounds);
                STreeGeometryChunk& sChunk = *sLayout.m_vKept[c];
                sChunk.m_vecTexCoordOffset = sChunk.m_vecTexCoordOffset + vecShift;
                PlacedCorners(vRaws[c], sChunk.m_vecTexCoordOffset, vCorners[c]);
            }
        }

        sGroup.m_fAngle = 0.0f;
        if (!sGroup.m_bFillRect)
        {
            std::vector<OrlVec2> vAll;
            for (const std::vector<OrlVec2>& v : vCorners)
                vAll.insert(vAll.end(), v.begin(), v.end());
            sGroup.m_fAngle = UprightAngle(HullOf(std::move(vAll)));
        }

        // Bounds (unrotated apart, rotated in the group) and the largest chunk surface.
        SBounds sUnrotated;
        SBounds sRotated;
        const float fCos = std::cos(sGroup.m_fAngle);
        const float fSin = std::sin(sGroup.m_fAngle);
        sGroup.m_fArea = 0.0f;
        for (std::size_t c = 0; c < sLayout.m_vKept.size(); ++c)
        {
            const STreeGeometryChunk& sChunk = *sLayout.m_vKept[c];
            sGroup.m_fUnwrapValue = std::max(sGroup.m_fUnwrapValue, sChunk.m_fUnwrapValue);
            for (const OrlVec2& uv : vCorners[c])
            {
                sUnrotated.Add(uv);
                sRotated.Add(OrlVec2(uv.x * fCos - uv.y * fSin, uv.x * fSin + uv.y * fCos));
            }
            const CSkinVertex* pVertices = sChunk.m_pSkin->GetVertices();
            float fChunkArea = 0.0f;
            ForEachCorner(sChunk,
                          [&](unsigned int a, unsigned int b, unsigned int c3)
                          {
                              const OrlVec3 e1 = pVertices[b].m_vecPosition - pVertices[a].m_vecPosition;
                              const OrlVec3 e2 = pVertices[c3].m_vecPosition - pVertices[a].m_vecPosition;
                              const float fArea = 0.5f * e1.Cross(e2).Length();
                              if (std::isfinite(fArea))
                                  fChunkArea += fArea;
                          });
            sGroup.m_fArea = std::max(sGroup.m_fArea, fChunkArea);
        }
        if (bGame)
            sGroup.m_fArea = std::sqrt(sGroup.m_fArea);
        sLayout.m_fRotatedWidth = sRotated.Width();
        sLayout.m_fRotatedHeight = sRotated.Height();
        sGroup.m_vecMin = sRotated.m_vecMin;
        sGroup.m_vecMax = sRotated.m_vecMax;
        if (sLayout.m_fRotatedWidth < 1e-6f && sLayout.m_fRotatedHeight < 1e-6f)
            sGroup.m_vecMax = sGroup.m_vecMax + OrlVec2(1e-6f, 1e-6f);

        const int nHandling = sMaterial.m_nAtlas;
        if (!bCapture)
        {
            const bool bOutside = sUnrotated.m_vecMin.x < -0.001f || sUnrotated.m_vecMin.y < -0.001f ||
                                  sUnrotated.m_vecMax.x > 1.001f || sUnrotated.m_vecMax.y > 1.001f;
            if (nHandling == c_nAtlasForceOut ||
                (nHandling == c_nAtlasDefault && bGame &&
                 m_sOptions.AtlasInclude == SExportOptions::ATLAS_INCLUDE_NON_WRAPPING && bOutside))
            {
                sLayout.m_bDrop = true;
                return;
            }
        }
        if (bGame && m_sOptions.AtlasAllowVWrapping && !sGroup.m_bUnwrapped && sUnrotated.Height() > 1.05f &&
            nHandling == c_nAtlasDefault)
        {
            sGroup.m_bFullHeight = true;
            sGroup.m_fAngle = 0.0f;
            sGroup.m_vecMin = sUnrotated.m_vecMin;
            sGroup.m_vecMax = sUnrotated.m_vecMax;
            sGroup.m_fArea /= sLayout.m_fRotatedHeight > 1.0f ? std::sqrt(sLayout.m_fRotatedHeight) : 1.0f;
        }
    };
    const int nGroups = static_cast<int>(vGroups.size());
    if (nGroups > 1 && omp_in_parallel() == 0 && omp_get_max_threads() > 1)
    {
        dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(dynamic, 1)
        for (int g = 0; g < nGroups; ++g)
        {
            cErrors.Run(
                [&] {
                    fnLayout(static_cast<std::size_t>(g),
                             vMarks[static_cast<std::size_t>(omp_get_thread_num())]);
                });
        }
        cErrors.Rethrow();
    }
    else
    {
        for (int g = 0; g < nGroups; ++g)
            fnLayout(static_cast<std::size_t>(g), vMarks[0]);
    }

    // In key order: the messages, the groups left out, and the values the sizing reads.
    for (std::size_t g = 0; g < vGroups.size(); ++g)
    {
        SGroupLayout& sLayout = vLayouts[g];
        for (const std::string& strMessage : sLayout.m_vMessages)
            Report(MSG_UNWRAP_LEFT_OUT, strMessage);
        const SChunkGroupKey sKey = vGroups[g]->first;
        SChunkGroup& sGroup = vGroups[g]->second;
        if (sLayout.m_bDrop)
        {
            m_mapChunkGroups.erase(vGroups[g]);
            continue;
        }
        sGroup.m_vecChunks = std::move(sLayout.m_vKept);
        m_fLayoutExtent = std::max({m_fLayoutExtent, sLayout.m_fRotatedWidth, sLayout.m_fRotatedHeight});
        m_fLayoutArea = std::max(m_fLayoutArea, sGroup.m_fArea);
        if (sKey.m_nMaterial > 0)
        {
            const OrlVec2 vecSize = MaterialSize(fnMaterial(sKey.m_nMaterial));
            m_fLayoutMaterialSize = std::max({m_fLayoutMaterialSize, vecSize.x, vecSize.y});
        }
    }
}

void CTreeGeometry::SizeGroups()
{
    static const CAssets::SMaterial s_sDefaultMaterial;
    const SUnwrapSettings& s = m_sUnwrapSettings;
    float f = m_sOptions.GameMode ? 0.1f : static_cast<float>(std::clamp(s.m_nFavor, 0, 100)) / 100.0f;
    if (m_bCaptureMode)
        f = 0.5f;
    const float T = static_cast<float>(std::max(s.m_nSize, 1));
    const float r = 1.0f / m_fLayoutExtent;
    for (auto& sEntry : m_mapChunkGroups)
    {
        const SChunkGroupKey& sKey = sEntry.first;
        SChunkGroup& sGroup = sEntry.second;
        const CAssets::SMaterial& sMaterial =
            sKey.m_nMaterial > 0 ? m_mapMaterials[sKey.m_nMaterial] : s_sDefaultMaterial;
        const float h0 = sGroup.m_vecMax.y - sGroup.m_vecMin.y;
        if (sGroup.m_bFullHeight)
        {
            sGroup.m_vecMin.y = 0.0f;
            sGroup.m_vecMax.y = 1.0f;
        }
        const float w2 = (sGroup.m_vecMax.x - sGroup.m_vecMin.x) * r * r;
        const float h2 = h0 * r * r;
        OrlVec2 vecFactors(0.01f, 0.01f);
        if (sKey.m_nMaterial > 0)
        {
            const OrlVec2 vecSize = MaterialSize(sMaterial);
            vecFactors = OrlVec2(std::fabs(vecSize.x) / m_fLayoutMaterialSize,
                                 std::fabs(vecSize.y) / m_fLayoutMaterialSize);
        }
        OrlVec2 vecExtent = Rotate(OrlVec2(w2, h2), -sGroup.m_fAngle);
        vecExtent = Rotate(OrlVec2(vecExtent.x * vecFactors.x, vecExtent.y * vecFactors.y), sGroup.m_fAngle);
        const float aU = w2 * sGroup.m_fArea / m_fLayoutArea;
        const float aV = h2 * sGroup.m_fArea / m_fLayoutArea;
        OrlVec2 vecSize(((vecExtent.x - aU) * f + aU) * sGroup.m_fScale,
                        ((vecExtent.y - aV) * f + aV) * sGroup.m_fScale);
        vecSize = vecSize * sMaterial.m_fUnwrapScale;
        if (!s.m_bAtlas)
        {
            const float fLarger = std::max(vecSize.x, vecSize.y);
            const float fFactor = fLarger > 0.0f ? T / fLarger : 0.0f;
            auto fnPixels = [](float fValue)
            {
                const float fWhole = std::trunc(fValue);
                return fWhole <= 16.0f ? 16.0f : std::ceil(fWhole / 16.0f) * 16.0f;
            };
            vecSize = OrlVec2(fnPixels(vecSize.x * fFactor), fnPixels(vecSize.y * fFactor));
        }
        else
        {
            vecSize = vecSize * T;
        }
        sGroup.m_vecSize = vecSize;
    }
}
