#pragma once
// CForceGroup: binds one force object of the model to one generator. Every generator keeps one group
// per force of its model, index-aligned with the model's force list (CGenerator::UpdateForces); the
// group remembers the force's identifier and name as they were when it was bound, so that the generator
// notices a force that left the list, moved in it or was renamed.
//
// The group creates, in its generator's property container, the force's curve property ("Forces:" plus
// the force's name): its switch says whether the force acts on the generator, its value, parent curve
// and profile curve how strongly. The curve is owned by the generator's container, the force object by
// the model; the group owns neither and is held by value in its generator's group list.
//
// Threading: GUI thread, except the read-only questions marked below, which the compute may ask from
// worker threads while nothing changes the group.

#include "framework/OrlGuid.h"

#include <string>

class CForceObject;
class CGenerator;
class CSplineProperty;

class CForceGroup
{
public:
    explicit CForceGroup(CGenerator* pOwner = nullptr) : m_pOwner(pOwner) {}

    // Creates the force curve in pGenerator's container under strPrefix + strForceName, shown as
    // strPrefix + "Forces:" + strForceName: variance, a parent curve ("Max"), a profile curve ("Max" for a
    // knockout force, else "Linear growth"), value 0.25 and a switch that starts on exactly when the
    // generator is selected and no document is loading and no undo is applied. The generator becomes the
    // group's owner. A refused name leaves the group without a curve.
    void CreateProperties(CGenerator* pGenerator, const std::string& strPrefix,
                          const std::string& strForceName, bool bKnockout);
    // Deletes the force curve from the owner's container; the group keeps no curve afterwards.
    void RemoveProperties();
    // Stores the force (not owned), its identifier and its current name. Null clears the binding.
    void SetForceObject(CForceObject* pForce);
    // When the bound force's name differs from the stored one: stores the new name, renames the curve
    // to prefix + name (shown as prefix + "Forces:" + name) and answers true. Otherwise false.
    bool CheckForNameChange();
    // Whether the curve changed since the owner last calculated.
    bool Calculate() const;
    // Reads the curve's switch, stores it and answers whether it differs from the state stored before.
    bool EnabledChanged();
    // Makes the next EnabledChanged and Calculate report a change.
    void Touch();
    // The index, in the bound force's behaviour sets, of the set the curve's behaviour id names: 0 for the
    // id -1, for a force without sets and for an id that names no set (the last with a console error).
    // Stored and answered; 0 without curve or force.
    int ComputeBehaviorIndex();
    // When the curve is switched on and a force is bound, the force's highest compute pass; else 0.
    int GetHighestPass() const;
    // Switches the curve off and marks it dirty.
    void SwitchOff();

    // Read-only questions (any thread while nothing changes the group).
    CGenerator* GetOwner() const { return m_pOwner; }
    CSplineProperty* GetProperty() const { return m_pProperty; }
    CForceObject* GetForceObject() const { return m_pForce; }
    const ORL_GUID& GetForceGuid() const { return m_cForceGuid; }
    const std::string& GetForceName() const { return m_strForceName; }
    const std::string& GetPrefix() const { return m_strPrefix; }
    int GetBehaviorIndex() const { return m_nBehaviorIndex; }
    // The curve's switch; false without a curve.
    bool IsSwitchedOn() const;
    // Switched on, bound, and the force's "Force:Align strength" is not above 0: the force bends growth.
    bool IsEnabledForCompute() const;
    // Switched on, bound, and the force's "Force:Align strength" is above 0: the force aligns nodes.
    bool IsEnabledForAlign() const;

private:
    // The bound force's align strength; 0 without force or property.
    float AlignStrength() const;

    CGenerator* m_pOwner;
    CSplineProperty* m_pProperty = nullptr;
    CForceObject* m_pForce = nullptr;
    ORL_GUID m_cForceGuid{};
    std::string m_strForceName;
    std::string m_strPrefix;
    bool m_bEnabled = false;
    int m_nBehaviorIndex = 0;
};
