#pragma once
// SManipulatorHandle: one handle that a node kind publishes for direct editing in the views. Node kinds
// append default-constructed handles to the manipulator's list and fill them; the node manipulator
// (in the user interface) names this record as its handle type (CNodeManipulator::SHandle), draws the
// handle by its shape and turns a drag into a change of the property it binds. The manipulator's own
// tool handles are records of the same kind with a tool bit.

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <string>
#include <vector>

class CGenerator;
class CNode;
class OrlProperty;

struct SManipulatorHandle
{
    // How the manipulator draws the handle: 4 a flat ring sector, 5 an arrow, 6 a disc; any other shape is
    // neither drawn nor hit.
    int m_eShape = 0;
    // The node and generator the handle edits; not owned.
    CNode* m_pNode = nullptr;
    CGenerator* m_pGenerator = nullptr;
    // The node's own property that a drag edits in node editing; not owned, null for none.
    OrlProperty* m_pProperty = nullptr;
    // Orientation of flat rings and tool handles (discs face the camera instead).
    OrlMatrix3 m_mOrientation;
    // World centre of the handle; the base of an arrow.
    OrlVec3 m_vPosition{0.0f, 0.0f, 0.0f};
    // Disc radius in world units, arrow width factor, tool handle sizes.
    float m_fSize = 1.0f;
    // A drag changes the property by the pointer's travel along the drag line / m_fDragScale, or, with
    // m_bPixelTravel, by its travel in pixels / m_fDragScale2. A scale of 0 gives no travel.
    float m_fDragScale = 1.0f;
    float m_fDragScale2 = 1.0f;
    bool m_bPixelTravel = false;
    // The generator's derived property (CGenerator::GetDerivedProperty) and force property
    // (CGenerator::GetForceProperty) that a drag edits while the generator is edited; -1 for none.
    int m_nDerivedPropertyIndex = -1;
    int m_nForcePropertyIndex = -1;
    // The property record the handle belongs to in its kind's table; -1 for none.
    int m_nRecordIndex = -1;
    // The handle's name: shown beside the pointer, the undo label and the edit text.
    std::string m_strName;
    // A flat ring sector: radius factors (in handle scales), segment count and arc (radians).
    float m_fInnerRadius = 0.0f;
    float m_fOuterRadius = 0.0f;
    int m_nSegments = 2;
    float m_fArcStart = 0.0f;
    float m_fArcEnd = 0.0f;
    // A hit yields the recorded window drag line instead of two corners of the hit triangle.
    bool m_bUseScreenLine = false;
    bool m_bFirstSwitch = false;
    // Drawn at 40 per cent brightness.
    bool m_bDimmed = false;
    // A drag does not edit the property.
    bool m_bReadOnly = false;
    float m_fLastNumber = 0.0f;
    // An arrow's tip.
    OrlVec3 m_vTip{0.0f, 0.0f, 0.0f};
    // A drag keeps the handle's direction.
    bool m_bFixedDirection = false;
    // Line thickness factor.
    float m_fThickness = 1.0f;
    // A drag follows the ring's middle segment instead of the segment under the pointer.
    bool m_bMiddleSegment = false;
    // Option flags 2 to 5 of the handle, read by the manipulator's hit test.
    bool m_abOptions[4] = {false, false, false, false};
    // The handle takes part at all; hover tests it; drawn with full alpha.
    bool m_bEnabled = true;
    bool m_bPickable = true;
    bool m_bOpaque = false;
    // How near the pointer must come to the handle's lines to hit it; 0 leaves the manipulator's own.
    float m_fLineTolerance = 0.0f;
    // 0 for node and generator handles; the tool bit of one of the manipulator's own handles.
    int m_nToolBit = 0;
    // A generator property that a drag edits directly; not owned.
    OrlProperty* m_pGeneratorProperty = nullptr;
    // Written by the manipulator's draw: the window points of the drawn shape (z 0) for the hit test, the
    // world points matching them where a drawer records them, the window drag lines, whether a point
    // failed to project, and (for tool handles) whether the handle is shown this frame.
    std::vector<OrlVec3> m_vScreenOutline;
    std::vector<OrlVec3> m_vWorldOutline;
    OrlVec2 m_vScreenLineStart{0.0f, 0.0f};
    OrlVec2 m_vScreenLineEnd{0.0f, 0.0f};
    OrlVec2 m_vScreenLine2Start{0.0f, 0.0f};
    OrlVec2 m_vScreenLine2End{0.0f, 0.0f};
    // The drag also follows a second line.
    bool m_bTwoAxes = false;
    bool m_bClipped = false;
    bool m_bVisible = false;

    // Whether the handle names a generator property (a derived or force property index, or a direct one).
    bool ValidForGeneratorEdit() const
    {
        return m_nDerivedPropertyIndex != -1 || m_nForcePropertyIndex != -1 ||
               m_pGeneratorProperty != nullptr;
    }
};
