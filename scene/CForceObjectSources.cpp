// The source generators of Geometry forces built from generators: the persistent list and its editing,
// the set resolved before each compute, the pass rules that keep a generator from using the force before
// its sources have delivered their skins, and selecting the sources. Editing, selecting and fetching run
// on the GUI thread; the pass queries read only what the last fetch resolved.

#include "scene/CForceObjectGeometry.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cstdio>

void CForceObject::MaFetchGenerators()
{
    SGeometry& g = *m_pGeometry;
    g.m_setSourceGenerators.clear();
    g.m_bGeneratorSource = GetForceType() == FORCE_GEOMETRY && IsGeneratorSource();
    if (!g.m_bGeneratorSource)
        return;
    // The label counts the list's entries, resolved or not.
    const unsigned long long uiEntries = m_cGeneratorList.Count();
    m_cGeneratorList.GetGenerators(g.m_setSourceGenerators);
    char szLabel[64];
    std::snprintf(szLabel, sizeof(szLabel), "Geometry:Select generators (%llu)", uiEntries);
    if (g.m_strSelectLabel != szLabel)
    {
        g.m_strSelectLabel = szLabel;
        if (m_pSelectGenerators != nullptr)
            m_pSelectGenerators->SetDisplayName(g.m_strSelectLabel);
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
}

std::string CForceObject::GetSelectGeneratorsLabel() const
{
    return m_pGeometry->m_strSelectLabel;
}

bool CForceObject::MaShouldWarnAboutPasses(const CGenerator* pGenerator) const
{
    const SGeometry& g = *m_pGeometry;
    if (!g.m_bGeneratorSource || g.m_setSourceGenerators.empty())
        return false;
    if (g.m_bAllSourcesComputed && Host().m_pPassOf != nullptr)
    {
        const int nPass = Host().m_pPassOf(pGenerator);
        if (std::all_of(g.m_setSourceGenerators.begin(), g.m_setSourceGenerators.end(),
                        [nPass](const CGenerator* pSource) { return Host().m_pPassOf(pSource) < nPass; }))
            return false;
    }
    // A source uses its own skins as they are.
    return g.m_setSourceGenerators.count(const_cast<CGenerator*>(pGenerator)) == 0;
}

int CForceObject::MaGetHighestPass() const
{
    const SGeometry& g = *m_pGeometry;
    if (!g.m_bGeneratorSource)
        return 0;
    int nHighest = -1;
    for (const CGenerator* pSource : g.m_setSourceGenerators)
        if (Host().m_pPassOf != nullptr)
            nHighest = std::max(nHighest, Host().m_pPassOf(pSource));
    return 1 + std::max(nHighest, 0);
}

void CForceObject::MaGetGenerators(std::vector<CGenerator*>& vGenerators) const
{
    vGenerators.insert(vGenerators.end(), m_pGeometry->m_setSourceGenerators.begin(),
                       m_pGeometry->m_setSourceGenerators.end());
}

bool CForceObject::MaUsesGenerator(const CGenerator* pGenerator) const
{
    return m_pGeometry->m_setSourceGenerators.count(const_cast<CGenerator*>(pGenerator)) != 0;
}

bool CForceObject::MaObstructsWithGenerator(const CGenerator* pGenerator) const
{
    return MaUsesGenerator(pGenerator);
}

void CForceObject::MaSetGeneratorsAsSource()
{
    if (m_pSource != nullptr)
        m_pSource->SetAsInt(1);
}

namespace
{
void InvalidateModel(CTreeModel* pModel, void (*pInvalidate)(CTreeModel*))
{
    if (pModel != nullptr && pInvalidate != nullptr)
        pInvalidate(pModel);
}
} // namespace

void CForceObject::MaReplaceGenerators(const std::vector<CGenerator*>& vGenerators)
{
    m_cGeneratorList.Clear();
    for (const CGenerator* pGenerator : vGenerators)
        m_cGeneratorList.Add(pGenerator);
    InvalidateModel(m_pModel, Host().m_pInvalidate);
}

void CForceObject::MaAddGenerators(const std::vector<CGenerator*>& vGenerators)
{
    for (const CGenerator* pGenerator : vGenerators)
        m_cGeneratorList.Add(pGenerator);
    InvalidateModel(m_pModel, Host().m_pInvalidate);
}

void CForceObject::MaRemoveGenerators(const std::vector<CGenerator*>& vGenerators)
{
    for (const CGenerator* pGenerator : vGenerators)
        m_cGeneratorList.Remove(pGenerator);
    InvalidateModel(m_pModel, Host().m_pInvalidate);
}

void CForceObject::GetGenerators(std::vector<CGenerator*>& vGenerators)
{
    m_cGeneratorList.GetGenerators(vGenerators);
}

void CForceObject::GetGeneratorsAsSet(std::set<CGenerator*>& setGenerators)
{
    m_cGeneratorList.GetGenerators(setGenerators);
}

void CForceObject::SelectGenerators()
{
    if (GetForceType() != FORCE_GEOMETRY || !IsGeneratorSource())
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->SelectAll(false, false);
    m_cGeneratorList.SelectAll();
    if (pApp != nullptr)
        pApp->RedrawGenerationEditor(true);
}
