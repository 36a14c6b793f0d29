#include "ui/script/CScriptPane.h"

#include <QPlainTextEdit>

CScriptPane::CScriptPane(QWidget* pParent) : QDockWidget(pParent)
{
    setObjectName("dockScriptPane");
    setWindowTitle(tr("Rules"));
    setWidget(new QPlainTextEdit(this));
}
