#pragma once
// CTravelerNavigation: navigation type 2 ("Traveler") of a program camera, a walk-through mode. The camera
// turns on the spot and moves itself; the pivot stays |camera offset| in front of it. It reads the mouse
// buttons directly (not the control scheme) and none of the program-wide inversion flags: the left button
// turns and walks (level, or along the full view with Shift), left and middle turn and pitch, the middle
// button slides sideways and raises or lowers the camera (pans in the view plane with Shift), and the
// wheel tilts the view. Its speeds are smaller than the other modes': translation 0.0075 and rotation
// 0.25 per unit of framed size.
//
// Threading: GUI thread only.

#include "render/camera/CNavigationKind.h"

class CTravelerNavigation : public CNavigationKind<CTravelerNavigation, CNavigation::NAVIGATION_TRAVELER>
{
public:
    explicit CTravelerNavigation(OrlDisplayObject* pCamera);

    void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) override;
    void MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved) override;
    // Places the camera twice the box's largest side from the pivot along right x up (tilted a little
    // when that is straight up or down) and turns it to look at the pivot, level.
    void Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp) override;
    // Levels the camera where it stands: it keeps its heading and pitch (±90 degrees when it looks
    // straight down or up), loses any roll, takes the traveler's speeds, and the pivot is put back in
    // front of it.
    void ReOrient() override;

    // The pivot |camera offset| in front of the camera.
    void UpdatePivot();
};
