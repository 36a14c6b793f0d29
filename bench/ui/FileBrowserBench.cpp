// The file browser's hot paths: a walk of a folder of 10,000 files with its sorted report, the layout of
// 10,000 items, a paint of a view full of 500 thumbnails (their display copies made in the paint), and
// the loader's batch of five 4096 x 4096 JPEG files.
#include "ui/dialogs/CDirectoryView.h"
#include "ui/dialogs/CDriveScanner.h"
#include "ui/dialogs/CIconLoader.h"

#include "bench/support/OffscreenApplication.h"

#include <FreeImage.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// A folder of nFiles small files named file00000.dvm ... in an order the file system chooses.
QStringList MakeFiles(const QTemporaryDir& cDir, int nFiles, const char* szSuffix)
{
    QStringList vPaths;
    for (int n = 0; n < nFiles; ++n)
    {
        // Numbered backwards, so that the listing is not already in order.
        const QString strPath =
            cDir.filePath(QStringLiteral("file%1.%2").arg(nFiles - n, 5, 10, QLatin1Char('0')).arg(szSuffix));
        QFile cFile(strPath);
        if (cFile.open(QIODevice::WriteOnly))
            cFile.write(QByteArray(n % 97, 'x'));
        vPaths.append(strPath);
    }
    return vPaths;
}

// Writes a JPEG of the size with a gradient (not a flat colour, which would decode unusually fast).
void WriteJpeg(const QString& strPath, int nSide)
{
    FIBITMAP* pBitmap = FreeImage_Allocate(nSide, nSide, 24);
    for (int y = 0; y < nSide; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < nSide; ++x)
        {
            pLine[3 * x + FI_RGBA_RED] = static_cast<BYTE>(x);
            pLine[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(y);
            pLine[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(x ^ y);
        }
    }
    FreeImage_Save(FIF_JPEG, pBitmap, strPath.toUtf8().constData(), JPEG_QUALITYGOOD);
    FreeImage_Unload(pBitmap);
}

// An icon grid of the size.
void SetUpIconView(CDirectoryView& cView, const QSize& cSize, int nItemSize)
{
    cView.resize(cSize);
    cView.SetType(CDirectoryView::TYPE_ICONS);
    cView.SetItemSize(nItemSize);
}

// Target: at most 50 ms for a report of 10,000 files: the entries sorted and merged into the 10,000
// of earlier reports (each entry's file information read by the walk beforehand).
void BM_DriveScannerReports10000Files(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    const QTemporaryDir cDir;
    const QStringList vPaths = MakeFiles(cDir, 20000, "dvm");
    std::vector<CDriveScanner::SEntry> vEarlier;
    std::vector<CDriveScanner::SEntry> vFound;
    for (int n = 0; n < vPaths.size(); ++n)
        (n % 2 == 0 ? vEarlier : vFound).push_back(CDriveScanner::MakeEntry(vPaths[n]));
    std::vector<CDriveScanner::SEntry> vSortedEarlier;
    CDriveScanner::MergeSorted(vSortedEarlier, vEarlier, CDriveScanner::SORT_NAME_ASCENDING);
    for (auto _ : cState)
    {
        cState.PauseTiming();
        std::vector<CDriveScanner::SEntry> vSorted = vSortedEarlier;
        std::vector<CDriveScanner::SEntry> vNew = vFound;
        cState.ResumeTiming();
        CDriveScanner::MergeSorted(vSorted, vNew, CDriveScanner::SORT_NAME_ASCENDING);
        benchmark::DoNotOptimize(vSorted.data());
    }
}
BENCHMARK(BM_DriveScannerReports10000Files)->Unit(benchmark::kMillisecond);

// No target: a whole walk of a folder of 10,000 files to its last report (the listing and each file's
// information from the file system included).
void BM_DriveScannerWalks10000Files(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    const QTemporaryDir cDir;
    MakeFiles(cDir, 10000, "dvm");
    CDriveScanner cScanner;
    for (auto _ : cState)
    {
        cScanner.Scan(cDir.path(), QStringLiteral("Models (*.dvm);;All (*.*)"), false,
                      CDriveScanner::SORT_NAME_ASCENDING, QString());
        cScanner.wait();
        benchmark::DoNotOptimize(cScanner.GetEntries().size());
    }
}
BENCHMARK(BM_DriveScannerWalks10000Files)->Unit(benchmark::kMillisecond);

// Target: at most 20 ms for the icon grid's layout of 10,000 items of names not shown before (each name
// broken into lines for the first time): the view shows two folders of 10,000 files in turn.
void BM_DirectoryViewLayout10000Items(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    const QTemporaryDir cFirst;
    const QTemporaryDir cSecond;
    const QStringList avPaths[2] = {MakeFiles(cFirst, 10000, "txt"), MakeFiles(cSecond, 10000, "obj.txt")};
    CDirectoryView cView;
    SetUpIconView(cView, QSize(1000, 800), 96);
    int nFolder = 0;
    for (auto _ : cState)
    {
        cState.PauseTiming();
        cView.SetFilenames(avPaths[nFolder]);
        nFolder = 1 - nFolder;
        cState.ResumeTiming();
        cView.RecomputeLayout();
        benchmark::DoNotOptimize(cView.GetRowCount());
    }
}
BENCHMARK(BM_DirectoryViewLayout10000Items)->Unit(benchmark::kMillisecond);

// No target: the layout of the same 10,000 names again, after a report of them (argument 1: the names
// kept from the last report) or alone (argument 0: a search, a resize back; the lines only moved).
void BM_DirectoryViewLayoutAgain10000Items(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    const QTemporaryDir cDir;
    const QStringList vPaths = MakeFiles(cDir, 10000, "txt");
    CDirectoryView cView;
    SetUpIconView(cView, QSize(1000, 800), 96);
    cView.SetFilenames(vPaths);
    cView.RecomputeLayout();
    const bool bReport = cState.range(0) != 0;
    for (auto _ : cState)
    {
        if (bReport)
            cView.DataReady();
        cView.RecomputeLayout();
        benchmark::DoNotOptimize(cView.GetRowCount());
    }
}
BENCHMARK(BM_DirectoryViewLayoutAgain10000Items)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Target: at most 16 ms for a paint of a view showing 500 thumbnails after a layout that kept their size
// (a scroll, a search that changes nothing, a new report).
void BM_DirectoryViewPaint500Thumbnails(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    const QTemporaryDir cDir;
    QStringList vPaths;
    for (int n = 0; n < 500; ++n)
    {
        const QString strPath = cDir.filePath(QStringLiteral("t%1.jpg").arg(n, 3, 10, QLatin1Char('0')));
        WriteJpeg(strPath, 256);
        vPaths.append(strPath);
    }
    // 25 columns of 40 pixels by 20 rows: all 500 in view.
    CDirectoryView cView;
    SetUpIconView(cView, QSize(1000, 1300), 40);
    cView.SetFilenames(vPaths);
    cView.RecomputeLayout();
    QImage cTarget(cView.size(), QImage::Format_ARGB32_Premultiplied);
    // The thumbnails loaded once, as a person waits for them.
    QElapsedTimer cTimer;
    cTimer.start();
    for (;;)
    {
        cView.render(&cTarget);
        QApplication::processEvents();
        int nWaiting = 0;
        for (const CDirectoryView::SItem* pItem : cView.GetShownItems())
            nWaiting += pItem->m_bNeedsLoad ? 1 : 0;
        if (nWaiting == 0 || cTimer.elapsed() > 120000)
            break;
    }
    for (auto _ : cState)
    {
        cState.PauseTiming();
        cView.RecomputeLayout();
        cState.ResumeTiming();
        cView.render(&cTarget);
    }
}
BENCHMARK(BM_DirectoryViewPaint500Thumbnails)->Unit(benchmark::kMillisecond);

// Target: at most 300 ms for the loader to make the thumbnails of five 4096 x 4096 JPEG files (one batch,
// five cores).
void BM_IconLoaderFive4096Jpegs(benchmark::State& cState)
{
    dvbench::EnsureOffscreenApplication();
    const QTemporaryDir cDir;
    QStringList vPaths;
    for (int n = 0; n < 5; ++n)
    {
        vPaths.append(cDir.filePath(QStringLiteral("big%1.jpg").arg(n)));
        WriteJpeg(vPaths.back(), 4096);
    }
    CIconLoader cLoader;
    for (auto _ : cState)
    {
        for (const QString& strPath : vPaths)
            cLoader.Load(strPath);
        int nResults = 0;
        SIconLoad sLoad;
        while (nResults < 5)
        {
            if (cLoader.CheckLoaded(sLoad))
                ++nResults;
            else
                QThread::yieldCurrentThread();
        }
        benchmark::DoNotOptimize(sLoad.m_pBitmap.get());
    }
}
BENCHMARK(BM_IconLoaderFive4096Jpegs)->Unit(benchmark::kMillisecond);
} // namespace
