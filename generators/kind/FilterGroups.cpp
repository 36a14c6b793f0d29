/*
 * Fills a caller's list of filter tabs in the order of the calls. The adder keeps only a
 * reference, so the list must outlive it.
 */
#include "generators/kind/FilterGroups.h"

#include "framework/OrlSysApp.h"

namespace dvkind
{
CFilterGroupAdder::CFilterGroupAdder(std::vector<CDravolithBaseObject::SFilterGroup>& vGroups)
    : m_vGroups(vGroups)
{
    // A second adder on the same list therefore drops the tabs of the first.
    m_vGroups.clear();
}

void CFilterGroupAdder::operator()(const char* szLabel, const std::string& strFilter) const
{
    CDravolithBaseObject::SFilterGroup sGroup;
    sGroup.m_strLabel = szLabel;
    sGroup.m_strFilter = strFilter;
    m_vGroups.push_back(sGroup);
}

void CFilterGroupAdder::operator()(const char* szLabel, const std::string& strFilter,
                                   const char* szToolTip) const
{
    CDravolithBaseObject::SFilterGroup sGroup;
    sGroup.m_strLabel = szLabel;
    sGroup.m_strFilter = strFilter;
    sGroup.m_strToolTip = szToolTip;
    m_vGroups.push_back(sGroup);
}

void CFilterGroupAdder::GenerationTabUnlessEditingNodes() const
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // Without an application there is no edit mode to ask, and the tab is added.
    if (pApp == nullptr || static_cast<int>(pApp->GetEditMode()) < 1)
    {
        (*this)("Gen", "Generation:");
    }
}
} // namespace dvkind
