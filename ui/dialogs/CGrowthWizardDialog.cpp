/*
 * Owns the form through m_pUi, from setupUi to the destructor's delete, and answers IsInPlace from
 * the Reveal button, so ask while the dialog exists.
 */
#include "ui/dialogs/CGrowthWizardDialog.h"

#include "ui/dialogs/Ui_CGrowthWizardDialog.h"

#include <QRadioButton>

CGrowthWizardDialog::CGrowthWizardDialog(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_pUi(new Ui_CGrowthWizardDialog)
{
    m_pUi->setupUi(this);
}

CGrowthWizardDialog::~CGrowthWizardDialog()
{
    delete m_pUi;
}

bool CGrowthWizardDialog::IsInPlace() const
{
    return m_pUi->m_pwReveal->isChecked();
}
