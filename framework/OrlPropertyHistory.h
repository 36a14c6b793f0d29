#pragma once
// OrlPropertyHistory: a series of values of one property, with the means to save and restore the values
// of all the properties of that property's container around an evaluation. The framework offers it to
// properties that keep a value history (OrlProperty::GetHistory); the public class owns its
// implementation, OrlPropertyHistoryDef, and forwards to it. Histories are not copied.
//
// Threading: like the properties it touches, a history belongs to the thread that owns the container.

#include "framework/OrlVariant.h"

#include <memory>
#include <vector>

class OrlProperty;
class OrlPropertyContainer;
class OrlPropertyHistoryDef;

class OrlPropertyHistory
{
public:
    enum EType : int
    {
        HISTORY_MANUALLY_DERIVED = 2, // filled by the container's ManuallyDeriveHistory
        HISTORY_UNDEFINED = 3,
    };
    enum EState : int
    {
        HISTORY_STATE_NONE = 0,
    };

    // An empty series of the undefined type over the range 0..1.
    OrlPropertyHistory();
    ~OrlPropertyHistory();
    OrlPropertyHistory(const OrlPropertyHistory&) = delete;
    OrlPropertyHistory& operator=(const OrlPropertyHistory&) = delete;

    // The property whose history this is (not owned).
    void SetProperty(OrlProperty* property);
    void SetType(EType type);
    void SetState(EState state);
    EState GetState(bool update) const;
    void SetAllowDerived(bool allow);
    bool AllowDerived() const;

    // The series itself, for direct reading and writing.
    std::vector<OrlVariant>& GetRaw();
    void FastReserve(unsigned long count);
    // Grows with zero values or shrinks to the count.
    void FastResize(unsigned long count);
    void FastAppend(const OrlVariant& value);
    // Replaces the value at an index; an index outside the series changes nothing.
    void FastSetAt(const OrlVariant& value, int index);

    // Empties the series, resets type, state and range, and marks the property's container dirty.
    void Clear();

    // Framework defaults that no history of this program changes: the range 0..1 (true), the undefined
    // type, ordering 2, and no series from Get, Set, Append and FastComplete.
    bool GetRange(double& minimum, double& maximum);
    EType GetType(bool update) const;
    int CheckOrdering();
    const std::vector<OrlVariant>* Get(bool update);
    const std::vector<OrlVariant>* Set(const std::vector<OrlVariant>& values);
    const std::vector<OrlVariant>* Append(const OrlVariant& value);
    const std::vector<OrlVariant>* FastComplete();

    // The implementation, whose node-state operations serve the evaluation of the property.
    OrlPropertyHistoryDef& GetDef() { return *m_pDef; }
    const OrlPropertyHistoryDef& GetDef() const { return *m_pDef; }

private:
    std::unique_ptr<OrlPropertyHistoryDef> m_pDef;
};

class OrlPropertyHistoryDef
{
public:
    // The saved state of one property of the container.
    struct SPropertyContext
    {
        OrlProperty* m_pProperty = nullptr;
        // The property's series; null for the history's own property and for properties without one.
        std::vector<OrlVariant>* m_pHistory = nullptr;
        OrlVariant m_cValue;
        bool m_bChanged = false;
    };

    OrlPropertyHistoryDef() = default;
    virtual ~OrlPropertyHistoryDef() = default;
    OrlPropertyHistoryDef(const OrlPropertyHistoryDef&) = delete;
    OrlPropertyHistoryDef& operator=(const OrlPropertyHistoryDef&) = delete;

    // Saves the value and changed flag of every property of the container (read without calculating)
    // and unlinks them, so that until PopNodeState setting them marks nothing and reading them does not
    // calculate. Returns the length of the longest series among the other properties, -1 when none has
    // one (or there is no container).
    int PushNodeState();
    // Restores the saved values and changed flags and links the properties again; the container's dirty
    // mark is as it was before the push.
    void PopNodeState();
    // Asks the container to fill this series with as many values as the longest series of its other
    // properties (1 when none has one). False when the container declines or fills a series of another
    // length (with an error on the console). Afterwards the type is manually derived and the container
    // is clean.
    bool DeriveManually(OrlPropertyContainer* container);
    // The type as stored (OrlPropertyHistory::GetType answers the framework default).
    OrlPropertyHistory::EType GetStoredType() const { return m_eType; }
    void LinkExpression(OrlProperty* property);
    void Derive();
    OrlProperty* FinalIncoming() const;

private:
    friend class OrlPropertyHistory;

    // The series of the container's properties other than this history's own; null entries skipped.
    std::vector<std::vector<OrlVariant>*> OtherSeries(const std::vector<OrlProperty*>& properties) const;

    double m_dRangeMin = 0.0;
    double m_dRangeMax = 1.0;
    OrlProperty* m_pProperty = nullptr;
    std::vector<OrlVariant> m_vValues;
    OrlPropertyHistory::EType m_eType = OrlPropertyHistory::HISTORY_UNDEFINED;
    OrlPropertyHistory::EState m_eState = OrlPropertyHistory::HISTORY_STATE_NONE;
    bool m_bAllowDerived = false;
    bool m_bDeriving = false;
    std::vector<SPropertyContext> m_vContexts;
};
