#pragma once
// The control points of a drawn stroke, shared by the spine-based kinds whose hand-drawn spine follows a
// chain of cubic Bezier segments: one scene object per stroke point (a curve point, the handle after it and
// the handle before the next), made, placed, styled and linked along the chain. The model owns the objects
// and lists them; the node keeps them in stroke order. GUI thread only.

#include "model/node/CNode.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <vector>

class CControlPoint;

namespace dvkind
{
// Refreshes vPoints, one control point per world point of the stroke (vWorld), whose drawn form (in the
// drawing frame, unscaled) is vLocal. A list of another count is
// handed back to the model first (its points go from the model's list, and the node's KillControlPoints
// empties vPoints), the hand-drawn record's offsets reset when their count differs and its styles resized.
// Point i sits at vecStart + matPlacement x (drawn point i x fScale), drawn with -vecSinkOffset; new
// points are registered with the model and then linked along the chain: a curve point to its handles and
// to the curve points either side, a handle to its curve point and to the curve point beyond its
// neighbour. A stroke that is not 3s + 1 points long links to no point past its end. Without a model
// nothing is kept.
void UpdateStrokeControlPoints(CNode& cNode, CNode::SHandDrawnData* pData, const std::vector<OrlVec3>& vLocal,
                               const std::vector<OrlVec3>& vWorld, const OrlMatrix3& matDrawingFrame,
                               std::vector<CControlPoint*>& vPoints, const OrlMatrix3& matPlacement,
                               float fScale, const OrlVec3& vecStart, const OrlVec3& vecSinkOffset);
} // namespace dvkind
