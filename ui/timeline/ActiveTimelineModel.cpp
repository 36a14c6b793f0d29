/*
 * Hands the timeline code the active tree model and shows its popups at a given point.
 */
#include "ui/timeline/ActiveTimelineModel.h"

#include "ui/widgets/ActiveTreeModel.h"
#include "ui/widgets/CClickAwayDialog.h"

CTreeModel* ActiveTimelineModel()
{
    return ActiveTreeModel();
}

void ShowTimelinePopup(CClickAwayDialog& cPopup, QPoint ptPos, const std::string& strTitle)
{
    cPopup.setWindowTitle(QString::fromStdString(strTitle));
    cPopup.move(ptPos);
    // Corrects the position just set, so it follows the move.
    cPopup.AdjustPosition();
    cPopup.showNormal();
    cPopup.raise();
    cPopup.activateWindow();
    cPopup.setFocus();
}
