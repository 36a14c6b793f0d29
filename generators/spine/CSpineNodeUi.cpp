/*
 * Applies the spine generator's rules to properties, either those in a generator's property list
 * or a node's own edit properties. Generator methods look a record up in the list and act on it
 * when it is there, so a list that lacks one is passed over quietly. The segment and bone styles
 * decide in UpdateGeneratorGui and UpdateGui which counts are whole numbers. For editing in the
 * views, AppendManipulatorHandles makes the handle slots, UpdateManipulatorHandles reuses them,
 * and both let FillOutManipulatorHandles write the contents.
 */
#include "generators/kind/FilterGroups.h"
#include "generators/kind/GlobalWindEdit.h"
#include "generators/kind/KindIcon.h"
#include "generators/kind/LeafWindGroups.h"
#include "generators/kind/PropertyListValues.h"
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"
#include "model/services/CModelViewNotices.h"

#include "scene/CFan.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"
#include "scene/CForceObject.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <vector>
// The rules of the spine generator that act on a generator's property list or on a node's property
// objects: filter tabs, visibility, buttons, integer segment counts, wind switches, material
// synchronisation and copying, lightmap reset and the generator icon.

using dvkind::ListBool;
using dvkind::ListInt;

namespace
{
// Makes a curve property integer-valued or not with the given clamp, marking it dirty on each change.
void SetCurveInteger(OrlProperty* pProperty, bool bInteger, float fMin, float fMax)
{
    // The cast gives null for a null property as well as for one that is not a curve, so callers
    // can pass the result of a lookup untested.
    auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
    if (pCurve == nullptr)
    {
        return;
    }
    if (pCurve->m_bInteger != bInteger)
    {
        pCurve->m_bInteger = bInteger;
        pCurve->MarkAsDirty();
    }
    if (pCurve->m_fValueMin != fMin || pCurve->m_fValueMax != fMax)
    {
        pCurve->m_fValueMin = fMin;
        pCurve->m_fValueMax = fMax;
        pCurve->MarkAsDirty();
    }
}

// Changes the integer flag and leaves the curve's clamp as it is. UpdateGui uses it for a node's
// properties, while the generator's curves get flag and clamp together through SetCurveInteger.
void SetCurveIntegerOnly(OrlProperty* pProperty, bool bInteger)
{
    auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
    if (pCurve != nullptr && pCurve->m_bInteger != bInteger)
    {
        pCurve->m_bInteger = bInteger;
        pCurve->MarkAsDirty();
    }
}

// The entries of a material group; 0 when the property is not one.
unsigned int GroupEntries(OrlProperty* pProperty)
{
    auto* pGroup = dynamic_cast<OrlMultiProperty*>(pProperty);
    return pGroup != nullptr ? pGroup->GetNumGroups() : 0;
}

// An existing profile comes back with the points it has, so a caller that wants a set shape still
// has to select a preset.
OrlBezierSpline* EnsureProfile(CSplineProperty& cCurve)
{
    OrlBezierSpline* pProfile = cCurve.GetProfileSpline();
    return pProfile != nullptr ? pProfile : cCurve.AllocateProfileSpline();
}
} // namespace

// The four seed records are the random ones. Until the node's properties are added no lookup is
// made and null is the one argument that gets true; afterwards null gets false, which keeps it
// from matching a lookup that yields null.
bool CSpineNode::IsPropertyRandom(OrlProperty* pProperty) const
{
    if (!m_bPropertiesAdded.load())
    {
        return pProperty == nullptr;
    }
    if (pProperty == nullptr)
    {
        return false;
    }
    for (int nRecord :
         {REC_SPINE_DISTURBANCE_SEED, REC_SPINE_BREAK_SEED, REC_BIFURCATION_SEED, REC_FLARES_SEED})
    {
        if (GetNodeEditProperty(nRecord) == pProperty)
        {
            return true;
        }
    }
    return false;
}

bool CSpineNode::IsPropertyVisible(OrlProperty* /*pProperty*/) const
{
    return true;
}

void CSpineNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* pProperties)
{
    vGroups.clear();
    // Without a property list both kinds count as switched on, so the patterns come out at their
    // widest.
    const bool bBranch = pProperties == nullptr || ListBool(*pProperties, REC_GEOMETRY_BRANCH);
    const bool bFrond = pProperties == nullptr || ListBool(*pProperties, REC_GEOMETRY_FROND);
    // The names are alternatives of a regular expression. The lookahead after "Branch:" refuses
    // the match when "Cap" follows, which leaves those properties to the Cap tab.
    std::string strBranch = "Geometry Types:Branch|(Branch:)(?!Cap)|Segments:Radial|Segments:Optimization|"
                            "Segments:Weld|Materials:Branch|Texture Coordinates:";
    if (bBranch)
    {
        // Of these three names just Segments:Length is new to the pattern, so switching branches
        // off takes that one out of the tab. With fronds on, the Frond pattern below still names
        // it.
        strBranch += "|Segments:Radial|Segments:Length|Segments:Optimization";
    }
    std::string strFrond = "Geometry Types:Frond|Geometry Types:Leaf|Frond:|Materials:Frond";
    if (bFrond)
    {
        strFrond += "|Segments:Frond|Segments:Length|Segments:Optimization";
    }
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add("Gen", "Generation:");
    Add("Spine", "Spine:|Bifurcation:|Segments:Accuracy|Forces:");
    Add("Branch", strBranch);
    Add("Frond", strFrond);
    Add("Cap", "Cap");
    Add("Material", "Texture|Material|Normal|Ambient|Light");
    Add("Animation", "Wind:|Growth:");
    Add("LOD", "Segments:|Level of Detail:");
}

bool CSpineNode::IsGeneratorPropertyVisible(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/)
{
    return true;
}

// The spine and LOD seeds show for any generator, while the branch and frond seeds follow their
// geometry switches. An unknown index is reported and counts as visible, so a wrong index does not
// hide a property.
bool CSpineNode::IsSeedPropertyVisible(unsigned int uiIndex, const PropertyList& vProperties)
{
    switch (uiIndex)
    {
        case SEED_SPINE:
        case SEED_LOD:
            return true;
        case SEED_BRANCH:
            return ListBool(vProperties, REC_GEOMETRY_BRANCH);
        case SEED_FROND:
            return ListBool(vProperties, REC_GEOMETRY_FROND);
        default:
            OrlPrint("<error>[INTERNAL ERROR - '%s'] Generator queried visibility status of an invalid seed "
                     "(%d)\n",
                     GetName().c_str(), static_cast<int>(uiIndex));
            return true;
    }
}

bool CSpineNode::SkipPropertyForTemplate(OrlProperty* pProperty, const PropertyList& vProperties) const
{
    // RecordProperty can yield null, so without the null test a null property would match a list
    // that lacks the record.
    return pProperty != nullptr && pProperty == RecordProperty(vProperties, REC_PHYSICS_CAP_OVERRIDE);
}

bool CSpineNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    return pProperty != nullptr && (pProperty == RecordProperty(vProperties, REC_WIND_EDIT_GLOBAL) ||
                                    pProperty == RecordProperty(vProperties, REC_HAND_DRAWN_TOGGLE));
}

// Handles the two records that IsGeneratorPropertyButton names, and the two methods have to be
// kept in step. Presses are ignored while the application is loading or undoing; without an
// application object they go through.
void CSpineNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pProperty == nullptr || (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing())))
    {
        return;
    }
    if (pProperty == RecordProperty(vProperties, REC_WIND_EDIT_GLOBAL))
    {
        EditGlobalWind();
    }
    else if (pProperty == RecordProperty(vProperties, REC_HAND_DRAWN_TOGGLE))
    {
        if (CNodeModelHost* pModel = GetModelHost())
        {
            pModel->ConvertGeneratorToHandDrawn(m_pGenerator);
        }
    }
}

// Serves both the generator's button and the node's. The leading :: is needed, because inside the
// class this member hides the free function of the same name.
void CSpineNode::EditGlobalWind()
{
    ::EditGlobalWind(GetModelHost());
}

bool CSpineNode::IsPropertyButton(OrlProperty* pProperty) const
{
    // A node whose properties do not exist yet has no buttons of its own.
    if (pProperty != nullptr && (pProperty == GetNodeEditProperty(REC_WIND_EDIT_GLOBAL) ||
                                 pProperty == GetNodeEditProperty(REC_HAND_DRAWN_TOGGLE)))
    {
        return true;
    }
    return CNode::IsPropertyButton(pProperty);
}

void CSpineNode::ButtonPressed(OrlProperty* pProperty)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    if (pProperty != nullptr && pProperty == GetNodeEditProperty(REC_HAND_DRAWN_TOGGLE))
    {
        if (CNodeModelHost* pModel = GetModelHost())
        {
            pModel->ConvertNodeToHandDrawn(this, false, false, false);
        }
        // From here on the local pApp is used and the node itself is not touched again. The redraw
        // happens even when there was no model host to do the conversion.
        if (pApp != nullptr)
        {
            pApp->RedrawActiveDisplaySystem();
            pApp->RedrawPropertyBars(true, true);
        }
    }
    else if (pProperty != nullptr && pProperty == GetNodeEditProperty(REC_WIND_EDIT_GLOBAL))
    {
        EditGlobalWind();
    }
    else
    {
        // The base resets the node's edits for its own button; it must not take these two for it.
        CNode::ButtonPressed(pProperty);
    }
}

// Switches the perturbance record off on the generator; a list without that record is left as it
// is.
void CSpineNode::HandleGeneratorHandDrawEnable(const PropertyList& vProperties)
{
    if (OrlProperty* pProperty = RecordProperty(vProperties, REC_SPINE_PERTURBANCE))
    {
        pProperty->SetAsBool(false);
    }
}

namespace
{
// A curve's value and variance, and its first parent-level curve Max; the caller marks it dirty.
void ResetCurveValue(CSplineProperty& cCurve, float fValue, float fVariance)
{
    cCurve.m_fValue = fValue;
    cCurve.m_fVariance = fVariance;
    // The parent curve is allocated before it is fetched, so that a curve without one has
    // something to put the preset on.
    cCurve.AllocateParentSpline();
    if (OrlBezierSpline* pParent = cCurve.GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}
} // namespace

// Resets three wind curves independently of each other, passing over a record that is missing or
// is not a curve. Each curve is marked dirty after its last change, so the mark covers value,
// parent curve and profile together.
void CSpineNode::ResetWindWeightsForGenerator(const PropertyList& vProperties)
{
    if (auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_WEIGHT)))
    {
        ResetCurveValue(*pWeight, 1.0f, 0.0f);
        OrlBezierSpline* pProfile = pWeight->AllocateProfileSpline();
        if (ListBool(vProperties, REC_GEOMETRY_LEAF_STYLE_FRONDS))
        {
            pProfile->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
        }
        else
        {
            // The old points are cleared so that these two alone define the curve. It leaves (0,
            // 0) flat, with direction (1, 0), and reaches (1, 1) with a slope of 0.8321 / 0.5547 =
            // 1.5, so the weight gathers toward the end.
            pProfile->Clear();
            pProfile->AddControlPoint(OrlVec2(0.0f, 0.0f), OrlVec2(1.0f, 0.0f), 0.5f);
            pProfile->AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(0.5547f, 0.8321f), 0.45f);
            pProfile->SelectPreset(OrlBezierSpline::PRESET_CUSTOM);
        }
        // The weight grows with the spine's length over the parent levels; a copy of too few points
        // becomes Max.
        auto* pLength = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_SPINE_LENGTH));
        OrlBezierSpline* pWeightParent = pWeight->GetParentSpline(0);
        OrlBezierSpline* pLengthParent = pLength != nullptr ? pLength->GetParentSpline(0) : nullptr;
        // ResetCurveValue has just set the weight's parent curve to Max, and the copy replaces
        // that. If the length record or its parent curve is missing, Max stays.
        if (pWeightParent != nullptr && pLengthParent != nullptr)
        {
            *pWeightParent = *pLengthParent;
        }
        pWeight->MarkAsDirty();
    }
    if (auto* pRotation = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_ROTATION)))
    {
        ResetCurveValue(*pRotation, 0.0f, 1.0f);
        pRotation->MarkAsDirty();
    }
    if (auto* pRipple =
            dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_FRONDS_RIPPLE_SCALE)))
    {
        ResetCurveValue(*pRipple, 1.0f, 0.0f);
        pRipple->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MAX);
        pRipple->MarkAsDirty();
    }
}

// The segment style decides which counts may be fractions. Under SEGMENTS_LENGTH_RELATIVE the
// length curve takes fractions from 0 up, while the radial, cap and frond counts stay whole and at
// least 1. SEGMENTS_RADIAL_RELATIVE is the reverse, and SEGMENTS_RELATIVE allows fractions in all
// four.
void CSpineNode::UpdateGeneratorGui(const PropertyList& vProperties)
{
    const int s = ListInt(vProperties, REC_SEGMENTS_STYLE);
    const int b = ListInt(vProperties, REC_PHYSICS_BONE_STYLE);
    if (s == SEGMENTS_RELATIVE || s == SEGMENTS_LENGTH_RELATIVE)
    {
        SetCurveInteger(RecordProperty(vProperties, REC_SEGMENTS_LENGTH), false, 0.0f, FLT_MAX);
    }
    else
    {
        SetCurveInteger(RecordProperty(vProperties, REC_SEGMENTS_LENGTH), true, 1.0f, FLT_MAX);
    }
    // Bones are whole numbers for each bone style except 1. Their lower clamp is 0 either way, so
    // a generator may have no bones, while whole segment counts start at 1.
    SetCurveInteger(RecordProperty(vProperties, REC_PHYSICS_BONES), b != 1, 0.0f, FLT_MAX);
    const bool bWhole = s != SEGMENTS_RELATIVE && s != SEGMENTS_RADIAL_RELATIVE;
    for (int nRecord : {REC_SEGMENTS_RADIAL, REC_SEGMENTS_CAP, REC_SEGMENTS_FROND_SHAPE})
    {
        SetCurveInteger(RecordProperty(vProperties, nRecord), bWhole, bWhole ? 1.0f : 0.0f, FLT_MAX);
    }
}

// Applies the same style rules as UpdateGeneratorGui to one node, reading the styles from the
// node's records and leaving the clamps alone. It returns early while the offsets or the edit
// properties do not exist.
void CSpineNode::UpdateGui()
{
    if (m_pOffsetProperties == nullptr || !m_bPropertiesAdded.load() || GetNodeEditProperty(0) == nullptr)
    {
        return;
    }
    const int s = RecordEnumeration(REC_SEGMENTS_STYLE);
    const int b = RecordEnumeration(REC_PHYSICS_BONE_STYLE);
    SetCurveIntegerOnly(GetNodeEditProperty(REC_SEGMENTS_LENGTH),
                        !(s == SEGMENTS_RELATIVE || s == SEGMENTS_LENGTH_RELATIVE));
    SetCurveIntegerOnly(GetNodeEditProperty(REC_PHYSICS_BONES), b != 1);
    const bool bWhole = s != SEGMENTS_RELATIVE && s != SEGMENTS_RADIAL_RELATIVE;
    SetCurveIntegerOnly(GetNodeEditProperty(REC_SEGMENTS_RADIAL), bWhole);
    // On a node these two are switched through the property's type, not through a curve's integer
    // flag.
    for (int nRecord : {REC_SEGMENTS_CAP, REC_SEGMENTS_FROND_SHAPE})
    {
        if (OrlProperty* pProperty = GetNodeEditProperty(nRecord))
        {
            pProperty->ChangeType(bWhole ? ORL_INTEGER : ORL_REAL);
        }
    }
    if (IsSelected() && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
}

bool CSpineNode::BranchWindEnabledOnGenerator(const PropertyList& vProperties)
{
    return ListBool(vProperties, REC_WIND_APPLY);
}

void CSpineNode::SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled)
{
    if (OrlProperty* pProperty = RecordProperty(vProperties, REC_WIND_APPLY))
    {
        pProperty->SetAsBool(bEnabled);
    }
}

bool CSpineNode::DoesGeneratorRepresentLeaves(const PropertyList& vProperties) const
{
    // The leaf style counts together with fronds. A leaf flag left on while fronds are off does
    // not make this a generator of leaves.
    return ListBool(vProperties, REC_GEOMETRY_FROND) && ListBool(vProperties, REC_GEOMETRY_LEAF_STYLE_FRONDS);
}

void CSpineNode::HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bForce)
{
    auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_WEIGHT));
    // SetLeafWindGroup runs for each group because it is the first operand; the Max profile
    // follows for group 1 or when forced, and otherwise the profile is not touched here. pWeight
    // is dereferenced on a true result without another test, so that call has to answer false for
    // a null weight.
    if (dvkind::SetLeafWindGroup(pWeight, RecordProperty(vProperties, REC_WIND_GROUP), nGroup, 3) &&
        (nGroup == 1 || bForce))
    {
        if (OrlBezierSpline* pProfile = EnsureProfile(*pWeight))
        {
            pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
        }
    }
}

// Puts the lightmap weight back to 1, with Max as its first parent curve and a Droop profile. The
// variance is not changed, and a parent curve is allocated just when there is none.
void CSpineNode::ResetGeneratorLightmapScalars(const PropertyList& vProperties)
{
    auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_LIGHTMAP_WEIGHT));
    if (pWeight == nullptr)
    {
        return;
    }
    if (pWeight->m_fValue != 1.0f)
    {
        pWeight->m_fValue = 1.0f;
    }
    if (pWeight->GetNumParentSplines() == 0)
    {
        pWeight->AllocateParentSpline();
    }
    if (OrlBezierSpline* pParent = pWeight->GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    if (OrlBezierSpline* pProfile = EnsureProfile(*pWeight))
    {
        pProfile->SelectPreset(OrlBezierSpline::PRESET_DROOP);
    }
    pWeight->MarkAsDirty();
}

// A shared index has a point when the branch list and at least one other list offer a choice. With
// 3 branch, 1 frond and 2 cap entries the answer is true; with 3, 1 and 1 it is false.
bool CSpineNode::ShouldGeneratorSyncMaterials(const PropertyList& vProperties)
{
    if (!ListBool(vProperties, REC_MATERIALS_SYNC_INDEX) ||
        GroupEntries(RecordProperty(vProperties, REC_MATERIALS_BRANCH)) < 2)
    {
        return false;
    }
    return GroupEntries(RecordProperty(vProperties, REC_MATERIALS_FROND)) >= 2 ||
           GroupEntries(RecordProperty(vProperties, REC_MATERIALS_CAP)) >= 2;
}

void CSpineNode::CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget)
{
    CopyGeneratorMaterials(pSource, pTarget, false);
}

// Fills the target's empty material groups from the source and copies the texture coordinates on
// request. A group that already has entries is not overwritten, so passing one generator as both
// source and target leaves its materials alone.
void CSpineNode::CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget, bool bTexCoords)
{
    if (pSource == nullptr || pTarget == nullptr)
    {
        return;
    }
    // Each row ties a geometry switch to its material group. Both are looked up by path, so the
    // strings have to match the property names exactly.
    const struct
    {
        const char* m_szSwitch;
        const char* m_szGroup;
    } asKinds[] = {{"Geometry Types:Branch", "Materials:Branch"},
                   {"Geometry Types:Cap", "Materials:Cap"},
                   {"Geometry Types:Frond", "Materials:Frond"}};
    for (const auto& sKind : asKinds)
    {
        // The source's switch decides whether a kind is copied; the target's own switch is not
        // consulted.
        OrlProperty* pSwitch = CNode::HostOf(pSource)->FindProperty(sKind.m_szSwitch);
        if (pSwitch == nullptr || !static_cast<bool>(*pSwitch))
        {
            continue;
        }
        auto* pFrom = dynamic_cast<OrlMultiProperty*>(CNode::HostOf(pSource)->FindProperty(sKind.m_szGroup));
        auto* pTo = dynamic_cast<OrlMultiProperty*>(CNode::HostOf(pTarget)->FindProperty(sKind.m_szGroup));
        if (pFrom == nullptr || pTo == nullptr || pTo->GetNumGroups() != 0 || pFrom->GetNumGroups() == 0)
        {
            continue;
        }
        for (unsigned int i = 0; i < pFrom->GetNumGroups(); ++i)
        {
            pTo->AddPropertyGroup();
            const unsigned int uiRow = pTo->GetNumGroups() - 1;
            OrlProperty* pMaterialFrom = pFrom->GetProperty(i, 0);
            OrlProperty* pMaterialTo = pTo->GetProperty(uiRow, 0);
            if (pMaterialFrom != nullptr && pMaterialTo != nullptr)
            {
                pMaterialTo->SetAsInt(pMaterialFrom->GetAsInt());
            }
            OrlProperty* pWeightFrom = pFrom->GetProperty(i, 1);
            OrlProperty* pWeightTo = pTo->GetProperty(uiRow, 1);
            if (pWeightFrom != nullptr && pWeightTo != nullptr)
            {
                float fMin = 0.0f;
                float fMax = 0.0f;
                pWeightFrom->GetClamp(fMin, fMax);
                const float fWeight = static_cast<float>(*pWeightFrom);
                // The weight is held to the source's own range before it is written. With a range
                // of 0 to 1, a weight of 1.4 arrives as 1.
                pWeightTo->SetAsDouble(std::max(std::min(fWeight, fMax), fMin));
            }
        }
    }
    if (!bTexCoords)
    {
        return;
    }
    OrlProperty* pStyleFrom = CNode::HostOf(pSource)->FindProperty("Texture Coordinates:Base:Style");
    OrlProperty* pStyleTo = CNode::HostOf(pTarget)->FindProperty("Texture Coordinates:Base:Style");
    // Without the base style on both sides the copy ends here, and the detail settings are left
    // out as well.
    if (pStyleFrom == nullptr || pStyleTo == nullptr)
    {
        return;
    }
    const int nStyle = pStyleFrom->GetAsInt();
    // Style 0 carries both tile values, 1 the U tile alone and 2 the V tile alone, and the target
    // keeps the value that is not carried. Any other style leaves the target's base settings as
    // they are, but the detail settings below are still copied.
    switch (nStyle)
    {
        case 0:
            CopyGeneratorProperty(pSource, pTarget, "Texture Coordinates:Base:U tile");
            CopyGeneratorProperty(pSource, pTarget, "Texture Coordinates:Base:V tile");
            pStyleTo->SetAsInt(0);
            break;
        case 1:
            CopyGeneratorProperty(pSource, pTarget, "Texture Coordinates:Base:U tile");
            pStyleTo->SetAsInt(1);
            break;
        case 2:
            CopyGeneratorProperty(pSource, pTarget, "Texture Coordinates:Base:V tile");
            pStyleTo->SetAsInt(2);
            break;
        default:
            break;
    }
    for (const char* szName :
         {"Texture Coordinates:Detail:Style", "Texture Coordinates:Detail:U tile",
          "Texture Coordinates:Detail:V tile", "Texture Coordinates:Detail:Twist",
          "Texture Coordinates:Detail:Random twist direction", "Texture Coordinates:Detail:Clamp:Style",
          "Texture Coordinates:Detail:Clamp:Left", "Texture Coordinates:Detail:Clamp:Right",
          "Texture Coordinates:Detail:Clamp:Bottom", "Texture Coordinates:Detail:Clamp:Top"})
    {
        CopyGeneratorProperty(pSource, pTarget, szName);
    }
}

// The leaf flag matters together with fronds. Branch and leaf without frond give the plain branch
// icon, and leaf alone gives the spine icon.
const char* CSpineNode::GetGeneratorIconFile(const PropertyList& vProperties)
{
    const bool bBranch = ListBool(vProperties, REC_GEOMETRY_BRANCH);
    const bool bFrond = ListBool(vProperties, REC_GEOMETRY_FROND);
    const bool bLeaf = ListBool(vProperties, REC_GEOMETRY_LEAF_STYLE_FRONDS);
    if (bBranch)
    {
        if (!bFrond)
        {
            return "generator_branch.tga";
        }
        return bLeaf ? "generator_branch-frond-leaf.tga" : "generator_branch-frond.tga";
    }
    if (bFrond)
    {
        return bLeaf ? "generator_frond_leaf.tga" : "generator_frond.tga";
    }
    return "generator_spine.tga";
}

void CSpineNode::BindGeneratorIconTexture(const PropertyList& vProperties)
{
    if (!dvkind::BindKindIcon(std::string("/../app_data/Legacy/") + GetGeneratorIconFile(vProperties), true))
    {
        // No icon: the texture name 0, as an empty texture binds.
        OrlTexture().Bind();
    }
}

// The handles through which a spine node is edited directly in the views: two start-angle rings, a roll
// ring and a length ring about an anchor a fifth along the node, an arrow for the position along the
// parent, a rotation ring at the start, and one arrow per force the node has an offset for.

namespace
{
constexpr int c_nKindRing = 4;
constexpr int c_nKindArrow = 5;

OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// Works on its own copy and turns about Z, then X, then Y. Rotations do not commute, so this order
// is part of each handle's pose.
OrlMatrix3 Turned(OrlMatrix3 mat, float fZ, float fX, float fY)
{
    mat.RotateZ(fZ);
    mat.RotateX(fX);
    mat.RotateY(fY);
    return mat;
}

// fArc is half the opening, since the ring spans from -fArc to fArc: 0.35 covers 0.7 in all.
void Ring(SManipulatorHandle& sHandle, float fInner, float fOuter, int nSegments, float fArc)
{
    sHandle.m_eShape = c_nKindRing;
    sHandle.m_fInnerRadius = fInner;
    sHandle.m_fOuterRadius = fOuter;
    sHandle.m_nSegments = nSegments;
    sHandle.m_fArcStart = -fArc;
    sHandle.m_fArcEnd = fArc;
}

void Drag(SManipulatorHandle& sHandle, float fFirst, float fSecond, bool bSecondMeasure)
{
    sHandle.m_fDragScale = fFirst;
    sHandle.m_fDragScale2 = fSecond;
    sHandle.m_bPixelTravel = bSecondMeasure;
}
} // namespace

// Makes room for this node's handles and fills them. Without samples in the main part the start is
// set to -1, which tells FillOutManipulatorHandles that there is nothing to write.
void CSpineNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    const SGeometry* pMain = !m_vLods.empty() && m_vLods.front() != nullptr
                                 ? m_vLods.front()->m_apGeometry[PART_MAIN].get()
                                 : nullptr;
    if (pMain == nullptr || pMain->m_vSamples.empty())
    {
        m_nManipulatorHandleStart = -1;
        return;
    }
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    // Six is the number of fixed entries, 0 to 5, that FillOutManipulatorHandles writes, and the
    // forces follow from entry 6. With 2 forces 8 slots are added. Another fixed handle needs this
    // number and the force offset raised together.
    vHandles.resize(vHandles.size() + 6 + m_vForceOffsetProperties.size());
    FillOutManipulatorHandles(vHandles, pCamera);
}

// Rewrites the slots that are already there without resizing, so each handle keeps its place in
// the vector.
void CSpineNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    FillOutManipulatorHandles(vHandles, pCamera);
}

// Writes the node's handles from m_nManipulatorHandleStart on, each at a fixed offset. It returns
// at the first entry past the end of the vector, since the later ones would lie further out still.
void CSpineNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* /*pCamera*/)
{
    const int N = static_cast<int>(vHandles.size());
    const int F = m_nManipulatorHandleStart;
    if (F < 0 || N <= F || m_vLods.empty() || m_vLods.front() == nullptr)
    {
        return;
    }
    const SGeometry* pMain = m_vLods.front()->m_apGeometry[PART_MAIN].get();
    const int e = RecordEnumeration(REC_SPINE_LENGTH_STYLE);

    // The anchor a fifth along the node, else its second sample (its first when it has only one).
    OrlVec3 Q(0.0f, 0.0f, 0.0f);
    OrlMatrix3 A(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    if (!ComputeAnchorPoint(0.2f, 0.0f, 0, Q, A, matAttachment, fStart, fLimit, nullptr, 0u, m_pGenerator,
                            false))
    {
        if (pMain == nullptr || pMain->m_vSamples.empty())
        {
            return;
        }
        const CSpineVertex& cSample = pMain->m_vSamples[pMain->m_vSamples.size() > 1 ? 1 : 0];
        Q = cSample.m_vPosition;
        A = cSample.m_mFrame;
    }

    // Turn the anchor frame about its Z axis so that its Y axis leans toward the node's start direction.
    const OrlVec3 Y = A.Column(1);
    const OrlVec3 Za = A.Column(2);
    const OrlVec3 D = Unit(m_matStartOrientation * OrlVec3::kUnitZ);
    // c is at right angles to both Za and D, so t is the part of D that lies across Za, at unit
    // length. That is the direction Y can reach by turning about Za.
    const OrlVec3 c = Unit(Za.Cross(D));
    const OrlVec3 t = Unit(c.Cross(Za));
    // The angle does not say which way to turn, so both senses are tried and the one that brings Y
    // nearer to t is kept. If Y is 30 degrees off, one turn lands on t and the other ends 60
    // degrees away.
    const float fTheta = Y.AngleTo(t);
    if (fTheta > 0.001f)
    {
        const OrlMatrix3 matPlus = OrlMatrix3::Rotation(Za, fTheta);
        const OrlMatrix3 matMinus = OrlMatrix3::Rotation(Za, -fTheta);
        A = ((matMinus * Y).AngleTo(t) > (matPlus * Y).AngleTo(t)) ? matPlus * A : matMinus * A;
    }
    A.RotateZ(180.0f);

    const auto Write = [&](int nEntry) -> SManipulatorHandle*
    {
        const int nIndex = F + nEntry;
        if (nIndex >= N)
        {
            if (nEntry <= 3)
            {
                OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", nIndex,
                         N);
            }
            else
            {
                OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                         GetName().c_str(), nIndex);
            }
            return nullptr;
        }
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
        sHandle.m_pNode = this;
        return &sHandle;
    };
    // Until the node's properties exist the handles get a null property, while their shape and
    // place are still filled in.
    const auto Property = [this](int nRecord)
    { return m_bPropertiesAdded.load() ? GetNodeEditProperty(nRecord) : nullptr; };

    // Start angle, twice.
    for (int nEntry = 0; nEntry < 2; ++nEntry)
    {
        SManipulatorHandle* p = Write(nEntry);
        if (p == nullptr)
        {
            return;
        }
        p->m_strName = "Start angle";
        Ring(*p, 2.8f, 3.25f, 39, 0.34906584f);
        p->m_vPosition = Q;
        // The two rings edit the same property and differ in their tilt alone, 120 and 60 degrees
        // about X.
        p->m_mOrientation = Turned(A, 0.0f, nEntry == 0 ? 120.0f : 60.0f, 0.0f);
        p->m_pProperty = Property(REC_SPINE_START_ANGLE);
        p->m_nRecordIndex = REC_SPINE_START_ANGLE;
        Drag(*p, 500.0f, 500.0f, true);
        p->m_bDimmed = p->m_bReadOnly = p->m_bFixedDirection = false;
    }
    // Roll.
    SManipulatorHandle* p = Write(2);
    if (p == nullptr)
    {
        return;
    }
    p->m_strName = "Roll";
    Ring(*p, 1.82f, 2.27f, 79, 0.6981317f);
    // The roll ring sits one unit from the node's start along the Z axis of the turned frame, not
    // at the anchor Q that the start angle and length rings use.
    p->m_vPosition = m_vecStartPosition + A * OrlVec3(0.0f, 0.0f, 1.0f);
    p->m_mOrientation = Turned(A, 0.0f, 0.0f, 90.0f);
    p->m_pProperty = Property(REC_SPINE_ROLL);
    p->m_nRecordIndex = REC_SPINE_ROLL;
    Drag(*p, -500.0f, -500.0f, true);
    p->m_bDimmed = p->m_bReadOnly = p->m_bFixedDirection = false;
    // Length, absolute or relative.
    if ((p = Write(3)) == nullptr)
    {
        return;
    }
    const bool bAbsolute = e == 0;
    p->m_strName = bAbsolute ? "Length (absolute)" : "Length (relative)";
    Ring(*p, 2.95f, 3.7f, 9, 0.08726646f);
    p->m_vPosition = Q;
    p->m_mOrientation = Turned(A, 0.0f, 90.0f, 0.0f);
    // The record is chosen first because the next line looks the property up by it. Length style 0
    // edits the length itself with a drag scale of 100; other styles edit the percentage with 500.
    p->m_nRecordIndex = bAbsolute ? REC_SPINE_LENGTH : REC_SPINE_LENGTH_PERCENT;
    p->m_pProperty = Property(p->m_nRecordIndex);
    Drag(*p, bAbsolute ? 100.0f : 500.0f, bAbsolute ? 100.0f : 500.0f, true);
    p->m_bDimmed = p->m_bReadOnly = false;
    p->m_bFixedDirection = true;
    // Position along the parent.
    const OrlVec3 vecTip = m_vecStartPosition + m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.0f);
    if ((p = Write(4)) == nullptr)
    {
        return;
    }
    p->m_strName = "Position";
    p->m_eShape = c_nKindArrow;
    p->m_vPosition = m_vecStartPosition;
    p->m_vTip = vecTip;
    p->m_mOrientation = m_matStartOrientation;
    p->m_pProperty = m_bPropertiesAdded.load() ? GetCommonProperty(COMMON_POSITION) : nullptr;
    // The property is one of the common ones and has no record of this generator, so the index is
    // -1.
    p->m_nRecordIndex = -1;
    p->m_fSize = 0.25f;
    CNode* pParent = GetNodeParent();
    // The drag scale follows the parent's size: a size of 2.5 gives 75, and a node without a
    // parent gets 30.
    Drag(*p, 30.0f * (pParent != nullptr ? pParent->GetSize() : 1.0f), 1000.0f, false);
    p->m_bDimmed = p->m_bFixedDirection = false;
    // Rotation at the start.
    if ((p = Write(5)) == nullptr)
    {
        return;
    }
    p->m_strName = "Rotation";
    Ring(*p, 0.4f, 0.8f, 90, 1.0995574f);
    p->m_vPosition = m_vecStartPosition;
    p->m_vTip = vecTip;
    p->m_mOrientation = Turned(m_matStartOrientation, 0.0f, 0.0f, 90.0f);
    p->m_pProperty = m_bPropertiesAdded.load() ? GetCommonProperty(COMMON_ROTATION) : nullptr;
    p->m_nRecordIndex = -1;
    Drag(*p, -500.0f, -500.0f, true);
    p->m_bDimmed = p->m_bFixedDirection = false;
    // One arrow per force, above the force's origin.
    for (std::size_t j = 0; j < m_vForceOffsetProperties.size(); ++j)
    {
        const SForceOffsetProperty& sForce = m_vForceOffsetProperties[j];
        if ((p = Write(6 + static_cast<int>(j))) == nullptr)
        {
            return;
        }
        // Elements 12 to 14 of the force's transform give its origin. An entry without a force
        // object is placed relative to the world origin.
        OrlVec3 T(0.0f, 0.0f, 0.0f);
        const float fSigma = 1.0f;
        if (sForce.m_pForce != nullptr)
        {
            const OrlMatrix4 matWorld = sForce.m_pForce->GetCompositeTransform();
            T = OrlVec3(matWorld[12], matWorld[13], matWorld[14]);
            p->m_strName = sForce.m_pForce->GetName();
        }
        p->m_eShape = c_nKindArrow;
        // The arrow runs from 1 to 2 units above the force's origin along Z, so a force at height
        // 3 has its arrow from 4 to 5.
        p->m_vPosition = T + OrlVec3(0.0f, 0.0f, fSigma);
        p->m_vTip = p->m_vPosition + OrlVec3::kUnitZ * fSigma;
        p->m_mOrientation = OrlMatrix3(true);
        p->m_pProperty = sForce.m_pProperty;
        p->m_fSize = 0.25f * fSigma;
        p->m_fDragScale = 10.0f;
        p->m_nRecordIndex = -1;
        // The index refers to m_vForceOffsetProperties, not to the handle vector, and is -1 when
        // the force is not enabled on the generator.
        p->m_nForcePropertyIndex = sForce.IsEnabledOnGenerator() ? static_cast<int>(j) : -1;
    }
}
