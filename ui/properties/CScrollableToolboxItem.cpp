/*
 * Lays out, measures and paints a tree of property rows and groups whose appearance depends on
 * depth and on whether an item has children. ComputeRect hands each item its rectangles from one
 * shared moving cursor, so it has to run before DrawItem, UpdateControls or IsRowVisible, which
 * read them. ComputeNameWidth raises the measures held in the toolbox. Child lists hold plain
 * pointers that Clear drops without deleting. The shadow widget at the end paints a fading strip
 * in its parent's colour.
 */
#include "ui/properties/CScrollableToolboxItem.h"

#include "framework/OrlSysApp.h"
#include "ui/properties/CScrollableToolboxHost.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

CScrollableToolboxItem::CScrollableToolboxItem() = default;

CScrollableToolboxItem::~CScrollableToolboxItem()
{
    CScrollableToolboxItem::Clear();
}

OrlProperty* CScrollableToolboxItem::GetPropertyName()
{
    return nullptr;
}

void CScrollableToolboxItem::Clear()
{
    // Only the pointers are dropped, the widgets are not deleted. A null m_pGroupButton makes the
    // next UpdateControls fetch buttons again, and a zero m_iLabelWidth makes ComputeNameWidth
    // measure again.
    m_pGroupButton = nullptr;
    m_pMenuButton = nullptr;
    m_iLabelWidth = 0;
    m_iTextWidth = 0;
    m_iValueTextWidth = 0;
    m_vChildren.clear();
}

bool CScrollableToolboxItem::IsRowVisible() const
{
    // Both comparisons are strict: a row from 100 to 119 is hidden when m_iTopStack is 119 and
    // visible when it is 118. A true result also guarantees a toolbox, which DrawName relies on.
    return m_pToolbox != nullptr && m_rectRow.bottom() > m_pToolbox->m_iTopStack &&
           m_rectRow.top() < m_pToolbox->m_iBottomStack;
}

void CScrollableToolboxItem::DrawItem(QPainter* pPainter, int iDepth)
{
    if (m_vChildren.empty())
    {
        if (IsRowVisible())
        {
            DrawName(pPainter);
            DrawControls(pPainter);
        }
        return;
    }
    // Top-level groups get no band or title because UpdateControls lays a button with their name
    // over the row.
    if (iDepth == 0 || m_pToolbox == nullptr)
        return;
    // QRect's bottom is top + height - 1, hence the + 1. With 20-pixel rows the half is 10, so a
    // group from 100 to 200 gets a band from 110 to 190, starting in the middle of its title row.
    const int iHalf = (m_rectRow.bottom() - m_rectRow.top() + 1) / 2;
    QRect rectBand = m_rectGroup;
    rectBand.setTop(rectBand.top() + iHalf);
    rectBand.setBottom(rectBand.bottom() - iHalf);
    rectBand.setLeft(rectBand.left() + m_pToolbox->m_iIndent / 2);
    const QPalette::ColorRole eRole = (iDepth % 2) != 0 ? QPalette::Midlight : QPalette::Window;
    pPainter->fillRect(rectBand, m_pToolbox->palette().color(QPalette::Current, eRole));
    QRect rectTitle = m_rectRow;
    rectTitle.setLeft(m_rectRow.left() + m_pToolbox->m_iIndent);
    pPainter->drawText(rectTitle, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strName);
}

void CScrollableToolboxItem::DrawName(QPainter* pPainter)
{
    if (!IsRowVisible())
        return;
    QRect rect = m_rectRow;
    // Only the right edge moves. The left edge keeps the row's indent, so deeper rows have less
    // room before their name is elided.
    rect.setRight(m_pToolbox->m_iNameRight);
    const QString strShown = Elliditide(m_strName, pPainter->fontMetrics(), rect);
    pPainter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, strShown);
}

void CScrollableToolboxItem::DrawControls(QPainter* /*pPainter*/) {}

void CScrollableToolboxItem::UpdateControls(int iDepth, bool /*bRefresh*/)
{
    if (iDepth != 0 || m_vChildren.empty() || m_pToolbox == nullptr)
        return;
    // The buttons are fetched and connected once and kept until Clear; later calls only move them.
    // Label and m_bShowMenuButtons are therefore read just at this point.
    if (m_pGroupButton == nullptr)
    {
        auto* pButton = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("PropertyGroupButton"));
        pButton->setText(m_strName);
        pButton->setToolTip(m_strName);
        pButton->show();
        connect(pButton, &QPushButton::clicked, this, &CScrollableToolboxItem::ScrollPress);
        m_pGroupButton = pButton;
        if (m_pToolbox->m_bShowMenuButtons)
        {
            auto* pMenu = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("PropertyHelpButton"));
            pMenu->setText(QStringLiteral(" "));
            pMenu->setToolTip(QStringLiteral("Show menu"));
            pMenu->show();
            connect(pMenu, &QPushButton::clicked, this, &CScrollableToolboxItem::ShowHelp);
            m_pMenuButton = pMenu;
        }
    }
    // With a row ending at 300 and a scaled width of 14, the group button ends at 286 and the menu
    // button spans 286 to 299. Raising the menu button last keeps it on top in the column they
    // share.
    const int iMenu = m_pMenuButton != nullptr ? m_pToolbox->Scale(14) : 2;
    m_pGroupButton->setGeometry(QRect(QPoint(m_rectRow.left(), m_rectRow.top() - 1),
                                      QPoint(m_rectRow.right() - iMenu, m_rectRow.bottom() + 1)));
    m_pGroupButton->raise();
    if (m_pMenuButton != nullptr)
    {
        m_pMenuButton->setGeometry(QRect(QPoint(m_rectRow.right() - iMenu, m_rectRow.top() - 1),
                                         QPoint(m_rectRow.right() - 1, m_rectRow.bottom() - 1)));
        m_pMenuButton->raise();
    }
}

void CScrollableToolboxItem::FillBuffer(std::vector<CDravolithBaseObject::SBufferEntry>& vBuffer)
{
    for (CScrollableToolboxItem* pChild : m_vChildren)
        pChild->FillBuffer(vBuffer);
}

QWidget* CScrollableToolboxItem::GetTabControl()
{
    return nullptr;
}

void CScrollableToolboxItem::SetParentToolbox(CScrollableToolboxHost* pToolbox)
{
    m_pToolbox = pToolbox;
    for (CScrollableToolboxItem* pChild : m_vChildren)
        pChild->SetParentToolbox(pToolbox);
}

void CScrollableToolboxItem::AddItem(CScrollableToolboxItem* pChild)
{
    // The child must not be null and is not checked for duplicates. Passing on the toolbox updates
    // its whole subtree, so a group can be filled before or after it is attached.
    pChild->m_pParent = this;
    pChild->SetParentToolbox(m_pToolbox);
    m_vChildren.push_back(pChild);
}

void CScrollableToolboxItem::RemoveItem(CScrollableToolboxItem* pChild)
{
    if (pChild == nullptr)
        return;
    // Every entry for the child goes before the delete, so no dangling pointer stays in the list.
    // A pointer that is not a direct child is left alone and not deleted.
    const auto itEnd = std::remove(m_vChildren.begin(), m_vChildren.end(), pChild);
    if (itEnd == m_vChildren.end())
        return;
    m_vChildren.erase(itEnd, m_vChildren.end());
    delete pChild;
}

CScrollableToolboxItem* CScrollableToolboxItem::FindItem(const QString& strPath)
{
    // For "Size:Width" this item must be named "Size" and its children are searched for "Width".
    // "Size:" finds the item itself. If one child's branch fails, the next child with the same
    // name is still tried.
    const int iColon = strPath.indexOf(QLatin1Char(':'));
    const QString strHead = iColon < 0 ? strPath : strPath.left(iColon);
    if (strHead != m_strName)
        return nullptr;
    if (iColon < 0)
        return this;
    const QString strRest = strPath.mid(iColon + 1);
    if (strRest.isEmpty())
        return this;
    for (CScrollableToolboxItem* pChild : m_vChildren)
        if (CScrollableToolboxItem* pFound = pChild->FindItem(strRest))
            return pFound;
    return nullptr;
}

void CScrollableToolboxItem::ComputeNameWidth(const QFontMetrics& cMetrics, int iDepth)
{
    if (m_pToolbox == nullptr)
        return;
    // Zero means not yet measured, and only rows are measured; a group adds no width of its own.
    // With an indent of 10 at depth 2, a 60-pixel name gives 80, and a 30-pixel value text raises
    // that to 130.
    if (m_iLabelWidth == 0 && m_vChildren.empty())
    {
        m_iTextWidth = cMetrics.tightBoundingRect(m_strName).width();
        m_iValueTextWidth =
            m_strValueText.isEmpty() ? 0 : cMetrics.tightBoundingRect(m_strValueText).width() + 20;
        m_iLabelWidth = m_pToolbox->m_iIndent * iDepth + m_iTextWidth + m_iValueTextWidth;
    }
    // The toolbox's measures only grow here, so they must be reset elsewhere before a pass that
    // should shrink the column.
    m_pToolbox->m_iNameWidth = std::max(m_pToolbox->m_iNameWidth, m_iLabelWidth);
    m_pToolbox->m_iValueTextWidth = std::max(m_pToolbox->m_iValueTextWidth, m_iValueTextWidth);
    for (CScrollableToolboxItem* pChild : m_vChildren)
        pChild->ComputeNameWidth(cMetrics, iDepth + 1);
    m_pToolbox->m_iMaxIndent = std::max(m_pToolbox->m_iMaxIndent, iDepth * m_pToolbox->m_iIndent);
}

void CScrollableToolboxItem::ComputeRect(QRect& rCursor, int iRowHeight, int iDepth)
{
    // With 20-pixel rows and the cursor at 0 to 19, a nested group with two rows puts them at 20
    // to 39 and 40 to 59, leaves the cursor at 70 to 89 and gets a group bottom of 89 - 13 = 76.
    m_rectRow = rCursor;
    m_rectGroup = rCursor;
    if (m_vChildren.empty())
    {
        rCursor.translate(0, iRowHeight);
        return;
    }
    const int iIndent = m_pToolbox != nullptr ? m_pToolbox->m_iIndent : 10;
    if (iDepth == 0)
    {
        rCursor.setLeft(rCursor.left() + 3);
        rCursor.translate(0, (5 * iRowHeight) / 4);
    }
    else
    {
        rCursor.setLeft(rCursor.left() + iIndent);
        rCursor.translate(0, iRowHeight);
    }
    for (CScrollableToolboxItem* pChild : m_vChildren)
        pChild->ComputeRect(rCursor, iRowHeight, iDepth + 1);
    if (iDepth == 0)
    {
        // The left edge must move back by exactly what was added above, or all following siblings
        // would drift sideways.
        rCursor.setLeft(rCursor.left() - 3);
        rCursor.translate(0, iRowHeight);
    }
    else
    {
        rCursor.setLeft(rCursor.left() - iIndent);
        rCursor.translate(0, iRowHeight / 2);
    }
    m_rectGroup.setBottom(rCursor.bottom() - (2 * iRowHeight) / 3);
}

QString CScrollableToolboxItem::Elliditide(const QString& strText, const QFontMetrics& cMetrics,
                                           const QRect& rect)
{
    return cMetrics.elidedText(strText, Qt::ElideRight, rect.width());
}

void CScrollableToolboxItem::NameDoubleClick()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    // Edit modes above zero lead to generator editing, zero and below to node editing.
    if (static_cast<int>(pApp->GetEditMode()) > 0)
        pApp->ForceGeneratorEditing();
    else
        pApp->ForceNodeEditing();
}

void CScrollableToolboxItem::ScrollPress()
{
    if (m_pToolbox != nullptr)
        m_pToolbox->ScrollTo(this, false);
}

void CScrollableToolboxItem::ContextMenu()
{
    if (m_pToolbox != nullptr)
        m_pToolbox->RightClicked(this);
}

void CScrollableToolboxItem::ShowHelp()
{
    if (m_pToolbox != nullptr)
        m_pToolbox->RightClicked(this);
}

QGroupShadow::QGroupShadow(QWidget* pParent, bool bBottom) : QWidget(pParent), m_bBottom(bBottom)
{
    // Mouse input passes through to the widgets beneath. The shadow starts hidden and, with
    // m_iAlpha at 0, stays invisible until both are changed.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void QGroupShadow::paintEvent(QPaintEvent* /*pEvent*/)
{
    const int iHeight = height();
    const int iWidth = width();
    if (iHeight < 3)
        return;
    const QWidget* pOwner = parentWidget() != nullptr ? parentWidget() : this;
    QColor cBase = pOwner->palette().color(QPalette::Current, QPalette::Window).darker(125);
    // Dark themes get a second darkening so the shadow still stands out: a grey of 120 becomes 96,
    // which is under 100, and then about 77.
    if (cBase.red() < 100)
        cBase = cBase.darker(125);
    QPainter cPainter(this);
    for (int y = 0; y < iHeight; ++y)
    {
        float t = static_cast<float>(y) / static_cast<float>(iHeight);
        if (!m_bBottom)
            t = 1.0f - t;
        // Squaring makes the fade steep near the strong edge, which is the top unless m_bBottom is
        // set. At height 10 and m_iAlpha 100, row 5 has t = 0.5 and an alpha of 25.
        cBase.setAlpha(static_cast<int>(t * t * static_cast<float>(m_iAlpha)));
        cPainter.setPen(cBase);
        cPainter.drawLine(0, y, iWidth - 1, y);
    }
}
