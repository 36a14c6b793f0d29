#include "framework/OrlPropertyContainer.h"

#include "framework/OrlInterpColorProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

const char* const c_pSelfPointerName = "Reserved:This";

bool AlphabeticalSorter(const OrlProperty* a, const OrlProperty* b)
{
    return a->GetName() < b->GetName();
}

namespace
{
} // namespace

OrlPropertyContainer::OrlPropertyContainer() = default;

OrlPropertyContainer::OrlPropertyContainer(const OrlPropertyContainer& other)
    : OrlPlugin(), m_nState(other.m_nState.load() & c_nDirty)
{
}

OrlPropertyContainer& OrlPropertyContainer::operator=(const OrlPropertyContainer& other)
{
    if (this != &other)
    {
        if (other.IsDirty())
            PropagateNodes();
        else
            ClearDirty();
    }
    return *this;
}

OrlPropertyContainer::~OrlPropertyContainer()
{
    m_bBeingDestroyed.store(true, std::memory_order_release);
    // Taken out of the list first, so that a property destructor that looks the container up finds
    // nothing half-deleted.
    std::vector<OrlProperty*> properties;
    properties.swap(m_vProperties);
    for (OrlProperty* property : properties)
        delete property;
}

void OrlPropertyContainer::OnDelete()
{
    for (OrlProperty* property : m_vProperties)
        property->OnDelete();
}

void OrlPropertyContainer::Calculate() {}

void OrlPropertyContainer::ButtonPressed(OrlProperty*) {}

bool OrlPropertyContainer::AddProperty(OrlProperty* property)
{
    m_vProperties.push_back(property);
    ++m_nPropertyListChanges;
    return true;
}

void OrlPropertyContainer::DeleteProperty(OrlProperty* property)
{
    if (!property)
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning> OrlPropertyContainer - NULL passed to DeleteProperty\n");
        return;
    }
    // The destructor deletes every property; deleting one now would delete it twice.
    if (IsBeingDestroyed())
        return;
    const auto found = std::find(m_vProperties.begin(), m_vProperties.end(), property);
    if (found == m_vProperties.end() && property->GetContainer() && property->GetContainer() != this)
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning> OrlPropertyContainer - property [%s] of another container passed to "
                "DeleteProperty\n",
                property->GetFullName().c_str());
        return;
    }
    if (auto* interpolated = dynamic_cast<OrlInterpColorProperty*>(property))
        interpolated->DeleteChildrenProperties();
    property->DisconnectIncoming();
    // Searched again: deleting the children has changed the list.
    const auto position = std::find(m_vProperties.begin(), m_vProperties.end(), property);
    if (position != m_vProperties.end())
    {
        m_vProperties.erase(position);
        ++m_nPropertyListChanges;
    }
    // Properties that point at others (a multi-property's table) drop the pointer. Indexed rather than
    // iterated: handlers must not change the list, but one that does cannot make this loop dangle.
    for (std::size_t i = 0; i < m_vProperties.size(); ++i)
        m_vProperties[i]->OnObjectDeletion(property);
    property->OnDelete();
    delete property;
}

std::string OrlPropertyContainer::GetPropertyDescription(const OrlProperty* property) const
{
    if (property && property->GetName() == c_pSelfPointerName)
        return "Object pointer to this object";
    return std::string();
}

std::string OrlPropertyContainer::GetPropertyFilenameFilter(OrlProperty*) const
{
    return std::string();
}

bool OrlPropertyContainer::IsPropertyButton(OrlProperty*) const
{
    return false;
}

bool OrlPropertyContainer::IsPropertyVisibleInBarByDefault(OrlProperty*) const
{
    return false;
}

bool OrlPropertyContainer::IsPropertyVisible(OrlProperty*) const
{
    return true;
}

bool OrlPropertyContainer::IsHistoryManuallyDerived(OrlProperty*) const
{
    return false;
}

void OrlPropertyContainer::PropertySpecialEdit(OrlProperty*) {}

unsigned int OrlPropertyContainer::GetPropertyBarTextColor(OrlProperty*) const
{
    return 0xFF000000u;
}

std::string OrlPropertyContainer::GetPropertyBarPostScript(OrlProperty*) const
{
    return std::string();
}

bool OrlPropertyContainer::WillAcceptConnection(OrlProperty*, OrlProperty*)
{
    return true;
}

void OrlPropertyContainer::UpdatePropertyEnumerations(OrlProperty*) {}

bool OrlPropertyContainer::IsPropertySpecialEdited(OrlProperty*) const
{
    return false;
}

bool OrlPropertyContainer::ManuallyDeriveHistory(OrlProperty*, int)
{
    return false;
}

void OrlPropertyContainer::ConnectionChanged(OrlPropertyContainer::EConnectionEvent, OrlProperty*) {}

OrlProperty* OrlPropertyContainer::CreateCustomColumn(OrlDataType, const std::string&, bool)
{
    return nullptr;
}

void OrlPropertyContainer::SetIndependentProperty(OrlProperty*) {}

// Creating and finding

OrlProperty* OrlPropertyContainer::CreateProperty(const std::string& name, OrlDataType type, bool saved)
{
    OrlProperty* property = nullptr;
    OrlInterpColorProperty* interpolated = nullptr;
    if (type == ORL_INTERPOLATED_COLOR)
        property = interpolated = new OrlInterpColorProperty(name, this, saved);
    else
        property = new OrlProperty(name, this, type, saved);

    if (!AddProperty(property))
    {
        DeleteProperty(property);
        return nullptr;
    }
    // The children were added while the property was built; the property goes before them.
    if (interpolated && interpolated->GetHighColorProperty())
    {
        const auto first =
            std::find(m_vProperties.begin(), m_vProperties.end(), interpolated->GetHighColorProperty());
        const auto self = std::find(m_vProperties.begin(), m_vProperties.end(), property);
        if (first < self && self != m_vProperties.end())
            std::rotate(first, self, self + 1);
    }
    return property;
}

OrlMultiProperty* OrlPropertyContainer::CreateMultiPropertyGroup(const std::string& name,
                                                                 const std::vector<std::string>& childNames,
                                                                 const std::vector<OrlDataType>& childTypes,
                                                                 bool saved)
{
    auto* property = new OrlMultiProperty(name, this, childNames, childTypes, saved);
    if (!AddProperty(property))
    {
        DeleteProperty(property);
        return nullptr;
    }
    return property;
}

OrlMultiProperty* OrlPropertyContainer::CreateMultiProperty(const std::string& name, OrlDataType type,
                                                            bool saved)
{
    const std::size_t colon = name.rfind(':');
    const std::string leaf = colon == std::string::npos ? name : name.substr(colon + 1);
    return CreateMultiPropertyGroup(name, {":" + leaf + " %d"}, {type}, saved);
}

OrlProperty* OrlPropertyContainer::GetProperty(const std::string& name) const
{
    for (OrlProperty* property : m_vProperties)
        if (property->GetName() == name)
            return property;
    return nullptr;
}

OrlProperty* OrlPropertyContainer::GetPropertyByDisplayName(const std::string& name) const
{
    for (OrlProperty* property : m_vProperties)
        if (property->GetDisplayName() == name)
            return property;
    return nullptr;
}

OrlProperty* OrlPropertyContainer::GetProperty(unsigned int index) const
{
    return index < m_vProperties.size() ? m_vProperties[index] : nullptr;
}

OrlProperty* OrlPropertyContainer::GetProperty(ORL_GUID) const
{
    return nullptr;
}

void OrlPropertyContainer::GetProperties(std::vector<OrlProperty*>& properties, bool sorted) const
{
    properties = m_vProperties;
    if (sorted)
        std::sort(properties.begin(), properties.end(), AlphabeticalSorter);
}

void OrlPropertyContainer::SetPropertyIndex(OrlProperty* property, int index)
{
    const std::string name = property ? property->GetName() : std::string("(null)");
    if (index < 0 || static_cast<std::size_t>(index) >= m_vProperties.size())
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning>Could not move property [%s] in list. Index passed [%i] is out of range.\n",
                name.c_str(), index);
        return;
    }
    const auto found = std::find(m_vProperties.begin(), m_vProperties.end(), property);
    if (found == m_vProperties.end())
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning>Property [%s] could not be found in current list of properties\n", name.c_str());
        return;
    }
    const auto target = m_vProperties.begin() + index;
    if (found < target)
        std::rotate(found, found + 1, target + 1);
    else if (target < found)
        std::rotate(target, found, found + 1);
    ++m_nPropertyListChanges;
}

bool OrlPropertyContainer::PropertyNameChanged(OrlProperty* property, const std::string& name)
{
    for (const OrlProperty* other : m_vProperties)
        if (other != property && other->GetName() == name)
            return false;
    // The property takes the name once this returns.
    ++m_nPropertyListChanges;
    return true;
}

// Lazy evaluation

void OrlPropertyContainer::InvokeCalculate()
{
    unsigned int state = m_nState.load(std::memory_order_acquire);
    do
    {
        if (state & c_nCalculating)
            return;
    } while (!m_nState.compare_exchange_weak(state, state | c_nCalculating, std::memory_order_acq_rel,
                                             std::memory_order_acquire));
    RunCalculation();
}

bool OrlPropertyContainer::CalculateIfDirty()
{
    unsigned int state = m_nState.load(std::memory_order_acquire);
    for (;;)
    {
        if (state & c_nCalculating)
        {
            // A read from inside the calculation, or a reader that must wait for another thread's.
            if (m_cCalculatingThread.load(std::memory_order_acquire) == std::this_thread::get_id())
                return false;
            std::this_thread::yield();
            state = m_nState.load(std::memory_order_acquire);
            continue;
        }
        if (!(state & c_nDirty))
            return false;
        // Only the reader whose exchange turns dirty into calculating runs the calculation.
        if (m_nState.compare_exchange_weak(state, (state & ~c_nDirty) | c_nCalculating,
                                           std::memory_order_acq_rel, std::memory_order_acquire))
        {
            RunCalculation();
            return true;
        }
    }
}

void OrlPropertyContainer::RunCalculation()
{
    // Ends the calculation however Calculate leaves, so that no reader waits for ever.
    struct SFinish
    {
        OrlPropertyContainer* m_pContainer;
        ~SFinish()
        {
            m_pContainer->m_cCalculatingThread.store(std::thread::id(), std::memory_order_relaxed);
            // Clears the dirty mark too: marks made during the calculation are dropped. The release
            // publishes everything the calculation wrote to the readers that waited for it.
            m_pContainer->m_nState.store(0, std::memory_order_release);
        }
    } finish{this};

    m_cCalculatingThread.store(std::this_thread::get_id(), std::memory_order_release);
    Calculate();
    for (OrlProperty* property : m_vProperties)
    {
        property->SetChanged(false);
        property->SetHistoryChangedFlag(false);
    }
}

bool OrlPropertyContainer::IsDirty() const
{
    return (m_nState.load(std::memory_order_acquire) & c_nDirty) != 0;
}

void OrlPropertyContainer::ClearDirty()
{
    m_nState.fetch_and(~c_nDirty, std::memory_order_acq_rel);
}

void OrlPropertyContainer::PropagateDirtyBit(unsigned short marks, OrlProperty* property)
{
    if (marks & DIRTY_VALUE)
    {
        PropagateNodes();
        PropagateProperties(property);
    }
    if (marks & DIRTY_HISTORY)
    {
        PropagateNodes();
        PropagateHistories(property);
    }
    if (marks & DIRTY_BUTTON)
        PropagateButtonPress(property);
}

void OrlPropertyContainer::PropagateNodes()
{
    m_nState.fetch_or(c_nDirty, std::memory_order_acq_rel);
}

void OrlPropertyContainer::PropagateProperties(OrlProperty* property)
{
    if (property)
        property->SetChanged(true);
}

void OrlPropertyContainer::PropagateHistories(OrlProperty* property)
{
    if (property)
        property->SetHistoryChangedFlag(true);
}

void OrlPropertyContainer::PropagateButtonPress(OrlProperty* property)
{
    if (!property)
        return;
    OrlPropertyContainer* container = property->GetContainer();
    if (container && container->IsPropertyButton(property))
    {
        container->ButtonPressed(property);
        property->SetChanged(true);
    }
}
