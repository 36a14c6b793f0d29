#pragma once
// OrlClippingPlaneObject: the display object of a user clipping plane. What it adds is the allocation of
// six fixed-function clipping planes among the objects that draw with one, as OrlLightObject does for
// lights: a plane is free while GL has it disabled, a user takes the lowest free one and enables it, and
// the 3D view frees them all at the start of every frame. Six are handed out, the number every GL
// implementation has, even where the driver offers more.
//
// Threading: GUI thread only, with the drawing view's context current.

#include "framework/OrlDisplayObject.h"

class OrlClippingPlaneObject : public OrlDisplayObject
{
public:
    // The number of clipping planes handed out.
    static constexpr unsigned int c_uiClippingPlaneCount = 6;

    OrlClippingPlaneObject() = default;
    // Copies the display-object part.
    OrlClippingPlaneObject(const OrlClippingPlaneObject& cSource) = default;
    OrlClippingPlaneObject& operator=(const OrlClippingPlaneObject& cSource) = default;
    ~OrlClippingPlaneObject() override = default;

    // The GL name (GL_CLIP_PLANE0 + i) of the first of the six planes, in order, that is not enabled; it
    // is not enabled here. With all six enabled: a warning on the console and all bits set (-1), which
    // callers take as no plane available.
    static unsigned int GetClippingPlaneIndex();
    // Disables GL_CLIP_PLANE0 to GL_CLIP_PLANE5.
    static void ResetIndexCounter();
};
