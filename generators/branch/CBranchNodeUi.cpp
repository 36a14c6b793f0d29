/*
 * Resolves a property pointer to its record and answers the editor from the record's name: shown
 * or hidden, greyed or editable, button or plain field. The generator-page methods read the other
 * settings from the property list they are given, while the node-page methods read the node's own
 * records; both go through RecordOfProperty first. The visibility methods also write the greyed
 * state onto the property, so calling them changes it. The manipulator part works on one shared
 * running index: AppendManipulatorHandles reserves the slots, and FillOutManipulatorHandles then
 * fills the rings and after them the force arrows in that fixed order.
 */
#include "generators/branch/CBranchNode.h"
#include "generators/kind/EditedRecordReset.h"
#include "generators/kind/FilterGroups.h"
#include "generators/kind/GlobalWindEdit.h"
#include "generators/kind/KindIcon.h"
#include "generators/kind/PropertyListValues.h"
#include "generators/kind/TemplateValues.h"

#include "model/node/CNodeHost.h"
#include "model/services/CModelViewNotices.h"

#include "model/generator/CUvPatchProperty.h"
#include "scene/CFan.h"

#include "framework/CSplineProperty.h"
#include "framework/EWindMode.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include "framework/OrlMatrix.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"
#include "scene/CForceObject.h"
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>
// The branch generator's answers on the generator's page and in the generation editor: shown and greyed
// properties, buttons, shaping, style matching, the bone-count display, selection strings, the icon and
// its background, the lightmap resets and the growth wizard. Everything runs on the GUI thread.

namespace
{
bool Contains(const std::string& strName, const char* szPart)
{
    // Matches the part anywhere in the name, so a group is recognised even when the name carries
    // something in front of it. Use StartsWith or OneOf where that would catch too much.
    return strName.find(szPart) != std::string::npos;
}

// Exact, case-sensitive match against whole names. The callers rely on this for properties without
// a record: their record name is empty, which equals no name in the lists.
bool OneOf(const std::string& strName, std::initializer_list<const char*> lNames)
{
    for (const char* szName : lNames)
    {
        if (strName == szName)
        {
            return true;
        }
    }
    return false;
}

// The tiling records, which a decorator hides.
bool IsTilingRecord(const std::string& strRecord)
{
    return OneOf(strRecord, {"UV Mapping:Tiling:Style", "UV Mapping:Tiling:Optimize segments",
                             "UV Mapping:Tiling:V tolerance", "UV Mapping:Tiling:Seed"});
}

// What a decorator hides: the tiling records and every property but its own, the branch material, the
// mapping and the lightmap.
bool DecoratorHides(const std::string& strRecord, const std::string& strName)
{
    // The tiling records need their own test because their names contain "UV Mapping:". "UV
    // Mapping:Tiling:Seed" would pass the second half as a mapping property and stay visible on a
    // decorator.
    return IsTilingRecord(strRecord) ||
           (!Contains(strName, "Decorator:") && !Contains(strName, "Materials:Branch") &&
            !Contains(strName, "UV Mapping:") && !Contains(strName, "Lightmap:"));
}

// The decorator's placement records, which a branch that is no decorator hides.
bool IsDecoratorPlacementRecord(const std::string& strRecord)
{
    return OneOf(strRecord, {"Decorator:Position", "Decorator:Scale", "Decorator:Extension style"});
}

// The shape-control records of a branch that is no decorator are editable by the shape style nShape: the
// position, size and distribution style for style 1, the distribution for any style but 0.
void SetShapeControlEditable(OrlProperty& cProperty, const std::string& strRecord, int nShape)
{
    // Records outside these two groups keep the editable flag they had. With a shape style of 2,
    // for example, the distribution curve is open while position, size and distribution style are
    // greyed.
    if (OneOf(strRecord, {"Shape Control:Position", "Shape Control:Size:Absolute",
                          "Shape Control:Size:+ % of size", "Shape Control:Distribution style"}))
    {
        cProperty.SetGuiEditable(nShape == 1);
    }
    else if (strRecord == "Shape Control:Distribution")
    {
        cProperty.SetGuiEditable(nShape != 0);
    }
}

OrlProperty* Entry(const CNode::PropertyList& vProperties, int nRecord)
{
    return RecordProperty(vProperties, nRecord);
}

// Looks a record up by its full name; a name the record table lacks is passed on as index -1.
OrlProperty* Entry(const CNode::PropertyList& vProperties, const char* szRecord)
{
    return Entry(vProperties, CBranchNode::FindRecord(szRecord));
}

// Null when the list has no such entry or when the entry is not a spline property, since
// dynamic_cast turns both cases into null. Callers that dereference the result must test it.
CSplineProperty* Curve(const CNode::PropertyList& vProperties, const char* szRecord)
{
    return dynamic_cast<CSplineProperty*>(Entry(vProperties, szRecord));
}

using dvkind::ListBool;
using dvkind::ListInt;
using dvkind::SetBool;
using dvkind::SetInt;
using dvkind::SetProfilePreset;
using dvkind::SetValue;
using dvkind::SetValues;

// The no-slider flag of the bone count: a relative count gets the slider.
void SetBoneSlider(OrlProperty* pProperty, bool bRelative)
{
    auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
    if (pCurve != nullptr)
    {
        // The flag is the inverse of the argument: a relative count clears it, an absolute count
        // sets it. A bone property that is not a curve is left alone.
        pCurve->m_bInteger = !bRelative;
    }
}
} // namespace

// The checks run in order and the first return decides, so an early rule overrides the later ones.
// Along the way the property's editable flag is rewritten from the current values of the list, so
// the answer and the greying are valid only until one of those values changes.
bool CBranchNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    // The list is passed along because the page's properties may be renamed copies, which a lookup
    // by name alone would miss.
    const int nRecord = RecordOfProperty(pProperty, &vProperties);
    static const std::string s_strNone;
    // A property without a record gets the static empty name, so the exact-name rules below skip
    // it while the substring rules on strName still apply. The static also lets the reference bind
    // to either string without making a copy.
    const std::string& strRecord =
        nRecord >= 0 ? KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName : s_strNone;
    const auto Editable = [pProperty](bool bEditable) { pProperty->SetGuiEditable(bEditable); };

    const CNodeModelHost* pModel = GetModelHost();
    // Without a model host, vertex colours count as computed and their properties stay visible.
    const bool bVertexColors = pModel == nullptr || pModel->ComputeVertexColors();
    if (!bVertexColors && strName.compare(0, std::strlen("Vertex Color:"), "Vertex Color:") == 0)
    {
        return false;
    }
    // These records are hidden whatever the other settings are. "Decorator:Enabled" is among them,
    // yet its value is still read just below to choose between the decorator and the plain branch
    // rules.
    if (OneOf(strRecord, {"Wind:Legacy UE4/Tolva:Rotation", "Vertex Color:Hidden Green:Value", "Spine:Debug",
                          "Decorator:Enabled", "Skin:Splits:Blend", "Skin:Intersection:Texture Blend:Enabled",
                          "Skin:Intersection:Texture Blend:Pull", "Skin:Intersection:Texture Blend:Offset",
                          "Hand Drawn:Convert to hand drawn", "Hand Drawn:New:Curve fit",
                          "Hand Drawn:New:Control point style", "Hand Drawn:Resample:Curve fit scalar",
                          "Hand Drawn:Resample:Control point style", "Hand Drawn:Fit to mesh",
                          "Spine:Length:Nearest whole v tile"}))
    {
        return false;
    }
    if (ListBool(vProperties, REC_DECORATOR_ENABLED))
    {
        // The knockout properties contain none of the name parts that DecoratorHides lets through,
        // so they must be accepted before it is asked. Returning here also skips the wind and
        // tiling rules further down.
        if (!IsTilingRecord(strRecord) && Contains(strName, "Generation:Knockout"))
        {
            return true;
        }
        if (DecoratorHides(strRecord, strName))
        {
            return false;
        }
    }
    else
    {
        if (IsDecoratorPlacementRecord(strRecord))
        {
            return false;
        }
        // This has to come before the returns below, because it is the step that refreshes the
        // greying of the shape-control records on this page.
        SetShapeControlEditable(*pProperty, strRecord, ListInt(vProperties, REC_SHAPE_STYLE));
        if (strRecord == "Spine:Break:Broken")
        {
            return false;
        }
        // The skin type is shown on every branch that is no decorator, and none of the later rules
        // is applied to it.
        if (strRecord == "Skin:Type")
        {
            return true;
        }
        if (Contains(strName, "Subdivision:"))
        {
            // Subdivision settings stay visible for the other skin types but are greyed, so the
            // page keeps its layout when the skin type changes.
            const int nSkin = ListInt(vProperties, REC_SKIN_TYPE);
            Editable(nSkin == SKIN_SUBD_RECTANGULAR || nSkin == SKIN_SUBD_ARBITRARY);
        }
    }
    // These wind records are hidden in every wind mode. The mode test that follows therefore
    // decides only about the mode-specific families.
    if (OneOf(strRecord, {"Wind:Offset", "Wind:Rotation", "Wind:Edit global wind", "Wind:Apply",
                          "Wind:Weight", "Wind:Weight:Amount", "Wind:Weight:Style", "Wind:Level offset",
                          "Wind:Inherited weight scale"}))
    {
        return false;
    }
    if (nRecord >= 0)
    {
        // With no application object the wind mode is taken as OFF, so the page can still be
        // answered without one.
        const int nMode = OrlSysApp::m_pOrlSysApp != nullptr
                              ? static_cast<int>(OrlSysApp::m_pOrlSysApp->GetWindMode())
                              : static_cast<int>(Dravolith::OFF);
        if (IsWindRecordHiddenInMode(strRecord, nMode, ListInt(vProperties, REC_WIND_GAMES_WEIGHT_STYLE)))
        {
            return false;
        }
    }
    // The tiling style steers three rules below: style 0 greys the tiling details and hides the
    // patch properties, and style 2 greys the V scale, offset, pinch and skew correction.
    const int nTiling = ListInt(vProperties, REC_UV_TILING_STYLE);
    if (OneOf(strRecord, {"UV Mapping:Tiling:Optimize segments", "UV Mapping:Tiling:V tolerance",
                          "UV Mapping:Tiling:Seed"}))
    {
        Editable(nTiling != 0);
    }
    // Patches are recognised by their type and not by a name, so the rule holds whatever a patch
    // property is called.
    if (nTiling == 0 && dynamic_cast<const CUvPatchProperty*>(pProperty) != nullptr)
    {
        return false;
    }
    if (strRecord == "Segments:Features:Mesh:LOD offset")
    {
        Editable(ListBool(vProperties, REC_FEATURES_MESH_ENABLED));
    }
    static const std::initializer_list<const char*> s_lU = {
        "UV Mapping:U:Absolute",          "UV Mapping:U:+ Relative",       "UV Mapping:U:Offset",
        "UV Mapping:U:Fractional:Enable", "UV Mapping:U:Fractional:Auto",  "UV Mapping:U:Fractional:Value",
        "UV Mapping:U:Twist:Amount",      "UV Mapping:U:Twist:Random flip"};
    // The page follows the extension rules only if the generator has made exactly one node, that
    // node is this one and it is an extension. The order of the tests matters: the generator
    // pointer is checked before the host is used, and the count before element 0 is read.
    const bool bSingleExtension = m_pGenerator != nullptr && GetHost()->GetNumGeneratedNodes() == 1 &&
                                  GetHost()->GetNodes()[0] == this && m_bExtension.load();
    if (bSingleExtension)
    {
        if (Contains(strName, "Materials:Branch"))
        {
            return false;
        }
        // Values 1 and 3 open the U records and any value but 0 opens the V records. So 0 greys
        // both groups, 2 opens V alone, and 1 or 3 open both.
        const int nOverride = ListInt(vProperties, REC_UV_OVERRIDE_V_FOR_EXTENSIONS);
        if (OneOf(strRecord, s_lU))
        {
            Editable(nOverride == 1 || nOverride == 3);
        }
        else if (OneOf(strRecord, {"UV Mapping:V:Style", "UV Mapping:V:Anchor", "UV Mapping:V:Scale",
                                   "UV Mapping:V:Pinch", "UV Mapping:V:Offset", "UV Mapping:Tiling:Style"}))
        {
            Editable(nOverride != 0);
        }
        // Leaves before the general rules below, which would switch the same U and V records back
        // to editable and undo the override greying.
        return true;
    }
    if (OneOf(strRecord, s_lU) ||
        OneOf(strRecord,
              {"UV Mapping:V:Style", "UV Mapping:V:Anchor", "UV Mapping:V:Scale", "UV Mapping:V:Pinch",
               "UV Mapping:V:Offset", "UV Mapping:V:Skew correction", "UV Mapping:Tiling:Style"}))
    {
        // The flag lives on the property and survives between calls, so a record greyed while the
        // generator had a single extension must be opened again explicitly.
        Editable(true);
    }
    if (OneOf(strRecord, {"UV Mapping:V:Scale", "UV Mapping:V:Offset", "UV Mapping:V:Pinch",
                          "UV Mapping:V:Skew correction"}))
    {
        // Must follow the step above, which has just opened these records. For "UV
        // Mapping:V:Scale" with tiling style 2 the flag goes to true there and to false here.
        Editable(nTiling != 2);
    }
    return true;
}

bool CBranchNode::IsSeedPropertyVisible(unsigned int /*uiIndex*/, const PropertyList& /*vProperties*/)
{
    return true;
}

bool CBranchNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    const int nRecord = RecordOfProperty(pProperty, &vProperties);
    // The index is tested first because -1, converted to an unsigned size, would read far outside
    // the record table.
    return nRecord >= 0 &&
           OneOf(KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName,
                 {"Wind:Edit global wind", "Hand Drawn:Convert to hand drawn", "Hand Drawn:Fit to mesh"});
}

// Presses that arrive during loading or undo, and properties that are not in the list, are dropped
// silently. The remaining ones are told apart by record name, and a record that is no button has
// no effect.
void CBranchNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    const int nRecord = RecordOfProperty(pProperty, &vProperties);
    if (nRecord < 0)
    {
        return;
    }
    const std::string& strRecord = KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName;
    CNodeModelHost* pModel = GetModelHost();
    if (strRecord == "Wind:Edit global wind")
    {
        EditGlobalWind(pModel);
    }
    else if (strRecord == "Hand Drawn:Convert to hand drawn")
    {
        if (pModel != nullptr)
        {
            pModel->ConvertGeneratorToHandDrawn(m_pGenerator);
        }
    }
    else if (strRecord == "Hand Drawn:Fit to mesh")
    {
        // On the generator's page this button prints the warning and changes nothing; the fitting
        // itself is done by ButtonPressed on a single node.
        OrlPrint("<warning>'Fit to mesh' should be done on a node by node basis.\n");
    }
}

void CBranchNode::AnalyzeShapeControls(bool& bIsShapeControl, bool& bStopsShaping, bool& bStartsShaping,
                                       const PropertyList& vProperties, bool /*bFlag*/)
{
    // All three outputs are cleared first, so the caller's old values never survive a case that
    // sets nothing.
    bIsShapeControl = false;
    bStopsShaping = false;
    bStartsShaping = false;
    // Any style but 0 makes the branch a shape control and starts shaping in one step. Stopping is
    // a separate setting, so a branch can both stop the shaping it is under and start its own.
    if (ListInt(vProperties, REC_SHAPE_STYLE) != 0)
    {
        bIsShapeControl = true;
        bStartsShaping = true;
    }
    if (ListBool(vProperties, REC_LENGTH_STOP_SHAPE_CONTROL))
    {
        bStopsShaping = true;
    }
}

// Carries over the skin type alone. If either list lacks the record, the destination keeps its own
// type.
void CBranchNode::MatchStyles(const PropertyList& vDestination, const PropertyList& vSource) const
{
    OrlProperty* pTo = Entry(vDestination, REC_SKIN_TYPE);
    OrlProperty* pFrom = Entry(vSource, REC_SKIN_TYPE);
    if (pTo != nullptr && pFrom != nullptr)
    {
        SetInt(pTo, pFrom->GetAsInt());
    }
}

// Sets the early and late noise amounts to zero. A curve property goes through SetValue; a plain
// number is written only if it is not already zero, so an unchanged property is not touched.
void CBranchNode::HandleGeneratorHandDrawEnable(const PropertyList& vProperties)
{
    for (const int nRecord : {REC_EARLY_NOISE_AMOUNT, REC_LATE_NOISE_AMOUNT})
    {
        OrlProperty* pProperty = Entry(vProperties, nRecord);
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
        {
            SetValue(pCurve, 0.0f);
        }
        else if (pProperty != nullptr && static_cast<double>(*pProperty) != 0.0)
        {
            pProperty->SetAsDouble(0.0);
        }
    }
}

void CBranchNode::UpdateGeneratorGui(const PropertyList& vProperties)
{
    auto* pBones = dynamic_cast<CSplineProperty*>(Entry(vProperties, REC_PHYSICS_BONES));
    if (pBones == nullptr)
    {
        return;
    }
    // Bone style 1 is the relative count. The slider flag has to be set again after each style
    // change because it is stored on the bone property and does not follow the style by itself.
    SetBoneSlider(pBones, ListInt(vProperties, REC_PHYSICS_BONE_STYLE) == 1);
    pBones->MarkAsDirty();
    pBones->m_fValueMin = 0.0f;
    // The range starts at zero and has no practical upper end.
    pBones->m_fValueMax = FLT_MAX;
    pBones->MarkAsDirty();
}

void CBranchNode::UpdateGui()
{
    // The node's edit properties may be fetched only after they have been added, so an early call
    // returns without doing anything.
    if (m_pOffsetProperties == nullptr || !m_bPropertiesAdded.load())
    {
        return;
    }
    OrlProperty* pBones = GetNodeEditProperty(REC_PHYSICS_BONES);
    if (pBones != nullptr)
    {
        SetBoneSlider(pBones, RecordEnumeration(REC_PHYSICS_BONE_STYLE) == 1);
    }
}

// Builds a key from the node type and a suffix for the skin. Both subdivision types give "_SubD"
// and so share a key, and a skin type without a case leaves the bare type name.
std::string CBranchNode::GetSelectionString(const PropertyList& vProperties)
{
    std::string strKey = GetType();
    switch (ListInt(vProperties, REC_SKIN_TYPE))
    {
        case SKIN_POLYGONS:
            strKey += "_Polygons";
            break;
        case SKIN_SUBD_RECTANGULAR:
        case SKIN_SUBD_ARBITRARY:
            strKey += "_SubD";
            break;
        case SKIN_SPINE_ONLY:
            strKey += "_Spine";
            break;
        default:
            break;
    }
    return strKey;
}

const char* CBranchNode::GetGeneratorIconFile(const PropertyList& vProperties)
{
    // The decorator test comes first, so a decorator shows its own icon whatever its skin type.
    // GetDefaultBackgroundIconColor makes the same choices in the same order; change the two
    // together or icon and background no longer match. The result is a string literal, which the
    // caller must not free.
    if (ListBool(vProperties, REC_DECORATOR_ENABLED))
    {
        return "/../app_data/generator_branch_node_decorator.tga";
    }
    switch (ListInt(vProperties, REC_SKIN_TYPE))
    {
        case SKIN_SUBD_RECTANGULAR:
        case SKIN_SUBD_ARBITRARY:
            return "/../app_data/generator_branches_subd.tga";
        case SKIN_SPINE_ONLY:
            return "/../app_data/generator_branch_spine.tga";
        default:
            return "/../app_data/generator_branch_node.tga";
    }
}

void CBranchNode::BindGeneratorIconTexture(const PropertyList& vProperties)
{
    dvkind::BindKindIcon(GetGeneratorIconFile(vProperties), true);
}

OrlVec4 CBranchNode::GetDefaultBackgroundIconColor(const PropertyList& vProperties)
{
    // Takes components from 0 to 255 and scales them to 0 to 1 with full opacity. The decorator's
    // 170, 70, 35 becomes about 0.667, 0.275, 0.137.
    const auto Rgb = [](float r, float g, float b)
    { return OrlVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); };
    if (ListBool(vProperties, REC_DECORATOR_ENABLED))
    {
        return Rgb(170.0f, 70.0f, 35.0f);
    }
    switch (ListInt(vProperties, REC_SKIN_TYPE))
    {
        case SKIN_SUBD_RECTANGULAR:
        case SKIN_SUBD_ARBITRARY:
            return Rgb(7.0f, 104.0f, 133.0f);
        case SKIN_SPINE_ONLY:
            return Rgb(0.0f, 0.0f, 0.0f);
        default:
            return Rgb(133.0f, 35.0f, 7.0f);
    }
}

void CBranchNode::ResetGeneratorLightmapScalars(const PropertyList& vProperties)
{
    auto* pWeight = dynamic_cast<CSplineProperty*>(Entry(vProperties, REC_LIGHTMAP_WEIGHT));
    if (pWeight == nullptr)
    {
        return;
    }
    SetValue(pWeight, 1.0f);
    // The parent curve at index 0 is configured next, so one is allocated if the property has none
    // yet. Without it a fresh property would get its value and profile but no parent curve.
    if (pWeight->GetNumParentSplines() == 0)
    {
        pWeight->AllocateParentSpline();
    }
    if (OrlBezierSpline* pParent = pWeight->GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    // The profile is set apart from the parent curve, and each is skipped on its own if it is
    // missing.
    if (OrlBezierSpline* pProfile = dvkind::ProfileOf(*pWeight))
    {
        pProfile->SelectPreset(OrlBezierSpline::PRESET_DROOP);
    }
}

void CBranchNode::ResetLightmapScalars()
{
    // The branch's own weight record is reset here, ahead of the base class's reset.
    dvkind::ResetEditedRecord(*this, REC_LIGHTMAP_WEIGHT, "reset lightmap scalars");
    CNode::ResetLightmapScalars();
}

// Fills the growth records with starting values for one level of the plant. bInPlace chooses
// between two sets of values, and nLevel changes the speed profile and the start time. A record
// that the list lacks shows up as a null property.
void CBranchNode::GrowthWizard(const PropertyList& vProperties, bool bInPlace, int nLevel)
{
    // A custom profile for "Growth:Radius" that starts at 0 and ends at 1 over the unit range.
    OrlBezierSpline cRadius;
    cRadius.AddControlPoint(OrlVec2(0.0f, 0.0f), OrlVec2(0.05f, 1.0f), 1.0f);
    cRadius.AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(1.0f, 0.0f), 0.5f);

    // Resets the parent curves of all curve records up front. It has to run before the individual
    // settings, because "Growth:Timing:Start %" gets a different parent curve further down, which
    // a later reset would wipe out.
    for (const char* szRecord :
         {"Growth:Speed scale", "Growth:Radius", "Growth:Smoothing", "Growth:Timing:Start %",
          "Growth:Timing:Offset", "Growth:Noise:Wobble:Amount", "Growth:Noise:Wobble:Frequency",
          "Growth:Noise:Speed:Amount", "Growth:Noise:Speed:Frequency"})
    {
        dvkind::ResetParentCurvesToMax(Curve(vProperties, szRecord));
    }

    CSplineProperty* pSpeed = Curve(vProperties, "Growth:Speed scale");
    SetValues(pSpeed, 1.0f, 0.1f);
    // Level 1 alone gets the S curve; other levels use the linear growth preset.
    SetProfilePreset(pSpeed,
                     nLevel == 1 ? OrlBezierSpline::PRESET_S_CURVE : OrlBezierSpline::PRESET_LINEAR_GROWTH);
    if (CSplineProperty* pRadius = Curve(vProperties, "Growth:Radius"))
    {
        pRadius->SetProfileSpline(cRadius);
    }
    SetValue(Curve(vProperties, "Growth:Smoothing"), bInPlace ? 0.0f : 0.75f);
    SetInt(Entry(vProperties, "Growth:Timing:Style"), bInPlace ? 0 : 1);
    CSplineProperty* pStart = Curve(vProperties, "Growth:Timing:Start %");
    // Higher levels get a smaller start value, kept between 0.2 and 0.8. Levels 0 and 1 give 0.8
    // (1.6 is cut down for level 0), level 2 gives about 0.53, level 3 gives 0.4, and from level 7
    // on it stays at 0.2.
    const float fStart = std::min(std::max(1.6f / static_cast<float>(nLevel + 1), 0.2f), 0.8f);
    SetValues(pStart, bInPlace ? 1.0f : fStart, bInPlace ? 0.0f : 0.1f);
    if (!bInPlace && pStart != nullptr)
    {
        if (OrlBezierSpline* pLevel = pStart->GetParentSpline(0))
        {
            pLevel->SelectPreset(OrlBezierSpline::PRESET_DROOP);
            // The parent curve was changed through its own pointer and not through the property,
            // so the property is marked as changed here.
            pStart->MarkAsDirty();
        }
    }
    SetValues(Curve(vProperties, "Growth:Timing:Offset"), bInPlace ? 15.0f : 10.0f, bInPlace ? 15.0f : 10.0f);
    CSplineProperty* pWobble = Curve(vProperties, "Growth:Noise:Wobble:Amount");
    SetValues(pWobble, bInPlace ? 0.0f : 0.1f, 0.05f);
    SetProfilePreset(pWobble, OrlBezierSpline::PRESET_EXP_DECAY);
    SetValue(Curve(vProperties, "Growth:Noise:Wobble:Frequency"), 3.0f);
    CSplineProperty* pNoise = Curve(vProperties, "Growth:Noise:Speed:Amount");
    SetValues(pNoise, 0.5f, 0.1f);
    SetProfilePreset(pNoise, OrlBezierSpline::PRESET_EXP_DECAY);
    SetValue(Curve(vProperties, "Growth:Noise:Speed:Frequency"), 15.0f);
    // Texture animation is on only when the growth is not in place; displacement animation is
    // switched off in both cases.
    SetBool(Entry(vProperties, "Growth:Mapping:Animate texture"), !bInPlace);
    SetBool(Entry(vProperties, "Growth:Mapping:Animate displacement"), false);
}

// The branch node's answers to the property bar on the node's page: which properties are shown and
// which of them are greyed, the push buttons and what they do, the randomize buttons and the filter
// tabs.

namespace
{
bool StartsWith(const std::string& strName, const char* szPrefix)
{
    // At most the prefix's length is compared, so a name shorter than the prefix is simply unequal
    // and needs no length check of its own.
    return strName.compare(0, std::strlen(szPrefix), szPrefix) == 0;
}

bool IsNodeButton(const std::string& strRecord)
{
    return OneOf(strRecord,
                 {"Wind:Edit global wind", "Hand Drawn:Convert to hand drawn", "Hand Drawn:Fit to mesh"});
}

// Loading a document or replaying an undo or redo step presses no buttons.
bool ButtonsBlocked()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // Without an application object nothing is blocked.
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}
} // namespace

// Returns the index of the record with exactly this full name, or -1. Callers must test for -1
// before indexing the record table.
int CBranchNode::FindRecord(const std::string& strName)
{
    const std::map<std::string, int>& mapIndices = KindTables().m_mapPropertyRecIndices;
    const auto it = mapIndices.find(strName);
    return it != mapIndices.end() ? it->second : -1;
}

// Finds the record a property stands for by comparing pointers; the name serves only as a first
// guess. A property of another node or list that happens to carry a record's name therefore gives
// -1. Pass the list for a generator page and null for the node's own properties.
int CBranchNode::RecordOfProperty(const OrlProperty* pProperty, const PropertyList* pList) const
{
    if (pProperty == nullptr)
    {
        return -1;
    }
    const int nRecord = FindRecord(pProperty->GetName());
    if (pList != nullptr)
    {
        // A list may be shorter than the record table, so a slot outside it reads as null and
        // matches nothing.
        const auto Entry = [pList](int n) -> const OrlProperty*
        {
            return n >= 0 && static_cast<std::size_t>(n) < pList->size()
                       ? (*pList)[static_cast<std::size_t>(n)]
                       : nullptr;
        };
        // The quick path: the name gives a slot, and the slot must hold this very property. If it
        // holds another one, the search below decides.
        if (nRecord >= 0 && Entry(nRecord) == pProperty)
        {
            return nRecord;
        }
        // A list whose properties carry other names (display names, renamed copies): search it.
        for (std::size_t i = 0; i < pList->size() && i < static_cast<std::size_t>(NUM_RECORDS); ++i)
        {
            // The list is in record order, so the position found is the record index. The loop
            // stops at NUM_RECORDS so that further entries of a longer list are not mistaken for
            // records.
            if ((*pList)[i] == pProperty)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Without a list the node's own edit properties are consulted, and these exist only once they
    // have been added.
    if (!m_bPropertiesAdded.load() || nRecord < 0)
    {
        return -1;
    }
    return GetNodeEditProperty(nRecord) == pProperty ? nRecord : -1;
}

// The families are told apart by name prefix, and each mode hides the families of the others. A
// record outside the four families, such as one of the branch's spine records, is never hidden
// here, so callers may pass any record name.
bool CBranchNode::IsWindRecordHiddenInMode(const std::string& strRecord, int nMode, int nGamesStyle)
{
    const bool bGames = StartsWith(strRecord, "Wind:Games:");
    const bool bVfx = StartsWith(strRecord, "Wind:VFX:");
    const bool bLegacy = OneOf(strRecord, {"Wind:Legacy UE4/Tolva:Apply", "Wind:Legacy UE4/Tolva:Weight"});
    const bool bEngine = StartsWith(strRecord, "Wind:Lumberyard:");
    switch (nMode)
    {
        case Dravolith::SDK:
            // In this mode the weight style picks one of two fields: style 0 shows the value and
            // hides the amount, style 1 does the reverse, and any other style hides both.
            if (strRecord == "Wind:Games:Weight:Amount" && nGamesStyle != 1)
            {
                return true;
            }
            if (strRecord == "Wind:Games:Weight:Value" && nGamesStyle != 0)
            {
                return true;
            }
            return bVfx || bLegacy || bEngine;
        case Dravolith::VFX:
            return bGames || bLegacy || bEngine;
        case Dravolith::ENGINE:
            return bGames || bVfx || bLegacy;
        default:
            // Modes without a case of their own, which includes running without wind, keep the
            // legacy records and hide the other three families.
            return bGames || bVfx || bEngine;
    }
}

// The node-page counterpart of IsGeneratorPropertyVisible, reading the node's own records instead
// of a list. It is const for the node, but still writes the editable flag of the property it is
// asked about.
bool CBranchNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    // Exact names match only the node's own property of that record; other properties go by their name.
    static const std::string s_strNone;
    const std::string& strRecord =
        nRecord >= 0 ? KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName : s_strNone;

    const CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && !pModel->ComputeVertexColors() && Contains(strName, "Vertex Color:"))
    {
        return false;
    }
    if (OneOf(strRecord,
              {"Wind:Legacy UE4/Tolva:Rotation", "Spine:Debug", "Vertex Color:Hidden Green:Value"}))
    {
        return false;
    }
    // Read once here, since it selects between the decorator's rules and those of a plain branch
    // below.
    const bool bDecorator = RecordBool(REC_DECORATOR_ENABLED);
    if (OneOf(strRecord, {"Decorator:Enabled", "Skin:Splits:Blend", "Skin:Intersection:Texture Blend:Enabled",
                          "Skin:Intersection:Texture Blend:Pull", "Skin:Intersection:Texture Blend:Offset",
                          "Spine:Length:Nearest whole v tile"}) ||
        (nRecord >= 0 && StartsWith(strRecord, "Hand Drawn:")))
    {
        return false;
    }
    const auto Editable = [pProperty](bool bEditable) { pProperty->SetGuiEditable(bEditable); };
    if (bDecorator)
    {
        if (DecoratorHides(strRecord, strName))
        {
            return false;
        }
    }
    else
    {
        if (IsDecoratorPlacementRecord(strRecord))
        {
            return false;
        }
        if (OneOf(strRecord, {"Spine:Length:Shape scale", "Spine:Length:Stop shape control"}))
        {
            // Both length settings matter only under a shape control, so they are greyed on a node
            // that is not being shaped.
            Editable(m_bShapeControlled);
        }
        SetShapeControlEditable(*pProperty, strRecord, RecordEnumeration(REC_SHAPE_STYLE));
        const int nSkin = RecordEnumeration(REC_SKIN_TYPE);
        // Subdivision and welding settings exclude each other: with either subdivision skin the
        // first group is open and the second greyed, and with other skins it is the other way
        // round.
        const bool bSubD = nSkin == SKIN_SUBD_RECTANGULAR || nSkin == SKIN_SUBD_ARBITRARY;
        if (Contains(strName, "Subdivision:"))
        {
            Editable(bSubD);
        }
        if (Contains(strName, "Welding:"))
        {
            Editable(!bSubD);
        }
        // The U scale comes either from the absolute and relative values or from the fractional
        // value, so exactly one side is editable at a time.
        const bool bFractional = RecordBool(REC_UV_FRACTIONAL_ENABLE);
        if (OneOf(strRecord, {"UV Mapping:U:Absolute", "UV Mapping:U:+ Relative"}))
        {
            Editable(!bFractional);
        }
        else if (strRecord == "UV Mapping:U:Fractional:Value")
        {
            Editable(bFractional);
        }
    }
    // Tested before the wind mode, which does not cover these names and would leave them visible.
    if (OneOf(strRecord, {"Wind:Offset", "Wind:Rotation", "Wind:Edit global wind", "Wind:Apply",
                          "Wind:Weight", "Wind:Weight:Amount", "Wind:Weight:Style", "Wind:Level offset",
                          "Wind:Inherited weight scale"}))
    {
        return false;
    }
    if (nRecord >= 0 && StartsWith(strRecord, "Wind:"))
    {
        const int nMode = OrlSysApp::m_pOrlSysApp != nullptr
                              ? static_cast<int>(OrlSysApp::m_pOrlSysApp->GetWindMode())
                              : static_cast<int>(Dravolith::OFF);
        if (IsWindRecordHiddenInMode(strRecord, nMode, RecordEnumeration(REC_WIND_GAMES_WEIGHT_STYLE)))
        {
            return false;
        }
    }
    if (OneOf(strRecord, {"UV Mapping:Tiling:Optimize segments", "UV Mapping:Tiling:V tolerance",
                          "UV Mapping:Tiling:Seed"}))
    {
        // On a node the tiling details follow whether the node holds cut data, whereas the
        // generator's page follows the tiling style.
        Editable(m_pUvCutData != nullptr);
    }
    else if (strRecord == "Segments:Features:Mesh:LOD offset")
    {
        Editable(RecordBool(REC_FEATURES_MESH_ENABLED));
    }
    return true;
}

bool CBranchNode::IsPropertyButton(OrlProperty* pProperty) const
{
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    if (nRecord >= 0 &&
        IsNodeButton(KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName))
    {
        return true;
    }
    // Properties that are not one of the branch's own buttons are left to the base class, which
    // has buttons of its own.
    return CNode::IsPropertyButton(pProperty);
}

void CBranchNode::ButtonPressed(OrlProperty* pProperty)
{
    if (ButtonsBlocked())
    {
        return;
    }
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    // A property without a record gives an empty name, matches none of the branch's buttons and so
    // ends up with the base handler.
    const std::string strRecord =
        nRecord >= 0 ? KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName
                     : std::string();
    CNodeModelHost* pModel = GetModelHost();
    // The node base's handler treats every button of the node as its reset button, so the branch's own
    // buttons do not reach it: pressing one must not throw the node's edits away.
    if (strRecord == "Wind:Edit global wind")
    {
        EditGlobalWind(pModel);
    }
    else if (strRecord == "Hand Drawn:Convert to hand drawn")
    {
        if (pModel != nullptr)
        {
            pModel->ConvertNodeToHandDrawn(this, false, false, false);
        }
        // Conversion changes both the drawn branch and its set of properties, so the view and the
        // property bars are redrawn afterwards.
        ViewNotices().RedrawActiveView();
        ViewNotices().RedrawPropertyBars(true, true);
    }
    else if (strRecord == "Hand Drawn:Fit to mesh")
    {
        FitHandDrawnToMesh();
    }
    else
    {
        CNode::ButtonPressed(pProperty);
    }
}

bool CBranchNode::IsPropertyRandom(OrlProperty* pProperty) const
{
    const int nRecord = RecordOfProperty(pProperty, nullptr);
    // Offers the randomize button for the four seed records; any other property, or one without a
    // record, gets none.
    return nRecord >= 0 &&
           OneOf(KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName,
                 {"Spine:Break:Seed", "Displacement:Seed", "Displacement:Flares:Seed", "Spine:Noise:Seed"});
}

// Appends the filter tabs of the property bar. A decorator gets none, because most of the groups
// would be empty once its other properties are hidden. The setting comes from the given list if
// there is one, otherwise from the node's own record.
void CBranchNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                  const std::vector<OrlProperty*>* pProperties)
{
    bool bDecorator = false;
    if (pProperties != nullptr)
    {
        // The size is checked before the slot is read, and a short list or an empty slot counts as
        // no decorator.
        OrlProperty* pEnabled = static_cast<std::size_t>(REC_DECORATOR_ENABLED) < pProperties->size()
                                    ? (*pProperties)[REC_DECORATOR_ENABLED]
                                    : nullptr;
        bDecorator = pEnabled != nullptr && static_cast<bool>(*pEnabled);
    }
    else
    {
        bDecorator = RecordBool(REC_DECORATOR_ENABLED);
    }
    if (bDecorator)
    {
        return;
    }
    const dvkind::CFilterGroupAdder Add(vGroups);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // The generation tab appears only in edit mode values below 1, or when there is no application
    // to ask.
    if (pApp == nullptr || static_cast<int>(pApp->GetEditMode()) < 1)
    {
        Add("Gen", "Generation:", "Sets how many nodes are made and where they start on their parent");
    }
    Add("Spine", "Spine:", "Control the shape of the \"center line\" of the branch");
    // Several name parts can be joined with a bar to share one tab. The lightmap part is given to
    // both the UV and the Material tab.
    Add("Forces", "Forces:|Crawling:", "Use forces to influence the \"center line\" of the branch");
    Add("Shape", "Shape Control:", "Change how descendants are computed to achieve structured looks");
    Add("Skin", "Skin:", "Places geometry around the \"center line\".");
    Add("UV", "UV Mapping|Lightmap",
        "Set how UV coordinates are computed for texture mapping and light mapping");
    Add("Displacement", "Displacement", "Use noise, maps, or both to rough up the shape of the skin");
    Add("Material", "Materials:|Season:|Vertex Color:|Lightmap",
        "Apply materials and influence season transitions");
    Add("Animation", "Wind:|Growth:", "Control wind and growth animations");
    Add("Segments", "Segments:", "Control the polygon count");
    Add("LOD", "Dynamic LOD:", "Influence how LOD transitions are computed");
    Add("Hand Drawn", "Hand Drawn:", "Hand drawn branch properties");
}

// The handles a selected branch publishes to the node manipulator: rings that drag one record of the
// node, and an arrow per force that can act on it. GUI thread only.

namespace
{
// Turns degrees into radians: half an arc of 20 degrees becomes about 0.349.
constexpr float c_fDegrees = 3.14159265358979f / 180.0f;

// Describes one ring as a row of constants. The rows are filled by position, so a new or moved
// field must be matched in every initializer in the two gizmo builders.
struct SRing
{
    const char* m_szName;
    // The full record name, which FindRecord turns into the record that dragging the ring edits.
    // The label above it is for display and may differ.
    const char* m_szRecord;
    float m_fInner;
    float m_fOuter;
    int m_nSegments;
    // Half the arc, in degrees.
    float m_fHalfArc;
    // Degrees about the frame's X axis that spread the rings around the branch. BuildGeneralGizmo
    // applies it; the radius ring sets it to 0 and is turned by its own code.
    float m_fTurnX;
    // The two divisors are copied to the handle's two drag scales, and m_bScreenMeasure becomes
    // the handle's flag for pixel travel.
    float m_fWorldDivisor;
    float m_fScreenDivisor;
    bool m_bScreenMeasure;
    bool m_bMiddleSegment;
};

// The drawn size of a force's arrow, in world units.
constexpr float c_fForceArrowSize = 1.0f;
} // namespace

void CBranchNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* pCamera)
{
    // A branch without samples has nowhere to put handles. The start of -1 makes later updates
    // leave the list alone.
    if (m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        m_nManipulatorHandleStart = -1;
        return;
    }
    // The base goes first, so the slots added below come after whatever it appends.
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    // Six is the five rings of BuildGeneralGizmo plus the one of BuildDisplacementGizmo, and must
    // change with them. With two forces the list grows by 8, or by 2 on a hand-drawn branch, which
    // has no rings.
    const std::size_t uiRings = m_pHandDrawn == nullptr ? 6 : 0;
    vHandles.resize(vHandles.size() + uiRings + m_vForceOffsetProperties.size());
    FillOutManipulatorHandles(vHandles, pCamera);
}

// Refills the existing slots and never resizes the list, so it relies on AppendManipulatorHandles
// having reserved them.
void CBranchNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* pCamera)
{
    FillOutManipulatorHandles(vHandles, pCamera);
}

void CBranchNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                            const OrlCameraDescription* pCamera)
{
    const int nFirst = m_nManipulatorHandleStart;
    if (nFirst < 0 || static_cast<std::size_t>(nFirst) >= vHandles.size() ||
        m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        return;
    }
    // Each writer advances the index before it writes, so it starts one slot early. With a first
    // slot of 10 it begins at 9: the general rings take 10 to 14, the radius ring 15 and the first
    // force 16. On a hand-drawn branch the first force takes 10.
    int nIndex = nFirst - 1;
    if (m_pHandDrawn == nullptr)
    {
        // If the general rings run out of slots, the radius ring is not tried either.
        if (BuildGeneralGizmo(vHandles, pCamera, 0.0f, nIndex))
        {
            BuildDisplacementGizmo(vHandles, pCamera, 0.0f, nIndex);
        }
    }
    for (std::size_t j = 0; j < m_vForceOffsetProperties.size(); ++j)
    {
        ++nIndex;
        if (static_cast<std::size_t>(nIndex) >= vHandles.size())
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                     GetName().c_str(), nIndex);
            break;
        }
        const SForceOffsetProperty& sOffset = m_vForceOffsetProperties[j];
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
        // Clears the slot first, so nothing from an earlier fill remains in fields that are not
        // set below.
        sHandle = SManipulatorHandle();
        const float s = c_fForceArrowSize;
        sHandle.m_eShape = 5;
        sHandle.m_pNode = this;
        sHandle.m_pGenerator = m_pGenerator;
        sHandle.m_mOrientation = OrlMatrix3(true);
        const OrlVec3 vecForce = sOffset.m_pForce != nullptr ? sOffset.m_pForce->GetTranslation() : OrlVec3();
        // The arrow starts one arrow size above the force and ends two above it: for a force at
        // height 3 it runs from 4 to 5.
        sHandle.m_vPosition = vecForce + OrlVec3(0.0f, 0.0f, s);
        sHandle.m_vTip = sHandle.m_vPosition + OrlVec3(0.0f, 0.0f, s);
        sHandle.m_pProperty = sOffset.m_pProperty;
        sHandle.m_nRecordIndex = -1;
        // The index of the force is published only if the force is enabled on the generator;
        // otherwise it is -1. The record index is always -1 here, as the arrow edits a force
        // property and not a record.
        sHandle.m_nForcePropertyIndex = sOffset.IsEnabledOnGenerator() ? static_cast<int>(j) : -1;
        sHandle.m_fSize = 0.25f * s;
        sHandle.m_fThickness = 0.1f * s;
        sHandle.m_fDragScale = 10.0f;
        sHandle.m_strName = sOffset.m_pForce != nullptr ? sOffset.m_pForce->GetName() : std::string();
    }
    // Reached only after a fill. The early return at the top leaves the flag as it was, so handles
    // that could not be filled still count as stale.
    m_bHandlesStale.store(false);
}

namespace
{
// Writes one ring at vHandles[nIndex + 1]; false (with the warning) past the end of the list.
bool WriteRing(std::vector<SManipulatorHandle>& vHandles, int& nIndex, CBranchNode& cNode, const SRing& sRing,
               const OrlMatrix3& matFrame, const OrlVec3& vecPosition, float fSize, float fThickness)
{
    // The index moves on even when the write fails, so it stays outside the list and the writers
    // that follow stop as well.
    ++nIndex;
    if (static_cast<std::size_t>(nIndex) >= vHandles.size())
    {
        OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", nIndex,
                 static_cast<int>(vHandles.size()));
        return false;
    }
    const int nRecord = CBranchNode::FindRecord(sRing.m_szRecord);
    SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
    sHandle = SManipulatorHandle();
    sHandle.m_eShape = 4;
    sHandle.m_pNode = &cNode;
    sHandle.m_pGenerator = cNode.m_pGenerator;
    // Before the node's properties have been added the ring carries no property, but it still
    // records which record it stands for.
    sHandle.m_pProperty = cNode.m_bPropertiesAdded.load() ? cNode.GetNodeEditProperty(nRecord) : nullptr;
    sHandle.m_nRecordIndex = nRecord;
    sHandle.m_nForcePropertyIndex = -1;
    sHandle.m_strName = sRing.m_szName;
    sHandle.m_vPosition = vecPosition;
    sHandle.m_mOrientation = matFrame;
    sHandle.m_fInnerRadius = sRing.m_fInner;
    sHandle.m_fOuterRadius = sRing.m_fOuter;
    sHandle.m_nSegments = sRing.m_nSegments;
    // The arc lies evenly on both sides of the ring's zero direction, so turning the frame moves
    // the middle of the arc.
    sHandle.m_fArcStart = -sRing.m_fHalfArc * c_fDegrees;
    sHandle.m_fArcEnd = sRing.m_fHalfArc * c_fDegrees;
    sHandle.m_fSize = fSize;
    sHandle.m_fThickness = fThickness;
    sHandle.m_fDragScale = sRing.m_fWorldDivisor;
    sHandle.m_fDragScale2 = sRing.m_fScreenDivisor;
    sHandle.m_bPixelTravel = sRing.m_bScreenMeasure;
    sHandle.m_bMiddleSegment = sRing.m_bMiddleSegment;
    return true;
}

// The second sample of the node's level-0 spine (the only one of a spine of one), with the place and frame
// fPercent along the spine that a gizmo stands at, or the second sample's where the spine gives none there.
// The node has samples.
const CSpineVertex& GizmoPlace(CBranchNode& cNode, float fPercent, OrlVec3& vecPosition, OrlMatrix3& matFrame)
{
    const std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
    // The returned reference points into the node's sample list and holds only until that list is
    // rebuilt.
    const CSpineVertex& sSecond = vSamples[vSamples.size() > 1 ? 1 : 0];
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    // Only the position and the frame are wanted here; the attachment matrix, start and limit are
    // filled in and dropped.
    if (!cNode.ComputeAnchorPoint(fPercent, 0.0f, 0, vecPosition, matFrame, matAttachment, fStart, fLimit,
                                  nullptr, 0, nullptr, false))
    {
        // Both outputs are replaced together, so a failed lookup cannot leave a frame from one
        // place with a position from another.
        matFrame = sSecond.m_mFrame;
        vecPosition = sSecond.m_vPosition;
    }
    return sSecond;
}
} // namespace

bool CBranchNode::BuildGeneralGizmo(std::vector<SManipulatorHandle>& vHandles,
                                    const OrlCameraDescription* /*pCamera*/, float /*fUnused*/, int& nIndex)
{
    OrlVec3 vecAnchor;
    OrlMatrix3 matFrame(true);
    const CSpineVertex& sSecond = GizmoPlace(*this, 0.2f, vecAnchor, matFrame);
    // The up direction comes from the node's start orientation and not from the spine frame, so
    // the twist of the spine does not decide which way the rings face.
    OrlVec3 vecUp = m_matStartOrientation.Column(2);
    vecUp.Normalize();
    OrientMatrixToVectorAroundAxis(vecUp, matFrame * OrlVec3(0.0f, 1.0f, 0.0f),
                                   matFrame * OrlVec3(0.0f, 0.0f, 1.0f), matFrame);
    matFrame.RotateZ(180.0f);

    // The length ring edits whichever length is in use. An absolute length above zero gets a ring
    // measured in world units with divisor 1; otherwise the ring edits the percentage of the
    // parent and is measured on screen with divisor 500.
    const bool bAbsolute = RecordFloat(REC_LENGTH_ABSOLUTE) > 0.0f;
    // The two start-angle rings edit the same record from both sides: at 120 and 60 degrees they
    // lie 30 degrees either side of the length ring at 90. The number of rows is part of the slot
    // count in AppendManipulatorHandles.
    const SRing asRings[] = {
        {"Start angle", "Spine:Orientation:Start angle", 2.8f, 3.25f, 39, 20.0f, 120.0f, -500.0f, -500.0f,
         true, false},
        {"Start angle", "Spine:Orientation:Start angle", 2.8f, 3.25f, 39, 20.0f, 60.0f, -500.0f, -500.0f,
         true, false},
        {"Noise (late)", "Spine:Noise:Late:Amount", 3.4f, 3.625f, 11, 6.0f, 118.0f, 500.0f, 500.0f, true,
         true},
        {"Gravity", "Spine:Shape:Gravity", 3.775f, 4.0f, 11, 6.0f, 125.0f, 500.0f, 500.0f, true, true},
        bAbsolute ? SRing{"Length (absolute amount)", "Spine:Length:Absolute", 2.95f, 3.7f, 9, 5.0f, 90.0f,
                          1.0f, 1.0f, false, true}
                  : SRing{"Length (relative to length of parent)", "Spine:Length:+ % of parent", 2.95f, 3.7f,
                          9, 5.0f, 90.0f, 500.0f, 500.0f, true, true},
    };
    for (const SRing& sRing : asRings)
    {
        // Each ring turns its own copy of the frame, so the angles in the table are absolute and
        // do not add up from row to row.
        OrlMatrix3 matRing = matFrame;
        matRing.RotateX(sRing.m_fTurnX);
        // The rings are centred on the second spine sample; only their direction comes from the
        // frame a fifth of the way along.
        if (!WriteRing(vHandles, nIndex, *this, sRing, matRing, sSecond.m_vPosition, 1.0f, 0.015f))
        {
            return false;
        }
    }
    return true;
}

bool CBranchNode::BuildDisplacementGizmo(std::vector<SManipulatorHandle>& vHandles,
                                         const OrlCameraDescription* /*pCamera*/, float /*fUnused*/,
                                         int& nIndex)
{
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    GizmoPlace(*this, 0.1f, vecPosition, matFrame);
    matFrame.RotateZ(-90.0f);
    const CNode* pParent = GetNodeParent();
    // A trunk, whose parent is the start node, has no parent branch to measure against, so its
    // ring edits the absolute radius. Other branches edit the radius relative to their parent.
    const bool bTrunk = pParent != nullptr && pParent->IsStartNode();
    const SRing sRing = bTrunk ? SRing{"Radius (absolute)",
                                       "Skin:Radius:Absolute",
                                       0.95f,
                                       1.325f,
                                       19,
                                       10.0f,
                                       0.0f,
                                       10.0f,
                                       1.0f,
                                       false,
                                       true}
                               : SRing{"Radius (relative to parent)",
                                       "Skin:Radius:+ % of parent",
                                       0.95f,
                                       1.325f,
                                       19,
                                       10.0f,
                                       0.0f,
                                       50.0f,
                                       10.0f,
                                       false,
                                       true};
    // Together with the turn of -90 above, the frame ends up at -90 degrees for a trunk and at 90
    // for other branches, so their rings face opposite sides.
    matFrame.RotateZ(bTrunk ? 0.0f : 180.0f);
    matFrame.RotateX(0.0f);
    matFrame.RotateY(90.0f);
    return WriteRing(vHandles, nIndex, *this, sRing, matFrame, vecPosition, 0.5f, 0.0075f);
}

// Returns the branch radius at fPercent along the spine and puts the unit direction from the spine
// to vecPosition into vecOut. If no place on the spine is found it returns 0 and leaves vecOut as
// it was, so callers must check the result first.
float CBranchNode::ConvertPositionToPaintRadius(float fPercent, const OrlVec3& vecPosition, OrlVec3& vecOut)
{
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 0.0f;
    if (!FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr, false, false) || pUpper == nullptr ||
        pLower == nullptr)
    {
        return 0.0f;
    }
    // t runs from the lower sample at 0 to the upper one at 1, and the position and the radius use
    // the same blend. With radii of 2 below and 1 above, t of 0.25 gives 1.75.
    const OrlVec3 vecSpine = pLower->m_vPosition + (pUpper->m_vPosition - pLower->m_vPosition) * t;
    vecOut = vecPosition - vecSpine;
    vecOut.Normalize();
    return pLower->m_fRadius + (pUpper->m_fRadius - pLower->m_fRadius) * t;
}
