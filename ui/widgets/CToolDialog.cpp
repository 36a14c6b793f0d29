/*
 * Keeps a square close button in the corner of a frameless window and leaves the rest of the top
 * strip to grip and title. The constructor sizes the button from the font height, and GripLayout
 * and the top margin use that same height, so the three have to change together. Both a resize and
 * a show place the button again. Button and keys dismiss the window by hiding it, so the object
 * can be shown again.
 */
#include "ui/widgets/CToolDialog.h"

#include "framework/OrlSysApp.h"
#include "ui/widgets/FormBuilder.h"

#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include <string>

namespace
{
// The close button's icon beside the program; the style's close icon when the file is missing, so that
// the button never shows empty.
QIcon CloseIcon(const QWidget& cDialog)
{
    const std::string strExe =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : "";
    const QString strIcon = QString::fromStdString(strExe + "/../app_data/FileDialog/delete.png");
    // Without an executable path the string would start at the file system's root, so the path is
    // tested as well as the file.
    if (!strExe.empty() && QFileInfo::exists(strIcon))
        return QIcon(strIcon);
    return cDialog.style()->standardIcon(QStyle::SP_TitleBarCloseButton);
}
} // namespace

CToolDialog::CToolDialog(QWidget* pParent) : CFramelessDialog(pParent)
{
    m_pCloseButton = dvforms::NewNamed<QToolButton>(this, "m_pCloseButton");
    m_pCloseButton->setIcon(CloseIcon(*this));
    m_pCloseButton->setCursor(Qt::ArrowCursor);
    m_pCloseButton->setAutoRaise(true);
    // A square of the title strip's height, which the grip leaves free.
    const int nSide = fontMetrics().height();
    m_pCloseButton->resize(nSide, nSide);
    m_pCloseButton->setIconSize(QSize(nSide - 4, nSide - 4));
    connect(m_pCloseButton, &QToolButton::clicked, this, &QWidget::hide);
    resize(0, 0);
}

CToolDialog::~CToolDialog() = default;

void CToolDialog::PositionCloseButton()
{
    const int nW1 = width() - 1;
    const int nB = m_pCloseButton->width() - 1;
    // QRect takes both corners as inclusive, hence the sizes less one: a width of 200 and a button
    // of 16 give x from 184 to 199.
    m_pCloseButton->setGeometry(QRect(QPoint(nW1 - nB, 0), QPoint(nW1, nB)));
}

void CToolDialog::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Escape)
    {
        hide();
        pEvent->accept();
        return;
    }
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
    {
        if (m_bReturnCloses)
            hide();
        // Accepted even when the dialog stays up, so the key counts as handled.
        pEvent->accept();
        return;
    }
    // The widget's own key handling: no default button or Escape handling of the dialog applies.
    QWidget::keyPressEvent(pEvent);
}

CPopupFrame::SGripLayout CToolDialog::GripLayout() const
{
    const int nFont = fontMetrics().height();
    const int nW1 = width() - 1;
    CPopupFrame::SGripLayout sLayout;
    sLayout.m_nStrip = nFont;
    sLayout.m_nCentre = (nW1 - nFont) / 2;
    // Ends one pixel before the button: with a width of 200 and a font height of 16 the title's
    // right edge is 183 and the button starts at 184.
    sLayout.m_rectTitle = QRect(QPoint(0, 0), QPoint(nW1 - nFont, nFont));
    sLayout.m_nRightEnd = nW1 - nFont + 1 - CPopupFrame::ScaleUnit();
    sLayout.m_nDarkOffset = 0;
    sLayout.m_nLightOffset = -1;
    return sLayout;
}

void CToolDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    PositionCloseButton();
}

void CToolDialog::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    const int nSide = static_cast<int>(CPopupFrame::DisplayScaling() * 2.0f);
    // The top margin keeps the content below the title strip; the other sides get 2 pixels times
    // the display scaling, cut to a whole number (1.5 gives 3).
    setContentsMargins(nSide, fontMetrics().height(), nSide, nSide);
    m_cFrame.RecordFirstShow();
    PositionCloseButton();
}
