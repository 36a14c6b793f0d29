#include "ui/dialogs/CTreeImportDialog.h"

#include "assets/CAssets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace
{
const char* const c_aszKinds[CTreeImportDialog::c_nKinds] = {
    "Generators",        "Nodes",  "Forces", "Materials", "Meshes", "Displacements", "Masks",
    "Collision objects", "Cameras"};
} // namespace

CTreeImportDialog::CTreeImportDialog(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(tr("Import Tree Parts"));
    setModal(true);
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    for (int i = 0; i < c_nKinds; ++i)
    {
        m_apChecks[static_cast<std::size_t>(i)] = new QCheckBox(tr(c_aszKinds[i]), this);
        m_apChecks[static_cast<std::size_t>(i)]->setChecked(true);
        pLayout->addWidget(m_apChecks[static_cast<std::size_t>(i)]);
    }
    QDialogButtonBox* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

void CTreeImportDialog::GetOptions(SImportOptions* pOptions) const
{
    if (pOptions == nullptr)
        return;
    bool* const apFields[c_nKinds] = {
        &pOptions->m_bGenerators, &pOptions->m_bNodes,     &pOptions->m_bForces,
        &pOptions->m_bMaterials,  &pOptions->m_bMeshes,    &pOptions->m_bDisplacements,
        &pOptions->m_bMasks,      &pOptions->m_bCollision, &pOptions->m_bCameras};
    for (int i = 0; i < c_nKinds; ++i)
        *apFields[i] = m_apChecks[static_cast<std::size_t>(i)]->isChecked();
}
