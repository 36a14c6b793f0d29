// The mesh converter's frame pass: the checks of its source, the world points, the tiling course, the tile
// skin (the source's triangles around the course, unwrapped into U, V and height), the blend sections, the
// heights brought into 0..1, the export chunk while the maps are exported, and the 3D and overlay drawing
// of the courses and the v-blend skin.
#include "generators/kind/KindVectors.h"
#include "generators/tools/CConversionToolsNode.h"

#include "generators/kind/StitchMeshTools.h"
#include "generators/tools/CConversionToolsCourseGrid.h"
#include "generators/tools/CTopoHelper.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "scene/CWindStateMgr.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

namespace
{
constexpr EMessage c_eCannotConvert = static_cast<EMessage>(8);
constexpr EMessage c_eNotOneNode = static_cast<EMessage>(12);
constexpr EMessage c_eNotAMesh = static_cast<EMessage>(105);
constexpr int c_nDeviationRows = 10;
constexpr unsigned int c_uiUnseen = std::numeric_limits<unsigned int>::max();

static_assert(offsetof(CSkinVertexExtra, m_afSurfaceValues) == 0 &&
                  offsetof(CSkinVertexExtra, m_vecVelocity) == 36,
              "U, V and the height are the side record's words 0, 1 and 9");

Dravolith::EWindMode WindModeOf(const CNode& cNode)
{
    const CNodeModelHost* pModel = cNode.GetModelHost();
    return pModel != nullptr ? static_cast<Dravolith::EWindMode>(pModel->GetWindStateMgr().GetMode())
                             : Dravolith::ENGINE;
}

// A V brought into 0..1 as repeated whole turns would bring it (a V of 1 stays 1, of 2 becomes 1, of -1
// becomes 0), in one step whatever its size.
float WrapIntoUnit(float fV)
{
    if (fV < 0.0f)
    {
        return fV - std::floor(fV);
    }
    if (fV > 1.0f)
    {
        return std::min(1.0f, std::max(0.0f, fV - std::ceil(fV - 1.0f)));
    }
    return fV;
}

// Heights into 0..1 over [fLow, fLow + fRange], all 0.5 without a range.
void NormaliseHeights(CSkin& cSkin, float fLow, float fRange)
{
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    if (pExtras == nullptr)
    {
        return;
    }
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        float& fHeight = CConversionToolsNode::TileHeight(pExtras[i]);
        fHeight = fRange > 0.0f ? (fHeight - fLow) / fRange : 0.5f;
    }
}
} // namespace

// --- The frame pass ------------------------------------------------------------------------------------------

void CConversionToolsNode::ComputeFrame()
{
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_eBlendSource = RecordEnumeration(REC_BLEND_SOURCE);
    m_bFixedEnabled = false;
    m_vSamples.clear();
    m_vBaseSamples.clear();
    m_asBlendData[0].m_vSamples.clear();
    m_asBlendData[1].m_vSamples.clear();
    m_bTileFailed = false;
    m_bBaseFailed = false;
    m_bHeightInMaterial = RecordEnumeration(REC_VERTEX_HEIGHT_MAP) == 0;
    if (!FetchStartData(nullptr, nullptr))
    {
        m_bValidPosition.store(false);
        return;
    }
    // The start data marks the position valid; the node is valid only once its source passes.
    m_bValidPosition.store(false);
    CNode* pParent = GetNodeParent();
    CNode* pSource = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    if (pSource == nullptr || !pSource->IsMeshNode())
    {
        ReportNewMessage(c_eNotAMesh);
        return;
    }
    const CGenerator* pSourceGenerator = pSource->GetGenerator();
    if (pSourceGenerator == nullptr || CNode::HostOf(pSourceGenerator)->GetNumGeneratedNodes() != 1)
    {
        ReportNewMessage(c_eNotOneNode);
        return;
    }
    pSource->RayStartEdit();
    m_bValidPosition.store(true);
    m_vecTopWorld = m_matStartOrientation * m_vecRegionTop + m_vecStartPosition;
    m_vecBottomWorld = m_matStartOrientation * m_vecRegionBottom + m_vecStartPosition;
    m_vecCustomWorld = m_matStartOrientation * m_vecCustomPoint + m_vecStartPosition;
    EnsureHelpers();
    m_cTileSkin.Clear();
    m_cBaseSkin.Clear();
    m_cVBlendSkin.Clear();
    ComputeTileSetup(pSource);
    if (m_bValidPosition.load() && !m_bTileFailed && !m_bBaseFailed)
    {
        ComputeTileSkin(pSource);
        ComputeVBlendSetup(pSource);
        if (m_bValidPosition.load() && pSource->CanBeStitched())
        {
            m_fVBlendHeightMin = FLT_MAX;
            m_fVBlendHeightMax = -FLT_MAX;
            std::vector<CSkinVertex> vVertices;
            std::vector<CSkinVertexExtra> vExtras;
            std::vector<unsigned int> vIndices;
            ComputeVBlendSkinSectionFromSamples(pSource, m_asBlendData[0], vVertices, vExtras, vIndices);
            ComputeVBlendSkinSectionFromSamples(pSource, m_asBlendData[1], vVertices, vExtras, vIndices);
            StitchMeshTools::GenerateSkinFromVectors(m_cVBlendSkin, vVertices, vIndices, WindModeOf(*this),
                                                     &vExtras);
        }
    }
    FixHeightsForDisplacement();
    m_bFrameComputed = true;
    if (!pSource->CanBeStitched())
    {
        ReportNewMessage(c_eNotAMesh);
    }
}

// --- The tile skin -----------------------------------------------------------------------------------------

void CConversionToolsNode::ComputeTileSkin(CNode* pSource)
{
    if (!m_bValidPosition.load() || pSource == nullptr)
    {
        return;
    }
    if (!pSource->CanBeStitched())
    {
        m_bValidPosition.store(false);
        ReportNewMessage(c_eCannotConvert);
        return;
    }
    CSkin* pFirst = nullptr;
    CSkin* pMesh = nullptr;
    pSource->GetStitchSkin(0, pFirst, pMesh);
    if (pFirst == nullptr || pMesh == nullptr || m_vSamples.empty())
    {
        m_bValidPosition.store(false);
        return;
    }
    const float fClearance = RecordFloat(REC_CLEARANCE);
    const CConversionCourseGrid cGrid(m_vSamples, fClearance);
    const CSkinVertex* pSourceVertices = pMesh->GetVertices();
    const unsigned int* pSourceIndices = pMesh->GetIndices();
    const unsigned int uiSourceVertices = pMesh->GetNumVertices();
    const unsigned int uiTriangles = pMesh->GetNumIndices() / 3u;

    // Choosing triangles: one corner within the clearance takes the whole triangle. New numbers follow
    // first appearance; each source vertex is asked once. A triangle naming a vertex past the mesh is
    // left out.
    std::vector<unsigned int> vNewOf(uiSourceVertices, c_uiUnseen);
    std::vector<signed char> vInside(uiSourceVertices, -1);
    std::vector<unsigned int> vSourceOf;
    std::vector<unsigned int> vIndices;
    vIndices.reserve(1000);
    const auto Inside = [&](unsigned int uiVertex)
    {
        signed char& c = vInside[uiVertex];
        if (c < 0)
        {
            c = InsideClearance(pSourceVertices[uiVertex].m_vecPosition, fClearance, m_vSamples, cGrid) ? 1
                                                                                                        : 0;
        }
        return c == 1;
    };
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        const unsigned int* pCorner = pSourceIndices + 3u * t;
        if (pCorner[0] >= uiSourceVertices || pCorner[1] >= uiSourceVertices ||
            pCorner[2] >= uiSourceVertices)
        {
            continue;
        }
        if (!Inside(pCorner[0]) && !Inside(pCorner[1]) && !Inside(pCorner[2]))
        {
            continue;
        }
        for (int j = 0; j < 3; ++j)
        {
            unsigned int& uiNew = vNewOf[pCorner[j]];
            if (uiNew == c_uiUnseen)
            {
                uiNew = static_cast<unsigned int>(vSourceOf.size());
                vSourceOf.push_back(pCorner[j]);
            }
            vIndices.push_back(uiNew);
        }
    }
    const std::size_t n = vSourceOf.size();

    // The extents become the tile's box, grown while the vertices are mapped.
    OrlBox3 cBox;
    m_fTileHeightMin = FLT_MAX;
    m_fTileRadiusMin = FLT_MAX;
    m_fTileHeightMax = -FLT_MAX;
    m_fTileRadiusMax = -FLT_MAX;
    const float fLocal = RecordFloat(REC_HEIGHT_LOCALIZATION);

    // Unwrapping, one mapping per vertex: a vertex shared by several triangles gets the same values from
    // each, and the bounds only widen. Side 1: next to the wrap from below (U < 0.33), 2: from above.
    struct SMapped
    {
        float m_fU;
        float m_fV;
        float m_fHeight;
        unsigned char m_ucSide;
    };
    std::vector<SMapped> vMapped(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const OrlVec3& p = pSourceVertices[vSourceOf[i]].m_vecPosition;
        cBox.ExpandAround(p);
        SMapped& sMapped = vMapped[i];
        const SCourseMapping sCourse = MapOntoCourse(p, fClearance, m_vSamples, &cGrid);
        const OrlVec3 x = sCourse.m_matBasis.Column(0);
        const OrlVec3 z = sCourse.m_matBasis.Column(2);
        // A line of no length (no segment was found) measures from its point.
        const OrlVec3 q = FootOnLine(sCourse.m_cLine, p);
        sMapped.m_fV = sCourse.m_fV;
        // |p - q| once: the distance, and the divisor that makes the unit direction r.
        OrlVec3 r = p - q;
        const float fOffSquared = r.LengthSquared();
        const float d = std::sqrt(fOffSquared);
        if (fOffSquared != 0.0f)
        {
            r.x /= d;
            r.y /= d;
            r.z /= d;
        }
        const float fAngle = x.AngleTo(r);
        const OrlVec3 c = dvkind::NormalizedCopy(x.Cross(r));
        if (z.Dot(c) > 0.0f)
        {
            sMapped.m_fU = fAngle / 360.0f;
            sMapped.m_ucSide = sMapped.m_fU < c_fSeamLow ? 1u : 0u;
        }
        else
        {
            sMapped.m_fU = (360.0f - fAngle) / 360.0f;
            sMapped.m_ucSide = sMapped.m_fU > c_fSeamHigh ? 2u : 0u;
        }
        if (std::isfinite(d))
        {
            m_fTileRadiusMin = std::min(m_fTileRadiusMin, d);
            m_fTileRadiusMax = std::max(m_fTileRadiusMax, d);
        }
        float fHeight = d;
        if (sCourse.m_fMinRadius < sCourse.m_fMaxRadius)
        {
            fHeight =
                d + ((d - sCourse.m_fMinRadius) / (sCourse.m_fMaxRadius - sCourse.m_fMinRadius) - d) * fLocal;
        }
        if (std::isfinite(fHeight))
        {
            m_fTileHeightMin = std::min(m_fTileHeightMin, fHeight);
            m_fTileHeightMax = std::max(m_fTileHeightMax, fHeight);
        }
        sMapped.m_fHeight = fHeight;
    }
    SetExtents(cBox);

    // Seams: a triangle with corners on both sides of the wrap of U is drawn once on each side (copies with
    // U raised by 1 below 0.667, then lowered by 1 above 0.333, at the end of the lists) and its own entry
    // becomes a triangle of no area.
    const std::size_t uiKept = vIndices.size() / 3;
    const auto IsSeam = [&](std::size_t t)
    {
        return (vMapped[vIndices[3 * t]].m_ucSide | vMapped[vIndices[3 * t + 1]].m_ucSide |
                vMapped[vIndices[3 * t + 2]].m_ucSide) == 3u;
    };
    std::size_t uiSeams = 0;
    for (std::size_t t = 0; t < uiKept; ++t)
    {
        uiSeams += IsSeam(t) ? 1 : 0;
    }
    // The skin is filled in place, as GenerateSkinFromVectors fills it from lists (position w 1, the side
    // records given, whole triangles), without the lists' copy of every vertex.
    const std::size_t uiVertices = n + 6 * uiSeams;
    m_cTileSkin.Clear();
    m_cTileSkin.SetNumVertices(static_cast<unsigned int>(uiVertices));
    m_cTileSkin.SetNumIndices(static_cast<unsigned int>(vIndices.size() + 6 * uiSeams));
    CSkinVertex* pVertices = m_cTileSkin.GetVertices();
    CSkinVertexExtra* pExtras = m_cTileSkin.GetExtras();
    unsigned int* pIndices = m_cTileSkin.GetIndices();
    if (uiVertices > 0)
    {
        // The flat frame of the texture plane in which the tile is drawn: normal +Z, tangent (0, 1, 0) x
        // normal, binormal tangent x normal. The source's own normals are not carried over.
        const OrlVec3 vecNormal(0.0f, 0.0f, 1.0f);
        const OrlVec3 vecTangent = dvkind::NormalizedCopy(OrlVec3(0.0f, 1.0f, 0.0f).Cross(vecNormal));
        const OrlVec3 vecBinormal = dvkind::NormalizedCopy(vecTangent.Cross(vecNormal));
        const CSkinVertexExtra cDefault;
        const auto Fill = [&](std::size_t uiAt, std::size_t uiMapped, float fU)
        {
            CSkinVertex& p = pVertices[uiAt];
            p = pSourceVertices[vSourceOf[uiMapped]];
            p.m_fPositionW = 1.0f;
            p.m_fLodValue = 1.0f;
            p.m_vecNormal = vecNormal;
            p.m_vecTangent = vecTangent;
            p.m_vecBinormal = vecBinormal;
            CSkinVertexExtra& e = pExtras[uiAt];
            e = cDefault;
            TileU(e) = fU;
            TileV(e) = vMapped[uiMapped].m_fV;
            TileHeight(e) = vMapped[uiMapped].m_fHeight;
        };
        for (std::size_t i = 0; i < n; ++i)
        {
            Fill(i, i, vMapped[i].m_fU);
        }
        std::copy(vIndices.begin(), vIndices.end(), pIndices);
        std::size_t uiNext = n;
        std::size_t uiNextIndex = vIndices.size();
        for (std::size_t t = 0; t < uiKept && uiSeams > 0; ++t)
        {
            if (!IsSeam(t))
            {
                continue;
            }
            for (int nSide = 0; nSide < 2; ++nSide)
            {
                for (std::size_t j = 0; j < 3; ++j)
                {
                    const unsigned int uiCorner = vIndices[3 * t + j];
                    float fU = vMapped[uiCorner].m_fU;
                    // U lies in 0..1: one whole turn reaches the other side.
                    if (nSide == 0 && fU < c_fSeamHigh)
                    {
                        fU += 1.0f;
                    }
                    else if (nSide == 1 && fU > c_fSeamLow)
                    {
                        fU -= 1.0f;
                    }
                    Fill(uiNext, uiCorner, fU);
                    pIndices[uiNextIndex++] = static_cast<unsigned int>(uiNext++);
                }
            }
            pIndices[3 * t] = pIndices[3 * t + 1] = pIndices[3 * t + 2] = 0u;
        }
    }

    // Deviation rows: the heights in ten rows along V. A V or height that is not a number joins no row.
    std::vector<std::vector<float>> vRows(c_nDeviationRows);
    const float fRange = m_fTileHeightMax - m_fTileHeightMin;
    for (std::size_t i = 0; i < uiVertices && fRange > 0.0f; ++i)
    {
        const float fV = TileV(pExtras[i]);
        const float fHeight = TileHeight(pExtras[i]);
        if (!std::isfinite(fV) || !std::isfinite(fHeight))
        {
            continue;
        }
        const int nRow = static_cast<int>(WrapIntoUnit(fV) * 9.0f + 0.5f);
        vRows[static_cast<std::size_t>(std::min(c_nDeviationRows - 1, std::max(0, nRow)))].push_back(fHeight);
    }
    m_vTileDeviations.clear();
    MakeDeviations(vRows, m_vTileDeviations);
}

void CConversionToolsNode::FixHeightsForDisplacement()
{
    const float m = (m_fTileRadiusMin + m_fTileRadiusMax) * 0.5f;
    m_fMeanRadius = m;
    m_fRadiusSpread = m > 0.0f ? (m_fTileRadiusMax - m_fTileRadiusMin) / m : 0.0f;
    float fLow = m_fTileHeightMin;
    float fRange = m_fTileHeightMax - fLow;
    NormaliseHeights(m_cTileSkin, fLow, fRange);
    if (m_asBlendData[0].m_bFromCustomPoint)
    {
        fLow = m_fVBlendHeightMin;
        fRange = m_fVBlendHeightMax - fLow;
    }
    NormaliseHeights(m_cVBlendSkin, fLow, fRange);
}

// --- The export chunk --------------------------------------------------------------------------------------

void CConversionToolsNode::GatherExportData(CTreeGeometry& cGeometry)
{
    if (!m_bExportingMaps)
    {
        return;
    }
    CNode* pSource = SourceNode();
    int nMaterial = -10;
    if (pSource != nullptr)
    {
        pSource->InheritMaterialId(pSource->GetBranchMaterialIndex(), nMaterial);
    }
    STreeGeometryChunk sChunk;
    sChunk.m_pNode = this;
    sChunk.m_pGenerator = m_pGenerator;
    sChunk.m_eGeometryType = GEOMETRY_BRANCHES;
    sChunk.m_nMaterial = nMaterial;
    sChunk.m_pSkin = &m_cTileSkin;
    sChunk.m_fUnwrapValue = 1.0f;
    if (m_cVBlendSkin.GetNumIndices() > 0)
    {
        sChunk.m_nBlendMaterial = nMaterial;
        sChunk.m_pBlendSkin = &m_cVBlendSkin;
        sChunk.m_nBlendMaskSlot0 = RecordEnumeration(REC_TOP_MASK);
        sChunk.m_nBlendMaskSlot1 = RecordEnumeration(REC_BOTTOM_MASK);
        sChunk.m_bBlendMasks = true;
    }
    else
    {
        sChunk.m_nBlendMaterial = -1;
        sChunk.m_pBlendSkin = nullptr;
    }
    cGeometry.AddChunk(sChunk);
}
