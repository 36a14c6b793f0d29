/*
 * Answers questions about a whole generator from a property list handed in by the caller, not from
 * this node's own records. The list is indexed by record number, so small lookup helpers turn a
 * number or a name into a property, and the typed readers and writers above them accept a missing
 * entry. The visibility query also has an effect: it sets the editable flag of the property it is
 * asked about, so greying happens as a by-product of asking. Value writers compare before they
 * store, so an unchanged property is not marked. UpdateGui and ResetLightmapScalars differ from
 * the rest in working on this node's own properties.
 */
#include "generators/branch/CBranchNode.h"
#include "generators/kind/GlobalWindEdit.h"
#include "generators/kind/KindIcon.h"

#include "model/generator/CGenerator.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "assets/CUvPatchProperty.h"
#include "scene/CFan.h"

#include "framework/CSplineProperty.h"
#include "framework/EWindMode.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <string>

// The branch generator's answers on the generator's page and in the generation editor: shown and greyed
// properties, buttons, shaping, style matching, the bone-count display, selection strings, the icon and
// its background, the lightmap resets and the growth wizard. Everything runs on the GUI thread.

namespace
{
// Case-sensitive match at any position, so a category part such as "Decorator:" also hits when it
// is not at the front of the name.
bool Contains(const std::string& strName, const char* szPart)
{
    return strName.find(szPart) != std::string::npos;
}

// Compares whole names, case-sensitively. A property without a record carries an empty record name
// below and so matches none of the name lists.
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

// A record that is negative or past the end of the list gives null, so callers handle a failed
// lookup and a short list as one case: the property is absent.
OrlProperty* Entry(const CNode::PropertyList& vProperties, int nRecord)
{
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
               ? vProperties[static_cast<std::size_t>(nRecord)]
               : nullptr;
}

OrlProperty* Entry(const CNode::PropertyList& vProperties, const char* szRecord)
{
    return Entry(vProperties, CBranchNode::FindRecord(szRecord));
}

// Null means either that the entry is missing or that it is not a curve; callers treat both alike
// and skip the write.
CSplineProperty* Curve(const CNode::PropertyList& vProperties, const char* szRecord)
{
    return dynamic_cast<CSplineProperty*>(Entry(vProperties, szRecord));
}

// A missing entry reads as false, so an absent switch counts as turned off.
bool EntryBool(const CNode::PropertyList& vProperties, int nRecord)
{
    OrlProperty* pProperty = Entry(vProperties, nRecord);
    return pProperty != nullptr && static_cast<bool>(*pProperty);
}

// A curve property answers its base value; other properties their integer.
int EntryInt(const CNode::PropertyList& vProperties, int nRecord)
{
    OrlProperty* pProperty = Entry(vProperties, nRecord);
    // The cast of a null property is null too, so a missing entry falls through to the last line
    // and reads as 0. A curve's base value is truncated toward zero: 2.9 answers 2.
    if (const auto* pCurve = dynamic_cast<const CSplineProperty*>(pProperty))
    {
        return static_cast<int>(pCurve->m_fValue);
    }
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}

// Asking for the profile can change the curve, because one without a profile gets a new one
// allocated here. Callers still test the result for null.
OrlBezierSpline* Profile(CSplineProperty& cCurve)
{
    OrlBezierSpline* pProfile = cCurve.GetProfileSpline();
    return pProfile != nullptr ? pProfile : cCurve.AllocateProfileSpline();
}

// Writes a curve's value and variance, marking the property changed only when either differs.
void SetValues(CSplineProperty* pCurve, float fValue, float fVariance)
{
    if (pCurve == nullptr)
    {
        return;
    }
    // Value and variance are tested separately but share one flag, so changing both marks the
    // property once. The comparison is exact, without a tolerance.
    bool bChanged = false;
    if (pCurve->m_fValue != fValue)
    {
        pCurve->m_fValue = fValue;
        bChanged = true;
    }
    if (pCurve->m_fVariance != fVariance)
    {
        pCurve->m_fVariance = fVariance;
        bChanged = true;
    }
    if (bChanged)
    {
        pCurve->MarkAsDirty();
    }
}

void SetValue(CSplineProperty* pCurve, float fValue)
{
    if (pCurve != nullptr)
    {
        // Passing the curve's own variance back makes the base value the only thing that can
        // change.
        SetValues(pCurve, fValue, pCurve->m_fVariance);
    }
}

void SetProfilePreset(CSplineProperty* pCurve, OrlBezierSpline::EPreset ePreset)
{
    if (pCurve == nullptr)
    {
        return;
    }
    if (OrlBezierSpline* pProfile = Profile(*pCurve))
    {
        // Unlike SetValues there is no comparison first: the curve is marked even if the profile
        // already had this shape.
        pProfile->SelectPreset(ePreset);
        pCurve->MarkAsDirty();
    }
}

void SetInt(OrlProperty* pProperty, int nValue)
{
    // An equal value is not written again, so the setter runs only for a real change.
    if (pProperty != nullptr && pProperty->GetAsInt() != nValue)
    {
        pProperty->SetAsInt(nValue);
    }
}

void SetBool(OrlProperty* pProperty, bool bValue)
{
    if (pProperty != nullptr && static_cast<bool>(*pProperty) != bValue)
    {
        pProperty->SetAsBool(bValue);
    }
}

// The no-slider flag of the bone count: a relative count gets the slider.
void SetBoneSlider(OrlProperty* pProperty, bool bRelative)
{
    auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
    if (pCurve != nullptr)
    {
        // Both callers pass "bone style equals 1" as relative, so style 1 clears the flag and each
        // other style sets it. The property is not marked here; UpdateGeneratorGui does that
        // itself.
        pCurve->m_bInteger = !bRelative;
    }
}
} // namespace

// Applies its rules from top to bottom and returns at the first one that settles visibility; a
// hidden property keeps whatever editable flag it had by then. Where several rules set the
// editable flag, the last one reached wins, so reordering them changes what is greyed. A property
// that no rule greys or enables keeps its present flag.
bool CBranchNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    // Two names are used from here on: strName is the property's own name, tested for categories,
    // while strRecord comes from the record table and is tested for exact records.
    const int nRecord = RecordOfProperty(pProperty, &vProperties);
    static const std::string s_strNone;
    const std::string& strRecord =
        nRecord >= 0 ? KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName : s_strNone;
    const auto Editable = [pProperty](bool bEditable) { pProperty->SetGuiEditable(bEditable); };

    const CTreeModel* pModel = GetModel();
    // Without a model the vertex colour properties stay visible; they are hidden only when a model
    // exists and does not compute vertex colours.
    const bool bVertexColors = pModel == nullptr || pModel->ComputeVertexColors();
    if (!bVertexColors && strName.compare(0, std::strlen("Vertex Color:"), "Vertex Color:") == 0)
    {
        return false;
    }
    // These records are hidden whatever the other settings say, so the test comes before the
    // decorator split.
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
    if (EntryBool(vProperties, REC_DECORATOR_ENABLED))
    {
        // Must run before the category test below, which lets through everything under "UV
        // Mapping:" and would otherwise show these four for a decorator.
        if (OneOf(strRecord, {"UV Mapping:Tiling:Style", "UV Mapping:Tiling:Optimize segments",
                              "UV Mapping:Tiling:V tolerance", "UV Mapping:Tiling:Seed"}))
        {
            return false;
        }
        if (Contains(strName, "Generation:Knockout"))
        {
            // Returns at once because the category test that follows would hide the knockout
            // properties.
            return true;
        }
        if (!Contains(strName, "Decorator:") && !Contains(strName, "Materials:Branch") &&
            !Contains(strName, "UV Mapping:") && !Contains(strName, "Lightmap:"))
        {
            return false;
        }
    }
    else
    {
        if (OneOf(strRecord, {"Decorator:Position", "Decorator:Scale", "Decorator:Extension style"}))
        {
            return false;
        }
        // Position, size and distribution style need shape style 1, while the distribution curve
        // needs any style but 0. With style 2, for example, the curve is editable and the others
        // are greyed.
        const int nShape = EntryInt(vProperties, REC_SHAPE_STYLE);
        if (OneOf(strRecord, {"Shape Control:Position", "Shape Control:Size:Absolute",
                              "Shape Control:Size:+ % of size", "Shape Control:Distribution style"}))
        {
            Editable(nShape == 1);
        }
        else if (strRecord == "Shape Control:Distribution")
        {
            Editable(nShape != 0);
        }
        if (strRecord == "Spine:Break:Broken")
        {
            return false;
        }
        if (strRecord == "Skin:Type")
        {
            // Leaves before the wind and UV rules, so for a branch that is no decorator the skin
            // type stays visible whatever they decide.
            return true;
        }
        if (Contains(strName, "Subdivision:"))
        {
            // Sub-division properties remain visible for each skin type and are only greyed when
            // the skin is neither of the two sub-division kinds.
            const int nSkin = EntryInt(vProperties, REC_SKIN_TYPE);
            Editable(nSkin == SKIN_SUBD_RECTANGULAR || nSkin == SKIN_SUBD_ARBITRARY);
        }
    }
    if (OneOf(strRecord, {"Wind:Offset", "Wind:Rotation", "Wind:Edit global wind", "Wind:Apply",
                          "Wind:Weight", "Wind:Weight:Amount", "Wind:Weight:Style", "Wind:Level offset",
                          "Wind:Inherited weight scale"}))
    {
        return false;
    }
    if (nRecord >= 0)
    {
        // Without an application object the wind mode counts as OFF. The games weight style is
        // handed over as well, since the rule takes both into account.
        const int nMode = OrlSysApp::m_pOrlSysApp != nullptr
                              ? static_cast<int>(OrlSysApp::m_pOrlSysApp->GetWindMode())
                              : static_cast<int>(Dravolith::OFF);
        if (IsWindRecordHiddenInMode(strRecord, nMode, EntryInt(vProperties, REC_WIND_GAMES_WEIGHT_STYLE)))
        {
            return false;
        }
    }
    const int nTiling = EntryInt(vProperties, REC_UV_TILING_STYLE);
    if (OneOf(strRecord, {"UV Mapping:Tiling:Optimize segments", "UV Mapping:Tiling:V tolerance",
                          "UV Mapping:Tiling:Seed"}))
    {
        Editable(nTiling != 0);
    }
    // Patch properties are recognised by their class, not by name, and disappear entirely at
    // tiling style 0, whereas the tiling options above are merely greyed.
    if (nTiling == 0 && dynamic_cast<const CUvPatchProperty*>(pProperty) != nullptr)
    {
        return false;
    }
    if (strRecord == "Segments:Features:Mesh:LOD offset")
    {
        Editable(EntryBool(vProperties, REC_FEATURES_MESH_ENABLED));
    }
    static const std::initializer_list<const char*> s_lU = {
        "UV Mapping:U:Absolute",          "UV Mapping:U:+ Relative",       "UV Mapping:U:Offset",
        "UV Mapping:U:Fractional:Enable", "UV Mapping:U:Fractional:Auto",  "UV Mapping:U:Fractional:Value",
        "UV Mapping:U:Twist:Amount",      "UV Mapping:U:Twist:Random flip"};
    // True only when the generator made exactly one node, that node is this one, and it is an
    // extension. With two or more nodes this single node cannot speak for the page, so the general
    // rules below apply.
    const bool bSingleExtension = m_pGenerator != nullptr && m_pGenerator->GetNumGeneratedNodes() == 1 &&
                                  m_pGenerator->GetNodes()[0] == this && m_bExtension.load();
    if (bSingleExtension)
    {
        if (Contains(strName, "Materials:Branch"))
        {
            return false;
        }
        // The override value decides U and V separately: 1 and 3 open the U properties, any value
        // but 0 opens the V ones. With 2, for example, U is greyed and V is editable.
        const int nOverride = EntryInt(vProperties, REC_UV_OVERRIDE_V_FOR_EXTENSIONS);
        if (OneOf(strRecord, s_lU))
        {
            Editable(nOverride == 1 || nOverride == 3);
        }
        else if (OneOf(strRecord, {"UV Mapping:V:Style", "UV Mapping:V:Anchor", "UV Mapping:V:Scale",
                                   "UV Mapping:V:Pinch", "UV Mapping:V:Offset", "UV Mapping:Tiling:Style"}))
        {
            Editable(nOverride != 0);
        }
        // Returning here keeps the general UV rules below from making the properties editable that
        // were just greyed.
        return true;
    }
    // The flag persists on the property between calls, so what the single-extension case greyed
    // earlier has to be enabled again here.
    if (OneOf(strRecord, s_lU) ||
        OneOf(strRecord,
              {"UV Mapping:V:Style", "UV Mapping:V:Anchor", "UV Mapping:V:Scale", "UV Mapping:V:Pinch",
               "UV Mapping:V:Offset", "UV Mapping:V:Skew correction", "UV Mapping:Tiling:Style"}))
    {
        Editable(true);
    }
    // Has to follow the rule above, which has just enabled these four; at tiling style 2 they are
    // greyed again.
    if (OneOf(strRecord, {"UV Mapping:V:Scale", "UV Mapping:V:Offset", "UV Mapping:V:Pinch",
                          "UV Mapping:V:Skew correction"}))
    {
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
    // The sign is tested first because the record number indexes the table directly.
    return nRecord >= 0 &&
           OneOf(KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName,
                 {"Wind:Edit global wind", "Hand Drawn:Convert to hand drawn", "Hand Drawn:Fit to mesh"});
}

void CBranchNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // While a document loads or an undo runs, a press is ignored, so restoring property values
    // cannot start a conversion or open the wind editing.
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    const int nRecord = RecordOfProperty(pProperty, &vProperties);
    if (nRecord < 0)
    {
        return;
    }
    // Handles the same three record names that IsGeneratorPropertyButton lists; a button added
    // there needs a branch here, or pressing it does nothing.
    const std::string& strRecord = KindTables().m_vPropertyRecs[static_cast<std::size_t>(nRecord)].m_strName;
    CTreeModel* pModel = GetModel();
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
        // Only prints the notice and changes nothing, because the fit is made for single nodes and
        // not for a whole generator.
        OrlPrint("<warning>'Fit to mesh' should be done on a node by node basis.\n");
    }
}

// The three answers are cleared first, so the caller's old values do not matter. Any shape style
// but 0 makes the generator both a shape control and a start of shaping; the stop flag comes from
// its own record, so one generator can start and stop shaping at once.
void CBranchNode::AnalyzeShapeControls(bool& bIsShapeControl, bool& bStopsShaping, bool& bStartsShaping,
                                       const PropertyList& vProperties, bool /*bFlag*/)
{
    bIsShapeControl = false;
    bStopsShaping = false;
    bStartsShaping = false;
    if (EntryInt(vProperties, REC_SHAPE_STYLE) != 0)
    {
        bIsShapeControl = true;
        bStartsShaping = true;
    }
    if (EntryBool(vProperties, REC_LENGTH_STOP_SHAPE_CONTROL))
    {
        bStopsShaping = true;
    }
}

// Copies the skin type alone, and only if both lists have it. An equal type is not written.
void CBranchNode::MatchStyles(const PropertyList& vDestination, const PropertyList& vSource) const
{
    OrlProperty* pTo = Entry(vDestination, REC_SKIN_TYPE);
    OrlProperty* pFrom = Entry(vSource, REC_SKIN_TYPE);
    if (pTo != nullptr && pFrom != nullptr)
    {
        SetInt(pTo, pFrom->GetAsInt());
    }
}

void CBranchNode::HandleGeneratorHandDrawEnable(const PropertyList& vProperties)
{
    for (const int nRecord : {REC_EARLY_NOISE_AMOUNT, REC_LATE_NOISE_AMOUNT})
    {
        OrlProperty* pProperty = Entry(vProperties, nRecord);
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
        {
            // Only the base value goes to zero; the curve keeps its variance and its profile. A
            // noise amount that is not a curve takes the other path and is written only when it is
            // not zero already.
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
    SetBoneSlider(pBones, EntryInt(vProperties, REC_PHYSICS_BONE_STYLE) == 1);
    pBones->MarkAsDirty();
    // The range is opened upward to the largest float, so the bone count has no practical upper
    // limit but cannot go below 0 by range. It is written after the first mark, hence the second
    // one.
    pBones->m_fValueMin = 0.0f;
    pBones->m_fValueMax = FLT_MAX;
    pBones->MarkAsDirty();
}

void CBranchNode::UpdateGui()
{
    // Calculate calls this when a changed record asks for it. The node's edit properties must
    // exist by then, and only the slider flag is adjusted: range and dirty mark are left alone,
    // unlike in UpdateGeneratorGui.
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

// Builds the key from the type name and a suffix for the skin. Both sub-division kinds share
// "_SubD", and a skin type without a case leaves the bare type name.
std::string CBranchNode::GetSelectionString(const PropertyList& vProperties)
{
    std::string strKey = GetType();
    switch (EntryInt(vProperties, REC_SKIN_TYPE))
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
    // The decorator switch is tested before the skin type, so a decorator shows its own icon
    // whatever skin is set. GetDefaultBackgroundIconColor uses the same order, which keeps icon
    // and background in step.
    if (EntryBool(vProperties, REC_DECORATOR_ENABLED))
    {
        return "/../app_data/generator_branch_node_decorator.tga";
    }
    switch (EntryInt(vProperties, REC_SKIN_TYPE))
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
    // Takes channels from 0 to 255 and scales them to 0 to 1 with full alpha: 133 becomes about
    // 0.52.
    const auto Rgb = [](float r, float g, float b)
    { return OrlVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); };
    if (EntryBool(vProperties, REC_DECORATOR_ENABLED))
    {
        return Rgb(170.0f, 70.0f, 35.0f);
    }
    switch (EntryInt(vProperties, REC_SKIN_TYPE))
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
    // Slot 0 is used next, so a curve without parent splines gets one first. Further parent
    // splines keep their shape.
    if (pWeight->GetNumParentSplines() == 0)
    {
        pWeight->AllocateParentSpline();
    }
    if (OrlBezierSpline* pParent = pWeight->GetParentSpline(0))
    {
        pParent->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    if (OrlBezierSpline* pProfile = Profile(*pWeight))
    {
        pProfile->SelectPreset(OrlBezierSpline::PRESET_DROOP);
    }
}

void CBranchNode::ResetLightmapScalars()
{
    // A node that has not edited the weight has nothing to reset, so no undo step is made for it.
    // The base class reset runs in either case.
    if (IsPropertyNodeEdited(REC_LIGHTMAP_WEIGHT))
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            // The undo step is recorded before Reset, since afterwards the edited value would be
            // gone.
            OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, "reset lightmap scalars", false);
        }
        // Before the node's properties have been added there is no edit property to update, so
        // null is passed and only the stored offset is reset.
        m_acOffsetProperties[REC_LIGHTMAP_WEIGHT].Reset(
            KindTables().m_vPropertyRecs[REC_LIGHTMAP_WEIGHT],
            m_bPropertiesAdded.load() ? GetNodeEditProperty(REC_LIGHTMAP_WEIGHT) : nullptr);
    }
    CNode::ResetLightmapScalars();
}

// Fills the growth records with starting values, either for growth in place or for growth that
// moves along the levels. The loop flattens the parent curves first and the values follow; the
// start curve later replaces its flat level, so that part must stay behind the loop. Records
// missing from the list are skipped.
void CBranchNode::GrowthWizard(const PropertyList& vProperties, bool bInPlace, int nLevel)
{
    // This profile runs from 0 at the start to 1 at the end and is given to the radius curve
    // further down.
    OrlBezierSpline cRadius;
    cRadius.AddControlPoint(OrlVec2(0.0f, 0.0f), OrlVec2(0.05f, 1.0f), 1.0f);
    cRadius.AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(1.0f, 0.0f), 0.5f);

    for (const char* szRecord :
         {"Growth:Speed scale", "Growth:Radius", "Growth:Smoothing", "Growth:Timing:Start %",
          "Growth:Timing:Offset", "Growth:Noise:Wobble:Amount", "Growth:Noise:Wobble:Frequency",
          "Growth:Noise:Speed:Amount", "Growth:Noise:Speed:Frequency"})
    {
        if (CSplineProperty* pCurve = Curve(vProperties, szRecord))
        {
            // One flat level: the parent's growth does not scale these.
            pCurve->ResetParentCurves();
            pCurve->AllocateParentLevels(1);
            if (OrlBezierSpline* pLevel = pCurve->GetParentSpline(0))
            {
                pLevel->SelectPreset(OrlBezierSpline::PRESET_MAX);
            }
        }
    }

    CSplineProperty* pSpeed = Curve(vProperties, "Growth:Speed scale");
    SetValues(pSpeed, 1.0f, 0.1f);
    // Level 1 alone gets the S curve; all other levels grow along the linear preset.
    SetProfilePreset(pSpeed,
                     nLevel == 1 ? OrlBezierSpline::PRESET_S_CURVE : OrlBezierSpline::PRESET_LINEAR_GROWTH);
    if (CSplineProperty* pRadius = Curve(vProperties, "Growth:Radius"))
    {
        pRadius->SetProfileSpline(cRadius);
    }
    SetValue(Curve(vProperties, "Growth:Smoothing"), bInPlace ? 0.0f : 0.75f);
    SetInt(Entry(vProperties, "Growth:Timing:Style"), bInPlace ? 0 : 1);
    CSplineProperty* pStart = Curve(vProperties, "Growth:Timing:Start %");
    // The start value falls with depth and is held between 0.2 and 0.8: level 1 gives 1.6 / 2 =
    // 0.8, level 3 gives 1.6 / 4 = 0.4, and from level 7 on it is 0.2. Level 0 would give 1.6 and
    // is cut to 0.8. Growth in place ignores the result and uses 1 without variance.
    const float fStart = std::min(std::max(1.6f / static_cast<float>(nLevel + 1), 0.2f), 0.8f);
    SetValues(pStart, bInPlace ? 1.0f : fStart, bInPlace ? 0.0f : 0.1f);
    if (!bInPlace && pStart != nullptr)
    {
        if (OrlBezierSpline* pLevel = pStart->GetParentSpline(0))
        {
            // Replaces the flat preset the loop gave this level, so here the position on the
            // parent does shape the start value. The curve is marked explicitly because SetValues
            // marks nothing when both numbers were already in place.
            pLevel->SelectPreset(OrlBezierSpline::PRESET_DROOP);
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
    // Texture animation is on only when growth is not in place; displacement animation is switched
    // off in both cases.
    SetBool(Entry(vProperties, "Growth:Mapping:Animate texture"), !bInPlace);
    SetBool(Entry(vProperties, "Growth:Mapping:Animate displacement"), false);
}
