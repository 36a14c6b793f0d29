/*
 * Builds the form and sets the starting choices once in the constructor; after that the getters
 * read the widgets at the moment of the call, so the dialog holds no copy of the answers.
 */
#include "ui/dialogs/UpgradeDialog.h"

#include "ui/dialogs/Ui_UpgradeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

UpgradeDialog::UpgradeDialog(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_pForm(std::make_unique<Ui_UpgradeDialog>())
{
    m_pForm->setupUi(this);
    m_pForm->m_pwCaps->setChecked(true);
    m_pForm->m_pwFronds->setChecked(true);
    m_pForm->m_pwExtensions->setChecked(true);
    // Entry 1 is the one IndividualLeaves compares with, so the order of the combo's entries is
    // part of its answer.
    m_pForm->m_pwLeaves->setCurrentIndex(1);
}

UpgradeDialog::~UpgradeDialog() = default;

void UpgradeDialog::SetGroupVisibility(bool bSpines, bool bLeaves)
{
    m_pForm->m_pwSpinesGroup->setVisible(bSpines);
    m_pForm->m_pwLeavesGroup->setVisible(bLeaves);
}

bool UpgradeDialog::MakeCaps() const
{
    return m_pForm->m_pwCaps->isChecked();
}

bool UpgradeDialog::MakeFronds() const
{
    return m_pForm->m_pwFronds->isChecked();
}

bool UpgradeDialog::EnableExtentsions() const
{
    return m_pForm->m_pwExtensions->isChecked();
}

bool UpgradeDialog::IndividualLeaves() const
{
    return m_pForm->m_pwLeaves->currentIndex() == 1;
}
