#pragma once
// OrlTransform: a property container that carries an object's placement in its parent's space as
// ordinary, user-editable properties under the group "Transform" (translation, rotation as an axis and
// an angle in degrees, per-axis scale times a uniform scale), and keeps a cached 4x4 local transform
// built from them. The objects that the user places and turns in a view create the properties in their
// constructor with AddTransformProperties; objects without them answer the neutral defaults (no
// translation, no rotation, unit scale).
//
// The local transform maps a local point p to T * R * S * p: scale first, then rotation, then
// translation (column vectors, column-major storage). It is rebuilt lazily: setters, property edits
// seen by Calculate and the reset buttons mark it out of date, and the next GetTransform or
// UpdateTransform rebuilds it.
//
// Threading: the transform may be read (GetTransform, the getters) from several worker threads at once;
// the out-of-date mark is atomic and the cached matrix is rebuilt and copied under a lock, so a reader
// never sees a half-built matrix. Setters, AddTransformProperties and the reset buttons belong to the GUI
// thread.

#include "framework/OrlPropertyContainer.h"
#include "framework/OrlVector.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

class OrlMatrix4;
class OrlProperty;

class OrlTransform : public OrlPropertyContainer
{
public:
    // Slots of the transform properties, in creation order.
    enum ETransformProperty
    {
        TRANSFORM_TRANSLATION_X,
        TRANSFORM_TRANSLATION_Y,
        TRANSFORM_TRANSLATION_Z,
        TRANSFORM_RESET_TRANSLATION,
        TRANSFORM_ROTATION_AXIS_X,
        TRANSFORM_ROTATION_AXIS_Y,
        TRANSFORM_ROTATION_AXIS_Z,
        TRANSFORM_ROTATION_ANGLE,
        TRANSFORM_RESET_ROTATION,
        TRANSFORM_SCALE_X,
        TRANSFORM_SCALE_Y,
        TRANSFORM_SCALE_Z,
        TRANSFORM_SCALE_UNIFORM,
        TRANSFORM_RESET_SCALING,
        TRANSFORM_PROPERTY_COUNT
    };

    // The full property name of a slot, e.g. "Transform:Translation:X".
    static const char* GetTransformPropertyName(ETransformProperty eSlot);

    // No properties, no cached transform; the transform is out of date.
    OrlTransform();
    // Creates the groups the source has and copies their values; the cached transform is rebuilt on
    // first use. Like every container copy, the identifier is fresh and no other property is copied.
    OrlTransform(const OrlTransform& cSource);
    // Copies the values of the transform properties present on both sides (buttons excluded) and marks
    // the transform out of date; nothing else of the container is assigned.
    OrlTransform& operator=(const OrlTransform& cSource);
    ~OrlTransform() override;

    // Marks the transform out of date when a value property of a group changed since the last
    // calculation. Derived classes call it from their own Calculate.
    void Calculate() override;
    // The three reset buttons: an undo record, then the group's neutral values.
    void ButtonPressed(OrlProperty* pProperty) override;
    // Empty for every property.
    std::string GetPropertyDescription(const OrlProperty* pProperty) const override;
    // True exactly for the three reset buttons.
    bool IsPropertyButton(OrlProperty* pProperty) const override;

    virtual bool AllowAnalogTranslation();
    virtual bool AllowTranslationManipulation() const;
    // Told that the transform changed: with false after a setter changed it and after the cached
    // transform was rebuilt. Empty here.
    virtual void ObjectTransformed(bool bFromParent);
    // An object that answers false keeps no cached transform: GetTransform leaves its output alone and
    // SetTransform(const OrlMatrix4&) does nothing.
    virtual bool UsesTransforms() const;
    virtual bool AllowTransformUndo() const;

    // Creates the requested groups of properties (saved, GUI editable) and sets the neutral rotation
    // (axis (0, 0, 1), angle 0) and scale (1, 1, 1). Slots already filled are kept, so calling it again
    // adds only the missing groups.
    void AddTransformProperties(bool bTranslation, bool bRotation, bool bScale);
    // The property of a slot; null when its group was not created.
    OrlProperty* GetTransformProperty(ETransformProperty eSlot) const;

    // Setters of a group that does not exist do nothing. Each marks the transform out of date and calls
    // ObjectTransformed(false).
    void SetTranslation(const OrlVec3& vecTranslation);
    // Axis in x, y, z, angle in degrees in w. A zero axis is stored as (1, 0, 0); any other axis is
    // stored normalised.
    void SetRotation(const OrlVec4& vecAxisAngle);
    // Per-axis scale; the uniform scale becomes 1.
    void SetScale(const OrlVec3& vecScale);
    void SetTransform(const OrlVec3& vecTranslation, const OrlVec4& vecAxisAngle, const OrlVec3& vecScale);
    // Splits an affine matrix into translation, rotation and scale. The per-axis scales hold the ratios
    // to the smallest axis scale, which becomes the uniform scale; a reflection is kept as a negative X
    // scale. Shear cannot be represented and is dropped. Does nothing when UsesTransforms() is false.
    void SetTransform(const OrlMatrix4& matTransform);

    // (0, 0, 0) without the translation group.
    OrlVec3 GetTranslation() const;
    // The axis normalised and the angle in degrees; (1, 0, 0, 0), no rotation, without the rotation group
    // or when the stored axis is zero or a stored value is not finite.
    OrlVec4 GetRotation() const;
    // The effective scale, per axis value times the uniform value; (1, 1, 1) without the scale group.
    OrlVec3 GetScale() const;
    void GetTransform(OrlVec3& vecTranslation, OrlVec4& vecAxisAngle, OrlVec3& vecScale) const;
    // The local transform, brought up to date first (running the container's calculation when it is
    // dirty). Leaves the output unchanged when UsesTransforms() is false.
    void GetTransform(OrlMatrix4& matTransform);
    // The largest absolute effective axis scale; 1 without the scale group.
    float GetMaxScale();

    // Rebuilds the cached transform when it is out of date.
    void UpdateTransform();

protected:
    // True while the cached transform needs rebuilding.
    bool IsTransformOutOfDate() const { return m_bTransformOutOfDate.load(); }
    void MarkTransformOutOfDate() { m_bTransformOutOfDate.store(true); }

private:
    using PropertyTable = std::array<OrlProperty*, TRANSFORM_PROPERTY_COUNT>;

    double GetSlotValue(int nSlot, double dDefault) const;
    void SetSlotValue(int nSlot, double dValue);
    bool HasGroup(int nFirstSlot) const;
    // Writes the values to the slots from nFirstSlot on; false, writing nothing, when that group does
    // not exist.
    bool WriteSlots(int nFirstSlot, std::initializer_list<double> ilValues);
    // A reset button: an undo record under the label, then the values from nFirstSlot on.
    void ResetGroup(const char* szUndoLabel, int nFirstSlot, std::initializer_list<double> ilValues);
    // Marks the transform out of date and calls ObjectTransformed(false).
    void AnnounceChange();
    bool AnyChanged(int nFirstSlot, int nEndSlot) const;
    // Creates the cached transform when missing and UsesTransforms() answers true; false when there is
    // none.
    bool EnsureCachedTransform();
    OrlMatrix4 BuildLocalTransform() const;

    std::unique_ptr<OrlMatrix4> m_pTransform;
    std::unique_ptr<PropertyTable> m_pProperties;
    std::atomic<bool> m_bTransformOutOfDate{true};
    // Guards m_pTransform. Recursive because a rebuild reads properties, which may run the container's
    // calculation, which may read the transform again on the same thread.
    mutable std::recursive_mutex m_cTransformMutex;
};
