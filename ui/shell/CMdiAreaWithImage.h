#pragma once
// CMdiAreaWithImage: the main window's document area, a tabbed multiple-document area whose tabs are the
// open tree windows. While no document covers it, it shows the flat colour of its background brush with
// the brush's picture drawn once, unscaled and centred (hanging over the edges of a smaller area); the
// theme sets that brush. A double click with the left button on the empty area runs the main window's
// open command; other buttons do nothing.
//
// CDocumentSubWindow: a tab of the area. Before it goes it says so (Closing) and then deletes its document
// widget while it is still whole, so that whatever the document's teardown asks of the area (its current
// tab and that tab's widget) reaches a whole tab, or no widget; the plain sub-window would let its children
// go only once it is a bare widget.
//
// Threading: GUI thread only.

#include <QMdiArea>
#include <QMdiSubWindow>

class CDocumentSubWindow;

class CMdiAreaWithImage : public QMdiArea
{
    Q_OBJECT

public:
    explicit CMdiAreaWithImage(QWidget* pParent = nullptr);

    // Where the picture's top-left corner goes in a viewport of the size: the centre, halves rounded up.
    static QPoint PictureOrigin(const QSize& cViewport, const QSize& cPicture);

    // pWidget in a new tab that is deleted when it closes.
    CDocumentSubWindow* AddDocument(QWidget* pWidget);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
};

class CDocumentSubWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit CDocumentSubWindow(QWidget* pParent = nullptr);
    ~CDocumentSubWindow() override;

signals:
    // Sent from the destructor, with the tab and its widget still whole.
    void Closing(QMdiSubWindow* pSubWindow);
};
