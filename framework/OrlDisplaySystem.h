#pragma once
// OrlDisplaySystem: the interface of a 3D display system as the objects below the views see it. The
// application's document window implements it; objects reach the active one through
// OrlSysApp::GetActiveDisplaySystem and tell it when a display object is about to go, so that the views,
// the picking state and the manipulators never keep a pointer to a destroyed object.
//
// Both notices have empty defaults. Threading: GUI thread only.

class OrlBase;
class OrlDisplayObject;

class OrlDisplaySystem
{
public:
    OrlDisplaySystem() = default;
    virtual ~OrlDisplaySystem() = default;
    OrlDisplaySystem(const OrlDisplaySystem&) = delete;
    OrlDisplaySystem& operator=(const OrlDisplaySystem&) = delete;

    // The display system forgets a scene object (force, collision object) that is about to be deleted.
    virtual void RemoveObject(const OrlDisplayObject* /*pObject*/) {}
    // An object (a node) is being deleted: the views and the manipulators drop it. On the GUI thread it
    // comes before the object is destroyed; a deletion inside a parallel compute is reported later, when
    // the object is already gone, so the pointer may only be compared, never used or kept.
    virtual void OnObjectDeletion(OrlBase* /*pObject*/) {}
};
