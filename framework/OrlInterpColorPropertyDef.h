#pragma once
// OrlInterpColorPropertyDef: the three children behind OrlInterpColorProperty, owned by it. Only the
// property's own sources include it.

#include "framework/OrlInterpColorProperty.h"

// The children's defaults: opaque white and opaque black.
constexpr unsigned int c_nOpaqueWhite = 0xFFFFFFFFu;
constexpr unsigned int c_nOpaqueBlack = 0xFF000000u;

class OrlInterpColorPropertyDef
{
public:
    // Creates the children through the container; none without a container.
    OrlInterpColorPropertyDef(OrlInterpColorProperty* owner, const std::string& name,
                              OrlPropertyContainer* container, bool saved);
    // The children belong to the container.
    virtual ~OrlInterpColorPropertyDef() = default;

    // Copies the children's values from another property's children.
    void AssignChildren(const OrlInterpColorPropertyDef& other)
    {
        if (m_pLowColor)
            m_pLowColor->SetAsColor(other.GetLowColor());
        if (m_pHighColor)
            m_pHighColor->SetAsColor(other.GetHighColor());
        if (m_pInterpolation)
            m_pInterpolation->SetAsDouble(other.GetValue());
    }

    unsigned int GetHighColor() const { return m_pHighColor ? m_pHighColor->GetAsColor() : c_nOpaqueWhite; }
    unsigned int GetLowColor() const { return m_pLowColor ? m_pLowColor->GetAsColor() : c_nOpaqueBlack; }
    double GetValue() const { return m_pInterpolation ? m_pInterpolation->GetAsDouble() : 1.0; }

    OrlInterpColorProperty* m_pOwner;
    OrlProperty* m_pHighColor = nullptr;
    OrlProperty* m_pLowColor = nullptr;
    OrlProperty* m_pInterpolation = nullptr;
};
