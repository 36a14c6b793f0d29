/*
 * Fills the handle list that a selected branch shows in the node manipulator.
 * AppendManipulatorHandles grows the list and FillOutManipulatorHandles writes into it from
 * m_nManipulatorHandleStart; UpdateManipulatorHandles repeats only the writing, so the number of
 * slots must still fit the branch. The ring builders come first, for branches that are not hand
 * drawn, and the force arrows follow. All of them share one running index that is advanced before
 * each write, and a write past the end of the list prints a warning and stops. The last function
 * stands apart and finds the radius and outward direction for a position beside the spine.
 */
#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeRecords.h"
#include "model/node/SManipulatorHandle.h"

#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"

#include <string>
#include <vector>

// The handles a selected branch publishes to the node manipulator: rings that drag one record of the
// node, and an arrow per force that can act on it. GUI thread only.

namespace
{
// Turns degrees into radians; a half arc of 20 becomes about 0.349.
constexpr float c_fDegrees = 3.14159265358979f / 180.0f;

// The fixed description of one ring, which WriteRing copies into a handle together with a frame,
// position and size.
struct SRing
{
    const char* m_szName;
    // Path of the record the ring edits. It is looked up by this text, so it must match the
    // record's name exactly.
    const char* m_szRecord;
    float m_fInner;
    float m_fOuter;
    int m_nSegments;
    // Half the arc, in degrees.
    float m_fHalfArc;
    // Turn about the X axis, in degrees, applied to the ring's frame by BuildGeneralGizmo.
    // BuildDisplacementGizmo does its own turning and leaves this at 0.
    float m_fTurnX;
    float m_fWorldDivisor;
    float m_fScreenDivisor;
    bool m_bScreenMeasure;
    bool m_bMiddleSegment;
};

// The drawn size of a force's arrow, in world units.
constexpr float c_fForceArrowSize = 1.0f;
} // namespace

void CBranchNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* pCamera)
{
    // Without computed samples there is nowhere to place a handle. The start of -1 makes later
    // updates return at once instead of writing into slots that belong to another node.
    if (m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        m_nManipulatorHandleStart = -1;
        return;
    }
    CNode::AppendManipulatorHandles(vHandles, pCamera);
    // Six is the five rings of BuildGeneralGizmo plus the one of BuildDisplacementGizmo. Adding or
    // removing a ring there means changing this number, or the force arrows run out of slots or
    // leave some unfilled.
    const std::size_t uiRings = m_pHandDrawn == nullptr ? 6 : 0;
    vHandles.resize(vHandles.size() + uiRings + m_vForceOffsetProperties.size());
    FillOutManipulatorHandles(vHandles, pCamera);
}

void CBranchNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                           const OrlCameraDescription* pCamera)
{
    FillOutManipulatorHandles(vHandles, pCamera);
}

void CBranchNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                            const OrlCameraDescription* pCamera)
{
    const int nFirst = m_nManipulatorHandleStart;
    // The builders below index the samples without checking, so this test has to come first.
    // Returning here also leaves m_bHandlesStale set if it was.
    if (nFirst < 0 || static_cast<std::size_t>(nFirst) >= vHandles.size() ||
        m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        return;
    }
    // Starts one before the first slot because each writer advances the index before it uses it.
    int nIndex = nFirst - 1;
    if (m_pHandDrawn == nullptr)
    {
        // The displacement ring is skipped if the general rings ran out of room, since its slot
        // would lie further on still.
        if (BuildGeneralGizmo(vHandles, pCamera, 0.0f, nIndex))
        {
            BuildDisplacementGizmo(vHandles, pCamera, 0.0f, nIndex);
        }
    }
    for (std::size_t j = 0; j < m_vForceOffsetProperties.size(); ++j)
    {
        ++nIndex;
        if (static_cast<std::size_t>(nIndex) >= vHandles.size())
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                     GetName().c_str(), nIndex);
            break;
        }
        const SForceOffsetProperty& sOffset = m_vForceOffsetProperties[j];
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
        // On an update the slot still holds the previous handle, so it is reset before the fields
        // are filled.
        sHandle = SManipulatorHandle();
        const float s = c_fForceArrowSize;
        sHandle.m_nKind = 5;
        sHandle.m_pNode = this;
        sHandle.m_pGenerator = m_pGenerator;
        sHandle.m_matFrame = OrlMatrix3(true);
        // An entry without a force still gets its handle, which keeps one slot per entry, as
        // AppendManipulatorHandles counted them.
        const OrlVec3 vecForce = sOffset.m_pForce != nullptr ? sOffset.m_pForce->GetTranslation() : OrlVec3();
        // The arrow floats above the force: for a force at height 10 it runs from 11 to 12.
        sHandle.m_vecCentre = vecForce + OrlVec3(0.0f, 0.0f, s);
        sHandle.m_vecTip = sHandle.m_vecCentre + OrlVec3(0.0f, 0.0f, s);
        sHandle.m_pNodeProperty = sOffset.m_pProperty;
        sHandle.m_nRecordIndex = -1;
        // The index of the entry is given only when the force is enabled on the generator; -1
        // marks an arrow whose force is not.
        sHandle.m_nForceIndex = sOffset.IsEnabledOnGenerator() ? static_cast<int>(j) : -1;
        sHandle.m_fSize = 0.25f * s;
        sHandle.m_fThickness = 0.1f * s;
        sHandle.m_fFirstDivisor = 10.0f;
        sHandle.m_strName = sOffset.m_pForce != nullptr ? sOffset.m_pForce->GetName() : std::string();
    }
    // Cleared after all slots are written, so the flag does not drop while the handles are only
    // partly up to date.
    m_bHandlesStale.store(false);
}

namespace
{
// Writes one ring at vHandles[nIndex + 1]; false (with the warning) past the end of the list.
bool WriteRing(std::vector<SManipulatorHandle>& vHandles, int& nIndex, CBranchNode& cNode, const SRing& sRing,
               const OrlMatrix3& matFrame, const OrlVec3& vecPosition, float fSize, float fThickness)
{
    // The caller's index moves on even when the write fails.
    ++nIndex;
    if (static_cast<std::size_t>(nIndex) >= vHandles.size())
    {
        OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", nIndex,
                 static_cast<int>(vHandles.size()));
        return false;
    }
    const int nRecord = CBranchNode::FindRecord(sRing.m_szRecord);
    SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
    sHandle = SManipulatorHandle();
    sHandle.m_nKind = 4;
    sHandle.m_pNode = &cNode;
    sHandle.m_pGenerator = cNode.m_pGenerator;
    // The edit property is asked for only once the node's properties have been added; until then
    // the handle carries the record index and a null property.
    sHandle.m_pNodeProperty = cNode.m_bPropertiesAdded.load() ? cNode.GetNodeEditProperty(nRecord) : nullptr;
    sHandle.m_nRecordIndex = nRecord;
    sHandle.m_nForceIndex = -1;
    sHandle.m_strName = sRing.m_szName;
    sHandle.m_vecCentre = vecPosition;
    sHandle.m_matFrame = matFrame;
    sHandle.m_fRingInner = sRing.m_fInner;
    sHandle.m_fRingOuter = sRing.m_fOuter;
    sHandle.m_nPoints = sRing.m_nSegments;
    // The arc lies evenly about zero, so the frame passed in decides which way the middle of the
    // ring faces.
    sHandle.m_fArcStart = -sRing.m_fHalfArc * c_fDegrees;
    sHandle.m_fArcEnd = sRing.m_fHalfArc * c_fDegrees;
    sHandle.m_fSize = fSize;
    sHandle.m_fThickness = fThickness;
    sHandle.m_fFirstDivisor = sRing.m_fWorldDivisor;
    sHandle.m_fSecondDivisor = sRing.m_fScreenDivisor;
    sHandle.m_bSecondMeasure = sRing.m_bScreenMeasure;
    sHandle.m_bMiddleSegment = sRing.m_bMiddleSegment;
    return true;
}
} // namespace

// Writes the five rings for angle, noise, gravity and length, all centred on the second spine
// sample, or on the first if there is only one. The samples must not be empty. False means that
// the list ended before all five were written.
bool CBranchNode::BuildGeneralGizmo(std::vector<SManipulatorHandle>& vHandles,
                                    const OrlCameraDescription* /*pCamera*/, float /*fUnused*/, int& nIndex)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const CSpineVertex& sSecond = vSamples[vSamples.size() > 1 ? 1 : 0];
    OrlVec3 vecAnchor;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    // Only the frame is taken from the anchor at 0.2 along the branch, not its position. If no
    // anchor can be computed, the sample's own frame serves instead.
    if (!ComputeAnchorPoint(0.2f, 0.0f, 0, vecAnchor, matFrame, matAttachment, fStart, fLimit, nullptr, 0,
                            nullptr, false))
    {
        matFrame = sSecond.m_mFrame;
    }
    OrlVec3 vecUp = m_matStartOrientation.Column(2);
    vecUp.Normalize();
    // Turns the frame about its own Z axis toward the start orientation's third axis, so the rings
    // follow the way the branch was set out.
    OrientMatrixToVectorAroundAxis(vecUp, matFrame * OrlVec3(0.0f, 1.0f, 0.0f),
                                   matFrame * OrlVec3(0.0f, 0.0f, 1.0f), matFrame);
    matFrame.RotateZ(180.0f);

    const bool bAbsolute = RecordFloat(REC_LENGTH_ABSOLUTE) > 0.0f;
    // The first Start angle ring, Noise and Gravity are turned to nearly the same angle, 120, 118
    // and 125 degrees. What keeps them apart is their radii: 2.8 to 3.25, 3.4 to 3.625 and 3.775
    // to 4.0. The last ring edits the absolute length if that record is above zero, otherwise the
    // length relative to the parent.
    const SRing asRings[] = {
        {"Start angle", "Spine:Orientation:Start angle", 2.8f, 3.25f, 39, 20.0f, 120.0f, -500.0f, -500.0f,
         true, false},
        {"Start angle", "Spine:Orientation:Start angle", 2.8f, 3.25f, 39, 20.0f, 60.0f, -500.0f, -500.0f,
         true, false},
        {"Noise (late)", "Spine:Noise:Late:Amount", 3.4f, 3.625f, 11, 6.0f, 118.0f, 500.0f, 500.0f, true,
         true},
        {"Gravity", "Spine:Shape:Gravity", 3.775f, 4.0f, 11, 6.0f, 125.0f, 500.0f, 500.0f, true, true},
        bAbsolute ? SRing{"Length (absolute amount)", "Spine:Length:Absolute", 2.95f, 3.7f, 9, 5.0f, 90.0f,
                          1.0f, 1.0f, false, true}
                  : SRing{"Length (relative to length of parent)", "Spine:Length:+ % of parent", 2.95f, 3.7f,
                          9, 5.0f, 90.0f, 500.0f, 500.0f, true, true},
    };
    for (const SRing& sRing : asRings)
    {
        OrlMatrix3 matRing = matFrame;
        matRing.RotateX(sRing.m_fTurnX);
        if (!WriteRing(vHandles, nIndex, *this, sRing, matRing, sSecond.m_vPosition, 1.0f, 0.015f))
        {
            return false;
        }
    }
    return true;
}

// Writes the single radius ring, at half the size and thickness of the general rings. Like those,
// it needs at least one sample.
bool CBranchNode::BuildDisplacementGizmo(std::vector<SManipulatorHandle>& vHandles,
                                         const OrlCameraDescription* /*pCamera*/, float /*fUnused*/,
                                         int& nIndex)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const CSpineVertex& sSecond = vSamples[vSamples.size() > 1 ? 1 : 0];
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    if (!ComputeAnchorPoint(0.1f, 0.0f, 0, vecPosition, matFrame, matAttachment, fStart, fLimit, nullptr, 0,
                            nullptr, false))
    {
        // Unlike in BuildGeneralGizmo, the ring sits at the anchor, so the fallback has to supply
        // the position as well as the frame.
        matFrame = sSecond.m_mFrame;
        vecPosition = sSecond.m_vPosition;
    }
    matFrame.RotateZ(-90.0f);
    const CNode* pParent = GetNodeParent();
    // A branch directly on the start node has no parent branch to be relative to, so its ring
    // edits the absolute radius; other branches get the relative one.
    const bool bTrunk = pParent != nullptr && pParent->IsStartNode();
    const SRing sRing = bTrunk ? SRing{"Radius (absolute)",
                                       "Skin:Radius:Absolute",
                                       0.95f,
                                       1.325f,
                                       19,
                                       10.0f,
                                       0.0f,
                                       10.0f,
                                       1.0f,
                                       false,
                                       true}
                               : SRing{"Radius (relative to parent)",
                                       "Skin:Radius:+ % of parent",
                                       0.95f,
                                       1.325f,
                                       19,
                                       10.0f,
                                       0.0f,
                                       50.0f,
                                       10.0f,
                                       false,
                                       true};
    // Together with the -90 above, this puts the trunk's ring at -90 degrees and any other
    // branch's at +90, on opposite sides.
    matFrame.RotateZ(bTrunk ? 0.0f : 180.0f);
    matFrame.RotateX(0.0f);
    matFrame.RotateY(90.0f);
    return WriteRing(vHandles, nIndex, *this, sRing, matFrame, vecPosition, 0.5f, 0.0075f);
}

// Returns the branch radius at fPercent and sets vecOut to the unit direction from the spine to
// vecPosition. If no point on the spine is found, the result is 0 and vecOut is left alone.
float CBranchNode::ConvertPositionToPaintRadius(float fPercent, const OrlVec3& vecPosition, OrlVec3& vecOut)
{
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 0.0f;
    if (!FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr, false, false) || pUpper == nullptr ||
        pLower == nullptr)
    {
        return 0.0f;
    }
    const OrlVec3 vecSpine = pLower->m_vPosition + (pUpper->m_vPosition - pLower->m_vPosition) * t;
    vecOut = vecPosition - vecSpine;
    vecOut.Normalize();
    // Blended with the same t as the position: radii of 2 below and 1 above with t at 0.25 give
    // 1.75.
    return pLower->m_fRadius + (pUpper->m_fRadius - pLower->m_fRadius) * t;
}
