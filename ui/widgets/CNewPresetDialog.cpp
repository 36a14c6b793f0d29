#include "ui/widgets/CNewPresetDialog.h"

#include "ui/widgets/Ui_CNewPresetDialog.h"

CNewPresetDialog::CNewPresetDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_CNewPresetDialog)
{
    m_pUi->setupUi(this);
    // Return in the name field belongs to the form, not to going away.
    m_bReturnCloses = false;
}

CNewPresetDialog::~CNewPresetDialog()
{
    delete m_pUi;
}

void CNewPresetDialog::Show(QPoint cPoint)
{
    move(cPoint);
    AdjustPosition();
    showNormal();
    raise();
    activateWindow();
    setFocus();
}
