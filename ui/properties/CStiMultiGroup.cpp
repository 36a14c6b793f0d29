/*
 * Runs the header row of a multi-property and its two buttons. UpdateControls creates and places
 * the buttons and flags the child rows, and a click goes through EditEachMulti, which applies the
 * edit to the bound multi-properties and then calls Rebuild. Because the rebuild rebinds rows,
 * this one included, nothing after it may rely on the row's earlier state.
 */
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
    // UpdateControls gets new buttons only when both pointers are null, so a pointer kept here
    // would leave a reused row without its pair.
    m_pRemoveButton = nullptr;
    CStiProperty::Clear();
}

// Flags the direct children that are property rows; the cast skips other items. It also runs while
// the header is scrolled out of view, since its children may still be on screen.
void CStiMultiGroup::MarkElementRows()
{
    for (CScrollableToolboxItem* pChild : m_vChildren)
        if (auto* pRow = dynamic_cast<CStiProperty*>(pChild))
            pRow->m_bMultiPropertyRow = true;
}

void CStiMultiGroup::UpdateControls(int iDepth, bool bForce)
{
    // A row that only touches the visible band still counts as visible: with a band from 100 to
    // 500, a row from 80 to 99 is hidden and one from 80 to 100 is laid out.
    if (m_pToolbox == nullptr || m_rectRow.bottom() < m_pToolbox->m_iTopStack ||
        m_rectRow.top() > m_pToolbox->m_iBottomStack)
    {
        for (QWidget* pControl : {m_pGroupButton, m_pRemoveButton})
            if (pControl != nullptr)
                pControl->hide();
        // A forced refresh that finds the row out of view is remembered and carried out when the
        // row is next laid out in view.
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
        auto* pPlus = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("PropertyAdd"));
        pPlus->setIcon(PropertyBarIcon("Property_Add_dark.png"));
        pPlus->show();
        connect(pPlus, &QPushButton::clicked, this, &CStiMultiGroup::PressedPlus);
        auto* pMinus = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("PropertyRemove"));
        pMinus->setIcon(PropertyBarIcon("Property_Remove_dark.png"));
        pMinus->show();
        connect(pMinus, &QPushButton::clicked, this, &CStiMultiGroup::PressedMinus);
        m_pGroupButton = pPlus;
        m_pRemoveButton = pMinus;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float s = pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f;
    const int d = static_cast<int>(2.0f * s);
    const int k = static_cast<int>(16.0f * s);
    // At scaling 1 with a right edge of 300, k is 16, so the plus button spans 270 to 284. The
    // minus button is moved 17 to the left, to 253 to 267, which leaves two pixels between them.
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

void CStiMultiGroup::EditEachMulti(const std::function<void(OrlMultiProperty&, OrlSysApp*)>& fnEdit)
{
    if (m_bUpdating)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // The list is copied: the rebuild below rebinds this pooled row.
    const std::vector<OrlProperty*> vProperties = m_vProperties;
    // The cast yields null for a null entry or another kind of property, so those are skipped.
    for (OrlProperty* pProperty : vProperties)
        if (auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty))
            fnEdit(*pMulti, pApp);
    Rebuild();
}

void CStiMultiGroup::SaveMultiUndo(OrlMultiProperty& cMulti, OrlSysApp* pApp)
{
    if (pApp != nullptr && cMulti.GetContainer() != nullptr)
        pApp->AddToUndoBuffer(cMulti.GetContainer(), "multiproperty change", false);
}

void CStiMultiGroup::PressedPlus()
{
    EditEachMulti(
        [](OrlMultiProperty& cMulti, OrlSysApp* pApp)
        {
            // A negative m_nMaxGroups means no limit. With a maximum of 4, a multi-property of 3
            // groups gets a fourth, and the next press prints the warning.
            if (cMulti.m_bUserResizable &&
                (cMulti.m_nMaxGroups < 0 || static_cast<int>(cMulti.GetNumGroups()) < cMulti.m_nMaxGroups))
            {
                // Undo is saved before the group is added, because the entry has to hold the state
                // to return to.
                SaveMultiUndo(cMulti, pApp);
                cMulti.AddPropertyGroup();
            }
            else if (pApp != nullptr)
                pApp->PrintToConsole("<warning> Max number of children groups has been reached [%d]\n",
                                     cMulti.m_nMaxGroups);
        });
}

void CStiMultiGroup::PressedMinus()
{
    EditEachMulti(
        [](OrlMultiProperty& cMulti, OrlSysApp* pApp)
        {
            // With no groups left there is nothing to remove, so no undo entry is made either.
            if (!cMulti.m_bUserResizable || cMulti.GetNumGroups() == 0)
                return;
            SaveMultiUndo(cMulti, pApp);
            cMulti.RemovePropertyGroup(-1);
        });
}
