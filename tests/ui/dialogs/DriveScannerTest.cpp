// The drive scanner on folders the tests make: the filter's name patterns, what the walk leaves out,
// the breadth-first descent, the sort orders (also two scanners sorting differently at once), the drives
// of an empty folder and a stopped walk. The threads run for real; each test waits for the walk to end
// and then delivers the queued reports.

#include "ui/dialogs/CDriveScanner.h"

#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace
{
class DriveScanner : public testing::Test
{
protected:
    QString Root() const { return QString::fromStdString(m_cDir.Path()); }

    // A file of nBytes bytes at the path relative to the root (folders made on the way).
    void Make(const QString& strRelative, int nBytes = 1) const
    {
        const QString strPath = Root() + QLatin1Char('/') + strRelative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(strPath).absolutePath()));
        QFile cFile(strPath);
        ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write(QByteArray(nBytes, 'x'));
    }
    void MakeFolder(const QString& strRelative) const
    {
        ASSERT_TRUE(QDir().mkpath(Root() + QLatin1Char('/') + strRelative));
    }
    // The file's modification time set nSeconds after a fixed moment.
    void SetModified(const QString& strRelative, int nSeconds) const
    {
        QFile cFile(Root() + QLatin1Char('/') + strRelative);
        ASSERT_TRUE(cFile.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cFile.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000 + nSeconds),
                                      QFileDevice::FileModificationTime));
    }

    // Runs a whole walk and delivers its reports; the result paths relative to the root.
    QStringList Walk(const QString& strFilter, bool bDescend, int nSort = CDriveScanner::SORT_NAME_ASCENDING,
                     const QString& strExclusion = QString())
    {
        CDriveScanner cScanner;
        Count(cScanner);
        cScanner.Scan(Root(), strFilter, bDescend, nSort, strExclusion);
        cScanner.wait();
        QCoreApplication::sendPostedEvents();
        return Relative(cScanner.GetPaths());
    }
    void Count(CDriveScanner& cScanner)
    {
        QObject::connect(&cScanner, &CDriveScanner::FilesReady, &m_cReceiver, [this] { ++m_nReports; });
    }
    QStringList Relative(const QStringList& vPaths) const
    {
        QStringList vRelative;
        for (const QString& strPath : vPaths)
            vRelative.append(strPath.startsWith(Root() + QLatin1Char('/')) ? strPath.mid(Root().size() + 1)
                                                                           : strPath);
        return vRelative;
    }

    dvtest::TempDir m_cDir;
    QObject m_cReceiver;
    int m_nReports = 0;
};

// The patterns of each ";;" part stand between its first "(" and the first ")" after it; a part
// without "(" counts whole; "*.*" never acts as a pattern.
TEST_F(DriveScanner, FilterPartsGiveTheirPatternsWithoutTheCatchAll)
{
    const struct
    {
        const char* m_szFilter;
        QStringList m_vPatterns;
    } aCases[] = {
        {"Models (*.dvm);;All files (*.*)", {"*.dvm"}},
        {"(*.*)", {}},
        {"*.*", {}},
        {"Broken (*.dvm", {}},
        {"Broken (*.dvm;;Images (*.png)", {"*.png"}},
        {"*.obj  *.fbx", {"*.fbx", "*.obj"}},
        {"Meshes (*.obj *.dvh) and more (*.x);;;;", {"*.dvh", "*.obj"}},
        {"", {}},
    };
    for (const auto& sCase : aCases)
        EXPECT_EQ(sCase.m_vPatterns, CDriveScanner::NamePatterns(QString::fromUtf8(sCase.m_szFilter)))
            << sCase.m_szFilter;
}

TEST_F(DriveScanner, AModelFilterListsModelsAndEveryFolder)
{
    Make("oak.dvm");
    Make("Pine.DVM");
    Make("bark.png");
    MakeFolder("textures.png.d");
    MakeFolder("sub");
    EXPECT_EQ((QStringList{"sub", "textures.png.d", "oak.dvm", "Pine.DVM"}),
              Walk("Models (*.dvm);;All (*.*)", false));
    // With only the catch-all every file is listed.
    EXPECT_EQ((QStringList{"sub", "textures.png.d", "bark.png", "oak.dvm", "Pine.DVM"}),
              Walk("(*.*)", false));
    // A broken entry adds no pattern; alone it lists every file.
    EXPECT_EQ(5, Walk("Models (*.dvm", false).size());
}

// Thumbnails beside documents, hidden entries, links and pipes are never listed; nor a hidden folder's
// files when the walk descends.
TEST_F(DriveScanner, ThumbnailsHiddenEntriesLinksAndPipesAreLeftOut)
{
    Make("oak.dvm");
    Make("THUMB_oak.jpg");
    Make("thumb_Pine.jpg");
    Make(".hidden.dvm");
    Make(".cache/inner.dvm");
    Make("ThumbnailsAreFine.jpg");
    ASSERT_TRUE(QFile::link(Root() + "/oak.dvm", Root() + "/link.dvm"));
    const dvtest::ScopedPipe cPipe(m_cDir.Path(), "pipe.dvm");
    EXPECT_EQ((QStringList{"oak.dvm", "ThumbnailsAreFine.jpg"}), Walk(QString(), true));
    EXPECT_EQ((QStringList{"oak.dvm", "ThumbnailsAreFine.jpg"}), Walk(QString(), false));
    EXPECT_FALSE(cPipe.ReaderWaited());
}

// Descending, the files of the folder and of its sub-folders (breadth first) are sorted together at
// every report, and no folder is listed.
TEST_F(DriveScanner, DescendingListsTheFilesOfEverySubFolderSortedTogether)
{
    Make("c.dvm");
    Make("one/a.dvm");
    Make("one/deeper/e.dvm");
    Make("two/b.dvm");
    Make("two/d.txt");
    EXPECT_EQ((QStringList{"one/a.dvm", "two/b.dvm", "c.dvm", "one/deeper/e.dvm"}), Walk("(*.dvm)", true));
}

TEST_F(DriveScanner, TheExclusionHidesEveryPathThatHoldsIt)
{
    Make("oak.dvm");
    Make("Cluster Leaves/leaf.dvm");
    Make("big_CLUSTER.dvm");
    Make("clusters/more/twig.dvm");
    EXPECT_EQ((QStringList{"oak.dvm"}), Walk(QString(), true, CDriveScanner::SORT_NAME_ASCENDING, "cluster"));
    EXPECT_EQ(4, Walk(QString(), true).size());
}

// Every mode keeps folders first; equal sizes and times go by the base name, the name up to its first
// "."; what still ties goes by the name's bytes, so the order never depends on the walk.
TEST_F(DriveScanner, EachSortModeOrdersByItsKeyWithFoldersFirst)
{
    Make("b.dvm", 30);
    Make("A.dvm", 10);
    Make("a.x.dvm", 20);
    Make("C.dvm", 20);
    MakeFolder("zfolder");
    SetModified("b.dvm", 3);
    SetModified("A.dvm", 1);
    SetModified("a.x.dvm", 2);
    SetModified("C.dvm", 2);
    const struct
    {
        int m_nSort;
        QStringList m_vOrder;
    } aCases[] = {
        {CDriveScanner::SORT_NAME_ASCENDING, {"zfolder", "A.dvm", "a.x.dvm", "b.dvm", "C.dvm"}},
        {CDriveScanner::SORT_NAME_DESCENDING, {"zfolder", "C.dvm", "b.dvm", "A.dvm", "a.x.dvm"}},
        {CDriveScanner::SORT_SIZE_DESCENDING, {"zfolder", "b.dvm", "a.x.dvm", "C.dvm", "A.dvm"}},
        {CDriveScanner::SORT_SIZE_ASCENDING, {"zfolder", "A.dvm", "a.x.dvm", "C.dvm", "b.dvm"}},
        {CDriveScanner::SORT_MODIFIED_NEWEST, {"zfolder", "b.dvm", "a.x.dvm", "C.dvm", "A.dvm"}},
        {CDriveScanner::SORT_MODIFIED_OLDEST, {"zfolder", "A.dvm", "a.x.dvm", "C.dvm", "b.dvm"}},
        {17, {"zfolder", "A.dvm", "a.x.dvm", "b.dvm", "C.dvm"}},
    };
    for (const auto& sCase : aCases)
        EXPECT_EQ(sCase.m_vOrder, Walk(QString(), false, sCase.m_nSort)) << "mode " << sCase.m_nSort;
}

// The comparison is a strict weak order over entries that differ only in case or folder.
TEST_F(DriveScanner, TheOrderIsStrictAndTotal)
{
    std::vector<CDriveScanner::SEntry> vEntries;
    for (const char* szPath : {"/x/Oak.dvm", "/x/oak.dvm", "/y/oak.dvm", "/x/oak.DVM", "/x/OAK"})
        vEntries.push_back(CDriveScanner::MakeEntry(QString::fromUtf8(szPath)));
    for (int nSort = 0; nSort < 6; ++nSort)
    {
        const CDriveScanner::SSortByBaseName sLess{nSort};
        for (const auto& sA : vEntries)
        {
            EXPECT_FALSE(sLess(sA, sA));
            for (const auto& sB : vEntries)
            {
                if (&sA != &sB)
                {
                    EXPECT_NE(sLess(sA, sB), sLess(sB, sA))
                        << sA.m_strPath.toStdString() << " " << sB.m_strPath.toStdString();
                }
            }
        }
    }
}

// Two scanners sorting at once in opposite orders each keep their own.
TEST_F(DriveScanner, TwoScannersSortingAtOnceKeepTheirOwnOrders)
{
    constexpr int c_nFiles = 3000;
    for (int n = 0; n < c_nFiles; ++n)
        Make(QStringLiteral("f%1.dvm").arg(n, 5, 10, QLatin1Char('0')));
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        CDriveScanner cUp;
        CDriveScanner cDown;
        cUp.Scan(Root(), QString(), false, CDriveScanner::SORT_NAME_ASCENDING, QString());
        cDown.Scan(Root(), QString(), false, CDriveScanner::SORT_NAME_DESCENDING, QString());
        cUp.wait();
        cDown.wait();
        QStringList vUp = cUp.GetPaths();
        const QStringList vDown = cDown.GetPaths();
        ASSERT_EQ(c_nFiles, vUp.size());
        ASSERT_TRUE(std::is_sorted(vUp.begin(), vUp.end()));
        std::reverse(vUp.begin(), vUp.end());
        EXPECT_EQ(vUp, vDown);
    }
}

TEST_F(DriveScanner, AnEmptyFolderListsTheDrivesInOneReport)
{
    CDriveScanner cScanner;
    Count(cScanner);
    cScanner.Scan(QString(), "(*.dvm)", true, 0, QString());
    cScanner.wait();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QStringList{"/"}, cScanner.GetPaths());
    EXPECT_EQ(1, m_nReports);
}

// A missing or unreadable folder, or a filter that matches nothing, gives no report.
TEST_F(DriveScanner, NothingFoundGivesNoReport)
{
    Make("locked/a.dvm");
    ASSERT_TRUE(QFile::setPermissions(Root() + "/locked", QFileDevice::WriteOwner));
    QStringList vFolders{Root() + "/missing"};
    // A user whom permissions do not stop (root) reads the locked folder anyway.
    if (!QDir(Root() + "/locked").isReadable())
        vFolders.append(Root() + "/locked");
    for (const QString& strFolder : vFolders)
    {
        CDriveScanner cScanner;
        Count(cScanner);
        cScanner.Scan(strFolder, QString(), true, 0, QString());
        cScanner.wait();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(cScanner.GetPaths().isEmpty());
    }
    // Descending lists no folder, and no file matches.
    EXPECT_TRUE(Walk("(*.none)", true).isEmpty());
    EXPECT_EQ(0, m_nReports);
    QFile::setPermissions(Root() + "/locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A walk stopped early ends soon and publishes what it found, sorted and complete up to the stop: a
// report announces every result, and the next scan starts clean.
TEST_F(DriveScanner, AStoppedWalkStillReportsWhatItFound)
{
    for (int nFolder = 0; nFolder < 40; ++nFolder)
        for (int n = 0; n < 50; ++n)
            Make(QStringLiteral("d%1/f%2.dvm").arg(nFolder).arg(n));
    std::atomic<int> nReportsAtStop{-1};
    CDriveScanner cScanner;
    // The first report stops the walk from inside it (on the scanner's thread), so that the stop comes
    // while entries are still to be found.
    QObject::connect(
        &cScanner, &CDriveScanner::FilesReady, &cScanner,
        [&]
        {
            if (nReportsAtStop.load() < 0)
            {
                nReportsAtStop.store(static_cast<int>(cScanner.GetPaths().size()));
                cScanner.Stop();
            }
        },
        Qt::DirectConnection);
    cScanner.Scan(Root(), QString(), true, 0, QString());
    cScanner.wait();
    const QStringList vStopped = cScanner.GetPaths();
    ASSERT_GT(nReportsAtStop.load(), 0);
    EXPECT_EQ(nReportsAtStop.load(), vStopped.size());
    EXPECT_TRUE(std::is_sorted(vStopped.begin(), vStopped.end(),
                               [](const QString& a, const QString& b) {
                                   return CDriveScanner::SSortByBaseName{0}(CDriveScanner::MakeEntry(a),
                                                                            CDriveScanner::MakeEntry(b));
                               }));

    // Stopping through Scan: the new walk's list holds only its own entries.
    cScanner.disconnect();
    Make("other/only.dvm");
    cScanner.Scan(Root(), QString(), true, 0, QString());
    cScanner.Scan(Root() + "/other", QString(), true, 0, QString());
    cScanner.wait();
    EXPECT_EQ(QStringList{"other/only.dvm"}, Relative(cScanner.GetPaths()));
}

// A fixed list replaces the results in its own order.
TEST_F(DriveScanner, SetPathsKeepsTheGivenOrder)
{
    Make("b.dvm");
    Make("a.dvm");
    CDriveScanner cScanner;
    cScanner.SetPaths({Root() + "/b.dvm", Root() + "/a.dvm", Root()});
    const std::vector<CDriveScanner::SEntry> vEntries = cScanner.GetEntries();
    ASSERT_EQ(3u, vEntries.size());
    EXPECT_EQ(Root() + "/b.dvm", vEntries[0].m_strPath);
    EXPECT_FALSE(vEntries[0].m_bFolder);
    EXPECT_TRUE(vEntries[2].m_bFolder);
}
} // namespace
