#include "generators/kind/StitchMeshTools.h"
#include "generators/stitch/CStitchNode.h"

#include "geometry/CVertexEditor.h"
#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Polygon stealing: the triangles of the joint region leave the weld parent's (or the child's) skin and
// become the stitch's own, cut exactly along its planes. A removed triangle keeps its place in the source
// skin with three 0 indices.

namespace
{
constexpr int c_nCannotBeStitched = 79;
constexpr int c_nVertexEditsLost = 103;

bool Above(const OrlPlane& cPlane, const OrlVec3& p)
{
    return cPlane.Normal().Dot(p) + cPlane.d > 0.0f;
}

bool IsRemovedTriangle(const unsigned int* pTri)
{
    return pTri[0] == 0 && pTri[1] == 0 && pTri[2] == 0;
}

// Source indices renumbered by first appearance: a dense table from source to new number (c_uiUnset
// where not yet seen) and the sources in the order of their new numbers.
constexpr unsigned int c_uiUnset = ~0u;

unsigned int Renumber(std::vector<unsigned int>& vNewOf, std::vector<unsigned int>& vSources,
                      unsigned int uiSource)
{
    unsigned int& uiNew = vNewOf[uiSource];
    if (uiNew == c_uiUnset)
    {
        uiNew = static_cast<unsigned int>(vSources.size());
        vSources.push_back(uiSource);
    }
    return uiNew;
}

// What the selections ask of one vertex, found for every vertex in one pass along the records, which the
// scan of the triangles after it reads no more.
constexpr unsigned char c_ucAbove = 1;
constexpr unsigned char c_ucBeyondTop = 2;
constexpr unsigned char c_ucInCylinder = 4;
constexpr unsigned char c_ucInCone = 8;
} // namespace

Dravolith::EWindMode CStitchNode::WindMode() const
{
    CNodeModelHost* pModel = GetModelHost();
    return pModel != nullptr ? static_cast<Dravolith::EWindMode>(pModel->GetWindStateMgr().GetMode())
                             : Dravolith::ENGINE;
}

void CStitchNode::SplitPass(const OrlPlane& cPlane, std::vector<CSkinVertex>& vVertices,
                            std::vector<unsigned int>& vIndices, Dravolith::EWindMode eMode,
                            bool bRemoveAbove, bool bMark, std::vector<OrlVec3>* pCutPoints,
                            std::vector<unsigned int>* pCutIndices)
{
    StitchMeshTools::SplitTrianglesWithPlane(cPlane, vVertices, vIndices, eMode, bRemoveAbove, bMark,
                                             pCutPoints, pCutIndices);
    StitchMeshTools::DropRemovedIndices(vIndices);
}

void CStitchNode::ReportStealEntry(int nEntry)
{
    ReportNewMessage(static_cast<EMessage>(nEntry));
}

void CStitchNode::RefreshCaster(CNode& cSource, CSkin& cSkin, unsigned int uiRemoved)
{
    CRayCast& cCaster = cSource.m_cRayCast;
    if (uiRemoved > 0 && cCaster.IsStarted() && cCaster.GetSkin() == &cSkin)
    {
        cCaster.Update(&cSkin);
    }
}

bool CStitchNode::OpenSteal(CNode* pSource, int nLod, bool bClearWithoutSkins, CSkin*& pSkin)
{
    pSkin = nullptr;
    if (!m_bValidPosition || pSource == nullptr)
    {
        return false;
    }
    if (!pSource->CanBeStitched())
    {
        m_bValidPosition = false;
        ReportStealEntry(c_nCannotBeStitched);
        return false;
    }
    CSkin* pFirst = nullptr;
    CSkin* pSecond = nullptr;
    pSource->GetStitchSkin(nLod, pFirst, pSecond);
    if (pFirst == nullptr || pSecond == nullptr)
    {
        if (bClearWithoutSkins)
        {
            m_bValidPosition = false;
        }
        return false;
    }
    // An axis of no length gives no planes to cut with.
    const float fHeight = RecordFloat(REC_BLEND_HEIGHT) * m_fContactRadius;
    if (!(fHeight > 0.0f) || !((m_vTopPoint - m_vBasePoint).LengthSquared() > 0.0f))
    {
        m_bValidPosition = false;
        return false;
    }
    pSkin = pSecond;
    return true;
}

unsigned int CStitchNode::SelectParentTriangles(CSkin& cSource, const OrlPlane& cBase, const OrlPlane& cTop,
                                                const OrlVec3& vecCentre, float fRadius, float fSpread,
                                                std::vector<unsigned int>& vSources,
                                                std::vector<unsigned int>& vIndices)
{
    unsigned int uiCount = 0;
    unsigned int* pIndices = cSource.GetIndices();
    const unsigned int uiVertices = cSource.GetNumVertices();
    const unsigned int uiIndices = cSource.GetNumIndices() / 3 * 3;
    std::vector<unsigned int> vNewOf(uiVertices, c_uiUnset);
    const std::vector<unsigned char> vFlags = VertexFlags(
        cSource,
        [&](const OrlVec3& p)
        {
            OrlVec3 q;
            float h = 0.0f;
            cBase.ProjectPointToPlaneWithDistance(p, q, h);
            const float r = (q - vecCentre).Length();
            return static_cast<unsigned char>(
                (h > 0.0f ? c_ucAbove : 0) | (Above(cTop, p) ? c_ucBeyondTop : 0) |
                (r <= fRadius ? c_ucInCylinder : 0) | (r < fRadius + h * fRadius * fSpread ? c_ucInCone : 0));
        });
    const unsigned char* pFlags = vFlags.data();
    for (unsigned int i = 0; i < uiIndices; i += 3)
    {
        unsigned int* pTri = pIndices + i;
        if (IsRemovedTriangle(pTri) || pTri[0] >= uiVertices || pTri[1] >= uiVertices ||
            pTri[2] >= uiVertices)
        {
            continue;
        }
        const unsigned char uc0 = pFlags[pTri[0]];
        const unsigned char uc1 = pFlags[pTri[1]];
        const unsigned char uc2 = pFlags[pTri[2]];
        const unsigned int uiAll = uc0 & uc1 & uc2;
        const unsigned int uiAny = uc0 | uc1 | uc2;
        const bool bAnyAbove = (uiAny & c_ucAbove) != 0;
        const bool bAllBeyondTop = (uiAll & c_ucBeyondTop) != 0;
        const bool bInCylinder = (uiAll & c_ucInCylinder) != 0;
        const bool bInCone = (uiAll & c_ucInCone) != 0;
        if (!bAnyAbove || !(bInCylinder || bInCone))
        {
            continue;
        }
        ++uiCount;
        const unsigned int auiTri[3] = {pTri[0], pTri[1], pTri[2]};
        pTri[0] = pTri[1] = pTri[2] = 0;
        if (bInCylinder && !bAllBeyondTop)
        {
            for (unsigned int uiSource : auiTri)
            {
                vIndices.push_back(Renumber(vNewOf, vSources, uiSource));
            }
        }
    }
    return uiCount;
}

void CStitchNode::BuildStolenVertices(const CSkin& cSource, const std::vector<unsigned int>& vSources,
                                      bool bResetWind, Dravolith::EWindMode eMode,
                                      std::vector<CSkinVertex>& vVertices)
{
    // Each copy made in place, with no default vertex written first.
    vVertices.clear();
    vVertices.reserve(RoomForCuts(vSources.size()));
    const CSkinVertex* pVertices = cSource.GetVertices();
    const SBranchWindData sWind(eMode);
    for (std::size_t i = 0; i < vSources.size(); ++i)
    {
        CSkinVertex& cVertex = vVertices.emplace_back(pVertices[vSources[i]]);
        cVertex.m_fPositionW = 1.0f;
        cVertex.m_fLodValue = 1.0f;
        if (bResetWind)
        {
            cVertex.m_sWindData = sWind;
        }
    }
}

void CStitchNode::ApplyVertexEdits(CSkin& cSkin, int nSkin, int nLod)
{
    if (CVertexEditor* pEditor = GetVertexEditor(nSkin, nLod, true))
    {
        if (pEditor->InitFromSkin(this, &cSkin, nSkin, nLod))
        {
            ReportStealEntry(c_nVertexEditsLost);
        }
        pEditor->ApplyEditsToSkin();
        pEditor->ApplyRotateEditsToSkin();
    }
}

int CStitchNode::InheritFrom(CNode& cSource)
{
    int nMaterial = -10;
    cSource.InheritMaterialId(cSource.GetBranchMaterialIndex(), nMaterial);
    return nMaterial;
}

unsigned int CStitchNode::SelectStolenTriangles(CSkin& cSource, bool bResetWind, Dravolith::EWindMode eMode,
                                                std::vector<CSkinVertex>& vVertices,
                                                std::vector<unsigned int>& vIndices) const
{
    std::vector<unsigned int> vSources;
    vIndices.reserve(1000);
    const float fRadius = RecordFloat(REC_BLEND_CLEARANCE) * m_fContactRadius;
    const float fSpread = RecordFloat(REC_BLEND_CLEARANCE_SPREAD) / 10.0f;
    const unsigned int uiCount = SelectParentTriangles(cSource, m_cBasePlane, m_cTopPlane, m_vBasePoint,
                                                       fRadius, fSpread, vSources, vIndices);
    BuildStolenVertices(cSource, vSources, bResetWind, eMode, vVertices);
    return uiCount;
}

float CStitchNode::WeldCutSteal(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices,
                                std::size_t uiStolen, float fUvTolerance) const
{
    // The tolerance is the scale times half the least distance above 0.00001 between two of the
    // vertices. Two vertices that agree within it along every axis lie at most the square root of 3 times
    // it apart: with a scale of at most 1.1, less than 0.96 of that least distance (the float distance
    // too), so that only a pair within 0.00001 of each other can agree. When the stolen vertices hold no
    // such pair, none of them agrees with another: they are welded already, and the weld merges the
    // cut's points alone into them.
    const float fScale = RecordFloat(REC_SETTINGS_WELD_SCALE_POSITION);
    bool bStolenApart = false;
    const float fTolerance = fScale * ComputeTolerance(vVertices, uiStolen, bStolenApart);
    const std::size_t uiWelded = bStolenApart && fScale <= 1.1f ? uiStolen : 0;
    StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, fUvTolerance, nullptr, uiWelded);
    return fTolerance;
}

void CStitchNode::Steal(SLod& sLod, int nLod, CNode* pSource)
{
    CSkin* pSkin = nullptr;
    if (!OpenSteal(pSource, nLod, false, pSkin))
    {
        return;
    }
    const Dravolith::EWindMode eMode = WindMode();
    std::vector<unsigned int> vIndices;
    std::vector<CSkinVertex> vVertices;
    const unsigned int uiCount = SelectStolenTriangles(*pSkin, true, eMode, vVertices, vIndices);
    RefreshCaster(*pSource, *pSkin, uiCount);

    const float fUvTolerance = RecordFloat(REC_SETTINGS_WELD_SCALE_UV) * 1.0e-6f;
    const bool bCut = m_eStyle == STYLE_CUT;
    const std::size_t uiStolen = vVertices.size();
    SplitPass(m_cBasePlane, vVertices, vIndices, eMode, bCut, true, nullptr, nullptr);
    const float fTolerance = WeldCutSteal(vVertices, vIndices, uiStolen, fUvTolerance);
    if (!bCut)
    {
        // A cut that marks nothing only appends its new vertices, so the weld after it merges those alone
        // into the vertices welded before.
        std::size_t uiWelded = vVertices.size();
        SplitPass(m_cTopPlane, vVertices, vIndices, eMode, true, false, nullptr, nullptr);
        StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, fUvTolerance, nullptr, uiWelded);
        const int nSegments = RecordInt(REC_BLEND_GEOMETRY_SEGMENTS);
        if (nSegments >= 2)
        {
            std::vector<float> vDistribution;
            m_acOffsetProperties[REC_BLEND_GEOMETRY_SEGMENTS].ComputeCustomDistribution(
                static_cast<unsigned int>(std::min(nSegments, 15)), vDistribution,
                dvkind::GeneratorProfileCurve(m_pGenerator, REC_BLEND_GEOMETRY_SEGMENTS), m_vEdits, false);
            OrlVec3 vecNormal = m_cBasePlane.Normal();
            vecNormal.Normalize();
            for (std::size_t k = 1; k < vDistribution.size(); ++k)
            {
                const OrlPlane cPlane(vecNormal,
                                      m_vBasePoint + (m_vTopPoint - m_vBasePoint) * vDistribution[k]);
                uiWelded = vVertices.size();
                SplitPass(cPlane, vVertices, vIndices, eMode, false, false, nullptr, nullptr);
                StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, fUvTolerance, nullptr,
                                              uiWelded);
            }
        }
        // Every cut above is welded right after it, and a weld of welded vertices keeps them all as they
        // are: no further weld is needed.
    }

    CSkin& cMain = sLod.m_cMainSkin;
    cMain.Clear();
    cMain.SetNumVertices(static_cast<unsigned int>(vVertices.size()));
    const SBranchWindData sWind(eMode);
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        CSkinVertex& cVertex = cMain.GetVertices()[i];
        cVertex = vVertices[i];
        cVertex.m_vecLodPosition = cVertex.m_vecPosition;
        cVertex.m_sWindData = sWind;
        CSkinVertexExtra::SetDefaultValues(&cMain.GetExtras()[i]);
    }
    if (!vVertices.empty())
    {
        cMain.CopyIndices(vIndices);
    }
    TesselateWithinBudget(cMain, RecordFloat(REC_BLEND_GEOMETRY_TESSELATE));

    m_nInheritedMaterialId = InheritFrom(*pSource);
    if (nLod == 0)
    {
        pSource->ReportStolenPolygons(uiCount, 0);
    }
    ApplyVertexEdits(cMain, 0, nLod);
}

void CStitchNode::TesselateWithinBudget(CSkin& cSkin, float fGrowth)
{
    if (!(fGrowth > 0.0f) || cSkin.GetNumIndices() < 3)
    {
        return;
    }
    // Each split adds about one vertex per new triangle: the grown count stays within the budget.
    const double dTriangles = static_cast<double>(cSkin.GetNumIndices() / 3);
    const double dRoom = static_cast<double>(CStitchNode::c_uiMaxTessellatedVertices) -
                         static_cast<double>(cSkin.GetNumVertices());
    const double dLargest = dRoom > dTriangles ? dRoom / dTriangles : 0.0;
    if (static_cast<double>(fGrowth) > dLargest)
    {
        ReportStealEntry(c_nTessellationCappedMessage);
        fGrowth = static_cast<float>(dLargest);
    }
    if (fGrowth > 0.0f)
    {
        cSkin.Tesselate(fGrowth, m_cTessellationScratch);
    }
}

void CStitchNode::StealFromParent(SLod& sLod, CNode* pSource, int nLod)
{
    CSkin* pSkin = nullptr;
    if (!OpenSteal(pSource, nLod, true, pSkin))
    {
        return;
    }
    const Dravolith::EWindMode eMode = WindMode();
    std::vector<unsigned int> vIndices;
    std::vector<CSkinVertex> vVertices;
    const unsigned int uiCount = SelectStolenTriangles(*pSkin, false, eMode, vVertices, vIndices);
    RefreshCaster(*pSource, *pSkin, uiCount);
    StitchMeshTools::GenerateSkinFromVectors(m_cStolenParentSkin, vVertices, vIndices, eMode, nullptr);

    const float fUvTolerance = RecordFloat(REC_SETTINGS_WELD_SCALE_UV) * 1.0e-6f;
    std::vector<unsigned int> vCutIndices;
    sLod.m_vParentCutPoints.clear();
    const std::size_t uiStolen = vVertices.size();
    SplitPass(m_cBasePlane, vVertices, vIndices, eMode, true, true, &sLod.m_vParentCutPoints, &vCutIndices);
    const float fTolerance = WeldCutSteal(vVertices, vIndices, uiStolen, fUvTolerance);
    // The top cut marks nothing and only appends its new vertices: the weld after it merges those alone
    // into the vertices welded before.
    const std::size_t uiWelded = vVertices.size();
    SplitPass(m_cTopPlane, vVertices, vIndices, eMode, true, false, nullptr, nullptr);
    StitchMeshTools::WeldVertices(vVertices, vIndices, fTolerance, fUvTolerance, &vCutIndices, uiWelded);

    StitchMeshTools::GenerateSkinFromVectors(sLod.m_cMainSkin, vVertices, vIndices, eMode, nullptr);
    sLod.m_vParentCutPoints.clear();
    const unsigned int uiVertices = sLod.m_cMainSkin.GetNumVertices();
    for (unsigned int uiIndex : vCutIndices)
    {
        if (uiIndex < uiVertices)
        {
            sLod.m_vParentCutPoints.push_back(sLod.m_cMainSkin.GetVertices()[uiIndex].m_vecPosition);
        }
    }

    m_nInheritedMaterialId = InheritFrom(*pSource);
    pSource->ReportStolenPolygons(uiCount, 0);
    ApplyVertexEdits(sLod.m_cMainSkin, 0, nLod);
}

void CStitchNode::SelectChildRegion(const CSkin& cSource, SChildRegion& sRegion) const
{
    sRegion.m_pSkin = &cSource;
    sRegion.m_vSlots.clear();
    sRegion.m_vSources.clear();
    sRegion.m_vIndices.clear();
    sRegion.m_vIndices.reserve(1000);
    const float fRadius = RecordFloat(REC_BLEND_CLEARANCE) * m_fContactRadius;
    const float fRadiusSquared = fRadius * fRadius;
    const OrlVec3 vecNormal = m_cTopPlane.Normal();
    const unsigned int* pIndices = cSource.GetIndices();
    const unsigned int uiVertices = cSource.GetNumVertices();
    const unsigned int uiIndices = cSource.GetNumIndices() / 3 * 3;
    std::vector<unsigned int> vNewOf(uiVertices, c_uiUnset);
    const std::vector<unsigned char> vFlags =
        VertexFlags(cSource,
                    [&](const OrlVec3& p)
                    {
                        const float fDistance = vecNormal.Dot(p) + m_cTopPlane.d;
                        const bool bWithin =
                            (p - vecNormal * fDistance - m_vTopPoint).LengthSquared() <= fRadiusSquared;
                        return static_cast<unsigned char>((fDistance > 0.0f ? c_ucBeyondTop : 0) |
                                                          (bWithin ? c_ucInCylinder : 0));
                    });
    const unsigned char* pFlags = vFlags.data();
    for (unsigned int i = 0; i < uiIndices; i += 3)
    {
        const unsigned int* pTri = pIndices + i;
        if (IsRemovedTriangle(pTri) || pTri[0] >= uiVertices || pTri[1] >= uiVertices ||
            pTri[2] >= uiVertices)
        {
            continue;
        }
        const unsigned int uiAll = pFlags[pTri[0]] & pFlags[pTri[1]] & pFlags[pTri[2]];
        const bool bAllBeyond = (uiAll & c_ucBeyondTop) != 0;
        const bool bWithin = (uiAll & c_ucInCylinder) != 0;
        if (bAllBeyond || !bWithin)
        {
            continue;
        }
        sRegion.m_vSlots.push_back(i);
        for (int c = 0; c < 3; ++c)
        {
            sRegion.m_vIndices.push_back(Renumber(vNewOf, sRegion.m_vSources, pTri[c]));
        }
    }
}

void CStitchNode::StealFromChild(SLod& sLod, CNode* pSource, int nLod)
{
    StealFromChild(sLod, pSource, nLod, nullptr);
}

void CStitchNode::StealFromChild(SLod& sLod, CNode* pSource, int nLod, const SChildRegion* pKnown)
{
    CSkin* pSkin = nullptr;
    if (!OpenSteal(pSource, nLod, true, pSkin))
    {
        return;
    }
    const Dravolith::EWindMode eMode = WindMode();
    SChildRegion sFound;
    if (pKnown == nullptr || pKnown->m_pSkin != pSkin)
    {
        SelectChildRegion(*pSkin, sFound);
        pKnown = &sFound;
    }
    unsigned int* pIndices = pSkin->GetIndices();
    for (unsigned int uiSlot : pKnown->m_vSlots)
    {
        pIndices[uiSlot] = pIndices[uiSlot + 1] = pIndices[uiSlot + 2] = 0;
    }
    const unsigned int uiCount = static_cast<unsigned int>(pKnown->m_vSlots.size());
    const std::vector<unsigned int>& vSources = pKnown->m_vSources;
    std::vector<unsigned int> vIndices = pKnown->m_vIndices;
    RefreshCaster(*pSource, *pSkin, uiCount);
    std::vector<CSkinVertex> vVertices;
    BuildStolenVertices(*pSkin, vSources, true, eMode, vVertices);
    StitchMeshTools::GenerateSkinFromVectors(m_cStolenChildSkin, vVertices, vIndices, eMode, nullptr);

    sLod.m_vChildCutPoints.clear();
    const std::size_t uiStolen = vVertices.size();
    SplitPass(m_cChildCutPlane, vVertices, vIndices, eMode, true, true, &sLod.m_vChildCutPoints, nullptr);
    const float fUvTolerance = RecordFloat(REC_SETTINGS_WELD_SCALE_UV) * 1.0e-6f;
    WeldCutSteal(vVertices, vIndices, uiStolen, fUvTolerance);
    StitchMeshTools::GenerateSkinFromVectors(sLod.m_cChildBandSkin, vVertices, vIndices, eMode, nullptr);

    pSource->ReportStolenPolygons(uiCount, 0);
    ApplyVertexEdits(sLod.m_cChildBandSkin, 2, nLod);
}
