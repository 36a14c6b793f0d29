// The generator graph queries of CTreeModel: parents, children, ancestors and descendants found by
// scanning the model's links, cycle checks and unique generator names.

#include "model/tree/CTreeModel.h"

#include "model/base/UniqueName.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
using GeneratorSet = std::unordered_set<const CGenerator*>;
// Every generator that a link leads into, with the sources of its links in link order.
using ParentMap = std::unordered_map<const CGenerator*, std::vector<const CGenerator*>>;

// The parents of every generator, in one pass over the links; links with a missing end are left out.
ParentMap MapParents(const std::vector<CLink*>& vLinks)
{
    ParentMap mapParents;
    mapParents.reserve(vLinks.size());
    for (const CLink* pLink : vLinks)
    {
        if (pLink->GetSourceGenerator() != nullptr && pLink->GetTargetGenerator() != nullptr)
        {
            mapParents[pLink->GetTargetGenerator()].push_back(pLink->GetSourceGenerator());
        }
    }
    return mapParents;
}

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
    // Up from the source through every parent, each generator once: the map is made in one pass over
    // the links, the walk takes one step per ancestor.
    const ParentMap mapParents = MapParents(m_vLinks);
    std::vector<const CGenerator*> vOpen{pSource};
    GeneratorSet setSeen{pSource};
    while (!vOpen.empty())
    {
        const auto it = mapParents.find(vOpen.back());
        vOpen.pop_back();
        if (it == mapParents.end())
        {
            continue;
        }
        for (const CGenerator* pParent : it->second)
        {
            if (pParent == pTarget)
            {
                return true;
            }
            if (setSeen.insert(pParent).second)
            {
                vOpen.push_back(pParent);
            }
        }
    }
    return false;
}

bool CTreeModel::HasCycle() const
{
    // A depth-first walk up the parent map that visits every generator and every link once: a generator
    // met again while its own ancestors are still being walked closes a cycle.
    enum EState : char
    {
        UNSEEN = 0,
        ON_PATH,
        DONE
    };
    const ParentMap mapParents = MapParents(m_vLinks);
    std::unordered_map<const CGenerator*, EState> mapState;
    mapState.reserve(2 * mapParents.size());
    // Each entry: a generator on the path and the index of its next parent to visit.
    std::vector<std::pair<const CGenerator*, size_t>> vPath;
    for (const auto& sEntry : mapParents)
    {
        EState& eStart = mapState[sEntry.first];
        if (eStart != UNSEEN)
        {
            continue;
        }
        eStart = ON_PATH;
        vPath.emplace_back(sEntry.first, 0);
        while (!vPath.empty())
        {
            const CGenerator* pGenerator = vPath.back().first;
            const auto it = mapParents.find(pGenerator);
            const size_t nNext = vPath.back().second++;
            if (it == mapParents.end() || nNext >= it->second.size())
            {
                mapState[pGenerator] = DONE;
                vPath.pop_back();
                continue;
            }
            const CGenerator* pParent = it->second[nNext];
            EState& eParent = mapState[pParent];
            if (eParent == ON_PATH)
            {
                return true;
            }
            if (eParent == UNSEEN)
            {
                eParent = ON_PATH;
                vPath.emplace_back(pParent, 0);
            }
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
