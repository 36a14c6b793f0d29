/*
 * Prepares manipulator handles in two steps: HandleSlot bounds-checks an index into the caller's
 * list, resets that entry and ties it to its node, then FillRingHandle writes a ring's shape, arc
 * and drag values into it. The order matters, because the reset would wipe a ring filled earlier.
 * The returned pointer points into the vector's storage, so it must not be kept across a resize of
 * the list.
 */
#include "generators/kind/KindHandles.h"

#include "model/node/CNode.h"
#include "model/node/SManipulatorHandle.h"

#include "framework/OrlConsole.h"

namespace dvkind
{
SManipulatorHandle* HandleSlot(std::vector<SManipulatorHandle>& vHandles, int nStart, int nOffset,
                               CNode& cNode, EHandleWarning eWarning)
{
    const int nIndex = nStart + nOffset;
    // With 6 handles, start 4 and offset 1 give index 5, the last one; offset 2 gives 6 and is
    // refused. Offsets are expected to be 0 or more.
    if (nStart < 0 || nIndex >= static_cast<int>(vHandles.size()))
    {
        if (eWarning == EHandleWarning::INDEX_OF_COUNT)
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%d of %d].\n", nIndex,
                     static_cast<int>(vHandles.size()));
        }
        else if (eWarning == EHandleWarning::NODE_NAME)
        {
            OrlPrint("<warning>[INTERNAL WARNING]Node manipulator out of bounds [%s, %d].\n",
                     cNode.GetName().c_str(), nIndex);
        }
        return nullptr;
    }
    SManipulatorHandle& sHandle = vHandles[static_cast<std::size_t>(nIndex)];
    // Clears whatever an earlier fill left, so the caller sets only the fields its shape needs.
    sHandle = SManipulatorHandle();
    sHandle.m_pNode = &cNode;
    sHandle.m_pGenerator = cNode.GetGenerator();
    sHandle.m_bPixelTravel = true;
    return &sHandle;
}

void FillRingHandle(SManipulatorHandle& sHandle, const SRingRow& sRow, const OrlMatrix3& matFrame,
                    const OrlVec3& vecCentre, float fInner, float fOuter, OrlProperty* pNodeProperty)
{
    sHandle.m_eShape = 4;
    sHandle.m_strName = sRow.m_szName;
    sHandle.m_nRecordIndex = sRow.m_nRecord;
    sHandle.m_pProperty = pNodeProperty;
    sHandle.m_nDerivedPropertyIndex = sRow.m_nGeneratorProperty;
    sHandle.m_mOrientation = matFrame;
    sHandle.m_vPosition = vecCentre;
    sHandle.m_fInnerRadius = fInner;
    sHandle.m_fOuterRadius = fOuter;
    sHandle.m_nSegments = sRow.m_nPoints;
    // The arc is symmetric about the frame's zero angle: a half arc of 0.5 runs from -0.5 to 0.5.
    sHandle.m_fArcStart = -sRow.m_fHalfArc;
    sHandle.m_fArcEnd = sRow.m_fHalfArc;
    sHandle.m_fDragScale = sRow.m_fDivisor;
    sHandle.m_fDragScale2 = sRow.m_fDivisor;
    sHandle.m_abOptions[0] = sRow.m_bBandHits;
}
} // namespace dvkind
