#pragma once
// CDriveScanner: the worker thread that lists a folder for the directory view. Given a folder, a
// file-dialog filter ("Models (*.dvm);;All (*.*)"), a descend flag, a sort order and an exclusion text,
// it walks the folder breadth first on its own thread (with the descend flag also every sub-folder,
// which is then searched instead of listed) and hands the paths that pass to the view in sorted
// reports: one at most every 200 ms while it walks and one at the end, also after a stop. An empty
// folder lists the drives. Hidden entries, symbolic links, pipes and devices, files whose base name
// starts with "Thumb_" (thumbnails beside documents) and paths holding the exclusion text are left out.
//
// Each path's file information is read once, when the walk finds it; the order is then a strict total
// order over those records (folders first, the sort's key, the base name, finally the name's and the
// path's bytes), so it never changes while files change on disk, and every scanner carries its own
// sort mode. A report merges the newly found entries into the sorted list outside the result mutex and
// only swaps the list in under it.
//
// Threading: Scan, Stop, GetEntries, GetPaths and SetPaths are the GUI thread's; run and the reports
// are the scanner thread's. The result list is touched only under the result mutex. FilesReady reaches
// the view as a queued call.

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <vector>

// The orders of the listed entries, which the scanner sorts by and the directory view offers (both
// classes carry them, as CDriveScanner::ESort and CDirectoryView::ESort).
struct SBrowserSort
{
    enum ESort
    {
        SORT_NAME_ASCENDING = 0,
        SORT_NAME_DESCENDING = 1,
        SORT_SIZE_DESCENDING = 2,
        SORT_SIZE_ASCENDING = 3,
        SORT_MODIFIED_NEWEST = 4,
        SORT_MODIFIED_OLDEST = 5
    };
};

class CDriveScanner : public QThread, public SBrowserSort
{
    Q_OBJECT

public:
    // One listed file or folder, as the walk found it.
    struct SEntry
    {
        QString m_strPath;
        bool m_bFolder = false;
        qint64 m_nSize = 0;
        // Milliseconds since the epoch; 0 when the system does not say.
        qint64 m_nModified = 0;
        // The sort keys: the name up to its first "." in lower case, and the name's and path's bytes.
        QString m_strBaseKey;
        QByteArray m_aNameBytes;
        QByteArray m_aPathBytes;
    };

    // The order of the entries: folders first, then by the mode (any unknown mode sorts as
    // SORT_NAME_ASCENDING); equal sizes and times by the base name ascending; what still ties by the
    // file name's bytes, then the path's.
    struct SSortByBaseName
    {
        int m_eSort = SORT_NAME_ASCENDING;
        bool operator()(const SEntry& sA, const SEntry& sB) const;
    };

    explicit CDriveScanner(QObject* pParent = nullptr);
    // Stops a walk and waits for it.
    ~CDriveScanner() override;

    // Stops a walk still running and waits for it, empties the result list and starts a new walk.
    void Scan(const QString& strFolder, const QString& strFilter, bool bDescend, int nSort,
              const QString& strExclusion);
    // Asks a running walk to end; it still makes its last report.
    void Stop() { m_bStop.store(true); }
    // Stops a walk and waits until the thread has ended.
    void StopAndWait();

    // A copy of the result list, under the result mutex.
    std::vector<SEntry> GetEntries() const;
    QStringList GetPaths() const;
    // Stops a walk, waits for it, and puts the paths in place of the result list, in the given order
    // (their file information read now).
    void SetPaths(const QStringList& vPaths);

    // The name patterns of a file-dialog filter: what stands between the first "(" and the first ")"
    // after it of each ";;"-separated part (the whole part when it has no "("; nothing when it has no
    // ")" after it), split at white space, without "*.*". Empty means every file.
    static QStringList NamePatterns(const QString& strFilter);
    // The entry of a path, its file information read now.
    static SEntry MakeEntry(const QString& strPath);
    // Sorts the found entries and merges them into the sorted list; vFound ends empty.
    static void MergeSorted(std::vector<SEntry>& vSorted, std::vector<SEntry>& vFound, int nSort);

    // Set to end the walk early; any thread may set it.
    std::atomic<bool> m_bStop{false};

signals:
    // The result list changed.
    void FilesReady();

protected:
    void run() override;

private:
    // Sorts the found entries into the walk's list, publishes it and signals; nothing when none was
    // found since the last report.
    void Report(std::vector<SEntry>& vFound);

    QString m_strFolder;
    QString m_strFilter;
    QString m_strExclusion;
    bool m_bDescend = false;
    int m_nSort = SORT_NAME_ASCENDING;
    // The walk's own sorted list, the scanner thread's only.
    std::vector<SEntry> m_vSorted;
    mutable QMutex m_cResultMutex;
    std::vector<SEntry> m_vResults;
};
