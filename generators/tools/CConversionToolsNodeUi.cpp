/*
 * Turns a property into its record index by finding its position in the generator's list, then
 * applies rules by that index, so the list has to follow the record order. Other rules go by parts
 * of the row's name. Visibility and editability are settled in one pass, and button presses use
 * the same lookup to reach the conversion actions. Presses are dropped while the application loads
 * or undoes.
 */
#include "generators/tools/CConversionToolsNode.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <string>

// The property-bar rules: which generator rows show and can be edited, and the buttons that run the conversions.

namespace
{
bool LoadingOrUndoing()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // With no application object this is false, so button presses still go through.
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}

bool Contains(const std::string& strName, const char* szPart)
{
    return strName.find(szPart) != std::string::npos;
}
} // namespace

bool CConversionToolsNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    if (Contains(strName, "Random Seeds:") || Contains(strName, "Forces:") || Contains(strName, "Fixed:"))
    {
        return false;
    }
    // The flag stays on the property between calls and the rules below mostly take it away, so it
    // is set first. Without this a row once locked would stay locked after its reason had gone.
    pProperty->SetGuiEditable(true);
    const auto itFound = std::find(vProperties.begin(), vProperties.end(), pProperty);
    const int nRecord = itFound == vProperties.end() ? -1 : static_cast<int>(itFound - vProperties.begin());
    if (nRecord == REC_NORMAL_CAPTURE || nRecord == REC_TARGET_POLYGONS || nRecord == REC_CAPTURE_STYLE)
    {
        return false;
    }
    if (nRecord == REC_ASPECT_RATIO)
    {
        OrlProperty* pMode =
            static_cast<std::size_t>(REC_MODE) < vProperties.size() ? vProperties[REC_MODE] : nullptr;
        pProperty->SetGuiEditable(pMode != nullptr && pMode->GetAsInt() == 1);
    }
    const int nSource = RecordEnumeration(REC_BLEND_SOURCE);
    // Blending from below or not at all locks the bottom rows, and from above or not at all the
    // top rows. A custom point leaves both sides editable, and Disabled locks both.
    if ((nSource == BLEND_FROM_BELOW || nSource == BLEND_DISABLED) && Contains(strName, "Tiling:Bottom:"))
    {
        pProperty->SetGuiEditable(false);
    }
    if ((nSource == BLEND_FROM_ABOVE || nSource == BLEND_DISABLED) && Contains(strName, "Tiling:Top:"))
    {
        pProperty->SetGuiEditable(false);
    }
    if (nRecord == REC_CONVERT_TO_BRANCH && RecordBool(REC_FIXED_ENABLED))
    {
        pProperty->SetGuiEditable(false);
    }
    return true;
}

void CConversionToolsNode::GetFilterGroups(std::vector<SFilterGroup>& /*vGroups*/,
                                           const std::vector<OrlProperty*>* /*pProperties*/)
{
}

bool CConversionToolsNode::IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties)
{
    // The button records must stay next to each other in the record list, since every index in
    // this range counts as a button.
    for (int nRecord = REC_EXPORT_MAPS; nRecord <= REC_CONVERT_IN_PLACE; ++nRecord)
    {
        if (pProperty != nullptr && static_cast<std::size_t>(nRecord) < vProperties.size() &&
            vProperties[static_cast<std::size_t>(nRecord)] == pProperty)
        {
            return true;
        }
    }
    return false;
}

void CConversionToolsNode::ButtonPressed(OrlProperty* pProperty)
{
    if (!LoadingOrUndoing())
    {
        CNode::ButtonPressed(pProperty);
    }
}

void CConversionToolsNode::GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties)
{
    if (pProperty == nullptr || LoadingOrUndoing())
    {
        return;
    }
    const auto itFound = std::find(vProperties.begin(), vProperties.end(), pProperty);
    // A property that is not in the list gets -1, which matches no case and does nothing.
    const int nRecord = itFound == vProperties.end() ? -1 : static_cast<int>(itFound - vProperties.begin());
    switch (nRecord)
    {
        case REC_EXPORT_MAPS:
            ActionExportMaps(m_fTileAspect);
            break;
        case REC_MAKE_MATERIAL:
            ActionMakeNewMaterial();
            break;
        case REC_CONVERT_TO_BRANCH:
            ActionConvertToBranch();
            break;
        case REC_CONVERT_TO_TRUNK:
            ActionConvertToTrunk();
            break;
        case REC_CONVERT_IN_PLACE:
            ActionConvertInPlace();
            break;
        default:
            break;
    }
}
