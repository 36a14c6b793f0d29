// Rectangle packing of atlas groups and the lightmap coordinates: one group per object of the highest
// level, sized by its shape, surface and unwrap value, packed at the largest texel scale that fits.
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "geometry/CAreaFast.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SkinParallel.h"

#include <algorithm>
#include <cmath>

namespace
{
// A group that no side can hold: a full-height group tests only its width.
bool IsUnpackableGroup(const SChunkGroup& sGroup)
{
    if (!sGroup.m_bFullHeight)
        return IsUnpackableArea(sGroup);
    // A width that is zero, negative or not finite can never be placed. The height is left
    // untested here because a full-height group's height does not decide whether some side can
    // hold it.
    const float w = sGroup.m_vecSize.x;
    return !std::isfinite(w) || !(w > 0.0f);
}

// One attempt at the current atlas size on the reused list of free cells (the places of a fresh
// CAreaFast root); stops at the first group that does not fit.
bool AttemptGroups(CAreaList& cList, const std::vector<SChunkGroup*>& vGroups)
{
    // The attempts share one list, so the places taken by the attempt before must be cleared
    // first. A failed attempt stops part way through the groups, which is why PackRectangles
    // repeats a fitting size whenever its last trial failed.
    cList.Reset();
    for (SChunkGroup* pGroup : vGroups)
    {
        if (!cList.Insert(pGroup))
            return false;
    }
    return true;
}

void SetSquare(float fSide)
{
    // The size is static state of CAreaFast: it stays in force for all following inserts until it
    // is set again, so set it before an attempt and not between two inserts of one attempt.
    CAreaFast::m_vecAtlasSize = OrlVec2(fSide, fSide);
}

// Calls fnTriangle(a, b, c) with the vertex indices of every triangle of the chunk's ranges (quads as two
// triangles), skipping corners that name no vertex.
template <typename TFn>
void ForEachTriangle(const STreeGeometryChunk& sChunk, const TFn& fnTriangle)
{
    const CSkin* pSkin = sChunk.m_pSkin;
    if (pSkin == nullptr || pSkin->GetVertices() == nullptr)
        return;
    const unsigned int uiCount = pSkin->GetNumVertices();
    const unsigned int* pIndices = pSkin->GetIndices();
    if (pIndices != nullptr)
    {
        // A negative start is taken as 0, and the end is held to the skin's index count. The loop
        // asks for three whole indices, so a range of 0 to 8 gives the triangles at 0 and 3 and
        // ignores the last two entries.
        const int nFirst = std::max(sChunk.m_nFirstTriangleIndex, 0);
        const int nEnd = std::min<long long>(sChunk.m_nEndTriangleIndex, pSkin->GetNumIndices());
        for (int k = nFirst; k + 3 <= nEnd; k += 3)
        {
            const unsigned int* c = pIndices + k;
            if (c[0] < uiCount && c[1] < uiCount && c[2] < uiCount)
                fnTriangle(c[0], c[1], c[2]);
        }
    }
    const unsigned int* pQuads = pSkin->GetQuadIndices();
    // Unlike the triangle range, a negative first quad index is not raised to 0: it leaves the
    // quads out altogether.
    if (pQuads != nullptr && sChunk.m_nFirstQuadIndex >= 0)
    {
        const int nEnd = std::min<long long>(sChunk.m_nEndQuadIndex, pSkin->GetNumQuadIndices());
        for (int k = sChunk.m_nFirstQuadIndex; k + 4 <= nEnd; k += 4)
        {
            const unsigned int* c = pQuads + k;
            if (c[0] < uiCount && c[1] < uiCount && c[2] < uiCount && c[3] < uiCount)
            {
                // The quad is cut along the diagonal from its first to its third corner; both
                // halves keep the quad's winding. A callback therefore sees corners a and c twice.
                fnTriangle(c[0], c[1], c[2]);
                fnTriangle(c[0], c[2], c[3]);
            }
        }
    }
}

float TriangleArea(const CSkinVertex* pVertices, unsigned int a, unsigned int b, unsigned int c)
{
    // Half the length of the cross product of two edges. Corners in one line give 0; positions
    // that are not finite give a result that is not finite, which the caller has to filter.
    const OrlVec3 e1 = pVertices[b].m_vecPosition - pVertices[a].m_vecPosition;
    const OrlVec3 e2 = pVertices[c].m_vecPosition - pVertices[a].m_vecPosition;
    return 0.5f * e1.Cross(e2).Length();
}

bool IsFinite(const OrlVec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The lightmap cell of a group at texel exponent x, border included.
OrlVec2 LightmapCell(const SChunkGroup& sGroup, float x)
{
    // A group without chunks takes a fixed cell, 5 texels plus the border of 1, whatever the
    // exponent is.
    if (sGroup.m_vecChunks.empty())
        return OrlVec2(6.0f, 6.0f);
    // The exponent acts as the texel scale: a base above 1 grows with x, while one of 1 or less
    // stays at the minimum of one texel. A base of 1.5 at x = 4 gives 5.06, so 5 texels and a cell
    // of 6 with the border. The smallest cell is thus 2 texels wide.
    const float w = std::max(1.0f, std::floor(std::pow(sGroup.m_vecBaseSize.x, x)));
    const float h = std::max(1.0f, std::floor(std::pow(sGroup.m_vecBaseSize.y, x)));
    return OrlVec2(w + 1.0f, h + 1.0f);
}

// One lightmap attempt at side texels and exponent x: sizes, inserts in list order and insets the
// results by 0.1 texel before and 1.1 texels after.
bool PackLightmap(const std::vector<SChunkGroup*>& vGroups, int nSide, float x)
{
    // Rewinding the cache lets this attempt use the nodes of the one before it again, so no node
    // pointer may be kept from one attempt to the next. The root has to be fetched after the atlas
    // size is set and before any insert.
    CAreaFast::m_aCache.m_nNext = 0;
    CAreaFast::m_fLargest = -1.0f;
    SetSquare(static_cast<float>(nSide));
    CAreaFast* pRoot = CAreaFast::m_aCache.Get();
    // Sizing touches only the group's own record and can run in parallel. The inserts below stay
    // on one thread, since the place of a group depends on those inserted before it.
    dvskin::ParallelFor(vGroups.size(),
                        [&](std::size_t i)
                        {
                            SChunkGroup& sGroup = *vGroups[i];
                            if (sGroup.m_vecChunks.empty())
                                sGroup.m_vecBaseSize = OrlVec2(5.0f, 5.0f);
                            sGroup.m_vecSize = LightmapCell(sGroup, x);
                        });
    for (SChunkGroup* pGroup : vGroups)
    {
        // Leaving here skips the insets, and the groups hold a mix of new and old places. Only an
        // attempt that returned true leaves usable results.
        if (!pRoot->Insert(pGroup))
            return false;
        // The application object is optional. An answer of false ends the attempt with the same
        // result as a group that does not fit.
        if (OrlSysApp::m_pOrlSysApp != nullptr &&
            !OrlSysApp::m_pOrlSysApp->UpdateProgressDialog(0, std::string()))
            return false;
    }
    // Places are fractions of the side, so texels are divided by it. The 1.2 is the 0.1 before
    // plus the 1.1 after: a 6 texel cell starting at 0 is used from 0.1 to 4.9. Even the smallest
    // cell of 2 texels keeps a positive 0.8.
    const float fBefore = 0.1f / static_cast<float>(nSide);
    const float fShrink = 1.2f / static_cast<float>(nSide);
    dvskin::ParallelFor(vGroups.size(),
                        [&](std::size_t i)
                        {
                            SChunkGroup& sGroup = *vGroups[i];
                            // The inset changes the fresh results of the inserts in place, so it
                            // must run exactly once per successful attempt.
                            sGroup.m_vecOutPos = sGroup.m_vecOutPos + OrlVec2(fBefore, fBefore);
                            sGroup.m_vecOutSize = sGroup.m_vecOutSize - OrlVec2(fShrink, fShrink);
                        });
    return true;
}

// The search at one side: the exponent estimated from the cell areas, doubled while it packs (up to
// 100), then five bisection attempts. True when the groups hold a packing of every one of them.
bool SearchLightmap(const std::vector<SChunkGroup*>& vGroups, int nSide)
{
    const double fTarget = static_cast<double>(nSide) * static_cast<double>(nSide);
    std::vector<double> vAreas(vGroups.size());
    float x = 1.0f;
    // Finds the first power of two at which the cells alone would cover the square, without
    // inserting anything. Nine doublings take x from 1 to 512 at most.
    for (int i = 0; i < 9; ++i)
    {
        dvskin::ParallelFor(vGroups.size(),
                            [&](std::size_t j)
                            {
                                const OrlVec2 c = LightmapCell(*vGroups[j], x);
                                vAreas[j] = static_cast<double>(c.x) * static_cast<double>(c.y);
                            });
        // Summed in group order: the same total on any number of threads.
        double fSum = 0.0;
        for (double f : vAreas)
            fSum += f;
        if (fSum >= fTarget)
            break;
        x *= 2.0f;
    }
    x = std::min(x, 512.0f);
    // The estimate is only a guess from areas, so it is raised until an attempt fails. From 100 on
    // no attempt is made: if 64 packs, x becomes 128 and serves untested as the upper end of the
    // bisection.
    while (x < 100.0f && PackLightmap(vGroups, nSide, x))
        x *= 2.0f;
    // Exponent 0 is the lower end because it makes the cells as small as they get. With x = 8 the
    // first trial is 4, then 2 or 6, and five steps leave an interval 0.25 wide.
    float fLo = 0.0f;
    float fHi = x;
    bool bLast = false;
    for (int i = 0; i < CTreeGeometry::c_nLightmapBisections; ++i)
    {
        const float fMid = (fLo + fHi) * 0.5f;
        bLast = PackLightmap(vGroups, nSide, fMid);
        (bLast ? fLo : fHi) = fMid;
    }
    // After a failed last trial the groups hold a partial packing, so the best exponent found is
    // packed again. If no trial fitted, fLo is still 0 and this is the first test of the smallest
    // cells; its failure means that the side is too small.
    if (!bLast)
        bLast = PackLightmap(vGroups, nSide, fLo);
    return bLast;
}
} // namespace

void CTreeGeometry::PackRectangles(OrlVec2& vecSize, int nAtlas)
{
    std::vector<SChunkGroup*> vGroups;
    for (auto& sEntry : m_mapChunkGroups)
    {
        if (sEntry.first.m_nAtlas != nAtlas)
            continue;
        SChunkGroup& sGroup = sEntry.second;
        // These groups must be taken out before the search below, which enlarges the side until
        // all the groups fit and would not end with one that fits no side. They get an empty
        // rectangle and a message instead.
        if (IsUnpackableGroup(sGroup))
        {
            sGroup.m_vecOutPos = OrlVec2(0.0f, 0.0f);
            sGroup.m_vecOutSize = OrlVec2(0.0f, 0.0f);
            Report(MSG_UNPACKABLE_AREA,
                   OrlFormatString(
                       "the atlas group \"%s\" has a size of %g x %g and gets no place in the atlas.",
                       sEntry.first.GetName().c_str(), sGroup.m_vecSize.x, sGroup.m_vecSize.y));
            continue;
        }
        vGroups.push_back(&sGroup);
    }
    if (m_sOptions.GameMode)
    {
        // In game mode the sizes are rounded to multiples of a twentieth of the largest side, and
        // to one multiple at least. With a largest side of 200 the step is 10: 43 becomes 40, 46
        // becomes 50 and 3 becomes 10. Full-height groups neither set the step nor are rounded.
        float fLargest = 0.0f;
        for (const SChunkGroup* pGroup : vGroups)
        {
            if (!pGroup->m_bFullHeight)
                fLargest = std::max({fLargest, pGroup->m_vecSize.x, pGroup->m_vecSize.y});
        }
        const float q = 0.05f * fLargest;
        for (SChunkGroup* pGroup : vGroups)
        {
            // The step is 0 when there are only full-height groups; the test avoids dividing by
            // it.
            if (pGroup->m_bFullHeight || !(q > 0.0f))
                continue;
            pGroup->m_vecSize.x = std::max(1.0f, std::floor(pGroup->m_vecSize.x / q + 0.5f)) * q;
            pGroup->m_vecSize.y = std::max(1.0f, std::floor(pGroup->m_vecSize.y / q + 0.5f)) * q;
        }
    }
    // Measured after the rounding, since the side search and the growth passes must start from the
    // sizes that are really inserted.
    float fLargest = 0.0f;
    for (const SChunkGroup* pGroup : vGroups)
    {
        if (!pGroup->m_bFullHeight)
            fLargest = std::max({fLargest, pGroup->m_vecSize.x, pGroup->m_vecSize.y});
    }
    // The side grows by multiplication, so a start of 0 would stay 0 for ever. This covers an
    // atlas with nothing but full-height groups, or none at all.
    if (fLargest < 1e-5f)
        fLargest = 1.0f;
    // Insertion follows this order. The stable sort leaves groups that compare equal in the order
    // of the map, so equal input gives an equal atlas.
    std::stable_sort(vGroups.begin(), vGroups.end(), CSortChunkGroups());

    // A negative value keeps the growth of smaller groups off while the side is being searched.
    CAreaFast::m_fLargest = -1.0f;
    CAreaList cList;
    float fLo = fLargest;
    float fSide = fLargest;
    // Enlarges the side by a quarter until everything fits. With a largest side of 100 it tries
    // 125, 156.25 and 195.31; if the last is the first to fit, the bisection runs between 156.25
    // and 195.31. The starting side itself is not tried, only taken as the lower end.
    for (;;)
    {
        const float fTried = fSide;
        fSide *= 1.25f;
        SetSquare(fSide);
        if (AttemptGroups(cList, vGroups))
        {
            fLo = fTried;
            break;
        }
    }
    float fHi = fSide;
    bool bLast = true;
    // fHi is at all times a side that fitted. Five halvings cut the interval to a thirty-second,
    // about 1.2 in the example above.
    for (int i = 0; i < 5; ++i)
    {
        const float fMid = (fLo + fHi) * 0.5f;
        SetSquare(fMid);
        bLast = AttemptGroups(cList, vGroups);
        (bLast ? fHi : fLo) = fMid;
    }
    // The last trial may have left a side that was too small. The fitting side is set again and
    // stays fixed for the growth passes, which only fill the room inside it.
    SetSquare(fHi);
    if (!bLast)
        AttemptGroups(cList, vGroups);

    // Growth of the smaller groups into the room left: the smallest exponent that still fits.
    CAreaFast::m_fLargest = fLargest;
    const std::size_t uiCount = vGroups.size();
    std::size_t k = 0;
    // fUpper is carried from pass to pass, so a later pass can only keep or lower the exponent,
    // whereas the lower end starts again at 0.
    float fUpper = 1.0f;
    for (int nPass = 0; nPass < 20; ++nPass)
    {
        while (k < uiCount && vGroups[k]->m_bFullHeight)
            ++k;
        if (k >= uiCount)
            break;
        float fLower = 0.0f;
        bool bFits = true;
        for (int i = 0; i < 20; ++i)
        {
            // The trial exponent goes to group k and all after it, while the groups before k keep
            // what their own pass found. When a pass ends, k moves on and its group is settled, so
            // the passes settle at most 20 groups one by one and the rest share the last exponent.
            const float fMid = (fLower + fUpper) * 0.5f;
            for (std::size_t j = k; j < uiCount; ++j)
                vGroups[j]->m_fPower = fMid;
            bFits = AttemptGroups(cList, vGroups);
            (bFits ? fUpper : fLower) = fMid;
        }
        // The last trial failed, so exponents and places do not belong to a packing; both are put
        // back to the upper end, fUpper.
        if (!bFits)
        {
            for (std::size_t j = k; j < uiCount; ++j)
                vGroups[j]->m_fPower = fUpper;
            AttemptGroups(cList, vGroups);
        }
        ++k;
    }
    // The results are fractions of the square, so the atlas is reported as a unit square whatever
    // side was found.
    vecSize = OrlVec2(1.0f, 1.0f);
    // Puts the shared packing state back, so that a later packing does not start with growth
    // switched on.
    CAreaFast::m_fLargest = -1.0f;
    CAreaFast::m_aCache.Release();
}

bool CTreeGeometry::PackRectanglesLightmap(int& nSide)
{
    std::vector<SChunkGroup*> vGroups;
    vGroups.reserve(m_mapChunkGroups.size());
    for (auto& sEntry : m_mapChunkGroups)
    {
        SChunkGroup& sGroup = sEntry.second;
        for (OrlVec2* pSize : {&sGroup.m_vecSize, &sGroup.m_vecBaseSize})
        {
            pSize->x = std::isfinite(pSize->x) ? pSize->x : 0.0f;
            pSize->y = std::isfinite(pSize->y) ? pSize->y : 0.0f;
        }
        vGroups.push_back(&sGroup);
    }
    std::stable_sort(vGroups.begin(), vGroups.end(), CSortChunkGroups());
    // The smallest cell is 2 texels, so n cells need about twice the rounded-up root of n per
    // side. Ten groups give c = 4 and a side of at least 8; a smaller side is doubled at once,
    // without a search.
    const int c = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(vGroups.size()))));
    nSide = std::max(nSide, 1);
    while (nSide < 2 * c && nSide < c_nMaxLightmapSize)
        nSide *= 2;
    bool bPacked = false;
    for (;;)
    {
        // Each side gets a full search of its own, and the side reached is handed back through
        // nSide. The loop ends because the side is capped at c_nMaxLightmapSize.
        bPacked = SearchLightmap(vGroups, nSide);
        if (bPacked || nSide >= c_nMaxLightmapSize)
            break;
        // Even the smallest cells did not fit: a larger side, not overlapping coordinates.
        nSide = std::min(2 * nSide, c_nMaxLightmapSize);
    }
    CAreaFast::m_aCache.Release();
    CAreaFast::m_fLargest = -1.0f;
    return bPacked;
}

// Call this only when the atlas groups are no longer needed, because the lightmap builds its own
// groups in the same map. nResolution is raised to at least 1 and may come back larger than asked
// for.
bool CTreeGeometry::ComputeLightmapUVs(int& nResolution)
{
    nResolution = std::max(nResolution, 1);
    m_mapChunkGroups.clear();
    m_bUnwrapPlacesTexCoords = false;
    m_vecLightmapTexCoords.clear();
    m_vecLightmapOwners.clear();
    for (OrlVec2& v : m_avecReferenceLightmapTexCoords)
        v = OrlVec2(0.0f, 0.0f);

    // The one key serves both for building the groups and for finding them again below, so the two
    // cannot drift apart. A negative geometry type becomes 0, as the cast to unsigned would
    // otherwise turn it into a huge number.
    auto fnKey = [this](const STreeGeometryChunk& sChunk)
    {
        SChunkGroupKey sKey;
        sKey.m_nMaterial = sChunk.m_nMaterial;
        sKey.m_uiControl = static_cast<std::uint64_t>(std::max(sChunk.m_eGeometryType, 0));
        sKey.m_uiObject = ObjectOrdinal(sChunk);
        return sKey;
    };
    for (STreeGeometryChunk& sChunk : m_vecChunks)
    {
        // Only the highest level makes groups; the chunks of other levels look up its group later
        // and share its cell.
        if (sChunk.m_nLod != 0)
            continue;
        SChunkGroup& sGroup = m_mapChunkGroups[fnKey(sChunk)];
        sGroup.m_fUnwrapValue = 0.0f;
        sGroup.m_fScale = 1.0f;
        sGroup.m_bUnwrapped = true;
        sGroup.m_vecChunks.push_back(&sChunk);
    }

    // Bounds, areas and unwrap values; the reference triangle is the first with the greatest
    // max(x of its first corner, y of its second, z of its third).
    float fLargestArea = 0.0f;
    // Starts below any ordinary position, and the strict comparison further down keeps the first
    // triangle when several are equal.
    float fReference = -FLT_MAX;
    const STreeGeometryChunk* pReferenceChunk = nullptr;
    unsigned int auiReference[3] = {0, 0, 0};
    for (auto& sEntry : m_mapChunkGroups)
    {
        SChunkGroup& sGroup = sEntry.second;
        for (const STreeGeometryChunk* pChunk : sGroup.m_vecChunks)
        {
            float fChunkArea = 0.0f;
            bool bNonFinite = false;
            const CSkinVertex* pVertices =
                pChunk->m_pSkin != nullptr ? pChunk->m_pSkin->GetVertices() : nullptr;
            ForEachTriangle(
                *pChunk,
                [&](unsigned int a, unsigned int b, unsigned int c)
                {
                    for (unsigned int i : {a, b, c})
                    {
                        const OrlVec2 uv = ChunkTexCoord(*pChunk, i, true);
                        if (!IsFinite(uv))
                        {
                            // Only the bounds skip this corner; the triangle still counts for the
                            // area. The flag gives one message per chunk instead of one per
                            // corner.
                            bNonFinite = true;
                            continue;
                        }
                        sGroup.m_vecMin =
                            OrlVec2(std::min(sGroup.m_vecMin.x, uv.x), std::min(sGroup.m_vecMin.y, uv.y));
                        sGroup.m_vecMax =
                            OrlVec2(std::max(sGroup.m_vecMax.x, uv.x), std::max(sGroup.m_vecMax.y, uv.y));
                    }
                    const float fArea = TriangleArea(pVertices, a, b, c);
                    // One value that is not finite would spoil the whole sum.
                    if (std::isfinite(fArea))
                        fChunkArea += fArea;
                    const float fValue = std::max({pVertices[a].m_vecPosition.x, pVertices[b].m_vecPosition.y,
                                                   pVertices[c].m_vecPosition.z});
                    if (fValue > fReference)
                    {
                        fReference = fValue;
                        pReferenceChunk = pChunk;
                        auiReference[0] = a;
                        auiReference[1] = b;
                        auiReference[2] = c;
                    }
                });
            if (bNonFinite)
            {
                Report(MSG_UNWRAP_LEFT_OUT,
                       OrlFormatString("a mesh of the lightmap group \"%s\" has texture coordinates that are "
                                       "not finite; they are left out of its lightmap cell.",
                                       sEntry.first.GetName().c_str()));
            }
            // The group counts with its largest chunk, not with the sum of its chunks.
            sGroup.m_fArea = std::max(sGroup.m_fArea, fChunkArea);
            sGroup.m_fUnwrapValue = std::max(sGroup.m_fUnwrapValue, pChunk->m_fUnwrapValue);
        }
        fLargestArea = std::max(fLargestArea, sGroup.m_fArea);
    }

    for (auto& sEntry : m_mapChunkGroups)
    {
        SChunkGroup& sGroup = sEntry.second;
        const float w = sGroup.m_vecMax.x - sGroup.m_vecMin.x;
        const float h = sGroup.m_vecMax.y - sGroup.m_vecMin.y;
        const float m = std::max(w, h);
        OrlVec2 vecSize(0.0f, 0.0f);
        // Bounds that took in no point, a group shrunk almost to a point, or a tree without
        // surface keep the size 0, which LightmapCell turns into the smallest cell. The test also
        // keeps the divisions by m and fLargestArea valid.
        if (w >= 0.0f && h >= 0.0f && m >= 1e-5f && fLargestArea > 0.0f)
        {
            // The roots soften the shape and k keeps its area at 1: a 4 by 1 group has a = 2, b =
            // 1.5 and sides of 1.155 and 0.866, a ratio of 4 to 3. With a sixteenth of the largest
            // area e is 0.5, so at an unwrap value of 1 the size is about 1.73 by 1.30.
            const float a = std::sqrt(w / m) + 1.0f;
            const float b = std::sqrt(h / m) + 1.0f;
            const float k = 1.0f / std::sqrt(a * b);
            const float e = std::pow(sGroup.m_fArea / fLargestArea, 0.25f);
            vecSize = OrlVec2(a * k * (e + 1.0f) * sGroup.m_fUnwrapValue,
                              b * k * (e + 1.0f) * sGroup.m_fUnwrapValue);
        }
        // The base size is kept apart because PackLightmap overwrites m_vecSize at every attempt
        // and derives it anew from the base.
        sGroup.m_vecSize = sGroup.m_vecBaseSize = vecSize;
    }

    const bool bPacked = PackRectanglesLightmap(nResolution);
    m_nLightmapSize = nResolution;
    if (!bPacked)
    {
        Report(MSG_LIGHTMAP_TOO_LARGE,
               OrlFormatString("the lightmap's %d groups do not fit even a side of %d texels; no lightmap "
                               "coordinates were written.",
                               static_cast<int>(m_mapChunkGroups.size()), c_nMaxLightmapSize));
        // Returns before the loop below, so the vertex records are untouched and the coordinate
        // lists stay empty.
        return false;
    }

    const SChunkGroup sEmpty;
    // Runs over the chunks of all levels, unlike the grouping above.
    for (STreeGeometryChunk& sChunk : m_vecChunks)
    {
        const auto it = m_mapChunkGroups.find(fnKey(sChunk));
        // A higher level's object missing from the highest level: coordinates (0, 0).
        const SChunkGroup& sGroup = it != m_mapChunkGroups.end() ? it->second : sEmpty;
        const bool bKnown = it != m_mapChunkGroups.end();
        CSkinVertexExtra* pExtras = sChunk.m_pSkin != nullptr ? sChunk.m_pSkin->GetExtras() : nullptr;
        const OrlVec2 vecMin = sGroup.m_vecMin;
        const OrlVec2 vecExtent = sGroup.m_vecMax - sGroup.m_vecMin;
        auto fnCoordinate = [&](unsigned int i)
        {
            OrlVec2 vecResult(0.0f, 0.0f);
            const OrlVec2 uv = ChunkTexCoord(sChunk, i, true);
            if (bKnown && IsFinite(uv))
            {
                // Takes the coordinate relative to the group's bounds, then into its place: with
                // bounds from 2 to 6, a U of 3 gives 0.25, and a place at 0.5 with size 0.2 gives
                // 0.55. A flat extent gives 0 instead of a division by zero.
                const float s = vecExtent.x > 0.0f ? (uv.x - vecMin.x) / vecExtent.x : 0.0f;
                const float t = vecExtent.y > 0.0f ? (uv.y - vecMin.y) / vecExtent.y : 0.0f;
                vecResult = OrlVec2(s * sGroup.m_vecOutSize.x + sGroup.m_vecOutPos.x,
                                    t * sGroup.m_vecOutSize.y + sGroup.m_vecOutPos.y);
            }
            // The record is optional: a skin without extras still adds its coordinates to the
            // list.
            if (pExtras != nullptr)
            {
                pExtras[i].m_afExtraTexCoords[0] = vecResult.x;
                pExtras[i].m_afExtraTexCoords[1] = vecResult.y;
            }
            return vecResult;
        };
        // One owner is stored per triangle and three coordinates, so owner t belongs to the
        // coordinates 3t to 3t + 2. A quad adds two owners and six coordinates.
        const void* pOwner = sChunk.m_pObject != nullptr ? static_cast<const void*>(sChunk.m_pObject)
                                                         : static_cast<const void*>(sChunk.m_pNode);
        ForEachTriangle(sChunk,
                        [&](unsigned int a, unsigned int b, unsigned int c)
                        {
                            for (unsigned int i : {a, b, c})
                                m_vecLightmapTexCoords.push_back(fnCoordinate(i));
                            m_vecLightmapOwners.push_back(pOwner);
                        });
    }
    // Must follow the loop above, which fills the records read here. Without any triangle or
    // without extras the reference coordinates stay at the zeros set on entry. A reference chunk
    // has a skin, since it was found through one of its triangles.
    if (pReferenceChunk != nullptr && pReferenceChunk->m_pSkin->GetExtras() != nullptr)
    {
        const CSkinVertexExtra* pExtras = pReferenceChunk->m_pSkin->GetExtras();
        for (int i = 0; i < 3; ++i)
        {
            m_avecReferenceLightmapTexCoords[i] = OrlVec2(pExtras[auiReference[i]].m_afExtraTexCoords[0],
                                                          pExtras[auiReference[i]].m_afExtraTexCoords[1]);
        }
    }
    return true;
}
