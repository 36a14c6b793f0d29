#pragma once
// Window points and world points through a camera record's matrices and viewport, for the manipulators
// that follow the pointer and record what they draw.
//
// Threading: any thread; they read only the record.

#include "framework/OrlVector.h"

class OrlCameraDescription;

// The world point under a window point at a window depth (0 near, 1 far). False when the point cannot
// be unprojected or comes out non-finite; vecOut is then left alone.
bool UnprojectWindowPoint(const OrlCameraDescription& cCamera, double dX, double dY, double dDepth,
                          OrlVec3& vecOut);
// The window point of a world point (z 0): false when the projection fails or the point lies outside
// the depth range.
bool ProjectToWindowPoint(const OrlCameraDescription& cCamera, const OrlVec3& vecPoint, OrlVec3& vecWindow);
