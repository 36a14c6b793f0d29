#include "ui/timeline/ActiveTimelineModel.h"

#include "framework/OrlSysApp.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

CTreeModel* ActiveTimelineModel()
{
    if (OrlSysApp::m_pOrlSysApp == nullptr)
        return nullptr;
    auto* pDocument = dynamic_cast<CTreeDocument*>(OrlSysApp::m_pOrlSysApp->GetActiveDisplaySystem());
    return pDocument != nullptr ? &pDocument->GetModel() : nullptr;
}
