/*
 * Fills the list of filter tabs for a decal; the "Decal:" pattern is given to both the Mesh and
 * the Decal tab, and the property list passed in is ignored.
 */
#include "generators/card/CDecalNode.h"
#include "generators/kind/FilterGroups.h"

#include "framework/OrlProperty.h"

#include <string>

// The filter tabs (the property-bar rules are DV_KIND_UNFORCED_PROPERTY_BAR).

void CDecalNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Mesh", "Mesh:|Decal:");
    Add("Decal", "Decal:");
    Add("Material", "Material:");
    Add("LOD", "Dynamic LOD:");
}
