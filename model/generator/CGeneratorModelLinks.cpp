// CGenerator's members that ask its model: the model as its nodes' host, and its parent and ancestors by
// the model's links.
#include "model/generator/CGenerator.h"

#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

CNodeModelHost* CGenerator::GetModelHost() const
{
    return m_pModel;
}

const CGenerator* CGenerator::ParentOf(const CGenerator& cGenerator)
{
    // The model's links decide; a generator outside a model's links has its own parent pointer.
    const CGenerator* pParent =
        cGenerator.m_pModel != nullptr ? cGenerator.m_pModel->GetParentOf(&cGenerator) : nullptr;
    return pParent != nullptr ? pParent : cGenerator.m_pParentGenerator;
}

bool CGenerator::IsAncestorOf(const CGenerator* pGenerator) const
{
    if (pGenerator == nullptr)
    {
        return false;
    }
    // The parent of each generator by the model's links (the source of the first link into it), found in
    // one pass over the links; the walk up then takes one step per ancestor.
    std::unordered_map<const CGenerator*, const CGenerator*> mapLinkParents;
    if (pGenerator->m_pModel != nullptr)
    {
        const std::vector<CLink*>& vLinks = pGenerator->m_pModel->GetLinks();
        mapLinkParents.reserve(vLinks.size());
        for (const CLink* pLink : vLinks)
        {
            if (pLink->GetSourceGenerator() != nullptr && pLink->GetTargetGenerator() != nullptr)
            {
                mapLinkParents.emplace(pLink->GetTargetGenerator(), pLink->GetSourceGenerator());
            }
        }
    }
    const auto Parent = [&](const CGenerator* pChild)
    {
        const auto it = mapLinkParents.find(pChild);
        return it != mapLinkParents.end() ? it->second : pChild->m_pParentGenerator;
    };
    // A damaged document may link generators in a cycle: each ancestor is visited once.
    std::unordered_set<const CGenerator*> setVisited;
    for (const CGenerator* pAncestor = Parent(pGenerator); pAncestor != nullptr;
         pAncestor = Parent(pAncestor))
    {
        if (pAncestor == this)
        {
            return true;
        }
        if (!setVisited.insert(pAncestor).second)
        {
            return false;
        }
    }
    return false;
}
