#include "ui/shell/CMdiAreaWithImage.h"

#include "ui/shell/MainWindow.h"

#include "framework/OrlSysApp.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

CMdiAreaWithImage::CMdiAreaWithImage(QWidget* pParent) : QMdiArea(pParent) {}

CDocumentSubWindow* CMdiAreaWithImage::AddDocument(QWidget* pWidget)
{
    // Made as the area makes its own tabs: in its viewport, with the widget set there.
    CDocumentSubWindow* pSubWindow = new CDocumentSubWindow(viewport());
    pSubWindow->setAttribute(Qt::WA_DeleteOnClose);
    pSubWindow->setWidget(pWidget);
    addSubWindow(pSubWindow);
    return pSubWindow;
}

QPoint CMdiAreaWithImage::PictureOrigin(const QSize& cViewport, const QSize& cPicture)
{
    const auto Centre = [](int nSpace, int nSize)
    { return static_cast<int>(std::floor((nSpace - nSize) * 0.5 + 0.5)); };
    return QPoint(Centre(cViewport.width(), cPicture.width()), Centre(cViewport.height(), cPicture.height()));
}

void CMdiAreaWithImage::paintEvent(QPaintEvent* pEvent)
{
    QPainter cPainter(viewport());
    const QBrush cBrush = background();
    // The colour alone fills the area: the picture is not a tiling pattern here.
    for (const QRect& cRect : pEvent->region())
        cPainter.fillRect(cRect, cBrush.color());
    const QPixmap cPicture = cBrush.texture();
    if (!cPicture.isNull())
        cPainter.drawPixmap(PictureOrigin(viewport()->size(), cPicture.size()), cPicture);
}

void CMdiAreaWithImage::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        pEvent->ignore();
        return;
    }
    pEvent->accept();
    if (MainWindow* pWindow = dynamic_cast<MainWindow*>(OrlSysApp::m_pOrlSysApp))
        pWindow->fileOpen();
}

// --- Tabs -------------------------------------------------------------------------------------------------

CDocumentSubWindow::CDocumentSubWindow(QWidget* pParent) : QMdiSubWindow(pParent) {}

CDocumentSubWindow::~CDocumentSubWindow()
{
    emit Closing(this);
    // The tab's own pointer to its widget is guarded: it reads null once the widget is gone.
    delete widget();
}
