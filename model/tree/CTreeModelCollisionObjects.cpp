// The model's collision objects: names and the one visibility toggle of all of them.
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"
#include "scene/CCollisionObject.h"

#include <algorithm>

// Tries 1, 2, 3 and so on after the base and a space, so a number is added even when the bare base
// is free, and gaps are filled: with "Rock 1" and "Rock 3" present, "Rock" gives "Rock 2".
std::string CTreeModel::GetUniqueCollisionObjectName(const std::string& strBase) const
{
    for (long long n = 1;; ++n)
    {
        const std::string strCandidate = strBase + " " + std::to_string(n);
        if (std::none_of(m_vCollisionObjects.begin(), m_vCollisionObjects.end(),
                         [&](const CCollisionObject* pObject)
                         { return pObject != nullptr && pObject->GetName() == strCandidate; }))
        {
            return strCandidate;
        }
    }
}

// Null entries count as not visible, so an empty list gives false.
bool CTreeModel::AnyCollisionObjectsVisible() const
{
    return std::any_of(m_vCollisionObjects.begin(), m_vCollisionObjects.end(),
                       [](const CCollisionObject* pObject)
                       { return pObject != nullptr && !pObject->IsHidden(); });
}

void CTreeModel::ToggleCollsionObjectVisiblity()
{
    // Decided once, before any object changes, so that all get the same state: a mixed set is
    // hidden whole.
    const bool bHide = AnyCollisionObjectsVisible();
    for (CCollisionObject* pObject : m_vCollisionObjects)
    {
        if (pObject != nullptr)
        {
            pObject->Hide(bHide);
        }
    }
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->UpdateActiveToolBar();
    }
}
