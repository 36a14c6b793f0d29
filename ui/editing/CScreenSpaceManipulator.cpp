/*
 * Drags a set of display objects parallel to the screen. Init fixes a start point, a plane through
 * it and a record of each object with its translation at that moment; Manipulate meets the
 * pointer's ray with the plane and writes new translations from those records. Manipulate does
 * nothing while the record list is empty, so a successful Init has to come first. The records hold
 * raw pointers, so RemoveTarget has to be called before a target is deleted.
 */
#include "ui/editing/CScreenSpaceManipulator.h"
#include "ui/editing/WindowUnproject.h"

#include "model/node/CNode.h"
#include "model/tree/CControlPoint.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* c_pszUndoLabel = "screen space translation";

void RecordUndo(OrlDisplayObject* pObject)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->AddToUndoBuffer(pObject, c_pszUndoLabel, false);
}
} // namespace

void CScreenSpaceManipulator::Init(const OrlCameraDescription* pCamera, const OrlIVec2& vecPointer,
                                   float fDepth, const std::vector<OrlDisplayObject*>& vObjects)
{
    OrlVec3 vecStart;
    if (pCamera == nullptr || !UnprojectWindowPoint(*pCamera, vecPointer.x, vecPointer.y, fDepth, vecStart))
    {
        Clear();
        return;
    }
    m_vStartPoint = vecStart;
    m_cPlane.Set(pCamera->m_vecRight.Cross(pCamera->m_vecUp), m_vStartPoint);
    m_bActive = true;
    m_vTargets.clear();
    for (OrlDisplayObject* pObject : vObjects)
    {
        if (pObject == nullptr)
            continue;
        if (auto* pPoint = dynamic_cast<CControlPoint*>(pObject))
        {
            if (CNode* pNode = pPoint->GetNode())
            {
                pNode->ForceNewPointsWhenResampled();
                RecordUndo(pNode);
            }
            if (pPoint->IsCenter())
            {
                // A centre's handle points keep their places relative to it.
                for (CControlPoint* pHandle : {pPoint->GetPrevious(), pPoint->GetNext()})
                {
                    // A handle that is also in vObjects gets two records. It still moves once,
                    // because each step assigns start plus travel instead of adding to the present
                    // translation.
                    if (pHandle != nullptr)
                        AddTarget(pHandle);
                }
            }
            else
            {
                RecordUndo(pPoint);
            }
        }
        else
        {
            RecordUndo(pObject);
        }
        AddTarget(pObject);
    }
}

void CScreenSpaceManipulator::AddTarget(OrlDisplayObject* pObject)
{
    m_vTargets.push_back(STarget{pObject, pObject->GetTranslation()});
}

void CScreenSpaceManipulator::Manipulate(const OrlCameraDescription* pCamera, const OrlIVec2& vecPointer)
{
    if (m_vTargets.empty() || pCamera == nullptr)
        return;
    OrlVec3 vecNear;
    OrlVec3 vecFar;
    if (!UnprojectWindowPoint(*pCamera, vecPointer.x, vecPointer.y, 0.0, vecNear) ||
        !UnprojectWindowPoint(*pCamera, vecPointer.x, vecPointer.y, 1.0, vecFar))
        return;
    OrlVec3 vecDirection = vecFar - vecNear;
    vecDirection.Normalize();
    const OrlVec3 vecNormal = m_cPlane.Normal();
    const float k = vecDirection.Dot(vecNormal);
    // A ray along the plane or leaving its front side never reaches the point under the pointer.
    if (!(k < 0.0f))
        return;
    // Solves normal . (near + t * direction) + d = 0 for t. With normal (0, 0, 1), d = -2, near
    // point (0, 0, 10) and direction (0, 0, -1), k is -1 and t is 8, which lands on z = 2. The
    // negated comparisons here and above also turn away NaN.
    const float t = -(vecNormal.Dot(vecNear) + m_cPlane.d) / k;
    if (!(t >= 0.0f))
        return;
    const OrlVec3 vecTravel = vecNear + vecDirection * t - m_vStartPoint;
    if (vecTravel.x == 0.0f && vecTravel.y == 0.0f && vecTravel.z == 0.0f)
        return;
    // A ray almost parallel to the plane can overflow t; without this test the infinity would be
    // written into the translation of every target.
    if (!std::isfinite(vecTravel.x) || !std::isfinite(vecTravel.y) || !std::isfinite(vecTravel.z))
        return;
    for (const STarget& sTarget : m_vTargets)
        sTarget.m_pObject->SetTranslation(sTarget.m_vStartTranslation + vecTravel);
}

void CScreenSpaceManipulator::Clear()
{
    m_vTargets.clear();
    m_bActive = false;
}

void CScreenSpaceManipulator::RemoveTarget(const OrlDisplayObject* pObject)
{
    // One match ends the whole move instead of dropping a single record; an object that is no
    // target leaves the move running.
    if (std::any_of(m_vTargets.begin(), m_vTargets.end(),
                    [pObject](const STarget& sTarget) { return sTarget.m_pObject == pObject; }))
        Clear();
}

std::vector<OrlDisplayObject*> CScreenSpaceManipulator::GetTargets() const
{
    std::vector<OrlDisplayObject*> vObjects;
    vObjects.reserve(m_vTargets.size());
    for (const STarget& sTarget : m_vTargets)
        vObjects.push_back(sTarget.m_pObject);
    return vObjects;
}
