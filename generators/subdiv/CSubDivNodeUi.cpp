// The sub-division node's property-bar rules: which records a node and its generator show, the hand-drawn
// toggle as a button, the perturbance values editable only with the perturbance on, whole-numbered bone
// counts, the filter groups and the generator's icon.
#include "generators/kind/PropertyListValues.h"
#include "generators/subdiv/CSubDivNode.h"

#include "generators/kind/FilterGroups.h"
#include "generators/kind/KindIcon.h"

#include "model/node/COffsetProperty.h"
#include "model/node/RecordProperty.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace
{
using dvkind::ListBool;
using dvkind::ListInt;

// Whether pProperty, a property of record nRecord's rule, is shown: the relative and absolute values of
// the three styles by their style (read through fStyle), the breakable chance never.
template <class Style>
bool RuleVisible(int nRecord, Style&& fStyle)
{
    // Each test rules out the opposite style instead of requiring its own, so a style value that
    // is neither relative nor absolute shows both records. With REC_SPINE_LENGTH_STYLE at
    // SIZE_RELATIVE, REC_SPINE_LENGTH is hidden and REC_SPINE_LENGTH_PERCENT shown; at
    // SIZE_ABSOLUTE it is the reverse.
    switch (nRecord)
    {
        case CSubDivNode::REC_SEGMENTS_RELATIVE_LENGTH:
            return fStyle(CSubDivNode::REC_SEGMENTS_LENGTH_STYLE) != CSubDivNode::SEGMENTS_ABSOLUTE;
        case CSubDivNode::REC_SEGMENTS_ABSOLUTE_LENGTH:
            return fStyle(CSubDivNode::REC_SEGMENTS_LENGTH_STYLE) != CSubDivNode::SEGMENTS_RELATIVE;
        case CSubDivNode::REC_SPINE_LENGTH:
            return fStyle(CSubDivNode::REC_SPINE_LENGTH_STYLE) != CSubDivNode::SIZE_RELATIVE;
        case CSubDivNode::REC_SPINE_LENGTH_PERCENT:
            return fStyle(CSubDivNode::REC_SPINE_LENGTH_STYLE) != CSubDivNode::SIZE_ABSOLUTE;
        case CSubDivNode::REC_BRANCH_ABSOLUTE_RADIUS:
            return fStyle(CSubDivNode::REC_BRANCH_RADIUS_STYLE) != CSubDivNode::SIZE_RELATIVE;
        case CSubDivNode::REC_BRANCH_RELATIVE_RADIUS:
            return fStyle(CSubDivNode::REC_BRANCH_RADIUS_STYLE) != CSubDivNode::SIZE_ABSOLUTE;
        case CSubDivNode::REC_PHYSICS_BREAKABLE_CHANCE:
            return false;
        default:
            return true;
    }
}

// The perturbance values that only an enabled perturbance lets the user edit.
constexpr int c_anPerturbanceValues[] = {CSubDivNode::REC_SPINE_DISTURBANCE,
                                         CSubDivNode::REC_SPINE_JINK_FREQUENCY,
                                         CSubDivNode::REC_SPINE_JINK_AMOUNT};

// Makes a curve property whole-numbered or not, marking it dirty.
void SetCurveInteger(OrlProperty* pProperty, bool bInteger)
{
    // The cast gives null for a null pointer as well as for a property of another type, so callers
    // can pass a lookup's result unchecked.
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
    {
        pCurve->m_bInteger = bInteger;
        pCurve->MarkAsDirty();
    }
}
} // namespace

// --- Property-bar rules ------------------------------------------------------------------------------------

bool CSubDivNode::IsPropertyButton(OrlProperty* pProperty) const
{
    // The null test comes first because the lookup can itself return null, and two nulls would
    // compare equal and make a button of nothing. The flag is read before the lookup, so no edit
    // property is asked for until the properties are added.
    if (pProperty != nullptr && m_bPropertiesAdded.load() &&
        pProperty == GetNodeEditProperty(REC_HAND_DRAWN_TOGGLE))
    {
        return true;
    }
    return CNode::IsPropertyButton(pProperty);
}

void CSubDivNode::ButtonPressed(OrlProperty* pProperty)
{
    // The base resets the node's edits for whatever the node calls a button; the hand-drawn toggle must not
    // be taken for its reset button.
    if (pProperty != nullptr && m_bPropertiesAdded.load() &&
        pProperty == GetNodeEditProperty(REC_HAND_DRAWN_TOGGLE))
    {
        return;
    }
    CNode::ButtonPressed(pProperty);
}

bool CSubDivNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    // Until the edit properties exist there is no record to match, so everything counts as visible
    // and no editable state is touched.
    if (pProperty == nullptr || m_pOffsetProperties == nullptr || !m_bPropertiesAdded.load())
    {
        return true;
    }
    // This query also has a side effect: whichever property is asked about, the three perturbance
    // values are made editable or locked from the current switch. They stay visible either way,
    // since RuleVisible has no case for them.
    const bool bEditable = RecordBool(REC_SPINE_PERTURBANCE_ENABLED);
    for (int nRecord : c_anPerturbanceValues)
    {
        if (OrlProperty* pValue = GetNodeEditProperty(nRecord))
        {
            pValue->SetGuiEditable(bEditable);
        }
    }
    // The rules go by record number, but the caller hands over a pointer, so the record is found
    // by comparing pointers.
    for (int nRecord = 0; nRecord < NUM_RECORDS; ++nRecord)
    {
        if (GetNodeEditProperty(nRecord) == pProperty)
        {
            return RuleVisible(nRecord, [this](int nStyle) { return RecordEnumeration(nStyle); });
        }
    }
    // A property that belongs to none of the node's records is not subject to these rules and
    // stays shown.
    return true;
}

// The generator's counterpart of IsPropertyVisible: same rules and same side effect on the
// perturbance values, but the switch and the styles are read from the list passed in, not from a
// node.
bool CSubDivNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return true;
    }
    const bool bEditable = ListBool(vProperties, REC_SPINE_PERTURBANCE_ENABLED);
    for (int nRecord : c_anPerturbanceValues)
    {
        if (OrlProperty* pValue = RecordProperty(vProperties, nRecord))
        {
            pValue->SetGuiEditable(bEditable);
        }
    }
    // A property's position in the list is taken as its record number. The smaller of the two
    // sizes keeps the index inside the list when it is short, and leaves entries beyond the last
    // record to the default of visible.
    const int nCount = std::min(static_cast<int>(vProperties.size()), static_cast<int>(NUM_RECORDS));
    for (int nRecord = 0; nRecord < nCount; ++nRecord)
    {
        if (vProperties[static_cast<std::size_t>(nRecord)] == pProperty)
        {
            return RuleVisible(nRecord, [&vProperties](int nStyle) { return ListInt(vProperties, nStyle); });
        }
    }
    return true;
}

void CSubDivNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                  const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    // The parts between the bars may recur across groups: "Segments:" serves Spine, Branch and
    // Cap, and "Wind:" both Spine and Animation.
    Add("Spine", "Segments:|Spine:|Forces:|Wind:");
    Add("Branch", "Segments:|Branch:");
    Add("Cap", "Segments:|Cap:|Texture Coordinates:Cap");
    Add("Material", "Texture|Material|Normal|Ambient|Light");
    Add("Animation", "Wind:|Growth:");
}

// Pressing the hand-drawn toggle, the one property reported as a button below, changes nothing
// here.
void CSubDivNode::GeneratorButtonPressed(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) {}

bool CSubDivNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    return pProperty != nullptr && pProperty == RecordProperty(vProperties, REC_HAND_DRAWN_TOGGLE);
}

void CSubDivNode::UpdateGeneratorGui(const PropertyList& vProperties)
{
    // Bone counts are whole only under SIZE_ABSOLUTE; any other style leaves the curve fractional.
    OrlProperty* pBones = RecordProperty(vProperties, REC_PHYSICS_BONES);
    SetCurveInteger(pBones, ListInt(vProperties, REC_PHYSICS_BONE_STYLE) == SIZE_ABSOLUTE);
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(pBones))
    {
        // The range is set in either style: no negative values, and in effect no upper limit.
        pCurve->m_fValueMin = 0.0f;
        pCurve->m_fValueMax = FLT_MAX;
        pCurve->MarkAsDirty();
    }
}

void CSubDivNode::UpdateGui()
{
    // The last test covers the case where the flag is set but the first record still has no edit
    // property.
    if (m_pOffsetProperties == nullptr || !m_bPropertiesAdded.load() || GetNodeEditProperty(0) == nullptr)
    {
        return;
    }
    SetCurveInteger(GetNodeEditProperty(REC_PHYSICS_BONES),
                    RecordEnumeration(REC_PHYSICS_BONE_STYLE) == SIZE_ABSOLUTE);
    // The bars are redrawn after the whole-number switch, so they pick up the new state, and only
    // for a selected node.
    if (IsSelected() && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
}

void CSubDivNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    // The list is ignored, so the icon is the same whatever the generator's values.
    dvkind::BindKindIcon("/../app_data/generator_subdiv.tga", true);
}
