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
    sHandle = SManipulatorHandle();
    sHandle.m_pNode = &cNode;
    sHandle.m_pGenerator = cNode.GetGenerator();
    sHandle.m_bSecondMeasure = true;
    return &sHandle;
}

void FillRingHandle(SManipulatorHandle& sHandle, const SRingRow& sRow, const OrlMatrix3& matFrame,
                    const OrlVec3& vecCentre, float fInner, float fOuter, OrlProperty* pNodeProperty)
{
    sHandle.m_nKind = 4;
    sHandle.m_strName = sRow.m_szName;
    sHandle.m_nRecordIndex = sRow.m_nRecord;
    sHandle.m_pNodeProperty = pNodeProperty;
    sHandle.m_nGeneratorPropertyIndex = sRow.m_nGeneratorProperty;
    sHandle.m_matFrame = matFrame;
    sHandle.m_vecCentre = vecCentre;
    sHandle.m_fRingInner = fInner;
    sHandle.m_fRingOuter = fOuter;
    sHandle.m_nPoints = sRow.m_nPoints;
    sHandle.m_fArcStart = -sRow.m_fHalfArc;
    sHandle.m_fArcEnd = sRow.m_fHalfArc;
    sHandle.m_fFirstDivisor = sRow.m_fDivisor;
    sHandle.m_fSecondDivisor = sRow.m_fDivisor;
    sHandle.m_abOptions[0] = sRow.m_bBandHits;
}
} // namespace dvkind
