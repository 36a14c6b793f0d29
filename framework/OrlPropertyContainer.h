#pragma once
// OrlPropertyContainer: the framework object that owns properties and evaluates lazily. It creates
// properties by name and type, finds them by name or display name, lists them in creation order or by
// name, reorders and deletes them, and answers the questions that the property bar asks about each
// property (visible, push button, tooltip, file filter...) through virtual hooks.
//
// Lazy evaluation: a changed property value marks the container dirty; the next read of any linked
// property of the container runs Calculate once; afterwards the dirty mark and the changed flags of all
// properties are clear. A push-button press is handled at once by ButtonPressed and does not mark the
// container dirty.
//
// Threading contract (no locks; the flags are atomics):
//   - Several threads may read properties of the same container at once. When the container is dirty,
//     exactly one reader claims the dirty mark and runs Calculate, on its own thread.
//   - A reader on another thread that arrives while that calculation runs waits until it has finished
//     (yielding), then reads the calculated values. Reads made by the calculation itself, on the
//     calculating thread, go straight through and never calculate again.
//   - Hence Calculate must not wait for other threads that read this container's properties (for
//     example, it must not run a parallel region whose workers read them): they would wait for it.
//   - Writes made while the calculation runs (by Calculate or by another thread) leave the container
//     clean afterwards: their marks are dropped, as changes made by the calculation itself must be.
//   - Setters, property creation, deletion, renaming and reordering belong to one thread and must not
//     run while other threads read the container.
//
// Ownership: the container owns every property in its list and deletes them when it is destroyed.
// While it is being destroyed its properties report no container, so nothing they do propagates.

#include "framework/OrlBase.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class OrlMultiProperty;
class OrlProperty;

// The name of the property that refers to its own container.
extern const char* const c_pSelfPointerName;

// Orders two properties by GetName, byte-wise ascending.
bool AlphabeticalSorter(const OrlProperty* a, const OrlProperty* b);

class OrlPropertyContainer : public OrlPlugin
{
public:
    enum EConnectionEvent
    {
        CONNECTION_MADE = 0,
        CONNECTION_BROKEN = 1,
    };

    // Marks that PropagateDirtyBit takes, as a bit set.
    enum EDirtyMark : unsigned short
    {
        DIRTY_VALUE = 1,   // a value changed: the container becomes dirty, the property changed
        DIRTY_HISTORY = 2, // a value history changed: the container becomes dirty
        DIRTY_BUTTON = 4,  // a push button was pressed
    };

    // Empty and clean.
    OrlPropertyContainer();
    // A new object part (fresh identifier, no name) with no properties; only the dirty mark is copied.
    OrlPropertyContainer(const OrlPropertyContainer& other);
    // Copies only the dirty mark. Properties are never copied with their container.
    OrlPropertyContainer& operator=(const OrlPropertyContainer& other);
    // Deletes every property in list order (without OnDelete); meanwhile the properties report no
    // container and the container lists none.
    ~OrlPropertyContainer() override;

    // Passes the notice to every property in list order.
    void OnDelete() override;

    // Recomputes derived state; runs lazily (see above). Nothing by default.
    virtual void Calculate();
    // A push-button property of this container was pressed.
    virtual void ButtonPressed(OrlProperty* property);
    // Appends the property to the list; false refuses it. The list takes ownership only on true.
    virtual bool AddProperty(OrlProperty* property);
    // Removes a property from the list and destroys it, after OnDelete (an interpolated-colour property
    // takes its child properties with it). A property that is not in the list is destroyed as well when
    // it belongs to this container or to none; one that belongs to another container is left alone with
    // a warning. Nothing is deleted while the container is being destroyed. Before the property is
    // destroyed, the properties left in the list are told of it (OnObjectDeletion), so that none keeps a
    // pointer to it; they must not create or delete properties then.
    virtual void DeleteProperty(OrlProperty* property);
    // Tooltip text; "Object pointer to this object" for the property named c_pSelfPointerName.
    virtual std::string GetPropertyDescription(const OrlProperty* property) const;
    virtual std::string GetPropertyFilenameFilter(OrlProperty* property) const;
    // Whether a Boolean property is a push button.
    virtual bool IsPropertyButton(OrlProperty* property) const;
    virtual bool IsPropertyVisibleInBarByDefault(OrlProperty* property) const;
    virtual bool IsPropertyVisible(OrlProperty* property) const;
    virtual bool IsHistoryManuallyDerived(OrlProperty* property) const;
    virtual void PropertySpecialEdit(OrlProperty* property);
    // Packed colour of the property's text in the property bar; opaque black by default.
    virtual unsigned int GetPropertyBarTextColor(OrlProperty* property) const;
    // Text shown after the value in the property bar.
    virtual std::string GetPropertyBarPostScript(OrlProperty* property) const;
    virtual bool WillAcceptConnection(OrlProperty* source, OrlProperty* target);
    virtual void UpdatePropertyEnumerations(OrlProperty* property);
    virtual bool IsPropertySpecialEdited(OrlProperty* property) const;
    // Asked to fill a property's value history of the given length; false by default.
    virtual bool ManuallyDeriveHistory(OrlProperty* property, int length);
    virtual void ConnectionChanged(OrlPropertyContainer::EConnectionEvent event, OrlProperty* property);
    // Makes and adds a property of a custom type (22 and above) that the container knows itself, for a
    // multi-property column that the application did not make (so that a table's rows never depend on
    // which application services are installed); null by default.
    virtual OrlProperty* CreateCustomColumn(OrlDataType type, const std::string& name, bool saved);

    void SetIndependentProperty(OrlProperty* property);

    // Makes a property of the type (an OrlInterpColorProperty for ORL_INTERPOLATED_COLOR) and adds it;
    // null, with the new property deleted, when AddProperty refuses. A name may repeat.
    OrlProperty* CreateProperty(const std::string& name, OrlDataType type, bool saved);
    // Makes a multi-property with these columns (name patterns holding "%d", and data types) and adds it,
    // without groups; null, with it deleted, when AddProperty refuses. Invalid columns give an inert
    // multi-property (see OrlMultiProperty).
    OrlMultiProperty* CreateMultiPropertyGroup(const std::string& name,
                                               const std::vector<std::string>& childNames,
                                               const std::vector<OrlDataType>& childTypes, bool saved);
    // A multi-property with one column of the type, named ":" + the text after the name's last ":" (the
    // whole name without one) + " %d": "Generation:Masks" gives the children "Generation:Masks:Masks 0",
    // "Generation:Masks:Masks 1"...
    OrlMultiProperty* CreateMultiProperty(const std::string& name, OrlDataType type, bool saved);

    // The first property in list order with exactly this name (or display name); null when none.
    OrlProperty* GetProperty(const std::string& name) const;
    OrlProperty* GetPropertyByDisplayName(const std::string& name) const;
    // The property at a list position; null for a position past the end.
    OrlProperty* GetProperty(unsigned int index) const;
    // Properties have no identifier of their own: null.
    OrlProperty* GetProperty(ORL_GUID guid) const;
    unsigned int GetNumProperties() const { return static_cast<unsigned int>(m_vProperties.size()); }
    // Counts the changes of the list and of its names (a property added, deleted, moved or renamed): a
    // reader that keeps positions or names of the list knows from a new count that they may be stale.
    unsigned int GetPropertyListChanges() const { return m_nPropertyListChanges; }
    // Replaces the vector's contents with the list, sorted by name (not stably) when asked.
    void GetProperties(std::vector<OrlProperty*>& properties, bool sorted) const;
    // Moves a property to a list position, keeping the others' order; warns and changes nothing for a
    // position out of range or a property that is not in the list.
    void SetPropertyIndex(OrlProperty* property, int index);
    // False when a property other than the given one already has exactly this name; true counts as a
    // change of the list's names (GetPropertyListChanges).
    bool PropertyNameChanged(OrlProperty* property, const std::string& name);

    // Lazy evaluation.
    // Runs Calculate now, dirty or not, then clears the dirty mark and every property's changed flag.
    // Returns at once when a calculation of this container is already running, on any thread.
    void InvokeCalculate();
    // What every getter does first: when the container is dirty and no calculation runs, claims the
    // dirty mark and calculates on this thread (true); when another thread is calculating, waits for it
    // to finish (false); inside a calculation on this thread, returns at once (false).
    bool CalculateIfDirty();
    bool IsDirty() const;
    // Drops the dirty mark without calculating.
    void ClearDirty();
    // True from the start of the destructor on.
    bool IsBeingDestroyed() const { return m_bBeingDestroyed.load(std::memory_order_acquire); }

    // Change marks from properties, a bit set of EDirtyMark.
    void PropagateDirtyBit(unsigned short marks, OrlProperty* property);
    // Marks the container dirty.
    void PropagateNodes();
    // Marks the property changed; null does nothing.
    void PropagateProperties(OrlProperty* property);
    void PropagateHistories(OrlProperty* property);
    // Calls ButtonPressed of the property's container when that container calls it a push button, and
    // marks the property changed.
    void PropagateButtonPress(OrlProperty* property);

private:
    // Calculation state bits.
    static constexpr unsigned int c_nDirty = 1;
    static constexpr unsigned int c_nCalculating = 2;

    // Runs Calculate and clears the marks; the caller has set c_nCalculating.
    void RunCalculation();

    std::vector<OrlProperty*> m_vProperties;
    unsigned int m_nPropertyListChanges = 0;
    std::atomic<unsigned int> m_nState{0};
    // The thread running the calculation while c_nCalculating is set (default id otherwise).
    std::atomic<std::thread::id> m_cCalculatingThread{};
    std::atomic<bool> m_bBeingDestroyed{false};
};
