/*
 * Wraps a Qt Designer form in a dialog: the constructor builds it, the destructor frees its
 * structure.
 */
#include "ui/dialogs/CRenderSequenceDialog.h"

#include "ui_CRenderSequenceDialog.h"

CRenderSequenceDialog::CRenderSequenceDialog(QWidget* pParent)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_pUi(new Ui_RenderSequenceDialog)
{
    m_pUi->setupUi(this);
}

CRenderSequenceDialog::~CRenderSequenceDialog()
{
    delete m_pUi;
}
