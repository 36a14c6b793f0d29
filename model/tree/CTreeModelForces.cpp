// The model's record of changed forces and its hand-over to the generators: a change reaches the
// generators before the next draw or compute step, or, while the user drags with interactive
// degradation on, once the button is released.
#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"

#include <algorithm>

namespace
{
bool LeftButtonHeld()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT);
}
} // namespace

void CTreeModel::ForceChanged(const CForceObject* pForce, bool /*bStrengthChanged*/)
{
    const auto itForce = std::find(m_vForceObjects.begin(), m_vForceObjects.end(), pForce);
    if (pForce == nullptr || itForce == m_vForceObjects.end())
    {
        return;
    }
    if (m_sDegradation.m_bEnabled && LeftButtonHeld())
    {
        m_setDeferredChangedForces.insert(*itForce);
    }
    else
    {
        m_setChangedForces.insert(*itForce);
    }
    ViewNotices().RedrawActiveView();
}

void CTreeModel::UpdateChangedForces()
{
    if (m_sDegradation.m_bEnabled && !LeftButtonHeld())
    {
        m_setChangedForces.insert(m_setDeferredChangedForces.begin(), m_setDeferredChangedForces.end());
        m_setDeferredChangedForces.clear();
    }
    for (CGenerator* pGenerator : m_vGenerators)
    {
        for (const CForceObject* pForce : m_setChangedForces)
        {
            pGenerator->ForceChanged(pForce);
        }
    }
    m_setChangedForces.clear();
}

void CTreeModel::MarkGeneratorsAsDirtyForContainerForce(CForceObject* pForce)
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->MarkDirtyForContainerForce(pForce);
    }
}
