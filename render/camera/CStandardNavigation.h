#pragma once
// CStandardNavigation: the default navigation of a program camera ("Standard", type 0). The camera orbits
// the pivot about the world's up axis (+Z) and its own right axis, dollies towards and away from it, pans
// the pivot and the camera together in the view plane, and with Shift carries the pivot along the view.
// Which drag does what is the application's control scheme (OrlSysApp::ShouldBeRotating, ShouldBeZooming,
// ShouldBePanning); the program-wide inversion flags flip each motion. Panning and pivot travel are faster
// far from the pivot (distance / longest extent + 0.1), and the camera never comes closer to the pivot
// than 0.001 of the longest extent.
//
// Threading: GUI thread only.

#include "render/camera/CNavigationKind.h"

class OrlSysApp;

class CStandardNavigation : public CNavigationKind<CStandardNavigation, CNavigation::NAVIGATION_STANDARD>
{
public:
    explicit CStandardNavigation(OrlDisplayObject* pCamera);

    // One notch (120) multiplies the distance to the pivot by 1.12 (0.88 reversed).
    void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) override;
    void MouseMotion(const OrlMouseState& cMouse, const OrlVec2& vecMotion, bool& bMoved) override;
    // Takes the framing scales from the box and backs away from the pivot by twice its largest side; an
    // unrotated camera first gets the default view Rot(X, 90) x Rot(Y, -45). The directions are not used.
    void Zoom(const OrlBox3& cBox, const OrlVec3& vecRight, const OrlVec3& vecUp) override;
    // Turns the camera where it stands to look at the pivot, with no roll (pitch 0 straight above it).
    void ReOrient() override;
    // The pivot as a white cross of half-size fSize in the parent's space: faint where geometry hides it,
    // full where it is in front.
    void DrawPivot(float fSize) override;

protected:
    // The camera's offset from the pivot, refreshed after every change of the camera.
    void UpdateCameraToPivot();
    // The zoom drag shared with the trackball: in scheme 1 the vertical motion is dy - dx; with
    // bCarryPivot the pivot travels along the view (nothing when the longest extent is 0), otherwise the
    // distance fDistance changes (dolly).
    void ZoomDrag(const OrlVec2& vecMotion, const OrlMatrix4& matRotation, bool bCarryPivot,
                  float& fDistance);
    // The pan shared with the trackball: the pivot moves in the view plane (nothing when the longest
    // extent is 0).
    void PanDrag(const OrlVec2& vecMotion, const OrlMatrix4& matRotation, float fDistance);
    // Puts the camera fDistance behind the pivot along the rotation's view and refreshes the offset.
    void PlaceBehindPivot(const OrlMatrix4& matRotation, float fDistance);
    // What MouseMotion leaves to the kind of navigation. The rotate drag's turn of matRotation by the
    // motion at fDegreesPerPixel: here about the world's up axis, then about the camera's right axis.
    virtual void TurnDrag(OrlMatrix4& matRotation, const OrlVec2& vecMotion, float fDegreesPerPixel) const;
    // Whether a zoom drag carries the pivot along the view: here Shift without Alt.
    virtual bool CarriesPivot(OrlSysApp& cApp) const;
    // Whether a targeted camera keeps its pivot at the origin, before and after every drag: here yes.
    virtual bool PinsTargetedPivot() const { return true; }
};
