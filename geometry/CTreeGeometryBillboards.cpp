// The billboard level of detail of a compiled geometry: the cards fitted to the tree and packed into
// the billboard atlas, and the batch that shows them as six-point shapes cut to their outlines.

#include "geometry/BillboardOutline.h"
#include "geometry/CAreaFast.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBillboardData.h"
#include "geometry/SCaptureServices.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace
{
// The places of the cards' corners inside the lightmap triangle: per card and corner ((0, 0), (1, 0),
// (1, 1), (0, 1)) three weights of its corners, in 960ths.
constexpr int c_nBillboardTableCards = 12;
// The three weights of every corner add up to 960, so the scaled weights add up to about 1 and
// place a point inside the triangle. None is below 5, which keeps the cards off the triangle's
// edges. AddBillboardBatch picks the row by the card's index, so the row order decides which card
// gets which place.
constexpr int c_aanBillboardTable[c_nBillboardTableCards][4][3] = {
    {{950, 5, 5}, {722, 233, 5}, {646, 157, 157}, {722, 5, 233}},
    {{713, 242, 5}, {485, 470, 5}, {485, 242, 233}, {637, 166, 157}},
    {{713, 5, 242}, {637, 157, 166}, {485, 233, 242}, {485, 5, 470}},
    {{470, 485, 5}, {242, 713, 5}, {166, 637, 157}, {242, 485, 233}},
    {{233, 722, 5}, {5, 950, 5}, {5, 722, 233}, {157, 646, 157}},
    {{233, 485, 242}, {157, 637, 166}, {5, 713, 242}, {5, 485, 470}},
    {{470, 5, 485}, {242, 233, 485}, {166, 157, 637}, {242, 5, 713}},
    {{233, 242, 485}, {5, 470, 485}, {5, 242, 713}, {157, 166, 637}},
    {{233, 5, 722}, {157, 157, 646}, {5, 233, 722}, {5, 5, 950}},
    {{475, 475, 10}, {247, 475, 238}, {323, 323, 314}, {475, 247, 238}},
    {{238, 475, 247}, {10, 475, 475}, {238, 247, 475}, {314, 323, 323}},
    {{475, 238, 247}, {323, 314, 323}, {247, 238, 475}, {475, 10, 475}},
};

using BillboardWeights = std::array<std::array<OrlVec3, 4>, c_nBillboardTableCards>;

// The table's weights as stored: k / 960 to six significant digits (950 gives 0.989583).
const BillboardWeights& BillboardTable()
{
    // Built once, on the first call, and shared by reference afterwards.
    static const BillboardWeights s_aTable = []
    {
        BillboardWeights aTable;
        auto fnWeight = [](int k)
        {
            char acText[32];
            // Going through text drops the digits past the sixth, which a plain float division
            // would keep: 5 / 960 becomes 0.00520833. Writing and reading use the same locale, so
            // the decimal separator matches.
            std::snprintf(acText, sizeof(acText), "%.6g", k / 960.0);
            return std::strtof(acText, nullptr);
        };
        for (int i = 0; i < c_nBillboardTableCards; ++i)
            for (int c = 0; c < 4; ++c)
                aTable[i][c] =
                    OrlVec3(fnWeight(c_aanBillboardTable[i][c][0]), fnWeight(c_aanBillboardTable[i][c][1]),
                            fnWeight(c_aanBillboardTable[i][c][2]));
        return aTable;
    }();
    return s_aTable;
}

// Gives a at t = 0 and b at t = 1; t is not clamped.
OrlVec3 Lerp(const OrlVec3& a, const OrlVec3& b, float t)
{
    return a + (b - a) * t;
}

// A range along one axis, empty until it grows.
struct SRange
{
    // The limits start inverted, so the first Grow sets both. A range that never grew has a
    // negative extent, which MakeBillboardCards uses to recognise a tree without vertices.
    float m_fMin = FLT_MAX;
    float m_fMax = -FLT_MAX;
    void Grow(float f)
    {
        m_fMin = std::min(m_fMin, f);
        m_fMax = std::max(m_fMax, f);
    }
    float Mid() const { return 0.5f * (m_fMin + m_fMax); }
};
} // namespace

// The row is picked by the enum value itself, so the rows must stay in the order of EMapLayer. A
// value outside the layers gets the color row.
const SBillboardLayer& BillboardLayer(EMapLayer eLayer)
{
    static const SBillboardLayer c_asLayers[MAP_COUNT] = {
        {"_Material/____Color.fx", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"_Material/____Opacity.fx", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"_Material/___Normal.fx", {0.5f, 0.5f, 1.0f, 0.0f}},
        {"_Material/___Gloss.fx", {0.2f, 0.2f, 0.2f, 0.0f}},
        {"_Material/___Specular.fx", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"_Material/__Metallic.fx", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"_Material/__Subsurface.fx", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"Other/Billboard_Subsurface_Amount.fx", {1.0f, 1.0f, 1.0f, 0.0f}},
        {"___AO.fx", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"Other/Depth.fx", {1.0f, 1.0f, 1.0f, 0.0f}},
        {"_Material/Custom.fx", {1.0f, 1.0f, 1.0f, 0.0f}},
        {"_Material/Custom2.fx", {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    const bool bKnown = eLayer >= MAP_COLOR && eLayer < MAP_COUNT;
    return c_asLayers[bKnown ? eLayer : MAP_COLOR];
}

// Falls back to the color layer exactly as BillboardLayer does, so an unknown value gets a name
// and a row that belong together.
std::string BillboardImageName(EMapLayer eLayer)
{
    const bool bKnown = eLayer >= MAP_COLOR && eLayer < MAP_COUNT;
    return "Billboard_" + GetMapName(bKnown ? eLayer : MAP_COLOR) + ".tif";
}

// Reads each card's cell, so MakeBillboardCards must have placed the cards in the atlas before.
void ComputeBillboardOutlines(const std::uint8_t* pBitmap, int nRes, std::vector<SBillboardData>& vBillboards)
{
    for (SBillboardData& sCard : vBillboards)
        ComputeBillboardOutline(pBitmap, nRes, sCard.m_vecCellPos, sCard.m_vecCellSize, sCard.m_aOutline,
                                sCard.m_aTriangles);
}

// Sets up the cards' axes, measures the whole batch tree along them, then packs the resulting
// sizes into the atlas. It fails with an empty list when the resolution is below 1 or a card gets
// no valid size; when no cards are asked for, it succeeds with an empty list.
bool CTreeGeometry::MakeBillboardCards(std::vector<SBillboardData>& vBillboards) const
{
    vBillboards.clear();
    const int nRes = m_sOptions.TextureBillboardResolution;
    if (nRes < 1)
        return false;

    constexpr float c_fTwoPi = 6.2831855f;
    constexpr float c_fPi = 3.14159265f;
    const int nSides = m_sOptions.BillboardCount;
    for (int k = 0; k < nSides; ++k)
    {
        // The cards stand evenly around the vertical axis, each looking inwards from angle a. With
        // four cards, k = 1 gives a = 90 degrees: direction (0, -1, 0) and right (-1, 0, 0). Right
        // cross up is always the reverse of the direction, which AddBillboardBatch uses as the
        // normal.
        const float a = static_cast<float>(k) * c_fTwoPi / static_cast<float>(nSides);
        SBillboardData sCard;
        sCard.m_vecDirection = OrlVec3(std::cos(a + c_fPi), std::sin(a + c_fPi), 0.0f);
        sCard.m_vecRight = OrlVec3(std::cos(a + 0.5f * c_fPi), std::sin(a + 0.5f * c_fPi), 0.0f);
        sCard.m_vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
        vBillboards.push_back(sCard);
    }
    if (m_sOptions.BillboardTopDown)
    {
        // Added after the side cards, so its index equals their number. Its axes keep the same
        // handedness: right cross up is (0, 0, 1), against the downward direction.
        SBillboardData sCard;
        sCard.m_bTopDown = true;
        sCard.m_vecDirection = OrlVec3(0.0f, 0.0f, -1.0f);
        sCard.m_vecRight = OrlVec3(0.0f, 1.0f, 0.0f);
        sCard.m_vecUp = OrlVec3(-1.0f, 0.0f, 0.0f);
        vBillboards.push_back(sCard);
    }

    // Ranges along right, up and direction per card; the direction's range holds the origin.
    struct SFit
    {
        SRange m_sRight, m_sUp, m_sDepth;
    };
    std::vector<SFit> vFits(vBillboards.size());
    for (SFit& sFit : vFits)
        sFit.m_sDepth.Grow(0.0f);
    float fLargestSquared = 0.0f;
    // Walks the batches breadth first from the root, so vertices at every depth of the tree count
    // towards the fit.
    std::deque<const STreeGeometryBatch*> dqBatches{&m_sRootBatch};
    while (!dqBatches.empty())
    {
        const STreeGeometryBatch* pBatch = dqBatches.front();
        dqBatches.pop_front();
        dqBatches.insert(dqBatches.end(), pBatch->m_vecChildren.begin(), pBatch->m_vecChildren.end());
        for (const SExportVertex& v : pBatch->m_vecVertices)
        {
            // A camera-facing leaf turns about its anchor: it stands for the sphere its corner sweeps.
            const bool bSphere = v.m_eChunkGeometryType == GEOMETRY_CAMERA_FACING_LEAVES;
            const OrlVec3 vecPoint = bSphere ? v.m_vecAnchor : v.Position();
            // With a radius of 0 an ordinary vertex grows the ranges twice by the same value, so
            // both kinds share the loop below.
            const float fRadius = bSphere ? v.m_vecOffset.Length() : 0.0f;
            // The farthest point of a sphere from the origin lies at the anchor's distance plus
            // the radius: distance 3 and radius 0.5 give 12.25. Ordinary vertices need no square
            // root.
            fLargestSquared = std::max(fLargestSquared,
                                       bSphere ? (vecPoint.Length() + fRadius) * (vecPoint.Length() + fRadius)
                                               : vecPoint.LengthSquared());
            for (std::size_t i = 0; i < vBillboards.size(); ++i)
            {
                const SBillboardData& sCard = vBillboards[i];
                SRange* apRanges[3] = {&vFits[i].m_sRight, &vFits[i].m_sUp, &vFits[i].m_sDepth};
                const OrlVec3* apAxes[3] = {&sCard.m_vecRight, &sCard.m_vecUp, &sCard.m_vecDirection};
                for (int j = 0; j < 3; ++j)
                {
                    const float fProjection = vecPoint.Dot(*apAxes[j]);
                    apRanges[j]->Grow(fProjection - fRadius);
                    apRanges[j]->Grow(fProjection + fRadius);
                }
            }
        }
    }

    const float fTopDownHeight = m_sOptions.BillboardTopDownHeight;
    std::vector<SArea> vAreas(vBillboards.size());
    for (std::size_t i = 0; i < vBillboards.size(); ++i)
    {
        SBillboardData& sCard = vBillboards[i];
        const SFit& sFit = vFits[i];
        sCard.m_fWidth = sFit.m_sRight.m_fMax - sFit.m_sRight.m_fMin;
        sCard.m_fHeight = sFit.m_sUp.m_fMax - sFit.m_sUp.m_fMin;
        // A tree without vertices leaves the ranges inverted and the sizes negative. The negated
        // comparisons also turn away NaN, which a plain "< 0" would let through. A flat card of
        // size 0 passes.
        if (!(sCard.m_fWidth >= 0.0f) || !(sCard.m_fHeight >= 0.0f))
        {
            vBillboards.clear();
            return false;
        }
        // Only right and up contribute, so a side card's plane passes through the origin, whatever
        // the tree's extent along its direction.
        sCard.m_vecCenter = sCard.m_vecRight * sFit.m_sRight.Mid() + sCard.m_vecUp * sFit.m_sUp.Mid();
        // The diameter of the origin-centred sphere that holds the whole tree, hence the same for
        // every card.
        sCard.m_fDepth = 2.0f * std::sqrt(fLargestSquared);
        if (sCard.m_bTopDown)
        {
            // The direction points down, so the largest depth is the lowest point. For a tree from
            // z = 0 to z = 10 the range is -10 to 0; a height of 0.25 gives t = -2.5, which puts
            // the card at z = 2.5. A height of 0 means the bottom and 1 the top.
            const float t =
                sFit.m_sDepth.m_fMax + (sFit.m_sDepth.m_fMin - sFit.m_sDepth.m_fMax) * fTopDownHeight;
            sCard.m_vecCenter += sCard.m_vecDirection * t;
        }
        vAreas[i].m_vecSize = OrlVec2(sCard.m_fWidth, sCard.m_fHeight);
    }

    // The results are read back by index, so area i must still belong to card i after packing.
    PackBillboards(vAreas);
    // Five pixels as a fraction of the atlas, taken off each side of a cell. At a resolution of
    // 1000, p is 0.005, and an area 0.25 wide becomes a cell 0.24 wide.
    const float p = 5.0f / static_cast<float>(nRes);
    for (std::size_t i = 0; i < vBillboards.size(); ++i)
    {
        vBillboards[i].m_vecCellPos = vAreas[i].m_vecOutPos + OrlVec2(p, p);
        vBillboards[i].m_vecCellSize = vAreas[i].m_vecOutSize - OrlVec2(2.0f * p, 2.0f * p);
    }
    return true;
}

// Fits the cards, then renders their images into the material. Whenever it returns false,
// vBillboards is empty, which is what GenerateBillboardLOD tests. The layer list is taken by value
// because it is rearranged here.
bool CTreeGeometry::ExportBillboardData(const std::string& strName, std::vector<EMapLayer> vLayers,
                                        CAssets::SMaterial& sMaterial,
                                        std::vector<SBillboardData>& vBillboards)
{
    vBillboards.clear();
    // Cleared before the first exit, so that a message from an earlier run cannot make
    // GenerateBillboardLOD report a failure.
    m_strCaptureFailure.clear();
    if (Capture::WasCancelled())
        return false;
    sMaterial = CAssets::SMaterial();
    sMaterial.m_nId = c_nBillboardMaterialId;
    sMaterial.m_strName = strName + "_Billboard_Mat";
    if (!MakeBillboardCards(vBillboards))
        return false;

    // The outlines come from the opacity image, so it is rendered first, and only once; a value outside
    // the layers has no image.
    vLayers.erase(std::remove_if(vLayers.begin(), vLayers.end(),
                                 [](EMapLayer e)
                                 { return e == MAP_OPACITY || e < MAP_COLOR || e >= MAP_COUNT; }),
                  vLayers.end());
    // Color, opacity, normal becomes opacity, color, normal. Opacity is rendered even if the
    // caller did not ask for it.
    vLayers.insert(vLayers.begin(), MAP_OPACITY);
    if (!CaptureBillboards(vLayers, sMaterial, vBillboards))
    {
        // The images a failed capture wrote before it failed are of no use: they go at once.
        for (CAssets::SMaterial::SMap& sMap : sMaterial.m_aMaps)
        {
            // Only files listed as temporary are deleted; an image the material names from
            // elsewhere stays on disk.
            const auto it =
                std::find(m_vecTemporaryFiles.begin(), m_vecTemporaryFiles.end(), sMap.m_strTexFilename);
            if (sMap.m_strTexFilename.empty() || it == m_vecTemporaryFiles.end())
                continue;
            std::remove(sMap.m_strTexFilename.c_str());
            // Erasing invalidates the iterator, so it comes after its last use. The name is then
            // cleared to keep the material from pointing to a deleted file.
            m_vecTemporaryFiles.erase(it);
            sMap.m_strTexFilename.clear();
        }
        vBillboards.clear();
        return false;
    }
    return true;
}

// An empty card list counts as a failure only if a failure message was left; a cancelled run or a
// tree that yields no cards returns true and adds nothing.
bool CTreeGeometry::GenerateBillboardLOD(const std::string& strName, const std::vector<EMapLayer>& vLayers)
{
    CAssets::SMaterial sMaterial;
    std::vector<SBillboardData> vBillboards;
    ExportBillboardData(strName, vLayers, sMaterial, vBillboards);
    if (vBillboards.empty())
        return m_strCaptureFailure.empty();
    // Stored before the cancel check, so a cancel arriving after the capture leaves the material
    // registered but adds no batch.
    m_mapMaterials[sMaterial.m_nId] = sMaterial;
    if (Capture::WasCancelled())
        return true;
    AddBillboardBatch(vBillboards);
    return true;
}

// Turns the cards into one new child batch of the root. It uses up the list: directions are
// normalized in place and the list is empty on return.
void CTreeGeometry::AddBillboardBatch(std::vector<SBillboardData>& vBillboards)
{
    const SExportOptions& o = m_sOptions;
    // An odd number of mirrored axes turns every triangle over: its first two corners trade places.
    const int w0 = (o.TransformFlipX + o.TransformFlipY + o.TransformFlipZ) % 2;
    // With only X flipped, w0 is 1 and w1 is 0, so triangle (0, 1, 2) is stored as (1, 0, 2). Two
    // flips cancel out and keep the order.
    const int w1 = 1 - w0;
    const bool bLightmapIsTexture = o.GroupingLod == SExportOptions::GROUPING_LOD_BILLBOARD_ONLY;
    const OrlVec2* L = m_avecReferenceLightmapTexCoords;

    STreeGeometryBatch* pBatch = new STreeGeometryBatch;
    pBatch->m_eWindGeometryType = WIND_GEOMETRY_BILLBOARDS;
    m_sRootBatch.m_vecChildren.push_back(pBatch);
    // The batch is already among the children, so size - 1 is its own index: with three children
    // before it, the name ends in "_Billboard_LOD3".
    pBatch->m_strName = m_sRootBatch.m_strName + "_Billboard_LOD" +
                        std::to_string(static_cast<int>(m_sRootBatch.m_vecChildren.size()) - 1);
    // Filed under the same id that ExportBillboardData gives the material, which ties the
    // triangles to the atlas images.
    std::vector<STreeGeometryBatch::SPolygon>& vPolygons = pBatch->m_mapPolygons[c_nBillboardMaterialId];

    for (std::size_t i = 0; i < vBillboards.size(); ++i)
    {
        SBillboardData& sCard = vBillboards[i];
        // Triangle indices count from 0 within each card; this shifts them to the batch's
        // numbering. With six-point outlines the third card starts at 12.
        const std::uint32_t uiBase = static_cast<std::uint32_t>(pBatch->m_vecVertices.size());
        sCard.m_vecDirection.Normalize();

        SExportVertex sTemplate;
        sTemplate.m_vecNormal = -sCard.m_vecDirection;
        sTemplate.m_vecBinormal = sCard.m_vecUp;
        sTemplate.m_vecTangent = sCard.m_vecRight;
        sTemplate.m_fAmbientOcclusion = 1.0f;
        sTemplate.m_vecVertexColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sTemplate.m_fVertexAlpha = 0.0f;
        sTemplate.m_fVertexColorAlpha = 0.0f;
        sTemplate.m_fOne = 1.0f;
        sTemplate.m_eChunkGeometryType = 0;

        for (const OrlVec2& vecPoint : sCard.m_aOutline)
        {
            SExportVertex v = sTemplate;
            // Outline points are fractions of the card, with y growing along up because S is
            // subtracted below. On a card 4 wide and 10 high, (0.25, 1) gives R = -1 and S = -5:
            // one unit against right and five along up from the center.
            const float R = (vecPoint.x - 0.5f) * sCard.m_fWidth;
            const float S = (0.5f - vecPoint.y) * sCard.m_fHeight;
            // Here the offset holds the full position rather than a distance from an anchor, so
            // the extents can grow by it directly.
            v.m_vecOffset = sCard.m_vecCenter + sCard.m_vecRight * R - sCard.m_vecUp * S;
            v.m_vecTexCoord = OrlVec2(sCard.m_vecCellPos.x + vecPoint.x * sCard.m_vecCellSize.x,
                                      sCard.m_vecCellPos.y + vecPoint.y * sCard.m_vecCellSize.y);
            if (o.TransformFlipV)
                v.m_vecTexCoord.y = 1.0f - v.m_vecTexCoord.y;
            // Cards past the table have no place in the lightmap triangle: they reuse their texture
            // coordinates, which lie apart in the atlas.
            if (bLightmapIsTexture || i >= static_cast<std::size_t>(c_nBillboardTableCards))
            {
                // The texture coordinate already has its V flip, so it must not be flipped again
                // here.
                v.m_vecLightmapTexCoord = v.m_vecTexCoord;
            }
            else
            {
                const std::array<OrlVec3, 4>& aCorners = BillboardTable()[i];
                // Bilinear blend across the card: corners 0 and 1 span the edge y = 0, corners 3
                // and 2 the edge y = 1, hence the swapped order in the second Lerp. For card 0,
                // the point (0.5, 0) gets (836, 119, 5) / 960.
                const OrlVec3 vecWeights = Lerp(Lerp(aCorners[0], aCorners[1], vecPoint.x),
                                                Lerp(aCorners[3], aCorners[2], vecPoint.x), vecPoint.y);
                v.m_vecLightmapTexCoord = L[0] * vecWeights.x + L[1] * vecWeights.y + L[2] * vecWeights.z;
                if (o.TransformFlipV)
                    v.m_vecLightmapTexCoord.y = 1.0f - v.m_vecLightmapTexCoord.y;
            }
            pBatch->m_vecVertices.push_back(v);
            pBatch->m_boxExtents.ExpandAround(v.m_vecOffset);
            pBatch->m_boxTotalExtents.ExpandAround(v.m_vecOffset);
        }

        const std::size_t nPoints = sCard.m_aOutline.size();
        // An incomplete triple at the end is ignored. A triangle naming a point outside the
        // outline is skipped as well, since its shifted index could land on another card's
        // vertices; the counters below include only stored triangles.
        for (std::size_t t = 0; t + 2 < sCard.m_aTriangles.size(); t += 3)
        {
            if (sCard.m_aTriangles[t] >= nPoints || sCard.m_aTriangles[t + 1] >= nPoints ||
                sCard.m_aTriangles[t + 2] >= nPoints)
                continue;
            const std::uint32_t auiPair[2] = {uiBase + sCard.m_aTriangles[t],
                                              uiBase + sCard.m_aTriangles[t + 1]};
            const std::uint32_t auiCorners[3] = {auiPair[w0], auiPair[w1],
                                                 uiBase + sCard.m_aTriangles[t + 2]};
            STreeGeometryBatch::SPolygon sPolygon;
            for (int c = 0; c < 3; ++c)
            {
                sPolygon.m_auiPoints[c] = auiCorners[c];
                sPolygon.m_auiVertices[c] = auiCorners[c];
            }
            vPolygons.push_back(sPolygon);
            ++pBatch->m_nTriangles;
            ++pBatch->m_nPolygons;
        }
    }

    // Every vertex is its own point, which is why the polygons above can use the same index for
    // both.
    pBatch->m_vecPoints.resize(pBatch->m_vecVertices.size());
    for (std::size_t k = 0; k < pBatch->m_vecPoints.size(); ++k)
        pBatch->m_vecPoints[k] = static_cast<std::uint32_t>(k);
    vBillboards.clear();
}
