#include "ui/editing/CManipulator.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlPrimitives.h"

#include <algorithm>

bool CManipulator::Advance()
{
    return false;
}

void CManipulator::Draw(const OrlCameraDescription* /*pCamera*/, bool /*bActiveView*/, bool /*bFlag*/) {}

void CManipulator::DrawAnalogOverlay(unsigned int /*uiWidth*/, unsigned int /*uiHeight*/) {}

void CManipulator::UpdateManipulatorList(const OrlCameraDescription* /*pCamera*/,
                                         const std::vector<OrlDisplayObject*>& vTargets)
{
    m_vTargets = vTargets;
    m_uiPartMask = c_uiAllParts;
}

void CManipulator::RemoveTarget(const OrlDisplayObject* pObject)
{
    m_vTargets.erase(std::remove(m_vTargets.begin(), m_vTargets.end(), pObject), m_vTargets.end());
}

void CManipulator::PrepareHandles(const OrlCameraDescription* /*pCamera*/) {}

bool CManipulator::InitManipulating(const OrlCameraDescription* /*pCamera*/, const OrlMouseState& /*cMouse*/,
                                    int /*nX*/, int /*nY*/)
{
    return false;
}

CManipulator::EModes CManipulator::CheckHandles(int /*nX*/, int /*nY*/, bool /*bFlag*/)
{
    m_eHoverMode = MODE_NONE;
    return m_eHoverMode;
}

void CManipulator::UpdateProjectionInfo(const OrlCameraDescription* /*pCamera*/,
                                        const OrlMouseState& /*cMouse*/, int /*nX*/, int /*nY*/)
{
}

void CManipulator::AdvanceManipulators(const OrlCameraDescription* /*pCamera*/,
                                       const OrlMouseState& /*cMouse*/, OrlVec2& /*vecDelta*/,
                                       const SSnapSettings* /*pSnap*/)
{
}

void CManipulator::MoveToPoint(const OrlVec3& vecPoint, const OrlVec3& /*vecLook*/, OrlDisplayObject* pObject,
                               OrlLine& cLine)
{
    ++m_nMoveToPointCount;
    for (OrlDisplayObject* pTarget : m_vTargets)
    {
        if (pTarget != nullptr)
            pTarget->ReactToClickMove(pTarget->GetTranslation(), vecPoint, false, pObject, cLine);
    }
}

void CManipulator::EndManipulation()
{
    m_eCurrentMode = MODE_NONE;
    m_bManipulating = false;
}
