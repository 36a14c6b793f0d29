/*
 * Keeps a scrolling tree of rows, lays it out and paints it. Changes only mark the layout dirty;
 * the next paint, or LayOutPending before it, runs LayoutPass, which measures names, computes
 * rectangles, sets the scroll range, pins group headers at the edges when slamming is on, and
 * updates the rows' controls. Rows and their controls come from pools that TakeItem and
 * TakeControl grow and Clear takes back, so a refill reuses them. Row rectangles are in viewport
 * coordinates and are out of date after every scroll.
 */
#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "ui/properties/CStiProperty.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace
{
// Row height and shadow depth, shared by every toolbox; set from the display scaling at each layout
// pass and resize.
int g_iItemHeight = 20;
int g_iShadowHeight = 20;

// The alpha of a shadow under a header pushed d pixels from its place.
int ShadowAlpha(int d, int h)
{
    // With h = 20 a push of 5 gives 5 * 255 / 20 = 63, and from 40 on it stays at 510. The callers
    // halve the result, so the alpha they set ends at 255.
    return h > 0 ? (std::min(d, 2 * h) * 255) / h : 0;
}
} // namespace

CScrollableToolbox::CScrollableToolbox(QWidget* parent) : CScrollableToolboxHost(parent)
{
    m_pTopShadow = new QGroupShadow(viewport(), false);
    m_pBottomShadow = new QGroupShadow(viewport(), true);
    setMouseTracking(true);
    setViewportMargins(0, 0, -2, 0);
    setMinimumSize(200, 50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CScrollableToolbox::~CScrollableToolbox()
{
    // Clear works on the pooled rows and controls, so it has to run before the loops below delete
    // them.
    Clear();
    for (auto& rPool : m_mapItemCache)
        for (CScrollableToolboxItem* pItem : rPool.second.m_vPooled)
            delete pItem;
    m_mapItemCache.clear();
    for (auto& rPool : m_mapControlCache)
        for (QWidget* pControl : rPool.second.m_vControls)
            delete pControl;
    m_mapControlCache.clear();
}

void CScrollableToolbox::MarkDirty()
{
    // Nothing is laid out here, so several changes in a row cost a single layout pass.
    m_bLayoutDirty = true;
    viewport()->update();
}

void CScrollableToolbox::LayOutPending()
{
    // Lays out ahead of the paint. Nothing happens while a refill is pending, without rows, or
    // when the layout is current and the names have been measured.
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if ((pApp != nullptr && pApp->IsPropertyBarRefillPending()) || m_vItems.empty() ||
        (!m_bLayoutDirty && m_iNameWidth != 0))
        return;
    UpdateItemsMeasured(false);
    m_bLayoutDirty = false;
}

void CScrollableToolbox::SetSlamming(bool bSlamming)
{
    m_bSlamming = bSlamming;
    MarkDirty();
}

void CScrollableToolbox::SetRevealOnClick(bool bReveal)
{
    m_bRevealOnClick = bReveal;
    MarkDirty();
    ScrollTo(nullptr, false);
}

void CScrollableToolbox::AddItem(CScrollableToolboxItem* pItem)
{
    pItem->SetParentToolbox(this);
    m_vItems.push_back(pItem);
    MarkDirty();
}

void CScrollableToolbox::RemoveItem(CScrollableToolboxItem* pItem)
{
    if (pItem != nullptr)
    {
        m_vItems.erase(std::remove(m_vItems.begin(), m_vItems.end(), pItem), m_vItems.end());
        if (m_pHighlightItem == pItem)
            m_pHighlightItem = nullptr;
        if (m_pHoverItem == pItem)
            m_pHoverItem = nullptr;
        delete pItem;
    }
    MarkDirty();
}

// Hands the rows and controls back to their pools instead of deleting them. A row pointer kept
// from before may therefore belong to a different property after the next fill.
void CScrollableToolbox::Clear()
{
    for (auto& rPool : m_mapItemCache)
    {
        rPool.second.m_nUsed = 0;
        for (CScrollableToolboxItem* pItem : rPool.second.m_vPooled)
            pItem->Clear();
    }
    for (auto& rPool : m_mapControlCache)
    {
        SControlCache& rCache = rPool.second;
        for (unsigned int i = 0; i < rCache.m_nUsed && i < rCache.m_vControls.size(); ++i)
        {
            QWidget* pControl = rCache.m_vControls[i];
            // Hiding a focused widget passes the focus on to another one, so the toolbox takes it
            // first.
            if (pControl->hasFocus())
            {
                pControl->clearFocus();
                setFocus(Qt::OtherFocusReason);
            }
            // The next row that takes this control connects its own slots. Without the disconnect
            // the old row's slots would run as well, and the text resets below would reach them as
            // edits.
            pControl->disconnect();
            pControl->hide();
            pControl->setEnabled(true);
            pControl->setToolTip(QString());
            pControl->unsetCursor();
            pControl->removeEventFilter(this);
            // A control with an object name goes back to a pool of that name, so its style sheet
            // still fits the next user.
            if (pControl->objectName().isEmpty())
                pControl->setStyleSheet(QString());
            if (auto* pPush = qobject_cast<QPushButton*>(pControl))
            {
                pPush->setText(QString());
                pPush->setIcon(QIcon());
                pPush->setFlat(false);
                pPush->setChecked(false);
            }
            else if (auto* pTool = qobject_cast<QToolButton*>(pControl))
            {
                pTool->setText(QString());
                pTool->setIcon(QIcon());
                pTool->setChecked(false);
            }
            else if (auto* pSpin = qobject_cast<CDoubleSpinBox*>(pControl))
                pSpin->clear();
            else if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
                pEdit->clear();
        }
        rCache.m_nUsed = 0;
    }
    m_vItems.clear();
    m_mapControlItems.clear();
    MarkDirty();
    m_pTopShadow->hide();
    m_pBottomShadow->hide();
}

std::string CScrollableToolbox::ControlKey(const char* pTypeName, const QString& strObjectName)
{
    // A type text "T" and an object name "N" give "T_N", so controls of one type but different
    // names never share a pool.
    return std::string(pTypeName) + "_" + strObjectName.toUtf8().toStdString();
}

// Hands out a hidden control that the toolbox goes on owning; whoever takes it has to show it. A
// used-up pool of n grows by n + 8, so its size goes 8, 24, 56.
QWidget* CScrollableToolbox::TakeControl(const std::string& strType, const QString& strObjectName,
                                         QWidget* (*pMake)(QWidget*))
{
    SControlCache& rCache = m_mapControlCache[ControlKey(strType.c_str(), strObjectName)];
    if (rCache.m_nUsed >= rCache.m_vControls.size())
    {
        const size_t n = rCache.m_vControls.size();
        rCache.m_vControls.reserve(2 * n + 8);
        for (size_t i = 0; i < n + 8; ++i)
        {
            QWidget* pControl = pMake(viewport());
            pControl->setObjectName(strObjectName);
            pControl->setStyleSheet(QStringLiteral(" "));
            pControl->setFocusPolicy(Qt::NoFocus);
            pControl->hide();
            rCache.m_vControls.push_back(pControl);
        }
    }
    QWidget* pControl = rCache.m_vControls[rCache.m_nUsed++];
    pControl->installEventFilter(this);
    return pControl;
}

// Grows its pool as TakeControl does. The row stays in the pool, and its user holds it only until
// the next Clear.
CScrollableToolboxItem* CScrollableToolbox::TakeItem(const std::string& strType,
                                                     CScrollableToolboxItem* (*pMake)())
{
    SItemCache& rCache = m_mapItemCache[strType];
    if (rCache.m_nUsed >= rCache.m_vPooled.size())
    {
        const size_t n = rCache.m_vPooled.size();
        rCache.m_vPooled.reserve(2 * n + 8);
        for (size_t i = 0; i < n + 8; ++i)
            rCache.m_vPooled.push_back(pMake());
    }
    return rCache.m_vPooled[rCache.m_nUsed++];
}

void CScrollableToolbox::UpdateItems(bool bRefresh, QPainter* pPainter)
{
    // Without a painter there are no font metrics, so the pass keeps the name widths measured
    // last.
    if (pPainter == nullptr)
    {
        LayoutPass(bRefresh, nullptr);
        return;
    }
    const QFontMetrics cMetrics = pPainter->fontMetrics();
    LayoutPass(bRefresh, &cMetrics);
}

void CScrollableToolbox::UpdateItemsMeasured(bool bRefresh)
{
    const QFontMetrics cMetrics = viewport()->fontMetrics();
    LayoutPass(bRefresh, &cMetrics);
}

void CScrollableToolbox::LayoutPass(bool bRefresh, const QFontMetrics* pMetrics)
{
    g_iItemHeight = Scale(20);
    g_iShadowHeight = g_iItemHeight;
    if (m_vItems.empty() || !isVisible())
        return;
    const int H = g_iItemHeight;
    // Put back at the end of the pass, so the rows updated in between cannot leave it changed.
    const bool bEditingVariance = CStiProperty::m_bEditingVariance;
    CStiProperty::m_iSplineWidth = (H * 75) / 20;
    const int VW = viewport()->width();
    const int VH = viewport()->height();
    QScrollBar* pBar = verticalScrollBar();
    const int S = pBar->value();

    if (pMetrics != nullptr)
    {
        m_iNameWidth = 0;
        m_iNameRight = 0;
        m_iValueTextWidth = 0;
        m_iMaxIndent = 0;
        for (CScrollableToolboxItem* pItem : m_vItems)
            pItem->ComputeNameWidth(*pMetrics, 0);
        m_iNameWidth += Scale(m_iNamePadding);
        if (m_iNameWidth > 0)
        {
            // In a viewport 400 wide the cap is 140, so a measured 200 becomes 140. A value text
            // width of 30 then gives a right edge of max(110, 70) = 110, and one of 100 gives
            // max(40, 70) = 70.
            const int iCap = static_cast<int>(static_cast<float>(VW) * 0.35f);
            m_iNameWidth = std::min(m_iNameWidth, iCap);
            m_iNameRight = std::max(m_iNameWidth - m_iValueTextWidth, m_iNameWidth - iCap / 2);
        }
    }

    // Starting at -S places the rows in viewport coordinates, moved up by the scroll. Each
    // ComputeRect call moves the cursor on for the next row.
    QRect rectCursor(QPoint(0, -S), QPoint(VW - 1, -S + H));
    for (CScrollableToolboxItem* pItem : m_vItems)
        pItem->ComputeRect(rectCursor, H, 0);
    // Adding S back makes B the content's bottom independent of the scroll position.
    const int B = rectCursor.bottom() + S;

    int M = 0;
    if (m_bRevealOnClick)
        M = std::max(0, B - VH);
    else
    {
        // The range lets the last group scroll up close to the top, leaving room for the k header
        // rows. With H = 20, B = 900, VH = 500, E = 99 and no slamming, r = 900 - 20 - 99 + 10 - 3
        // = 788, which beats 900 - 500 - 20 = 380.
        const int k = m_bSlamming ? static_cast<int>(m_vItems.size()) : 1;
        const CScrollableToolboxItem* pLast = m_vItems.back();
        const int E = pLast->m_rectGroup.bottom() - pLast->m_rectGroup.top();
        const int r = B - k * H - E + H / 2 - 3;
        M = std::max(r, B - VH - H);
    }
    if (M != pBar->maximum())
    {
        pBar->setMaximum(M);
        pBar->setValue(std::min(S, M));
        pBar->setSingleStep(H);
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->RedrawPropertyBars(false, false);
    }

    m_pTopShadow->hide();
    m_pBottomShadow->hide();
    // StackHeaders moves both limits inward as it pins headers. It changes m_rectRow, so it has to
    // run before the rows update their controls.
    m_iTopStack = 0;
    m_iBottomStack = VH - 1;
    if (m_bSlamming)
        StackHeaders();

    for (CScrollableToolboxItem* pItem : m_vItems)
        UpdateItemsRecursive(pItem, 0, bRefresh);

    // The height leaves room for every top-level header: 5 rows of 20 pixels need 5 * 20 + 50 =
    // 150.
    setMinimumSize(m_iMaxIndent + m_iNameWidth + 150, static_cast<int>(m_vItems.size()) * H + 50);
    CStiProperty::m_bEditingVariance = bEditingVariance;
    AdjustTabOrder();
}

void CScrollableToolbox::StackHeaders()
{
    const int H = g_iItemHeight;
    const int VH = viewport()->height();
    CScrollableToolboxItem* pTop = nullptr;
    for (CScrollableToolboxItem* pItem : m_vItems)
    {
        // Only groups are pinned. With H = 20 and headers at -50, -10 and 30, the first goes to 0,
        // the second to 20 because -10 is above 20, and the third to 40 because 30 is above 40.
        // The stack then ends at 60.
        if (pItem->m_vChildren.empty() || pItem->m_rectRow.top() >= m_iTopStack)
            continue;
        pItem->m_rectRow.moveTop(m_iTopStack);
        m_iTopStack += H;
        pTop = pItem;
    }
    m_iTopStack = std::max(m_iTopStack, H);
    if (pTop != nullptr)
    {
        // The distance that the last pinned header was pushed from its group's top; 10 pixels with
        // H = 20 give 127, so an alpha of 63.
        const int d = pTop->m_rectRow.top() - pTop->m_rectGroup.top();
        const int a = d > 0 ? ShadowAlpha(d, H) : 0;
        if (a > 1)
        {
            m_pTopShadow->m_iAlpha = a / 2;
            const QRect& r = pTop->m_rectRow;
            m_pTopShadow->setGeometry(QRect(QPoint(r.left() + 1, r.top() + H + 1),
                                            QPoint(r.right(), std::min(r.bottom() + g_iShadowHeight,
                                                                       pTop->m_rectGroup.bottom() - H / 3))));
            m_pTopShadow->show();
            m_pTopShadow->raise();
        }
    }

    CScrollableToolboxItem* pBottom = nullptr;
    size_t nBottom = 0;
    // The same from the bottom up: in a viewport 500 high the last group's header may end at 499
    // at most, the one before it at 479. The unsigned index is tested before it is lowered, so the
    // loop ends after row 0.
    for (size_t i = m_vItems.size(); i-- > 0;)
    {
        CScrollableToolboxItem* pItem = m_vItems[i];
        if (pItem->m_vChildren.empty() || pItem->m_rectRow.bottom() <= m_iBottomStack)
            continue;
        pItem->m_rectRow.moveBottom(m_iBottomStack);
        m_iBottomStack -= H;
        // The shadow's place depends on the row before its header, and row 0 has none.
        if (i != 0)
        {
            pBottom = pItem;
            nBottom = i;
        }
    }
    if (pBottom != nullptr)
    {
        const CScrollableToolboxItem* pBefore = m_vItems[nBottom - 1];
        const int d = pBottom->m_rectGroup.top() - pBottom->m_rectRow.top();
        const int a = d > 0 ? ShadowAlpha(d, H) : 0;
        if (a > 1)
        {
            m_pBottomShadow->m_iAlpha = a / 2;
            const QRect& r = pBottom->m_rectRow;
            m_pBottomShadow->setGeometry(
                QRect(QPoint(r.left() + 1, std::max(r.top() - g_iShadowHeight, pBefore->m_rectRow.bottom())),
                      QPoint(r.right(), r.bottom() - H)));
            m_pBottomShadow->show();
            m_pBottomShadow->raise();
        }
    }
    else
    {
        // No header is pinned here, so the shadow shows how far the last group reaches below the
        // viewport.
        const CScrollableToolboxItem* pLast = m_vItems.back();
        const int d = pLast->m_rectGroup.bottom() - (VH - 1);
        const int a = d > 0 ? ShadowAlpha(d, H) : 0;
        if (a > 1)
        {
            m_pBottomShadow->m_iAlpha = a / 2;
            m_pBottomShadow->setGeometry(
                QRect(QPoint(pLast->m_rectGroup.left(),
                             std::max(VH - 1 - g_iShadowHeight, pLast->m_rectRow.bottom())),
                      QPoint(pLast->m_rectGroup.right() + 2, VH - 1)));
            m_pBottomShadow->show();
            m_pBottomShadow->raise();
        }
    }
}

void CScrollableToolbox::UpdateAllControls()
{
    // Lays out at once with the refresh flag set and without measuring the names again.
    UpdateItems(true, nullptr);
    viewport()->update();
}

void CScrollableToolbox::UpdateItemsRecursive(CScrollableToolboxItem* pItem, int iDepth, bool bRefresh)
{
    pItem->UpdateControls(iDepth, bRefresh);
    for (CScrollableToolboxItem* pChild : pItem->m_vChildren)
        UpdateItemsRecursive(pChild, iDepth + 1, bRefresh);
}

void CScrollableToolbox::PaintItemRecursive(CScrollableToolboxItem* pItem, QPainter* pPainter, int iDepth)
{
    pItem->DrawItem(pPainter, iDepth);
    for (CScrollableToolboxItem* pChild : pItem->m_vChildren)
        PaintItemRecursive(pChild, pPainter, iDepth + 1);
}

void CScrollableToolbox::paintEvent(QPaintEvent* /*pEvent*/)
{
    // The rows are about to be replaced while a refill is pending, so they are not drawn.
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && pApp->IsPropertyBarRefillPending())
        return;
    QPainter cPainter(viewport());
    cPainter.fillRect(QRect(0, 0, viewport()->width() - 2, viewport()->height()),
                      viewport()->palette().brush(QPalette::Current, QPalette::Window));
    if (m_vItems.empty())
        return;
    if (m_bLayoutDirty || m_iNameWidth == 0)
    {
        UpdateItems(false, &cPainter);
        m_bLayoutDirty = false;
    }
    const bool bEditingVariance = CStiProperty::m_bEditingVariance;
    for (size_t i = 0; i < m_vItems.size(); ++i)
        PaintItemRecursive(m_vItems[i], &cPainter, 0);
    CStiProperty::m_bEditingVariance = bEditingVariance;
}

void CScrollableToolbox::resizeEvent(QResizeEvent* pEvent)
{
    g_iItemHeight = Scale(20);
    g_iShadowHeight = g_iItemHeight;
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    CStiProperty::m_iSplineWidth =
        static_cast<int>((pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f) * 75.0f);
    verticalScrollBar()->setPageStep(viewport()->height());
    MarkDirty();
    QAbstractScrollArea::resizeEvent(pEvent);
}

void CScrollableToolbox::scrollContentsBy(int dx, int dy)
{
    // Rectangles include the scroll offset, so each scroll outdates them; the base class call then
    // asks for the repaint that computes them again.
    m_bLayoutDirty = true;
    QAbstractScrollArea::scrollContentsBy(dx, dy);
}

// Scrolls so that the item's group is in view, or to the top for null. The group rectangle is in
// viewport coordinates, so S is added to get a scroll position; it has to come from a finished
// layout.
void CScrollableToolbox::ScrollTo(CScrollableToolboxItem* pItem, bool bImmediate)
{
    const int H = g_iItemHeight;
    const int S = verticalScrollBar()->value();
    const int VH = viewport()->height();
    int T = 0;
    if (pItem != nullptr)
    {
        const QRect& G = pItem->m_rectGroup;
        const auto it = std::find(m_vItems.begin(), m_vItems.end(), pItem);
        const int nTop = static_cast<int>(m_vItems.size());
        // k counts the top-level rows before the item and n those after it. When slamming, k rows
        // of height H are left free for the headers stacked above: S = 100, a top at 260, k = 2
        // and H = 20 give 360 - 40 = 320. A nested item is not in m_vItems and counts all rows for
        // both.
        const int k = it == m_vItems.end() ? nTop : static_cast<int>(it - m_vItems.begin());
        const int n = it == m_vItems.end() ? nTop : nTop - k - 1;
        const int iHalf = (G.bottom() - G.top() + 1) / 2;
        if (m_bRevealOnClick && m_bSlamming)
        {
            const int iLimit = VH - 1 + 8 - n * H;
            T = S + G.top() - k * H;
            if (G.bottom() > iLimit)
            {
                const int iOver = G.bottom() - iLimit;
                if (iOver > iHalf)
                    T = std::min(S + iOver, T);
            }
        }
        else if (m_bRevealOnClick)
        {
            T = S + G.top();
            if (G.bottom() > VH)
            {
                // If more than half of the group lies below the edge, the scroll goes only as far
                // as needed. With S = 0, VH = 500, H = 20 and a group from 400 to 699, iOver is
                // 199 and iHalf 150, so T = min(219, 400) = 219.
                const int iOver = G.bottom() - VH;
                if (iOver > iHalf)
                    T = std::min(S + iOver + H, T);
            }
        }
        else
            T = m_bSlamming ? S + G.top() - k * H : S + G.top();
    }
    if (bImmediate)
    {
        verticalScrollBar()->setValue(T);
        m_bLayoutDirty = true;
        return;
    }
    m_iScrollStart = S;
    m_iScrollTarget = std::min(T, verticalScrollBar()->maximum());
    QTimer::singleShot(0, this, &CScrollableToolbox::ScrollTimer);
}

// Moves one step towards the target and queues itself again. Smooth scrolling covers 7/12 of the
// rest but at least 5 pixels: a distance of 120 shrinks to 50, 21, 9, 4 and 0. Otherwise one step
// covers it all.
void CScrollableToolbox::ScrollTimer()
{
    QScrollBar* pBar = verticalScrollBar();
    const int S = pBar->value();
    unsigned int d = static_cast<unsigned int>(std::abs(m_iScrollTarget - S));
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr || pApp->IsSmoothScrolling())
        d = (7u * d) / 12u;
    const int iStep = std::max(static_cast<int>(d), 5);
    const int iNew = m_iScrollStart < m_iScrollTarget ? std::min(S + iStep, m_iScrollTarget)
                                                      : std::max(S - iStep, m_iScrollTarget);
    pBar->setValue(iNew);
    m_bLayoutDirty = true;
    viewport()->update();
    // Stops at the target, and also when the bar has limited the value to its range, since the
    // target could then never be reached.
    if (iNew != m_iScrollTarget && pBar->value() == iNew)
        QTimer::singleShot(50, this, &CScrollableToolbox::ScrollTimer);
}

CScrollableToolboxItem* CScrollableToolbox::FindEnclosingItem(CScrollableToolboxItem* pItem,
                                                              const QPoint& point)
{
    if (pItem == nullptr || !pItem->m_rectGroup.contains(point))
        return nullptr;
    // The deepest item that contains the point wins, and among overlapping children the last one.
    // A point in no child belongs to the item itself.
    CScrollableToolboxItem* pFound = nullptr;
    for (CScrollableToolboxItem* pChild : pItem->m_vChildren)
        if (CScrollableToolboxItem* pHit = FindEnclosingItem(pChild, point))
            pFound = pHit;
    return pFound != nullptr ? pFound : pItem;
}

CScrollableToolboxItem* CScrollableToolbox::FindItemRecursive(CScrollableToolboxItem* pItem,
                                                              const QString& strLabel)
{
    if (pItem == nullptr)
        return nullptr;
    // Compares the label alone, so of equal labels in different groups the first in depth-first
    // order is found.
    if (pItem->m_strName == strLabel)
        return pItem;
    for (CScrollableToolboxItem* pChild : pItem->m_vChildren)
        if (CScrollableToolboxItem* pFound = FindItemRecursive(pChild, strLabel))
            return pFound;
    return nullptr;
}

CScrollableToolboxItem* CScrollableToolbox::FindItemRecursiveByFullName(CScrollableToolboxItem* pItem,
                                                                        const std::string& strFullName)
{
    if (pItem == nullptr)
        return nullptr;
    // Rows without a property, such as plain groups, cannot match but their children are still
    // searched.
    if (OrlProperty* pProperty = pItem->GetPropertyName())
        if (pProperty->GetName() == strFullName)
            return pItem;
    for (CScrollableToolboxItem* pChild : pItem->m_vChildren)
        if (CScrollableToolboxItem* pFound = FindItemRecursiveByFullName(pChild, strFullName))
            return pFound;
    return nullptr;
}

void CScrollableToolbox::FindIfNeedTo()
{
    if (m_strFindName.empty())
        return;
    for (CScrollableToolboxItem* pItem : m_vItems)
        if (CScrollableToolboxItem* pFound = FindItemRecursiveByFullName(pItem, m_strFindName))
        {
            m_pHighlightItem = pFound;
            break;
        }
    // The request is used up even when no row was found, so it does not affect a later refill.
    m_strFindName.clear();
}

void CScrollableToolbox::HighlightItemWithName(const QString& strPath)
{
    // For "Size:Min" the top-level row "Size" is looked up first and then searched with the whole
    // path; for "Size" alone that row is the target. Only the first row with that label is tried,
    // and without a target the old highlight stays.
    const QString strHead = strPath.section(QLatin1Char(':'), 0, 0);
    for (CScrollableToolboxItem* pItem : m_vItems)
    {
        if (pItem->m_strName != strHead)
            continue;
        CScrollableToolboxItem* pTarget =
            strPath.contains(QLatin1Char(':')) ? pItem->FindItem(strPath) : pItem;
        if (pTarget != nullptr)
        {
            ScrollTo(pTarget, true);
            m_pHighlightItem = pTarget;
        }
        return;
    }
}
