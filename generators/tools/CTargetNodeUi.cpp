/*
 * Hides some of the target's properties from the property bars, adds its filter tabs and hands
 * button presses on to CNode, except while the application is loading or undoing.
 */
#include "generators/kind/FilterGroups.h"
#include "generators/tools/CTargetNode.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <string>

// The property-bar rules, the filter tabs and the node's buttons.

namespace
{
bool LoadingOrUndoing()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // With no application object neither state holds, so a button press then goes through.
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}
} // namespace

bool CTargetNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    return pProperty != nullptr && pProperty->GetName() != "Common:Number of children";
}

bool CTargetNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    // The text may stand anywhere in the name, not just at its start.
    return pProperty != nullptr && pProperty->GetName().find("Forces:") == std::string::npos;
}

void CTargetNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                  const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Settings", "Settings:");
}

void CTargetNode::ButtonPressed(OrlProperty* pProperty)
{
    if (!LoadingOrUndoing())
    {
        CNode::ButtonPressed(pProperty);
    }
}
