#pragma once
// CPhotoPreview: the photo dialog's preview. It owns the last processed preview image (a 24-bit FreeImage
// bitmap whose rows run top down with bytes red, green, blue), paints it centred on black, and turns a
// click on it into the point of the image clicked, x from the left and y from the bottom, both 0 to 1.
//
// Threading: GUI thread only.

#include <QWidget>

struct FIBITMAP;
class QMouseEvent;
class QPaintEvent;

class CPhotoPreview : public QWidget
{
    Q_OBJECT
public:
    explicit CPhotoPreview(QWidget* pParent = nullptr);
    ~CPhotoPreview() override;

    // Frees the previous image, takes the new one (or none) and repaints.
    void SetImage(FIBITMAP* pImage);
    FIBITMAP* GetImage() const { return m_pImage; }
    // The image's left and top in the widget (each 0 when the image is larger).
    QPoint ImageOrigin() const;

signals:
    void Clicked(float fX, float fY);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    FIBITMAP* m_pImage = nullptr;
};
