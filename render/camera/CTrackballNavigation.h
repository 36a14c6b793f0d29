#pragma once
// CTrackballNavigation: navigation type 1 ("Trackball") of a program camera. It is the standard mode
// except that rotation happens about the camera's own axes (no fixed up direction: the camera can tumble
// over the top of the pivot), Shift with a zoom drag always carries the pivot, framing a box also sets the
// camera's orientation from the given right and up directions, and re-orienting keeps the orientation and
// the offset from the pivot, so that a new pivot carries the camera along.
//
// Threading: GUI thread only.

#include "render/camera/CStandardNavigation.h"

class CTrackballNavigation
    : public CNavigationKind<CTrackballNavigation, CNavigation::NAVIGATION_TRACKBALL, CStandardNavigation>
{
public:
    explicit CTrackballNavigation(OrlDisplayObject* pCamera);

    // The camera's axes become right, up and right x up; it looks at the pivot from twice the box's
    // largest side along that view.
    void Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp) override;
    void ReOrient() override;

protected:
    // The rotate drag turns about the camera's own up, then right axis.
    void TurnDrag(OrlMatrix4& matRotation, const OrlVec2& vecMotion, float fDegreesPerPixel) const override;
    // Shift alone carries the pivot.
    bool CarriesPivot(OrlSysApp& cApp) const override;
    // A targeted trackball keeps its pivot where it is.
    bool PinsTargetedPivot() const override { return false; }
};
