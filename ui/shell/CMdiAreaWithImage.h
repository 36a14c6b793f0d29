#pragma once
// CMdiAreaWithImage: the main window's document area, a tabbed multiple-document area whose tabs are the
// open tree windows. While no document covers it, it shows the flat colour of its background brush with
// the brush's picture drawn once, unscaled and centred (hanging over the edges of a smaller area); the
// theme sets that brush. A double click with the left button on the empty area runs the main window's
// open command; other buttons do nothing.
//
// Threading: GUI thread only.

#include <QMdiArea>

class CMdiAreaWithImage : public QMdiArea
{
    Q_OBJECT

public:
    explicit CMdiAreaWithImage(QWidget* pParent = nullptr);

    // Where the picture's top-left corner goes in a viewport of the size: the centre, halves rounded up.
    static QPoint PictureOrigin(const QSize& cViewport, const QSize& cPicture);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
};
