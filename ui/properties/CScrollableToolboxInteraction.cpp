// What a person does with a toolbox beyond looking at it: the keyboard focus order of the rows'
// controls with Tab and Backtab that keep the focused row in place, the hover mark and pointing hand over
// the name column, the name double-click that switches between generator and node editing, and the
// context menu of rows and groups (copy and paste through the program's property buffer, favourites,
// help).
#include "ui/properties/CScrollableToolbox.h"

#include "ui/properties/CStiProperty.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "model/base/CDravolithBaseObject.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <utility>

namespace
{
const char* const c_szFavoritesTab = "Favorites";
const char* const c_szAllBuffer = "All";

// The model of the active tree window; null when the active display system is none or not one.
CTreeModel* ActiveModel()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    auto* pDocument =
        pApp != nullptr ? dynamic_cast<CTreeDocument*>(pApp->GetActiveDisplaySystem()) : nullptr;
    return pDocument != nullptr ? &pDocument->GetModel() : nullptr;
}

std::string Utf8(const QString& str)
{
    return str.toUtf8().toStdString();
}

// The type of the container of the property, empty for none.
std::string ContainerType(OrlProperty* pProperty)
{
    OrlPropertyContainer* pContainer = pProperty != nullptr ? pProperty->GetContainer() : nullptr;
    return pContainer != nullptr ? pContainer->GetType() : std::string();
}
} // namespace

// --- Focus order -----------------------------------------------------------------------------------------

void CScrollableToolbox::AdjustTabOrder()
{
    m_mapControlItems.clear();
    QWidget* pPreviousControl = nullptr;
    CScrollableToolboxItem* pPreviousItem = nullptr;
    for (CScrollableToolboxItem* pItem : m_vItems)
        AdjustTabOrderRecursive(pPreviousControl, pItem, pPreviousItem);
}

void CScrollableToolbox::AdjustTabOrderRecursive(QWidget*& pPreviousControl, CScrollableToolboxItem* pItem,
                                                 CScrollableToolboxItem*& pPreviousItem)
{
    pItem->m_pPrev = pPreviousItem;
    pItem->m_pNext = nullptr;
    if (pPreviousItem != nullptr)
        pPreviousItem->m_pNext = pItem;
    pPreviousItem = pItem;
    if (QWidget* pControl = pItem->GetTabControl())
    {
        m_mapControlItems[pControl] = pItem;
        if (pControl->focusPolicy() != Qt::StrongFocus)
            pControl->setFocusPolicy(Qt::StrongFocus);
        if (pPreviousControl != nullptr)
            QWidget::setTabOrder(pPreviousControl, pControl);
        pPreviousControl = pControl;
    }
    for (CScrollableToolboxItem* pChild : pItem->m_vChildren)
        AdjustTabOrderRecursive(pPreviousControl, pChild, pPreviousItem);
}

void CScrollableToolbox::TabFrom(CScrollableToolboxItem* pItem, bool bForward)
{
    const int iTop0 = m_iTopStack;
    const int iBottom0 = m_iBottomStack;
    const int iY0 = pItem->m_rectGroup.top();
    QScrollBar* pBar = verticalScrollBar();
    for (CScrollableToolboxItem* pCurrent = pItem;;)
    {
        CScrollableToolboxItem* pNext = bForward ? pCurrent->m_pNext : pCurrent->m_pPrev;
        if (pNext == nullptr)
            return;
        const int iY = pNext->m_rectGroup.top();
        // Three corrections, each laid out at once: a change of the bottom stack, the next row moved to
        // where the focused row was, and a change of the top stack.
        pBar->setValue(pBar->value() + m_iBottomStack - iBottom0);
        UpdateItemsMeasured(false);
        pBar->setValue(pBar->value() + iY - iY0);
        UpdateItemsMeasured(false);
        pBar->setValue(pBar->value() + iTop0 - m_iTopStack);
        UpdateItemsMeasured(false);
        QWidget* pControl = pNext->GetTabControl();
        if (pControl != nullptr && pControl->isEnabled())
        {
            pControl->setFocus(Qt::OtherFocusReason);
            if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
                pEdit->selectAll();
            return;
        }
        pCurrent = pNext;
    }
}

bool CScrollableToolbox::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The pooled controls are the viewport's children; the scroll area also watches its scroll bars.
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (pWidget == nullptr || pWidget->parentWidget() != viewport())
        return QAbstractScrollArea::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::KeyPress)
    {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey != Qt::Key_Tab && nKey != Qt::Key_Backtab)
            return QAbstractScrollArea::eventFilter(pWatched, pEvent);
        if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
            pEdit->deselect();
        const auto it = m_mapControlItems.find(pWidget);
        if (it != m_mapControlItems.end())
            TabFrom(it->second, nKey == Qt::Key_Tab);
        return true;
    }
    if (pEvent->type() == QEvent::Enter)
    {
        // The hover follows the pointer onto the control, as if it had moved over the viewport there.
        const QPoint ptCentre((pWidget->width() - 1) / 2, (pWidget->height() - 1) / 2);
        QMouseEvent cMove(QEvent::MouseMove, viewport()->mapFromGlobal(pWidget->mapToGlobal(ptCentre)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        mouseMoveEvent(&cMove);
        viewport()->setCursor(Qt::ArrowCursor);
    }
    return QAbstractScrollArea::eventFilter(pWatched, pEvent);
}

// --- Pointer ---------------------------------------------------------------------------------------------

void CScrollableToolbox::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bNameInteraction)
        return;
    LayOutPending();
    const int x = viewport()->mapFromGlobal(QCursor::pos()).x();
    CScrollableToolboxItem* pOld = m_pHoverItem;
    m_pHoverItem = nullptr;
    if (x < m_iNameWidth)
    {
        viewport()->setCursor(Qt::PointingHandCursor);
        const QPoint pt = pEvent->localPos().toPoint();
        if (m_bSlamming)
            for (CScrollableToolboxItem* pItem : m_vItems)
                if (pItem->m_rectRow.contains(pt))
                {
                    m_pHoverItem = pItem;
                    break;
                }
        if (m_pHoverItem == nullptr)
            for (CScrollableToolboxItem* pItem : m_vItems)
                if ((m_pHoverItem = FindEnclosingItem(pItem, pt)) != nullptr)
                    break;
    }
    else
        viewport()->setCursor(Qt::ArrowCursor);
    if (m_pHoverItem != pOld)
        viewport()->update();
}

void CScrollableToolbox::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (!m_bNameInteraction || (pEvent->buttons() & Qt::LeftButton) == 0)
        return;
    LayOutPending();
    const QPoint pt = pEvent->localPos().toPoint();
    if (pt.x() >= m_iNameWidth)
        return;
    for (CScrollableToolboxItem* pItem : m_vItems)
        if (CScrollableToolboxItem* pHit = FindEnclosingItem(pItem, pt))
        {
            pHit->NameDoubleClick();
            return;
        }
}

void CScrollableToolbox::mousePressEvent(QMouseEvent* pEvent)
{
    if ((pEvent->buttons() & Qt::RightButton) == 0 || m_vItems.empty())
        return;
    // A press or move that comes before the paint after a change (a tab switched, the page scrolled)
    // meets the rows where that paint puts them, not where they stood.
    LayOutPending();
    const QPoint pt = pEvent->localPos().toPoint();
    for (CScrollableToolboxItem* pItem : m_vItems)
        if (pItem->m_rectRow.contains(pt))
        {
            RightClicked(pItem);
            return;
        }
    for (CScrollableToolboxItem* pItem : m_vItems)
    {
        CScrollableToolboxItem* pHit = FindEnclosingItem(pItem, pt);
        if (pHit != nullptr && (!pHit->m_vChildren.empty() || pt.x() < m_iNameWidth))
        {
            RightClicked(pHit);
            return;
        }
    }
}

// --- Context menu ----------------------------------------------------------------------------------------

QMenu* CScrollableToolbox::MakeContextMenu(CScrollableToolboxItem* pItem)
{
    auto* pMenu = new QMenu(this);
    const auto Add = [pMenu](const QString& strText, EMenuCommand eCommand, bool bEnabled)
    {
        QAction* pAction = pMenu->addAction(strText);
        pAction->setData(static_cast<int>(eCommand));
        pAction->setEnabled(bEnabled);
    };
    // An ampersand of the label is shown as itself, not taken as a mnemonic.
    QString strLabel = pItem->m_strName;
    strLabel.replace(QLatin1Char('&'), QStringLiteral("&&"));
    Add(QStringLiteral("Copy '") + strLabel + QLatin1Char('\''), MENU_COPY, true);
    Add(QStringLiteral("Copy all visible"), MENU_COPY_ALL, true);
    CTreeModel* pModel = ActiveModel();
    Add(QStringLiteral("Paste"), MENU_PASTE,
        pModel != nullptr &&
            pModel->PasteGroupBuffer(Utf8(pItem->m_strName), pItem->GetPropertyName(), true));
    pMenu->addSeparator();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && pApp->GetPropertyTab() == c_szFavoritesTab)
    {
        Add(QStringLiteral("Remove from 'Favorites'"), MENU_REMOVE_FAVORITES, true);
        Add(QStringLiteral("Clear 'Favorites'"), MENU_CLEAR_FAVORITES, true);
    }
    else
        Add(QStringLiteral("Add to 'Favorites'"), MENU_ADD_FAVORITES, true);
    pMenu->addSeparator();
    Add(QStringLiteral("Help"), MENU_HELP, true);
    return pMenu;
}

void CScrollableToolbox::RightClicked(CScrollableToolboxItem* pItem)
{
    if (pItem == nullptr)
        return;
    // The menu runs its own event loop, in which an idle refill may hand the item to other properties:
    // what it was opened for is taken now and checked again afterwards.
    const QString strLabel = pItem->m_strName;
    OrlProperty* pProperty = pItem->GetPropertyName();
    const std::string strType = ContainerType(pProperty);
    const std::unique_ptr<QMenu> pMenu(MakeContextMenu(pItem));
    const QAction* pChosen = pMenu->exec(QCursor::pos());
    if (pChosen == nullptr)
        return;
    const int nCommand = pChosen->data().toInt();
    if (pItem->m_strName != strLabel || pItem->GetPropertyName() != pProperty ||
        ContainerType(pItem->GetPropertyName()) != strType)
        return;
    RunMenuCommand(pItem, nCommand);
}

void CScrollableToolbox::RunMenuCommand(CScrollableToolboxItem* pItem, int nCommand)
{
    switch (nCommand)
    {
        case MENU_COPY:
            CopyGroup(pItem);
            break;
        case MENU_COPY_ALL:
            CopyAll();
            break;
        case MENU_PASTE:
            PasteGroup(pItem);
            break;
        case MENU_ADD_FAVORITES:
        case MENU_REMOVE_FAVORITES:
        case MENU_CLEAR_FAVORITES:
            RunFavorites(pItem, nCommand);
            break;
        case MENU_HELP:
            ShowHelp(pItem);
            break;
        default:
            break;
    }
}

template <class F>
void CScrollableToolbox::ForItemAndDescendants(CScrollableToolboxItem* pItem, F fnApply)
{
    std::vector<CScrollableToolboxItem*> vStack{pItem};
    while (!vStack.empty())
    {
        CScrollableToolboxItem* pCurrent = vStack.back();
        vStack.pop_back();
        fnApply(pCurrent);
        for (CScrollableToolboxItem* pChild : pCurrent->m_vChildren)
            vStack.push_back(pChild);
    }
}

// --- Copy buffer -----------------------------------------------------------------------------------------

void CScrollableToolbox::CopyGroup(CScrollableToolboxItem* pItem)
{
    CDravolithBaseObject::m_strGroupBufferName = Utf8(pItem->m_strName);
    CDravolithBaseObject::m_vGroupBuffer.clear();
    pItem->FillBuffer(CDravolithBaseObject::m_vGroupBuffer);
}

void CScrollableToolbox::CopyAll()
{
    CDravolithBaseObject::m_strGroupBufferName = c_szAllBuffer;
    CDravolithBaseObject::m_vGroupBuffer.clear();
    // Items not handed out since the last Clear hold nothing; the handed-out ones stand first.
    for (auto& rPool : m_mapItemCache)
        for (unsigned int i = 0; i < rPool.second.m_nUsed && i < rPool.second.m_vPooled.size(); ++i)
            rPool.second.m_vPooled[i]->FillBuffer(CDravolithBaseObject::m_vGroupBuffer);
}

void CScrollableToolbox::PasteGroup(CScrollableToolboxItem* pItem)
{
    CTreeModel* pModel = ActiveModel();
    if (pModel == nullptr)
        return;
    if (CDravolithBaseObject::m_strGroupBufferName != c_szAllBuffer)
    {
        pModel->PasteGroupBuffer(Utf8(pItem->m_strName), pItem->GetPropertyName(), false);
        return;
    }
    // Taken before the first paste, which may ask for a refill of the page.
    std::vector<std::pair<std::string, OrlProperty*>> vTargets;
    for (auto& rPool : m_mapItemCache)
        for (unsigned int i = 0; i < rPool.second.m_nUsed && i < rPool.second.m_vPooled.size(); ++i)
        {
            CScrollableToolboxItem* pPooled = rPool.second.m_vPooled[i];
            vTargets.emplace_back(Utf8(pPooled->m_strName), pPooled->GetPropertyName());
        }
    for (const auto& rTarget : vTargets)
        pModel->PasteGroupBuffer(rTarget.first, rTarget.second, false);
}

// --- Favourites and help ---------------------------------------------------------------------------------

void CScrollableToolbox::RunFavorites(CScrollableToolboxItem* pItem, int nCommand)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    // Container type and display name of each property, in walk order; a type once for clearing.
    std::vector<std::pair<std::string, std::string>> vEntries;
    ForItemAndDescendants(pItem,
                          [&](CScrollableToolboxItem* p)
                          {
                              OrlProperty* pProperty = p->GetPropertyName();
                              if (pProperty == nullptr)
                                  return;
                              std::pair<std::string, std::string> cEntry(ContainerType(pProperty),
                                                                         pProperty->GetDisplayName());
                              if (nCommand == MENU_CLEAR_FAVORITES)
                                  cEntry.second.clear();
                              if (nCommand != MENU_CLEAR_FAVORITES ||
                                  std::find(vEntries.begin(), vEntries.end(), cEntry) == vEntries.end())
                                  vEntries.push_back(std::move(cEntry));
                          });
    for (const auto& rEntry : vEntries)
    {
        if (nCommand == MENU_ADD_FAVORITES)
            pApp->AddPropertyToFavorites(rEntry.first, rEntry.second);
        else if (nCommand == MENU_REMOVE_FAVORITES)
            pApp->RemovePropertyFromFavorites(rEntry.first, rEntry.second);
        else
            pApp->ClearFavorites(rEntry.first);
    }
}

void CScrollableToolbox::ShowHelp(CScrollableToolboxItem* pItem)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr || dynamic_cast<CStiProperty*>(pItem) == nullptr)
        return;
    CScrollableToolboxItem* pLeaf = pItem;
    while (!pLeaf->m_vChildren.empty())
        pLeaf = pLeaf->m_vChildren.front();
    OrlProperty* pProperty = pLeaf->GetPropertyName();
    if (pProperty == nullptr || pProperty->GetContainer() == nullptr)
        return;
    const QString& strTopic = pItem->m_vChildren.empty() && pItem->m_pParent != nullptr
                                  ? pItem->m_pParent->m_strName
                                  : pItem->m_strName;
    pApp->ShowHelpForPropertyGroup(pProperty->GetContainer(), Utf8(strTopic));
}
