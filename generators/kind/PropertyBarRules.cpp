/*
 * Decides by name which property rows are shown; the node and generator rules answer oppositely
 * for null.
 */
#include "generators/kind/PropertyBarRules.h"

#include "framework/OrlProperty.h"

namespace dvkind
{
bool Contains(const std::string& strText, const char* szPart)
{
    return strText.find(szPart) != std::string::npos;
}

bool ShowsNodeProperty(const OrlProperty* pProperty)
{
    return pProperty == nullptr || pProperty->GetName() != "Common:Number of children";
}

bool ShowsUnforcedGeneratorProperty(const OrlProperty* pProperty)
{
    // "Forces:" hides a row wherever it stands in the name.
    return pProperty != nullptr && !Contains(pProperty->GetName(), "Forces:");
}
} // namespace dvkind
