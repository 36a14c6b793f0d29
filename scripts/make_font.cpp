// Writes the program's bitmap font, data/app_data/DejaVuSans.fnt, and its page image DejaVuSans.png (the
// same glyph image as a picture, for review), drawn by Qt from DejaVu Sans (Debian package
// fonts-dejavu-core). Codes 32 to 126 and 160 to 255 (Latin-1) get glyphs; the others stay invalid. Each
// glyph box is its advance wide and S tall, so that the drawn quad shows it undistorted, with the
// baseline 0.19 S above the box's lower edge, where the text's baseline alignments put it. Boxes stand 4
// pixels apart, so that the smaller mipmap levels do not mix neighbours. Run it again only to change
// the font (a third argument writes the same font under another name, without the page image: the
// generation editor's verdana_large.fnt):
//   c++ -std=c++17 -O2 -fPIC -I. scripts/make_font.cpp framework/OrlFontFile.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/make_font
//   /tmp/make_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/app_data
//   /tmp/make_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf data/app_data verdana_large
#include "framework/OrlFontFile.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// The font size S (every glyph box's height) and the page; the em is smaller than S so that the
// descenders fit below the baseline and the accented capitals above it.
constexpr int c_nSize = 32;
constexpr int c_nPixelSize = 25;
constexpr int c_nBaseline = c_nSize - 6; // 0.19 x 32 = 6.08 rows below it
constexpr int c_nWidth = 1024;
constexpr int c_nHeight = 256;
constexpr int c_nGap = 4;

bool HasGlyph(int nCode)
{
    return (nCode >= 32 && nCode <= 126) || (nCode >= 160 && nCode <= 255);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: make_font <DejaVuSans.ttf> <output folder> [<name>]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication cApp(argc, argv);
    const int nId = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (nId < 0 || QFontDatabase::applicationFontFamilies(nId).isEmpty())
    {
        std::fprintf(stderr, "make_font: %s is no font Qt can read\n", argv[1]);
        return 1;
    }
    QFont cFont(QFontDatabase::applicationFontFamilies(nId).first());
    cFont.setPixelSize(c_nPixelSize);
    cFont.setHintingPreference(QFont::PreferNoHinting);
    cFont.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias | QFont::NoFontMerging));
    cFont.setKerning(false);
    const QFontMetricsF cMetrics(cFont);

    SFontFile sFile;
    sFile.m_uiWidth = c_nWidth;
    sFile.m_uiHeight = c_nHeight;
    sFile.m_uiSize = c_nSize;
    sFile.m_vImage.assign(std::size_t(c_nWidth) * c_nHeight, 0);
    QImage cPage(c_nWidth, c_nHeight, QImage::Format_Grayscale8);
    cPage.fill(0);

    int nX = c_nGap / 2;
    int nY = c_nGap / 2;
    for (int nCode = 0; nCode < 256; ++nCode)
    {
        if (!HasGlyph(nCode))
            continue;
        const QChar cChar(static_cast<ushort>(nCode));
        const int nCell = std::max(1, static_cast<int>(std::lround(cMetrics.horizontalAdvance(cChar))));
        if (nX + nCell + c_nGap / 2 > c_nWidth)
        {
            nX = c_nGap / 2;
            nY += c_nSize + c_nGap;
        }
        if (nY + c_nSize + c_nGap / 2 > c_nHeight)
        {
            std::fprintf(stderr, "make_font: the glyphs do not fit on a %d x %d page\n", c_nWidth, c_nHeight);
            return 1;
        }
        QImage cGlyph(nCell, c_nSize, QImage::Format_ARGB32_Premultiplied);
        cGlyph.fill(Qt::transparent);
        {
            QPainter cPainter(&cGlyph);
            cPainter.setRenderHint(QPainter::TextAntialiasing);
            cPainter.setFont(cFont);
            cPainter.setPen(Qt::white);
            cPainter.drawText(QPointF(0.0, c_nBaseline), QString(cChar));
        }
        bool bInk = false;
        for (int y = 0; y < c_nSize; ++y)
            for (int x = 0; x < nCell; ++x)
            {
                const int nAlpha = qAlpha(cGlyph.pixel(x, y));
                bInk = bInk || nAlpha != 0;
                sFile.m_vImage[std::size_t(nY + y) * c_nWidth + std::size_t(nX + x)] =
                    static_cast<std::uint8_t>(nAlpha);
                cPage.scanLine(nY + y)[nX + x] = static_cast<uchar>(nAlpha);
            }
        SFontGlyph& sGlyph = sFile.m_asGlyphs[nCode];
        sGlyph.m_nValid = 1;
        sGlyph.m_fAdvance = static_cast<float>(nCell) / static_cast<float>(c_nSize);
        // A glyph without ink (the spaces) gets an empty box: it draws no quad and only moves the pen.
        if (bInk)
        {
            sGlyph.m_uiLeft = static_cast<std::uint32_t>(nX);
            sGlyph.m_uiRight = static_cast<std::uint32_t>(nX + nCell);
            sGlyph.m_uiTop = static_cast<std::uint32_t>(nY);
            sGlyph.m_uiBottom = static_cast<std::uint32_t>(nY + c_nSize);
            nX += nCell + c_nGap;
        }
    }

    const std::string strFolder = argv[2];
    const bool bOtherName = argc == 4;
    const std::string strName = bOtherName ? argv[3] : "DejaVuSans";
    const std::vector<std::uint8_t> vBytes = WriteFontFile(sFile);
    std::ofstream cOut(strFolder + "/" + strName + ".fnt", std::ios::binary);
    cOut.write(reinterpret_cast<const char*>(vBytes.data()), static_cast<std::streamsize>(vBytes.size()));
    if (!cOut || (!bOtherName && !cPage.save(QString::fromStdString(strFolder + "/" + strName + ".png"))))
    {
        std::fprintf(stderr, "make_font: could not write into %s\n", strFolder.c_str());
        return 1;
    }
    std::printf("make_font: %d x %d page, size %d, rows used %d\n", c_nWidth, c_nHeight, c_nSize,
                nY + c_nSize + c_nGap / 2);
    return 0;
}
