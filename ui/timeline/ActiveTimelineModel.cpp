#include "ui/timeline/ActiveTimelineModel.h"

#include "ui/widgets/CClickAwayDialog.h"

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

void ShowTimelinePopup(CClickAwayDialog& cPopup, QPoint ptPos, const std::string& strTitle)
{
    cPopup.setWindowTitle(QString::fromStdString(strTitle));
    cPopup.move(ptPos);
    cPopup.AdjustPosition();
    cPopup.showNormal();
    cPopup.raise();
    cPopup.activateWindow();
    cPopup.setFocus();
}
