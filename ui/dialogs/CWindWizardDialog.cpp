#include "ui/dialogs/CWindWizardDialog.h"

#include "ui/dialogs/Ui_WindWizardDialog.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "framework/OrlSysApp.h"
#include "scene/CFan.h"
#include "scene/SWindWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>

namespace
{
struct SModelKind
{
    const char* m_szText;
    const char* m_szIcon;
};
const SModelKind c_asModelKinds[] = {
    {"Stately shade tree", "shade_tree.png"},
    {"Tall pine tree", "tall_pine.png"},
    {"Ornamental, cultivated tree", "ornamental.png"},
    {"Palm tree", "palm.png"},
    {"Bush", "bush.png"},
    {"Grass", "grass.png"},
    {"Fern", "fern.png"},
};
const char* const c_apszLeafChoices[] = {"Leaves/Needles", "Fruit", "Flowers", "Stationary object"};
} // namespace

CWindWizardDialog::CWindWizardDialog(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_pUi(new Ui_WindWizardDialog)
{
    m_pUi->setupUi(this);
    const QString strFolder =
        OrlSysApp::m_pOrlSysApp != nullptr
            ? QString::fromStdString(OrlSysApp::m_pOrlSysApp->GetExePath()) + "/../app_data/Wind Wizard/"
            : QString();
    for (int i = 0; i < 7; ++i)
    {
        m_pUi->m_pwModelCombo->addItem(QIcon(), QString::fromLatin1(c_asModelKinds[i].m_szText));
        if (!strFolder.isEmpty())
            m_pUi->m_pwModelCombo->setItemIcon(i, QIcon(strFolder + c_asModelKinds[i].m_szIcon));
    }
    connect(m_pUi->m_pwButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pUi->m_pwButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pUi->m_pwModelCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CWindWizardDialog::SlotModelChanged);
    m_pUi->m_pwFavorSlider->setValue(3);
    for (QWidget* pWidget :
         {static_cast<QWidget*>(m_pUi->m_pwFavorSlider), static_cast<QWidget*>(m_pUi->m_pwFavorLabel),
          static_cast<QWidget*>(m_pUi->m_pwSpeedLabel), static_cast<QWidget*>(m_pUi->m_pwQuality)})
        pWidget->hide();
}

CWindWizardDialog::~CWindWizardDialog()
{
    delete m_pUi;
}

void CWindWizardDialog::SlotModelChanged(int nIndex)
{
    static const int s_anLeaves[7] = {0, 2, 0, 3, 0, 0, 3};
    if (nIndex >= 0 && nIndex < 7)
        m_pUi->m_pwLeafDescriptionCombo->setCurrentIndex(s_anLeaves[nIndex]);
}

void CWindWizardDialog::Setup(const SWindWizardSetup& sSetup)
{
    m_pUi->m_pwIndividualLabel->setVisible(sSetup.m_bShowIndividualLeaves);
    m_pUi->m_pwIndividualLeaves->setVisible(sSetup.m_bShowIndividualLeaves);
    for (const SWindWizardLeafRow& sRow : sSetup.m_vLeafRows)
    {
        auto* pLabel = new QLabel(QString::fromStdString(sRow.m_strName), m_pUi->m_pwLeavesGroup);
        auto* pCombo = new CNoWheelComboBox(m_pUi->m_pwLeavesGroup);
        for (const char* szChoice : c_apszLeafChoices)
            pCombo->addItem(QString::fromLatin1(szChoice));
        pCombo->setCurrentIndex(sRow.m_nChoice >= 0 && sRow.m_nChoice < 4 ? sRow.m_nChoice : 0);
        m_pUi->formLayout_2->addRow(pLabel, pCombo);
    }
}

void CWindWizardDialog::FillAnswers(SWindWizardAnswers& sAnswers) const
{
    sAnswers.m_nTreeKind = m_pUi->m_pwModelCombo->currentIndex();
    sAnswers.m_nWeightsAndLevels = m_pUi->m_pwWeightsAndLevels->currentIndex();
    sAnswers.m_nConditions = m_pUi->m_pwConditions->currentIndex();
    sAnswers.m_nLeafDescription = m_pUi->m_pwLeafDescriptionCombo->currentIndex();
    sAnswers.m_bIndividualLeaves = m_pUi->m_pwIndividualLeaves->checkState() == Qt::Checked;
    sAnswers.m_vLeafChoices.clear();
    const auto* pForm = qobject_cast<const QFormLayout*>(m_pUi->m_pwLeavesGroup->layout());
    sAnswers.m_bHasLeafRows = pForm != nullptr;
    if (pForm == nullptr)
        return;
    for (int nRow = c_nFixedLeafRows; nRow < pForm->rowCount(); ++nRow)
    {
        QLayoutItem* pItem = pForm->itemAt(nRow, QFormLayout::FieldRole);
        const auto* pCombo = pItem != nullptr ? qobject_cast<const QComboBox*>(pItem->widget()) : nullptr;
        sAnswers.m_vLeafChoices.push_back(pCombo != nullptr ? pCombo->currentIndex()
                                                            : SWindWizardAnswers::c_nNoCombo);
    }
}

bool CWindWizardDialog::Run(const SWindWizardSetup& sSetup, SWindWizardAnswers& sAnswers)
{
    CWindWizardDialog cDialog(nullptr);
    cDialog.Setup(sSetup);
    if (cDialog.exec() != QDialog::Accepted)
        return false;
    cDialog.FillAnswers(sAnswers);
    return true;
}

void CWindWizardDialog::Inform(const char* szTitle, const char* szText)
{
    QMessageBox::information(QApplication::activeWindow(), QString::fromUtf8(szTitle),
                             QString::fromUtf8(szText), QMessageBox::Ok);
}

void CWindWizardDialog::Install()
{
    CFan::SWizardUi sUi;
    sUi.m_pRunDialog = &CWindWizardDialog::Run;
    sUi.m_pInformation = &CWindWizardDialog::Inform;
    CFan::SetWizardUi(sUi);
}
