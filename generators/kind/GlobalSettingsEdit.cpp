#include "generators/kind/GlobalSettingsEdit.h"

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
