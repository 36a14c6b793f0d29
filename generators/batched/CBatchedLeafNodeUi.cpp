// What a batched leaf offers the property bar: its filter tabs, which rows show (by the model's vertex
// colours, the wind mode and the lighting style) and which are editable, the "Edit global settings..."
// button, the wind wizard's hook and the recovery of version-8 wind settings.
#include "generators/batched/CBatchedLeafNode.h"
#include "generators/kind/FilterGroups.h"

#include "generators/kind/GlobalSettingsEdit.h"
#include "generators/kind/LeafWindGroups.h"

#include "model/node/CNodeHost.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

using Dravolith::EWindMode;

namespace
{
EWindMode ApplicationWindMode()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetWindMode() : Dravolith::OFF;
}

int RecordIn(const std::vector<OrlProperty*>& vProperties, const OrlProperty* pProperty)
{
    const auto it = std::find(vProperties.begin(), vProperties.end(), pProperty);
    return pProperty != nullptr && it != vProperties.end() ? static_cast<int>(it - vProperties.begin()) : -1;
}

OrlProperty* PropertyAt(const std::vector<OrlProperty*>& vProperties, int nRecord)
{
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size() ? vProperties[nRecord]
                                                                                  : nullptr;
}
} // namespace

bool CBatchedLeafNode::IsRecordShown(int nRecord, const std::string& strName, bool bVertexColors,
                                     EWindMode eMode, int nLightingStyle)
{
    if (!bVertexColors && strName.find("Vertex Color:") != std::string::npos)
    {
        return false;
    }
    const bool bGames = eMode == Dravolith::SDK;
    const bool bVfx = eMode == Dravolith::VFX;
    const bool bEngine = eMode == Dravolith::ENGINE;
    const bool bGlobal = nLightingStyle == 0;
    switch (nRecord)
    {
        case REC_WIND_SCALAR:
        case REC_WIND_GROUP:
        case REC_AO_BIAS:
            return false;
        case REC_WIND_GAMES_WEIGHT:
        case REC_WIND_GAMES_CROSS:
            return bGames;
        case REC_WIND_VFX_WEIGHT:
        case REC_WIND_VFX_CROSS:
        case REC_WIND_VFX_GROUP:
            return bVfx;
        case REC_WIND_LUMBERYARD_WEIGHT:
        case REC_WIND_LUMBERYARD_CROSS:
            return bEngine;
        case REC_WIND_LEGACY_WEIGHT:
        case REC_WIND_LEGACY_CROSS:
            return !bGames && !bVfx && !bEngine;
        case REC_PUFF_PARENT_AMOUNT:
        case REC_PUFF_PARENT_ANCHOR:
        case REC_PUFF_SHIFT_POSITION:
        case REC_PUFF_SHIFT_AMOUNT:
        case REC_PUFFINESS:
            return !bGlobal;
        case REC_GLOBAL_TINY:
        case REC_GLOBAL_SMALL:
        case REC_GLOBAL_MEDIUM:
        case REC_GLOBAL_LARGE:
        case REC_GLOBAL_HUGE:
        case REC_GLOBAL_WORLD_UP:
        case REC_GLOBAL_PROJECTORS:
            return bGlobal;
        default:
            return true;
    }
}

bool CBatchedLeafNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const int nRecord = RecordIn(vProperties, pProperty);
    const auto Value = [&vProperties](int nAt)
    {
        OrlProperty* pAt = PropertyAt(vProperties, nAt);
        return pAt != nullptr ? pAt->GetAsInt() : 0;
    };
    if (nRecord == REC_KEEP_FAILED_WELDS)
    {
        pProperty->SetGuiEditable(Value(REC_WELD) != 0);
    }
    if (nRecord == REC_INITIAL_ORIENTATION)
    {
        pProperty->SetGuiEditable(Value(REC_FLIP) == 0);
    }
    const CNodeModelHost* pModel = GetModelHost();
    return IsRecordShown(nRecord, pProperty->GetName(), pModel == nullptr || pModel->ComputeVertexColors(),
                         ApplicationWindMode(), Value(REC_LIGHTING_STYLE));
}

void CBatchedLeafNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                       const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add("Gen", "Generation:");
    Add("Skin", "Leaves:|Lighting:|Deformation:");
    Add("Forces", "Forces:");
    Add("Orientation", "Local Orientation:|Sensitivity:|Adjustments:|Deformation:");
    Add("Material", "Season|Leaves:Type|Vertex Color:|Lightmap");
    Add("Lighting", "Normal|Ambient|Lighting|Lightmap");
    Add("Wind", "Wind|Growth");
    Add("Collision", "Collision:");
}

bool CBatchedLeafNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    return pProperty != nullptr && RecordIn(vProperties, pProperty) == REC_EDIT_GLOBAL_SETTINGS;
}

void CBatchedLeafNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (IsGeneratorPropertyButton(pProperty, vProperties))
    {
        EditGlobalSettings(GetModelHost());
    }
}

void CBatchedLeafNode::HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup,
                                                     bool /*bFlag*/)
{
    if (ApplicationWindMode() != Dravolith::VFX)
    {
        return;
    }
    auto* pWeight = dynamic_cast<CSplineProperty*>(PropertyAt(vProperties, REC_WIND_VFX_WEIGHT));
    if (!dvkind::SetLeafWindGroup(pWeight, PropertyAt(vProperties, REC_WIND_VFX_GROUP), nGroup, 2))
    {
        return;
    }
    OrlBezierSpline* pCurve = pWeight->AllocateProfileSpline();
    if (nGroup == 1)
    {
        pCurve->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    else
    {
        // From 0.8 at the leaf's base to 1 at its tip.
        pCurve->Clear();
        pCurve->AddControlPoint(OrlVec2(0.0f, 0.8f), OrlVec2(1.0f, 0.0f), 0.0f);
        pCurve->AddControlPoint(OrlVec2(1.0f, 1.0f), OrlVec2(1.0f, 0.0f), 0.5f);
    }
    pWeight->MarkAsDirty();
}

void CBatchedLeafNode::RecoverWindDataFromV8(CGenerator* pGenerator)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    const auto Source = [&](int nRecord)
    { return HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)); };
    if (auto* pScalar = dynamic_cast<CSplineProperty*>(Source(REC_WIND_SCALAR)))
    {
        for (int nTarget :
             {REC_WIND_VFX_WEIGHT, REC_WIND_GAMES_WEIGHT, REC_WIND_LEGACY_WEIGHT, REC_WIND_LUMBERYARD_WEIGHT})
        {
            if (auto* pTo = dynamic_cast<CSplineProperty*>(Source(nTarget)))
            {
                *pTo = *pScalar;
            }
        }
        OrlBezierSpline* pProfile = pScalar->AllocateProfileSpline();
        for (int nTarget :
             {REC_WIND_VFX_CROSS, REC_WIND_GAMES_CROSS, REC_WIND_LEGACY_CROSS, REC_WIND_LUMBERYARD_CROSS})
        {
            if (auto* pTo = dynamic_cast<CSplineProperty*>(Source(nTarget)))
            {
                *pTo->AllocateProfileSpline() = *pProfile;
            }
        }
    }
    if (OrlProperty* pGroup = Source(REC_WIND_GROUP))
    {
        if (OrlProperty* pTo = Source(REC_WIND_VFX_GROUP))
        {
            pTo->SetAsInt(pGroup->GetAsInt());
        }
    }
}
