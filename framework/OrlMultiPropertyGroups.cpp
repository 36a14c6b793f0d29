// The multi-property's columns and groups: it checks its columns when made, and makes and deletes its
// groups' child properties through the container that owns it. Kept apart from OrlMultiProperty.cpp so
// that the property's own unit does not include the container, which includes it to make it.
#include "framework/OrlMultiProperty.h"

#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"

#include <utility>

namespace
{
// The first type that the application makes instead of the container.
constexpr int c_nFirstCustomType = ORL_CURVE;
const char* const c_pGroupNumber = "%d";

// One pattern per type, each with "%d"; with several columns each pattern also has a ":" after its
// first character, and the first such ":" stands after the "%d" (":%d:Material"), so that the children
// of one group share a path prefix.
bool AreColumnsValid(const std::vector<std::string>& names, const std::vector<OrlDataType>& types)
{
    if (names.empty() || types.empty() || names.size() != types.size())
        return false;
    for (const std::string& name : names)
    {
        const std::size_t number = name.find(c_pGroupNumber);
        if (number == std::string::npos)
            return false;
        const std::size_t colon = name.find(':', 1);
        if (colon != std::string::npos && colon < number)
            return false;
        if (names.size() > 1 && colon == std::string::npos)
            return false;
    }
    return true;
}
} // namespace

OrlMultiProperty::OrlMultiProperty(const std::string& name, OrlPropertyContainer* container,
                                   const std::vector<std::string>& childNames,
                                   const std::vector<OrlDataType>& childTypes, bool saved)
    : OrlProperty(name, container, ORL_INTEGER, saved), m_vChildNames(childNames), m_vChildTypes(childTypes)
{
    m_bValid = AreColumnsValid(m_vChildNames, m_vChildTypes);
    if (m_bValid)
        return;
    m_vChildNames.clear();
    m_vChildTypes.clear();
    if (OrlSysApp::m_pOrlSysApp)
        OrlSysApp::m_pOrlSysApp->PrintToConsole("<error>Multiproperty [%s] in container [%s] is invalid\n",
                                                GetName().c_str(),
                                                container ? container->GetName().c_str() : "(no container)");
}

std::string OrlMultiProperty::ChildName(const std::string& prefix, unsigned int column,
                                        unsigned int group) const
{
    const std::string& pattern = m_vChildNames[column];
    const std::size_t number = pattern.find(c_pGroupNumber);
    return prefix + pattern.substr(0, number) + std::to_string(group) +
           pattern.substr(number + std::char_traits<char>::length(c_pGroupNumber));
}

OrlProperty* OrlMultiProperty::CreateChild(OrlPropertyContainer* container, unsigned int column,
                                           unsigned int group)
{
    const OrlDataType type = m_vChildTypes[column];
    const std::string name = ChildName(GetName(), column, group);
    const bool customType = type >= c_nFirstCustomType;
    OrlProperty* child = nullptr;
    if (!customType)
        child = container->CreateProperty(name, type, IsSaved());
    else
    {
        if (OrlSysApp::m_pOrlSysApp)
            child = OrlSysApp::m_pOrlSysApp->CreateCustomProperty(type, container, name, IsSaved());
        if (!child)
            child = container->CreateCustomColumn(type, name, IsSaved());
    }
    if (!child)
        return nullptr;
    child->SetDisplayName(ChildName(GetDisplayName(), column, group));
    // The application sets up the properties it makes.
    if (customType)
        return child;
    child->SetCustom(true);
    const auto names = m_mapChildEnumerationNames.find(column);
    if (names != m_mapChildEnumerationNames.end())
        child->SetEnumerationNames(names->second, m_mapChildEnumerationValues[column]);
    if (column < m_vChildDefaults.size())
        child->SetAsVariant(m_vChildDefaults[column]);
    return child;
}

OrlProperty* OrlMultiProperty::AddPropertyGroup()
{
    OrlPropertyContainer* container = GetContainer();
    if (!container || !m_bValid)
        return nullptr;

    const unsigned int number = GetNumGroups();
    std::vector<OrlProperty*> group;
    group.reserve(m_vChildTypes.size());
    for (unsigned int column = 0; column < m_vChildTypes.size(); ++column)
    {
        OrlProperty* child = CreateChild(container, column, number);
        if (!child)
            break;
        group.push_back(child);
    }

    OrlProperty* first = nullptr;
    if (group.size() == m_vChildTypes.size())
    {
        m_vGroups.push_back(group);
        first = group.front();
    }
    else
    {
        // An incomplete group would leave properties named after a group that does not exist, which
        // documents would save and a later group would collide with.
        for (OrlProperty* child : group)
            container->DeleteProperty(child);
    }
    TableChanged(container);
    return first;
}

void OrlMultiProperty::RemovePropertyGroup(int group)
{
    OrlPropertyContainer* container = GetContainer();
    if (!container || !m_bValid)
        return;

    const int count = static_cast<int>(m_vGroups.size());
    const int removed = group == -1 ? count - 1 : group;
    if (removed >= 0 && removed < count)
    {
        // Taken out of the table first, so that the deletion notices find nothing to clear.
        const std::vector<OrlProperty*> children = std::move(m_vGroups[removed]);
        m_vGroups.erase(m_vGroups.begin() + removed);
        for (OrlProperty* child : children)
            if (child)
                container->DeleteProperty(child);
        // In ascending order, so that each new name has just been given up.
        for (unsigned int number = removed; number < m_vGroups.size(); ++number)
            for (unsigned int column = 0; column < m_vGroups[number].size(); ++column)
                if (OrlProperty* child = m_vGroups[number][column])
                    child->SetName(ChildName(GetName(), column, number));
    }
    TableChanged(container);
}

void OrlMultiProperty::TableChanged(OrlPropertyContainer* container)
{
    SetChanged(true);
    container->PropagateDirtyBit(OrlPropertyContainer::DIRTY_VALUE | OrlPropertyContainer::DIRTY_HISTORY,
                                 this);
}
