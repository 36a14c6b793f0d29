#include "generators/kind/GlobalWindEdit.h"

#include "model/node/CNodeHost.h"
#include "model/services/CModelViewNotices.h"
#include "scene/CFan.h"

#include "framework/OrlSysApp.h"

void EditGlobalWind(CNodeModelHost* pModel)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
    {
        pApp->SelectAll(false, true);
    }
    if (pModel != nullptr && pModel->GetFan() != nullptr)
    {
        pModel->GetFan()->Select(true);
    }
    if (pApp != nullptr)
    {
        pApp->SetPropertyBarFilter("");
    }
    ViewNotices().SelectionChanged(false);
}
