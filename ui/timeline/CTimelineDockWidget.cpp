#include "ui/timeline/CTimelineDockWidget.h"

#include <QLabel>

CTimelineDockWidget::CTimelineDockWidget(QWidget* pParent) : QDockWidget(pParent)
{
    setObjectName("dockTimeline");
    setWindowTitle(tr("Timeline"));
    setWidget(new QLabel(this));
}
