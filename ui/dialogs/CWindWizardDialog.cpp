/*
 * Runs a modal questionnaire for the wind object and hands the answers back as plain indices. The
 * constructor fills the form and restores the remembered choices, Setup adds one row per leaf
 * generator, and FillAnswers reads everything back after OK; Run performs these steps in that
 * order on a dialog of its own. Install passes Run and Inform to CFan as function pointers, so the
 * scene code can open the dialog through them. The combo indices are the shared language: the
 * tables here, the stored settings and the answers all rely on the same item order.
 */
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
#include <QSettings>
#include <QSlider>

namespace
{
// One plant kind of the first combo; its position in the table is the index that is stored,
// answered and used by SlotModelChanged.
struct SModelKind
{
    const char* m_szText;
    // A bare file name, appended to the "Wind Wizard" folder path that the constructor builds.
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
// The position of a text is the choice number of a leaf row, so reordering the texts changes what
// Setup preselects and what FillAnswers reports.
const char* const c_apszLeafChoices[] = {"Leaves/Needles", "Fruit", "Flowers", "Stationary object"};

// The remembered choices, in the order they are restored and stored.
const char* const c_apszKeys[6] = {"WindWizard/m_pModelCombo",        "WindWizard/m_pwWeightsAndLevels",
                                   "WindWizard/m_pwConditions",       "WindWizard/m_pwLeafDescriptionCombo",
                                   "WindWizard/m_pwIndividualLeaves", "WindWizard/m_pwFavorSlider"};

// The stored integer of a key; false when the key is missing or holds no integer.
bool StoredInt(const QSettings& cSettings, const char* szKey, int& nValue)
{
    if (!cSettings.contains(QLatin1String(szKey)))
        return false;
    // A stored text such as "3" converts to 3, while "abc" clears bOk and leaves 0 in nValue;
    // callers must therefore test the result before they use nValue.
    bool bOk = false;
    nValue = cSettings.value(QLatin1String(szKey)).toInt(&bOk);
    return bOk;
}
} // namespace

CWindWizardDialog::CWindWizardDialog(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_pUi(new Ui_WindWizardDialog)
{
    m_pUi->setupUi(this);
    // Without an application object the folder stays empty and the kinds are listed without
    // pictures.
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
    // The signals are connected after the items are added, because the first item moves the
    // current index from -1 to 0 and would call SlotModelChanged, and before RestoreChoices, which
    // counts on that slot.
    connect(m_pUi->m_pwButtonBox, &QDialogButtonBox::accepted, this, &CWindWizardDialog::SlotAccepted);
    connect(m_pUi->m_pwButtonBox, &QDialogButtonBox::rejected, this, &CWindWizardDialog::SlotRejected);
    connect(m_pUi->m_pwModelCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CWindWizardDialog::SlotModelChanged);
    // The default position must come before RestoreChoices, or it would overwrite the remembered
    // one.
    m_pUi->m_pwFavorSlider->setValue(3);
    RestoreChoices();
    // These widgets stay out of sight, yet the slider's value is still restored and stored with
    // the other choices.
    for (QWidget* pWidget :
         {static_cast<QWidget*>(m_pUi->m_pwFavorSlider), static_cast<QWidget*>(m_pUi->m_pwFavorLabel),
          static_cast<QWidget*>(m_pUi->m_pwSpeedLabel), static_cast<QWidget*>(m_pUi->m_pwQuality)})
        pWidget->hide();
}

CWindWizardDialog::~CWindWizardDialog()
{
    // Frees only the form record; the child widgets are deleted by the base class destructor that
    // runs next.
    delete m_pUi;
}

void CWindWizardDialog::RestoreChoices()
{
    // A value another version stored (an index past the items, a check state or a slider position out
    // of range, text) is passed over: the widget keeps its default, and no combo is left without an item.
    const QSettings cSettings;
    QComboBox* const apCombos[4] = {m_pUi->m_pwModelCombo, m_pUi->m_pwWeightsAndLevels, m_pUi->m_pwConditions,
                                    m_pUi->m_pwLeafDescriptionCombo};
    int nValue = 0;
    for (int i = 0; i < 4; ++i)
    {
        // A restored kind suggests its leaves first; the remembered leaves, restored after it, win.
        if (StoredInt(cSettings, c_apszKeys[i], nValue) && nValue >= 0 && nValue < apCombos[i]->count())
            apCombos[i]->setCurrentIndex(nValue);
    }
    // The partially checked state, 1, is refused as well: only 0 and 2 are taken over.
    if (StoredInt(cSettings, c_apszKeys[4], nValue) && (nValue == Qt::Unchecked || nValue == Qt::Checked))
        m_pUi->m_pwIndividualLeaves->setCheckState(static_cast<Qt::CheckState>(nValue));
    QSlider* pSlider = m_pUi->m_pwFavorSlider;
    if (StoredInt(cSettings, c_apszKeys[5], nValue) && nValue >= pSlider->minimum() &&
        nValue <= pSlider->maximum())
        pSlider->setValue(nValue);
}

void CWindWizardDialog::SlotAccepted()
{
    QSettings cSettings;
    // The values must stand in the order of c_apszKeys, since the loop below pairs them by
    // position; a swap would store a choice under another widget's key.
    const int anValues[6] = {m_pUi->m_pwModelCombo->currentIndex(),
                             m_pUi->m_pwWeightsAndLevels->currentIndex(),
                             m_pUi->m_pwConditions->currentIndex(),
                             m_pUi->m_pwLeafDescriptionCombo->currentIndex(),
                             static_cast<int>(m_pUi->m_pwIndividualLeaves->checkState()),
                             m_pUi->m_pwFavorSlider->value()};
    for (int i = 0; i < 6; ++i)
        cSettings.setValue(QLatin1String(c_apszKeys[i]), anValues[i]);
    // Ends exec with the result that Run tests for.
    done(QDialog::Accepted);
}

void CWindWizardDialog::SlotRejected()
{
    done(QDialog::Rejected);
}

void CWindWizardDialog::SlotModelChanged(int nIndex)
{
    // Leaf description suggested for each kind, in the order of c_asModelKinds: the pine (1) gives
    // 2, palm (3) and fern (6) give 3, the rest 0. The user can still change it afterwards. An
    // index of -1, a combo without a selection, leaves the description alone.
    static const int s_anLeaves[7] = {0, 2, 0, 3, 0, 0, 3};
    if (nIndex >= 0 && nIndex < 7)
        m_pUi->m_pwLeafDescriptionCombo->setCurrentIndex(s_anLeaves[nIndex]);
}

// Meant for one call per dialog: the leaf rows are appended to the form, and a second call would
// add another set below the first.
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
        // A choice outside 0 to 3, for example -1 or 4, shows the first text, so the combo of a
        // new row has a selection.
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
    // Without a form layout there are no rows to read; m_bHasLeafRows tells the caller this apart
    // from a form with zero leaf rows.
    const auto* pForm = qobject_cast<const QFormLayout*>(m_pUi->m_pwLeavesGroup->layout());
    sAnswers.m_bHasLeafRows = pForm != nullptr;
    if (pForm == nullptr)
        return;
    // Reading starts below the fixed rows: with two leaf generators the form has six rows, and
    // rows 4 and 5 become choices 0 and 1.
    for (int nRow = c_nFixedLeafRows; nRow < pForm->rowCount(); ++nRow)
    {
        QLayoutItem* pItem = pForm->itemAt(nRow, QFormLayout::FieldRole);
        const auto* pCombo = pItem != nullptr ? qobject_cast<const QComboBox*>(pItem->widget()) : nullptr;
        // A row without a combo still adds an entry, so that the later choices keep the positions
        // of their leaf rows.
        sAnswers.m_vLeafChoices.push_back(pCombo != nullptr ? pCombo->currentIndex()
                                                            : SWindWizardAnswers::c_nNoCombo);
    }
}

bool CWindWizardDialog::Run(const SWindWizardSetup& sSetup, SWindWizardAnswers& sAnswers)
{
    // The dialog lives on the stack and is still alive when its answers are read after exec has
    // returned. On any other result than Accepted sAnswers is left untouched.
    CWindWizardDialog cDialog(nullptr);
    cDialog.Setup(sSetup);
    if (cDialog.exec() != QDialog::Accepted)
        return false;
    cDialog.FillAnswers(sAnswers);
    return true;
}

void CWindWizardDialog::Inform(const char* szTitle, const char* szText)
{
    // With no active window the parent is null and the box opens as a window of its own.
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
