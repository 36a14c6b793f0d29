#pragma once
// CForceGroup: binds one force object of the model to one generator. Every generator keeps one group
// per force of its model, index-aligned with the model's force list (CGenerator::UpdateForces); the
// group remembers the force's identifier and name as they were when it was bound, so that the generator
// notices a force that left the list or moved in it.
//
// This share is the binding only; the group's curve property and its switch come with the generator's
// force behaviour. Owned by value by its generator; the force object is not owned.
//
// Threading: GUI thread only.

#include "framework/OrlGuid.h"

#include <string>

class CForceObject;
class CGenerator;

class CForceGroup
{
public:
    explicit CForceGroup(CGenerator* pOwner) : m_pOwner(pOwner) {}

    // Stores the force (not owned), its identifier and its current name. Null clears the binding.
    void SetForceObject(CForceObject* pForce);

    CGenerator* GetOwner() const { return m_pOwner; }
    CForceObject* GetForceObject() const { return m_pForce; }
    const ORL_GUID& GetForceGuid() const { return m_cForceGuid; }
    const std::string& GetForceName() const { return m_strForceName; }

private:
    CGenerator* m_pOwner;
    CForceObject* m_pForce = nullptr;
    ORL_GUID m_cForceGuid{};
    std::string m_strForceName;
};
