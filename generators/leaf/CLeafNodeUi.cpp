// What the leaf offers the property bar (which records show and which are editable, its tabs, the wind
// and leaf-collision buttons) and the three handles of its direct editing. Interface thread.
#include "generators/kind/FilterGroups.h"
#include "generators/leaf/CLeafNode.h"

#include "generators/kind/GlobalSettingsEdit.h"
#include "generators/kind/GlobalWindEdit.h"
#include "generators/kind/KindHandles.h"
#include "generators/kind/PropertyBarRules.h"

#include "model/node/RecordProperty.h"
#include "model/node/SManipulatorHandle.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

namespace
{

// Compares whole names, case included, so "Meshes:Hang" matches only that exact record. Families
// that share a prefix go through dvkind::Contains instead.
bool IsOneOf(const std::string& strName, std::initializer_list<const char*> lNames)
{
    return std::any_of(lNames.begin(), lNames.end(), [&strName](const char* sz) { return strName == sz; });
}

// Season, growth and level-of-detail records show in neither list.
bool IsAnimationOrLevel(const std::string& strName)
{
    return dvkind::Contains(strName, "Season:") || dvkind::Contains(strName, "Growth:") ||
           dvkind::Contains(strName, "Level of Detail:");
}

// True while the application is loading or undoing; both button handlers then drop the press.
// Without an application object it answers false, so the buttons still work.
bool ApplicationBusy()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}
} // namespace

// --- Property bar --------------------------------------------------------------------------------------

bool CLeafNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    // Read once, so every test below uses the same answer. Until the leaf's own properties are
    // added, the enumeration records are not consulted and only the child count and the season,
    // growth and level records are hidden.
    const bool bOwn = m_bPropertiesAdded.load();
    if (bOwn &&
        IsOneOf(strName, {"Placement:Max distance", "Placement:Min distance", "Placement:Exponent",
                          "Cards:Leaf card offset A", "Cards:Leaf card offset B", "Cards:Leaf card offset C",
                          "Cards:Leaf card offset D", "Meshes:Face camera", "Growth:Start Scalars:Rotation",
                          "Placement:Edit leaf collision..."}))
    {
        return false;
    }
    // Hidden whether or not the leaf's own properties have been added, unlike the list above.
    if (strName == "Common:Number of children")
    {
        return false;
    }
    if (bOwn)
    {
        const int nOrientation = RecordEnumeration(REC_ORIENTATION);
        const int nGlobalStyle = RecordEnumeration(REC_GLOBAL_STYLE);
        // From here each pair or family depends on a choice in another record, and the return is
        // final. With the global style at 1, for example, "Lighting:Global anchor" shows and
        // "Lighting:Global reference" does not; at any other value but 0 both are hidden.
        if (strName == "Meshes:Hang" || strName == "Meshes:Alignment")
        {
            return nOrientation == ORIENT_DEFAULT;
        }
        if (dvkind::Contains(strName, "Meshes:Sensitivity:"))
        {
            return nOrientation == ORIENT_SKY_SENSITIVE;
        }
        if (strName == "Lighting:Global reference")
        {
            return nGlobalStyle == 0;
        }
        if (strName == "Lighting:Global anchor")
        {
            return nGlobalStyle == 1;
        }
    }
    return !IsAnimationOrLevel(strName);
}

// The generator's counterpart of IsPropertyVisible. It reads the choices from the list passed in
// rather than from a node, and it also sets whether some records are editable. Asking for
// visibility therefore has a side effect: the editable state follows a changed weld or size choice
// only when this is called again for the record concerned.
bool CLeafNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    if (IsOneOf(strName,
                {"Placement:Distance", "Placement:Ignore spread", "Cards:Leaf card offset A",
                 "Cards:Leaf card offset B", "Cards:Leaf card offset C", "Cards:Leaf card offset D",
                 "Meshes:Face camera", "Growth:Start Scalars:Rotation", "Level of Detail:Keep override"}))
    {
        return false;
    }
    // A record missing from the list reads as 0. Without a weld record the distances stay
    // editable, and without a global style record the reference shows and the anchor is hidden.
    const auto Value = [&vProperties](int nRecord)
    {
        OrlProperty* p = RecordProperty(vProperties, nRecord);
        return p != nullptr ? p->GetAsInt() : 0;
    };
    const bool bWeld = Value(REC_WELD) != 0;
    // Welding swaps which placement records can be edited. With weld at 1 the two distances and
    // the exponent are locked and "Placement:Surface adhesion" opens; with weld at 0 it is the
    // other way round. All of them stay visible, because they pass the later tests.
    if (IsOneOf(strName, {"Placement:Max distance", "Placement:Min distance", "Placement:Exponent"}))
    {
        pProperty->SetGuiEditable(!bWeld);
    }
    else if (strName == "Leaves:Size")
    {
        pProperty->SetGuiEditable(Value(REC_USE_ACTUAL_SIZE) == 0);
    }
    else if (strName == "Placement:Surface adhesion")
    {
        pProperty->SetGuiEditable(bWeld);
    }
    const int nOrientation = Value(REC_ORIENTATION);
    if (strName == "Meshes:Hang" || strName == "Meshes:Alignment")
    {
        return nOrientation == ORIENT_DEFAULT;
    }
    if (dvkind::Contains(strName, "Meshes:Sensitivity:"))
    {
        return nOrientation == ORIENT_SKY_SENSITIVE;
    }
    if (strName == "Lighting:Global reference")
    {
        return Value(REC_GLOBAL_STYLE) == 0;
    }
    if (strName == "Lighting:Global anchor")
    {
        return Value(REC_GLOBAL_STYLE) == 1;
    }
    return !IsAnimationOrLevel(strName);
}

void CLeafNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                const std::vector<OrlProperty*>* /*pProperties*/)
{
    // Each entry is a tab name and its name patterns, separated by "|". A prefix may appear under
    // several tabs: "Leaves:" is listed for Placement, Meshes and Cards. The property list
    // argument is not read.
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Placement", "Generation:|Placement:|Leaves:|Meshes:");
    Add("Meshes", "Leaves:|Meshes:");
    Add("Cards", "Leaves:|Cards:");
    Add("Lighting", "Normal|Ambient|Lighting|Lightmap");
    Add("LOD", "Level of Detail:");
    Add("Animation", "Wind|Growth|Season");
}

// --- Buttons -------------------------------------------------------------------------------------------

bool CLeafNode::IsPropertyButton(OrlProperty* pProperty) const
{
    // Buttons are recognised by comparing property pointers, not names. The records are looked up
    // only once the leaf's own properties exist; everything else is left to the base class.
    if (pProperty != nullptr && m_bPropertiesAdded.load() &&
        (GetNodeEditProperty(REC_EDIT_LEAF_COLLISION) == pProperty ||
         GetNodeEditProperty(REC_EDIT_GLOBAL_WIND) == pProperty))
    {
        return true;
    }
    return CNode::IsPropertyButton(pProperty);
}

// Only the wind button is handled here. Any other property, the leaf collision one included, goes
// on to the base class.
void CLeafNode::ButtonPressed(OrlProperty* pProperty)
{
    if (ApplicationBusy())
    {
        return;
    }
    if (pProperty != nullptr && m_bPropertiesAdded.load() &&
        GetNodeEditProperty(REC_EDIT_GLOBAL_WIND) == pProperty)
    {
        // The wind button is not the node base's reset, which takes every button of the kind for it.
        EditGlobalWind(GetModelHost());
        return;
    }
    CNode::ButtonPressed(pProperty);
}

bool CLeafNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    // The null test matters because RecordProperty can return null for a record that is not in the
    // list; a null property would otherwise compare equal to it and count as a button.
    return pProperty != nullptr && (pProperty == RecordProperty(vProperties, REC_EDIT_LEAF_COLLISION) ||
                                    pProperty == RecordProperty(vProperties, REC_EDIT_GLOBAL_WIND));
}

void CLeafNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (ApplicationBusy() || pProperty == nullptr)
    {
        return;
    }
    if (pProperty == RecordProperty(vProperties, REC_EDIT_LEAF_COLLISION))
    {
        // The property bar is switched to the "Leaf Collision" filter before editing starts.
        // Editing starts even when there is no application object to filter.
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            OrlSysApp::m_pOrlSysApp->SetPropertyBarFilter("Leaf Collision");
        }
        EditLeafCollision();
    }
    else if (pProperty == RecordProperty(vProperties, REC_EDIT_GLOBAL_WIND))
    {
        EditGlobalWind(GetModelHost());
    }
}

// The leading :: in the body selects the free function. Without it the name would resolve to this
// member, which takes no argument.
void CLeafNode::EditLeafCollision()
{
    ::EditLeafCollision(GetModelHost());
}

// --- Handles -------------------------------------------------------------------------------------------

void CLeafNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                         const OrlCameraDescription* pCamera)
{
    // A leaf without levels adds no handles, not even those of the base class, and the start index
    // of -1 records that.
    if (m_vLods.empty())
    {
        m_nManipulatorHandleStart = -1;
        return;
    }
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    // The leaf's c_nHandles slots go after whatever the base class appended, and they must exist
    // before the fill looks them up.
    vHandles.resize(vHandles.size() + c_nHandles);
    FillOutManipulatorHandles(vHandles, pCamera);
}

void CLeafNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* /*pCamera*/)
{
    const int k = m_nManipulatorHandleStart;
    const OrlMatrix3& F = m_matStartOrientation;
    const OrlVec3& S = m_vecStartPosition;
    // Read once so that all three handles agree on whether they are tied to a property; without
    // properties each gets a null one.
    const bool bProperties = m_bPropertiesAdded.load();
    CNode* pParent = GetNodeParent();

    // The size ring stands on the leaf's anchor on its parent; the leaf's own place and frame otherwise.
    OrlVec3 b(0.0f, 0.0f, 0.0f);
    OrlMatrix3 B = F;
    float fParentSize = 0.0f;
    // With no parent, or a parent whose size is not above zero, the ring keeps b at the origin and
    // the leaf's start frame.
    if (pParent != nullptr)
    {
        fParentSize = pParent->GetSize();
        if (fParentSize > 0.0f)
        {
            OrlMatrix3 matAttachment(true);
            float fStart = 0.0f;
            float fRadius = 0.0f;
            // The position is clamped, so 1.2 anchors at 1. A parent that is itself a leaf is
            // never asked for an anchor. In that case, or when the anchor fails, both b and B are
            // set again, so nothing a failed call left in them is used.
            if (pParent->IsLeaf() ||
                !pParent->ComputeAnchorPoint(std::clamp(GetAdjustedPosition(), 0.0f, 1.0f),
                                             GetAdjustedAngle(), -1, b, B, matAttachment, fStart, fRadius,
                                             nullptr, m_uiSeedId, m_pGenerator, true))
            {
                b = m_vecPosition;
                B = F;
            }
        }
    }
    // Fetches one of the leaf's slots and gives it the common size and thickness. A null result
    // ends the whole fill at the caller.
    const auto Handle = [&](int nOffset)
    {
        SManipulatorHandle* pHandle =
            dvkind::HandleSlot(vHandles, k, nOffset, *this, dvkind::EHandleWarning::NODE_NAME);
        if (pHandle != nullptr)
        {
            pHandle->m_fSize = 1.0f;
            pHandle->m_fThickness = 0.015f;
        }
        return pHandle;
    };

    SManipulatorHandle* pSize = Handle(0);
    if (pSize == nullptr)
    {
        return;
    }
    OrlMatrix3 matSize = B;
    matSize.RotateX(90.0f);
    const dvkind::SRingRow sSize = {"Size", REC_SIZE, -1, 69, 0.6108652f, 500.0f, true};
    dvkind::FillRingHandle(*pSize, sSize, matSize, b, 1.5f, 1.95f,
                           bProperties ? GetNodeEditProperty(REC_SIZE) : nullptr);
    pSize->m_nRecordIndex = REC_SIZE;
    pSize->m_bFirstSwitch = true;

    SManipulatorHandle* pPosition = Handle(1);
    if (pPosition == nullptr)
    {
        return;
    }
    pPosition->m_eShape = 5;
    pPosition->m_strName = "Position";
    pPosition->m_pProperty = bProperties ? GetCommonProperty(COMMON_POSITION) : nullptr;
    pPosition->m_mOrientation = F;
    pPosition->m_vPosition = S;
    // The tip is the start position plus the third column of the start frame: from (1, 2, 3) with
    // column (0, 0, 1) it is (1, 2, 4). The rotation handle uses the same tip.
    pPosition->m_vTip = S + F.Column(2);
    // Replaces the size of 1 set by Handle; the thickness of 0.015 stays.
    pPosition->m_fSize = 0.25f;
    // The drag scale grows with the parent: a parent of size 2 gives 60, while a leaf without a
    // parent uses 1.
    pPosition->m_fDragScale = pParent == nullptr ? 1.0f : 30.0f * fParentSize;
    pPosition->m_fDragScale2 = 1000.0f;
    pPosition->m_nRecordIndex = -1;

    SManipulatorHandle* pRotation = Handle(2);
    if (pRotation == nullptr)
    {
        return;
    }
    OrlMatrix3 matRotation = F;
    matRotation.RotateY(90.0f);
    const dvkind::SRingRow sRotation = {"Rotation", -1, -1, 90, 1.0995574f, -500.0f, true};
    dvkind::FillRingHandle(*pRotation, sRotation, matRotation, S, 0.4f, 0.8f,
                           bProperties ? GetCommonProperty(COMMON_ROTATION) : nullptr);
    pRotation->m_vTip = S + F.Column(2);
    // Reached only when all three slots were found; an earlier return leaves the stale flag as it
    // was.
    m_bHandlesStale.store(false);
}
