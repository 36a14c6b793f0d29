#include "ui/dialogs/CTreeImportDialog.h"

#include "assets/CAssets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

CTreeImportDialog::CTreeImportDialog(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("CTreeImportDialog"));
    setWindowTitle(tr("Import"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox(tr("Import"), this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    const auto Box = [&](const char* pszName, const QString& strText)
    {
        auto* pBox = new QCheckBox(strText, pGroup);
        pBox->setObjectName(QString::fromLatin1(pszName));
        pBox->setChecked(true);
        pGroupLayout->addWidget(pBox);
        return pBox;
    };
    m_pwGenerators = Box("m_pwGenerators", tr("Generators"));
    m_pwNodes = Box("m_pwNodes", tr("Node edits"));
    m_pwForces = Box("m_pwForces", tr("Forces"));
    m_pwMaterials = Box("m_pwMaterials", tr("Materials"));
    m_pwMeshes = Box("m_pwMeshes", tr("Meshes"));
    m_pwDisplacements = Box("m_pwDisplacements", tr("Displacements"));
    m_pwMasks = Box("m_pwMasks", tr("Masks"));
    m_pwCollision = Box("m_pwCollision", tr("Collision objects"));
    m_pwCameras = Box("m_pwCameras", tr("Capture cameras"));
    pLayout->addWidget(pGroup);
    connect(m_pwGenerators, &QCheckBox::toggled, m_pwNodes, &QCheckBox::setEnabled);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

void CTreeImportDialog::GetOptions(SImportOptions& sOptions) const
{
    sOptions.m_bGenerators = m_pwGenerators->isChecked();
    sOptions.m_bNodes = m_pwGenerators->isChecked() && m_pwNodes->isChecked();
    sOptions.m_bForces = m_pwForces->isChecked();
    sOptions.m_bMaterials = m_pwMaterials->isChecked();
    sOptions.m_bMeshes = m_pwMeshes->isChecked();
    sOptions.m_bDisplacements = m_pwDisplacements->isChecked();
    sOptions.m_bMasks = m_pwMasks->isChecked();
    sOptions.m_bCollision = m_pwCollision->isChecked();
    sOptions.m_bCameras = m_pwCameras->isChecked();
}
