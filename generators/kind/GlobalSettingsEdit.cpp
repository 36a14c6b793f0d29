/*
 * Moves the user's selection to a single object of the model. EditGlobalSettings goes through
 * SelectAloneForEditing, which also sets the filter and notifies the views; EditLeafCollision only
 * changes the selection.
 */
#include "generators/kind/GlobalSettingsEdit.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/services/CModelViewNotices.h"

#include "scene/OrlLight.h"

#include "framework/OrlSysApp.h"

void SelectAloneForEditing(OrlSandboxIcon* pObject, const char* szFilter)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
    {
        pApp->SelectAll(false, true);
    }
    if (pObject != nullptr)
    {
        pObject->Select(true);
    }
    if (pApp != nullptr)
    {
        pApp->SetPropertyBarFilter(szFilter);
    }
    // Sent last, so that the views find the new selection and filter in place.
    ViewNotices().SelectionChanged(false);
}

void EditGlobalSettings(CNodeModelHost* pModel)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing()))
    {
        return;
    }
    SelectAloneForEditing(pModel != nullptr ? pModel->GetLight() : nullptr, "Global:");
}

void EditLeafCollision(CNodeModelHost* pModel)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->SelectAll(false, false);
    }
    // Without a model or a start generator the selection simply stays empty.
    if (CNodeHost* pStart = CNode::HostOf(pModel != nullptr ? pModel->GetStartGenerator() : nullptr))
    {
        pStart->Select(true);
    }
}
