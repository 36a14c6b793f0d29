#include "generators/kind/GlobalSettingsEdit.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/services/CModelViewNotices.h"

#include "scene/OrlLight.h"

#include "framework/OrlSysApp.h"

void EditGlobalSettings(CNodeModelHost* pModel)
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

void EditLeafCollision(CNodeModelHost* pModel)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->SelectAll(false, false);
    }
    if (CNodeHost* pStart = CNode::HostOf(pModel != nullptr ? pModel->GetStartGenerator() : nullptr))
    {
        pStart->Select(true);
    }
}
