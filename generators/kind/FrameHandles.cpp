/*
 * Rewrites six consecutive entries of the caller's handle list in place, from the node's
 * first-handle index on: the rings in slots 0 to 2, the arrows in slots 3 to 5. Nothing is
 * appended, so the list must already be long enough when FillFrameHandles runs. Each slot is
 * checked before it is written; a failed check returns with the earlier slots already rewritten
 * and the stale mark untouched.
 */
#include "generators/kind/FrameHandles.h"

#include "model/node/SManipulatorHandle.h"

#include "framework/OrlConsole.h"

namespace dvkind
{
namespace
{
constexpr int c_nKindRing = 4;
constexpr int c_nKindArrow = 5;
constexpr CNode::ECommonOffsets c_aeArrowOffsets[3] = {CNode::COMMON_X, CNode::COMMON_Y, CNode::COMMON_Z};
const char* const c_aszArrowNames[3] = {"X offset", "Y offset", "Z offset"};
} // namespace

void FillFrameHandles(CNode& cNode, std::vector<SManipulatorHandle>& vHandles,
                      const SFrameHandleSettings& sSettings, const OrlVec3& vecPosition,
                      const OrlMatrix3& matRings, const OrlMatrix3& matArrows, const OrlMatrix3& matFrame)
{
    const int h = cNode.m_nManipulatorHandleStart;
    const int n = static_cast<int>(vHandles.size());
    // A negative start index returns without the warning and leaves the stale mark as it was.
    if (h < 0)
    {
        return;
    }
    // Read once, so that all six handles agree on whether the node's properties exist; until they
    // do, each handle gets a null property.
    const bool bProperties = cNode.m_bPropertiesAdded.load();
    for (int i = 0; i < 3; ++i)
    {
        if (h + i >= n)
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", h + i, n);
            return;
        }
        // Each ring starts from a fresh copy of matRings, so one ring's turns do not carry over
        // into the next.
        OrlMatrix3 matRing = matRings;
        if (i == 1)
        {
            matRing.RotateZ(-90.0f);
        }
        else if (i == 2)
        {
            // Rotations do not commute: Y must come before X, and the tilt shared by the three
            // rings comes after both.
            matRing.RotateY(-90.0f);
            matRing.RotateX(-90.0f);
        }
        matRing.RotateX(45.0f);
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(h + i)];
        sHandle.m_eShape = c_nKindRing;
        sHandle.m_pNode = &cNode;
        sHandle.m_strName = sSettings.m_aszRingNames[i];
        sHandle.m_nRecordIndex = sSettings.m_anRingRecords[i];
        sHandle.m_pProperty = bProperties ? cNode.GetNodeEditProperty(sSettings.m_anRingRecords[i]) : nullptr;
        sHandle.m_mOrientation = matRing;
        sHandle.m_vPosition = vecPosition;
        sHandle.m_fSize = sSettings.m_fRingSize;
        sHandle.m_bPixelTravel = true;
        sHandle.m_bFixedDirection = false;
        // The entry is reused, not newly built, so its options have to be cleared explicitly.
        for (bool& bOption : sHandle.m_abOptions)
        {
            bOption = false;
        }
        sHandle.m_fInnerRadius = sSettings.m_fRingInner;
        sHandle.m_fOuterRadius = sSettings.m_fRingOuter;
        sHandle.m_nSegments = 69;
        // ±35 degrees.
        sHandle.m_fArcStart = -0.61086524f;
        sHandle.m_fArcEnd = 0.61086524f;
        sHandle.m_fThickness = sSettings.m_fThickness;
        sHandle.m_fDragScale = sSettings.m_afRingDivisors[i];
        sHandle.m_fDragScale2 = sSettings.m_afRingDivisors[i];
    }
    for (int i = 0; i < 3; ++i)
    {
        // With h = 10 and n = 14 the rings take slots 10 to 12 and the first arrow slot 13; the
        // second arrow, at 14, ends the filling here.
        if (h + 3 + i >= n)
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                     cNode.GetName().c_str(), h + 3 + i);
            return;
        }
        const OrlVec3 vecAxis = matArrows.Column(i);
        SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(h + 3 + i)];
        sHandle.m_eShape = c_nKindArrow;
        sHandle.m_pNode = &cNode;
        sHandle.m_strName = c_aszArrowNames[i];
        sHandle.m_mOrientation = matFrame;
        // An arrow edits a common property and not a record, hence no record index.
        sHandle.m_nRecordIndex = -1;
        sHandle.m_pProperty = bProperties ? cNode.GetCommonProperty(c_aeArrowOffsets[i]) : nullptr;
        // With a reach of 5 and an axis of unit length, the handle sits 5 from vecPosition and its
        // tip 10.
        sHandle.m_vPosition = vecPosition + vecAxis * sSettings.m_fArrowReach;
        sHandle.m_vTip = vecPosition + vecAxis * (2.0f * sSettings.m_fArrowReach);
        sHandle.m_fSize = sSettings.m_fArrowSize;
        sHandle.m_fDragScale = sSettings.m_fArrowFirstDivisor;
        sHandle.m_fDragScale2 = sSettings.m_fArrowSecondDivisor;
        sHandle.m_bPixelTravel = false;
        sHandle.m_bFixedDirection = false;
        sHandle.m_abOptions[0] = false;
        sHandle.m_abOptions[1] = false;
        sHandle.m_fThickness = sSettings.m_fThickness;
    }
    cNode.m_bHandlesStale.store(false);
}
} // namespace dvkind
