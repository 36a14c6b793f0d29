// Cutting a skin along whole-number texture coordinates into one skin per texture tile.

#include "geometry/CSkinSeams.h"
#include "geometry/CSkin.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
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

// A tile's pieces (positions in the piece list, which holds them) and their welded vertices.
struct SUvSeamArea
{
    std::vector<std::size_t> m_vPieces;
    std::vector<CSkinVertex> m_vVertices;
    std::vector<CSkinVertexExtra> m_vExtras;
    std::vector<std::uint32_t> m_vIndices;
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

// Copies slot nFrom of one piece into slot nTo of another (vertex and extra).
void CopySlot(SCutTriangle& sTo, int nTo, const SCutTriangle& sFrom, int nFrom)
{
    sTo.m_acVertices[nTo] = sFrom.m_acVertices[nFrom];
    sTo.m_acExtras[nTo] = sFrom.m_acExtras[nFrom];
}

SCutTriangle Piece(const SCutTriangle& sSource, int a, int b, int c)
{
    SCutTriangle sPiece = sSource;
    CopySlot(sPiece, 0, sSource, a);
    CopySlot(sPiece, 1, sSource, b);
    CopySlot(sPiece, 2, sSource, c);
    return sPiece;
}

// Cuts one piece along the line c = fLine (c the u or the v coordinate); the pieces it makes go to vNew.
void CutPiece(SCutTriangle& sPiece, float fLine, bool bV, Dravolith::EWindMode eWindMode,
              std::vector<SCutTriangle>& vNew)
{
    int anCutEdges[3];
    int nCuts = 0;
    for (int e = 0; e < 3 && nCuts < 2; ++e)
    {
        CSkinVertex& cStart = sPiece.m_acVertices[e];
        CSkinVertex& cEnd = sPiece.m_acVertices[(e + 1) % 3];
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
        CSkinVertex& cCut = sPiece.m_acVertices[nSlot];
        CSkinVertex::Lerp(&cCut, &cStart, &cEnd, t, eWindMode);
        Renormalize(cCut.m_vecNormal);
        Renormalize(cCut.m_vecBinormal);
        Renormalize(cCut.m_vecTangent);
        sPiece.m_acExtras[nSlot] = sPiece.m_acExtras[e];
        anCutEdges[nCuts++] = e;
    }
    if (nCuts == 0)
    {
        return;
    }
    if (nCuts == 1)
    {
        const int n = anCutEdges[0];
        SCutTriangle sOther = sPiece;
        CopySlot(sOther, n, sPiece, 3);
        vNew.push_back(sOther);
        CopySlot(sPiece, (n + 1) % 3, sPiece, 3);
        return;
    }
    // Bring the cuts onto edges 0 and 1, so that corner 1 is alone on its side of the line.
    if (anCutEdges[0] == 0 && anCutEdges[1] == 2)
    {
        sPiece.Rotate();
        std::swap(sPiece.m_acVertices[3], sPiece.m_acVertices[4]);
        std::swap(sPiece.m_acExtras[3], sPiece.m_acExtras[4]);
    }
    else if (anCutEdges[0] == 1)
    {
        sPiece.Rotate();
        sPiece.Rotate();
    }
    // The quadrilateral (0, 3, 4, 2) on the other side, split along its shorter diagonal.
    const SCutTriangle& s = sPiece;
    const float fDiagonal23 =
        (s.m_acVertices[2].m_vecPosition - s.m_acVertices[3].m_vecPosition).LengthSquared();
    const float fDiagonal04 =
        (s.m_acVertices[0].m_vecPosition - s.m_acVertices[4].m_vecPosition).LengthSquared();
    if (fDiagonal23 <= fDiagonal04)
    {
        vNew.push_back(Piece(s, 0, 3, 2));
        vNew.push_back(Piece(s, 2, 3, 4));
    }
    else
    {
        vNew.push_back(Piece(s, 0, 3, 4));
        vNew.push_back(Piece(s, 0, 4, 2));
    }
    sPiece = Piece(s, 3, 1, 4);
}

// The range of one coordinate over a piece's three corners; a line outside it cannot cut the piece.
struct SRange
{
    float m_fLow;
    float m_fHigh;
};

SRange RangeOf(const SCutTriangle& sPiece, bool bV)
{
    const CSkinVertex* c = sPiece.m_acVertices;
    const float a = bV ? c[0].m_fV : c[0].m_fU;
    const float b = bV ? c[1].m_fV : c[1].m_fU;
    const float d = bV ? c[2].m_fV : c[2].m_fU;
    return SRange{std::min(std::min(a, b), d), std::max(std::max(a, b), d)};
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
} // namespace

void CSkin::CutUVSeams(float fTolerance, Dravolith::EWindMode eWindMode, std::vector<CSkin*>& vOut) const
{
    std::vector<SCutTriangle> vPieces;
    vPieces.reserve(2 * static_cast<std::size_t>(GetNumTriangles()));
    float fMinU = FLT_MAX;
    float fMaxU = -FLT_MAX;
    float fMinV = FLT_MAX;
    float fMaxV = -FLT_MAX;
    unsigned int uiLeftOut = 0;
    for (unsigned int i = 0; i + 2 < m_uiNumIndices; i += 3)
    {
        SCutTriangle sPiece;
        bool bUsable = true;
        for (int k = 0; k < 3; ++k)
        {
            const unsigned int uiVertex = m_pIndices[i + k];
            CSkinVertex& cCorner = sPiece.m_acVertices[k];
            cCorner = m_pVertices[uiVertex];
            sPiece.m_acExtras[k] = m_pExtras[uiVertex];
            cCorner.m_fU = Snap(cCorner.m_fU, fTolerance);
            cCorner.m_fV = Snap(cCorner.m_fV, fTolerance);
            bUsable = bUsable && std::fabs(cCorner.m_fU) <= c_fLargestCoordinate &&
                      std::fabs(cCorner.m_fV) <= c_fLargestCoordinate;
        }
        // Coordinates that are not numbers (or lie absurdly far out) name no tile and no cut line.
        if (!bUsable)
        {
            ++uiLeftOut;
            continue;
        }
        for (int k = 0; k < 3; ++k)
        {
            fMinU = std::min(fMinU, sPiece.m_acVertices[k].m_fU);
            fMaxU = std::max(fMaxU, sPiece.m_acVertices[k].m_fU);
            fMinV = std::min(fMinV, sPiece.m_acVertices[k].m_fV);
            fMaxV = std::max(fMaxV, sPiece.m_acVertices[k].m_fV);
        }
        vPieces.push_back(sPiece);
    }
    if (uiLeftOut > 0)
    {
        OrlWarning("%u triangles with texture coordinates that are not finite (or lie more than 1e9 tiles "
                   "out) were left out of the texture tiles.\n",
                   uiLeftOut);
    }

    if (!vPieces.empty())
    {
        std::vector<SCutTriangle> vNew;
        vNew.reserve(vPieces.size() / 4);
        // Each pass first looks at a compact copy of the pieces' ranges in its coordinate and touches only
        // the pieces the line passes strictly inside, which are the only ones it can cut.
        std::vector<SRange> vRanges;
        for (int nAxis = 0; nAxis < 2; ++nAxis)
        {
            const bool bV = nAxis == 1;
            vRanges.clear();
            vRanges.reserve(vPieces.capacity());
            for (const SCutTriangle& sPiece : vPieces)
            {
                vRanges.push_back(RangeOf(sPiece, bV));
            }
            for (float fLine : bV ? Lines(fMinV, fMaxV, fTolerance) : Lines(fMinU, fMaxU, fTolerance))
            {
                const std::size_t uiPresent = vPieces.size();
                for (std::size_t p = 0; p < uiPresent; ++p)
                {
                    if (vRanges[p].m_fLow < fLine && fLine < vRanges[p].m_fHigh)
                    {
                        CutPiece(vPieces[p], fLine, bV, eWindMode, vNew);
                        vRanges[p] = RangeOf(vPieces[p], bV);
                    }
                }
                for (const SCutTriangle& sPiece : vNew)
                {
                    vRanges.push_back(RangeOf(sPiece, bV));
                }
                vPieces.insert(vPieces.end(), vNew.begin(), vNew.end());
                vNew.clear();
            }
        }
    }

    std::map<std::pair<std::int32_t, std::int32_t>, SUvSeamArea, STileLess> mapAreas;
    for (std::size_t p = 0; p < vPieces.size(); ++p)
    {
        CSkinVertex* c = vPieces[p].m_acVertices;
        const std::int32_t nTileU =
            static_cast<std::int32_t>(std::floor((c[0].m_fU + c[1].m_fU + c[2].m_fU) * 0.33333334f));
        const std::int32_t nTileV =
            static_cast<std::int32_t>(std::floor((c[0].m_fV + c[1].m_fV + c[2].m_fV) * 0.33333334f));
        for (int k = 0; k < 3; ++k)
        {
            c[k].m_fU -= static_cast<float>(nTileU);
            c[k].m_fV -= static_cast<float>(nTileV);
        }
        const auto cInserted = mapAreas.try_emplace(std::make_pair(nTileU, nTileV));
        if (cInserted.second)
        {
            cInserted.first->second.m_vPieces.reserve(100);
        }
        cInserted.first->second.m_vPieces.push_back(p);
    }

    // Corners are joined only when the whole vertex record agrees: equal texture coordinates alone
    // would merge distinct vertices that happen to share them.
    for (auto& cEntry : mapAreas)
    {
        SUvSeamArea& sArea = cEntry.second;
        sArea.m_vVertices.reserve(sArea.m_vPieces.size());
        sArea.m_vExtras.reserve(sArea.m_vPieces.size());
        sArea.m_vIndices.reserve(sArea.m_vPieces.size());
        std::map<CSkinVertex, std::uint32_t> mapWeld;
        for (std::size_t p : sArea.m_vPieces)
        {
            const SCutTriangle& sPiece = vPieces[p];
            for (int k = 0; k < 3; ++k)
            {
                const auto cFound = mapWeld.try_emplace(sPiece.m_acVertices[k],
                                                        static_cast<std::uint32_t>(sArea.m_vVertices.size()));
                if (cFound.second)
                {
                    sArea.m_vVertices.push_back(sPiece.m_acVertices[k]);
                    sArea.m_vExtras.push_back(sPiece.m_acExtras[k]);
                }
                sArea.m_vIndices.push_back(cFound.first->second);
            }
        }
    }

    while (vOut.size() > mapAreas.size())
    {
        delete vOut.back();
        vOut.pop_back();
    }
    while (vOut.size() < mapAreas.size())
    {
        vOut.push_back(new CSkin());
    }
    std::size_t uiSkin = 0;
    for (const auto& cEntry : mapAreas)
    {
        CSkin& cSkin = *vOut[uiSkin++];
        const SUvSeamArea& sArea = cEntry.second;
        cSkin.SetUVTile(OrlIVec2(cEntry.first.first, cEntry.first.second));
        cSkin.SetNumVertices(static_cast<unsigned int>(sArea.m_vVertices.size()));
        cSkin.SetNumIndices(static_cast<unsigned int>(sArea.m_vIndices.size()));
        std::copy(sArea.m_vVertices.begin(), sArea.m_vVertices.end(), cSkin.GetVertices());
        std::copy(sArea.m_vExtras.begin(), sArea.m_vExtras.end(), cSkin.GetExtras());
        std::copy(sArea.m_vIndices.begin(), sArea.m_vIndices.end(), cSkin.GetIndices());
    }
}
