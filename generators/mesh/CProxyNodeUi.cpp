/*
 * Decides which properties the bar shows for a proxy node and groups its records into filter tabs
 * by the group part of their names, so "Rotation:Up" belongs to the Orientation tab.
 */
#include "generators/kind/FilterGroups.h"
#include "generators/kind/PropertyBarRules.h"
#include "generators/mesh/CProxyNode.h"

#include "framework/OrlProperty.h"

// The property-bar rules and the filter tabs.

bool CProxyNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    return dvkind::ShowsNodeProperty(pProperty);
}

void CProxyNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Orientation", "Rotation:");
    Add("Skin", "Geometry:");
    Add("Collision", "Collision");
}
