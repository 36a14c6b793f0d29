// Hand-drawn and click-place editing of the model: strokes that become new hand-drawn nodes, the
// generators that take them, conversions to and from hand-drawn form, hand-drawn targets and sources,
// and the generators that take click places.
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "model/services/AppServices.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CPointSpline.h"
#include "framework/CRandom.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

const char* const CTreeModel::c_szHandDrawnTrunkTemplate = "/../internal_templates/hand_drawn_trunk.dvt";
const char* const CTreeModel::c_szHandDrawnBranchTemplate = "/../internal_templates/hand_drawn_branch.dvt";
const char* const CTreeModel::c_szHandDrawnSubDBranchTemplate =
    "/../internal_templates/hand_drawn_subd_branch.dvt";
const char* const CTreeModel::c_szHandDrawnTargetTemplate = "/../internal_templates/hand_drawn_target.dvt";
const char* const CTreeModel::c_szClickPlaceTemplate = "/../internal_templates/click_place.dvt";

namespace
{
using dvmodel::App;

const char* const c_szHandDrawnNodeLabel = "hand drawn node";
const char* const c_szToggleLabel = "Toggle hand drawn";

void RecordUndo(OrlSandboxIcon* pObject, const char* szLabel, bool bCreated)
{
    if (App() != nullptr && pObject != nullptr)
        App()->AddToUndoBuffer(pObject, szLabel, bCreated);
}

std::string TemplatePath(const char* szRelative)
{
    const std::string strExe = App() != nullptr ? App()->GetExePath() : std::string();
    return strExe + szRelative;
}

// The generators a template load appended (those past nBefore), and the level the template is based
// on: the smallest level among them (a level of 0 counts as unset). The taker is the last one at it.
struct SAppended
{
    std::vector<CGenerator*> m_vGenerators;
    int m_nBaseLevel = 0;
    CGenerator* m_pTaker = nullptr;
};

SAppended Appended(const std::vector<CGenerator*>& vGenerators, size_t nBefore)
{
    SAppended sAppended;
    if (vGenerators.size() <= nBefore)
        return sAppended;
    sAppended.m_vGenerators.assign(vGenerators.begin() + static_cast<std::ptrdiff_t>(nBefore),
                                   vGenerators.end());
    for (const CGenerator* pGenerator : sAppended.m_vGenerators)
    {
        if (pGenerator->GetLevel() < sAppended.m_nBaseLevel || sAppended.m_nBaseLevel == 0)
            sAppended.m_nBaseLevel = pGenerator->GetLevel();
    }
    for (CGenerator* pGenerator : sAppended.m_vGenerators)
    {
        if (pGenerator->GetLevel() == sAppended.m_nBaseLevel)
            sAppended.m_pTaker = pGenerator;
    }
    return sAppended;
}

// A level worked out from other levels: summed in 64 bits, where no pair of stored levels overflows, and
// kept within the levels that a document holds.
int LevelFrom(std::int64_t llLevel)
{
    return static_cast<int>(std::clamp<std::int64_t>(llLevel, 0, CGenerator::c_nMaxLevel));
}

// One seed of a stroke: a draw of the stream times 2^31, truncated.
unsigned int NextSeed(CRandom& cRandom)
{
    return static_cast<unsigned int>(static_cast<int>(2147483648.0 * static_cast<double>(cRandom.GetNext())));
}

// After a conversion: the view and the property bars at once.
void RedrawViewAndBars()
{
    ViewNotices().RedrawActiveView();
    ViewNotices().RedrawPropertyBars(true, true);
}

// Clears the hand-drawn target flag of every child of pParent.
void ClearTargetsBelow(const CTreeModel& cModel, const CGenerator* pParent)
{
    std::vector<CGenerator*> vChildren;
    cModel.GetAllGeneratorsLinkedFrom(pParent, vChildren);
    for (CGenerator* pChild : vChildren)
        pChild->m_bHandDrawnTarget = false;
}
} // namespace

// --- Strokes ---------------------------------------------------------------------------------------------

bool CTreeModel::StubNewHandDrawnNode(CNode* pStrokeNode, float fStartPercent, float fAnglePercent,
                                      const OrlVec3& vecPoint, const OrlVec3& vecDirection)
{
    m_pHandDrawnStrokeNode = pStrokeNode;
    if (pStrokeNode == nullptr)
        return false;
    CGenerator* pSource = pStrokeNode->GetGenerator();
    if (pSource == nullptr)
    {
        if (App() != nullptr)
            App()->PrintToConsole(
                "<warning>The node %s belongs to no generator; no hand-drawn node was made.\n",
                pStrokeNode->GetName().c_str());
        m_pHandDrawnStrokeNode = nullptr;
        return false;
    }
    if (App() != nullptr)
        App()->SelectAll(false, false);
    const bool bSubDivStroke = pStrokeNode->IsSubDivNode();
    KillControlPoints(nullptr, true);
    RecordUndo(pStrokeNode, c_szHandDrawnNodeLabel, false);
    m_pHoverObject = nullptr;

    // A child that takes strokes already.
    std::vector<CGenerator*> vChildren;
    GetAllGeneratorsLinkedFrom(pSource, vChildren);
    CGenerator* pTaker = nullptr;
    for (CGenerator* pChild : vChildren)
    {
        if (!pChild->m_bHandDrawn || !pChild->m_bHandDrawnTarget)
            continue;
        pTaker = pChild;
        const CNode* pTemplate = pChild->GetTemplateNode();
        if (pTemplate != nullptr && pTemplate->RestrictToOneChild() && pChild->GetNumGeneratedNodes() == 1)
        {
            // The kind takes one node per generator: a copy of the generator takes the stroke.
            pTaker = m_pDocument != nullptr ? m_pDocument->DuplicateGeneratorWithLink(pChild) : nullptr;
        }
        break;
    }
    bool bCageFound = false;
    if (pTaker == nullptr)
    {
        for (CGenerator* pChild : vChildren)
        {
            if (pChild->GetTemplateNode() == nullptr || !pChild->GetTemplateNode()->IsSubDivCage())
                continue;
            std::vector<CGenerator*> vCageChildren;
            GetAllGeneratorsLinkedFrom(pChild, vCageChildren);
            const auto it =
                std::find_if(vCageChildren.begin(), vCageChildren.end(),
                             [](const CGenerator* p) { return p->m_bHandDrawn && p->m_bHandDrawnTarget; });
            if (it != vCageChildren.end())
            {
                pTaker = *it;
                break;
            }
            bCageFound = true;
        }
    }

    bool bMadeTaker = false;
    CLink* pNewLink = nullptr;
    if (pTaker != nullptr)
    {
        RecordUndo(pTaker, c_szHandDrawnNodeLabel, false);
    }
    else
    {
        const int nNewLevel = LevelFrom(std::int64_t{pSource->GetLevel()} + 1);
        if (m_pDocument != nullptr)
        {
            const char* szTemplate = c_szHandDrawnBranchTemplate;
            if (nNewLevel == 1)
                szTemplate = c_szHandDrawnTrunkTemplate;
            else if (bSubDivStroke)
                szTemplate = c_szHandDrawnSubDBranchTemplate;
            else if (pStrokeNode->IsMeshNode())
                szTemplate = c_szHandDrawnTargetTemplate;
            const size_t nBefore = m_vGenerators.size();
            if (!m_pDocument->LoadTemplateFile(TemplatePath(szTemplate), true, true))
            {
                m_pHandDrawnStrokeNode = nullptr;
                m_pHandDrawnNode = nullptr;
                return false;
            }
            const SAppended sAppended = Appended(m_vGenerators, nBefore);
            for (CGenerator* pGenerator : sAppended.m_vGenerators)
                pGenerator->SetLevel(
                    LevelFrom(std::int64_t{pGenerator->GetLevel()} - sAppended.m_nBaseLevel + nNewLevel));
            pTaker = sAppended.m_pTaker;
            if (pTaker != nullptr)
                pTaker->MatchStyles(pSource);
        }
        if (pTaker == nullptr)
            pTaker = CObjectManager::NewGenerator(this, GetNodeTemplate(std::string("Branch")));
        if (pTaker == nullptr)
        {
            OrlInternalError("", " No generator could be made for a hand-drawn node.\n");
            m_pHandDrawnStrokeNode = nullptr;
            m_pHandDrawnNode = nullptr;
            return false;
        }
        bMadeTaker = true;
        pTaker->SetLevel(nNewLevel);
        pTaker->SetHandDrawn(true);
        pTaker->m_bHandDrawnTarget = true;
        if (!bCageFound && !bSubDivStroke)
            pTaker->SetName(UniqueGeneratorName(nNewLevel == 1 ? "Trunk" : "Branches", pTaker));
        pNewLink = CObjectManager::NewLink(this, pSource, pTaker);
        pTaker->m_bEverBeenLinked = true;
    }
    if (App() != nullptr)
        App()->OrganizeSandbox(false);

    // The drawn nodes' seeds come from the model's seed source, never the clock.
    CRandom& cSeeds = m_cSeedSource;
    CNode* pTemplate = pTaker->GetTemplateNode();
    if (pTemplate == nullptr)
    {
        m_pHandDrawnStrokeNode = nullptr;
        return false;
    }
    m_pHandDrawnNode = pTemplate->Clone().release();
    m_pHandDrawnNode->SetGenerator(pTaker);
    OrlVec3 vecOut = vecDirection;
    StubItOut(m_pHandDrawnNode, pStrokeNode, fStartPercent, fAnglePercent, NextSeed(cSeeds), vecPoint,
              vecDirection, vecOut);

    // A hand-drawn first descendant gets an end piece at the base of the new node.
    std::vector<CGenerator*> vDescendants;
    GetAllDescendantsOf(pTaker, vDescendants);
    if (!vDescendants.empty() && vDescendants.front()->m_bHandDrawn &&
        vDescendants.front()->GetTemplateNode() != nullptr)
    {
        CNode* pEnd = vDescendants.front()->GetTemplateNode()->Clone().release();
        pEnd->SetGenerator(vDescendants.front());
        OrlVec3 vecScratch;
        StubItOut(pEnd, m_pHandDrawnNode, 0.0f, 0.0f, NextSeed(cSeeds), vecPoint, -vecOut, vecScratch);
    }

    ViewNotices().RedrawActiveView();
    RecordUndo(m_pHandDrawnNode, c_szHandDrawnNodeLabel, true);
    if (bMadeTaker)
        RecordUndo(pTaker, c_szHandDrawnNodeLabel, true);
    RecordUndo(pNewLink, c_szHandDrawnNodeLabel, true);
    RecordUndo(m_pHandDrawnNode->GetSupportNode(), c_szHandDrawnNodeLabel, true);
    return true;
}

void CTreeModel::StubItOut(CNode* pNewNode, CNode* pParentNode, float fStartPercent, float fAnglePercent,
                           unsigned int uiSeed, const OrlVec3& vecPoint, const OrlVec3& vecDirection,
                           OrlVec3& vecOutDirection)
{
    if (pNewNode == nullptr || pParentNode == nullptr)
        return;
    pNewNode->SetAbsoluteStartPercent(fStartPercent);
    pNewNode->SetRelativeStartPercent(fStartPercent);

    // Hit from behind, the parent's surface gives the direction.
    const OrlRay cRay(vecPoint - vecDirection * (pParentNode->GetSize() * 0.01f), vecDirection);
    CSkinVertex cHit;
    CSkinVertexExtra cExtra;
    const OrlVec3 vecFound =
        pParentNode->RayIntersectsReverse(cRay, cHit, cExtra) ? cHit.m_vecNormal : vecDirection;
    pNewNode->SetHandDrawnGenerationData(vecPoint, vecFound, pParentNode);
    vecOutDirection = vecFound;
    pNewNode->SetAngleStartPercent(fAnglePercent);

    CGenerator* pGenerator = pNewNode->GetGenerator();
    if (pGenerator != nullptr)
    {
        char szName[512];
        std::snprintf(szName, sizeof(szName), "%s.%d", pGenerator->GetName().c_str(),
                      static_cast<int>(pGenerator->GetNumGeneratedNodes()));
        pNewNode->SetName(szName);
        pGenerator->AddNode(pNewNode);
    }
    pParentNode->AddChild(pNewNode, true);
    pNewNode->m_uiSeedId = uiSeed;
    pNewNode->SetInheritedSizeScalar(pParentNode->GetEffectiveSizeScalar());
    if (pGenerator != nullptr)
        pGenerator->ComputeNodeValues(pNewNode, false, true);
    pNewNode->StubHandDrawn(vecPoint, pNewNode->GetCurveFitForNewHandDrawnObjects(), vecFound);
}

void CTreeModel::HandDrawing(const std::vector<OrlVec3>& /*vPoints*/) {}

void CTreeModel::StopHandDrawing()
{
    if (m_pHandDrawnNode != nullptr)
    {
        m_pHandDrawnNode->AccountForHandDrawnSize();
        m_pHandDrawnNode->UpdateControlPoints();
    }
    m_pHandDrawnStrokeNode = nullptr;
    m_pHandDrawnNode = nullptr;
}

// --- Targets and sources ---------------------------------------------------------------------------------

bool CTreeModel::AtLeastOneHandDrawnGeneratorSelected() const
{
    return std::any_of(m_vGenerators.begin(), m_vGenerators.end(),
                       [](const CGenerator* pGenerator)
                       { return pGenerator->m_bHandDrawn && pGenerator->IsSelected(); });
}

void CTreeModel::ForceTargetOnThisGenerator(CGenerator* pGenerator)
{
    if (pGenerator != nullptr && pGenerator->m_bHandDrawn)
    {
        std::vector<CGenerator*> vParents;
        GetAllGeneratorsLinkedTo(pGenerator, vParents);
        if (vParents.size() == 1)
            ClearTargetsBelow(*this, vParents.front());
        pGenerator->m_bHandDrawnTarget = true;
    }
    ViewNotices().RedrawGenerationEditor(false);
}

void CTreeModel::ToggleHandDrawnSourceOnSelectedGenerators()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (pGenerator->IsSelected())
            pGenerator->m_bHandDrawnSource = !pGenerator->m_bHandDrawnSource;
    }
    ViewNotices().RedrawGenerationEditor(false);
}

void CTreeModel::ToggleTargetsOnSelectedGenerators()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (!pGenerator->IsSelected() || !pGenerator->m_bHandDrawn)
            continue;
        if (pGenerator->m_bHandDrawnTarget)
        {
            pGenerator->m_bHandDrawnTarget = false;
            continue;
        }
        if (CGenerator* pParent = GetParentOf(pGenerator))
            ClearTargetsBelow(*this, pParent);
        pGenerator->m_bHandDrawnTarget = true;
    }
    ViewNotices().RedrawGenerationEditor(false);
}

// --- Conversions -----------------------------------------------------------------------------------------

bool CTreeModel::ConvertNodeToHandDrawn(CNode* pNode, bool bUseState, bool bState, bool bKeepFlag)
{
    if (pNode == nullptr || !pNode->CanConvertToHandDrawn())
        return false;
    const bool bHandDrawn = pNode->IsHandDrawn();
    if (bUseState && bState == bHandDrawn)
        return false;
    pNode->AddPropertiesIfNecessary();
    RecordUndo(pNode, c_szToggleLabel, false);

    bool bChanged = false;
    if (!bHandDrawn)
    {
        std::vector<OrlVec3> vCurve;
        pNode->GetConvertToHandDrawnPoints(vCurve);
        if (vCurve.empty())
            return false;
        std::vector<OrlVec3> vPoints;
        CPointSpline::ComputeEvenlySpacedPoints(vCurve, vPoints,
                                                std::max(100, static_cast<int>(vCurve.size())));
        if (vPoints.empty())
            vPoints = vCurve;
        // The node's offsets become part of its place.
        pNode->m_fAbsoluteStartPercent += pNode->GetCommonOffsetValue(CNode::COMMON_POSITION);
        pNode->m_fAngleStartPercent += pNode->GetCommonOffsetValue(CNode::COMMON_ROTATION);
        OrlVec3 vecWrapPoint(0.0f, 0.0f, 0.0f);
        float fWrapValue = 0.0f;
        OrlVec3 vecWrapVector(1.0f, 0.0f, 0.0f);
        pNode->GetAnchorDataForConversion(vecWrapPoint, fWrapValue, vecWrapVector);
        const float fCurveFit = pNode->GetCurveFitForNewHandDrawnObjects();
        pNode->SetHandDrawn(true, pNode->m_vecStartPosition, pNode->m_matStartOrientation, fCurveFit,
                            bKeepFlag);
        pNode->SetHandDrawnWrapAroundPoint(vecWrapPoint, fWrapValue, vecWrapVector);
        pNode->SetHandDrawnData(vPoints, fCurveFit, pNode->GetPointStyleForNewHandDrawnObjects());
        pNode->MarkFrameAsDirty();
        bChanged = pNode->IsHandDrawn();
    }
    else
    {
        bChanged = pNode->CeaseBeingHandDrawn();
        pNode->MarkFrameAsDirty();
        KillControlPoints(pNode, true);
    }
    NeedsCompute();
    return bChanged;
}

void CTreeModel::ConvertGeneratorToHandDrawn(CGenerator* pGenerator)
{
    if (pGenerator == nullptr || pGenerator->m_bHandDrawn || pGenerator->GetTemplateNode() == nullptr ||
        !pGenerator->GetTemplateNode()->CanConvertToHandDrawn() || pGenerator->GetNumGeneratedNodes() == 0)
        return;
    RecordUndo(pGenerator, c_szToggleLabel, false);
    // The first mode keeps the node count, so that the generator places as many if it is ever placed
    // by its mode again.
    pGenerator->ForceSpecificNumberOfGeneratedNodes(pGenerator->GetNumGeneratedNodes());
    std::vector<CNode*> vNodes(pGenerator->GetNumGeneratedNodes(), nullptr);
    unsigned int uiIndex = 0;
    pGenerator->CollectNodes(uiIndex, vNodes);
    for (CNode* pNode : vNodes)
        ConvertNodeToHandDrawn(pNode, true, true, true);
    pGenerator->SetHandDrawn(true);
    ForceTargetOnThisGenerator(pGenerator);
    NeedsCompute();
    RedrawViewAndBars();
}

void CTreeModel::ConvertSelectedNodesToHandDrawn()
{
    std::vector<OrlPropertyContainer*> vSelected;
    CollectSelectedComponents(vSelected, true, false);
    for (OrlPropertyContainer* pObject : vSelected)
    {
        if (auto* pNode = dynamic_cast<CNode*>(pObject))
            ConvertNodeToHandDrawn(pNode, false, false, false);
    }
    NeedsCompute();
    RedrawViewAndBars();
}

void CTreeModel::ConvertSelectedGeneratorsToHandDrawn()
{
    std::vector<OrlPropertyContainer*> vSelected;
    CollectSelectedComponents(vSelected, true, false);
    // A conversion may add generators: the list is walked as it was.
    const std::vector<CGenerator*> vGenerators = m_vGenerators;
    for (CGenerator* pGenerator : vGenerators)
    {
        if (pGenerator->IsSelected())
            ConvertGeneratorToHandDrawn(pGenerator);
    }
    NeedsCompute();
    ViewNotices().RedrawActiveView();
}

// --- Click places and materials --------------------------------------------------------------------------

void CTreeModel::EnsureTakerForClickPlaceID(CGenerator* pGenerator, int nId)
{
    if (pGenerator == nullptr)
        return;
    std::vector<CGenerator*> vChildren;
    GetAllGeneratorsLinkedFrom(pGenerator, vChildren);
    CGenerator* pFirstReady = nullptr;
    for (CGenerator* pChild : vChildren)
    {
        if (pChild->CanHandleClickPlace(nId))
            return;
        if (pFirstReady == nullptr && pChild->IsClickPlaceReady())
            pFirstReady = pChild;
    }
    if (pFirstReady != nullptr)
    {
        pFirstReady->HandleClickPlace(nId);
        return;
    }
    if (m_pDocument == nullptr)
        return;
    const size_t nBefore = m_vGenerators.size();
    if (!m_pDocument->LoadTemplateFile(TemplatePath(c_szClickPlaceTemplate), true, true))
        return;
    CGenerator* pTaker = Appended(m_vGenerators, nBefore).m_pTaker;
    if (pTaker == nullptr)
        return;
    pTaker->HandleClickPlace(nId);
    pTaker->SetLevel(LevelFrom(std::int64_t{pGenerator->GetLevel()} + 1));
    CObjectManager::NewLink(this, pGenerator, pTaker);
    pTaker->m_bEverBeenLinked = true;
    if (App() != nullptr)
        App()->OrganizeSandbox(false);
}

void CTreeModel::CopyMaterialsIfPossible(CGenerator* pGenerator)
{
    if (pGenerator == nullptr || pGenerator->GetTemplateNode() == nullptr)
        return;
    const ORL_GUID cKind = pGenerator->GetTemplateNode()->GetGeneratorGuid();
    CGenerator* pDonor = nullptr;
    for (CGenerator* pOther : m_vGenerators)
    {
        if (pOther == pGenerator || pOther->GetTemplateNode() == nullptr ||
            !(pOther->GetTemplateNode()->GetGeneratorGuid() == cKind))
            continue;
        if (pDonor == nullptr || !pOther->IsHidden())
            pDonor = pOther;
    }
    if (pDonor != nullptr)
        pDonor->CopyMaterialsTo(pGenerator, false);
}
