// The generator graph queries of CTreeModel: parents, children, ancestors and descendants found by
// scanning the model's links, cycle checks and unique generator names.

#include "model/tree/CTreeModel.h"

#include "model/base/UniqueName.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"

#include <unordered_set>

namespace
{
using GeneratorSet = std::unordered_set<const CGenerator*>;

// Appends, once each, the relatives of pGenerator that are not yet in setSeen (children when bDown,
// parents otherwise), then recurses into each appended one. True when pGenerator has any such link.
bool AppendRelatives(const CTreeModel& cModel, const CGenerator* pGenerator, bool bDown,
                     std::vector<CGenerator*>& vOut, GeneratorSet& setSeen)
{
    std::vector<CGenerator*> vRelatives;
    if (bDown)
    {
        cModel.GetAllGeneratorsLinkedFrom(pGenerator, vRelatives);
    }
    else
    {
        cModel.GetAllGeneratorsLinkedTo(pGenerator, vRelatives);
    }
    const size_t nStart = vOut.size();
    for (CGenerator* pRelative : vRelatives)
    {
        if (setSeen.insert(pRelative).second)
        {
            vOut.push_back(pRelative);
        }
    }
    const size_t nEnd = vOut.size();
    for (size_t i = nStart; i < nEnd; ++i)
    {
        CGenerator* pRelative = vOut[i];
        if (AppendRelatives(cModel, pRelative, bDown, vOut, setSeen) && bDown)
        {
            pRelative->m_bHasDescendants = true;
        }
    }
    return !vRelatives.empty();
}
} // namespace

void CTreeModel::GetAllGeneratorsLinkedTo(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const
{
    for (const CLink* pLink : m_vLinks)
    {
        if (pLink->GetTargetGenerator() == pGenerator && pLink->GetSourceGenerator() != nullptr)
        {
            vOut.push_back(pLink->GetSourceGenerator());
        }
    }
}

void CTreeModel::GetAllGeneratorsLinkedFrom(const CGenerator* pGenerator,
                                            std::vector<CGenerator*>& vOut) const
{
    for (const CLink* pLink : m_vLinks)
    {
        if (pLink->GetSourceGenerator() == pGenerator && pLink->GetTargetGenerator() != nullptr)
        {
            vOut.push_back(pLink->GetTargetGenerator());
        }
    }
}

bool CTreeModel::IsLinkedToByAnyGenerator(const CGenerator* pGenerator) const
{
    return GetParentOf(pGenerator) != nullptr;
}

CGenerator* CTreeModel::GetParentOf(const CGenerator* pGenerator) const
{
    std::vector<CGenerator*> vParents;
    GetAllGeneratorsLinkedTo(pGenerator, vParents);
    return vParents.empty() ? nullptr : vParents.front();
}

void CTreeModel::GetAllLinksFrom(const CGenerator* pGenerator, std::vector<CLink*>& vOut) const
{
    for (CLink* pLink : m_vLinks)
    {
        if (pLink->GetSourceGenerator() == pGenerator)
        {
            vOut.push_back(pLink);
        }
    }
}

void CTreeModel::GetAllLinksTo(const CGenerator* pGenerator, std::vector<CLink*>& vOut) const
{
    for (CLink* pLink : m_vLinks)
    {
        if (pLink->GetTargetGenerator() == pGenerator)
        {
            vOut.push_back(pLink);
        }
    }
}

void CTreeModel::GetAllDescendantsOf(CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const
{
    if (pGenerator == nullptr)
    {
        return;
    }
    GeneratorSet setSeen{pGenerator};
    if (AppendRelatives(*this, pGenerator, true, vOut, setSeen))
    {
        pGenerator->m_bHasDescendants = true;
    }
}

void CTreeModel::GetAllAncestorsOf(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const
{
    if (pGenerator == nullptr)
    {
        return;
    }
    GeneratorSet setSeen{pGenerator};
    AppendRelatives(*this, pGenerator, false, vOut, setSeen);
}

CGenerator* CTreeModel::GetStartGenerator() const
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (pGenerator != nullptr && pGenerator->IsTreeGenerator())
        {
            return pGenerator;
        }
    }
    return nullptr;
}

bool CTreeModel::IsGeneratorAttachedToStitch(const CGenerator* pGenerator) const
{
    const auto AnyStitch = [](const std::vector<CGenerator*>& vGenerators)
    {
        for (const CGenerator* pRelative : vGenerators)
        {
            if (pRelative->GetTemplateNode() != nullptr && pRelative->GetTemplateNode()->IsStitchNode())
            {
                return true;
            }
        }
        return false;
    };
    std::vector<CGenerator*> vRelatives;
    GetAllGeneratorsLinkedFrom(pGenerator, vRelatives);
    if (AnyStitch(vRelatives))
    {
        return true;
    }
    vRelatives.clear();
    GetAllGeneratorsLinkedTo(pGenerator, vRelatives);
    return AnyStitch(vRelatives);
}

bool CTreeModel::WouldMakeCycle(const CGenerator* pSource, const CGenerator* pTarget) const
{
    if (pSource == nullptr || pTarget == nullptr)
    {
        return false;
    }
    if (pSource == pTarget)
    {
        return true;
    }
    std::vector<CGenerator*> vAncestors;
    GetAllAncestorsOf(pSource, vAncestors);
    for (const CGenerator* pAncestor : vAncestors)
    {
        if (pAncestor == pTarget)
        {
            return true;
        }
    }
    return false;
}

bool CTreeModel::HasCycle() const
{
    for (const CLink* pLink : m_vLinks)
    {
        if (WouldMakeCycle(pLink->GetSourceGenerator(), pLink->GetTargetGenerator()))
        {
            return true;
        }
    }
    return false;
}

std::string CTreeModel::UniqueGeneratorName(const std::string& strName, const CGenerator* pSelf) const
{
    return UniqueName(strName,
                      [&](const std::string& strCandidate)
                      {
                          for (const CGenerator* pGenerator : m_vGenerators)
                          {
                              if (pGenerator != nullptr && pGenerator != pSelf &&
                                  pGenerator->GetName() == strCandidate)
                                  return true;
                          }
                          return false;
                      });
}
