#pragma once
// The size of a screen pixel in world units at a point of a view, as objects that keep a fixed size on
// screen (control points, edit helpers) measure it.
//
// Threading: GUI thread, inside the draw pass.

#include "framework/OrlVector.h"

class OrlCameraDescription;

// World units per pixel at vecPoint: one over the pixel distance between the projections of vecPoint and
// of vecPoint plus the camera's right axis, through the record's double matrices and viewport. The record's
// m_fUnitsPerPixel when a projection fails or the two land on the same pixel or the distance is not finite.
float UnitsPerPixelAt(const OrlCameraDescription& cCamera, const OrlVec3& vecPoint);
