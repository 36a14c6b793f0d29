/*
 * Keeps the user's choices for an unwrapped-mesh export and hands them over as one settings
 * record. SetTreeModel supplies the model, sets the size limit and builds the rows; until then
 * there are no rows. RefillControls rebuilds the rows whenever the "Control by" choice changes,
 * and a row's position is its identity: the two widget vectors, the generator map and the copied
 * record all use the same index. The getters read the widgets directly, so CopyTo always takes
 * what the form shows at that moment.
 */
#include "ui/uvtools/CUnwrappedMeshDialog.h"

#include "assets/CAssets.h"
#include "framework/OrlSysApp.h"
#include "geometry/SUnwrapSettings.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "ui_CUnwrappedMeshDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSlider>

#include <string>

namespace
{
// The one instance; cleared by Qt when its parent, the main window, deletes it.
QPointer<CUnwrappedMeshDialog> g_pUnwrappedMeshDialogSingleton;

// Slider positions per unit of scale: position 250 means a scale of 0.25.
constexpr int c_nScaleSteps = 1000;

// The order fixes the row index of each geometry type: "Branches" is row 0 and "Meshes" row 6. The
// copied settings carry no names, so reordering this list changes what each row refers to.
const char* const c_apszGeometryTypes[] = {"Branches", "SubD branches", "Caps",  "Fronds",
                                           "Leaves",   "Facing leaves", "Meshes"};
} // namespace

// Deleting the old dialog clears the QPointer, which makes the second test create the new one.
// pParent counts only when a dialog is created; a call that finds one returns it with the parent
// it has.
CUnwrappedMeshDialog* CUnwrappedMeshDialog::Get(bool bRecreate, QWidget* pParent)
{
    if (bRecreate && g_pUnwrappedMeshDialogSingleton != nullptr)
    {
        // Read before the delete, after which the old dialog can no longer be asked for its
        // parent.
        if (pParent == nullptr)
            pParent = g_pUnwrappedMeshDialogSingleton->parentWidget();
        delete g_pUnwrappedMeshDialogSingleton.data();
    }
    if (g_pUnwrappedMeshDialogSingleton == nullptr)
        g_pUnwrappedMeshDialogSingleton = new CUnwrappedMeshDialog(pParent);
    return g_pUnwrappedMeshDialogSingleton.data();
}

CUnwrappedMeshDialog::CUnwrappedMeshDialog(QWidget* pParent)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_fnMaxRenderbufferSize(QueryMaxRenderbufferSize), m_pUi(new Ui_UnwrappedMeshDialog)
{
    m_pUi->setupUi(this);
    // The two choices share one group box: each is a group of its own.
    auto* pLayout = new QButtonGroup(this);
    pLayout->addButton(m_pUi->m_pTypeAtlas);
    pLayout->addButton(m_pUi->m_pTypeUDIM);
    auto* pControlBy = new QButtonGroup(this);
    pControlBy->addButton(m_pUi->m_pControlGeometryType);
    pControlBy->addButton(m_pUi->m_pControlMaterial);
    pControlBy->addButton(m_pUi->m_pControlGenerator);
    // setChecked does not emit clicked, so these defaults run neither UpdateType nor
    // RefillControls.
    m_pUi->m_pTypeAtlas->setChecked(true);
    m_pUi->m_pControlGeometryType->setChecked(true);
    connect(m_pUi->m_pTypeAtlas, SIGNAL(clicked()), this, SLOT(UpdateType()));
    connect(m_pUi->m_pTypeUDIM, SIGNAL(clicked()), this, SLOT(UpdateType()));
    connect(m_pUi->m_pControlGeometryType, SIGNAL(clicked()), this, SLOT(RefillControls()));
    connect(m_pUi->m_pControlMaterial, SIGNAL(clicked()), this, SLOT(RefillControls()));
    connect(m_pUi->m_pControlGenerator, SIGNAL(clicked()), this, SLOT(RefillControls()));
}

CUnwrappedMeshDialog::~CUnwrappedMeshDialog()
{
    // Frees only the form's record of pointers; the widgets themselves are children of the dialog
    // and go with it.
    delete m_pUi;
}

// The first model is recognised before the member is overwritten. UpdateType then runs ahead of
// the new limit, so the size it sets is still bounded by the form's maximum.
void CUnwrappedMeshDialog::SetTreeModel(CTreeModel* pModel)
{
    const bool bFirst = m_pTreeModel == nullptr;
    m_pTreeModel = pModel;
    if (bFirst)
        UpdateType();
    // An empty function counts as 0, which the test below treats like a missing context.
    const int nMaximum = m_fnMaxRenderbufferSize ? m_fnMaxRenderbufferSize() : 0;
    // No context (the command line, no display) or an implausible answer: the form's limit stays.
    if (nMaximum >= c_nMinimumSize)
        m_pUi->m_pSize->setMaximum(nMaximum);
    RefillControls();
}

// Checking the buttons from code emits no clicked signal. The size therefore stays as given,
// without the factor of 4 that UpdateType applies, and the rows have to be refilled explicitly.
void CUnwrappedMeshDialog::UpdateForGameExport(int nSize)
{
    m_pUi->m_pAtlasFavorSlider->setValue(50);
    m_pUi->m_pTypeAtlas->setChecked(true);
    m_pUi->m_pSize->setValue(nSize);
    m_pUi->m_pControlMaterial->setChecked(true);
    RefillControls();
}

// Converts the size between a whole atlas and one tile at a ratio of 4 to 1 per side. Choosing
// UDIM at an atlas size of 4096 shows a tile size of 1024, and going back to atlas gives 4096
// again.
void CUnwrappedMeshDialog::UpdateType()
{
    const bool bAtlas = IsAtlas();
    m_pUi->m_pSizeLabel->setText(bAtlas ? tr("Size") : tr("Tile Size"));
    const int nSize = GetSize();
    m_pUi->m_pSize->setValue(bAtlas ? nSize * 4 : nSize / 4);
}

QHBoxLayout* CUnwrappedMeshDialog::MakeHorzLayout(QWidget* pFirst, QWidget* pSecond)
{
    auto* pLayout = new QHBoxLayout;
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(5);
    // Equal stretch gives both halves the same width, so the "Action" and "Scale" headings stand
    // over the columns of the rows below.
    pLayout->addWidget(pFirst, 1);
    pLayout->addWidget(pSecond, 1);
    return pLayout;
}

QHBoxLayout* CUnwrappedMeshDialog::MakeUnwrapControl(QWidget* pParent)
{
    auto* pAction = new QComboBox(pParent);
    // The order matters: GetUnwrapByIndex takes entry 1 as "Unwrapped". A new row starts as
    // stacked at full scale.
    pAction->addItems({tr("Stacked"), tr("Unwrapped")});
    auto* pScale = new QSlider(Qt::Horizontal, pParent);
    pScale->setRange(0, c_nScaleSteps);
    pScale->setValue(c_nScaleSteps);
    // Both vectors grow together, so one index finds the combo box and the slider of the same row.
    m_vRowActions.push_back(pAction);
    m_vRowScales.push_back(pScale);
    return MakeHorzLayout(pAction, pScale);
}

// Throws the whole group box away and builds a new one, so choices made in the old rows are lost
// and every row starts from its defaults.
void CUnwrappedMeshDialog::RefillControls()
{
    auto* pMain = static_cast<QHBoxLayout*>(m_pUi->horizontalLayout);
    // Deleting the box deletes the combo boxes and sliders inside it, so the vectors must be
    // emptied before anything reads a row through them.
    delete m_pUi->m_pControls;
    m_vRowActions.clear();
    m_vRowScales.clear();
    m_pUi->m_pControls = new QGroupBox(tr("Control"), this);
    m_pUi->m_pControls->setObjectName("m_pControls");
    pMain->addWidget(m_pUi->m_pControls);
    // The new box is appended behind the form's other part and gets three quarters of the width.
    pMain->setStretch(0, 1);
    pMain->setStretch(1, 3);

    QWidget* pBox = m_pUi->m_pControls;
    auto* pForm = new QFormLayout(pBox);
    pForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pForm->setContentsMargins(5, 5, 5, 5);
    pForm->setHorizontalSpacing(5);
    pForm->setVerticalSpacing(5);
    auto* pAction = new QLabel(tr("Action"), pBox);
    auto* pScale = new QLabel(tr("Scale"), pBox);
    pAction->setAlignment(Qt::AlignCenter);
    pScale->setAlignment(Qt::AlignCenter);
    pForm->addRow(QString(), MakeHorzLayout(pAction, pScale));
    auto* pLine = new QFrame(pBox);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pForm->addRow(pLine);

    // Each call adds exactly one row, so the order of the calls sets the row indices. The heading
    // and the line are added to the form directly and are not counted as rows.
    const auto AddRow = [&](const std::string& strName)
    { pForm->addRow(QString::fromStdString(strName), MakeUnwrapControl(pBox)); };
    const int nControlBy = GetControlBy();
    if (nControlBy == SUnwrapSettings::CONTROL_BY_GEOMETRY_TYPE)
    {
        for (const char* pszType : c_apszGeometryTypes)
            AddRow(pszType);
    }
    else if (nControlBy == SUnwrapSettings::CONTROL_BY_MATERIAL)
    {
        // One row per material in the library's order; without a model the box stays empty apart
        // from its heading.
        if (m_pTreeModel != nullptr)
            for (const CAssets::SMaterial& sMaterial : m_pTreeModel->GetAssets()->Materials())
                AddRow(sMaterial.m_strName);
    }
    else if (m_pTreeModel != nullptr && m_pTreeModel->GetStartGenerator() != nullptr)
    {
        std::vector<CGenerator*> vGenerators;
        m_pTreeModel->GetAllDescendantsOf(m_pTreeModel->GetStartGenerator(), vGenerators);
        for (std::size_t i = 0; i < vGenerators.size(); ++i)
        {
            // The position in the list is also the row's index, as each generator adds one row:
            // the third generator gets 2.
            m_mapGeneratorRows[vGenerators[i]] = static_cast<int>(i);
            AddRow(vGenerators[i]->GetName());
        }
    }
}

// Material is the answer left over when neither of the other two buttons is checked.
int CUnwrappedMeshDialog::GetControlBy() const
{
    if (m_pUi->m_pControlGenerator->isChecked())
        return SUnwrapSettings::CONTROL_BY_GENERATOR;
    return m_pUi->m_pControlGeometryType->isChecked() ? SUnwrapSettings::CONTROL_BY_GEOMETRY_TYPE
                                                      : SUnwrapSettings::CONTROL_BY_MATERIAL;
}

bool CUnwrappedMeshDialog::GetUnwrapByIndex(int nIndex) const
{
    // The range is tested first, so the vector is not read with a bad index, nor at all before the
    // first refill.
    return nIndex >= 0 && nIndex < GetRowCount() &&
           m_vRowActions[static_cast<std::size_t>(nIndex)]->currentIndex() == 1;
}

float CUnwrappedMeshDialog::GetScaleByIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetRowCount())
        return 1.0f;
    return static_cast<float>(m_vRowScales[static_cast<std::size_t>(nIndex)]->value()) /
           static_cast<float>(c_nScaleSteps);
}

bool CUnwrappedMeshDialog::IsAtlas() const
{
    return m_pUi->m_pTypeAtlas->isChecked();
}

int CUnwrappedMeshDialog::GetSize() const
{
    return static_cast<int>(m_pUi->m_pSize->value());
}

int CUnwrappedMeshDialog::GetFavor() const
{
    return m_pUi->m_pAtlasFavorSlider->value();
}

// The lookup enters an unknown generator, which is why the method is not const. A result of 0
// therefore means either the first row or a generator that had none.
int CUnwrappedMeshDialog::GetGeneratorIndex(CGenerator* pGenerator)
{
    return m_mapGeneratorRows[pGenerator];
}

void CUnwrappedMeshDialog::CopyTo(SUnwrapSettings& sSettings) const
{
    sSettings.m_nControlBy = GetControlBy();
    sSettings.m_bAtlas = IsAtlas();
    sSettings.m_nSize = GetSize();
    sSettings.m_nFavor = GetFavor();
    // The record may have been filled before; clearing it keeps old rows from standing in front of
    // the new ones and shifting their indices.
    sSettings.m_vecRows.clear();
    for (int i = 0; i < GetRowCount(); ++i)
        sSettings.m_vecRows.push_back(SUnwrapSettings::SRow{GetUnwrapByIndex(i), GetScaleByIndex(i)});
    sSettings.m_mapGeneratorIndices.clear();
    // Copied whatever the "Control by" choice is; m_nControlBy tells the reader how the rows are
    // meant.
    for (const auto& sEntry : m_mapGeneratorRows)
        sSettings.m_mapGeneratorIndices[sEntry.first] = sEntry.second;
}
