// A mesh detail's property-bar rules: what is shown and the filter groups.
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/FilterGroups.h"

#include "framework/OrlProperty.h"

#include <string>
#include <vector>

namespace
{
bool Contains(const std::string& strText, const char* szPart)
{
    return strText.find(szPart) != std::string::npos;
}
} // namespace

// --- Property bar --------------------------------------------------------------------------------------

bool CMeshDetailNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    return pProperty == nullptr || pProperty->GetName() != "Common:Number of children";
}

bool CMeshDetailNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    return pProperty != nullptr && !Contains(pProperty->GetName(), "Forces:");
}

void CMeshDetailNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                      const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Mesh", "Mesh:|Placement:|Blend:");
    Add("Orientation", "Placement:");
    Add("Blend", "Blend:");
    Add("Material", "Material:");
    Add("LOD", "Dynamic LOD:");
}
