// Hand-drawn nodes: the drawn stroke, its fitted control points, resampling and bends.
// Operations whose full behaviour is still to come keep the framework's behaviour or answer neutrally.
#include "model/CNode.h"

#include "model/CGenerator.h"
#include "model/CNodeRecords.h"

bool CNode::GetNearestHandDrawnOriginationPercents(const OrlVec3& /*vecPoint*/, float& /*fPercent*/,
                                                   float& /*fAnglePercent*/, int& /*nRequirements*/,
                                                   const OrlVec3& /*vecFirstAxis*/,
                                                   const OrlVec3& /*vecSecondAxis*/,
                                                   const OrlVec3& /*vecThirdAxis*/)
{
    return false;
}

void CNode::SetHandDrawn(bool /*bOn*/, const OrlVec3& /*vecStart*/, const OrlMatrix3& /*matFrame*/,
                         float /*fCurveFit*/, bool /*bFlag*/)
{
}

void CNode::SetHandDrawnWrapAroundPoint(const OrlVec3& /*vecPoint*/, float /*fValue*/,
                                        const OrlVec3& /*vecVector*/)
{
}

void CNode::StubHandDrawn() {}

void CNode::ResetHandDrawn() {}

void CNode::SetHandDrawnData(const std::vector<OrlVec3>& /*vPoints*/, float /*fCurveFit*/,
                             int /*nPointStyle*/)
{
}

void CNode::GetHandDrawnPoints(std::vector<OrlVec3>& /*vPoints*/) {}

void CNode::GetHandDrawnPointsInCurrentSpace(std::vector<OrlVec3>& /*vPoints*/) {}

void CNode::ResampleHandDrawn() {}

void CNode::RecordControlPointOffset(int /*nIndex*/, const OrlVec3& /*vecOffset*/) {}

void CNode::RecordControlPointStyle(int /*nIndex*/, int /*nStyle*/) {}

bool CNode::ForceNewPointsWhenResampled()
{
    return false;
}

bool CNode::CeaseBeingHandDrawn()
{
    return false;
}

void CNode::ClearBends() {}

void CNode::SetBendIndex(int /*nIndex*/) {}

int CNode::GetBendIndex()
{
    return m_pFreeHandData != nullptr ? m_pFreeHandData->m_nCurrentBendIndex : 0;
}

int CNode::GetNumBends()
{
    return m_pFreeHandData != nullptr ? static_cast<int>(m_pFreeHandData->m_vBends.size()) : 0;
}
