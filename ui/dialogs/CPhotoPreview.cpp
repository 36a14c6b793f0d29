/*
 * Shows one owned bitmap on black and reports clicks on it as fractions of its size. Setting,
 * replacing and destroying all go through SetImage, which frees the old bitmap; painting and
 * clicking share ImageOrigin, so a click is measured from where the image was drawn.
 */
#include "ui/dialogs/CPhotoPreview.h"

#include <FreeImage.h>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPhotoPreview::CPhotoPreview(QWidget* pParent) : QWidget(pParent) {}

CPhotoPreview::~CPhotoPreview()
{
    SetImage(nullptr);
}

void CPhotoPreview::SetImage(FIBITMAP* pImage)
{
    // Handing in the image already held must not free it, as it would then be painted after its
    // release.
    if (m_pImage != nullptr && m_pImage != pImage)
        FreeImage_Unload(m_pImage);
    m_pImage = pImage;
    update();
}

QPoint CPhotoPreview::ImageOrigin() const
{
    if (m_pImage == nullptr)
        return QPoint();
    return QPoint(std::max((width() - static_cast<int>(FreeImage_GetWidth(m_pImage))) / 2, 0),
                  std::max((height() - static_cast<int>(FreeImage_GetHeight(m_pImage))) / 2, 0));
}

void CPhotoPreview::paintEvent(QPaintEvent* /*pEvent*/)
{
    if (m_pImage == nullptr)
        return;
    QPainter cPainter(this);
    cPainter.fillRect(rect(), Qt::black);
    const QImage cImage(FreeImage_GetBits(m_pImage), static_cast<int>(FreeImage_GetWidth(m_pImage)),
                        static_cast<int>(FreeImage_GetHeight(m_pImage)),
                        static_cast<int>(FreeImage_GetPitch(m_pImage)), QImage::Format_RGB888);
    cPainter.drawImage(ImageOrigin(), cImage);
}

void CPhotoPreview::mousePressEvent(QMouseEvent* pEvent)
{
    if (m_pImage == nullptr)
        return;
    const QPoint cOrigin = ImageOrigin();
    const float fWidth = static_cast<float>(FreeImage_GetWidth(m_pImage));
    const float fHeight = static_cast<float>(FreeImage_GetHeight(m_pImage));
    const float fX = std::clamp(static_cast<float>(pEvent->pos().x() - cOrigin.x()) / fWidth, 0.0f, 1.0f);
    const float fL = static_cast<float>(pEvent->pos().y() - cOrigin.y()) / fHeight;
    // Widget y grows downwards, so it is flipped: 50 pixels down a 200 pixel high image is 0.25
    // and sends 0.75.
    emit Clicked(fX, fL >= 1.0f ? 0.0f : (fL <= 0.0f ? 1.0f : 1.0f - fL));
}
