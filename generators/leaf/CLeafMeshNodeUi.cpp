// What a leaf mesh offers the property bar and documents: its filter tabs, which rows show and which
// are editable (by wind mode, lighting style and the model's vertex colours), the "Edit global settings..."
// button, and its element's "AltOffset".
#include "generators/kind/FilterGroups.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/GlobalSettingsEdit.h"
#include "generators/kind/NodeEditRecords.h"
#include "generators/kind/PropertyBarRules.h"

#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cstring>

using Dravolith::EWindMode;

namespace
{
// The lighting style value that shows the REC_GLOBAL_* rows; any other value shows the puff and
// light adjustment rows instead.
constexpr int c_nLightingGlobal = 0;

// With no application object the mode is OFF, which IsRecordShown treats as legacy wind.
EWindMode ApplicationWindMode()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetWindMode() : Dravolith::OFF;
}

// The record of a property of a list indexed by record, or -1.
int RecordIn(const std::vector<OrlProperty*>& vProperties, const OrlProperty* pProperty)
{
    // A property's position in the list is its record number, so the list must stay in record
    // order. The null test keeps a null argument from matching an empty slot.
    const auto it = std::find(vProperties.begin(), vProperties.end(), pProperty);
    return pProperty != nullptr && it != vProperties.end() ? static_cast<int>(it - vProperties.begin()) : -1;
}
} // namespace

// The node and generator paths share these rules and differ in where they read the lighting style.
// A record of -1 matches no case, so its row shows unless the vertex colour test rejects it.
bool CLeafMeshNode::IsRecordShown(int nRecord, const std::string& strName, bool bVertexColors,
                                  EWindMode eMode, int nLightingStyle)
{
    // This goes by name, not record, so it also covers properties whose record is unknown.
    if (!bVertexColors && dvkind::Contains(strName, "Vertex Color:"))
    {
        return false;
    }
    switch (nRecord)
    {
        // These rows stay hidden in every mode and style. Without a case here they would reach the
        // last default and show.
        case REC_GROWTH_ORIENTATION_STYLE:
        case REC_WIND_SCALAR:
        case REC_WIND_GROUP:
        case REC_WIND_SEED:
        case REC_WIND_LOCK:
        case REC_WIND_CROSS:
            return false;
        default:
            break;
    }
    // Only the wind rows of the application's mode.
    const bool bGames = eMode == Dravolith::SDK;
    const bool bVfx = eMode == Dravolith::VFX;
    const bool bEngine = eMode == Dravolith::ENGINE;
    // Legacy is whatever the other three are not, so one set of wind rows is on at a time. For
    // OFF, REC_WIND_LEGACY_WEIGHT shows and REC_WIND_GAMES_WEIGHT does not.
    const bool bLegacy = !bGames && !bVfx && !bEngine;
    switch (nRecord)
    {
        case REC_WIND_GAMES_WEIGHT:
        case REC_WIND_GAMES_CROSS:
        case REC_WIND_GAMES_LOCK:
            return bGames;
        case REC_WIND_VFX_WEIGHT:
        case REC_WIND_VFX_CROSS:
        case REC_WIND_VFX_GROUP:
        case REC_WIND_VFX_LOCK:
            return bVfx;
        case REC_WIND_LUMBERYARD_WEIGHT:
        case REC_WIND_LUMBERYARD_CROSS:
            return bEngine;
        case REC_WIND_LEGACY_WEIGHT:
        case REC_WIND_LEGACY_CROSS:
        case REC_WIND_LEGACY_LOCK:
            return bLegacy;
        default:
            break;
    }
    // The rows of the other lighting style.
    const bool bGlobal = nLightingStyle == c_nLightingGlobal;
    // Style 0 shows REC_GLOBAL_TINY and hides REC_PUFFINESS; style 1 does the reverse.
    switch (nRecord)
    {
        case REC_GLOBAL_TINY:
        case REC_GLOBAL_SMALL:
        case REC_GLOBAL_MEDIUM:
        case REC_GLOBAL_LARGE:
        case REC_GLOBAL_HUGE:
        case REC_GLOBAL_WORLD_UP:
        case REC_GLOBAL_PROJECTORS:
        case REC_EDIT_GLOBAL_SETTINGS:
            return bGlobal;
        case REC_LIGHT_SMOOTH:
        case REC_PUFF_PARENT_AMOUNT:
        case REC_PUFF_PARENT_ANCHOR:
        case REC_PUFF_SHIFT_POSITION:
        case REC_PUFF_SHIFT_AMOUNT:
        case REC_PUFFINESS:
        case REC_LIGHT_UNIFY:
        case REC_LIGHT_ADJUST_UP:
        case REC_LIGHT_ADJUST_OUT:
        case REC_LIGHT_ADJUST_RIGHT:
        case REC_WORLD_UP:
            return !bGlobal;
        default:
            // Unlisted records show by default, so a row tied to a mode or style must be added to
            // a switch above.
            return true;
    }
}

// Asking for visibility also refreshes the editable state of the weld row, although the method is
// const.
bool CLeafMeshNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (!dvkind::NodeEditShowable(pProperty))
    {
        return false;
    }
    const int nRecord = dvkind::NodeEditRecord(*this, pProperty, NUM_RECORDS);
    const CNodeModelHost* pModel = GetModelHost();
    if (nRecord == REC_KEEP_FAILED_WELDS)
    {
        // The row stays visible and is only locked while REC_WELD is off.
        pProperty->SetGuiEditable(RecordBool(REC_WELD));
    }
    // Without a model, vertex colours count as present, so their rows are not hidden.
    return IsRecordShown(nRecord, pProperty->GetName(), pModel == nullptr || pModel->ComputeVertexColors(),
                         ApplicationWindMode(), RecordEnumeration(REC_LIGHTING_STYLE));
}

// Takes the values it depends on from the given list instead of the node's own records.
bool CLeafMeshNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const int nRecord = RecordIn(vProperties, pProperty);
    const auto Value = [&vProperties](int nAt)
    {
        // A negative index becomes a huge unsigned one and fails the bound. A short list or empty
        // slot reads as 0, which for REC_LIGHTING_STYLE means global lighting.
        OrlProperty* pAt = static_cast<std::size_t>(nAt) < vProperties.size() ? vProperties[nAt] : nullptr;
        return pAt != nullptr ? pAt->GetAsInt() : 0;
    };
    if (nRecord == REC_KEEP_FAILED_WELDS)
    {
        pProperty->SetGuiEditable(Value(REC_WELD) != 0);
    }
    if (nRecord == REC_INITIAL_ORIENTATION)
    {
        // Any index but -1 hides the row and leaves its editable state untouched. Otherwise it can
        // be edited only while REC_FLIP is 0.
        if (m_nAnchorIndex != -1)
        {
            return false;
        }
        pProperty->SetGuiEditable(Value(REC_FLIP) == 0);
    }
    const CNodeModelHost* pModel = GetModelHost();
    return IsRecordShown(nRecord, pProperty->GetName(), pModel == nullptr || pModel->ComputeVertexColors(),
                         ApplicationWindMode(), Value(REC_LIGHTING_STYLE));
}

// Tabs may share patterns: "Deformation:" is given to both Skin and Orientation, so one row can
// belong to several tabs.
void CLeafMeshNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                    const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Skin", "Leaves:|Lighting:|Deformation:");
    Add("Forces", "Forces:");
    Add("Orientation", "Local Orientation:|Sensitivity:|Adjustments:|Deformation:");
    Add("Lighting", "Lighting:|Material:|Lightmap");
    Add("Material", "Season|Leaves:Type|Vertex Color:");
    Add("LOD", "Dynamic LOD:");
    Add("Animation", "Wind|Growth");
    Add("Collision", "Collision:");
}

bool CLeafMeshNode::IsPropertyButton(OrlProperty* pProperty) const
{
    // The flag is tested first, so the record is not looked up until the properties have been
    // added.
    return pProperty != nullptr && m_bPropertiesAdded.load() &&
           GetNodeEditProperty(REC_EDIT_GLOBAL_SETTINGS) == pProperty;
}

bool CLeafMeshNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    return pProperty != nullptr && RecordIn(vProperties, pProperty) == REC_EDIT_GLOBAL_SETTINGS;
}

void CLeafMeshNode::ButtonPressed(OrlProperty* pProperty)
{
    if (IsPropertyButton(pProperty))
    {
        // Returning after this keeps the base from handling the same press.
        EditGlobalSettings(GetModelHost());
        return;
    }
    // The node's reset button is the base's.
    CNode::ButtonPressed(pProperty);
}

// Presses of other buttons are ignored here, with no call to the base.
void CLeafMeshNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (IsGeneratorPropertyButton(pProperty, vProperties))
    {
        EditGlobalSettings(GetModelHost());
    }
}

bool CLeafMeshNode::ForceNodeSaves() const
{
    // Any non-zero integer, negative ones included, forces the save.
    return AltOffsetVariant(0).GetInt() != 0;
}
