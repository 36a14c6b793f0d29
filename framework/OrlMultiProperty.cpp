#include "framework/OrlMultiProperty.h"

#include "framework/OrlSysApp.h"

#include <algorithm>

OrlMultiProperty::~OrlMultiProperty() = default;

void OrlMultiProperty::OnObjectDeletion(OrlBase* deleted)
{
    for (std::vector<OrlProperty*>& group : m_vGroups)
        std::replace(group.begin(), group.end(), static_cast<OrlProperty*>(deleted),
                     static_cast<OrlProperty*>(nullptr));
}

void OrlMultiProperty::SetGuiEditable(bool editable)
{
    for (OrlProperty* child : GetAllProperties())
        child->SetGuiEditable(editable);
}

bool OrlMultiProperty::IsMultiProperty() const
{
    return true;
}

OrlProperty* OrlMultiProperty::GetProperty(unsigned int group, unsigned int column) const
{
    if (group >= m_vGroups.size() || column >= m_vGroups[group].size())
        return nullptr;
    return m_vGroups[group][column];
}

std::vector<OrlProperty*> OrlMultiProperty::GetPropertiesInGroup(unsigned int group) const
{
    if (group >= m_vGroups.size())
        return {};
    const std::vector<OrlProperty*>& children = m_vGroups[group];
    if (std::find(children.begin(), children.end(), nullptr) != children.end())
        return {};
    return children;
}

std::vector<OrlProperty*> OrlMultiProperty::GetAllProperties() const
{
    std::vector<OrlProperty*> all;
    all.reserve(m_vGroups.size() * m_vChildTypes.size());
    for (const std::vector<OrlProperty*>& group : m_vGroups)
        for (OrlProperty* child : group)
            if (child)
                all.push_back(child);
    return all;
}

OrlProperty* OrlMultiProperty::GetRawProperty(unsigned int index) const
{
    const std::size_t columns = m_vChildTypes.size();
    if (columns == 0)
        return nullptr;
    return GetProperty(static_cast<unsigned int>(index / columns),
                       static_cast<unsigned int>(index % columns));
}

void OrlMultiProperty::SetChildDefaultValues(const std::vector<OrlVariant>& values)
{
    if (values.size() != m_vChildTypes.size())
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<error>OrlMultiProperty (%s): size of default values (%zd) does not match size of children "
                "(%zd).\n",
                GetFullName().c_str(), static_cast<std::ptrdiff_t>(values.size()),
                static_cast<std::ptrdiff_t>(m_vChildTypes.size()));
        return;
    }
    m_vChildDefaults = values;
}

void OrlMultiProperty::SetChildEnumerationNames(unsigned int column, const std::vector<std::string>& names,
                                                const std::vector<int>& values,
                                                const std::vector<bool>& keepExisting)
{
    if (column >= m_vChildTypes.size() || m_vChildTypes[column] != ORL_INTEGER)
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<error>OrlMultiProperty (%s): index %d is out of range or not an int type.\n",
                GetFullName().c_str(), static_cast<int>(column));
        return;
    }
    m_mapChildEnumerationNames[column] = names;
    m_mapChildEnumerationValues[column] = values;
    m_vKeepExistingEnumerations = keepExisting;
    if (column < keepExisting.size() && keepExisting[column])
        return;
    for (unsigned int group = 0; group < m_vGroups.size(); ++group)
        if (OrlProperty* child = GetProperty(group, column))
            child->SetEnumerationNames(names, values);
}
