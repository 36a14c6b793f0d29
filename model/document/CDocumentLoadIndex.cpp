#include "model/document/CDocumentLoadIndex.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include <algorithm>
#include <set>

namespace
{
// Files the last object of the list, which bore cOld before its present identifier, under that one: it
// stood for the old identifier only when no object before it bore that one. False, with the table left
// as it was, when the object is not the last of a list of the length the table was built for.
template <typename T>
bool RefileLast(std::unordered_map<ORL_GUID, T*, SGuidHash>& mapByGuid, const std::vector<T*>& vList,
                std::size_t uiFiled, const T* pObject, const ORL_GUID& cOld)
{
    if (uiFiled != vList.size() || vList.empty() || vList.back() != pObject)
    {
        return false;
    }
    const auto it = mapByGuid.find(cOld);
    if (it != mapByGuid.end() && it->second == pObject)
    {
        mapByGuid.erase(it);
    }
    mapByGuid.emplace(vList.back()->GetGuid(), vList.back());
    return true;
}
} // namespace

CDocumentLoadIndex::CDocumentLoadIndex(const CTreeModel& cModel) : m_cModel(cModel)
{
    BuildGenerators();
    BuildLinks();
}

void CDocumentLoadIndex::Refresh()
{
    if (m_uiGenerators != m_cModel.GetGenerators().size())
    {
        BuildGenerators();
    }
    if (m_bLinksStale || m_uiLinks != m_cModel.GetLinks().size())
    {
        BuildLinks();
    }
}

void CDocumentLoadIndex::BuildGenerators()
{
    m_mapGenerators.clear();
    m_mapNamed.clear();
    m_mapPlaces.clear();
    const std::vector<CGenerator*>& vGenerators = m_cModel.GetGenerators();
    m_mapPlaces.reserve(vGenerators.size());
    // emplace keeps the first generator of an identifier, as a walk in model order finds it.
    for (std::size_t i = 0; i < vGenerators.size(); ++i)
    {
        m_mapGenerators.emplace(vGenerators[i]->GetGuid(), vGenerators[i]);
        m_mapPlaces.emplace(vGenerators[i], i);
        m_mapNamed[vGenerators[i]->GetName()].push_back(vGenerators[i]);
    }
    m_uiGenerators = vGenerators.size();
}

void CDocumentLoadIndex::FileName(CGenerator* pGenerator)
{
    const auto itPlace = m_mapPlaces.find(pGenerator);
    if (itPlace == m_mapPlaces.end())
    {
        BuildGenerators();
        return;
    }
    std::vector<CGenerator*>& vNamed = m_mapNamed[pGenerator->GetName()];
    // Generators are mostly filed in model order: then the new one goes last.
    if (vNamed.empty() || m_mapPlaces.at(vNamed.back()) < itPlace->second)
    {
        vNamed.push_back(pGenerator);
        return;
    }
    const auto itAt = std::lower_bound(vNamed.begin(), vNamed.end(), itPlace->second,
                                       [this](const CGenerator* p, std::size_t uiPlace)
                                       { return m_mapPlaces.at(p) < uiPlace; });
    if (itAt == vNamed.end() || *itAt != pGenerator)
    {
        vNamed.insert(itAt, pGenerator);
    }
}

void CDocumentLoadIndex::BuildLinks()
{
    m_mapLinks.clear();
    m_mapLinksInto.clear();
    m_mapLinks.reserve(m_cModel.GetLinks().size());
    for (CLink* pLink : m_cModel.GetLinks())
    {
        // As for generators, the first link of an identifier is kept.
        m_mapLinks.emplace(pLink->GetGuid(), pLink);
        if (const CGenerator* pTarget = pLink->GetTargetGenerator())
        {
            m_mapLinksInto[pTarget].push_back(pLink);
        }
    }
    m_uiLinks = m_cModel.GetLinks().size();
    m_bLinksStale = false;
}

CGenerator* CDocumentLoadIndex::FindGenerator(const ORL_GUID& cGuid)
{
    Refresh();
    const auto it = m_mapGenerators.find(cGuid);
    return it != m_mapGenerators.end() ? it->second : nullptr;
}

void CDocumentLoadIndex::GeneratorAppended(CGenerator* pGenerator)
{
    if (m_uiGenerators + 1 != m_cModel.GetGenerators().size() ||
        m_cModel.GetGenerators().back() != pGenerator)
    {
        BuildGenerators();
        return;
    }
    m_mapGenerators.emplace(pGenerator->GetGuid(), pGenerator);
    m_mapPlaces.emplace(pGenerator, m_uiGenerators);
    ++m_uiGenerators;
    FileName(pGenerator);
}

void CDocumentLoadIndex::GeneratorGuidChanged(CGenerator* pGenerator, const ORL_GUID& cOld)
{
    if (!RefileLast(m_mapGenerators, m_cModel.GetGenerators(), m_uiGenerators, pGenerator, cOld))
    {
        BuildGenerators();
    }
}

CGenerator* CDocumentLoadIndex::FindGeneratorNamed(const std::string& strName)
{
    Refresh();
    const auto it = m_mapNamed.find(strName);
    return it != m_mapNamed.end() && !it->second.empty() ? it->second.front() : nullptr;
}

bool CDocumentLoadIndex::IsGeneratorNameTaken(const std::string& strName, const CGenerator* pExcept)
{
    Refresh();
    const auto it = m_mapNamed.find(strName);
    return it != m_mapNamed.end() && std::any_of(it->second.begin(), it->second.end(),
                                                 [&](const CGenerator* p) { return p != pExcept; });
}

void CDocumentLoadIndex::GeneratorRenamed(CGenerator* pGenerator, const std::string& strOld)
{
    Refresh();
    if (strOld == pGenerator->GetName())
    {
        return;
    }
    const auto it = m_mapNamed.find(strOld);
    if (it != m_mapNamed.end())
    {
        it->second.erase(std::remove(it->second.begin(), it->second.end(), pGenerator), it->second.end());
        if (it->second.empty())
        {
            m_mapNamed.erase(it);
        }
    }
    FileName(pGenerator);
}

bool CDocumentLoadIndex::HasOtherLinkInto(const CGenerator* pTarget, const CLink* pExcept)
{
    Refresh();
    const auto it = m_mapLinksInto.find(pTarget);
    return it != m_mapLinksInto.end() &&
           std::any_of(it->second.begin(), it->second.end(), [&](const CLink* p) { return p != pExcept; });
}

bool CDocumentLoadIndex::IsAncestorOf(const CGenerator* pAncestor, const CGenerator* pGenerator)
{
    Refresh();
    // Up through every parent, each generator once.
    std::vector<const CGenerator*> vOpen{pGenerator};
    std::set<const CGenerator*> setSeen{pGenerator};
    while (!vOpen.empty())
    {
        const auto it = m_mapLinksInto.find(vOpen.back());
        vOpen.pop_back();
        if (it == m_mapLinksInto.end())
        {
            continue;
        }
        for (const CLink* pLink : it->second)
        {
            const CGenerator* pParent = pLink->GetSourceGenerator();
            if (pParent == nullptr)
            {
                continue;
            }
            if (pParent == pAncestor)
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

CLink* CDocumentLoadIndex::FindLink(const ORL_GUID& cGuid)
{
    Refresh();
    const auto it = m_mapLinks.find(cGuid);
    return it != m_mapLinks.end() ? it->second : nullptr;
}

void CDocumentLoadIndex::LinkAppended()
{
    if (m_uiLinks + 1 != m_cModel.GetLinks().size() ||
        m_cModel.GetLinks().back()->GetTargetGenerator() != nullptr)
    {
        BuildLinks();
        return;
    }
    m_mapLinks.emplace(m_cModel.GetLinks().back()->GetGuid(), m_cModel.GetLinks().back());
    ++m_uiLinks;
}

void CDocumentLoadIndex::LinkGuidChanged(const CLink* pLink, const ORL_GUID& cOld)
{
    if (!RefileLast(m_mapLinks, m_cModel.GetLinks(), m_uiLinks, pLink, cOld))
    {
        BuildLinks();
    }
}

void CDocumentLoadIndex::LinkJoined(CLink* pLink)
{
    Refresh();
    if (const CGenerator* pTarget = pLink->GetTargetGenerator())
    {
        std::vector<CLink*>& vInto = m_mapLinksInto[pTarget];
        if (std::find(vInto.begin(), vInto.end(), pLink) == vInto.end())
        {
            vInto.push_back(pLink);
        }
    }
}

void CDocumentLoadIndex::LinkRemoving(const CLink* pLink)
{
    Refresh();
    const auto it = m_mapLinksInto.find(pLink->GetTargetGenerator());
    if (it != m_mapLinksInto.end())
    {
        it->second.erase(std::remove(it->second.begin(), it->second.end(), pLink), it->second.end());
    }
    // The link that stands for its identifier hands it to the next link of that identifier: none when it
    // is the last of the list (the link a read drops), otherwise the tables are built again.
    const auto itGuid = m_mapLinks.find(pLink->GetGuid());
    bool bRebuild = false;
    if (itGuid != m_mapLinks.end() && itGuid->second == pLink)
    {
        m_mapLinks.erase(itGuid);
        bRebuild = m_cModel.GetLinks().empty() || m_cModel.GetLinks().back() != pLink;
    }
    // Should the deletion fail, the list keeps its length and the next question builds the tables again.
    --m_uiLinks;
    m_bLinksStale = m_bLinksStale || bRebuild;
}
