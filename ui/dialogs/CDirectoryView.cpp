// The directory view: its items and cache, the scanner's reports and the loader's results, selection
// and activation, the tool tip, the layout of the four display types and their painting.
#include "ui/dialogs/CDirectoryView.h"

#include "ui/dialogs/CDriveScanner.h"

#include "framework/CStringValidator.h"
#include "framework/OrlSysApp.h"

#include <FreeImage.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLFramebufferObject>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The layout runs this long after its last trigger.
constexpr int c_nLayoutDelayMs = 10;
// The space under each cell's text.
constexpr int c_nTextGap = 10;
// The cell widths of the grid and description types.
constexpr int c_nMinCell = 32;
constexpr int c_nMaxCell = 516;
constexpr int c_nBoldWeight = 75;
const QColor c_cStripe(125, 125, 125);
const QColor c_cColumnLine(140, 140, 140);
const QColor c_cFrame(51, 51, 51);

// The order is the one KindIconIndex returns: folder, other file, tree, image, mesh. The
// constructor walks m_aKindIcons with the same index, so that array must not be longer than this
// one.
const char* const c_aszKindIconFiles[5] = {"folder.png", "file.png", "tree_file.png", "image_file.png",
                                           "mesh_file.png"};

// The kind icon's index for an item kind.
int KindIconIndex(int nKind)
{
    // A kind without a picture of its own falls to index 1, the plain file.
    switch (nKind)
    {
        case CDirectoryView::KIND_FOLDER:
            return 0;
        case CDirectoryView::KIND_TREE:
            return 2;
        case CDirectoryView::KIND_IMAGE:
            return 3;
        case CDirectoryView::KIND_MESH:
            return 4;
        default:
            return 1;
    }
}

// MakeLayout sets this alignment and DataReady compares against it to decide whether an old name
// layout can be kept, so both have to take it from here.
Qt::Alignment LayoutAlignment(bool bLeft)
{
    return bLeft ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignHCenter | Qt::AlignVCenter;
}

// Items of other kinds, folders among them, may also carry m_bNeedsLoad, but this test keeps them
// away from the loader and they stay with their kind icon.
bool WantsThumbnail(int nKind)
{
    return nKind == CDirectoryView::KIND_TREE || nKind == CDirectoryView::KIND_IMAGE ||
           nKind == CDirectoryView::KIND_MESH;
}

// The base name with "_" shown as blanks.
QString SpacedBaseName(const QString& strPath)
{
    // "Oak_Tree_01.dvm" becomes "Oak Tree 01". Just the last suffix is cut, so "Oak.v2.dvm" keeps
    // "Oak.v2".
    return QFileInfo(strPath).completeBaseName().replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
}

QString ModifiedText(qint64 nModified)
{
    return QDateTime::fromMSecsSinceEpoch(nModified).toString(
        QString::fromLatin1(CDirectoryView::g_strDateFormat));
}

// Lays the layout's lines out nWidth wide from (x, y) down; the y below the last line. Lines already
// broken at that width in that font are only moved, which gives the same lines.
qreal LayOutLines(QTextLayout& cLayout, const QFont& cFont, qreal x, qreal y, int nWidth)
{
    // In a narrow cell the margins can use up more than the width, so a negative result is raised
    // to zero.
    nWidth = std::max(0, nWidth);
    // The first line stands for the rest, since the loop below gives each line the same width. A
    // layout fresh from MakeLayout has no lines yet and takes the full path.
    if (cLayout.lineCount() > 0 && cLayout.lineAt(0).width() == nWidth && cLayout.font() == cFont)
    {
        for (int i = 0; i < cLayout.lineCount(); ++i)
        {
            QTextLine cLine = cLayout.lineAt(i);
            cLine.setPosition(QPointF(x, y));
            y += cLine.height();
        }
        return y;
    }
    cLayout.setFont(cFont);
    cLayout.beginLayout();
    for (QTextLine cLine = cLayout.createLine(); cLine.isValid(); cLine = cLayout.createLine())
    {
        cLine.setLineWidth(nWidth);
        cLine.setPosition(QPointF(x, y));
        y += cLine.height();
    }
    cLayout.endLayout();
    return y;
}
} // namespace

// The position of a key matters: key i is switched by m_abFields[i + 1] in Matches, and the tool
// tip lists the keys in this order.
const std::array<const char*, 9> CDirectoryView::c_aszInfoKeys = {
    {"Names", "ScientificNames", "SpeciesCategories", "ModelCategories", "Biome", "Height", "Tags", "Author",
     "Description"}};

CDirectoryView::SItem::SItem() = default;
CDirectoryView::SItem::~SItem() = default;

CDirectoryView::CDirectoryView(QWidget* pParent)
    : QWidget(pParent), m_pIconLoader(std::make_unique<CIconLoader>()),
      m_pDriveScanner(std::make_unique<CDriveScanner>())
{
    // Without mouse tracking, move events would arrive just while a button is held, and
    // mouseMoveEvent could not set the tool tip for an item the mouse rests on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The two workers announce that something is ready, and the slots fetch it themselves:
    // IconLoaded through CheckLoaded, DataReady through GetEntries.
    connect(m_pIconLoader.get(), &CIconLoader::IconLoaded, this, &CDirectoryView::IconLoaded);
    connect(m_pDriveScanner.get(), &CDriveScanner::FilesReady, this, &CDirectoryView::DataReady);
    // A walk that found nothing does not report: the items a refresh kept then go when it ends (a walk
    // stopped for the next one ends while that one runs, and leaves them).
    connect(m_pDriveScanner.get(), &QThread::finished, this,
            [this]()
            {
                if (!m_vItems.empty() && !m_pDriveScanner->isRunning() &&
                    m_pDriveScanner->GetEntries().empty())
                {
                    Clear(false);
                    RecomputeLayout();
                }
            });
    m_pLayoutTimer = new QTimer(this);
    m_pLayoutTimer->setSingleShot(true);
    connect(m_pLayoutTimer, &QTimer::timeout, this, &CDirectoryView::RecomputeTimer);
    // Without an application object the icons are looked up relative to the current folder. An
    // icon that fails to load stays null, and PaintItem then draws no picture.
    const std::string strExe =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : ".";
    const QString strIcons = QString::fromStdString(strExe) + QStringLiteral("/../app_data/FileDialog/");
    for (std::size_t i = 0; i < m_aKindIcons.size(); ++i)
        m_aKindIcons[i].load(strIcons + QLatin1String(c_aszKindIconFiles[i]));
}

CDirectoryView::~CDirectoryView()
{
    Clear(true);
    m_pDriveScanner->StopAndWait();
    m_pIconLoader->m_bStop.store(true);
    m_pIconLoader->Clear();
    // The preview target goes with its context current where there is one (else Qt frees its objects
    // when the context next is).
    if (m_pPreviewTarget && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent();
    m_pPreviewTarget.reset();
}

int CDirectoryView::Margin() const
{
    // Five pixels times the display scaling, rounded to the nearest: a scaling of 1.5 gives 7.5
    // and so 8.
    const float fScale =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(false) : 1.0f;
    return static_cast<int>(fScale * 5.0f + 0.5f);
}

void CDirectoryView::StartLayoutTimer()
{
    // Starting a running timer restarts it, so a burst of triggers, such as dragging the window's
    // edge, ends in one layout after the last of them.
    m_pLayoutTimer->start(c_nLayoutDelayMs);
}

void CDirectoryView::SetItemSize(int nSize)
{
    m_nItemSize = nSize;
    StartLayoutTimer();
}

void CDirectoryView::SetUserFilter(const SUserFilter& sFilter)
{
    m_sUserFilter = sFilter;
    StartLayoutTimer();
}

QStringList CDirectoryView::GetSelected() const
{
    // The list follows the display order and covers the shown items. An item hidden by the user
    // filter keeps its selection flag but is left out here.
    QStringList vSelected;
    for (const SItem* pItem : m_vShown)
        if (pItem->m_bSelected)
            vSelected.append(pItem->m_strPath);
    return vSelected;
}

void CDirectoryView::Clear(bool bClearCache)
{
    // m_vShown holds plain pointers into the items m_vItems owns, so the two are emptied together.
    // The cache normally stays, which lets a folder that is opened again show its thumbnails
    // without loading them.
    m_vShown.clear();
    m_vItems.clear();
    if (bClearCache)
    {
        m_mapCache.clear();
        m_vCacheOrder.clear();
    }
}

void CDirectoryView::SetDirectory(const QString& strFolder, const QString& strFilter)
{
    // The same listing again (the folder refreshed) leaves the items shown, and selected, until the walk
    // reports: a refresh neither blanks the view nor drops what the user picked.
    const QString strListing = QStringList{strFolder, strFilter, QString::number(static_cast<int>(m_eType)),
                                           QString::number(static_cast<int>(m_eSort)), m_strExclude}
                                   .join(QChar(0));
    // The parts of the listing are joined with a NUL, which cannot occur in a path, so two
    // different sets of parts cannot give the same string. A change of type, sort order or
    // exclusion counts as a new listing, just like another folder.
    if (strListing != m_strListing)
        Clear(false);
    m_strListing = strListing;
    m_strFolder = strFolder;
    const bool bDescend = m_eType == TYPE_BROWSER || m_eType == TYPE_DESCRIPTIONS;
    // The scan reports through FilesReady, so the new items appear later, in DataReady.
    m_pDriveScanner->Scan(strFolder, strFilter, bDescend, m_eSort, m_strExclude);
}

void CDirectoryView::SetFilenames(const QStringList& vPaths)
{
    Clear(false);
    // A listing built by SetDirectory contains separators and is not empty, so the next
    // SetDirectory sees a difference and clears these items, even for the folder shown before.
    m_strListing.clear();
    m_pDriveScanner->SetPaths(vPaths);
    // No walk is needed for given paths, so the items are built right here instead of waiting for
    // a signal.
    DataReady();
}

std::unique_ptr<QTextLayout> CDirectoryView::MakeLayout(const QString& strText, bool bLeft)
{
    auto pLayout = std::make_unique<QTextLayout>(strText);
    QTextOption cOption(LayoutAlignment(bLeft));
    // A long file name without blanks may break inside a word, or it would run out of its cell.
    // The layout has no lines until LayOutLines breaks it, and drawing it before that shows
    // nothing.
    cOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pLayout->setTextOption(cOption);
    return pLayout;
}

int CDirectoryView::KindOf(const QString& strPath, bool bFolder)
{
    // The folder test comes first, so a folder named "Oak.dvm" is still a folder. Suffixes are
    // compared in lower case.
    if (bFolder)
        return KIND_FOLDER;
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    if (strSuffix == QLatin1String("dvm"))
        return KIND_TREE;
    static const char* const c_aszImages[] = {"tga",  "png", "tif", "tiff", "bmp", "jpg",
                                              "jpeg", "gif", "dds", "exr",  "hdr"};
    for (const char* szSuffix : c_aszImages)
        if (strSuffix == QLatin1String(szSuffix))
            return KIND_IMAGE;
    static const char* const c_aszMeshes[] = {"dvh", "obj", "fbx", "xml"};
    for (const char* szSuffix : c_aszMeshes)
        if (strSuffix == QLatin1String(szSuffix))
            return KIND_MESH;
    return KIND_OTHER;
}

const CDirectoryView::SCacheData* CDirectoryView::FindCached(const QString& strPath)
{
    const auto it = m_mapCache.find(strPath);
    if (it == m_mapCache.end())
        return nullptr;
    // The splice moves the entry to the front as the most recently used and keeps the stored
    // iterators valid. The returned pointer leads into the cache, so it should be used before the
    // next StoreCached or a clearing of the cache.
    m_vCacheOrder.splice(m_vCacheOrder.begin(), m_vCacheOrder, it->second.second);
    return &it->second.first;
}

void CDirectoryView::StoreCached(const QString& strPath, const TSharedBitmap& pBitmap,
                                 const TTreeInfo& mapInfo)
{
    // m_mapCache holds the data, and m_vCacheOrder the paths from most to least recently used;
    // each map entry keeps an iterator to its place in the list. Both must contain the same paths,
    // so they are changed together.
    auto it = m_mapCache.find(strPath);
    if (it != m_mapCache.end())
    {
        m_vCacheOrder.splice(m_vCacheOrder.begin(), m_vCacheOrder, it->second.second);
        it->second.first = SCacheData{pBitmap, mapInfo};
        return;
    }
    m_vCacheOrder.push_front(strPath);
    m_mapCache.emplace(strPath, std::make_pair(SCacheData{pBitmap, mapInfo}, m_vCacheOrder.begin()));
    while (m_mapCache.size() > c_nMaxCacheEntries)
    {
        // The map entry goes first because its key is read from the list's last element, which
        // pop_back then destroys.
        m_mapCache.erase(m_vCacheOrder.back());
        m_vCacheOrder.pop_back();
    }
}

void CDirectoryView::DataReady()
{
    // Each report rebuilds the items from the scanner's current entries. What is worth keeping is
    // carried over by absolute path: the name layout and selection from the old items, the
    // thumbnail and tree info from the cache. An item found in the cache starts as a finished
    // thumbnail, and the others are marked for loading.
    const std::vector<CDriveScanner::SEntry> vEntries = m_pDriveScanner->GetEntries();
    // The name layouts of the last items, so that a name broken into lines at an earlier report is not
    // broken again (a walk of a large folder reports everything found so far every 200 ms).
    std::map<QString, std::unique_ptr<QTextLayout>> mapNames;
    QSet<QString> setSelected;
    for (const auto& pItem : m_vItems)
    {
        // The layouts are moved out of the old items, so this must happen before Clear destroys
        // them.
        mapNames.emplace(pItem->m_strPath, std::move(pItem->m_pNameLayout));
        if (pItem->m_bSelected)
            setSelected.insert(pItem->m_strPath);
    }
    Clear(false);
    const bool bBaseNames = m_eType == TYPE_BROWSER || m_eType == TYPE_DESCRIPTIONS;
    const bool bLeft = m_eType == TYPE_DESCRIPTIONS;
    m_vItems.reserve(vEntries.size());
    for (const CDriveScanner::SEntry& sEntry : vEntries)
    {
        auto pItem = std::make_unique<SItem>();
        pItem->m_strPath = QFileInfo(sEntry.m_strPath).absoluteFilePath();
        pItem->m_bFolder = sEntry.m_bFolder;
        pItem->m_nSize = sEntry.m_nSize;
        pItem->m_nModified = sEntry.m_nModified;
        QString strName =
            bBaseNames ? SpacedBaseName(sEntry.m_strPath) : QFileInfo(sEntry.m_strPath).fileName();
        // A drive root such as "C:/" has no file name, so its path is shown instead.
        if (strName.isEmpty())
            strName = sEntry.m_strPath;
        const auto itName = mapNames.find(pItem->m_strPath);
        // The layout is reused just when text and alignment agree, because both depend on the
        // display type, which may have changed since. If a path is listed twice, the first item
        // takes the layout and the second finds a null pointer and makes its own.
        if (itName != mapNames.end() && itName->second && itName->second->text() == strName &&
            itName->second->textOption().alignment() == LayoutAlignment(bLeft))
            pItem->m_pNameLayout = std::move(itName->second);
        else
            pItem->m_pNameLayout = MakeLayout(strName, bLeft);
        pItem->m_nKind = KindOf(sEntry.m_strPath, sEntry.m_bFolder);
        if (const SCacheData* pCached = FindCached(pItem->m_strPath))
        {
            pItem->m_pThumbnail = pCached->m_pThumbnail;
            pItem->m_mapTreeInfo = pCached->m_mapTreeInfo;
            pItem->m_nKind = KIND_THUMBNAIL;
            if (m_eType == TYPE_DESCRIPTIONS)
            {
                const auto itDescription = pItem->m_mapTreeInfo.find("Description");
                pItem->m_pDescriptionLayout = MakeLayout(itDescription != pItem->m_mapTreeInfo.end()
                                                             ? QString::fromStdString(itDescription->second)
                                                             : QString(),
                                                         true);
            }
        }
        else
            pItem->m_bNeedsLoad = true;
        // remove returns whether the path was in the set, so this restores the selection and
        // strikes the path off. What remains in setSelected after the loop was selected before and
        // no longer exists.
        pItem->m_bSelected = setSelected.remove(pItem->m_strPath);
        m_vItems.push_back(std::move(pItem));
    }
    // Laid out at once: the items shown before are gone, and a view that waited for its timer would show
    // nothing (and answer for nothing) in between.
    RecomputeLayout();
    // Listeners are told just when a selected item has disappeared; a selection carried over in
    // full is no change.
    if (!setSelected.isEmpty())
        emit SelectionChanged();
}

TSharedBitmap CDirectoryView::RenderMesh(const SMeshInfo::SLod& sLod)
{
    // The preview is drawn with OpenGL, so the context must be made current first. If that fails
    // the result is null, and IconLoaded turns it into a message for the tool tip.
    if (OrlSysApp::m_pOrlSysApp == nullptr || !OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent())
        return TSharedBitmap();
    return CIconLoader::RenderMeshPreview(sLod, m_pPreviewTarget);
}

void CDirectoryView::IconLoaded()
{
    bool bNewDescriptions = false;
    SIconLoad sResult;
    // The loop takes whatever results are ready, so one call may handle several, and a later
    // signal may find nothing left.
    while (m_pIconLoader->CheckLoaded(sResult))
    {
        if (sResult.m_pMesh)
        {
            sResult.m_pBitmap = RenderMesh(*sResult.m_pMesh);
            if (!sResult.m_pBitmap)
                sResult.m_strMessage = "there is no OpenGL context for the mesh preview";
            sResult.m_pMesh.reset();
        }
        // The bitmap is cached even if its item is gone or hidden by the filter. A hidden item
        // keeps m_bNeedsLoad and is requested again when it comes into view.
        if (sResult.m_pBitmap)
            StoreCached(sResult.m_strPath, sResult.m_pBitmap, sResult.m_mapTreeInfo);
        const auto it =
            std::find_if(m_vShown.begin(), m_vShown.end(),
                         [&](const SItem* pItem) { return pItem->m_strPath == sResult.m_strPath; });
        if (it != m_vShown.end())
        {
            SItem& sItem = **it;
            if (sResult.m_pBitmap)
            {
                sItem.m_pThumbnail = sResult.m_pBitmap;
                // MakeDisplayCopies keeps a copy whose size fits, so without this reset a copy of
                // an earlier thumbnail could stay on screen.
                sItem.m_pDisplayCopy.reset();
                sItem.m_nKind = KIND_THUMBNAIL;
                if (m_eType == TYPE_DESCRIPTIONS)
                {
                    const auto itDescription = sResult.m_mapTreeInfo.find("Description");
                    sItem.m_pDescriptionLayout =
                        MakeLayout(itDescription != sResult.m_mapTreeInfo.end()
                                       ? QString::fromStdString(itDescription->second)
                                       : QString(),
                                   true);
                    // The new layout has no lines yet and can change the height of its cell, so
                    // the positions must be worked out again before the text shows.
                    bNewDescriptions = true;
                }
            }
            sItem.m_mapTreeInfo = sResult.m_mapTreeInfo;
            sItem.m_strNoThumbnail = sResult.m_strMessage;
            // This is also set after a failure: the item keeps its kind icon, the tool tip gives
            // the reason, and later paints do not ask for it again.
            sItem.m_bNeedsLoad = false;
        }
        // The next result must not inherit this one's bitmap, message or tree info.
        sResult = SIconLoad();
    }
    if (bNewDescriptions)
        StartLayoutTimer();
    update();
}

void CDirectoryView::RecomputeTimer()
{
    RecomputeLayout();
}

// --- Layout ---

QString CDirectoryView::HumanReadableSize(float fBytes)
{
    static const char* const c_aszUnits[] = {"B", "kB", "MB", "GB"};
    std::size_t uiUnit = 0;
    // The comparison is strict, so 1024 bytes show as "1024.0B" while 1536 show as "1.5kB". The
    // division stops at the last unit, so larger sizes stay in GB.
    while (fBytes > 1024.0f && uiUnit + 1 < std::size(c_aszUnits))
    {
        fBytes /= 1024.0f;
        ++uiUnit;
    }
    return QString::number(static_cast<double>(fBytes), 'f', 1) + QLatin1String(c_aszUnits[uiUnit]);
}

int CDirectoryView::DetailRowHeight(int nItemSize)
{
    // The height is a quarter of the item size, kept between 16 and 256. The limits join without a
    // jump: 67 gives 16, 68 gives 17, and both 1027 and 1028 give 256.
    if (nItemSize <= 67)
        return 16;
    if (nItemSize >= 1028)
        return 256;
    return nItemSize / 4;
}

bool CDirectoryView::Matches(const SItem& sItem, const CStringValidator& cFilter) const
{
    // One enabled field that matches is enough. Index 0 is the name, and the tree info keys follow
    // from index 1. With no field enabled nothing matches, so a filter text then empties the view.
    if (m_sUserFilter.m_abFields[0] && cFilter.Check(SpacedBaseName(sItem.m_strPath)))
        return true;
    for (std::size_t i = 0; i < c_aszInfoKeys.size(); ++i)
    {
        if (!m_sUserFilter.m_abFields[i + 1])
            continue;
        const auto it = sItem.m_mapTreeInfo.find(c_aszInfoKeys[i]);
        // A key the item does not have, for instance because its info is not loaded yet, is
        // checked as empty text.
        if (cFilter.Check(it != sItem.m_mapTreeInfo.end() ? QString::fromStdString(it->second) : QString()))
            return true;
    }
    return false;
}

void CDirectoryView::RecomputeLayout()
{
    // Filters the items into m_vShown and lets the display type place them. Painting, hit tests
    // and GetSelected work on m_vShown and its rectangles, so a change to items, filter, size or
    // width has to pass through here.
    m_vShown.clear();
    if (m_sUserFilter.m_strText.isEmpty())
        for (const auto& pItem : m_vItems)
            m_vShown.push_back(pItem.get());
    else
    {
        const CStringValidator cFilter(m_sUserFilter.m_strText, false, true);
        for (const auto& pItem : m_vItems)
            if (Matches(*pItem, cFilter))
                m_vShown.push_back(pItem.get());
    }
    // PlaceInCells counts the rows up from this zero.
    m_nRowCount = 0;
    const int nMargin = Margin();
    if (m_eType == TYPE_DETAILS)
        LayoutDetails(nMargin);
    else if (m_eType == TYPE_DESCRIPTIONS)
        LayoutDescriptions(nMargin);
    else
        LayoutGrid(nMargin);
    update();
    // ScaledKindIcon does not compare sizes, so the scaled icons are dropped here and made again
    // at the new size by the next paint.
    for (QImage& cIcon : m_aScaledKindIcons)
        cIcon = QImage();
}

void CDirectoryView::LayoutDetails(int nMargin)
{
    m_nSizeColumnWidth = 0;
    m_nDateColumnWidth = 0;
    m_nNameColumnWidth = 0;
    // Rows span the full width. With a margin of 5 and a height of 16 the first row covers 4 to
    // 19, nBase becomes 23, and the next row starts at 28. The column widths are the widest text
    // among the shown items; folders count for the name alone, as they show no size or date.
    const int nHeight = DetailRowHeight(m_nItemSize);
    const QFontMetrics cMetrics(font());
    QRect cUnion(0, 0, -1, -1);
    int nBase = -1;
    for (SItem* pItem : m_vShown)
    {
        pItem->m_cRect = QRect(0, nMargin + nBase, width(), nHeight);
        cUnion = cUnion.isNull() ? pItem->m_cRect : cUnion.united(pItem->m_cRect);
        nBase = cUnion.bottom() + 4;
        if (!pItem->m_bFolder)
        {
            m_nDateColumnWidth =
                std::max(m_nDateColumnWidth, cMetrics.boundingRect(ModifiedText(pItem->m_nModified)).width());
            m_nSizeColumnWidth = std::max(
                m_nSizeColumnWidth,
                cMetrics.boundingRect(HumanReadableSize(static_cast<float>(pItem->m_nSize))).width());
        }
        m_nNameColumnWidth =
            std::max(m_nNameColumnWidth, cMetrics.boundingRect(pItem->m_pNameLayout->text()).width());
    }
    m_nRowCount = static_cast<int>(m_vShown.size());
    // A new minimum height can resize the view, and resizeEvent then starts the timer for another
    // layout.
    setMinimumHeight(m_vShown.empty() ? 0 : std::max(0, m_vShown.back()->m_cRect.bottom() + 4));
}

void CDirectoryView::PlaceInCells(int nColumns, int nCell, int nMargin,
                                  const std::function<QRect(SItem&, const QPoint&)>& fnPlace)
{
    // Fills the cells from left to right and row by row; fnPlace lays an item out at the given
    // corner and returns the rectangle it takes up. The union of the rectangles so far gives the
    // lowest bottom, and the next row starts below it, so a name of many lines pushes the
    // following row down instead of overlapping it.
    QRect cUnion(0, 0, -1, -1);
    int nBase = -1;
    int nColumn = 0;
    for (SItem* pItem : m_vShown)
    {
        if (nColumn == nColumns)
        {
            nColumn = 0;
            nBase = cUnion.bottom();
        }
        if (nColumn == 0)
            ++m_nRowCount;
        // With a margin of 5 and cells of 142, the items of a row start at x = 5, 147, 289 and so
        // on.
        QRect cRect = fnPlace(*pItem, QPoint(nMargin + nColumn * nCell, nMargin + nBase));
        cRect.setBottom(cRect.bottom() + c_nTextGap);
        pItem->m_cRect = cRect;
        cUnion = cUnion.isNull() ? cRect : cUnion.united(cRect);
        ++nColumn;
    }
    setMinimumHeight(std::max(0, m_vShown.empty() ? 0 : cUnion.bottom()));
}

void CDirectoryView::LayoutGrid(int nMargin)
{
    // The cells are widened to fill the row. A view 1000 wide with item size 128 gets 7 columns of
    // 142, and a margin of 5 leaves a picture square of 132. The inner maximum prevents a division
    // by zero.
    const int nColumns = std::max(1, width() / std::max(1, m_nItemSize));
    const int nCell = std::clamp(width() / nColumns, c_nMinCell, c_nMaxCell);
    const int nSide = nCell - 2 * nMargin;
    const QFont cFont = font();
    PlaceInCells(nColumns, nCell, nMargin,
                 [&](SItem& sItem, const QPoint& cAt)
                 {
                     const QRect cSquare(cAt, QSize(nSide, nSide));
                     // The name starts one margin below the picture square and may be as wide as
                     // the square. Its lines get positions in widget coordinates, which PaintItem
                     // relies on.
                     LayOutLines(*sItem.m_pNameLayout, cFont, cSquare.left(), cSquare.bottom() + 1 + nMargin,
                                 nSide);
                     return cSquare.united(sItem.m_pNameLayout->boundingRect().toRect());
                 });
}

void CDirectoryView::LayoutDescriptions(int nMargin)
{
    // A cell is three item sizes wide, with the picture in its left third and the texts beside it.
    // For a view 1000 wide, item size 128 and margin 5 there are 2 columns of 500; the area is 490
    // by 156, the texts start 161 from its left edge and are 329 wide.
    const int nColumns = std::max(1, width() / std::max(1, m_nItemSize * 3));
    const int nCell = std::clamp(width() / nColumns, c_nMinCell, c_nMaxCell);
    const int nAreaWidth = nCell - 2 * nMargin;
    const int nAreaHeight = nCell / 3 - 2 * nMargin;
    const int nIndent = nMargin + nAreaHeight;
    const int nTextWidth = nAreaWidth - nIndent;
    const QFont cFont = font();
    QFont cBold = cFont;
    cBold.setWeight(c_nBoldWeight);
    PlaceInCells(nColumns, nCell, nMargin,
                 [&](SItem& sItem, const QPoint& cAt)
                 {
                     const QRect cArea(cAt, QSize(nAreaWidth, nAreaHeight));
                     const qreal x = cArea.left() + nIndent;
                     qreal y = LayOutLines(*sItem.m_pNameLayout, cBold, x, cArea.top(), nTextWidth);
                     QRect cRect = cArea.united(sItem.m_pNameLayout->boundingRect().toRect());
                     // An item has no description layout until its info has come from the cache or
                     // the loader.
                     if (sItem.m_pDescriptionLayout)
                     {
                         y += nMargin;
                         LayOutLines(*sItem.m_pDescriptionLayout, cFont, x, y, nTextWidth);
                         cRect = cRect.united(sItem.m_pDescriptionLayout->boundingRect().toRect());
                     }
                     return cRect;
                 });
}

// --- Painting ---

void CDirectoryView::RequestThumbnails(const QRect& cExposed)
{
    // Requests still waiting from an earlier paint are dropped, so items scrolled out of view do
    // not hold up those now exposed. Items still in view are requested again below.
    m_pIconLoader->ClearWaiting();
    // The first selected item is requested ahead of the others, even when it lies outside the
    // exposed area.
    const auto itSelected =
        std::find_if(m_vShown.begin(), m_vShown.end(), [](const SItem* pItem) { return pItem->m_bSelected; });
    if (itSelected != m_vShown.end() && (*itSelected)->m_bNeedsLoad && WantsThumbnail((*itSelected)->m_nKind))
        m_pIconLoader->Load((*itSelected)->m_strPath);
    for (const SItem* pItem : m_vShown)
        if (!pItem->m_bSelected && pItem->m_bNeedsLoad && WantsThumbnail(pItem->m_nKind) &&
            pItem->m_cRect.intersects(cExposed))
            m_pIconLoader->Load(pItem->m_strPath);
}

void CDirectoryView::MakeDisplayCopies(const QRect& cExposed)
{
    const int nMargin = Margin();
    const int nRowHeight = DetailRowHeight(m_nItemSize);
    const int nCount = static_cast<int>(m_vShown.size());
#pragma omp parallel for schedule(dynamic, 8)
    // Each pass writes just the display copy of its own item and only reads the thumbnail, so the
    // passes can run in parallel. Work added here must not touch state shared between items.
    for (int i = 0; i < nCount; ++i)
    {
        SItem& sItem = *m_vShown[static_cast<std::size_t>(i)];
        if (sItem.m_nKind != KIND_THUMBNAIL || !sItem.m_pThumbnail || !sItem.m_cRect.intersects(cExposed))
            continue;
        // The target is the longer side of the picture: the cell width in the grid and the row
        // height in the details. For descriptions it recovers the area height of
        // LayoutDescriptions from the rectangle: 490 wide with a margin of 5 gives 500 / 3 - 10 =
        // 156.
        int nTarget = sItem.m_cRect.width();
        if (m_eType == TYPE_DETAILS)
            nTarget = nRowHeight;
        else if (m_eType == TYPE_DESCRIPTIONS)
            nTarget = (sItem.m_cRect.width() + 2 * nMargin) / 3 - 2 * nMargin;
        FIBITMAP* pThumbnail = sItem.m_pThumbnail.get();
        const unsigned uiWidth = FreeImage_GetWidth(pThumbnail);
        const unsigned uiHeight = FreeImage_GetHeight(pThumbnail);
        // The proportions are kept: a 256 by 128 thumbnail for a target of 132 becomes 132 by 66.
        // The lower limits avoid a division by zero and keep a very thin picture at least one
        // pixel wide and high.
        const double dFactor = double(nTarget) / double(std::max(1u, std::max(uiWidth, uiHeight)));
        const int nWidth = std::max(1, static_cast<int>(uiWidth * dFactor));
        const int nHeight = std::max(1, static_cast<int>(uiHeight * dFactor));
        // A copy made for an earlier layout of the same size serves again.
        if (sItem.m_pDisplayCopy && FreeImage_GetWidth(sItem.m_pDisplayCopy.get()) == unsigned(nWidth) &&
            FreeImage_GetHeight(sItem.m_pDisplayCopy.get()) == unsigned(nHeight))
            continue;
        sItem.m_pDisplayCopy = ShareBitmap(FreeImage_Rescale(pThumbnail, nWidth, nHeight, FILTER_CATMULLROM));
    }
}

const QImage& CDirectoryView::ScaledKindIcon(int nKind, int nSide)
{
    const int nIndex = KindIconIndex(nKind);
    QImage& cScaled = m_aScaledKindIcons[static_cast<std::size_t>(nIndex)];
    const QImage& cIcon = m_aKindIcons[static_cast<std::size_t>(nIndex)];
    // The first request after a layout fixes the size for the later ones, which works because the
    // items of one layout ask for the same side. The result is null when the icon file did not
    // load.
    if (cScaled.isNull() && !cIcon.isNull() && nSide > 0)
        cScaled = cIcon.scaledToWidth(nSide, Qt::SmoothTransformation);
    return cScaled;
}

void CDirectoryView::paintEvent(QPaintEvent* pEvent)
{
    const QRect cExposed = pEvent->rect();
    // Missing thumbnails are requested and the display copies made before painting starts, since
    // PaintItem draws a thumbnail from its copy alone.
    RequestThumbnails(cExposed);
    MakeDisplayCopies(cExposed);
    QPainter cPainter(this);
    bool bStripe = true;
    for (SItem* pItem : m_vShown)
    {
        if (pItem->m_cRect.intersects(cExposed))
            PaintItem(cPainter, *pItem, bStripe);
        // The stripe also alternates over items outside the exposed area, so a row keeps its shade
        // when just part of the view is repainted.
        bStripe = !bStripe;
    }
    // The texts of the details come in a second pass, above the backgrounds of the rows.
    if (m_eType == TYPE_DETAILS)
        for (const SItem* pItem : m_vShown)
            if (pItem->m_cRect.intersects(cExposed))
                PaintDetailTexts(cPainter, *pItem);
}

void CDirectoryView::PaintItem(QPainter& cPainter, SItem& sItem, bool bStripe)
{
    const QRect& cRect = sItem.m_cRect;
    int nSide = cRect.width();
    if (m_eType == TYPE_DETAILS)
        nSide = cRect.height();
    else if (m_eType == TYPE_DESCRIPTIONS)
        nSide = cRect.width() / 3;
    QImage cPicture;
    if (sItem.m_nKind != KIND_THUMBNAIL)
        cPicture = ScaledKindIcon(sItem.m_nKind, nSide);
    else if (sItem.m_pDisplayCopy)
    {
        // The QImage borrows the copy's memory without owning it, so the item must keep its copy
        // until the picture is drawn. Format_RGB32 reads four bytes per pixel, so the copy has to
        // be a 32-bit bitmap.
        FIBITMAP* pCopy = sItem.m_pDisplayCopy.get();
        // The copy's rows in memory order, the first at the top, without copying.
        cPicture = QImage(FreeImage_GetBits(pCopy), static_cast<int>(FreeImage_GetWidth(pCopy)),
                          static_cast<int>(FreeImage_GetHeight(pCopy)),
                          static_cast<int>(FreeImage_GetPitch(pCopy)), QImage::Format_RGB32);
    }
    if (m_eType == TYPE_DETAILS && bStripe)
        cPainter.fillRect(
            QRect(QPoint(cRect.left(), cRect.top() - 2), QPoint(cRect.right(), cRect.bottom() + 2)),
            c_cStripe);
    // The highlight goes over the stripe and under the picture, and it reaches two pixels beyond
    // the item on each side.
    if (sItem.m_bSelected)
        cPainter.fillRect(cRect.adjusted(-2, -2, 2, 2),
                          palette().color(QPalette::Active, QPalette::Highlight));
    if (!cPicture.isNull())
    {
        QPoint cAt = cRect.topLeft();
        // The picture is centred in its square: 132 by 66 in a square of 132 moves down by 33. In
        // the descriptions it stays at the top left corner.
        if (m_eType != TYPE_DESCRIPTIONS)
        {
            const int nSquare = m_eType == TYPE_DETAILS ? cRect.height() : cRect.width();
            cAt += QPoint((nSquare - cPicture.width()) / 2, (nSquare - cPicture.height()) / 2);
        }
        cPainter.drawImage(cAt, cPicture);
        if (sItem.m_nKind == KIND_THUMBNAIL && m_eType != TYPE_DESCRIPTIONS)
        {
            cPainter.save();
            cPainter.setPen(QPen(c_cFrame, 0));
            cPainter.setBrush(Qt::NoBrush);
            // An outline one pixel wide covers one pixel more than its rectangle in each
            // direction, so the rectangle is one smaller to keep the frame on the picture's edge.
            cPainter.drawRect(QRect(cAt, QSize(cPicture.width() - 1, cPicture.height() - 1)));
            cPainter.restore();
        }
    }
    if (m_eType != TYPE_DETAILS)
    {
        cPainter.setPen(palette().color(sItem.m_bSelected ? QPalette::HighlightedText : QPalette::Text));
        // The lines already carry widget coordinates from the layout, so they are drawn from the
        // origin.
        sItem.m_pNameLayout->draw(&cPainter, QPointF(0, 0));
        if (m_eType == TYPE_DESCRIPTIONS && sItem.m_pDescriptionLayout)
            sItem.m_pDescriptionLayout->draw(&cPainter, QPointF(0, 0));
    }
}

void CDirectoryView::PaintDetailTexts(QPainter& cPainter, const SItem& sItem)
{
    const QRect& cRect = sItem.m_cRect;
    const int nHeight = cRect.height();
    cPainter.setPen(palette().color(sItem.m_bSelected ? QPalette::HighlightedText : QPalette::Text));
    // With a row height of 16, a name column of 200 and a size column of 60, the name starts at
    // 26, the size text fills 236 to 315, the separators stand at 241 and 320, and the date column
    // starts at 315.
    const int nNameLeft = cRect.left() + nHeight + 10;
    int nNameRight = cRect.right() - 2;
    if (!sItem.m_bFolder)
    {
        const int nSizeLeft = nNameLeft + m_nNameColumnWidth + 10;
        const int nSizeWidth = m_nSizeColumnWidth + 20;
        cPainter.drawText(QRect(nSizeLeft, cRect.top() + 2, nSizeWidth, nHeight - 4),
                          Qt::AlignRight | Qt::AlignVCenter,
                          HumanReadableSize(static_cast<float>(sItem.m_nSize)));
        const int nSizeRight = nSizeLeft + m_nSizeColumnWidth + 19;
        cPainter.drawText(QRect(nSizeRight, cRect.top() + 2, m_nDateColumnWidth + 20, nHeight - 4),
                          Qt::AlignRight | Qt::AlignVCenter, ModifiedText(sItem.m_nModified));
        cPainter.save();
        cPainter.setPen(c_cColumnLine);
        const int nFirstLine = nNameLeft + m_nNameColumnWidth + 15;
        cPainter.drawLine(nFirstLine, cRect.bottom() + 2, nFirstLine, cRect.top() - 2);
        cPainter.drawLine(nSizeRight + 5, cRect.bottom() + 2, nSizeRight + 5, cRect.top() - 2);
        cPainter.restore();
        // A file's name ends where the date column starts, while a folder, which has no size or
        // date, may use the whole row.
        nNameRight = nSizeRight;
    }
    cPainter.drawText(QRect(QPoint(nNameLeft, cRect.top() + 2), QPoint(nNameRight, cRect.bottom() - 2)),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, sItem.m_pNameLayout->text());
}

void CDirectoryView::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    StartLayoutTimer();
}

// --- Input ---

CDirectoryView::SItem* CDirectoryView::ItemAt(const QPoint& cPoint) const
{
    // The result is null between the cells and below the last item. The pointer stays valid until
    // the items are next replaced, so it must not be kept across anything that processes events.
    const auto it = std::find_if(m_vShown.begin(), m_vShown.end(),
                                 [&](const SItem* pItem) { return pItem->m_cRect.contains(cPoint); });
    return it != m_vShown.end() ? *it : nullptr;
}

void CDirectoryView::mousePressEvent(QMouseEvent* pEvent)
{
    // A press with any button selects, so a right click has already picked its item when the
    // release opens the menu. Without Ctrl, a press on empty space clears the selection.
    const bool bToggle = m_bMultiple && pEvent->modifiers().testFlag(Qt::ControlModifier);
    for (SItem* pItem : m_vShown)
    {
        const bool bUnder = pItem->m_cRect.contains(pEvent->pos());
        if (bToggle)
            pItem->m_bSelected = bUnder ? !pItem->m_bSelected : pItem->m_bSelected;
        else
            pItem->m_bSelected = bUnder;
    }
    update();
    emit SelectionChanged();
}

void CDirectoryView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (!m_bDoubleClick)
        return;
    if (m_bMultiple && pEvent->modifiers().testFlag(Qt::ControlModifier))
    {
        // Qt delivers the second of two quick presses as a double click, so with Ctrl held it is
        // passed on as a press; otherwise the second toggle would be lost.
        mousePressEvent(pEvent);
        return;
    }
    QStringList vActivated;
    for (SItem* pItem : m_vShown)
    {
        pItem->m_bSelected = pItem->m_cRect.contains(pEvent->pos());
        if (pItem->m_bSelected)
            vActivated.append(pItem->m_strPath);
    }
    update();
    // The paths were copied first because a receiver of SetPath may load another folder, which
    // destroys the items.
    for (const QString& strPath : vActivated)
        emit SetPath(strPath);
}

void CDirectoryView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::RightButton)
    {
        const SItem* pItem = ItemAt(pEvent->pos());
        if (pItem == nullptr)
            return;
        // The menu runs its own event loop, in which a scanner report can replace the items, so
        // the path is copied before it opens.
        const QString strPath = pItem->m_strPath;
        QMenu cMenu(this);
        QAction* pOpen = cMenu.addAction(tr("Open"));
        QAction* pGoTo = cMenu.addAction(tr("Go to directory"));
        const QAction* pChosen = cMenu.exec(pEvent->globalPos());
        // A dismissed menu returns null, which equals neither action, so nothing is sent.
        if (pChosen == pOpen)
            emit SetPath(strPath);
        else if (pChosen == pGoTo)
            emit SetPath(QFileInfo(strPath).absolutePath());
        return;
    }
    // In single-click mode the release activates: the press selected the item, and the mouse must
    // still be over it. After dragging off the item the loop clears the selection and activates
    // nothing.
    if (!m_bDoubleClick)
    {
        QString strActivated;
        for (SItem* pItem : m_vShown)
        {
            if (pItem->m_bSelected && pItem->m_cRect.contains(pEvent->pos()))
            {
                strActivated = pItem->m_strPath;
                break;
            }
            pItem->m_bSelected = false;
        }
        update();
        // The signal comes last, when the items are no longer used, because its receiver may
        // replace them.
        if (!strActivated.isEmpty())
            emit SetPath(strActivated);
        return;
    }
    update();
}

QString CDirectoryView::ToolTipOf(const SItem& sItem) const
{
    QString strTip = QFileInfo(sItem.m_strPath).fileName() + QLatin1Char('\n') + sItem.m_strPath +
                     QLatin1Char('\n') + ModifiedText(sItem.m_nModified) + QLatin1Char('\n') +
                     HumanReadableSize(static_cast<float>(sItem.m_nSize)) + QLatin1Char('\n');
    // Keys that are missing or empty are left out, so a file without tree info shows just its
    // name, path, date and size, and the reason for a missing thumbnail if there is one.
    for (const char* szKey : c_aszInfoKeys)
    {
        const auto it = sItem.m_mapTreeInfo.find(szKey);
        if (it != sItem.m_mapTreeInfo.end() && !it->second.empty())
            strTip += QLatin1Char('\n') + QLatin1String(szKey) + QStringLiteral(": ") +
                      QString::fromStdString(it->second);
    }
    if (!sItem.m_strNoThumbnail.empty())
        strTip += QStringLiteral("\nNo thumbnail: ") + QString::fromStdString(sItem.m_strNoThumbnail);
    return strTip;
}

void CDirectoryView::mouseMoveEvent(QMouseEvent* pEvent)
{
    // The tip is cleared first, so no tip of the last item lingers over the gaps between items.
    setToolTip(QString());
    if (const SItem* pItem = ItemAt(pEvent->pos()))
        setToolTip(ToolTipOf(*pItem));
}
