#pragma once
// SManipulatorHandle: one handle that a node kind publishes for direct editing in the views. Node kinds
// append default-constructed handles to the manipulator's list and fill them; the node manipulator
// (in the user interface) names this record as its handle type, draws the handle by its kind and turns
// a drag into a change of the edited record's value.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <string>
#include <vector>

class CGenerator;
class CNode;
class OrlProperty;

struct SManipulatorHandle
{
    // How the manipulator draws the handle (4: a flat ring sector).
    int m_nKind = 0;
    // The node and generator the handle edits; not owned.
    CNode* m_pNode = nullptr;
    CGenerator* m_pGenerator = nullptr;
    OrlMatrix3 m_matFrame;
    OrlVec3 m_vecCentre{0.0f, 0.0f, 0.0f};
    float m_fSize = 1.0f;
    // A drag changes the record's value by the second drag measure / the second divisor when
    // m_bSecondMeasure is set, else by the first measure / the first divisor.
    float m_fFirstDivisor = 1.0f;
    float m_fSecondDivisor = 1.0f;
    bool m_bSecondMeasure = false;
    // The property record that a drag edits; -1 for none.
    int m_nRecordIndex = -1;
    std::string m_strName;
    // A ring sector: radii, point count and arc (radians).
    float m_fRingInner = 0.0f;
    float m_fRingOuter = 0.0f;
    int m_nPoints = 0;
    float m_fArcStart = 0.0f;
    float m_fArcEnd = 0.0f;
    bool m_bFirstSwitch = false;
    bool m_bDimmed = false;
    float m_fLastNumber = 0.0f;
    // The node's own property that a drag edits in node editing mode; not owned, null for none.
    OrlProperty* m_pNodeProperty = nullptr;
    // The force whose per-node offset the handle edits (its index in the node's force list); -1 for none.
    int m_nForceIndex = -1;
    // Shown while the pointer rests on the handle.
    std::string m_strHoverText;
    // An arrow's tip.
    OrlVec3 m_vecTip{0.0f, 0.0f, 0.0f};
    // A drag keeps the handle's direction; a locked handle takes no drag.
    bool m_bFixedDirection = false;
    bool m_bLocked = false;
    // Line thickness factor.
    float m_fThickness = 1.0f;
    // A drag follows the ring's middle segment instead of the segment under the pointer.
    bool m_bMiddleSegment = false;
    // The generator's property (its record index) and force (its index in the generator's force
    // groups) that a drag edits while the generator is edited instead of the node; -1 for none.
    int m_nGeneratorPropertyIndex = -1;
    int m_nGeneratorForceIndex = -1;
    // Option flags 2 to 5 of the handle, read by the manipulator's hit test.
    bool m_abOptions[4] = {false, false, false, false};
    // The handle takes part in drawing and hit tests.
    bool m_bEnabled = true;
    // How near the pointer must come to the handle's lines to hit it; 0 leaves the manipulator's own.
    float m_fLineTolerance = 0.0f;
    // Written by the manipulator's draw: the window points of the drawn shape (z 0) for the hit test,
    // the window drag line of a ring sector, and whether a point failed to project.
    std::vector<OrlVec3> m_vScreenOutline;
    OrlVec2 m_vScreenLineStart{0.0f, 0.0f};
    OrlVec2 m_vScreenLineEnd{0.0f, 0.0f};
    bool m_bClipped = false;
};
