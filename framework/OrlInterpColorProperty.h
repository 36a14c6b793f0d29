#pragma once
// OrlInterpColorProperty: a colour property that comes with three child properties of the same
// container: a high colour (name + ":High color"), a low colour (name + ":Low color") and an
// interpolation value (name + ":Interpolation", Real). The container makes one whenever a property of the
// Interpolated Color type is created; the property itself has the Color type and holds whatever colour
// was last set on it (it does not mix the children).
//
// The children belong to the container like every property; this class only points at them. Deleting
// the property through the container deletes the children first. Without a container (or when the
// container refuses them) there are no children: their getters give the defaults (opaque white, opaque
// black, 1.0) and their setters change nothing but still report a change of the property.

#include "framework/OrlProperty.h"

#include <memory>
#include <string>

class OrlInterpColorPropertyDef;

class OrlInterpColorProperty : public OrlProperty
{
public:
    // A Color property (deferred colour, opaque white) and its three children created through the
    // container: high opaque white, low opaque black, interpolation 1.0, the children's changed flags
    // clear.
    OrlInterpColorProperty(const std::string& name, OrlPropertyContainer* container, bool saved);
    // An unnamed copy with three new children, named after the source, in the container of the source's
    // children; then assigned from the source.
    OrlInterpColorProperty(const OrlInterpColorProperty& other);
    // Assigns the property part, then the children's values and the colour; the changed flag is cleared.
    OrlInterpColorProperty& operator=(const OrlInterpColorProperty& other);

    ~OrlInterpColorProperty() override;
    // Renames the property, then the children to name + ":High Color", ":Low Color" and
    // ":Interpolation"; false when the property or any child was refused.
    bool SetName(const std::string& name) override;
    // The interpolation value.
    double GetAsDouble() override;
    // The property's own changed flag or any child's.
    bool HasChanged() const override;

    OrlProperty* GetHighColorProperty() const;
    OrlProperty* GetLowColorProperty() const;
    OrlProperty* GetValueProperty() const;

    unsigned int GetHighColor() const;
    unsigned int GetLowColor() const;
    double GetValue() const;

    // Each setter sets the child and then reports a change of this property, whether or not the child
    // changed. A null source property changes nothing.
    void SetHighColor(const unsigned int& color);
    void SetLowColor(const unsigned int& color);
    void SetHighColor(OrlProperty* source);
    void SetLowColor(OrlProperty* source);
    void SetValue(float value);
    void SetValue(OrlProperty* source);

    // Limits the interpolation value to 0..1.
    void ClampValueProperty();
    // Asks the container to delete the three children (high, low, interpolation); afterwards the
    // property has none.
    void DeleteChildrenProperties();

private:
    std::unique_ptr<OrlInterpColorPropertyDef> m_pDef;
};
