// The cage's property-bar rules: the forces and the child count are not the cage's to show.
#include "generators/stitch/CCageNode.h"

#include "framework/OrlProperty.h"

#include <string>

bool CCageNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return true;
    }
    const std::string& strName = pProperty->GetName();
    return strName.find("Forces:") == std::string::npos && strName != "Common:Number of children";
}

bool CCageNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    return pProperty != nullptr && pProperty->GetName().find("Forces:") == std::string::npos;
}
