// The interpolated colour's children, made and deleted through the container that owns the property.
// Kept apart from OrlInterpColorProperty.cpp so that the property's own unit does not include the
// container, which includes it to make it.
#include "framework/OrlInterpColorPropertyDef.h"

#include "framework/OrlPropertyContainer.h"

OrlInterpColorPropertyDef::OrlInterpColorPropertyDef(OrlInterpColorProperty* owner, const std::string& name,
                                                     OrlPropertyContainer* container, bool saved)
    : m_pOwner(owner)
{
    if (!container)
        return;
    m_pHighColor = container->CreateProperty(name + ":High color", ORL_COLOR, saved);
    if (m_pHighColor)
        m_pHighColor->SetAsColor(c_nOpaqueWhite);
    m_pLowColor = container->CreateProperty(name + ":Low color", ORL_COLOR, saved);
    if (m_pLowColor)
        m_pLowColor->SetAsColor(c_nOpaqueBlack);
    m_pInterpolation = container->CreateProperty(name + ":Interpolation", ORL_REAL, saved);
    if (m_pInterpolation)
        m_pInterpolation->SetAsDouble(1.0);
}

void OrlInterpColorProperty::DeleteChildrenProperties()
{
    OrlPropertyContainer* container = GetContainer();
    if (!container)
        return;
    for (OrlProperty** child : {&m_pDef->m_pHighColor, &m_pDef->m_pLowColor, &m_pDef->m_pInterpolation})
    {
        if (*child)
            container->DeleteProperty(*child);
        *child = nullptr;
    }
}
