/*
 * Turns edits of the node's property records into the least work they call for, and answers the
 * host's questions about size, validity, materials and wind. Calculate takes the changed records,
 * looks up the flags of one of them in the kind's table and from these marks the frame or the skin
 * dirty, passes the mark on to the cage and asks the model for a compute. The calls that take a
 * property list work on that list alone and read no member of the node, while the others answer
 * from the node's own state. The REC_ indices tie the two together: the same index finds a record
 * in a list and names a material or a wind weight to the caller.
 */
#include "generators/subdiv/CSubDivNode.h"
#include "generators/kind/PropertyListValues.h"

#include "generators/kind/TMeshNodeKind.h"

#include "generators/kind/EditedRecordReset.h"
#include "generators/kind/ParentSize.h"
#include "model/node/CNodeHost.h"
#include "model/node/COffsetProperty.h"
#include "model/node/RecordProperty.h"
#include "model/node/SPropertyRec.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <string>
#include <vector>

// The sub-division node as an object: identity, construction, the reaction to changed records, the
// sizes, materials, lightmaps, validity and the simple answers of the kind (its property-bar rules:
// CSubDivNodeUi.cpp; its document element: CSubDivNodePersist.cpp).

using dvkind::ListBool;
using dvkind::ListInt;

ORL_GUID CSubDivNode::ClassId()
{
    return ORL_GUID{0xA63CC6A5u, 0xA286u, 0x48AEu, {0x9E, 0xFD, 0x0B, 0x12, 0xE2, 0xB8, 0xB3, 0x0F}};
}

ORL_GUID CSubDivNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CSubDivNode::TypeName()
{
    return "SubDiv";
}

CSubDivNode::CSubDivNode() = default;

// Only a hand-drawn node has its control points removed here, and only while it still has a model
// host; the pointer is tested because a node may be destroyed without one.
CSubDivNode::~CSubDivNode()
{
    if (IsHandDrawn())
    {
        if (CNodeModelHost* pModel = GetModelHost())
        {
            pModel->KillControlPoints(this, true);
        }
    }
}

// --- Reaction to changed records ---------------------------------------------------------------------------

void CSubDivNode::Calculate()
{
    CNode::Calculate();
    // The base class has done its part by now, but the records are left unread while calculation
    // is suppressed or the properties are not yet all added.
    if (m_bSuppressCalculate.load() || !m_bPropertiesAdded.load())
    {
        return;
    }
    const std::vector<int> vChanged = dvkind::ChangedRecords(*this, NUM_RECORDS);
    if (vChanged.empty())
    {
        return;
    }
    // The first changed record decides.
    const SPropertyRec& sRec = KindTables().m_vPropertyRecs[static_cast<std::size_t>(vChanged.front())];
    bool bMarked = false;
    // The frame takes precedence: a record flagged for both frame and skin marks the frame alone.
    if (sRec.m_bDirtiesFrame)
    {
        MarkFrameAsDirty();
        bMarked = true;
    }
    else if (sRec.m_bDirtiesSkin)
    {
        MarkSkinAsDirty();
        bMarked = true;
    }
    // The cage is marked only when this node was, and its frame is marked even if only the skin
    // changed here.
    if (bMarked)
    {
        if (CNode* pCage = GetCage())
        {
            pCage->MarkFrameAsDirty();
        }
    }
    // Asked for after any changed record, including one that dirties neither frame nor skin; the
    // marks above are set first so that they are in place when the model is told.
    if (CNodeModelHost* pModel = GetModelHost())
    {
        pModel->NeedsCompute();
    }
    if (sRec.m_bUpdatesGui)
    {
        UpdateGui();
    }
    // The bars are redrawn only for a selected node, and the application pointer is tested because
    // it may be null.
    if (sRec.m_bRefreshesPropertyBars && IsSelected() && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
}

// --- Simple answers of the kind ----------------------------------------------------------------------------

bool CSubDivNode::CausesAutoComputes() const
{
    return true;
}

int CSubDivNode::GetMeshPropertyIndex()
{
    return -1;
}

void CSubDivNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                           const OrlCameraDescription* /*pCamera*/)
{
}

void CSubDivNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                           const OrlCameraDescription* /*pCamera*/)
{
}

void CSubDivNode::HandleGeneratorHandDrawEnable(const PropertyList& vProperties)
{
    if (OrlProperty* pProperty = RecordProperty(vProperties, REC_SPINE_PERTURBANCE_ENABLED))
    {
        pProperty->SetAsBool(false);
    }
}

bool CSubDivNode::IsSubDivNode() const
{
    return true;
}

bool CSubDivNode::CanBeSubDivNode() const
{
    return true;
}

bool CSubDivNode::IsSubDivLoser() const
{
    return m_bSubDivLoser;
}

void CSubDivNode::FlagAsTroubleMaker()
{
    m_bTroubleMaker = true;
}

bool CSubDivNode::IsTroubleMaker()
{
    return m_bTroubleMaker;
}

SBranchWindData CSubDivNode::GetWindConstructionData()
{
    return m_sWindConstruction;
}

std::vector<SSubDivFace>* CSubDivNode::GetFaces()
{
    // The caller gets the node's own list, not a copy: changes through the pointer change the
    // node, and the pointer must not outlive it.
    return &m_vFaces;
}

CSkin* CSubDivNode::GetSubDivSkin(int nSlot)
{
    // Slot 0 is the branch skin and slot 1 the cap skin; any other slot gives null, which callers
    // must test for.
    switch (nSlot)
    {
        case 0:
            return &m_cSkin;
        case 1:
            return &m_cCapSkin;
        default:
            return nullptr;
    }
}

bool CSubDivNode::BranchWindEnabledOnGenerator(const PropertyList& vProperties)
{
    return ListBool(vProperties, REC_WIND_APPLY);
}

void CSubDivNode::SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled)
{
    if (OrlProperty* pProperty = RecordProperty(vProperties, REC_WIND_APPLY))
    {
        pProperty->SetAsBool(bEnabled);
    }
}

int CSubDivNode::GetWindWeightPropertyIndex() const
{
    return REC_WIND_WEIGHT;
}

// --- Sizes -------------------------------------------------------------------------------------------------

float CSubDivNode::GetSize()
{
    return m_fLength;
}

const std::vector<std::string>& CSubDivNode::GetUnscaledLengthProperties() const
{
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<std::string> s_vNames{"Branch:Absolute radius"};
    return s_vNames;
}

// In any style but the relative one the length record is the answer as it stands. In the relative
// style it is a share of the parent's average size, and 0 when that size can't be found.
float CSubDivNode::GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const
{
    if (ListInt(vProperties, REC_SPINE_LENGTH_STYLE) != SIZE_RELATIVE)
    {
        return RecordValue(vProperties, REC_SPINE_LENGTH);
    }
    float fAverage = 0.0f;
    if (!dvkind::ParentAverageSize(pGenerator, fAverage))
    {
        return 0.0f;
    }
    // With a parent average of 8 and a share of 0.25 the size is 2; a negative product is raised
    // to 0.
    const float fSize = fAverage * RecordValue(vProperties, REC_SPINE_LENGTH_PERCENT);
    return std::max(fSize, 0.0f);
}

// --- Validity and extents ----------------------------------------------------------------------------------

bool CSubDivNode::IsValid(bool bCheckAncestors)
{
    // The generator pointer is tested before the host is asked whether it is hidden, so a node
    // without a generator skips that question.
    if (!m_bValidPosition.load() || m_bPruned.load() || m_bDeleted.load() || IsHidden() ||
        (m_pGenerator != nullptr && GetHost()->IsHidden()))
    {
        return false;
    }
    if (bCheckAncestors)
    {
        // Walks up to the root and stops at the first ancestor that refuses; a node without a
        // parent passes.
        for (const CNode* pAncestor = GetNodeParent(); pAncestor != nullptr;
             pAncestor = pAncestor->GetNodeParent())
        {
            if (!pAncestor->IsValidAncestor())
            {
                return false;
            }
        }
    }
    return true;
}

void CSubDivNode::AddExactExtents(OrlBox3& cBox)
{
    CNode::AddExactExtents(cBox);
    // A node that isn't visible adds nothing beyond what the base class adds.
    if (IsVisible(false))
    {
        m_cSkin.AddExtents(cBox);
        m_cCapSkin.AddExtents(cBox);
    }
}

// --- Materials and lightmaps -------------------------------------------------------------------------------

void CSubDivNode::CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget)
{
    // A sub-division generator has no "Leaves:Type" table; this copies only between kinds that have one.
    dvkind::CopyMaterialTable(pSource, pTarget, "Leaves:Type");
}

// The index is that of a material record. The id is written in every case: an index that is
// neither branch nor cap sets it to 0 and returns false.
bool CSubDivNode::InheritMaterialId(int nIndex, int& nMaterialId)
{
    switch (nIndex)
    {
        case REC_MATERIALS_BRANCH:
            nMaterialId = m_nMaterialId;
            return true;
        case REC_MATERIALS_CAP:
            nMaterialId = m_nCapMaterialId;
            return true;
        default:
            nMaterialId = 0;
            return false;
    }
}

int CSubDivNode::GetBranchMaterialIndex()
{
    return REC_MATERIALS_BRANCH;
}

int CSubDivNode::GetCapMaterialIndex()
{
    return REC_MATERIALS_CAP;
}

void CSubDivNode::ResetLightmapScalars()
{
    dvkind::ResetEditedRecord(*this, REC_LIGHTMAP_WEIGHT, "reset lightmap scalars");
    CNode::ResetLightmapScalars();
}

void CSubDivNode::ResetGeneratorLightmapScalars(const PropertyList& vProperties)
{
    // The cast gives null both for a missing record and for one that isn't a spline property, so
    // one test covers the two.
    auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_LIGHTMAP_WEIGHT));
    if (pWeight == nullptr)
    {
        return;
    }
    // The property is marked dirty here only if its value really changes.
    if (pWeight->m_fValue != 1.0f)
    {
        pWeight->m_fValue = 1.0f;
        pWeight->MarkAsDirty();
    }
    // Allocation comes before the look-up, so that there is a parent spline to set to the preset.
    pWeight->AllocateParentSpline();
    if (OrlBezierSpline* pParent = pWeight->GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    OrlBezierSpline* pProfile = pWeight->GetProfileSpline();
    // An existing profile spline is reused and only its shape is reset; one is allocated only when
    // there is none.
    if (pProfile == nullptr)
    {
        pProfile = pWeight->AllocateProfileSpline();
    }
    pProfile->SelectPreset(OrlBezierSpline::PRESET_DROOP);
}
