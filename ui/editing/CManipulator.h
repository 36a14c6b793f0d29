#pragma once
// CManipulator: the transform manipulator of a 3D view, which moves, turns and scales the selected
// objects with handles drawn over them. The display system holds one by value, hands it the targets of
// the current selection, lets it prepare and test its handles against the view under the pointer, drives
// a grabbed handle with the pointer's motion and has it draw its handles in each view and its 2D overlay
// over the window.
//
// This form keeps the targets, the current and hover modes and the mask of shown parts, and moves its
// targets to a point (the move-to-point command); it has no handles yet, so no handle is ever under the
// pointer or grabbed, and it draws nothing.
//
// Threading: GUI thread only; the drawing members need the view's OpenGL context.

#include "framework/OrlVector.h"

#include <vector>

class OrlCameraDescription;
class OrlDisplayObject;
class OrlMouseState;
struct OrlLine;

class CManipulator
{
public:
    // The handle modes: none, the six translation handles, the four rotation handles, the seven scale
    // handles.
    enum EModes : int
    {
        MODE_NONE = 0,
        MODE_TRANSLATE_FIRST = 1,
        MODE_TRANSLATE_LAST = 6,
        MODE_ROTATE_FIRST = 7,
        MODE_ROTATE_LAST = 10,
        MODE_SCALE_FIRST = 11,
        MODE_SCALE_LAST = 17
    };

    // The shown parts: bits 0 to 2 translation along x, y, z; 3 to 5 rotation about x, y, z; 6, 7 and 9
    // scale.
    static constexpr unsigned int c_uiTranslationParts = 0x7u;
    static constexpr unsigned int c_uiRotationParts = 0x38u;
    static constexpr unsigned int c_uiScaleParts = 0x2C0u;
    static constexpr unsigned int c_uiAllParts = c_uiTranslationParts | c_uiRotationParts | c_uiScaleParts;

    // The view's snapping as the manipulator reads it: on flag and increment of translation, rotation
    // (degrees) and scale.
    struct SSnapSettings
    {
        bool m_bTransOn = false;
        float m_fTransUnits = 1.0f;
        bool m_bRotOn = false;
        float m_fRotUnits = 1.0f;
        bool m_bScaleOn = false;
        float m_fScaleUnits = 1.0f;
    };

    // Whether objects are attached to the handles.
    bool HasTargets() const { return !m_vTargets.empty(); }
    const std::vector<OrlDisplayObject*>& GetTargets() const { return m_vTargets; }
    // A drag of a handle is in progress.
    bool IsManipulating() const { return m_bManipulating; }
    // The continuous (analog) manipulation, which moves its targets by time, is running.
    bool IsAnalogManipulating() const { return m_bAnalog; }
    // One time step of the continuous manipulation; true when the targets moved.
    bool Advance();
    // The handles in the view of pCamera.
    void Draw(const OrlCameraDescription* pCamera, bool bActiveView, bool bFlag);
    // The 2D overlay of the continuous manipulation over a window of that size.
    void DrawAnalogOverlay(unsigned int uiWidth, unsigned int uiHeight);

    // The targets from now on (not owned); the shown parts go back to all of them.
    void UpdateManipulatorList(const OrlCameraDescription* pCamera,
                               const std::vector<OrlDisplayObject*>& vTargets);
    // Forgets a target that is about to be deleted.
    void RemoveTarget(const OrlDisplayObject* pObject);
    // Places the handles for the view.
    void PrepareHandles(const OrlCameraDescription* pCamera);
    // Grabs the handle under the view position; true when one was grabbed (it becomes the current mode).
    bool InitManipulating(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse, int nX, int nY);
    // The handle under the window position, which becomes the hover mode.
    EModes CheckHandles(int nX, int nY, bool bFlag);
    void UpdateProjectionInfo(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse, int nX,
                              int nY);
    // Moves, turns or scales the targets by the grabbed handle and the pointer's motion.
    void AdvanceManipulators(const OrlCameraDescription* pCamera, const OrlMouseState& cMouse,
                             OrlVec2& vecDelta, const SSnapSettings* pSnap);
    // Every target hears that it is moved from where it is to vecPoint (ReactToClickMove), seen along
    // vecLook; pObject is the object under the pointer, cLine the line through it.
    void MoveToPoint(const OrlVec3& vecPoint, const OrlVec3& vecLook, OrlDisplayObject* pObject,
                     OrlLine& cLine);
    // Ends a drag: no current mode.
    void EndManipulation();

    EModes GetCurrentMode() const { return m_eCurrentMode; }
    // Whether the current mode is a translation, rotation or scale handle.
    bool Translating() const
    {
        return m_eCurrentMode >= MODE_TRANSLATE_FIRST && m_eCurrentMode <= MODE_TRANSLATE_LAST;
    }
    bool Rotating() const
    {
        return m_eCurrentMode >= MODE_ROTATE_FIRST && m_eCurrentMode <= MODE_ROTATE_LAST;
    }
    bool Scaling() const { return m_eCurrentMode >= MODE_SCALE_FIRST && m_eCurrentMode <= MODE_SCALE_LAST; }
    EModes GetHoverMode() const { return m_eHoverMode; }
    unsigned int GetPartMask() const { return m_uiPartMask; }
    void SetPartMask(unsigned int uiMask) { m_uiPartMask = uiMask; }
    // The axes the handles follow: 0 global, 1 the parent's, 2 the object's own (local).
    enum ECoordinateSystem : int
    {
        COORDINATES_GLOBAL = 0,
        COORDINATES_PARENT = 1,
        COORDINATES_LOCAL = 2
    };
    void SetCoordinateSystem(ECoordinateSystem eSystem) { m_eCoordinateSystem = eSystem; }
    ECoordinateSystem GetCoordinateSystem() const { return m_eCoordinateSystem; }
    // How many times MoveToPoint ran.
    int GetMoveToPointCount() const { return m_nMoveToPointCount; }

private:
    std::vector<OrlDisplayObject*> m_vTargets;
    bool m_bManipulating = false;
    bool m_bAnalog = false;
    EModes m_eCurrentMode = MODE_NONE;
    EModes m_eHoverMode = MODE_NONE;
    unsigned int m_uiPartMask = c_uiAllParts;
    int m_nMoveToPointCount = 0;
    ECoordinateSystem m_eCoordinateSystem = COORDINATES_GLOBAL;
};
