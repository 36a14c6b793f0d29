#pragma once
// OrlCameraDescription: the camera record of one view, as the cameras fill it for drawing and for
// screen-space measures (the view direction and the matrices and viewport in the layout gluProject takes).

#include "framework/OrlVector.h"

class OrlCameraDescription
{
public:
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    // The direction the camera looks in.
    OrlVec3 m_vecDirection{0.0f, 0.0f, -1.0f};
    // Column-major, as OpenGL stores them.
    double m_adModelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_adProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // x, y, width, height.
    int m_anViewport[4] = {0, 0, 0, 0};
};
