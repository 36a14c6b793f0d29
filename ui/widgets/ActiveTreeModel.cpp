/*
 * Looks the document up afresh on each call through a checked cast, so another kind of display
 * system gives null, not a wrong pointer.
 */
#include "ui/widgets/ActiveTreeModel.h"

#include "framework/OrlSysApp.h"
#include "model/document/CTreeDocument.h"

CTreeDocument* ActiveTreeDocument()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr ? dynamic_cast<CTreeDocument*>(pApp->GetActiveDisplaySystem()) : nullptr;
}

CTreeModel* ActiveTreeModel()
{
    CTreeDocument* pDocument = ActiveTreeDocument();
    return pDocument != nullptr ? &pDocument->GetModel() : nullptr;
}
