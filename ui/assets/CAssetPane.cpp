/*
 * Keeps a dock's combo box in step with the assets of one bound model. SelectionChanged binds the
 * model and calls UpdateControls, which fills the box through the member function pointer given to
 * the first constructor. A pane built with the second constructor has neither list function nor
 * box, and must set its box before SelectionChanged uses it.
 */
#include "ui/assets/CAssetPane.h"

#include "model/tree/CTreeModel.h"
#include "ui/widgets/FormBuilder.h"

#include "assets/CAssets.h"

#include <QComboBox>
#include <QVBoxLayout>

CAssetPane::CAssetPane(const QString& strObjectName, const QString& strTitle, AssetList fnAssets,
                       QWidget* pParent)
    : QDockWidget(pParent), m_fnAssets(fnAssets)
{
    setObjectName(strObjectName);
    setWindowTitle(strTitle);
    QWidget* pContents = new QWidget(this);
    QVBoxLayout* pLayout = new QVBoxLayout(pContents);
    m_pwNameCombo = dvforms::NewNamed<QComboBox>(pContents, "m_pwNameCombo");
    pLayout->addWidget(m_pwNameCombo);
    pLayout->addStretch(1);
    setWidget(pContents);
}

CAssetPane::CAssetPane(const QString& strObjectName, const QString& strTitle, QWidget* pParent)
    : QDockWidget(pParent)
{
    setObjectName(strObjectName);
    setWindowTitle(strTitle);
}

CAssets* CAssetPane::Assets() const
{
    return m_pModel != nullptr ? m_pModel->GetAssets() : nullptr;
}

void CAssetPane::SelectionChanged(CTreeModel* pModel)
{
    // Another model's list starts at its first asset.
    if (pModel != m_pModel)
        m_pwNameCombo->clear();
    m_pModel = pModel;
    UpdateControls();
}

void CAssetPane::UpdateControls()
{
    // The asset shown stays shown while the list is made again.
    const int nShown = m_pwNameCombo->currentIndex();
    m_pwNameCombo->clear();
    if (m_pModel == nullptr || m_fnAssets == nullptr)
        return;
    std::vector<SAssetInfo> vAssets;
    (m_pModel->GetAssets()->*m_fnAssets)(vAssets);
    for (size_t i = 0; i < vAssets.size(); ++i)
        m_pwNameCombo->addItem(QString::fromStdString(vAssets[i].m_strName), static_cast<int>(i));
    // The place is kept by index, not by asset. If index 4 was shown and three assets remain, the
    // box stays on its first entry.
    if (nShown >= 0 && nShown < m_pwNameCombo->count())
        m_pwNameCombo->setCurrentIndex(nShown);
}
