#include "generators/kind/GlobalSettingsEdit.h"

#include "model/generator/CGenerator.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CTreeModel.h"

#include "scene/OrlLight.h"

#include "framework/OrlSysApp.h"

void EditGlobalSettings(CTreeModel* pModel)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    if (pApp != nullptr)
    {
        pApp->SelectAll(false, true);
    }
    if (pModel != nullptr && pModel->GetLight() != nullptr)
    {
        pModel->GetLight()->Select(true);
    }
    if (pApp != nullptr)
    {
        pApp->SetPropertyBarFilter("Global:");
    }
    ViewNotices().SelectionChanged(false);
}

void EditLeafCollision(CTreeModel* pModel)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->SelectAll(false, false);
    }
    if (CGenerator* pStart = pModel != nullptr ? pModel->GetStartGenerator() : nullptr)
    {
        pStart->Select(true);
    }
}
