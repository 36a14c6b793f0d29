// Cutting a skin along whole-number texture coordinates into one skin per texture tile.

#include "geometry/CSkinSeams.h"
#include "geometry/CSkin.h"
#include "geometry/SkinParallel.h"

#include "framework/OrlConsole.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

void SCutTriangle::Rotate()
{
    std::rotate(m_acVertices, m_acVertices + 2, m_acVertices + 3);
    std::rotate(m_acExtras, m_acExtras + 2, m_acExtras + 3);
}

namespace
{
// Coordinates beyond this many tiles are not cut: their tile numbers would not fit the tile fields.
constexpr float c_fLargestCoordinate = 1.0e9f;

struct STileLess
{
    bool operator()(const std::pair<std::int32_t, std::int32_t>& a,
                    const std::pair<std::int32_t, std::int32_t>& b) const
    {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    }
};

float Snap(float x, float fTolerance)
{
    const float r = std::round(x);
    return std::fabs(x - r) < fTolerance ? r : x;
}

float& Coordinate(CSkinVertex& cVertex, bool bV)
{
    return bV ? cVertex.m_fV : cVertex.m_fU;
}

void Renormalize(OrlVec3& vec)
{
    if (vec.LengthSquared() != 0.0f)
    {
        vec.Normalize();
    }
}

// Copies slot nFrom of one fragment into slot nTo of another (vertex and extra).
void CopySlot(SCutTriangle& sTo, int nTo, const SCutTriangle& sFrom, int nFrom)
{
    sTo.m_acVertices[nTo] = sFrom.m_acVertices[nFrom];
    sTo.m_acExtras[nTo] = sFrom.m_acExtras[nFrom];
}

SCutTriangle Fragment(const SCutTriangle& sSource, int a, int b, int c)
{
    SCutTriangle sFragment = sSource;
    CopySlot(sFragment, 0, sSource, a);
    CopySlot(sFragment, 1, sSource, b);
    CopySlot(sFragment, 2, sSource, c);
    return sFragment;
}

// Cuts one fragment along the line c = fLine (c the u or the v coordinate); the fragments it makes go to vNew.
void CutFragment(SCutTriangle& sFragment, float fLine, bool bV, Dravolith::EWindMode eWindMode,
                 std::vector<SCutTriangle>& vNew)
{
    int anCutEdges[3];
    int nCuts = 0;
    for (int e = 0; e < 3 && nCuts < 2; ++e)
    {
        CSkinVertex& cStart = sFragment.m_acVertices[e];
        CSkinVertex& cEnd = sFragment.m_acVertices[(e + 1) % 3];
        const float s = Coordinate(cStart, bV);
        const float fSpan = Coordinate(cEnd, bV) - s;
        if (fSpan == 0.0f)
        {
            continue;
        }
        const float t = (fLine - s) / fSpan;
        if (!(t > 0.0f && t < 1.0f))
        {
            continue;
        }
        const int nSlot = 3 + nCuts;
        CSkinVertex& cCut = sFragment.m_acVertices[nSlot];
        CSkinVertex::Lerp(&cCut, &cStart, &cEnd, t, eWindMode);
        Renormalize(cCut.m_vecNormal);
        Renormalize(cCut.m_vecBinormal);
        Renormalize(cCut.m_vecTangent);
        sFragment.m_acExtras[nSlot] = sFragment.m_acExtras[e];
        anCutEdges[nCuts++] = e;
    }
    if (nCuts == 0)
    {
        return;
    }
    if (nCuts == 1)
    {
        const int n = anCutEdges[0];
        SCutTriangle sOther = sFragment;
        CopySlot(sOther, n, sFragment, 3);
        vNew.push_back(sOther);
        CopySlot(sFragment, (n + 1) % 3, sFragment, 3);
        return;
    }
    // Bring the cuts onto edges 0 and 1, so that corner 1 is alone on its side of the line.
    if (anCutEdges[0] == 0 && anCutEdges[1] == 2)
    {
        sFragment.Rotate();
        std::swap(sFragment.m_acVertices[3], sFragment.m_acVertices[4]);
        std::swap(sFragment.m_acExtras[3], sFragment.m_acExtras[4]);
    }
    else if (anCutEdges[0] == 1)
    {
        sFragment.Rotate();
        sFragment.Rotate();
    }
    // The quadrilateral (0, 3, 4, 2) on the other side, split along its shorter diagonal.
    const SCutTriangle& s = sFragment;
    const float fDiagonal23 =
        (s.m_acVertices[2].m_vecPosition - s.m_acVertices[3].m_vecPosition).LengthSquared();
    const float fDiagonal04 =
        (s.m_acVertices[0].m_vecPosition - s.m_acVertices[4].m_vecPosition).LengthSquared();
    if (fDiagonal23 <= fDiagonal04)
    {
        vNew.push_back(Fragment(s, 0, 3, 2));
        vNew.push_back(Fragment(s, 2, 3, 4));
    }
    else
    {
        vNew.push_back(Fragment(s, 0, 3, 4));
        vNew.push_back(Fragment(s, 0, 4, 2));
    }
    sFragment = Fragment(s, 3, 1, 4);
}

// The range of one coordinate over a fragment's three corners; a line outside it cannot cut the fragment.
struct SRange
{
    float m_fLow;
    float m_fHigh;
};

SRange RangeOf(float a, float b, float d)
{
    return SRange{std::min(std::min(a, b), d), std::max(std::max(a, b), d)};
}

SRange RangeOf(const SCutTriangle& sFragment, bool bV)
{
    const CSkinVertex* c = sFragment.m_acVertices;
    return bV ? RangeOf(c[0].m_fV, c[1].m_fV, c[2].m_fV) : RangeOf(c[0].m_fU, c[1].m_fU, c[2].m_fU);
}

// The whole numbers k with ceil(lo + tolerance) <= k < ceil(hi - tolerance).
std::vector<float> Lines(float fLow, float fHigh, float fTolerance)
{
    std::vector<float> vLines;
    const double dFirst = std::ceil(static_cast<double>(fLow + fTolerance));
    const double dEnd = std::ceil(static_cast<double>(fHigh - fTolerance));
    for (double k = dFirst; k < dEnd; k += 1.0)
    {
        vLines.push_back(static_cast<float>(k));
    }
    return vLines;
}

std::int32_t TileOf(float a, float b, float c)
{
    return static_cast<std::int32_t>(std::floor((a + b + c) * 0.33333334f));
}

// One fragment of the mesh in cut order: a source triangle that no line has cut (its corners are read from
// the skin when needed, so the many uncut triangles are never copied whole), or a fragment in the list of
// cut fragments.
struct SFragment
{
    // The source triangle's first position in the index list.
    unsigned int m_uiFirstIndex;
    // The fragment's position in the cut list; -1 while the triangle is uncut.
    std::int32_t m_nCut;
    std::int32_t m_nTileU;
    std::int32_t m_nTileV;
};

// The words of a vertex record as the vertex order compares them: the two zeros are one value, every
// other pattern (NaN patterns included) stands for itself. Records whose words agree are the records the
// vertex order cannot tell apart.
constexpr int c_nVertexWords = static_cast<int>(sizeof(CSkinVertex) / sizeof(std::uint32_t));

std::uint32_t OrderWord(const CSkinVertex& cVertex, int nWord)
{
    std::uint32_t uiWord;
    std::memcpy(&uiWord, reinterpret_cast<const unsigned char*>(&cVertex) + 4 * nWord, sizeof(uiWord));
    return uiWord == 0x80000000u ? 0u : uiWord;
}

std::uint64_t WeldHash(const CSkinVertex& cVertex)
{
    std::uint64_t uiHash = 0xcbf29ce484222325ull;
    for (int i = 0; i < c_nVertexWords; ++i)
    {
        uiHash = (uiHash ^ OrderWord(cVertex, i)) * 0x100000001b3ull;
    }
    return uiHash ^ (uiHash >> 29);
}

bool SameWeldKey(const CSkinVertex& a, const CSkinVertex& b)
{
    for (int i = 0; i < c_nVertexWords; ++i)
    {
        if (OrderWord(a, i) != OrderWord(b, i))
        {
            return false;
        }
    }
    return true;
}

// A tile's fragments (positions in the fragment list, ascending) and their welded vertices.
struct SUvSeamArea
{
    std::int32_t m_nTileU = 0;
    std::int32_t m_nTileV = 0;
    std::vector<std::size_t> m_vFragments;
    std::vector<CSkinVertex> m_vVertices;
    std::vector<CSkinVertexExtra> m_vExtras;
    std::vector<std::uint32_t> m_vIndices;
};

// Joins the corners of an area's fragments that agree in the whole vertex record, numbering the vertices in
// the order of their first corner. fnCorner(fragment, k, vertex, extra) gives corner k of a fragment.
template <class Corner>
void WeldArea(SUvSeamArea& sArea, const Corner& fnCorner)
{
    const std::size_t uiCorners = 3 * sArea.m_vFragments.size();
    std::size_t uiSlots = 16;
    while (uiSlots < 2 * uiCorners)
    {
        uiSlots *= 2;
    }
    const std::size_t uiMask = uiSlots - 1;
    constexpr std::uint32_t c_uiEmpty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> vSlots(uiSlots, c_uiEmpty);
    sArea.m_vVertices.reserve(sArea.m_vFragments.size());
    sArea.m_vExtras.reserve(sArea.m_vFragments.size());
    sArea.m_vIndices.reserve(uiCorners);
    CSkinVertex cCorner;
    CSkinVertexExtra cExtra;
    for (std::size_t p : sArea.m_vFragments)
    {
        for (int k = 0; k < 3; ++k)
        {
            fnCorner(p, k, cCorner, cExtra);
            std::size_t uiSlot = static_cast<std::size_t>(WeldHash(cCorner)) & uiMask;
            while (vSlots[uiSlot] != c_uiEmpty && !SameWeldKey(sArea.m_vVertices[vSlots[uiSlot]], cCorner))
            {
                uiSlot = (uiSlot + 1) & uiMask;
            }
            if (vSlots[uiSlot] == c_uiEmpty)
            {
                vSlots[uiSlot] = static_cast<std::uint32_t>(sArea.m_vVertices.size());
                sArea.m_vVertices.push_back(cCorner);
                sArea.m_vExtras.push_back(cExtra);
            }
            sArea.m_vIndices.push_back(vSlots[uiSlot]);
        }
    }
}
} // namespace

void CSkin::CutUVSeams(float fTolerance, Dravolith::EWindMode eWindMode, std::vector<CSkin*>& vOut) const
{
    // The fragments in cut order: the usable triangles in index order, then each cut's new fragments in turn.
    std::vector<SFragment> vFragments;
    vFragments.reserve(static_cast<std::size_t>(GetNumTriangles()));
    // The corners of source triangles with their texture coordinates snapped, kept as coordinates only.
    auto fnSnappedU = [&](unsigned int uiIndex)
    { return Snap(m_pVertices[m_pIndices[uiIndex]].m_fU, fTolerance); };
    auto fnSnappedV = [&](unsigned int uiIndex)
    { return Snap(m_pVertices[m_pIndices[uiIndex]].m_fV, fTolerance); };
    float fMinU = FLT_MAX;
    float fMaxU = -FLT_MAX;
    float fMinV = FLT_MAX;
    float fMaxV = -FLT_MAX;
    unsigned int uiLeftOut = 0;
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        bool bUsable = true;
        for (unsigned int k = 0; k < 3; ++k)
        {
            bUsable = bUsable && std::fabs(fnSnappedU(i + k)) <= c_fLargestCoordinate &&
                      std::fabs(fnSnappedV(i + k)) <= c_fLargestCoordinate;
        }
        // Coordinates that are not numbers (or lie absurdly far out) name no tile and no cut line.
        if (!bUsable)
        {
            ++uiLeftOut;
            continue;
        }
        for (unsigned int k = 0; k < 3; ++k)
        {
            fMinU = std::min(fMinU, fnSnappedU(i + k));
            fMaxU = std::max(fMaxU, fnSnappedU(i + k));
            fMinV = std::min(fMinV, fnSnappedV(i + k));
            fMaxV = std::max(fMaxV, fnSnappedV(i + k));
        }
        vFragments.push_back(SFragment{i, -1, 0, 0});
    }
    if (uiLeftOut > 0)
    {
        OrlWarning("%u triangles with texture coordinates that are not finite (or lie more than 1e9 tiles "
                   "out) were left out of the texture tiles.\n",
                   uiLeftOut);
    }

    // Fragments that a line has cut, held in full; a source triangle is copied here at its first cut.
    std::vector<SCutTriangle> vCut;
    if (!vFragments.empty())
    {
        auto fnSourceRange = [&](unsigned int i, bool bV)
        {
            return bV ? RangeOf(fnSnappedV(i), fnSnappedV(i + 1), fnSnappedV(i + 2))
                      : RangeOf(fnSnappedU(i), fnSnappedU(i + 1), fnSnappedU(i + 2));
        };
        std::vector<SCutTriangle> vNew;
        // Each pass first looks at a compact copy of the fragments' ranges in its coordinate and touches only
        // the fragments the line passes strictly inside, which are the only ones it can cut.
        std::vector<SRange> vRanges;
        for (int nAxis = 0; nAxis < 2; ++nAxis)
        {
            const bool bV = nAxis == 1;
            vRanges.clear();
            vRanges.reserve(vFragments.size());
            for (const SFragment& sFragment : vFragments)
            {
                vRanges.push_back(sFragment.m_nCut < 0
                                      ? fnSourceRange(sFragment.m_uiFirstIndex, bV)
                                      : RangeOf(vCut[static_cast<std::size_t>(sFragment.m_nCut)], bV));
            }
            for (float fLine : bV ? Lines(fMinV, fMaxV, fTolerance) : Lines(fMinU, fMaxU, fTolerance))
            {
                const std::size_t uiPresent = vFragments.size();
                for (std::size_t p = 0; p < uiPresent; ++p)
                {
                    if (!(vRanges[p].m_fLow < fLine && fLine < vRanges[p].m_fHigh))
                    {
                        continue;
                    }
                    SFragment& sFragment = vFragments[p];
                    if (sFragment.m_nCut < 0)
                    {
                        SCutTriangle sCopy;
                        for (unsigned int k = 0; k < 3; ++k)
                        {
                            const unsigned int uiVertex = m_pIndices[sFragment.m_uiFirstIndex + k];
                            CSkinVertex& cCorner = sCopy.m_acVertices[k];
                            cCorner = m_pVertices[uiVertex];
                            sCopy.m_acExtras[k] = m_pExtras[uiVertex];
                            cCorner.m_fU = Snap(cCorner.m_fU, fTolerance);
                            cCorner.m_fV = Snap(cCorner.m_fV, fTolerance);
                        }
                        sFragment.m_nCut = static_cast<std::int32_t>(vCut.size());
                        vCut.push_back(sCopy);
                    }
                    SCutTriangle& sCutFragment = vCut[static_cast<std::size_t>(sFragment.m_nCut)];
                    CutFragment(sCutFragment, fLine, bV, eWindMode, vNew);
                    vRanges[p] = RangeOf(sCutFragment, bV);
                }
                for (const SCutTriangle& sNew : vNew)
                {
                    vRanges.push_back(RangeOf(sNew, bV));
                    vFragments.push_back(SFragment{0, static_cast<std::int32_t>(vCut.size()), 0, 0});
                    vCut.push_back(sNew);
                }
                vNew.clear();
            }
        }
    }

    // Each fragment's tile: where the mean of its corners' coordinates lies.
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t, STileLess> mapTiles;
    for (SFragment& sFragment : vFragments)
    {
        if (sFragment.m_nCut < 0)
        {
            const unsigned int i = sFragment.m_uiFirstIndex;
            sFragment.m_nTileU = TileOf(fnSnappedU(i), fnSnappedU(i + 1), fnSnappedU(i + 2));
            sFragment.m_nTileV = TileOf(fnSnappedV(i), fnSnappedV(i + 1), fnSnappedV(i + 2));
        }
        else
        {
            const CSkinVertex* c = vCut[static_cast<std::size_t>(sFragment.m_nCut)].m_acVertices;
            sFragment.m_nTileU = TileOf(c[0].m_fU, c[1].m_fU, c[2].m_fU);
            sFragment.m_nTileV = TileOf(c[0].m_fV, c[1].m_fV, c[2].m_fV);
        }
        mapTiles.emplace(std::make_pair(sFragment.m_nTileU, sFragment.m_nTileV), 0);
    }
    std::vector<SUvSeamArea> vAreas(mapTiles.size());
    std::size_t uiArea = 0;
    for (auto& cTile : mapTiles)
    {
        cTile.second = uiArea;
        vAreas[uiArea].m_nTileU = cTile.first.first;
        vAreas[uiArea].m_nTileV = cTile.first.second;
        ++uiArea;
    }
    {
        // Neighbouring fragments mostly share their tile: the last answer is tried before the map.
        std::size_t uiLast = 0;
        for (std::size_t p = 0; p < vFragments.size(); ++p)
        {
            const SFragment& sFragment = vFragments[p];
            if (vAreas[uiLast].m_nTileU != sFragment.m_nTileU ||
                vAreas[uiLast].m_nTileV != sFragment.m_nTileV)
            {
                uiLast = mapTiles.find(std::make_pair(sFragment.m_nTileU, sFragment.m_nTileV))->second;
            }
            vAreas[uiLast].m_vFragments.push_back(p);
        }
    }

    // Corner k of a fragment, moved into its tile.
    auto fnCorner = [&](std::size_t p, int k, CSkinVertex& cCorner, CSkinVertexExtra& cExtra)
    {
        const SFragment& sFragment = vFragments[p];
        if (sFragment.m_nCut < 0)
        {
            const unsigned int uiVertex = m_pIndices[sFragment.m_uiFirstIndex + static_cast<unsigned int>(k)];
            cCorner = m_pVertices[uiVertex];
            cExtra = m_pExtras[uiVertex];
            cCorner.m_fU = Snap(cCorner.m_fU, fTolerance);
            cCorner.m_fV = Snap(cCorner.m_fV, fTolerance);
        }
        else
        {
            const SCutTriangle& sCutFragment = vCut[static_cast<std::size_t>(sFragment.m_nCut)];
            cCorner = sCutFragment.m_acVertices[k];
            cExtra = sCutFragment.m_acExtras[k];
        }
        cCorner.m_fU -= static_cast<float>(sFragment.m_nTileU);
        cCorner.m_fV -= static_cast<float>(sFragment.m_nTileV);
    };

    while (vOut.size() > vAreas.size())
    {
        delete vOut.back();
        vOut.pop_back();
    }
    while (vOut.size() < vAreas.size())
    {
        vOut.push_back(new CSkin());
    }
    // Corners are joined only when the whole vertex record agrees: equal texture coordinates alone would
    // merge distinct vertices that happen to share them. The tiles are welded apart from each other, each
    // into its own skin, so several tiles of a large skin weld at once.
    const int nAreas = static_cast<int>(vAreas.size());
    const bool bParallel = nAreas > 1 && dvskin::WorthThreads(vFragments.size());
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(dynamic, 1) if (bParallel)
    for (int a = 0; a < nAreas; ++a)
    {
        cErrors.Run(
            [&]
            {
                SUvSeamArea& sArea = vAreas[static_cast<std::size_t>(a)];
                WeldArea(sArea, fnCorner);
                CSkin& cSkin = *vOut[static_cast<std::size_t>(a)];
                cSkin.SetUVTile(OrlIVec2(sArea.m_nTileU, sArea.m_nTileV));
                cSkin.SetNumVertices(static_cast<unsigned int>(sArea.m_vVertices.size()));
                cSkin.SetNumIndices(static_cast<unsigned int>(sArea.m_vIndices.size()));
                std::copy(sArea.m_vVertices.begin(), sArea.m_vVertices.end(), cSkin.GetVertices());
                std::copy(sArea.m_vExtras.begin(), sArea.m_vExtras.end(), cSkin.GetExtras());
                std::copy(sArea.m_vIndices.begin(), sArea.m_vIndices.end(), cSkin.GetIndices());
                sArea = SUvSeamArea();
            });
    }
    cErrors.Rethrow();
}
