#include "ui/dialogs/UpgradeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

UpgradeDialog::UpgradeDialog(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("UpgradeDialog"));
    setWindowTitle(tr("Upgrade Generators"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto* pLayout = new QVBoxLayout(this);
    auto* pNote = new QLabel(
        tr("The selected legacy generators will be replaced by generators of the current kinds."), this);
    pNote->setWordWrap(true);
    pLayout->addWidget(pNote);

    const auto Box = [](QGroupBox* pGroup, const char* pszName, const QString& strText, bool bChecked)
    {
        auto* pBox = new QCheckBox(strText, pGroup);
        pBox->setObjectName(QString::fromLatin1(pszName));
        pBox->setChecked(bChecked);
        pGroup->layout()->addWidget(pBox);
        return pBox;
    };
    m_pwSpineGroup = new QGroupBox(tr("Spine and sub-division generators"), this);
    m_pwSpineGroup->setObjectName(QStringLiteral("m_pwSpineGroup"));
    new QVBoxLayout(m_pwSpineGroup);
    m_pwCaps = Box(m_pwSpineGroup, "m_pwCaps", tr("Make cap generators"), true);
    m_pwFronds = Box(m_pwSpineGroup, "m_pwFronds", tr("Make frond generators"), true);
    m_pwExtensions = Box(m_pwSpineGroup, "m_pwExtensions", tr("Extend parents"), false);
    pLayout->addWidget(m_pwSpineGroup);

    m_pwLeafGroup = new QGroupBox(tr("Leaf generators"), this);
    m_pwLeafGroup->setObjectName(QStringLiteral("m_pwLeafGroup"));
    new QVBoxLayout(m_pwLeafGroup);
    m_pwIndividualLeaves = Box(m_pwLeafGroup, "m_pwIndividualLeaves", tr("Individual leaves"), true);
    pLayout->addWidget(m_pwLeafGroup);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

void UpgradeDialog::SetGroupVisibility(bool bSpine, bool bLeaf)
{
    m_pwSpineGroup->setVisible(bSpine);
    m_pwLeafGroup->setVisible(bLeaf);
    adjustSize();
}

bool UpgradeDialog::MakeCaps() const
{
    return m_pwCaps->isChecked();
}

bool UpgradeDialog::MakeFronds() const
{
    return m_pwFronds->isChecked();
}

bool UpgradeDialog::EnableExtentsions() const
{
    return m_pwExtensions->isChecked();
}

bool UpgradeDialog::IndividualLeaves() const
{
    return m_pwIndividualLeaves->isChecked();
}
