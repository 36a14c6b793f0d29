/*
 * Screens a node property by its name and finds its record by comparing property addresses.
 */
#include "generators/kind/NodeEditRecords.h"

#include "model/node/CNode.h"

#include "framework/OrlProperty.h"

namespace dvkind
{
bool NodeEditShowable(const OrlProperty* pProperty)
{
    return pProperty != nullptr && pProperty->GetName() != "Common:Number of children";
}

int NodeEditRecord(const CNode& cNode, const OrlProperty* pProperty, int nRecords)
{
    // The flag is read again before each record, so the search ends with -1 once it is clear.
    for (int i = 0; i < nRecords && cNode.m_bPropertiesAdded.load(); ++i)
    {
        if (cNode.GetNodeEditProperty(i) == pProperty)
        {
            return i;
        }
    }
    return -1;
}
} // namespace dvkind
