// The model's record of changed forces and its hand-over to the generators: a change reaches the
// generators before the next draw or compute step, or, while the user drags with interactive
// degradation on, once the button is released.
#include "model/tree/CTreeModel.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CForceGroup.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/UniqueName.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <cfloat>

namespace
{
// Without an application object the button counts as up, so a model that runs without a user
// interface never defers a change and hands over deferred ones at the next update.
bool LeftButtonHeld()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);
}

// A converted collection force's obstruction settings reach every generator that uses it for growth.
void AdoptObstruction(CTreeModel* pModel, const CForceObject* pForce, int nMaxIterations, float fMaxAngle,
                      int nKeepAction)
{
    const auto fnWrite = [](CGenerator* pGenerator, const char* szName, double dValue)
    {
        OrlProperty* pProperty = pGenerator->GetProperty(szName);
        // A property that already holds the value is not written again. The two whole-number and
        // angle settings both pass through here as doubles.
        if (pProperty != nullptr && pProperty->GetAsDouble() != dValue)
            pProperty->SetAsDouble(dValue);
    };
    for (CGenerator* pGenerator : pModel->GetGenerators())
    {
        for (const CForceGroup& cGroup : pGenerator->GetForceGroups())
        {
            // Both tests are needed: a generator can hold groups for other forces, and a group for
            // this force can be switched off for computing. A generator with two matching groups
            // goes through the writes twice, with the same result.
            if (cGroup.GetForceObject() != pForce || !cGroup.IsEnabledForCompute())
                continue;
            fnWrite(pGenerator, "Forces:Obstruction:Max iterations", nMaxIterations);
            fnWrite(pGenerator, "Forces:Obstruction:Deflection limit", fMaxAngle);
            // The generator's own group (its list is read-only only to outside callers).
            const_cast<CForceGroup&>(cGroup).Touch();
            // Unlike the two limits above, the keep action and the pass are written without
            // comparing them with the old value.
            if (OrlProperty* pKeep = pGenerator->GetProperty("Forces:Obstruction:Keep action"))
                pKeep->SetAsInt(nKeepAction);
            if (OrlProperty* pPass = pGenerator->GetProperty("Generation:Shared:Pass"))
                pPass->SetAsInt(2);
        }
    }
}
} // namespace

// Only records the change; the generators hear of it in UpdateChangedForces. A force that is not
// in the model's list is ignored and causes no redraw.
void CTreeModel::ForceChanged(const CForceObject* pForce, bool /*bStrengthChanged*/)
{
    // The null test is needed besides the search, because the list can hold null entries, as the
    // other loops over it allow for, and a null pForce would match one of them. The sets are
    // filled from the list entry, which is a non-const pointer, unlike pForce.
    const auto itForce = std::find(m_vForceObjects.begin(), m_vForceObjects.end(), pForce);
    if (pForce == nullptr || itForce == m_vForceObjects.end())
    {
        return;
    }
    // Both conditions must hold to defer. With degradation off, a change made during a drag goes
    // straight into the set that the next update hands over.
    if (m_sDegradation.m_bEnabled && LeftButtonHeld())
    {
        m_setDeferredChangedForces.insert(*itForce);
    }
    else
    {
        m_setChangedForces.insert(*itForce);
    }
    // The redraw is asked for in both cases, so the view follows the drag even while the
    // generators still wait for the change.
    ViewNotices().RedrawActiveView();
}

// Must run before generators are drawn or computed, or they work with old forces. Repeated changes
// of one force collapse into one set entry: 50 changes during a drag lead to one call per
// generator.
void CTreeModel::UpdateChangedForces()
{
    // While the button is held the deferred set stays as it is, but forces already in the
    // immediate set are still handed over below.
    if (m_sDegradation.m_bEnabled && !LeftButtonHeld())
    {
        m_setChangedForces.insert(m_setDeferredChangedForces.begin(), m_setDeferredChangedForces.end());
        m_setDeferredChangedForces.clear();
    }
    // Every generator is told of every changed force and decides for itself what that means: 3
    // generators and 2 forces make 6 calls.
    for (CGenerator* pGenerator : m_vGenerators)
    {
        for (const CForceObject* pForce : m_setChangedForces)
        {
            pGenerator->ForceChanged(pForce);
        }
    }
    // Cleared only after the outer loop, since each generator has to see the whole set.
    m_setChangedForces.clear();
}

// Reaches the generators at once, without the two sets, so it is not held back during a drag.
void CTreeModel::MarkGeneratorsAsDirtyForContainerForce(CForceObject* pForce)
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->MarkDirtyForContainerForce(pForce);
    }
}

std::string CTreeModel::UniqueForceName(const std::string& strName, const CForceObject* pLeaveOut) const
{
    // The callback answers whether a candidate is already taken. Leaving out pLeaveOut lets a
    // force keep its own name when it is renamed to the same text; with null, every force in the
    // list counts.
    return UniqueName(strName,
                      [&](const std::string& strCandidate)
                      {
                          return std::any_of(m_vForceObjects.begin(), m_vForceObjects.end(),
                                             [&](const CForceObject* pForce) {
                                                 return pForce != nullptr && pForce != pLeaveOut &&
                                                        pForce->GetName() == strCandidate;
                                             });
                      });
}

// Takes the last list entry, so it depends on new forces being appended at the end. Null when the
// list is empty.
CForceObject* CTreeModel::GetRecentlyAddedForceObject() const
{
    return m_vForceObjects.empty() ? nullptr : m_vForceObjects.back();
}

// FLT_MAX as the range means that distance does not limit the hit.
bool CTreeModel::CastAtHelper(const OrlRay& cRay, CRayCast::SHit& sHit) const
{
    return m_cHelperRayCast.Cast(cRay.m_vecOrigin, cRay.m_vecDirection, FLT_MAX, sHit);
}

// Fills two tables of callbacks through which forces and projectors reach the model. The lambdas
// capture nothing and get the model as an argument, so the tables are not tied to this instance.
// Being written inside a member function, they may also use the model's private members.
void CTreeModel::RegisterForceHost()
{
    CForceObject::SHost sHost;
    sHost.m_pUniqueName = [](CTreeModel* pModel, const std::string& strName, const CForceObject* pLeaveOut)
    { return pModel->UniqueForceName(strName, pLeaveOut); };
    sHost.m_pNeedsForceUpdate = [](CTreeModel* pModel) { pModel->NeedsForceUpdate(); };
    sHost.m_pForceChanged = [](CTreeModel* pModel, const CForceObject* pForce, bool bStrength)
    { pModel->ForceChanged(pForce, bStrength); };
    sHost.m_pForceMoved = [](CTreeModel* pModel, CForceObject* pForce)
    { pModel->MarkGeneratorsAsDirtyForContainerForce(pForce); };
    sHost.m_pStopHighlighting = [](CTreeModel* pModel) { pModel->StopHighlighting(); };
    sHost.m_pStatisticsStale = [](CTreeModel* pModel) { pModel->m_bStatsStale = true; };
    sHost.m_pLightmapUnwrapStale = [](CTreeModel* pModel) { pModel->m_bUnwrapStale = true; };
    sHost.m_pComputeGlobalLighting = [](CTreeModel* pModel)
    {
        if (pModel->GetLight() != nullptr)
            pModel->GetLight()->ComputeGlobalLighting();
    };
    // Hands out the address of the model's own list, so the caller sees later additions and
    // removals and must not keep the pointer beyond the model's life.
    sHost.m_pForces = [](const CTreeModel* pModel) { return &pModel->GetForceObjects(); };
    sHost.m_pLoading = [](const CTreeModel* pModel) { return pModel->IsDocumentLoading(); };
    // The frame is written even when the result is false, so callers have to check the result
    // before using it.
    sHost.m_pTimeline = [](const CTreeModel* pModel, unsigned int& uiFrame)
    {
        uiFrame = pModel->GetTimelineData().m_uiCurrentFrame;
        return pModel->GetTimelineData().m_bForces;
    };
    // Ids of zero and below mean no mesh and are stopped before the cast, which would turn -1 into
    // 4294967295.
    sHost.m_pMesh = [](const CTreeModel* pModel, int nMeshId) -> const SMeshInfo*
    { return nMeshId > 0 ? pModel->m_cAssets.GetMesh(static_cast<unsigned int>(nMeshId)) : nullptr; };
    sHost.m_pDrawState = [](const CTreeModel* pModel, CForceObject::SHost::SDrawState& sState)
    {
        sState.m_nLevel = pModel->m_nDrawLod;
        sState.m_nSelectStyle = static_cast<int>(CTreeModel::GetSelectionStyle());
        // Low detail needs both the setting and navigation in progress.
        sState.m_bLowDetail =
            pModel->m_sDegradation.m_bNavigating && pModel->m_sDegradation.m_bLowDetailNavigation;
        sState.m_uiDrawFlags = pModel->GetDrawFlags();
        sState.m_pHover = pModel->GetHoverObject();
        sState.m_bWireframeOverlay = pModel->m_bScribed;
        sState.m_bVisibilityLookup = pModel->m_bVisibilityRender;
    };
    sHost.m_pPickedMaterial = [](CTreeModel* pModel, int nMaterialId)
    { pModel->m_nPickedBufferIndex = nMaterialId; };
    sHost.m_pUseQuads = [](const CTreeModel* pModel) { return pModel->UseQuadsOnFrondsAndMeshes(); };
    sHost.m_pWindInColors = [](const CTreeModel* pModel)
    { return pModel->GetFan() != nullptr && pModel->GetFan()->GetWindMode() == Dravolith::ENGINE; };
    // A null generator leaves vNodes as the caller passed it; otherwise its old contents are
    // replaced.
    sHost.m_pNodesOf = [](CGenerator* pGenerator, std::vector<CNode*>& vNodes)
    {
        if (pGenerator != nullptr)
            vNodes = pGenerator->GetNodes();
    };
    sHost.m_pGeneratorOf = [](const CNode* pNode)
    { return pNode != nullptr ? pNode->m_pGenerator : nullptr; };
    sHost.m_pSkinsOf = [](CNode* pNode, std::vector<CSkin*>& vSkins)
    {
        if (pNode != nullptr)
            pNode->GetRenderedSkins(0, vSkins, true);
    };
    sHost.m_pPassOf = [](const CGenerator* pGenerator)
    { return pGenerator != nullptr ? pGenerator->GetFirstAllowedPass() : 0; };
    sHost.m_pInvalidate = [](CTreeModel* pModel) { pModel->Invalidate(); };
    sHost.m_pIsCollection = [](const CTreeModel* pModel, int nMeshId)
    { return pModel->m_cAssets.IsMeshACollection(nMeshId); };
    // Appends to vOut without clearing it. Each generator is added at most once, even if it lists
    // the id several times.
    sHost.m_pCollectionMembers = [](const CTreeModel* pModel, int nMeshId, std::vector<CGenerator*>& vOut)
    {
        for (CGenerator* pGenerator : pModel->GetGenerators())
        {
            std::vector<int> vIds;
            pGenerator->GetCollectionIds(vIds);
            if (std::find(vIds.begin(), vIds.end(), nMeshId) != vIds.end())
                vOut.push_back(pGenerator);
        }
    };
    sHost.m_pAdoptObstruction = AdoptObstruction;
    sHost.m_pDrawHighlighted = [](CTreeModel* pModel, const OrlCameraDescription* pCamera,
                                  const OrlVec4& vecColour, const std::vector<CGenerator*>& vGenerators)
    { pModel->DrawHighlightedGenerators(pCamera, vecColour, vGenerators); };
    CForceObject::SetHost(sHost);

    CProjector::SHost sProjectors;
    // From here on the callbacks use their generator or node without a null test, so projectors
    // must pass valid pointers.
    sProjectors.m_pGenerators = [](const CTreeModel* pModel, std::vector<CGenerator*>& vOut)
    { vOut = pModel->GetGenerators(); };
    sProjectors.m_pActiveGenerators = [](const CTreeModel* pModel, std::vector<CGenerator*>& vOut)
    { vOut = pModel->GetActiveGenerators(); };
    sProjectors.m_pName = [](const CGenerator* pGenerator) { return pGenerator->GetName(); };
    // The return type is spelled out because a lambda would otherwise deduce a value and return a
    // copy instead of the reference.
    sProjectors.m_pGuid = [](const CGenerator* pGenerator) -> const ORL_GUID&
    { return pGenerator->GetGuid(); };
    sProjectors.m_pIsBase = [](const CGenerator* pGenerator)
    { return pGenerator->GetTemplateNode() != nullptr && pGenerator->GetTemplateNode()->IsBaseGenerator(); };
    sProjectors.m_pIsStart = [](const CGenerator* pGenerator)
    { return pGenerator->GetTemplateNode() != nullptr && pGenerator->GetTemplateNode()->IsStartNode(); };
    sProjectors.m_pIsHidden = [](const CGenerator* pGenerator) { return pGenerator->IsHidden(); };
    // A generator is ready for a pass when the pass before it is in order and the pass itself is
    // computed: for pass 2 it asks about 1 and then 2.
    sProjectors.m_pReadyFor = [](CGenerator* pGenerator, int nPass)
    { return pGenerator->MaOkayForPass(nPass - 1) && pGenerator->MaComputedForPass(nPass); };
    sProjectors.m_pSeed = [](const CGenerator* pGenerator)
    { return static_cast<unsigned int>(pGenerator->GetGenerationSeed()); };
    // The message number is cast unchecked, so it must be a value of EMessage.
    sProjectors.m_pReport = [](CGenerator* pGenerator, int nMessage)
    {
        SMessageReporterObject* pObject = pGenerator;
        pGenerator->GetReporter()->ReportNew(static_cast<EMessage>(nMessage), pObject);
    };
    sProjectors.m_pNodes = [](CGenerator* pGenerator, std::vector<CNode*>& vOut)
    { vOut = pGenerator->GetNodes(); };
    sProjectors.m_pIsBranch = [](const CNode* pNode) { return pNode->IsBranchNode(); };
    // Points into the node, which keeps ownership; the pointer is valid only as long as the node
    // lives.
    sProjectors.m_pCaster = [](CNode* pNode) { return &pNode->m_cRayCast; };
    sProjectors.m_pNumEditSkins = [](CNode* pNode) { return pNode->GetNumEditSkins(); };
    sProjectors.m_pEditSkin = [](CNode* pNode, int nSkin) { return pNode->GetEditSkin(nSkin, 0); };
    sProjectors.m_pProjectorChanged = [](CTreeModel* pModel, CProjector* /*pProjector*/)
    { pModel->Invalidate(); };
    sProjectors.m_pClearSegments = [](CTreeModel* pModel) { pModel->m_cDrawHelp.ClearSegments(); };
    CProjector::SetHost(sProjectors);
}

// --- Force visibility ---

namespace
{
// Comparing the type test with bMesh lets one function serve both groups: true selects geometry
// forces, false all other types. An empty list gives false.
bool AnyForceVisible(const std::vector<CForceObject*>& vForces, bool bMesh)
{
    return std::any_of(vForces.begin(), vForces.end(),
                       [bMesh](const CForceObject* pForce)
                       {
                           return pForce != nullptr && !pForce->IsHidden() &&
                                  (pForce->GetForceType() == CForceObject::FORCE_GEOMETRY) == bMesh;
                       });
}

void ToggleForces(const std::vector<CForceObject*>& vForces, bool bMesh)
{
    // Decided once before the loop, because hiding forces changes the answer. With one of three
    // forces visible, the first call hides all three and the next shows all three.
    const bool bHide = AnyForceVisible(vForces, bMesh);
    for (CForceObject* pForce : vForces)
    {
        if (pForce != nullptr && (pForce->GetForceType() == CForceObject::FORCE_GEOMETRY) == bMesh)
        {
            pForce->Hide(bHide);
        }
    }
    // The forces are switched even without an application; only the toolbar and display refresh is
    // skipped.
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->UpdateActiveToolBar();
        pApp->RedrawActiveDisplaySystem();
    }
}
} // namespace

bool CTreeModel::AnyNonMeshForcesVisible() const
{
    return AnyForceVisible(m_vForceObjects, false);
}

bool CTreeModel::AnyMeshForcesVisible() const
{
    return AnyForceVisible(m_vForceObjects, true);
}

// Geometry forces keep their state here, since the two toggles work on separate groups of the same
// list.
void CTreeModel::ToggleNonMeshForcesVisiblity()
{
    ToggleForces(m_vForceObjects, false);
}

void CTreeModel::ToggleMeshForcesVisiblity()
{
    ToggleForces(m_vForceObjects, true);
}
