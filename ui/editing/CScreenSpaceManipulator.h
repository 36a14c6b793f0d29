#pragma once
// CScreenSpaceManipulator: moves objects in the plane of the screen. The display system holds one by
// value, starts it on the object picked under a left press (with the selected objects that move along),
// drives it with the pointer while the left button is held and clears it on release.
//
// This form keeps the targets, the start pointer position and depth, and the active flag; it does not
// move its targets yet.
//
// Threading: GUI thread only.

#include "framework/OrlVector.h"

#include <algorithm>
#include <vector>

class OrlCameraDescription;
class OrlDisplayObject;

class CScreenSpaceManipulator
{
public:
    // Starts a move of the targets (not owned) from the pointer position at the window depth fDepth.
    void Init(const OrlCameraDescription* /*pCamera*/, const OrlIVec2& vecPointer, float fDepth,
              const std::vector<OrlDisplayObject*>& vTargets)
    {
        m_vTargets = vTargets;
        m_vecStart = vecPointer;
        m_fDepth = fDepth;
        m_bActive = !vTargets.empty();
    }
    // One pointer step of the move.
    void Manipulate(const OrlCameraDescription* /*pCamera*/, const OrlIVec2& vecPointer)
    {
        m_vecLast = vecPointer;
    }
    void Clear()
    {
        m_vTargets.clear();
        m_bActive = false;
    }
    // Forgets a target that is about to be deleted; the move ends without targets.
    void RemoveTarget(const OrlDisplayObject* pObject)
    {
        m_vTargets.erase(std::remove(m_vTargets.begin(), m_vTargets.end(), pObject), m_vTargets.end());
        m_bActive = m_bActive && !m_vTargets.empty();
    }
    bool IsActive() const { return m_bActive; }
    const std::vector<OrlDisplayObject*>& GetTargets() const { return m_vTargets; }

private:
    std::vector<OrlDisplayObject*> m_vTargets;
    OrlIVec2 m_vecStart{0, 0};
    OrlIVec2 m_vecLast{0, 0};
    float m_fDepth = 0.0f;
    bool m_bActive = false;
};
