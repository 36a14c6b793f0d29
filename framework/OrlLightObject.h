#pragma once
// OrlLightObject: the display object of a scene light. What it adds is the allocation of the eight
// fixed-function GL lights among the objects that draw with one: each asks for a free light while it is
// drawn (GetLightIndex) and enables it itself; the 3D view frees them all at the start of every frame
// (ResetIndexCounter). A light is free while GL has it disabled, so one that its user never enabled is
// handed out again.
//
// Threading: GUI thread only, with the drawing view's context current.

#include "framework/OrlDisplayObject.h"

class OrlLightObject : public OrlDisplayObject
{
public:
    // The number of fixed-function lights handed out.
    static constexpr unsigned int c_uiLightCount = 8;

    OrlLightObject() = default;
    // Copies the display-object part.
    OrlLightObject(const OrlLightObject& cSource) = default;
    OrlLightObject& operator=(const OrlLightObject& cSource) = default;
    ~OrlLightObject() override = default;

    // The GL light name (GL_LIGHT0 + i) of the first of the eight lights, in order, that is not enabled;
    // it is not enabled here. With all eight enabled: a warning on the console and all bits set (-1),
    // which callers take as no light available.
    static unsigned int GetLightIndex();
    // Disables GL_LIGHT0 to GL_LIGHT7.
    static void ResetIndexCounter();
};
