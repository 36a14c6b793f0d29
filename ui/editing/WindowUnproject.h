#pragma once
// The world point under a window point at a window depth (0 near, 1 far), through a camera record's
// matrices and viewport, for the manipulators that follow the pointer. False when the point cannot be
// unprojected or comes out non-finite; vecOut is then left alone.
//
// Threading: any thread; it reads only the record.

#include "framework/OrlVector.h"

class OrlCameraDescription;

bool UnprojectWindowPoint(const OrlCameraDescription& cCamera, double dX, double dY, double dDepth,
                          OrlVec3& vecOut);
