#include "generators/base/CBaseNode.h"

#include "model/node/CNodeRecords.h"

#include "framework/OrlProperty.h"

#include <string>

// The property-bar rules: the base has no children's count, no forces and no filter tabs.

bool CBaseNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    return m_pCommonProperties == nullptr || pProperty != m_pCommonProperties->m_pNumberOfChildren;
}

bool CBaseNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    return pProperty == nullptr || pProperty->GetName().find("Forces:") == std::string::npos;
}

void CBaseNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                const std::vector<OrlProperty*>* /*pProperties*/)
{
    vGroups.clear();
}
