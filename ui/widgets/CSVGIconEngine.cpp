#include "ui/widgets/CSVGIconEngine.h"

#include "framework/OrlSysApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace
{
QString SvgFolder()
{
    const std::string strExe = OrlSysApp::m_pOrlSysApp ? OrlSysApp::m_pOrlSysApp->GetExePath()
                                                       : QCoreApplication::applicationDirPath().toStdString();
    return QString::fromStdString(strExe) + QStringLiteral("/../app_data/svg/");
}

QByteArray ReadSvg(const QString& strName)
{
    QFile cFile(SvgFolder() + strName + QStringLiteral(".svg"));
    if (!cFile.open(QIODevice::ReadOnly))
        return QByteArray();
    return cFile.readAll();
}
} // namespace

CSVGIconEngine::CSVGIconEngine(const QString& strName, const QColor& cColour)
    : m_aSvg(ReadSvg(strName)), m_cColour(cColour)
{
}

CSVGIconEngine::CSVGIconEngine(const QByteArray& aSvg, const QColor& cColour)
    : m_aSvg(aSvg), m_cColour(cColour)
{
}

void CSVGIconEngine::paint(QPainter* pPainter, const QRect& cRect, QIcon::Mode eMode, QIcon::State /*eState*/)
{
    const QRectF cTarget(cRect.x(), cRect.y(), cRect.width(), cRect.height());
    QSvgRenderer cRenderer(m_aSvg);
    cRenderer.render(pPainter, cTarget);
    pPainter->setCompositionMode(QPainter::CompositionMode_SourceIn);
    const QColor cFill = eMode == QIcon::Disabled
                             ? QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText)
                             : m_cColour;
    pPainter->fillRect(cTarget, cFill);
}

QPixmap CSVGIconEngine::pixmap(const QSize& cSize, QIcon::Mode eMode, QIcon::State eState)
{
    QPixmap cPixmap(cSize);
    cPixmap.fill(Qt::transparent);
    QPainter cPainter(&cPixmap);
    paint(&cPainter, QRect(QPoint(0, 0), QPoint(cSize.width() - 1, cSize.height() - 1)), eMode, eState);
    return cPixmap;
}

QIconEngine* CSVGIconEngine::clone() const
{
    return new CSVGIconEngine(m_aSvg, m_cColour);
}
