#include "ui/properties/CStiMultiGroup.h"

#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlMultiProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"

#include <QPushButton>

CStiMultiGroup::CStiMultiGroup() = default;

void CStiMultiGroup::Clear()
{
    m_bUpdating = true;
    m_pRemoveButton = nullptr;
    CStiProperty::Clear();
}

void CStiMultiGroup::MarkElementRows()
{
    for (CScrollableToolboxItem* pChild : m_vChildren)
        if (auto* pRow = dynamic_cast<CStiProperty*>(pChild))
            pRow->m_bMultiPropertyRow = true;
}

void CStiMultiGroup::UpdateControls(int iDepth, bool bForce)
{
    if (m_pToolbox == nullptr || m_rectRow.bottom() < m_pToolbox->m_iTopStack ||
        m_rectRow.top() > m_pToolbox->m_iBottomStack)
    {
        for (QWidget* pControl : {m_pGroupButton, m_pRemoveButton})
            if (pControl != nullptr)
                pControl->hide();
        if (bForce)
            m_bRefreshPending = true;
        MarkElementRows();
        return;
    }
    for (QWidget* pControl : {m_pGroupButton, m_pRemoveButton})
        if (pControl != nullptr)
            pControl->show();
    m_bUpdating = true;
    bForce = bForce || m_bRefreshPending;
    m_bRefreshPending = false;
    if (iDepth == 0 || m_vProperties.empty())
    {
        UpdateOwnControls(iDepth, bForce);
        m_bUpdating = false;
        return;
    }
    if (m_pGroupButton == nullptr && m_pRemoveButton == nullptr)
    {
        const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        const QString strFolder =
            QString::fromStdString(pApp != nullptr ? pApp->GetExePath() : std::string()) +
            QStringLiteral("/../app_data/Property Bar/");
        auto* pPlus = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("PropertyAdd"));
        pPlus->setIcon(QIcon(strFolder + QStringLiteral("Property_Add_dark.png")));
        pPlus->show();
        connect(pPlus, &QPushButton::clicked, this, &CStiMultiGroup::PressedPlus);
        auto* pMinus = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("PropertyRemove"));
        pMinus->setIcon(QIcon(strFolder + QStringLiteral("Property_Remove_dark.png")));
        pMinus->show();
        connect(pMinus, &QPushButton::clicked, this, &CStiMultiGroup::PressedMinus);
        m_pGroupButton = pPlus;
        m_pRemoveButton = pMinus;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float s = pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f;
    const int d = static_cast<int>(2.0f * s);
    const int k = static_cast<int>(16.0f * s);
    const int nRight = m_rectRow.right() - k;
    const int nLeft = static_cast<int>(static_cast<float>(nRight) + 2.0f * s) - k;
    const QRect rectPlus(QPoint(nLeft, m_rectRow.top() + d), QPoint(nRight, m_rectRow.top() + k));
    if (m_pGroupButton != nullptr)
    {
        m_pGroupButton->setGeometry(rectPlus);
        m_pGroupButton->lower();
    }
    if (m_pRemoveButton != nullptr)
    {
        m_pRemoveButton->setGeometry(rectPlus.translated(static_cast<int>(static_cast<float>(-k) - s), 0));
        m_pRemoveButton->lower();
    }
    MarkElementRows();
    m_bUpdating = false;
}

void CStiMultiGroup::DrawItem(QPainter* pPainter, int iDepth)
{
    if (iDepth == 0 || m_pToolbox == nullptr)
        return;
    DrawBox(pPainter, iDepth, 10, true);
}

void CStiMultiGroup::Rebuild()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
        // At once: the element rows bound to the removed children must go before anything reads them.
        pApp->RedrawPropertyBars(true, true);
    }
}

void CStiMultiGroup::PressedPlus()
{
    if (m_bUpdating)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // The list is copied: the rebuild below rebinds this pooled row.
    const std::vector<OrlProperty*> vProperties = m_vProperties;
    for (OrlProperty* pProperty : vProperties)
    {
        auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty);
        if (pMulti == nullptr)
            continue;
        if (pMulti->m_bUserResizable &&
            (pMulti->m_nMaxGroups < 0 || static_cast<int>(pMulti->GetNumGroups()) < pMulti->m_nMaxGroups))
        {
            if (pApp != nullptr && pMulti->GetContainer() != nullptr)
                pApp->AddToUndoBuffer(pMulti->GetContainer(), "multiproperty change", false);
            pMulti->AddPropertyGroup();
        }
        else if (pApp != nullptr)
            pApp->PrintToConsole("<warning> Max number of children groups has been reached [%d]\n",
                                 pMulti->m_nMaxGroups);
    }
    Rebuild();
}

void CStiMultiGroup::PressedMinus()
{
    if (m_bUpdating)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::vector<OrlProperty*> vProperties = m_vProperties;
    for (OrlProperty* pProperty : vProperties)
    {
        auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty);
        if (pMulti == nullptr || !pMulti->m_bUserResizable || pMulti->GetNumGroups() == 0)
            continue;
        if (pApp != nullptr && pMulti->GetContainer() != nullptr)
            pApp->AddToUndoBuffer(pMulti->GetContainer(), "multiproperty change", false);
        pMulti->RemovePropertyGroup(-1);
    }
    Rebuild();
}
