#include "ui/shell/CMdiAreaWithImage.h"

#include "ui/shell/MainWindow.h"

#include "framework/OrlSysApp.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

CMdiAreaWithImage::CMdiAreaWithImage(QWidget* pParent) : QMdiArea(pParent) {}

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
