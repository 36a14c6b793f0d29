#include "tests/support/GlReferenceImage.h"

#include "tests/support/PictureTests.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

namespace dvtest
{
namespace
{
bool UpdateRequested()
{
    const char* szUpdate = std::getenv("DV_UPDATE_REFERENCE");
    return szUpdate && std::strcmp(szUpdate, "1") == 0;
}

bool WritePng(const QImage& cImage, const std::string& strPath)
{
    const QString strFile = QString::fromStdString(strPath);
    return QDir().mkpath(QFileInfo(strFile).absolutePath()) && cImage.save(strFile, "PNG");
}

std::string AbsolutePath(const std::string& strPath)
{
    return QFileInfo(QString::fromStdString(strPath)).absoluteFilePath().toStdString();
}

// Where the two images differ beyond the tolerance the difference image is red; elsewhere it shows
// the reference darkened, so that the faults stand out against the shapes they belong to.
QImage DifferenceImage(const QImage& cActual, const QImage& cReference, int nTolerance)
{
    QImage cDifference(cActual.size(), QImage::Format_RGBA8888);
    for (int y = 0; y < cActual.height(); ++y)
    {
        const uchar* pA = cActual.constScanLine(y);
        const uchar* pR = cReference.constScanLine(y);
        uchar* pD = cDifference.scanLine(y);
        for (int x = 0; x < cActual.width(); ++x, pA += 4, pR += 4, pD += 4)
        {
            int nLargest = 0;
            for (int c = 0; c < 4; ++c)
                nLargest = std::max(nLargest, std::abs(int(pA[c]) - int(pR[c])));
            const bool bOff = nLargest > nTolerance;
            for (int c = 0; c < 3; ++c)
                pD[c] = bOff ? (c == 0 ? 255 : 0) : uchar(pR[c] / 4);
            pD[3] = 255;
        }
    }
    return cDifference;
}

GlReferenceImage::FnLeftOutRegions& LeftOutRegions()
{
    static GlReferenceImage::FnLeftOutRegions s_fnRegions;
    return s_fnRegions;
}
} // namespace

void GlReferenceImage::SetLeftOutRegions(FnLeftOutRegions fnRegions)
{
    LeftOutRegions() = std::move(fnRegions);
}

std::vector<QRect> GlReferenceImage::LeftOutRegionsOf(const QImage& cImage)
{
    return LeftOutRegions() ? LeftOutRegions()(cImage) : std::vector<QRect>();
}

int GlReferenceImage::DifferingPixels(const QImage& cA, const QImage& cB, int nTolerance)
{
    if (cA.size() != cB.size())
        return cA.width() * cA.height();
    const std::vector<QRect> vLeftOut = LeftOutRegionsOf(cA);
    int nDiffering = 0;
    for (int nY = 0; nY < cA.height(); ++nY)
        for (int nX = 0; nX < cA.width(); ++nX)
        {
            if (std::any_of(vLeftOut.begin(), vLeftOut.end(),
                            [&](const QRect& r) { return r.contains(nX, nY); }))
                continue;
            const QRgb uiA = cA.pixel(nX, nY);
            const QRgb uiB = cB.pixel(nX, nY);
            nDiffering += std::abs(qRed(uiA) - qRed(uiB)) > nTolerance ||
                                  std::abs(qGreen(uiA) - qGreen(uiB)) > nTolerance ||
                                  std::abs(qBlue(uiA) - qBlue(uiB)) > nTolerance
                              ? 1
                              : 0;
        }
    return nDiffering;
}

GlReferenceImage::GlReferenceImage(std::string strName, int nTolerance, int nPixelsOff)
    : m_strName(std::move(strName)), m_nTolerance(nTolerance), m_nPixelsOff(nPixelsOff),
      m_strReferenceFolder(DV_REFERENCE_DIR), m_strOutputFolder("reference_output")
{
}

void GlReferenceImage::SetFolders(std::string strReferenceFolder, std::string strOutputFolder)
{
    m_strReferenceFolder = std::move(strReferenceFolder);
    m_strOutputFolder = std::move(strOutputFolder);
}

std::string GlReferenceImage::ReferencePath() const
{
    return m_strReferenceFolder + "/" + m_strName + ".png";
}

std::string GlReferenceImage::ActualPath() const
{
    return m_strOutputFolder + "/" + m_strName + ".actual.png";
}

std::string GlReferenceImage::DifferencePath() const
{
    return m_strOutputFolder + "/" + m_strName + ".difference.png";
}

testing::AssertionResult GlReferenceImage::Matches(const QImage& cImage) const
{
    if (cImage.isNull())
        return testing::AssertionFailure() << m_strName << ": the image to compare is empty";
    const QImage cActual = cImage.convertToFormat(QImage::Format_RGBA8888);
    // A comparison with a committed reference makes its test a picture test (the comparer's own tests,
    // with references of their own, are not).
    if (m_strReferenceFolder == DV_REFERENCE_DIR)
        RecordPictureComparison();
    if (UpdateRequested())
    {
        if (!WritePng(cActual, ReferencePath()))
            return testing::AssertionFailure() << "DV_UPDATE_REFERENCE=1: cannot write " << ReferencePath();
        std::printf("DV_UPDATE_REFERENCE=1: wrote %s\n", AbsolutePath(ReferencePath()).c_str());
        return testing::AssertionSuccess();
    }

    // The images of an earlier run are removed first: left beside a new result they would mislead.
    QFile::remove(QString::fromStdString(ActualPath()));
    QFile::remove(QString::fromStdString(DifferencePath()));
    const auto Failure = [&](const std::string& strWhy)
    {
        const std::string strActual = WritePng(cActual, ActualPath())
                                          ? "; the actual image is " + AbsolutePath(ActualPath())
                                          : "; cannot write " + ActualPath();
        return testing::AssertionFailure() << strWhy << strActual;
    };
    const QString strReference = QString::fromStdString(ReferencePath());
    if (!QFileInfo::exists(strReference))
        return Failure(
            "the reference " + ReferencePath() +
            " is missing; run the test with DV_UPDATE_REFERENCE=1 to write it, look at it, and commit it"
            " saying why");
    QImage cReference;
    if (!cReference.load(strReference, "PNG"))
        return Failure("the reference " + ReferencePath() + " cannot be read as a PNG");
    cReference = cReference.convertToFormat(QImage::Format_RGBA8888);
    if (cReference.size() != cActual.size())
        return Failure(m_strName + ": the image is " + std::to_string(cActual.width()) + " x " +
                       std::to_string(cActual.height()) + " pixels, the reference " +
                       std::to_string(cReference.width()) + " x " + std::to_string(cReference.height()));

    const std::vector<QRect> vLeftOut = LeftOutRegionsOf(cImage);
    const auto IsLeftOut = [&](int x, int y) {
        return std::any_of(vLeftOut.begin(), vLeftOut.end(),
                           [&](const QRect& r) { return r.contains(x, y); });
    };
    int nOff = 0;
    int nLargest = 0;
    int nFirstX = -1, nFirstY = -1;
    for (int y = 0; y < cActual.height(); ++y)
    {
        const uchar* pA = cActual.constScanLine(y);
        const uchar* pR = cReference.constScanLine(y);
        for (int x = 0; x < cActual.width(); ++x, pA += 4, pR += 4)
        {
            if (!vLeftOut.empty() && IsLeftOut(x, y))
                continue;
            int nPixel = 0;
            for (int c = 0; c < 4; ++c)
                nPixel = std::max(nPixel, std::abs(int(pA[c]) - int(pR[c])));
            nLargest = std::max(nLargest, nPixel);
            if (nPixel > m_nTolerance && nOff++ == 0)
            {
                nFirstX = x;
                nFirstY = y;
            }
        }
    }
    if (nOff <= m_nPixelsOff)
        return testing::AssertionSuccess();

    std::ostringstream cMessage;
    cMessage << m_strName << ": " << nOff << " pixels differ by more than " << m_nTolerance
             << " in a channel (" << m_nPixelsOff << " allowed), by up to " << nLargest << "; the first at ("
             << nFirstX << ", " << nFirstY << ") from the top left is ";
    const QColor cA = cActual.pixelColor(nFirstX, nFirstY);
    const QColor cR = cReference.pixelColor(nFirstX, nFirstY);
    cMessage << "(" << cA.red() << ", " << cA.green() << ", " << cA.blue() << ", " << cA.alpha()
             << "), the reference (" << cR.red() << ", " << cR.green() << ", " << cR.blue() << ", "
             << cR.alpha() << ")";
    testing::AssertionResult cResult = Failure(cMessage.str());
    if (WritePng(DifferenceImage(cActual, cReference, m_nTolerance), DifferencePath()))
        cResult << ", the difference (red where off) " << AbsolutePath(DifferencePath());
    return cResult;
}

QImage ImageFromReadBack(const std::vector<unsigned char>& vRgba, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || vRgba.size() < std::size_t(nWidth) * std::size_t(nHeight) * 4)
        return QImage();
    QImage cImage(nWidth, nHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(cImage.scanLine(y), vRgba.data() + std::size_t(nHeight - 1 - y) * std::size_t(nWidth) * 4,
                    std::size_t(nWidth) * 4);
    return cImage;
}
} // namespace dvtest
