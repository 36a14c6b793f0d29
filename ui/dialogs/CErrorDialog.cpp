#include "ui/dialogs/CErrorDialog.h"

CErrorDialog::CErrorDialog(QWidget* pParent) : QDialog(pParent)
{
    setObjectName("ErrorDialog");
    setWindowTitle(tr("Messages"));
}

void CErrorDialog::Update()
{
    ++m_nUpdates;
}
