#pragma once
// The per-vertex wind values that game files carry in the legacy wind modes, decoded from a compiled
// vertex's sixteen wind words (w0 to w15) into the files' packed forms: the raw XML format and the
// game-engine model files write the same numbers.

#include "framework/OrlVector.h"

class OrlMatrix3;

// A unit direction in one float: x in the integer part (17 steps), y and z in the first and second
// hexadecimal digits of the fraction (16 steps each). (0, 0, 1) gives 8.49609375, the zero vector
// 8.46484375. Single precision throughout.
float PackNormalizedFloatSDK(const OrlVec3& vec);

// The branch direction of word w1 (three signed fractions of 0.01 w1, w1 and 100 w1, taken in double
// precision), in export axes, packed.
float LegacyWindBranchDirection(float fW1, const OrlMatrix3& mtxExport);

// The three values of leaves, fronds and other geometry (by geometry type) from the wind words, their
// directions in export axes and packed; 0, 0, 0 for other types.
OrlVec3 LegacyWindNonBranch(const float* pWind, int nGeometryType, const OrlMatrix3& mtxExport);
