#pragma once
// CNodeManipulator: the handles by which a 3D view edits the nodes of the model directly (spine points,
// free-hand tools). The display system holds one by value, advances it with the application time and
// has it draw in every view. This form has no handles yet: it draws nothing, never changes with time and
// leaves the transform manipulator's handles shown.
//
// Threading: GUI thread only; Draw needs the view's OpenGL context.

class OrlCameraDescription;

class CNodeManipulator
{
public:
    // One time step at fTime seconds; true when the handles changed.
    bool Advance(float fTime);
    void Draw(const OrlCameraDescription* pCamera, bool bActiveView, bool bTransformManipulating);
    // True while the node handles stand in for the transform manipulator's.
    bool HideStandardGizmos() const { return false; }
};
