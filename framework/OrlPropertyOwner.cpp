// OrlProperty's members that ask the container owning the property: its name check, the text and
// bar questions, change reports, button presses and the lazy calculation before a read. They stand apart
// from OrlProperty.cpp so that the property's own unit does not include the container, which includes
// the property kinds to make them.
#include "framework/OrlProperty.h"

#include "framework/OrlPropertyContainer.h"
#include "framework/OrlString.h"

bool OrlProperty::SetName(const std::string& name)
{
    OrlPropertyContainer* container = GetContainer();
    if (container && !container->PropertyNameChanged(this, name))
        return false;
    return OrlBase::SetName(name);
}

std::string OrlProperty::GetFullName() const
{
    if (const OrlPropertyContainer* container = GetContainer())
        return OrlFormatString("%s.%s", container->GetName().c_str(), GetName().c_str());
    return OrlFormatString("(no container).%s", GetName().c_str());
}

std::string OrlProperty::GetDescription() const
{
    const OrlPropertyContainer* container = GetContainer();
    return container ? container->GetPropertyDescription(this) : std::string();
}

OrlPropertyContainer* OrlProperty::GetContainer() const
{
    return m_pContainer && !m_pContainer->IsBeingDestroyed() ? m_pContainer : nullptr;
}

bool OrlProperty::IsVisibleInBarByDefault() const
{
    const OrlPropertyContainer* container = GetContainer();
    return container && container->IsPropertyVisibleInBarByDefault(const_cast<OrlProperty*>(this));
}

bool OrlProperty::IsButton() const
{
    const OrlPropertyContainer* container = GetContainer();
    return container && container->IsPropertyButton(const_cast<OrlProperty*>(this));
}

void OrlProperty::ValueChanged()
{
    OrlPropertyContainer* container = GetContainer();
    if (!container || !IsLinked())
        return;
    m_bChanged.store(true, std::memory_order_relaxed);
    container->PropagateDirtyBit(container->IsPropertyButton(this) ? OrlPropertyContainer::DIRTY_BUTTON
                                                                   : OrlPropertyContainer::DIRTY_VALUE,
                                 this);
}

bool OrlProperty::PressButton()
{
    OrlPropertyContainer* container = GetContainer();
    if (!container || !container->IsPropertyButton(this))
        return false;
    container->PropagateDirtyBit(OrlPropertyContainer::DIRTY_BUTTON, this);
    return true;
}

void OrlProperty::PullData()
{
    if (IsEnumerated())
        ClampEnumeration(m_cValue.GetInt());
    // Re-entry (a calculation reading its own properties) is caught by the container, which knows the
    // thread that calculates.
    if (IsLinked() && m_pContainer && !m_pContainer->IsBeingDestroyed())
        m_pContainer->CalculateIfDirty();
}
