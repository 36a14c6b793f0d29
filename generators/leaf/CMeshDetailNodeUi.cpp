// A mesh detail's filter groups (the property-bar rules are DV_KIND_UNFORCED_PROPERTY_BAR).
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/FilterGroups.h"

#include "framework/OrlProperty.h"

#include <string>
#include <vector>

// --- Property bar --------------------------------------------------------------------------------------

void CMeshDetailNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                      const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    // The filters repeat the leading parts of the record names, parted by |, so a prefix renamed
    // in the record list must change here too.
    Add("Mesh", "Mesh:|Placement:|Blend:");
    Add("Orientation", "Placement:");
    Add("Blend", "Blend:");
    Add("Material", "Material:");
    // The record "Mesh:Mesh LOD offset" starts with "Mesh:", so it goes with the Mesh group.
    Add("LOD", "Dynamic LOD:");
}
