#pragma once
// COpenGLPushButton: the push button that stands for one map layer of a material in the material pane.
// It shows the layer's texture as a thumbnail (an asset preview of the texture kind filling the button
// but for a 4-pixel margin), passes every mouse event over the thumbnail to the button itself, and takes
// image files dropped on it while drops are allowed, announcing each with FileDropped. A disabled
// button shows no thumbnail.
//
// Drops are judged at the drag enter by the first URL's local path: its text after the last "." (empty
// without one), lower-cased, must be one of the image extensions below; anything else (no URL, no file,
// another extension) is left unaccepted, so no drop follows.
//
// Threading: GUI thread only.

#include "assets/CAssets.h"

#include <QPushButton>

class COpenGLPreview;
class QSurfaceFormat;

class COpenGLPushButton : public QPushButton
{
    Q_OBJECT

public:
    // A null format keeps Qt's default one (the main window passes the tree views' format).
    explicit COpenGLPushButton(QWidget* pParent = nullptr, const QSurfaceFormat* pFormat = nullptr);

    // Shows the layer of the material in the thumbnail, tinted with the map's own colour and fitted;
    // while the button is disabled the thumbnail is hidden and nothing else happens.
    void SetTexture(CAssets::SMaterial* pMaterial, EMapLayer eLayer);
    // Repaints the thumbnail when it is shown.
    void RedrawPreview();
    // Whether file drops are taken, on the button and on its thumbnail.
    void SetAllowDrops(bool bAllow);
    bool AreDropsAllowed() const { return m_bAllowDrops; }

    COpenGLPreview* GetPreview() const { return m_pPreview; }

    // Whether a file of that local path is an image the button takes ("bmp", "gif", "jpg", "jpeg", "png",
    // "tga", "tif", "tiff", compared lower-cased).
    static bool IsAcceptedImagePath(const QString& strPath);

signals:
    // An accepted file was dropped: its local path.
    void FileDropped(QString strPath);

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    // Disabling the button hides the thumbnail (the owner shows it again with SetTexture).
    void changeEvent(QEvent* pEvent) override;

private:
    COpenGLPreview* m_pPreview = nullptr;
    bool m_bAllowDrops = false;
};
