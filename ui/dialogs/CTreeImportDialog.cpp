/*
 * Turns a form of check boxes into import options: Update keeps the node box in step with the
 * generator box, and GetOptions copies the ticks out.
 */
#include "ui/dialogs/CTreeImportDialog.h"

#include "ui/dialogs/Ui_CTreeImportDialog.h"

#include "assets/CAssets.h"

#include <QCheckBox>

CTreeImportDialog::CTreeImportDialog(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_pForm(std::make_unique<Ui_CTreeImportDialog>())
{
    m_pForm->setupUi(this);
    // clicked fires for the user's clicks but not for setChecked, so the constructor calls Update
    // once itself.
    connect(m_pForm->m_pGenerators, &QCheckBox::clicked, this, &CTreeImportDialog::Update);
    Update();
    // Open at the layout's minimum size.
    resize(0, 0);
}

// Defined here because unique_ptr needs the complete form type to delete it.
CTreeImportDialog::~CTreeImportDialog() = default;

void CTreeImportDialog::Update()
{
    m_pForm->m_pNodes->setEnabled(m_pForm->m_pGenerators->isChecked());
}

void CTreeImportDialog::GetOptions(SImportOptions& sOptions) const
{
    const Ui_CTreeImportDialog& f = *m_pForm;
    sOptions.m_bGenerators = f.m_pGenerators->isChecked();
    // A disabled box keeps its tick, so the generators are tested again.
    sOptions.m_bNodes = f.m_pGenerators->isChecked() && f.m_pNodes->isChecked();
    sOptions.m_bForces = f.m_pForces->isChecked();
    sOptions.m_bMaterials = f.m_pMaterials->isChecked();
    sOptions.m_bMeshes = f.m_pMeshes->isChecked();
    sOptions.m_bDisplacements = f.m_pDisplacements->isChecked();
    sOptions.m_bMasks = f.m_pMasks->isChecked();
    sOptions.m_bCollision = f.m_pCollision->isChecked();
    sOptions.m_bCameras = f.m_pCameras->isChecked();
}
