#pragma once
// OrlProperty: a named, typed value owned by a property container. Model objects expose their parameters
// as properties; the property bar edits them, documents save them, undo records them.
//
// The value is one 4-byte OrlVariant read through the view each getter asks for (text values are held
// beside it). Properties drive the containers' lazy evaluation:
//   - every setter clamps or checks the new value and, when it differs from the stored one, stores it
//     and calls ValueChanged, which marks the property changed and the container dirty;
//   - every getter first calls PullData, which runs the container's Calculate when the container is
//     dirty (see OrlPropertyContainer for the threading contract).
//
// Ownership: a property belongs to the container it was created for, which alone deletes it; the
// container pointer is set at construction and never changes, not even by assignment. A property never
// adds itself to or removes itself from its container.
//
// Threading: getters may run on many threads at once while nobody writes the property; the flags are
// atomic so that reading them never races with the calculation that clears them. Setters, renaming,
// clamps and enumerations belong to the thread that owns the container.

#include "framework/OrlBase.h"
#include "framework/OrlVariant.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class COffsetProperty;
class OrlPropertyContainer;
class OrlPropertyHistory;

class OrlProperty : public OrlBase
{
public:
    // Named (without asking the container, so the name may repeat), owned by the container (which the
    // constructor does not add it to; OrlPropertyContainer::CreateProperty does), with a value made for
    // the type. GUI editable, linked and changed are set; saved takes the argument; the clamp is reset.
    OrlProperty(const std::string& name, OrlPropertyContainer* container, OrlDataType type, bool saved);
    // An unnamed property of the source's container, then assigned from the source.
    OrlProperty(const OrlProperty& other);
    // Copies the data type, the value, the changed and GUI-editable flags, the enumeration (or its
    // absence) and the display name when the source has one. Keeps the target's container, name, clamp,
    // string value, per-node edit and other flags. Propagates nothing.
    OrlProperty& operator=(const OrlProperty& other);

    // Deletes what the property owns; the container is not told.
    ~OrlProperty() override;
    // Renames with the container's consent: false, and the old name kept, when another property of the
    // container already has this exact name. Without a container (or while it is being destroyed) the
    // name is set at once.
    bool SetName(const std::string& name) override;

    // The value as a number: an Integer's value clamped to the integer bounds (as GetAsInt), a Boolean's 0
    // or 1, and for every other type the 4 bytes as a float clamped to the clamp range.
    virtual double GetAsDouble();
    // The 4 bytes as a packed colour: R in the lowest byte, then G, B, A.
    virtual unsigned int GetAsColor();
    virtual bool SetAsColor(unsigned int color);
    // Channels in 0..1 (values outside are limited to it, NaN reads as 0), each scaled by 255 and
    // truncated.
    virtual bool SetAsColor(float red, float green, float blue, float alpha);
    virtual void SetGuiEditable(bool editable);
    // The display name, or the name when none is set.
    virtual std::string GetDisplayName() const;
    // 0 and 1; returns true.
    virtual bool GetRange(double& minimum, double& maximum);
    // The value changed since the container last calculated.
    virtual bool HasChanged() const;
    // No property keeps a value history here: null.
    virtual OrlPropertyHistory* GetHistory(bool create);
    virtual bool IsMultiProperty() const;
    virtual bool IsSplineProperty() const;

    // "<container>.<name>", or "(no container).<name>".
    std::string GetFullName() const;
    // An empty text is ignored: a display name cannot be cleared once set.
    void SetDisplayName(const std::string& name);
    // The container's tooltip for this property; empty without a container.
    std::string GetDescription() const;
    // Null without a container and while the container is being destroyed.
    OrlPropertyContainer* GetContainer() const;
    bool IsVisibleInBarByDefault() const;
    // A Boolean property is a push button when its container says so; false without a container.
    bool IsButton() const;
    OrlProperty* GetIndependentProperty() const;

    // The per-node edit record attached to this property and the type of its values (not owned).
    void SetOffsetProperty(COffsetProperty* offset, OrlDataType type);
    COffsetProperty* GetOffsetProperty() const { return m_pOffsetProperty; }
    OrlDataType GetOffsetPropertyType() const { return m_eOffsetType; }

    OrlDataType GetDataType() const { return m_eDataType; }
    // The application marks the properties it makes for a container with their custom type (22 and up).
    void SetDataType(OrlDataType type) { m_eDataType = type; }

    // Getters: PullData, then the value through the getter's own view, whatever the data type (but see
    // GetAsDouble).
    // The value as an integer clamped to the integer bounds (a bound of magnitude 2^30 or more is open).
    int GetAsInt();
    std::string GetAsString();
    // The name of an enumerated Integer value, or the value with thousands separators.
    std::string GetEnumerationString();
    operator int() { return GetAsInt(); }
    operator double() { return GetAsDouble(); }
    operator float() { return static_cast<float>(GetAsDouble()); }
    operator unsigned int() { return GetAsColor(); }
    operator bool();
    operator OrlVariant();
    operator std::string() { return GetAsString(); }

    // Setters: each returns true and calls ValueChanged when the value changed (see each).
    // Compares and stores the first byte.
    bool SetAsBool(bool value);
    // Stores the value clamped to the integer bounds; reports a change whenever the value differed
    // from the stored one, even when the clamped result does not.
    bool SetAsInt(int value);
    // Stores the number in the property's own type, clamped to its range: an Integer takes it rounded to
    // the nearest integer (through SetAsInt), a Boolean the rounded value limited to 0..1, every other
    // numeric type (Real and the custom kinds) the value as float; a stored NaN differs from any value.
    // False, and nothing stored, for NaN and for the types that hold no number (texts, colours, object
    // references).
    bool SetAsDouble(double value);
    // Always reports a change.
    bool SetAsString(const std::string& value);
    // Stores the 4 bytes unclamped.
    bool SetAsVariant(const OrlVariant& value);

    // The integer form warns unless the property is Integer, the float form unless it is Real; both
    // store the bounds anyway.
    void SetClamp(int minimum, int maximum);
    void SetClamp(float minimum, float maximum);
    // The bounds truncated to integers (an open bound gives -2147483647 or 2147483647); bit 0 when the
    // minimum is above -2^30, bit 1 when the maximum is below 2^30.
    int GetClamp(int& minimum, int& maximum) const;
    // The bounds; bit 0 when the minimum is above -FLT_MAX, bit 1 when the maximum is below FLT_MAX.
    int GetClamp(float& minimum, float& maximum) const;
    // 0..1 for a Boolean property, open (-FLT_MAX..FLT_MAX) for every other type.
    void ResetClamp();

    // Enumerations of Integer properties: names for the values 0..n-1, or for the explicit values at
    // the same positions. False (and nothing stored) on another type.
    bool SetEnumerationNames(const std::vector<std::string>& names, const std::vector<int>& values);
    // Copies both lists out; returns whether the property is enumerated.
    bool GetEnumerationNames(std::vector<std::string>& names, std::vector<int>& values) const;
    bool IsEnumerated() const;
    bool IsEnumeratedWithValues() const;
    // Pulls a stored value back into the enumeration: into 0..n-1 without explicit values, to the first
    // value when it is not one of the explicit values.
    void ClampEnumeration(int value);
    // Set when ClampEnumeration pulled an out-of-range index back into range.
    bool IsEnumerationClamped() const { return m_bEnumerationClamped.load(std::memory_order_relaxed); }
    // The index (or explicit value) of the first name equal to the text; false, and the argument
    // unchanged, when the property is not enumerated or no name matches.
    bool GetValueForEnumerationString(const std::string& name, int& value) const;

    // Marks the property changed and sends the container a value-change mark (a button-press mark for a
    // push button). Nothing without a container or while unlinked.
    void ValueChanged();
    // Reports a button press to the container when it calls this property a push button.
    bool PressButton();
    void SetHistoryChangedFlag(bool changed);
    // Integer <-> Real convert the value (Real to Integer truncates, saturating at the integer range);
    // any other pair keeps the property and prints an error.
    void ChangeType(OrlDataType type);
    // Display text of a value of the type; the property supplies the enumeration of an Integer value
    // and may be null.
    static std::string MakeValueString(OrlDataType type, OrlVariant value, OrlProperty* property);

    // Runs the container's calculation when the container is dirty (called by every getter).
    void PullData();

    // Flags.
    bool IsSaved() const { return m_bSaved.load(std::memory_order_relaxed); }
    void SetSaved(bool saved) { m_bSaved.store(saved, std::memory_order_relaxed); }
    bool IsGuiEditable() const { return m_bGuiEditable.load(std::memory_order_relaxed); }
    // Unlinked properties store values without marking anything and read without calculating.
    bool IsLinked() const { return m_bLinked.load(std::memory_order_relaxed); }
    void SetLinked(bool linked) { m_bLinked.store(linked, std::memory_order_relaxed); }
    void SetChanged(bool changed) { m_bChanged.store(changed, std::memory_order_relaxed); }
    bool IsCustom() const { return m_bCustom.load(std::memory_order_relaxed); }
    void SetCustom(bool custom) { m_bCustom.store(custom, std::memory_order_relaxed); }
    // Colours of such properties are applied after the object's other properties when loading.
    bool IsDeferredColor() const { return m_bDeferredColor.load(std::memory_order_relaxed); }
    void SetDeferredColor(bool deferred) { m_bDeferredColor.store(deferred, std::memory_order_relaxed); }

    // Connections between properties do nothing in this program.
    bool ConnectTo(OrlProperty* source);
    bool DisconnectIncoming();
    OrlProperty* GetLastIncomingConnection() const;
    bool DriveByPercent(float percent, bool propagate);
    bool DriveByValue(const OrlVariant& value, bool propagate);
    std::string SetExpression(const std::string& expression);
    void GetExpression(std::string& expression);

private:
    // Saves and restores stored values without calculating.
    friend class OrlPropertyHistoryDef;

    struct SEnumeration
    {
        std::vector<std::string> m_vNames;
        std::vector<int> m_vValues;
    };

    // The integer bounds of the clamp range.
    int IntegerMinimum() const;
    int IntegerMaximum() const;
    float ClampFloat(float value) const;
    // Stores the value and reports a change when the 4 bytes differ.
    bool StoreIfDifferent(const OrlVariant& value);

    OrlVariant m_cValue;
    std::unique_ptr<SEnumeration> m_pEnumeration;
    OrlPropertyContainer* m_pContainer = nullptr;
    float m_fClampMin;
    float m_fClampMax;
    OrlDataType m_eDataType;
    std::string m_strDisplayName; // empty: none
    std::string m_strValue;
    COffsetProperty* m_pOffsetProperty = nullptr;
    OrlDataType m_eOffsetType;

    std::atomic<bool> m_bEnumerationClamped{false};
    std::atomic<bool> m_bGuiEditable{false};
    std::atomic<bool> m_bLinked{false};
    std::atomic<bool> m_bChanged{false};
    std::atomic<bool> m_bSaved{false};
    std::atomic<bool> m_bCustom{false};
    std::atomic<bool> m_bDeferredColor{false};
};
