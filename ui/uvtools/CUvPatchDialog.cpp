#include "ui/uvtools/CUvPatchDialog.h"

#include "assets/CUvPatchProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace
{
// The entries of the area list.
enum EAreaMode
{
    AREA_NONE,
    AREA_ALL,
    AREA_ONE
};
} // namespace

CUvPatchDialog::CUvPatchDialog(CUvPatchProperty* pPatch, QWidget* pParent)
    : QDialog(pParent, Qt::Tool), m_pPatch(pPatch)
{
    setObjectName("UvPatchDialog");
    setWindowTitle(tr("UV Patch"));
    auto* pLayout = new QFormLayout(this);
    m_pAreaMode = new QComboBox(this);
    m_pAreaMode->addItems({tr("None"), tr("All areas"), tr("One area")});
    m_pArea = new QSpinBox(this);
    m_pArea->setRange(0, 9999);
    m_pVSetting = new QComboBox(this);
    m_pVSetting->addItems({tr("Whole texture"), tr("Lower half"), tr("Upper half")});
    pLayout->addRow(tr("Areas"), m_pAreaMode);
    pLayout->addRow(tr("Area"), m_pArea);
    pLayout->addRow(tr("V"), m_pVSetting);
    connect(m_pAreaMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CUvPatchDialog::Changed);
    connect(m_pArea, QOverload<int>::of(&QSpinBox::valueChanged), this, &CUvPatchDialog::Changed);
    connect(m_pVSetting, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CUvPatchDialog::Changed);
}

void CUvPatchDialog::UpdateGUI()
{
    if (m_pPatch == nullptr)
        return;
    m_bUpdating = true;
    const int nArea = m_pPatch->m_nAreaIndex;
    m_pAreaMode->setCurrentIndex(nArea == CUvPatchProperty::c_nNoArea     ? AREA_NONE
                                 : nArea == CUvPatchProperty::c_nAllAreas ? AREA_ALL
                                                                          : AREA_ONE);
    m_pArea->setValue(nArea >= 0 ? nArea : 0);
    m_pArea->setEnabled(m_pAreaMode->currentIndex() == AREA_ONE);
    m_pVSetting->setCurrentIndex(std::max(0, std::min(m_pPatch->m_eVSetting, m_pVSetting->count() - 1)));
    m_bUpdating = false;
}

void CUvPatchDialog::Changed()
{
    if (m_bUpdating || m_pPatch == nullptr)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && m_pPatch->GetContainer() != nullptr)
        pApp->AddToUndoBuffer(m_pPatch->GetContainer(), "property change", false);
    const int nMode = m_pAreaMode->currentIndex();
    m_pPatch->m_nAreaIndex = nMode == AREA_NONE  ? CUvPatchProperty::c_nNoArea
                             : nMode == AREA_ALL ? CUvPatchProperty::c_nAllAreas
                                                 : m_pArea->value();
    m_pPatch->m_eVSetting = m_pVSetting->currentIndex();
    if (OrlPropertyContainer* pContainer = m_pPatch->GetContainer())
        pContainer->PropagateDirtyBit(OrlPropertyContainer::DIRTY_VALUE, m_pPatch);
    m_pArea->setEnabled(nMode == AREA_ONE);
    if (pApp != nullptr)
        pApp->RedrawActiveDisplaySystem();
}
