#pragma once
// CSVGIconEngine: an icon drawn from a single-colour SVG file, tinted with one colour. The file is
// "app_data/svg/<name>.svg" beside the executable's folder; a file that cannot be read gives an icon that
// draws nothing. Disabled icons take the palette's disabled button-text colour. Nothing is cached: every
// pixmap is rendered anew. A QIcon made with an engine owns it.

#include <QByteArray>
#include <QColor>
#include <QIconEngine>
#include <QString>

class CSVGIconEngine : public QIconEngine
{
public:
    CSVGIconEngine(const QString& strName, const QColor& cColour);
    // An engine over SVG bytes already in memory.
    CSVGIconEngine(const QByteArray& aSvg, const QColor& cColour);
    ~CSVGIconEngine() override = default;

    // Renders the SVG into the rectangle and fills its shape with the tint (or the disabled colour).
    void paint(QPainter* pPainter, const QRect& cRect, QIcon::Mode eMode, QIcon::State eState) override;
    // A transparent pixmap of the size with the icon painted into it.
    QPixmap pixmap(const QSize& cSize, QIcon::Mode eMode, QIcon::State eState) override;
    QIconEngine* clone() const override;

    const QByteArray& Svg() const { return m_aSvg; }
    const QColor& Colour() const { return m_cColour; }

private:
    QByteArray m_aSvg;
    QColor m_cColour;
};
