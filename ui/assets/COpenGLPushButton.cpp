/*
 * Puts an asset preview inside a push button and makes the two act as one control. The preview
 * covers the button's inside, so an event filter on it refuses mouse events and hands drags and
 * drops to the button's own handlers. A file is judged by its extension at the drag enter, and the
 * drop then emits its path without changing the texture. The preview starts hidden, and SetTexture
 * on an enabled button is what shows it.
 */
#include "ui/assets/COpenGLPushButton.h"

#include "ui/assets/COpenGLPreview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace
{
// The local path of the first URL of a drag, empty without one.
QString FirstLocalPath(const QMimeData* pData)
{
    if (pData == nullptr || !pData->hasUrls())
        return QString();
    const QList<QUrl> lUrls = pData->urls();
    return lUrls.isEmpty() ? QString() : lUrls.front().toLocalFile();
}
} // namespace

COpenGLPushButton::COpenGLPushButton(QWidget* pParent, const QSurfaceFormat* pFormat) : QPushButton(pParent)
{
    setObjectName("OpenGLPushButton");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(4, 4, 4, 4);
    m_pPreview = new COpenGLPreview(this, pFormat);
    pLayout->addWidget(m_pPreview);
    m_pPreview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pPreview->setFocusPolicy(Qt::NoFocus);
    m_pPreview->hide();
    m_pPreview->installEventFilter(this);
}

void COpenGLPushButton::SetTexture(CAssets::SMaterial* pMaterial, EMapLayer eLayer)
{
    if (!isEnabled())
    {
        m_pPreview->hide();
        return;
    }
    m_pPreview->show();
    m_pPreview->SetTexture(pMaterial, eLayer, true);
    m_pPreview->ZoomTexture();
}

void COpenGLPushButton::RedrawPreview()
{
    if (m_pPreview->isVisible())
        m_pPreview->update();
}

void COpenGLPushButton::SetAllowDrops(bool bAllow)
{
    // Both widgets need the setting because the preview lies over the button and gets the drags
    // there; the flag is what the filter and the handlers test.
    setAcceptDrops(bAllow);
    m_pPreview->setAcceptDrops(bAllow);
    m_bAllowDrops = bAllow;
}

bool COpenGLPushButton::IsAcceptedImagePath(const QString& strPath)
{
    static const std::array<const char*, 8> c_aExtensions = {"bmp", "gif", "jpg", "jpeg",
                                                             "png", "tga", "tif", "tiff"};
    // Only the last dot counts: "bark.old.PNG" gives "png" and is taken, while "bark." gives an
    // empty extension and is refused. A dot in a folder does no harm, since "a.b/bark" gives
    // "b/bark", which matches no entry.
    const int nDot = strPath.lastIndexOf('.');
    const QString strExtension = nDot < 0 ? QString() : strPath.mid(nDot + 1).toLower();
    if (strExtension.isEmpty())
        return false;
    for (const char* pszExtension : c_aExtensions)
        if (strExtension == QLatin1String(pszExtension))
            return true;
    return false;
}

bool COpenGLPushButton::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject != m_pPreview)
        return false;
    switch (pEvent->type())
    {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // Both steps are needed: returning true keeps the event from the preview, and ignoring
            // it lets Qt pass it on to the parent, this button.
            pEvent->ignore();
            return true;
        default:
            break;
    }
    if (!m_bAllowDrops)
        return false;
    if (pEvent->type() == QEvent::DragEnter)
    {
        dragEnterEvent(static_cast<QDragEnterEvent*>(pEvent));
        return true;
    }
    if (pEvent->type() == QEvent::Drop)
    {
        dropEvent(static_cast<QDropEvent*>(pEvent));
        return true;
    }
    return false;
}

void COpenGLPushButton::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (!m_bAllowDrops || pEvent->mimeData() == nullptr || !pEvent->mimeData()->hasUrls())
        return;
    const QString strPath = FirstLocalPath(pEvent->mimeData());
    if (!strPath.isEmpty() && IsAcceptedImagePath(strPath))
        pEvent->acceptProposedAction();
}

void COpenGLPushButton::dropEvent(QDropEvent* pEvent)
{
    if (!m_bAllowDrops)
        return;
    const QString strPath = FirstLocalPath(pEvent->mimeData());
    // A drop that carries no file (a drag enter let nothing through) announces nothing.
    if (strPath.isEmpty())
        return;
    emit FileDropped(strPath);
    pEvent->acceptProposedAction();
}

void COpenGLPushButton::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::EnabledChange && !isEnabled())
        m_pPreview->hide();
    QPushButton::changeEvent(pEvent);
}
