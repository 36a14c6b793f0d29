#pragma once
// CScreenSpaceManipulator: moves objects in the plane of the screen. The display system holds one by
// value, starts it on the object picked under a left press (with the selected objects that move along),
// drives it with the pointer while the left button is held and clears it on release.
//
// Init unprojects the pointer at the picked depth into the start point and lays the plane of the move
// through it, facing the camera; every step casts the pointer ray into that plane and sets each target
// to its starting translation plus the start point's travel, so the steps never add up rounding. A
// centre control point brings its two handle points along. Draw draws nothing.
//
// Threading: GUI thread only.

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <vector>

class OrlCameraDescription;
class OrlDisplayObject;

class CScreenSpaceManipulator
{
public:
    // One moved object (not owned; every target is a display object, whose transform is moved) and its
    // translation when the move started.
    struct STarget
    {
        OrlDisplayObject* m_pObject = nullptr;
        OrlVec3 m_vStartTranslation{0.0f, 0.0f, 0.0f};
    };

    // Starts a move of vObjects (not owned) from the window point vecPointer at the window depth fDepth
    // (0 to 1), recording an undo entry "screen space translation" for what the move changes. A pointer
    // that cannot be unprojected clears the manipulator instead.
    void Init(const OrlCameraDescription* pCamera, const OrlIVec2& vecPointer, float fDepth,
              const std::vector<OrlDisplayObject*>& vObjects);
    // One pointer step at the window point vecPointer: the start point follows the pointer in the plane.
    // Nothing moves without targets, when the pointer cannot be unprojected, when its ray runs parallel
    // to the plane or meets it behind the camera, or when the point reached is the start point.
    void Manipulate(const OrlCameraDescription* pCamera, const OrlIVec2& vecPointer);
    // Ends the move and forgets the targets.
    void Clear();
    // Nothing to draw: the objects themselves show the move.
    void Draw(const OrlCameraDescription* /*pCamera*/) const {}
    // A target is about to be deleted: the move ends.
    void RemoveTarget(const OrlDisplayObject* pObject);
    bool IsActive() const { return m_bActive; }
    // The moved objects, in the order they were added (an object listed twice appears twice).
    std::vector<OrlDisplayObject*> GetTargets() const;
    const std::vector<STarget>& GetTargetRecords() const { return m_vTargets; }
    const OrlVec3& GetStartPoint() const { return m_vStartPoint; }
    const OrlPlane& GetPlane() const { return m_cPlane; }

private:
    void AddTarget(OrlDisplayObject* pObject);

    std::vector<STarget> m_vTargets;
    bool m_bActive = false;
    OrlVec3 m_vStartPoint{0.0f, 0.0f, 0.0f};
    OrlPlane m_cPlane{OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f)};
};
