#pragma once
// The six direct-editing handles of the kinds that are turned and moved as a whole (the proxy, the zone):
// three rotation rings about the frame's own X, Z and Y axes (in that order: the frame itself, the frame
// turned by -90 degrees about Z, and turned by -90 degrees about Y and X, each ring then tilted by 45
// degrees about its X axis) and three offset arrows along the X, Y and Z axes. Each kind gives the records
// the rings edit, the sizes and drag scales; the arrows edit the node's common X, Y and Z offsets.
//
// Threading: the GUI thread (the manipulator refreshes handles on every draw).

#include "model/node/CNode.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <vector>

struct SManipulatorHandle;

namespace dvkind
{
struct SFrameHandleSettings
{
    // The rings: their names, the records they edit and the drag divisor of each.
    const char* m_aszRingNames[3];
    int m_anRingRecords[3];
    float m_afRingDivisors[3];
    float m_fRingSize;
    float m_fRingInner;
    float m_fRingOuter;
    // The arrows: the distance of the handle along its axis, the size and the two drag divisors.
    float m_fArrowReach;
    float m_fArrowSize;
    float m_fArrowFirstDivisor;
    float m_fArrowSecondDivisor;
    float m_fThickness;
};

// Fills the six handles from the node's first-handle index on: the rings at vecPosition turned from
// matRings, the arrows along matArrows' axes with the node's own frame matFrame. A slot past the list
// stops the filling with the manipulator's warning; otherwise the node's handles-outdated mark is cleared.
void FillFrameHandles(CNode& cNode, std::vector<SManipulatorHandle>& vHandles,
                      const SFrameHandleSettings& sSettings, const OrlVec3& vecPosition,
                      const OrlMatrix3& matRings, const OrlMatrix3& matArrows, const OrlMatrix3& matFrame);
} // namespace dvkind
