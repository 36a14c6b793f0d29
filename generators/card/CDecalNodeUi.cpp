#include "generators/card/CDecalNode.h"
#include "generators/kind/FilterGroups.h"

#include "framework/OrlProperty.h"

#include <string>

// The property-bar rules and the filter tabs.

namespace
{
bool Contains(const std::string& strText, const char* szPart)
{
    return strText.find(szPart) != std::string::npos;
}
} // namespace

bool CDecalNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    return pProperty == nullptr || pProperty->GetName() != "Common:Number of children";
}

bool CDecalNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    return pProperty != nullptr && !Contains(pProperty->GetName(), "Forces:");
}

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
