/*
 * Keeps a property's values as a series behind OrlPropertyHistory, whose methods act on the
 * OrlPropertyHistoryDef it owns. Of the public class's methods only Clear reports to the
 * container; the setters, the Fast methods and writes through GetRaw leave its dirty mark alone.
 * Around an evaluation, PushNodeState saves and unlinks the container's properties and
 * PopNodeState puts them back, so the two belong in pairs. DeriveManually instead lets the
 * container fill the series and then checks the length it delivered.
 */
#include "framework/OrlPropertyHistory.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"

#include <algorithm>

// OrlPropertyHistory

OrlPropertyHistory::OrlPropertyHistory() : m_pDef(std::make_unique<OrlPropertyHistoryDef>()) {}

OrlPropertyHistory::~OrlPropertyHistory() = default;

void OrlPropertyHistory::SetProperty(OrlProperty* property)
{
    m_pDef->m_pProperty = property;
}

void OrlPropertyHistory::SetType(EType type)
{
    m_pDef->m_eType = type;
}

void OrlPropertyHistory::SetState(EState state)
{
    m_pDef->m_eState = state;
}

OrlPropertyHistory::EState OrlPropertyHistory::GetState(bool) const
{
    return m_pDef->m_eState;
}

void OrlPropertyHistory::SetAllowDerived(bool allow)
{
    m_pDef->m_bAllowDerived = allow;
}

bool OrlPropertyHistory::AllowDerived() const
{
    return m_pDef->m_bAllowDerived;
}

std::vector<OrlVariant>& OrlPropertyHistory::GetRaw()
{
    return m_pDef->m_vValues;
}

void OrlPropertyHistory::FastReserve(unsigned long count)
{
    // Changes the capacity, not the size: FastSetAt still ignores indexes past the old end until
    // FastResize or FastAppend has created those elements.
    m_pDef->m_vValues.reserve(count);
}

void OrlPropertyHistory::FastResize(unsigned long count)
{
    m_pDef->m_vValues.resize(count);
}

void OrlPropertyHistory::FastAppend(const OrlVariant& value)
{
    m_pDef->m_vValues.push_back(value);
}

void OrlPropertyHistory::FastSetAt(const OrlVariant& value, int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_pDef->m_vValues.size())
        m_pDef->m_vValues[static_cast<std::size_t>(index)] = value;
}

void OrlPropertyHistory::Clear()
{
    m_pDef->m_vValues.clear();
    m_pDef->m_eType = HISTORY_UNDEFINED;
    m_pDef->m_eState = HISTORY_STATE_NONE;
    m_pDef->m_dRangeMin = 0.0;
    m_pDef->m_dRangeMax = 1.0;
    // The fields are reset before the container hears of it, so code reacting to the dirty mark
    // finds the empty series. Without a property, or while its container is being destroyed,
    // GetContainer yields nothing and the reset stays silent.
    OrlProperty* property = m_pDef->m_pProperty;
    if (OrlPropertyContainer* container = property ? property->GetContainer() : nullptr)
        container->PropagateDirtyBit(OrlPropertyContainer::DIRTY_HISTORY, property);
}

bool OrlPropertyHistory::GetRange(double& minimum, double& maximum)
{
    minimum = 0.0;
    maximum = 1.0;
    return true;
}

OrlPropertyHistory::EType OrlPropertyHistory::GetType(bool) const
{
    return HISTORY_UNDEFINED;
}

int OrlPropertyHistory::CheckOrdering()
{
    return 2;
}

const std::vector<OrlVariant>* OrlPropertyHistory::Get(bool)
{
    return nullptr;
}

const std::vector<OrlVariant>* OrlPropertyHistory::Set(const std::vector<OrlVariant>&)
{
    return nullptr;
}

const std::vector<OrlVariant>* OrlPropertyHistory::Append(const OrlVariant&)
{
    return nullptr;
}

const std::vector<OrlVariant>* OrlPropertyHistory::FastComplete()
{
    return nullptr;
}

// OrlPropertyHistoryDef

std::vector<std::vector<OrlVariant>*>
OrlPropertyHistoryDef::OtherSeries(const std::vector<OrlProperty*>& properties) const
{
    std::vector<std::vector<OrlVariant>*> series;
    for (OrlProperty* property : properties)
    {
        // Null entries stay in the result to keep it parallel to the properties, since
        // PushNodeState pairs the two by index.
        OrlPropertyHistory* history = property == m_pProperty ? nullptr : property->GetHistory(false);
        series.push_back(history ? &history->GetRaw() : nullptr);
    }
    return series;
}

// There is one level of saving: a second push before the pop overwrites the contexts of the first.
int OrlPropertyHistoryDef::PushNodeState()
{
    OrlPropertyContainer* container = m_pProperty ? m_pProperty->GetContainer() : nullptr;
    if (!container)
        return -1;
    std::vector<OrlProperty*> properties;
    container->GetProperties(properties, false);
    const std::vector<std::vector<OrlVariant>*> series = OtherSeries(properties);

    // -1 is distinct from 0, which means that a series exists but is empty. Other series of 3 and
    // 5 values give 5.
    int longest = -1;
    m_vContexts.resize(properties.size());
    for (std::size_t i = 0; i < properties.size(); ++i)
    {
        SPropertyContext& context = m_vContexts[i];
        context.m_pProperty = properties[i];
        context.m_pHistory = series[i];
        // Reads the stored member directly, because PullData could start a calculation while the
        // property is still linked.
        context.m_cValue = properties[i]->m_cValue;
        context.m_bChanged = properties[i]->HasChanged();
        if (series[i])
            longest = std::max(longest, static_cast<int>(series[i]->size()));
    }
    for (OrlProperty* property : properties)
        property->SetLinked(false);
    return longest;
}

void OrlPropertyHistoryDef::PopNodeState()
{
    // The contexts hold plain pointers, so the properties must outlive the time between push and
    // pop. Without a push the list is empty and nothing happens.
    for (const SPropertyContext& context : m_vContexts)
    {
        // Value and flag go back before the property is linked again, as ValueChanged returns
        // early for an unlinked property and so reports nothing to the container.
        context.m_pProperty->SetAsVariant(context.m_cValue);
        context.m_pProperty->SetChanged(context.m_bChanged);
        context.m_pProperty->SetLinked(true);
    }
    m_vContexts.clear();
}

bool OrlPropertyHistoryDef::DeriveManually(OrlPropertyContainer* container)
{
    if (!container)
        return false;
    m_bDeriving = true;

    std::vector<OrlProperty*> properties;
    container->GetProperties(properties, false);
    int expected = 1;
    bool found = false;
    for (const std::vector<OrlVariant>* series : OtherSeries(properties))
    {
        if (!series)
            continue;
        // The first series replaces the initial 1 instead of competing with it, so a single empty
        // series gives 0, while no series at all leaves 1.
        expected =
            found ? std::max(expected, static_cast<int>(series->size())) : static_cast<int>(series->size());
        found = true;
    }

    // The series is not emptied beforehand. Container code that merely appends 4 values to 4 old
    // ones ends with 8 and fails the check below.
    bool result = container->ManuallyDeriveHistory(m_pProperty, expected);
    if (result && m_vValues.size() != static_cast<std::size_t>(expected))
    {
        if (OrlSysApp::m_pOrlSysApp)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<error> ManuallyDeriveHistory: wrong history size returned for [%s]; expected %d, got %d\n",
                m_pProperty ? m_pProperty->GetFullName().c_str() : "", expected,
                static_cast<int>(m_vValues.size()));
        result = false;
    }
    // Type, state and dirty mark are set on failure too, and a series of the wrong length keeps
    // its values.
    m_eType = OrlPropertyHistory::HISTORY_MANUALLY_DERIVED;
    m_eState = OrlPropertyHistory::HISTORY_STATE_NONE;
    container->ClearDirty();
    m_bDeriving = false;
    return result;
}

void OrlPropertyHistoryDef::LinkExpression(OrlProperty*) {}

void OrlPropertyHistoryDef::Derive() {}

OrlProperty* OrlPropertyHistoryDef::FinalIncoming() const
{
    return nullptr;
}
