/*
 * Follows the link from a generator to its single parent generator and has that parent's template
 * node compute the average size.
 */
#include "generators/kind/ParentSize.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include <vector>

namespace dvkind
{
bool ParentAverageSize(CGenerator* pGenerator, float& fOut)
{
    CNodeHost* pHost = CNode::HostOf(pGenerator);
    const CNodeModelHost* pModel = pHost != nullptr ? pHost->GetModelHost() : nullptr;
    if (pModel == nullptr)
    {
        return false;
    }
    std::vector<CGenerator*> vParents;
    pModel->GetAllGeneratorsLinkedTo(pGenerator, vParents);
    // Exactly one parent goes on: with 0 or 2 entries in the list pParent stays null, so does
    // pTemplate, and the answer is false.
    const CNodeHost* pParent = vParents.size() == 1 ? CNode::HostOf(vParents.front()) : nullptr;
    const CNode* pTemplate = pParent != nullptr ? pParent->GetTemplateNode() : nullptr;
    if (pTemplate == nullptr)
    {
        return false;
    }
    fOut = pTemplate->GetAverageSize(vParents.front(), pParent->GetDerivedProperties());
    return true;
}
} // namespace dvkind
