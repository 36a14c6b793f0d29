// The generator graph queries of CTreeModel: parents, children, ancestors and descendants found
// from the model's links, cycle checks and unique generator names.

#include "model/tree/CTreeModel.h"

#include "model/base/UniqueName.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CGeneratorGraph.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
using GeneratorSet = std::unordered_set<const CGenerator*>;
// Every generator that links lead from (or into), with the other ends of those links in link order.
using RelativeMap = std::unordered_map<const CGenerator*, std::vector<CGenerator*>>;

// The children (bDown) or the parents of every generator, in one pass over the links; links with a
// missing end are left out.
RelativeMap MapRelatives(const std::vector<CLink*>& vLinks, bool bDown)
{
    RelativeMap mapRelatives;
    mapRelatives.reserve(vLinks.size());
    for (const CLink* pLink : vLinks)
    {
        CGenerator* pSource = pLink->GetSourceGenerator();
        CGenerator* pTarget = pLink->GetTargetGenerator();
        if (pSource != nullptr && pTarget != nullptr)
        {
            mapRelatives[bDown ? pSource : pTarget].push_back(bDown ? pTarget : pSource);
        }
    }
    return mapRelatives;
}

// Appends, once each, the relatives of pGenerator that are not yet in setSeen (children when bDown,
// parents otherwise), then in turn, for each appended one, its own new relatives and theirs before the
// next one's. True when pGenerator has any such link. Walks with a stack of its own, so that a long chain
// of generators needs no deep recursion.
bool AppendRelatives(const RelativeMap& mapRelatives, const CGenerator* pGenerator, bool bDown,
                     std::vector<CGenerator*>& vOut, GeneratorSet& setSeen)
{
    // Appends the new relatives of one generator; true when it has any relative.
    const auto AppendOwn = [&](const CGenerator* pOf)
    {
        const auto it = mapRelatives.find(pOf);
        if (it == mapRelatives.end())
        {
            return false;
        }
        for (CGenerator* pRelative : it->second)
        {
            if (setSeen.insert(pRelative).second)
            {
                vOut.push_back(pRelative);
            }
        }
        return true;
    };
    // Each entry: the next and the end index in vOut of a run of relatives still to descend into.
    std::vector<std::pair<size_t, size_t>> vRuns;
    const size_t nStart = vOut.size();
    const bool bAny = AppendOwn(pGenerator);
    vRuns.emplace_back(nStart, vOut.size());
    while (!vRuns.empty())
    {
        if (vRuns.back().first == vRuns.back().second)
        {
            vRuns.pop_back();
            continue;
        }
        CGenerator* pRelative = vOut[vRuns.back().first++];
        const size_t nRun = vOut.size();
        const bool bHasRelatives = AppendOwn(pRelative);
        if (bDown)
        {
            pRelative->m_bHasDescendants = bHasRelatives;
        }
        vRuns.emplace_back(nRun, vOut.size());
    }
    return bAny;
}
} // namespace

struct CGeneratorGraph::STables
{
    RelativeMap m_mapRelatives;
};

CGeneratorGraph::CGeneratorGraph(const std::vector<CLink*>& vLinks) : m_vLinks(vLinks) {}

CGeneratorGraph::~CGeneratorGraph() = default;

const CGeneratorGraph::STables& CGeneratorGraph::Tables(bool bDown) const
{
    std::unique_ptr<STables>& pTables = bDown ? m_pChildren : m_pParents;
    if (pTables == nullptr)
    {
        pTables = std::make_unique<STables>(STables{MapRelatives(m_vLinks, bDown)});
    }
    return *pTables;
}

void CGeneratorGraph::GetAllDescendantsOf(CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const
{
    if (pGenerator == nullptr)
    {
        return;
    }
    GeneratorSet setSeen{pGenerator};
    // The flags follow the links as they are now: a generator whose children were unlinked loses its flag.
    pGenerator->m_bHasDescendants =
        AppendRelatives(Tables(true).m_mapRelatives, pGenerator, true, vOut, setSeen);
}

void CGeneratorGraph::GetAllAncestorsOf(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const
{
    if (pGenerator == nullptr)
    {
        return;
    }
    GeneratorSet setSeen{pGenerator};
    AppendRelatives(Tables(false).m_mapRelatives, pGenerator, false, vOut, setSeen);
}

const std::vector<CGenerator*>& CGeneratorGraph::GetChildrenOf(const CGenerator* pGenerator) const
{
    static const std::vector<CGenerator*> s_vNone;
    const RelativeMap& mapChildren = Tables(true).m_mapRelatives;
    const auto it = mapChildren.find(pGenerator);
    return it != mapChildren.end() ? it->second : s_vNone;
}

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
    CGeneratorGraph(m_vLinks).GetAllDescendantsOf(pGenerator, vOut);
}

void CTreeModel::GetAllAncestorsOf(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const
{
    CGeneratorGraph(m_vLinks).GetAllAncestorsOf(pGenerator, vOut);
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
    // Up from the source, one generation at a time: the parents of a generation are found in one pass
    // over the links, with no table to build. A tree is shallow, so a few passes answer; a longer chain
    // of ancestors (or a cycle left by an older document) goes on with the table below.
    constexpr int c_nPasses = 16;
    std::vector<const CGenerator*> vGeneration{pSource};
    std::vector<const CGenerator*> vParents;
    for (int nPass = 0; nPass < c_nPasses && !vGeneration.empty(); ++nPass)
    {
        vParents.clear();
        for (const CLink* pLink : m_vLinks)
        {
            const CGenerator* pParent = pLink->GetSourceGenerator();
            const CGenerator* pChild = pLink->GetTargetGenerator();
            if (pParent == nullptr || pChild == nullptr ||
                std::find(vGeneration.begin(), vGeneration.end(), pChild) == vGeneration.end())
            {
                continue;
            }
            if (pParent == pTarget)
            {
                return true;
            }
            if (std::find(vParents.begin(), vParents.end(), pParent) == vParents.end())
            {
                vParents.push_back(pParent);
            }
        }
        vGeneration.swap(vParents);
    }
    if (vGeneration.empty())
    {
        return false;
    }
    // Up from the source through every parent, each generator once: the map is made in one pass over
    // the links, the walk takes one step per ancestor.
    const RelativeMap mapParents = MapRelatives(m_vLinks, false);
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
    const RelativeMap mapParents = MapRelatives(m_vLinks, false);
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

CGenerator* CTreeModel::FindGeneratorNamed(const std::string& strName) const
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (pGenerator != nullptr && pGenerator->GetName() == strName)
        {
            return pGenerator;
        }
    }
    return nullptr;
}
