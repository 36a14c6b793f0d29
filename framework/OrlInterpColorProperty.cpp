/*
 * Combines a colour property with three child properties: a high colour, a low colour and an
 * interpolation value. The children are reached through the implementation record, and the setters
 * write to a child and then call ValueChanged on this property. Renaming and change queries cover
 * the children as well, and a missing child is skipped.
 */
#include "framework/OrlInterpColorProperty.h"

#include "framework/OrlInterpColorPropertyDef.h"

namespace
{
void SetColorOf(OrlProperty* child, unsigned int color)
{
    if (child)
        child->SetAsColor(color);
}
} // namespace

OrlInterpColorProperty::OrlInterpColorProperty(const std::string& name, OrlPropertyContainer* container,
                                               bool saved)
    : OrlProperty(name, container, ORL_COLOR, saved)
{
    SetDeferredColor(true);
    m_pDef = std::make_unique<OrlInterpColorPropertyDef>(this, name, container, saved);
    OrlProperty::SetAsColor(c_nOpaqueWhite);
    // Filling in the defaults must not count as a change, because HasChanged also looks at the
    // children.
    for (OrlProperty* child : {m_pDef->m_pHighColor, m_pDef->m_pLowColor, m_pDef->m_pInterpolation})
        if (child)
            child->SetChanged(false);
}

OrlInterpColorProperty::OrlInterpColorProperty(const OrlInterpColorProperty& other) : OrlProperty(other)
{
    SetDeferredColor(true);
    // The container is taken from the source's low colour child, so the copy's children are built
    // with that same container, or with null when that child is missing.
    OrlPropertyContainer* container =
        other.m_pDef->m_pLowColor ? other.m_pDef->m_pLowColor->GetContainer() : nullptr;
    m_pDef = std::make_unique<OrlInterpColorPropertyDef>(this, other.GetName(), container, other.IsSaved());
    m_pDef->AssignChildren(*other.m_pDef);
    // The cast is needed because GetAsColor is not const. The qualified calls bypass virtual
    // dispatch and carry over the colour held by the base class.
    OrlProperty::SetAsColor(const_cast<OrlInterpColorProperty&>(other).OrlProperty::GetAsColor());
    // Comes last, so that a change mark set by the assignments above does not remain on this
    // property.
    SetChanged(false);
}

OrlInterpColorProperty& OrlInterpColorProperty::operator=(const OrlInterpColorProperty& other)
{
    if (this == &other)
        return *this;
    OrlProperty::operator=(other);
    m_pDef->AssignChildren(*other.m_pDef);
    OrlProperty::SetAsColor(const_cast<OrlInterpColorProperty&>(other).OrlProperty::GetAsColor());
    SetChanged(false);
    return *this;
}

OrlInterpColorProperty::~OrlInterpColorProperty() = default;

bool OrlInterpColorProperty::SetName(const std::string& name)
{
    // When the base refuses the name, the children keep their old names and the prefixes still
    // agree.
    if (!OrlProperty::SetName(name))
        return false;
    // Each SetName call stands left of the &&, so a refusal by one child does not stop the next
    // from being renamed. False can therefore mean a partial rename, with this property already
    // under its new name. For "Tint" the first child becomes "Tint:High Color".
    bool accepted = true;
    if (m_pDef->m_pHighColor)
        accepted = m_pDef->m_pHighColor->SetName(name + ":High Color") && accepted;
    if (m_pDef->m_pLowColor)
        accepted = m_pDef->m_pLowColor->SetName(name + ":Low Color") && accepted;
    if (m_pDef->m_pInterpolation)
        accepted = m_pDef->m_pInterpolation->SetName(name + ":Interpolation") && accepted;
    return accepted;
}

double OrlInterpColorProperty::GetAsDouble()
{
    return m_pDef->GetValue();
}

bool OrlInterpColorProperty::HasChanged() const
{
    if (OrlProperty::HasChanged())
        return true;
    // The qualified call reads the base class's answer for each child, whatever override the
    // child's own class may have.
    for (const OrlProperty* child : {m_pDef->m_pLowColor, m_pDef->m_pHighColor, m_pDef->m_pInterpolation})
        if (child && child->OrlProperty::HasChanged())
            return true;
    return false;
}

OrlProperty* OrlInterpColorProperty::GetHighColorProperty() const
{
    return m_pDef->m_pHighColor;
}

OrlProperty* OrlInterpColorProperty::GetLowColorProperty() const
{
    return m_pDef->m_pLowColor;
}

OrlProperty* OrlInterpColorProperty::GetValueProperty() const
{
    return m_pDef->m_pInterpolation;
}

unsigned int OrlInterpColorProperty::GetHighColor() const
{
    return m_pDef->GetHighColor();
}

unsigned int OrlInterpColorProperty::GetLowColor() const
{
    return m_pDef->GetLowColor();
}

double OrlInterpColorProperty::GetValue() const
{
    return m_pDef->GetValue();
}

void OrlInterpColorProperty::SetHighColor(const unsigned int& color)
{
    SetColorOf(m_pDef->m_pHighColor, color);
    // Called even when the child is missing or already has this colour.
    ValueChanged();
}

void OrlInterpColorProperty::SetLowColor(const unsigned int& color)
{
    SetColorOf(m_pDef->m_pLowColor, color);
    ValueChanged();
}

void OrlInterpColorProperty::SetHighColor(OrlProperty* source)
{
    // A null source changes nothing and sends no ValueChanged.
    if (source)
        SetHighColor(source->GetAsColor());
}

void OrlInterpColorProperty::SetLowColor(OrlProperty* source)
{
    if (source)
        SetLowColor(source->GetAsColor());
}

void OrlInterpColorProperty::SetValue(float value)
{
    if (m_pDef->m_pInterpolation)
        m_pDef->m_pInterpolation->SetAsDouble(value);
    ValueChanged();
}

void OrlInterpColorProperty::SetValue(OrlProperty* source)
{
    // The value passes through float, so a double such as 0.1 arrives slightly rounded.
    if (source)
        SetValue(static_cast<float>(source->GetAsDouble()));
}

void OrlInterpColorProperty::ClampValueProperty()
{
    // 1.5 becomes 1 and -0.2 becomes 0. A value already within 0..1, ends included, is not written
    // again, so ValueChanged is not called; NaN fails both comparisons and stays.
    const double value = GetValue();
    if (value < 0.0)
        SetValue(0.0f);
    else if (value > 1.0)
        SetValue(1.0f);
}
