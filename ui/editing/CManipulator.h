#pragma once
// CManipulator: the transform manipulator of a 3D view, which moves, turns and scales the selected
// objects with handles drawn over them. The display system holds one by value and asks it, every frame,
// whether it has targets and is manipulating, lets it advance while a continuous manipulation runs and
// has it draw its handles in each view and its 2D overlay over the window. This form has no targets yet:
// it draws nothing and never manipulates.
//
// Threading: GUI thread only; the drawing members need the view's OpenGL context.

class OrlCameraDescription;

class CManipulator
{
public:
    // Whether objects are attached to the handles.
    bool HasTargets() const { return m_bHasTargets; }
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
    EModes GetCurrentMode() const { return m_eCurrentMode; }
    // The axes the handles follow: 0 global, 1 the parent's, 2 the object's own (local).
    enum ECoordinateSystem : int
    {
        COORDINATES_GLOBAL = 0,
        COORDINATES_PARENT = 1,
        COORDINATES_LOCAL = 2
    };
    void SetCoordinateSystem(ECoordinateSystem eSystem) { m_eCoordinateSystem = eSystem; }
    ECoordinateSystem GetCoordinateSystem() const { return m_eCoordinateSystem; }

private:
    EModes m_eCurrentMode = MODE_NONE;
    ECoordinateSystem m_eCoordinateSystem = COORDINATES_GLOBAL;
    bool m_bHasTargets = false;
    bool m_bManipulating = false;
    bool m_bAnalog = false;
};
