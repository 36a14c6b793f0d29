#pragma once
// What the leaf kinds' direct editing shares: a handle slot of the manipulator's list with the warning a
// kind prints when its list is too short, a flat ring filled from one row of a kind's ring table, and the
// cross that marks a lighting anchor among a selected node's extras (KindHandlesDraw.cpp, GUI thread with
// a current OpenGL context).

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <vector>

class CNode;
class OrlProperty;
struct SManipulatorHandle;

namespace dvkind
{
// What the console is told of a handle past the list's end.
enum class EHandleWarning
{
    NONE,
    // "... out of bounds [index of count]".
    INDEX_OF_COUNT,
    // "... out of bounds [node name, index]".
    NODE_NAME
};

// Handle nStart + nOffset of vHandles, reset and owned by cNode (and its generator), drags by the second
// measure; null, with eWarning on the console, when nStart is negative or the list ends before it.
SManipulatorHandle* HandleSlot(std::vector<SManipulatorHandle>& vHandles, int nStart, int nOffset,
                               CNode& cNode, EHandleWarning eWarning);

// One flat ring sector of a kind's gizmo.
struct SRingRow
{
    const char* m_szName;
    int m_nRecord;
    // The generator's record a drag edits while the generator is edited; -1 for none.
    int m_nGeneratorProperty;
    int m_nPoints;
    float m_fHalfArc;
    // Both drag divisors.
    float m_fDivisor;
    // The ring's band takes hits (the first option flag).
    bool m_bBandHits;
};

// A flat ring (kind 4) from sRow about vecCentre in matFrame, radii fInner to fOuter, its arc ±half arc,
// editing pNodeProperty in node editing.
void FillRingHandle(SManipulatorHandle& sHandle, const SRingRow& sRow, const OrlMatrix3& matFrame,
                    const OrlVec3& vecCentre, float fInner, float fOuter, OrlProperty* pNodeProperty);

// A three-axis cross of half-size fHalf at vecCentre in the current colour and line width.
void DrawCross(const OrlVec3& vecCentre, float fHalf);
// A three-axis cross of half-size fHalf at vecCentre in vecColour, drawn two pixels wide; the line width
// is 1 again after it.
void DrawAnchorCross(const OrlVec3& vecCentre, float fHalf, const OrlVec4& vecColour);
} // namespace dvkind
