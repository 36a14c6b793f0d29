// The property-bar rules and filter tabs, and the seven handles a selected cap offers the node manipulator: arcs about the centre of the cap's base
// plane for its angle, slope, displacement, offset and lip. They are rebuilt from the current values and
// the parent's spine on every append and update, on the GUI thread.
#include "generators/kind/FilterGroups.h"
#include "generators/kind/HandleDefinitions.h"
#include "generators/mesh/CCapNode.h"

#include "model/node/CSpineVertex.h"
#include "model/node/SManipulatorHandle.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"

namespace
{
// A flat ring sector.
constexpr int c_nKindRing = 4;

// Arc limits are radians while the turns are degrees. The first Slope row runs from 45 to 81
// degrees and the second from 99 to 135; Displacement and Offset both lie at 84.6 to 95.4, inside
// that gap, and stay apart by radius (2.52 to 3.06 against 2.16 to 2.43).
struct SCapHandle
{
    const char* m_szName;
    int m_nRecord;
    // Turns about z (degrees, added to -θ), then about y; then a second turn about z.
    float m_fTurnZ;
    float m_fTurnY;
    float m_fTurnZAgain;
    float m_fInner;
    float m_fOuter;
    int m_nSegments;
    float m_fStart;
    float m_fEnd;
    float m_fSecondDivisor;
    bool m_bFixedDirection;
};

// Both Slope rows edit the same record. The row order fixes each handle's place after
// m_nManipulatorHandleStart, and a row left out would be zero-filled with a null name.
const SCapHandle c_asHandles[CCapNode::c_nHandles] = {
    {"Angle", CCapNode::REC_ANGLE, 0.0f, 90.0f, 0.0f, 2.16f, 2.7f, 24, -0.7853982f, 0.7853982f, 500.0f,
     false},
    {"Slope", CCapNode::REC_SLOPE, 90.0f, 0.0f, 0.0f, 2.16f, 2.7f, 24, 0.7853982f, 1.4137167f, -250.0f,
     false},
    {"Slope", CCapNode::REC_SLOPE, 90.0f, 0.0f, 0.0f, 2.16f, 2.7f, 24, 1.7278761f, 2.3561945f, -250.0f,
     false},
    {"Displacement", CCapNode::REC_DISPLACEMENT_AMOUNT, 90.0f, 0.0f, 0.0f, 2.52f, 3.06f, 24, 1.4765486f,
     1.6650441f, 500.0f, true},
    {"Offset", CCapNode::REC_OFFSET, 90.0f, 0.0f, 0.0f, 2.16f, 2.43f, 24, 1.4765486f, 1.6650441f, 500.0f,
     true},
    {"Lip thickness", CCapNode::REC_LIP_THICKNESS, 0.0f, 90.0f, 0.0f, 0.9f, 1.44f, 12, 2.9059732f, 3.3772123f,
     -500.0f, true},
    {"Lip height", CCapNode::REC_LIP_HEIGHT, 90.0f, 0.0f, 90.0f, 0.9f, 1.44f, 24, 0.45867252f, 1.0995576f,
     250.0f, true},
};

} // namespace

DV_KIND_APPEND_HANDLES(CCapNode, c_nHandles);

void CCapNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                         const OrlCameraDescription* /*pCamera*/)
{
    // A negative start index means the node holds no place in the handle list, so the spine is not
    // even asked for.
    const std::vector<CSpineVertex>* pSpine =
        m_nManipulatorHandleStart >= 0 ? ClosedSpine(0, false) : nullptr;
    if (pSpine == nullptr || pSpine->empty())
    {
        return;
    }
    // The last spine vertex carries the cap; its position, frame and radius place all seven
    // handles.
    const CSpineVertex& S = pSpine->back();
    // The offset record counts in radii along the frame's z axis: 0.5 at radius 2 moves the centre
    // by 1.
    const OrlVec3 vecOrigin =
        S.m_vPosition + S.m_mFrame * OrlVec3(0.0f, 0.0f, RecordFloat(REC_OFFSET) * S.m_fRadius);
    // The angle record is a fraction of a full turn, so 0.25 gives 90 degrees.
    const float fTheta = 360.0f * RecordFloat(REC_ANGLE);
    for (int i = 0; i < c_nHandles; ++i)
    {
        const int nIndex = m_nManipulatorHandleStart + i;
        // The start index is known not to be negative here, so the upper bound is enough. Later
        // indices are higher still, hence the return; handles already written keep their values.
        if (nIndex >= static_cast<int>(vHandles.size()))
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                     GetName().c_str(), nIndex);
            return;
        }
        const SCapHandle& sRow = c_asHandles[i];
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
        sHandle.m_eShape = c_nKindRing;
        sHandle.m_pNode = this;
        // The property stays null until the node's properties have been added; the record index
        // below is set in either case.
        sHandle.m_pProperty = m_bPropertiesAdded.load() ? GetNodeEditProperty(sRow.m_nRecord) : nullptr;
        sHandle.m_nRecordIndex = sRow.m_nRecord;
        sHandle.m_vPosition = vecOrigin;
        sHandle.m_mOrientation = S.m_mFrame;
        // The turns must keep this order, since rotations about z and y do not commute. With an
        // angle of 0.25 a Slope row turns by 90 - 90 = 0 degrees here.
        sHandle.m_mOrientation.RotateZ(sRow.m_fTurnZ - fTheta);
        if (sRow.m_fTurnY != 0.0f)
        {
            sHandle.m_mOrientation.RotateY(sRow.m_fTurnY);
        }
        if (sRow.m_fTurnZAgain != 0.0f)
        {
            sHandle.m_mOrientation.RotateZ(sRow.m_fTurnZAgain);
        }
        sHandle.m_strName = sRow.m_szName;
        sHandle.m_fInnerRadius = sRow.m_fInner;
        sHandle.m_fOuterRadius = sRow.m_fOuter;
        sHandle.m_nSegments = sRow.m_nSegments;
        sHandle.m_fArcStart = sRow.m_fStart;
        sHandle.m_fArcEnd = sRow.m_fEnd;
        sHandle.m_fDragScale2 = sRow.m_fSecondDivisor;
        sHandle.m_fSize = 1.8f;
        sHandle.m_bPixelTravel = true;
        sHandle.m_bFixedDirection = sRow.m_bFixedDirection;
        sHandle.m_fThickness = 0.027f;
    }
}

// The property list is ignored, so the tabs do not depend on it. The "Displacement:" pattern is
// given to two tabs, Geometry and Displacement.
void CCapNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                               const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Geometry", "Forces:|Cap:|Displacement:");
    Add("Displacement", "Displacement:");
    Add("Material", ":Material|Lightmap");
    Add("Segments", "Segments:");
    Add("LOD", "Dynamic LOD:");
}
