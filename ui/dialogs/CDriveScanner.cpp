/*
 * Lists the drives, one folder or a whole folder tree on a worker thread and publishes the entries
 * sorted. Scan ends any earlier walk, sets the inputs and starts run, which gathers entries and
 * passes them to Report in batches. Report merges each batch into m_vSorted, copies that into
 * m_vResults and emits FilesReady, after which GetEntries or GetPaths fetches the list so far.
 * Only m_vResults is shared under the mutex; the inputs and m_vSorted need no lock because Scan
 * touches them only while no walk runs.
 */
#include "ui/dialogs/CDriveScanner.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <iterator>

namespace
{
// Reports of a walk come at most this often, so that the view, which rebuilds its items at every
// report, stays responsive in large folder trees.
constexpr qint64 c_nReportMs = 200;

// -1, 0 or 1 as the keys order.
int CompareBytes(const QByteArray& aA, const QByteArray& aB)
{
    return aA < aB ? -1 : (aB < aA ? 1 : 0);
}

CDriveScanner::SEntry EntryFromInfo(const QFileInfo& cInfo, const QString& strPath)
{
    CDriveScanner::SEntry sEntry;
    sEntry.m_strPath = strPath;
    sEntry.m_bFolder = cInfo.isDir();
    sEntry.m_nSize = cInfo.size();
    const QDateTime cModified = cInfo.lastModified();
    sEntry.m_nModified = cModified.isValid() ? cModified.toMSecsSinceEpoch() : 0;
    // A drive root such as "C:/" has an empty file name, so its path stands in as the name.
    const QString strName = cInfo.fileName().isEmpty() ? strPath : cInfo.fileName();
    const int nDot = strName.indexOf(QLatin1Char('.'));
    // The key ends at the first dot: "Wing.v2.obj" gives "wing", and ".profile" gives an empty
    // key.
    sEntry.m_strBaseKey = (nDot < 0 ? strName : strName.left(nDot)).toLower();
    sEntry.m_aNameBytes = strName.toUtf8();
    sEntry.m_aPathBytes = strPath.toUtf8();
    return sEntry;
}
} // namespace

// Folders come first in every order, the descending ones included.
bool CDriveScanner::SSortByBaseName::operator()(const SEntry& sA, const SEntry& sB) const
{
    if (sA.m_bFolder != sB.m_bFolder)
        return sA.m_bFolder;
    // A size or time order compares that number first, either way round; equal numbers fall back on the
    // base name, which runs backwards only in the descending name order.
    const bool bBySize = m_eSort == SORT_SIZE_DESCENDING || m_eSort == SORT_SIZE_ASCENDING;
    if (bBySize || m_eSort == SORT_MODIFIED_NEWEST || m_eSort == SORT_MODIFIED_OLDEST)
    {
        // With sizes 10 and 20, the descending order evaluates true == (10 > 20), which is false,
        // so 20 goes first; the ascending one evaluates false == false, so 10 does.
        const qint64 nA = bBySize ? sA.m_nSize : sA.m_nModified;
        const qint64 nB = bBySize ? sB.m_nSize : sB.m_nModified;
        if (nA != nB)
            return (m_eSort == SORT_SIZE_DESCENDING || m_eSort == SORT_MODIFIED_NEWEST) == (nA > nB);
    }
    const int nBase = sA.m_strBaseKey.compare(sB.m_strBaseKey);
    if (nBase != 0)
        return m_eSort == SORT_NAME_DESCENDING ? nBase > 0 : nBase < 0;
    // Equal keys fall back on bytes: "A.png" precedes "a.obj" because 0x41 is below 0x61.
    const int nName = CompareBytes(sA.m_aNameBytes, sB.m_aNameBytes);
    if (nName != 0)
        return nName < 0;
    // The path settles what is left, so the order of entries with different paths does not depend
    // on the batch they arrived in.
    return CompareBytes(sA.m_aPathBytes, sB.m_aPathBytes) < 0;
}

CDriveScanner::CDriveScanner(QObject* pParent) : QThread(pParent) {}

CDriveScanner::~CDriveScanner()
{
    // Destroying a QThread that still runs is fatal, and run uses this object's members.
    StopAndWait();
}

void CDriveScanner::StopAndWait()
{
    // The walk tests the flag between entries, so the wait lasts until the current step and a last
    // Report are done.
    m_bStop.store(true);
    wait();
}

void CDriveScanner::Scan(const QString& strFolder, const QString& strFilter, bool bDescend, int nSort,
                         const QString& strExclusion)
{
    // The flag may be lowered only after the wait, or the old walk would carry on while its inputs
    // change.
    StopAndWait();
    m_bStop.store(false);
    m_strFolder = strFolder;
    m_strFilter = strFilter;
    m_strExclusion = strExclusion;
    m_bDescend = bDescend;
    m_nSort = nSort;
    m_vSorted.clear();
    {
        QMutexLocker cLock(&m_cResultMutex);
        // A FilesReady still queued from the previous walk then finds none of its entries here.
        m_vResults.clear();
    }
    start(QThread::InheritPriority);
}

std::vector<CDriveScanner::SEntry> CDriveScanner::GetEntries() const
{
    QMutexLocker cLock(&m_cResultMutex);
    return m_vResults;
}

QStringList CDriveScanner::GetPaths() const
{
    QMutexLocker cLock(&m_cResultMutex);
    QStringList vPaths;
    vPaths.reserve(static_cast<int>(m_vResults.size()));
    for (const SEntry& sEntry : m_vResults)
        vPaths.append(sEntry.m_strPath);
    return vPaths;
}

void CDriveScanner::SetPaths(const QStringList& vPaths)
{
    // A walk still running would overwrite the list at its next report. The given order and
    // duplicates are kept, and no signal is sent.
    StopAndWait();
    std::vector<SEntry> vEntries;
    vEntries.reserve(static_cast<std::size_t>(vPaths.size()));
    for (const QString& strPath : vPaths)
        vEntries.push_back(MakeEntry(strPath));
    QMutexLocker cLock(&m_cResultMutex);
    m_vResults = std::move(vEntries);
}

// "Images (*.png *.jpg);;Meshes (*.obj *.png)" gives *.jpg, *.obj, *.png. A lone "*.*" gives an
// empty list, which lets every file through.
QStringList CDriveScanner::NamePatterns(const QString& strFilter)
{
    QStringList vPatterns;
    static const QRegularExpression c_cBlanks(QStringLiteral("\\s+"));
    for (const QString& strPart : strFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
    {
        QString strKept = strPart;
        const int nOpen = strPart.indexOf(QLatin1Char('('));
        if (nOpen >= 0)
        {
            const int nClose = strPart.indexOf(QLatin1Char(')'), nOpen + 1);
            if (nClose < 0)
                continue;
            strKept = strPart.mid(nOpen + 1, nClose - nOpen - 1);
        }
        for (const QString& strPattern : strKept.split(c_cBlanks, Qt::SkipEmptyParts))
            if (strPattern != QLatin1String("*.*") && !vPatterns.contains(strPattern))
                vPatterns.append(strPattern);
    }
    vPatterns.sort();
    return vPatterns;
}

CDriveScanner::SEntry CDriveScanner::MakeEntry(const QString& strPath)
{
    return EntryFromInfo(QFileInfo(strPath), strPath);
}

void CDriveScanner::run()
{
    std::vector<SEntry> vFound;
    if (m_strFolder.isEmpty())
    {
        for (const QFileInfo& cDrive : QDir::drives())
            vFound.push_back(EntryFromInfo(cDrive, cDrive.absolutePath()));
        Report(vFound);
        return;
    }
    const QStringList vPatterns = NamePatterns(m_strFilter);
    // Files only are matched against the patterns; every folder is listed. Without QDir::Hidden and
    // QDir::System hidden entries, pipes, sockets and devices are left out.
    const QDir::Filters eFilters = QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    QElapsedTimer cTimer;
    cTimer.start();
    // Folders are walked breadth first. Symbolic links are filtered out, so one pointing at a
    // parent cannot keep the queue growing.
    std::deque<QString> vQueue{m_strFolder};
    while (!m_bStop.load() && !vQueue.empty())
    {
        const QString strFolder = vQueue.front();
        vQueue.pop_front();
        QDirIterator cIt(strFolder, vPatterns, eFilters);
        while (!m_bStop.load() && cIt.hasNext())
        {
            cIt.next();
            const QFileInfo cInfo = cIt.fileInfo();
            const QString strPath = strFolder + QLatin1Char('/') + cInfo.fileName();
            // When descending, folders are only queued and never become entries. The exclusion
            // tests the whole path, so it also drops files below a folder whose name holds the
            // text.
            if (m_bDescend && cInfo.isDir())
                vQueue.push_back(strPath);
            else if (!cInfo.completeBaseName().startsWith(QLatin1String("Thumb_"), Qt::CaseInsensitive) &&
                     (m_strExclusion.isEmpty() || !strPath.contains(m_strExclusion, Qt::CaseInsensitive)))
                vFound.push_back(EntryFromInfo(cInfo, strPath));
            if (cTimer.elapsed() > c_nReportMs)
            {
                Report(vFound);
                cTimer.restart();
            }
        }
    }
    Report(vFound);
}

// vSorted must already be in nSort order, as std::merge requires. Only the new batch is sorted: a,
// d and c, b become a, b, c, d. vFound comes back empty, ready for the next batch.
void CDriveScanner::MergeSorted(std::vector<SEntry>& vSorted, std::vector<SEntry>& vFound, int nSort)
{
    const SSortByBaseName sLess{nSort};
    std::sort(vFound.begin(), vFound.end(), sLess);
    std::vector<SEntry> vMerged;
    vMerged.reserve(vSorted.size() + vFound.size());
    std::merge(std::make_move_iterator(vSorted.begin()), std::make_move_iterator(vSorted.end()),
               std::make_move_iterator(vFound.begin()), std::make_move_iterator(vFound.end()),
               std::back_inserter(vMerged), sLess);
    vSorted = std::move(vMerged);
    vFound.clear();
}

void CDriveScanner::Report(std::vector<SEntry>& vFound)
{
    // A walk that finds nothing therefore emits no FilesReady.
    if (vFound.empty())
        return;
    MergeSorted(m_vSorted, vFound, m_nSort);
    {
        QMutexLocker cLock(&m_cResultMutex);
        // Copied rather than moved, because the next batch merges into m_vSorted.
        m_vResults = m_vSorted;
    }
    // Emitted after the lock is released, so a directly connected slot can call GetEntries.
    emit FilesReady();
}
