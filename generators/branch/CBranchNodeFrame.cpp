// The branch frame pass: the fixed sequence that places a branch on its parent and grows its computed
// spine, the reaction to property changes, and the teardown of a branch that cannot exist in this pass.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/SpineInfo.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"
#include "model/node/STimelineData.h"
#include "model/services/CModelViewNotices.h"

#include "geometry/SkinParallel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cfloat>
#include <cmath>

namespace
{
// "Skin:Welding:Allow" must exceed this to weld.
constexpr float c_fWeldAllowThreshold = 0.5f;
// The lowest preview resolution: no branch welds there.
constexpr float c_fLowestResolution = 1.0f;
// Extension spot of the special end that continues the parent as its main extension.
constexpr int c_nMainExtensionSpot = -5;
// The season material of a node that has dropped in the current season.
constexpr int c_nDroppedMaterial = -9;
// Messages of a failed quad taking, by the parent's answer 1, 2 and 3.
constexpr int c_anQuadMessages[3] = {13, 14, 15};
// With more children than this on the parent, welds cast through one shared scene of its skin.
constexpr std::size_t c_nSharedCasterSiblings = 15;
} // namespace

void CBranchNode::ComputeFrame()
{
    const CSpineOrderPass cSpineOrder(*this);
    // The skin operations open their teams with the model's compute thread count.
    const dvskin::CLoopThreads cLoopThreads(LoopThreadCount());
    CNodeModelHost* pModel = GetModelHost();
    CNode* pParent = GetNodeParent();

    // Pass flags.
    m_bWelded = false;
    m_bProceduralSpine = false;
    m_bFlipped = false;
    m_bSubDivision = false;
    m_bShapeFallback = false;
    m_bGrowing = false;
    m_bMeshCrawl = false;
    m_bCollisionKilled = false;
    m_bDisplaced = false;
    m_bCrawlIntact = true;

    // The growth cache lives exactly while timeline growth is on.
    const bool bGrowth = pModel != nullptr && pModel->GetTimelineData().m_bGrowth;
    if (bGrowth && m_pGrowth == nullptr)
    {
        m_pGrowth = std::make_unique<SGrowthCache>();
    }
    else if (!bGrowth)
    {
        m_pGrowth.reset();
    }

    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bShaped.store(false);

    if (RecordBool(REC_DECORATOR_ENABLED))
    {
        return;
    }

    // Season material: an extension shows the extension material unless its parent overrides it.
    const bool bExtension = m_bExtension.load();
    const int nMaterialRecord =
        (bExtension && pParent != nullptr && !pParent->ForceChildToOverrideExtensionUVs())
            ? REC_MATERIALS_EXTENSION
            : REC_MATERIALS_BRANCH;
    int nMaterial = m_acOffsetProperties[nMaterialRecord].GetAsInt(m_vEdits);
    int nMesh = 0;
    const OrlVariant cNoMesh;
    m_acOffsetProperties[nMaterialRecord].GetAsSeasonMaterial(this, nMaterialRecord, m_vEdits, cNoMesh,
                                                              cNoMesh, nMaterial, nMesh, false, nullptr);
    if (m_bPruned.load() || m_bDeleted.load() || nMaterial == c_nDroppedMaterial)
    {
        ClearBranchData();
        return;
    }
    m_nMaterial = nMaterial;
    m_fGrowthScale = 1.0f;

    if (pParent != nullptr && pParent->IsSubDivLoser())
    {
        return;
    }

    // The parent's last sample that an extension continues from.
    const CSpineVertex* pParentEnd = nullptr;
    if (bExtension)
    {
        m_bExtensionMain = m_nExtensionSpotIndex == c_nMainExtensionSpot;
        pParentEnd = dvkind::LastSample(dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, 0));
        if (pParentEnd == nullptr || !(pParentEnd->m_fRadius > 0.0f))
        {
            return;
        }
        if (m_pGrowth != nullptr)
        {
            m_pGrowth->m_matParentEnd = pParentEnd->m_mFrame;
        }
        m_bWelded = false;
    }
    else
    {
        m_bWelded = RecordBool(REC_WELDING_ENABLED);
    }
    if (m_bWelded)
    {
        m_bWelded = RecordFloat(REC_WELDING_ALLOW) > c_fWeldAllowThreshold;
    }
    if (pModel != nullptr && pModel->GetResolution() == c_fLowestResolution)
    {
        m_bWelded = false;
    }
    if (m_bWelded && RecordEnumeration(REC_SKIN_TYPE) == SKIN_SPINE_ONLY && pParent != nullptr &&
        pParent->IsMeshNode())
    {
        m_bWelded = false;
    }
    if (m_bWelded && m_pWeldHints == nullptr)
    {
        m_pWeldHints = std::make_unique<SWeldHints>();
    }

    if (!FetchStartData(m_pWeldHints.get(), nullptr) || !CheckKnockoutForces())
    {
        Destroy();
        return;
    }

    // Start roll: about the growth axis on parents that give a surface frame, else about Y.
    const float fStartRoll = RecordFloat(REC_START_ROLL) * 90.0f;
    const bool bSurfaceParent = pParent != nullptr &&
                                (pParent->IsTargetNode() || pParent->IsZoneNode() ||
                                 (pParent->IsMeshNode() && m_nAnchorIndex < 0) || pParent->IsStitchNode()) &&
                                !IsHandDrawn();
    if (bSurfaceParent)
    {
        m_matStartOrientation.RotateZ(fStartRoll);
        m_matAttachmentFrame.RotateZ(fStartRoll);
    }
    else
    {
        m_matStartOrientation.RotateY(fStartRoll);
        m_matAttachmentFrame.RotateY(fStartRoll);
    }

    if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_fAdjustedPosition = GetAdjustedPosition();
        m_pGrowth->m_fAdjustedAngle = GetAdjustedAngle();
        m_pGrowth->m_vecStartPosition = m_vecStartPosition;
    }

    // The radius comes from the anchor data, before an extension moves onto its parent's end.
    m_fRadius = GetRealRadius();
    if (pParentEnd != nullptr)
    {
        m_vecStartPosition = pParentEnd->m_vPosition;
        m_matStartOrientation = pParentEnd->m_mFrame;
    }

    // Sub-division: a branch built as a sub-division surface takes its base quads from its parent.
    m_bSubDivision = IsSubDivNode();
    m_fSpineLength = 0.0f;
    m_fSize = 0.0f;
    m_fLength = 0.0f;
    if (m_bSubDivision)
    {
        m_bWelded = false;
        if (m_pSubDData != nullptr)
        {
            ReleaseQuadsBeforeTake(pParent);
            m_pSubDData->Reset();
        }
        else
        {
            m_pSubDData = std::make_unique<SSubDData>();
        }
        // The spread of the taken quads widens on the side the branch leans to.
        const float fStartAngle = GetRealStartAngle();
        float fUpper = RecordFloat(REC_SUBD_UPPER_SPREAD) * 0.5f;
        float fLower = RecordFloat(REC_SUBD_LOWER_SPREAD) * 0.5f;
        const float fWiden = std::fabs(fStartAngle - 90.0f) / 90.0f * 4.0f + 1.0f;
        if (fStartAngle < 90.0f)
        {
            fLower *= fWiden;
        }
        else if (fStartAngle > 90.0f)
        {
            fUpper *= fWiden;
        }
        m_pSubDData->m_vecStartPosition = m_vecStartPosition;
        if (pParent == nullptr || !pParent->IsSubDivNode() || bExtension)
        {
            m_bValidPosition.store(true);
        }
        else
        {
            float fRingStartAngle = 0.0f;
            const int nResult = pParent->TakeQuads(
                m_pSubDData->m_vecStartPosition, fRingStartAngle, m_pSubDData->m_fParentUTiles,
                m_matStartOrientation, GetRealRadius(), fUpper, fLower, RecordFloat(REC_SUBD_RELAX_SCALE),
                m_pSubDData->m_vTakenVertices, m_pSubDData->m_vTakenQuads,
                RecordEnumeration(REC_SKIN_TYPE) == SKIN_SUBD_RECTANGULAR);
            if (nResult == 0)
            {
                m_bValidPosition.store(true);
            }
            else
            {
                m_pSubDData->m_bFailed = true;
                if (nResult >= 1 && nResult <= 3)
                {
                    ReportNewMessage(static_cast<EMessage>(c_anQuadMessages[nResult - 1]));
                }
            }
        }
    }

    if (m_bValidPosition.load())
    {
        if (IsHandDrawn())
        {
            // Hand-drawn spines come from their curves; without one the branch keeps no spine.
            if (m_pHandDrawnData != nullptr)
            {
                m_pHandDrawnData->m_uiWeldStartIndex = 0;
            }
            m_vSpine.clear();
            ComputeHandDrawnSpine();
            // A hand-drawn branch welds where its spine leaves the parent; without a spine it cannot.
            if (m_bWelded && !m_vSpine.empty())
            {
                ComputeHandDrawnWeldRing();
            }
            else
            {
                m_bWelded = false;
            }
            if (m_pGrowth != nullptr && m_bWelded)
            {
                CacheWeldRing();
            }
        }
        else
        {
            WeldStart();
            if (m_bWelded && !m_bSubDivision)
            {
                // Many welding siblings share one ray-cast scene of the parent's skin.
                const std::size_t uiSiblings = pParent != nullptr ? pParent->GetChildren().size() : 0;
                ComputeWeldRing(uiSiblings > c_nSharedCasterSiblings);
                // A spine-only branch survives a failed weld, unwelded.
                if (!m_bValidPosition.load() && RecordEnumeration(REC_SKIN_TYPE) == SKIN_SPINE_ONLY)
                {
                    m_bWelded = false;
                    m_bValidPosition.store(true);
                }
                if (m_pGrowth != nullptr && m_bWelded)
                {
                    CacheWeldRing();
                }
            }
            ComputeSpine();
        }
        if (m_bValidPosition.load())
        {
            ComputeShaping();
            if (m_bValidPosition.load() && m_pFreeHandData != nullptr)
            {
                FreeHandBendSpine();
            }
            return;
        }
    }

    // Invalid position: quads taken in this pass go back at once.
    if (m_bSubDivision && m_pSubDData != nullptr && pParent != nullptr)
    {
        pParent->GiveBackQuads(m_pSubDData->m_vTakenQuads);
        m_pSubDData->m_vTakenQuads.clear();
    }
}

void CBranchNode::Calculate()
{
    CNode::Calculate();
    if (m_bSuppressCalculate.load() || !m_bPropertiesAdded.load())
    {
        return;
    }
    const bool bLoading = OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsLoading();
    const dvkind::SRecordChanges sChanges = ReactToChangedRecords(
        [&](int, const SPropertyRec& sRec)
        {
            // A record that redraws the property bars marks nothing dirty itself.
            if (!sRec.m_bRefreshesPropertyBars)
            {
                if (sRec.m_bDirtiesFrame)
                {
                    MarkFrameAsDirty();
                }
                else if (sRec.m_bDirtiesSkin)
                {
                    MarkSkinAsDirty();
                }
            }
            if (sRec.m_bResamplesHandDrawn && !bLoading)
            {
                if (CNodeModelHost* pModel = GetModelHost())
                {
                    pModel->KillControlPoints(this, true);
                }
                ResampleHandDrawn();
            }
        });
    if (sChanges.m_bUpdateGui)
    {
        UpdateGui();
    }
    if (sChanges.m_bRefreshBars)
    {
        ViewNotices().RedrawPropertyBars(true, false);
    }
}

void CBranchNode::MarkFrameAsDirty()
{
    CNodeModelHost* pModel = GetModelHost();
    CNode* pParent = GetNodeParent();
    if ((pModel == nullptr || !pModel->IsComputing()) && pParent != nullptr && pParent->IsStitchNode())
    {
        pParent->MarkFrameAsDirty();
    }
    CNode::MarkFrameAsDirty();
}

void CBranchNode::Destroy()
{
    m_vSpine.clear();
    m_pLods.reset();
    m_nNumLowerLods = 0;
    if (m_pSubDData != nullptr)
    {
        m_pSubDData->m_cSubDivSkin.Clear();
    }
    m_fSpineLength = 0.0f;
    m_cSkinBox.MakeEmpty();
    m_bWelded = false;
    m_bValidPosition.store(false);
}
