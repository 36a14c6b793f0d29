#pragma once
// CDirectoryView: the program's file browser widget. It shows the files and folders of a folder (listed
// in the background by CDriveScanner) or a fixed list of paths as an icon grid, as detail rows, as a
// browser grid of model names or as wide cells with the model's description; thumbnails of images,
// model documents and meshes come from CIconLoader and stay in a cache for the life of the view. The
// user selects with the mouse; an activated item (double click, or single click when m_bDoubleClick is
// off, or the context menu) is reported through SetPath.
//
// Items are rebuilt from the scanner's list at every report; RecomputeLayout, always run from a 10 ms
// single-shot timer, applies the search (file name and tree information through CStringValidator),
// places the shown items and sets the minimum height, which decides the range of a scroll area around
// the view. Painting asks the loader for the exposed items' thumbnails, the selected one first, and
// makes the display-size copies of thumbnails on the OpenMP pool.
//
// Thumbnails are shared bitmaps: the cache keeps at most c_nMaxCacheEntries of them (the least recently
// used dropped first), and an item keeps showing its bitmap after the cache dropped or replaced it.
//
// Threading: GUI thread only; the scanner and the loader reach the view through queued signals. Mesh
// previews are drawn on the GUI thread with the context of OrlSysApp::MakeOpenGLCurrent.

#include "ui/dialogs/CDriveScanner.h"
#include "ui/dialogs/CIconLoader.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CStringValidator;
class QOpenGLFramebufferObject;
class QPainter;
class QTextLayout;
class QTimer;

// The sort orders (ESort, SORT_NAME_ASCENDING ...) are SBrowserSort's, which the scanner shares.
class CDirectoryView : public QWidget, public SBrowserSort
{
    Q_OBJECT

public:
    enum EType
    {
        TYPE_BROWSER = 0,
        TYPE_ICONS = 1,
        TYPE_DETAILS = 2,
        TYPE_DESCRIPTIONS = 3
    };

    enum EKind
    {
        KIND_OTHER = 0,
        KIND_TREE = 1,
        KIND_IMAGE = 2,
        KIND_MESH = 3,
        KIND_THUMBNAIL = 4,
        KIND_FOLDER = 5
    };

    using TTreeInfo = std::map<std::string, std::string>;

    struct SItem
    {
        SItem();
        ~SItem();
        SItem(const SItem&) = delete;
        SItem& operator=(const SItem&) = delete;

        QString m_strPath;
        int m_nKind = KIND_OTHER;
        TSharedBitmap m_pThumbnail;
        // The thumbnail scaled to the current layout; made by painting, made again when a layout changes
        // its size.
        TSharedBitmap m_pDisplayCopy;
        QRect m_cRect;
        bool m_bNeedsLoad = false;
        std::unique_ptr<QTextLayout> m_pNameLayout;
        std::unique_ptr<QTextLayout> m_pDescriptionLayout;
        bool m_bSelected = false;
        TTreeInfo m_mapTreeInfo;
        // What the scanner read of the entry.
        bool m_bFolder = false;
        qint64 m_nSize = 0;
        qint64 m_nModified = 0;
        // Why the loader gave no thumbnail; shown in the tool tip.
        std::string m_strNoThumbnail;
    };

    struct SCacheData
    {
        TSharedBitmap m_pThumbnail;
        TTreeInfo m_mapTreeInfo;
    };

    // The search: the text and whether it is matched against each field, in the order of c_aszFields.
    struct SUserFilter
    {
        QString m_strText;
        std::array<bool, 10> m_abFields{{true, true, true, false, false, false, false, false, false, false}};
    };

    // The tree information keys matched by the search switches 2 to 10 and listed in the tool tip.
    static const std::array<const char*, 9> c_aszInfoKeys;
    // The most thumbnails the cache keeps (a thumbnail takes up to 1 MiB).
    static constexpr std::size_t c_nMaxCacheEntries = 256;
    // The modification time's format.
    static constexpr const char* g_strDateFormat = "h:mmA  d MMM yyyy";

    explicit CDirectoryView(QWidget* pParent = nullptr);
    ~CDirectoryView() override;

    void SetMultiple(bool bMultiple) { m_bMultiple = bMultiple; }
    // The type in force when items are built decides their names: call SetDirectory or SetFilenames
    // after it.
    void SetType(EType eType) { m_eType = eType; }
    EType GetType() const { return m_eType; }
    void SetSort(ESort eSort) { m_eSort = eSort; }
    ESort GetSort() const { return m_eSort; }
    void SetItemSize(int nSize);
    void SetUserFilter(const SUserFilter& sFilter);
    // The paths of the selected shown items, in display order.
    QStringList GetSelected() const;
    // Drops every item; with bClearCache also the thumbnail cache.
    void Clear(bool bClearCache);
    // Lists the folder in the background with the file-dialog filter. Listing the folder shown again (the
    // same filter, type and sort) keeps its items on screen until the new listing replaces them.
    void SetDirectory(const QString& strFolder, const QString& strFilter);
    // Shows the paths in the given order.
    void SetFilenames(const QStringList& vPaths);

    // "1024.0B", "1.0kB", "2048.0GB": one decimal, units up to GB.
    static QString HumanReadableSize(float fBytes);
    // The kind of a file by its suffix (folders are KIND_FOLDER whatever their suffix).
    static int KindOf(const QString& strPath, bool bFolder);
    // The row height of the detail view for an item size.
    static int DetailRowHeight(int nItemSize);

    // Applies the search, places the shown items and sets the minimum height.
    void RecomputeLayout();

    // What the view holds, for its callers and tests.
    const std::vector<SItem*>& GetShownItems() const { return m_vShown; }
    std::size_t GetItemCount() const { return m_vItems.size(); }
    // The folder of the last SetDirectory.
    const QString& GetFolder() const { return m_strFolder; }
    bool IsMultiple() const { return m_bMultiple; }
    const SUserFilter& GetUserFilter() const { return m_sUserFilter; }
    int GetRowCount() const { return m_nRowCount; }
    int GetItemSize() const { return m_nItemSize; }
    std::size_t GetCacheSize() const { return m_mapCache.size(); }
    int Margin() const;

    // Activation by a double click (true) or by a single click (false).
    bool m_bDoubleClick = true;
    // Scanned paths holding this text (any case) are not listed.
    QString m_strExclude;

signals:
    void SetPath(QString strPath);
    void SelectionChanged();

public slots:
    void DataReady();
    void IconLoaded();
    void RecomputeTimer();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;

private:
    void StartLayoutTimer();
    // The text layout of a name or description, with its wrap and alignment.
    static std::unique_ptr<QTextLayout> MakeLayout(const QString& strText, bool bLeft);
    // Searches the cache, refreshing the entry's recency; null when absent.
    const SCacheData* FindCached(const QString& strPath);
    void StoreCached(const QString& strPath, const TSharedBitmap& pBitmap, const TTreeInfo& mapInfo);
    bool Matches(const SItem& sItem, const CStringValidator& cFilter) const;
    void LayoutDetails(int nMargin);
    void LayoutGrid(int nMargin);
    // Places the shown items in rows of nColumns cells nCell wide, each row below the last's lowest item;
    // fnPlace gets an item and its cell's top left and gives what the item covers (its text gap added
    // here). Sets the row count and the minimum height.
    void PlaceInCells(int nColumns, int nCell, int nMargin,
                      const std::function<QRect(SItem&, const QPoint&)>& fnPlace);
    void LayoutDescriptions(int nMargin);
    void RequestThumbnails(const QRect& cExposed);
    void MakeDisplayCopies(const QRect& cExposed);
    void PaintItem(QPainter& cPainter, SItem& sItem, bool bStripe);
    void PaintDetailTexts(QPainter& cPainter, const SItem& sItem);
    const QImage& ScaledKindIcon(int nKind, int nSide);
    QString ToolTipOf(const SItem& sItem) const;
    // The first shown item under the point; null when none.
    SItem* ItemAt(const QPoint& cPoint) const;
    TSharedBitmap RenderMesh(const SMeshInfo::SLod& sLod);

    std::vector<std::unique_ptr<SItem>> m_vItems;
    std::vector<SItem*> m_vShown;
    EType m_eType = TYPE_ICONS;
    ESort m_eSort = SORT_NAME_ASCENDING;
    QString m_strFolder;
    // What the last SetDirectory listed (folder, filter, type, sort and exclusion), empty after any other.
    QString m_strListing;
    int m_nItemSize = 32;
    int m_nSizeColumnWidth = 0;
    int m_nDateColumnWidth = 0;
    int m_nNameColumnWidth = 0;
    int m_nRowCount = 0;
    bool m_bMultiple = false;
    SUserFilter m_sUserFilter;
    // The cache and its recency order, most recent first.
    std::map<QString, std::pair<SCacheData, std::list<QString>::iterator>> m_mapCache;
    std::list<QString> m_vCacheOrder;
    std::unique_ptr<CIconLoader> m_pIconLoader;
    std::unique_ptr<QOpenGLFramebufferObject> m_pPreviewTarget;
    std::unique_ptr<CDriveScanner> m_pDriveScanner;
    // Folder, other file, model document, image, mesh.
    std::array<QImage, 5> m_aKindIcons;
    std::array<QImage, 5> m_aScaledKindIcons;
    QTimer* m_pLayoutTimer = nullptr;
};
