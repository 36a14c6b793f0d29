// What a frond offers the property bar and the tools around it: which generator rows show (by the
// model's vertex colours, the application's wind mode and the lighting style), the "Edit global
// settings..." button at node and generator level, the filter tabs, the growth wizard's curves and the
// world-building instance record. GUI thread.
#include "generators/card/CFrondNode.h"

#include "generators/kind/GlobalSettingsEdit.h"
#include "generators/kind/HandleDefinitions.h"
#include "generators/kind/InstanceData.h"
#include "generators/kind/NodeEditRecords.h"
#include "generators/kind/PropertyBarRules.h"
#include "generators/kind/TemplateValues.h"

#include "model/node/CNodeHost.h"
#include "model/node/SManipulatorHandle.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

namespace
{
constexpr int c_nLightingLocal = 1;
constexpr int c_nKindRing = 4;
constexpr int c_nKindArrow = 5;
constexpr float c_fLineTolerance = 0.0375f;

// Without an application object the mode is OFF, which IsRecordShown handles in its default case,
// so the legacy wind rows show.
Dravolith::EWindMode ApplicationWindMode()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetWindMode() : Dravolith::OFF;
}

// The record of a property of a list indexed by record, or -1.
int RecordIn(const CNode::PropertyList& vProperties, const OrlProperty* pProperty)
{
    const auto it = std::find(vProperties.begin(), vProperties.end(), pProperty);
    return pProperty != nullptr && it != vProperties.end() ? static_cast<int>(it - vProperties.begin()) : -1;
}

CSplineProperty* Curve(const CNode::PropertyList& vProperties, int nRecord)
{
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
               ? dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)])
               : nullptr;
}

// Both ends are included, so the row ranges below depend on the order of the record enumerators: a
// record inserted between two bounds joins that range.
bool Within(int nRecord, int nFirst, int nLast)
{
    return nRecord >= nFirst && nRecord <= nLast;
}
} // namespace

// The first test that decides wins: the vertex-colour name, the records hidden throughout, the
// per-mode wind family, then the lighting style. The result depends on nothing but the arguments,
// so the generator and node callers share these rules and differ in what they pass. A record of -1
// falls in none of the ranges, and such a property shows unless its name hides it.
bool CFrondNode::IsRecordShown(int nRecord, const std::string& strName, bool bVertexColors,
                               Dravolith::EWindMode eMode, int nLightingStyle)
{
    // These rows are found by the text of their name, not by record, so a renamed prefix would
    // leave them showing while vertex colours are off.
    if (!bVertexColors && dvkind::Contains(strName, "Vertex Color:"))
    {
        return false;
    }
    switch (nRecord)
    {
        // These mode-free wind rows stay hidden in every mode, though the records are still in
        // use: ApplyWizardPreset and SetBranchWindEnabledOnFrondRibs write to some of them, and
        // RecoverWindDataFromV8 reads the first two.
        case REC_WIND_AMOUNT:
        case REC_WIND_CROSS:
        case REC_RIBS_APPLY_WIND:
        case REC_RIBS_AMOUNT:
        case REC_WIND_BOOST:
            return false;
        default:
            break;
    }
    // One family of per-mode wind rows: the mode's own.
    if (Within(nRecord, REC_VFX_WEIGHT, REC_ENGINE_CROSS))
    {
        // Every branch returns, so the lighting tests below do not see a row of this block. In SDK
        // mode the records from REC_GAMES_WEIGHT to REC_GAMES_BOOST show and the rest of the block
        // is hidden.
        switch (eMode)
        {
            case Dravolith::SDK:
                return Within(nRecord, REC_GAMES_WEIGHT, REC_GAMES_BOOST);
            case Dravolith::VFX:
                return Within(nRecord, REC_VFX_WEIGHT, REC_VFX_BOOST);
            case Dravolith::ENGINE:
                return Within(nRecord, REC_ENGINE_WEIGHT, REC_ENGINE_CROSS);
            default:
                return Within(nRecord, REC_LEGACY_WEIGHT, REC_LEGACY_BOOST);
        }
    }
    if (nLightingStyle == c_nLightingLocal)
    {
        return !Within(nRecord, REC_GLOBAL_TINY, REC_EDIT_GLOBAL_SETTINGS);
    }
    // Style 0 keeps the global rows and hides the alignment, spread, smoothing and adjustment
    // ones; a style that is neither 0 nor 1 falls through and shows both sets.
    if (nLightingStyle == 0)
    {
        return nRecord != REC_LIGHTING_ALIGNMENT && nRecord != REC_LIGHTING_SPREAD &&
               !Within(nRecord, REC_LIGHTING_SMOOTH, REC_PUFFINESS_ANCHOR) &&
               !Within(nRecord, REC_ADJUST_UP, REC_ADJUST_OUT);
    }
    return true;
}

// The style comes from the list passed in, not from this node's own edits. A list too short for
// the style record, or an empty slot there, counts as style 0, and a frond without a model shows
// the vertex-colour rows.
bool CFrondNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const int nRecord = RecordIn(vProperties, pProperty);
    OrlProperty* pStyle = static_cast<std::size_t>(REC_LIGHTING_STYLE) < vProperties.size()
                              ? vProperties[static_cast<std::size_t>(REC_LIGHTING_STYLE)]
                              : nullptr;
    const CNodeModelHost* pModel = GetModelHost();
    return IsRecordShown(nRecord, pProperty->GetName(), pModel == nullptr || pModel->ComputeVertexColors(),
                         ApplicationWindMode(), pStyle != nullptr ? pStyle->GetAsInt() : 0);
}

// Unlike the generator version this passes true for vertex colours, so a model that computes none
// does not hide those rows at node level.
bool CFrondNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (!dvkind::NodeEditShowable(pProperty))
    {
        return false;
    }
    return IsRecordShown(dvkind::NodeEditRecord(*this, pProperty, NUM_RECORDS), pProperty->GetName(), true,
                         ApplicationWindMode(), RecordEnumeration(REC_LIGHTING_STYLE));
}

// A filter holds its texts with bars between them, and a text may serve several tabs: "Segments:"
// is in both Geometry and Segments. Groups already in the vector are dropped, and the tabs come
// out in table order.
void CFrondNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* /*pProperties*/)
{
    static const char* const c_aszTabs[8][2] = {
        {"Geometry", "Shape:|Segments:|Material:|Lighting:"},
        {"Forces", "Forces:"},
        {"Segments", "Segments:"},
        {"Lighting", "Lighting:"},
        {"Material", "Season:|Vertex Color:|Material:|Lightmap"},
        {"Collision", "Collision:"},
        {"Animation", "Wind:|Growth:"},
        {"LOD", "Dynamic LOD:"},
    };
    vGroups.clear();
    for (const auto& aszTab : c_aszTabs)
    {
        SFilterGroup sGroup;
        sGroup.m_strLabel = aszTab[0];
        sGroup.m_strFilter = aszTab[1];
        vGroups.push_back(sGroup);
    }
}

bool CFrondNode::IsPropertyButton(OrlProperty* pProperty) const
{
    return (pProperty != nullptr && m_bPropertiesAdded.load() &&
            GetNodeEditProperty(REC_EDIT_GLOBAL_SETTINGS) == pProperty) ||
           CNode::IsPropertyButton(pProperty);
}

bool CFrondNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    return pProperty != nullptr && RecordIn(vProperties, pProperty) == REC_EDIT_GLOBAL_SETTINGS;
}

void CFrondNode::ButtonPressed(OrlProperty* pProperty)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A press that arrives while a document loads or an undo runs is dropped here, before either
    // the global button or the base can act on it.
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    // The node's reset button stays the node base's; the global button must not reach it, since the base
    // takes every button its kind names as the one that removes all the node's edits.
    if (pProperty != nullptr && m_bPropertiesAdded.load() &&
        GetNodeEditProperty(REC_EDIT_GLOBAL_SETTINGS) == pProperty)
    {
        EditGlobalSettings(GetModelHost());
        return;
    }
    CNode::ButtonPressed(pProperty);
}

void CFrondNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (IsGeneratorPropertyButton(pProperty, vProperties))
    {
        EditGlobalSettings(GetModelHost());
    }
}

// Each of the five curves is reset, then given its value and variance, then its profile. Running
// the wizard again replaces values set by hand. Gravity, fold and roll get 0 for both numbers,
// while curl gets -0.8 with a variance of 0.2.
void CFrondNode::GrowthWizard(const PropertyList& vProperties, bool /*bInPlace*/, int /*nUnused*/)
{
    struct SGrowthCurve
    {
        int m_nRecord;
        float m_fValue;
        float m_fVariance;
        OrlBezierSpline::EPreset m_ePreset;
    };
    static const SGrowthCurve c_asCurves[] = {
        {REC_GROWTH_SPEED_SCALE, 1.0f, 0.25f, OrlBezierSpline::PRESET_S_CURVE},
        {REC_GROWTH_GRAVITY, 0.0f, 0.0f, OrlBezierSpline::PRESET_EXP_DECAY},
        {REC_GROWTH_CURL, -0.8f, 0.2f, OrlBezierSpline::PRESET_EXP_DECAY},
        {REC_GROWTH_FOLD, 0.0f, 0.0f, OrlBezierSpline::PRESET_EXP_DECAY},
        {REC_GROWTH_ROLL, 0.0f, 0.0f, OrlBezierSpline::PRESET_EXP_DECAY},
    };
    for (const SGrowthCurve& sCurve : c_asCurves)
    {
        CSplineProperty* pCurve = Curve(vProperties, sCurve.m_nRecord);
        dvkind::ResetParentCurvesToMax(pCurve);
        dvkind::SetValues(pCurve, sCurve.m_fValue, sCurve.m_fVariance);
        dvkind::SetProfilePreset(pCurve, sCurve.m_ePreset);
    }
}

// Fronds with the same instance name gather in one vector: the map's index operator makes an empty
// one for a new name, and entries from other nodes stay. The w component of the place carries the
// size.
void CFrondNode::GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances)
{
    const OrlVec4 vecPlace = GetPositionAndSize(false, false);
    mapInstances[dvkind::InstanceName(*this, m_nMaterialId)].push_back(
        dvkind::InstanceAt(OrlVec3(vecPlace.x, vecPlace.y, vecPlace.z), vecPlace.w, m_matStartOrientation));
}

// --- Handles ---------------------------------------------------------------------------------------------

DV_KIND_APPEND_HANDLES(CFrondNode, c_nHandles);

// Writes four consecutive slots from m_nManipulatorHandleStart: roll, width, fold and curl. The
// vector is not grown here, so it must already have room. With 10 slots and a start of 8, roll and
// width are filled, then i + 2 reaches 10, a warning is printed and m_bHandlesStale is not
// cleared.
void CFrondNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* /*pCamera*/)
{
    const int i = m_nManipulatorHandleStart;
    const int n = static_cast<int>(vHandles.size());
    if (i < 0 || i >= n)
    {
        return;
    }
    // The frond's tip, or its start without rows.
    const bool bRows = !m_vSuperVertices.empty();
    const OrlMatrix3 M = bRows ? m_vSuperVertices.back().m_mFrame : m_matStartOrientation;
    const OrlVec3 T = bRows ? m_vSuperVertices.back().m_vPosition : m_vecStartPosition;
    // A and B lie 0.75 frame units to either side of the tip along the frame's z axis, which keeps
    // the roll ring apart from fold and curl. Without rows both fall on the start position.
    const OrlVec3 A = bRows ? T + M * OrlVec3(0.0f, 0.0f, 0.75f) : m_vecStartPosition;
    const OrlVec3 B = bRows ? T - M * OrlVec3(0.0f, 0.0f, 0.75f) : m_vecStartPosition;
    const float r = 0.3f * m_fMaxRibExtent;
    const bool bProperties = m_bPropertiesAdded.load();
    // Resets a slot before filling it, so nothing from an earlier fill survives, and returns a
    // pointer into vHandles that holds as long as the vector is not resized. A handle filled
    // before the properties were added has a null m_pProperty.
    const auto Start = [&](int nAt, const char* szName, int nKind, int nRecord)
    {
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nAt)];
        sHandle = SManipulatorHandle();
        sHandle.m_pNode = this;
        sHandle.m_pGenerator = m_pGenerator;
        sHandle.m_eShape = nKind;
        sHandle.m_strName = szName;
        sHandle.m_nRecordIndex = nRecord;
        sHandle.m_nDerivedPropertyIndex = nRecord;
        sHandle.m_pProperty = bProperties ? GetNodeEditProperty(nRecord) : nullptr;
        sHandle.m_bEnabled = true;
        sHandle.m_fLineTolerance = c_fLineTolerance;
        return &sHandle;
    };
    const auto Ring = [](SManipulatorHandle* p, const OrlVec3& vecCentre, float fInner, float fOuter,
                         int nPoints, float fHalfArc)
    {
        p->m_vPosition = vecCentre;
        p->m_fSize = 0.75f;
        p->m_fInnerRadius = fInner;
        p->m_fOuterRadius = fOuter;
        p->m_nSegments = nPoints;
        p->m_fArcStart = -fHalfArc;
        p->m_fArcEnd = fHalfArc;
        p->m_fDragScale = 500.0f;
        p->m_fDragScale2 = 500.0f;
    };

    SManipulatorHandle* pRoll = Start(i, "Roll", c_nKindRing, REC_ROLL);
    // With a maximum rib extent of 5, r is 1.5 and this ring runs from 1.5 to 2.0625.
    Ring(pRoll, A, r, r + 0.5625f, 149, 1.3089969f);
    pRoll->m_mOrientation = M;
    pRoll->m_mOrientation.RotateZ(90.0f);
    pRoll->m_mOrientation.RotateX(180.0f);
    pRoll->m_mOrientation.RotateY(90.0f);
    if (i + 1 >= n)
    {
        OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n", GetName().c_str(),
                 i + 1);
        return;
    }

    SManipulatorHandle* pWidth = Start(i + 1, "Width scale", c_nKindArrow, REC_SCALE_WIDTH);
    const OrlVec3 vecAcross = M * OrlVec3(0.0f, 0.75f, 0.0f);
    pWidth->m_vPosition = A - vecAcross;
    pWidth->m_vTip = A + vecAcross;
    pWidth->m_fSize = 0.375f;
    pWidth->m_mOrientation = m_matStartOrientation;
    CNode* pParent = GetNodeParent();
    // The drag scale follows the parent's size: a parent of size 2 gives 60, and a frond without a
    // parent gets 30.
    pWidth->m_fDragScale = 30.0f * (pParent != nullptr ? pParent->GetSize() : 1.0f);
    pWidth->m_fDragScale2 = -500.0f;
    if (i + 2 >= n)
    {
        OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", i + 2, n);
        return;
    }

    SManipulatorHandle* pFold = Start(i + 2, "Fold", c_nKindRing, REC_FOLD);
    Ring(pFold, B, r, r + 0.5625f, 69, 0.61086524f);
    pFold->m_mOrientation = M;
    pFold->m_mOrientation.RotateY(90.0f);
    if (i + 3 >= n)
    {
        OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", i + 3, n);
        return;
    }

    SManipulatorHandle* pCurl = Start(i + 3, "Curl", c_nKindRing, REC_CURL);
    // Curl shares its centre and orientation with the fold ring, so it has to lie outside it. Fold
    // ends at r + 0.5625 and curl begins at r + 0.9, which leaves a gap of 0.3375 whatever the rib
    // extent.
    Ring(pCurl, B, r + 0.9f, r + 1.4625f, 69, 0.61086524f);
    pCurl->m_mOrientation = M;
    pCurl->m_mOrientation.RotateY(90.0f);
    m_bHandlesStale.store(false);
}
