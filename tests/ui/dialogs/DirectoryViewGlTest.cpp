// The directory view in a test window of its own (a search field above a scroll area holding the view,
// as the open dialog will hold it), shown under Xvfb and driven with QTest input: the size texts and row
// heights, the grid's places, names per display type and item kinds, the search, thumbnails arriving
// and coming from the cache, double- and single-click activation, the context menu, Page Down, the
// wheel, and grabs of the painted rows, stripes and highlight compared with their references. The
// scanner's and loader's threads run for real; every wait is for a condition.

#include "ui/dialogs/CDirectoryView.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/dialogs/BrowserTestFiles.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{
// The window a person would see: the search field and the view in its scroll area. An activated folder
// is entered; an activated file is remembered.
class CBrowserWindow : public QWidget
{
public:
    CBrowserWindow()
    {
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        m_pSearch = new QLineEdit(this);
        m_pSearch->setObjectName("m_pSearch");
        pLayout->addWidget(m_pSearch);
        m_pScroll = new QScrollArea(this);
        m_pScroll->setWidgetResizable(true);
        m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_pView = new CDirectoryView();
        m_pScroll->setWidget(m_pView);
        pLayout->addWidget(m_pScroll);
        QObject::connect(m_pSearch, &QLineEdit::textChanged, m_pView,
                         [this](const QString& strText)
                         {
                             CDirectoryView::SUserFilter sFilter;
                             sFilter.m_strText = strText;
                             m_pView->SetUserFilter(sFilter);
                         });
        QObject::connect(m_pView, &CDirectoryView::SetPath, m_pView,
                         [this](const QString& strPath)
                         {
                             m_vActivated.append(strPath);
                             if (QFileInfo(strPath).isDir())
                                 m_pView->SetDirectory(strPath, m_strFilter);
                         });
        resize(600, 400);
    }

    QLineEdit* m_pSearch = nullptr;
    QScrollArea* m_pScroll = nullptr;
    CDirectoryView* m_pView = nullptr;
    QString m_strFilter;
    QStringList m_vActivated;
};

class DirectoryView : public testing::Test
{
protected:
    void SetUp() override
    {
        // Modification times are written in local time: the pictures hold them in UTC.
        const char* szZone = std::getenv("TZ");
        m_strZone = szZone != nullptr ? szZone : "";
        m_bHadZone = szZone != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        m_pWindow = std::make_unique<CBrowserWindow>();
    }
    void TearDown() override
    {
        m_pWindow.reset();
        if (m_bHadZone)
            setenv("TZ", m_strZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    QString Root() const { return QString::fromStdString(m_cDir.Path()); }
    CDirectoryView& View() const { return *m_pWindow->m_pView; }

    // A file of nBytes at the path relative to the root, modified nMinutes after a fixed moment.
    QString Make(const QString& strRelative, int nBytes = 10, int nMinutes = 0) const
    {
        return MakeWith(strRelative, QByteArray(nBytes, 'x'), nMinutes);
    }
    QString MakeWith(const QString& strRelative, const QByteArray& aBytes, int nMinutes = 0) const
    {
        const QString strPath = Root() + QLatin1Char('/') + strRelative;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(strPath).absolutePath()));
        QFile cFile(strPath);
        EXPECT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write(aBytes);
        // Written out first, so that no later write changes the time.
        cFile.flush();
        EXPECT_TRUE(cFile.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 + 60 * nMinutes, Qt::UTC),
                                      QFileDevice::FileModificationTime));
        return strPath;
    }
    void MakeFolder(const QString& strRelative) const
    {
        ASSERT_TRUE(QDir().mkpath(Root() + QLatin1Char('/') + strRelative));
    }

    void Show()
    {
        m_pWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
    }
    // Lists the folder afresh (the items of an earlier listing dropped first) and waits until the layout
    // shows nItems.
    bool List(const QString& strFolder, std::size_t nItems, const QString& strFilter = QString())
    {
        m_pWindow->m_strFilter = strFilter;
        View().Clear(false);
        View().SetDirectory(strFolder, strFilter);
        return dvtest::WaitUntil([&] { return View().GetShownItems().size() == nItems; }, 10000);
    }
    // Waits until no shown item waits for its thumbnail.
    bool ThumbnailsDone() const
    {
        return dvtest::WaitUntil(
            [&]
            {
                for (const CDirectoryView::SItem* pItem : View().GetShownItems())
                    if (pItem->m_bNeedsLoad && pItem->m_nKind != CDirectoryView::KIND_OTHER &&
                        pItem->m_nKind != CDirectoryView::KIND_FOLDER)
                        return false;
                return true;
            },
            20000);
    }
    const CDirectoryView::SItem* Item(const QString& strName) const
    {
        for (const CDirectoryView::SItem* pItem : View().GetShownItems())
            if (QFileInfo(pItem->m_strPath).fileName() == strName)
                return pItem;
        return nullptr;
    }
    QStringList ShownNames() const
    {
        QStringList vNames;
        for (const CDirectoryView::SItem* pItem : View().GetShownItems())
            vNames.append(pItem->m_pNameLayout->text());
        return vNames;
    }
    QPoint CentreOf(const QString& strName) const
    {
        const CDirectoryView::SItem* pItem = Item(strName);
        EXPECT_NE(nullptr, pItem) << strName.toStdString();
        return pItem != nullptr ? pItem->m_cRect.center() : QPoint();
    }

    dvtest::TempDir m_cDir;
    std::unique_ptr<CBrowserWindow> m_pWindow;
    std::string m_strZone;
    bool m_bHadZone = false;
};

TEST_F(DirectoryView, SizesReadAsOneDecimalWithUnitsUpToGigabytes)
{
    const struct
    {
        double m_dBytes;
        const char* m_szText;
    } aCases[] = {{0, "0.0B"},
                  {1024, "1024.0B"},
                  {1025, "1.0kB"},
                  {1048576, "1024.0kB"},
                  {1536000, "1.5MB"},
                  {2.0 * 1099511627776.0, "2048.0GB"},
                  {1099511627776.0, "1024.0GB"}};
    for (const auto& sCase : aCases)
        EXPECT_EQ(sCase.m_szText,
                  CDirectoryView::HumanReadableSize(static_cast<float>(sCase.m_dBytes)).toStdString());
}

TEST_F(DirectoryView, DetailRowsGrowWithTheItemSizeBetween16And256)
{
    const int aaiCases[][2] = {{32, 16}, {64, 16}, {67, 16}, {68, 17}, {100, 25}, {1027, 256}, {2000, 256}};
    for (const auto& aiCase : aaiCases)
        EXPECT_EQ(aiCase[1], CDirectoryView::DetailRowHeight(aiCase[0])) << aiCase[0];
}

TEST_F(DirectoryView, KindsFollowTheSuffixInAnyCase)
{
    const struct
    {
        const char* m_szPath;
        bool m_bFolder;
        int m_nKind;
    } aCases[] = {
        {"/a/oak.dvm", false, CDirectoryView::KIND_TREE}, {"/a/BARK.PNG", false, CDirectoryView::KIND_IMAGE},
        {"/a/x.Hdr", false, CDirectoryView::KIND_IMAGE},  {"/a/leaf.obj", false, CDirectoryView::KIND_MESH},
        {"/a/m.XML", false, CDirectoryView::KIND_MESH},   {"/a/notes.txt", false, CDirectoryView::KIND_OTHER},
        {"/a/noext", false, CDirectoryView::KIND_OTHER},  {"/a/dir.png", true, CDirectoryView::KIND_FOLDER}};
    for (const auto& sCase : aCases)
        EXPECT_EQ(sCase.m_nKind, CDirectoryView::KindOf(QString::fromUtf8(sCase.m_szPath), sCase.m_bFolder))
            << sCase.m_szPath;
}

// 400 pixels at item size 120: three cells of 133, squares of 123 at x = 5, 138 and 271; a narrow view
// keeps one column, a wide one caps its cells at 516.
TEST_F(DirectoryView, TheGridPlacesSquaresByTheCellWidth)
{
    for (int n = 0; n < 7; ++n)
        Make(QStringLiteral("f%1.txt").arg(n));
    View().SetType(CDirectoryView::TYPE_ICONS);
    View().SetItemSize(120);
    m_pWindow->m_pScroll->setWidgetResizable(false);
    View().resize(400, 300);
    Show();
    ASSERT_TRUE(List(Root(), 7));
    const auto& vShown = View().GetShownItems();
    EXPECT_EQ(5, vShown[0]->m_cRect.left());
    EXPECT_EQ(138, vShown[1]->m_cRect.left());
    EXPECT_EQ(271, vShown[2]->m_cRect.left());
    EXPECT_EQ(5, vShown[3]->m_cRect.left());
    EXPECT_EQ(123, vShown[0]->m_cRect.width());
    EXPECT_EQ(4, vShown[0]->m_cRect.top());
    EXPECT_GT(vShown[3]->m_cRect.top(), vShown[0]->m_cRect.bottom() - 1);
    EXPECT_EQ(3, View().GetRowCount());
    EXPECT_EQ(vShown[6]->m_cRect.bottom(), View().minimumHeight());

    View().resize(60, 300);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetRowCount() == 7; }));
    // Two columns of 550 pixels are capped at 516, leaving space on the right.
    View().SetItemSize(540);
    View().resize(1100, 300);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetRowCount() == 4; }));
    EXPECT_EQ(5 + 516, View().GetShownItems()[1]->m_cRect.left());
    EXPECT_EQ(506, View().GetShownItems()[1]->m_cRect.width());
}

// Names are broken into lines once and the lines are kept across reports, searches and layouts at the
// same width: whatever path a layout takes, every name has the lines a fresh layout of it gives at its
// square's width (long names without a break, blanks, marks and scripts that need shaping among them).
TEST_F(DirectoryView, NamesKeepTheLinesOfAFreshLayoutThroughReportsAndResizes)
{
    const char* const c_aszNames[] = {"a.txt",
                                      "red oak.dvm",
                                      "file00001.obj.txt",
                                      "averyverylongunbreakablenamewithoutanyblanks.obj",
                                      "a name that wraps over several lines of the cell.txt",
                                      "  blanks   inside  .txt",
                                      "my_long_oak_tree.dvm",
                                      "AVATAR WAVE To Ta Yo.txt",
                                      "fi fl ffi office.txt",
                                      "cafe\xcc\x81 \xc3\xa9t\xc3\xa9.txt",
                                      "\xd0\xa2\xd0\xb5\xd1\x81\xd1\x82\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9 "
                                      "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt",
                                      "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac.png",
                                      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe5\x90\x8d\xe5\x89"
                                      "\x8d.jpg",
                                      "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8"
                                      "\xb9\xd8\xa7\xd9\x84\xd9\x85.txt",
                                      "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 123.txt",
                                      "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5"
                                      "\x87 \xe0\xa4\xa6\xe0\xa5\x81\xe0\xa4\xa8\xe0\xa4\xbf\xe0\xa4\xaf\xe0"
                                      "\xa4\xbe.txt"};
    QStringList vPaths;
    for (const char* szName : c_aszNames)
        vPaths.append(Make(QString::fromUtf8(szName)));
    m_pWindow->m_pScroll->setWidgetResizable(false);
    View().SetItemSize(96);

    // Every shown name against a layout of its own text made here, at the side of the view's squares.
    const auto ExpectFreshLines = [&](const char* szStep)
    {
        SCOPED_TRACE(szStep);
        const int nWidth = View().width();
        const int nColumns = std::max(1, nWidth / View().GetItemSize());
        const int nSide = std::clamp(nWidth / nColumns, 32, 516) - 2 * View().Margin();
        ASSERT_EQ(vPaths.size(), static_cast<int>(View().GetShownItems().size()));
        for (const CDirectoryView::SItem* pItem : View().GetShownItems())
        {
            const QTextLayout& cShown = *pItem->m_pNameLayout;
            SCOPED_TRACE(cShown.text().toStdString());
            QTextLayout cFresh(cShown.text(), View().font());
            QTextOption cOption(Qt::AlignHCenter | Qt::AlignVCenter);
            cOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            cFresh.setTextOption(cOption);
            cFresh.beginLayout();
            for (QTextLine cLine = cFresh.createLine(); cLine.isValid(); cLine = cFresh.createLine())
                cLine.setLineWidth(nSide);
            cFresh.endLayout();
            ASSERT_EQ(cFresh.lineCount(), cShown.lineCount());
            qreal y = cShown.lineAt(0).y();
            for (int i = 0; i < cFresh.lineCount(); ++i)
            {
                const QTextLine cWant = cFresh.lineAt(i);
                const QTextLine cGot = cShown.lineAt(i);
                EXPECT_EQ(cWant.textStart(), cGot.textStart()) << "line " << i;
                EXPECT_EQ(cWant.textLength(), cGot.textLength()) << "line " << i;
                EXPECT_EQ(cWant.naturalTextWidth(), cGot.naturalTextWidth()) << "line " << i;
                EXPECT_EQ(cWant.height(), cGot.height()) << "line " << i;
                EXPECT_EQ(nSide, cGot.width()) << "line " << i;
                EXPECT_EQ(y, cGot.y()) << "line " << i;
                y += cGot.height();
            }
            EXPECT_TRUE(pItem->m_cRect.contains(cShown.boundingRect().toRect()));
        }
    };

    for (const CDirectoryView::EType eType : {CDirectoryView::TYPE_ICONS, CDirectoryView::TYPE_BROWSER})
    {
        SCOPED_TRACE(eType == CDirectoryView::TYPE_ICONS ? "icons" : "browser");
        View().SetType(eType);
        View().resize(400, 300);
        View().SetFilenames(vPaths);
        View().RecomputeLayout();
        ExpectFreshLines("first layout");
        View().resize(250, 300);
        View().RecomputeLayout();
        ExpectFreshLines("narrower");
        View().resize(400, 300);
        View().RecomputeLayout();
        ExpectFreshLines("back to the first width");
        // A report of the same entries keeps the layouts, which are only moved.
        View().DataReady();
        View().RecomputeLayout();
        ExpectFreshLines("after a report");
        View().SetItemSize(40);
        View().RecomputeLayout();
        ExpectFreshLines("smaller items");
        View().SetItemSize(96);
    }
}

// Browser names drop the suffix and show "_" as blanks; icon names are the file names.
TEST_F(DirectoryView, NamesFollowTheTypeInForceWhenItemsAreBuilt)
{
    Make("my_oak_tree.dvm");
    View().SetType(CDirectoryView::TYPE_BROWSER);
    ASSERT_TRUE(List(Root(), 1));
    EXPECT_EQ(QStringList{"my oak tree"}, ShownNames());
    // The type alone changes nothing until the items are built again.
    View().SetType(CDirectoryView::TYPE_ICONS);
    View().SetItemSize(64);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetItemSize() == 64; }));
    EXPECT_EQ(QStringList{"my oak tree"}, ShownNames());
    ASSERT_TRUE(List(Root(), 1));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return ShownNames() == QStringList{"my_oak_tree.dvm"}; }));
}

// A person types "oak" into the search field: only the matching items stay, by file name, and by the
// tree information's names once the model's thumbnail result brought it.
TEST_F(DirectoryView, ASearchForOakKeepsOnlyTheMatchingItems)
{
    Make("Red_Oak.dvm");
    Make("maple.dvm");
    Make("notes.txt");
    ASSERT_TRUE(dvtest::SaveBrowserDocument((Root() + "/quercus.dvm").toStdString(),
                                            dvtest::Encode(dvtest::TwoBands(32, 32, 24), FIF_JPEG),
                                            {{"Names", "Oak"}, {"Description", "An oak"}}));
    Show();
    ASSERT_TRUE(List(Root(), 4));
    ASSERT_TRUE(ThumbnailsDone());
    m_pWindow->m_pSearch->setFocus();
    QTest::keyClicks(m_pWindow->m_pSearch, "oak");
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetShownItems().size() == 2; }));
    EXPECT_NE(nullptr, Item("Red_Oak.dvm"));
    EXPECT_NE(nullptr, Item("quercus.dvm"));
    QTest::keyClick(m_pWindow->m_pSearch, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_pWindow->m_pSearch, Qt::Key_Backspace);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetShownItems().size() == 4; }));
    // With only the file name switched on the names do not count.
    CDirectoryView::SUserFilter sFilter;
    sFilter.m_strText = "oak";
    sFilter.m_abFields.fill(false);
    sFilter.m_abFields[0] = true;
    View().SetUserFilter(sFilter);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetShownItems().size() == 1; }));
    EXPECT_NE(nullptr, Item("Red_Oak.dvm"));
}

// Thumbnails arrive through the loader, are kept in the cache and shown at once when the folder is
// listed again; a damaged document keeps its kind icon and says why in its tool tip.
TEST_F(DirectoryView, ThumbnailsArriveAndComeBackFromTheCache)
{
    MakeWith("bark.png", QByteArray::fromStdString(dvtest::Encode(dvtest::TwoBands(64, 32, 24), FIF_PNG)));
    MakeWith("broken.dvm", "<Dravolith><ThumbnailSize>99999999</ThumbnailSize>");
    Show();
    ASSERT_TRUE(List(Root(), 2));
    ASSERT_TRUE(ThumbnailsDone());
    EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, Item("bark.png")->m_nKind);
    EXPECT_EQ(CDirectoryView::KIND_TREE, Item("broken.dvm")->m_nKind);
    EXPECT_EQ(1u, View().GetCacheSize());
    const QPoint cBroken = CentreOf("broken.dvm");
    QTest::mouseMove(&View(), cBroken);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().toolTip().contains("No thumbnail:"); }));
    EXPECT_TRUE(View().toolTip().startsWith("broken.dvm\n" + Root() + "/broken.dvm\n"));
    EXPECT_TRUE(View().toolTip().contains("the document cannot be read"));

    ASSERT_TRUE(List(Root(), 2));
    EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, Item("bark.png")->m_nKind);
    EXPECT_FALSE(Item("bark.png")->m_bNeedsLoad);
}

// Wide cells with the description: sub-folders are searched, not shown; a model's description is laid
// out under its bold name once its thumbnail result brought it, and the cell grows to hold it.
TEST_F(DirectoryView, DescriptionCellsShowTheModelsDescriptionUnderItsName)
{
    Make("Learning/notes.txt");
    ASSERT_TRUE(
        dvtest::SaveBrowserDocument((Root() + "/Learning/red_oak.dvm").toStdString(),
                                    dvtest::Encode(dvtest::TwoBands(64, 32, 24), FIF_JPEG),
                                    {{"Description", "A tall oak of the eastern forests, grown from seed"}}));
    View().SetType(CDirectoryView::TYPE_DESCRIPTIONS);
    View().SetItemSize(100);
    Show();
    ASSERT_TRUE(List(Root(), 2));
    ASSERT_TRUE(ThumbnailsDone());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return Item("red_oak.dvm")->m_pDescriptionLayout != nullptr; }));
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return Item("red_oak.dvm")->m_pDescriptionLayout->lineCount() > 0; }));
    const CDirectoryView::SItem* pOak = Item("red_oak.dvm");
    EXPECT_EQ(QStringList({"notes", "red oak"}), ShownNames());
    EXPECT_EQ(75, pOak->m_pNameLayout->font().weight());
    const int nCell = std::min(516, View().width());
    const int nPicture = nCell / 3 - 10;
    const QTextLine cName = pOak->m_pNameLayout->lineAt(pOak->m_pNameLayout->lineCount() - 1);
    const QTextLine cDescription = pOak->m_pDescriptionLayout->lineAt(0);
    EXPECT_DOUBLE_EQ(pOak->m_cRect.left() + 5 + nPicture, cDescription.x());
    EXPECT_DOUBLE_EQ(cName.y() + cName.height() + 5, cDescription.y());
    EXPECT_GE(pOak->m_cRect.bottom(), pOak->m_pDescriptionLayout->boundingRect().bottom() + 9);
    EXPECT_FALSE(Item("notes.txt")->m_pDescriptionLayout);
}

// The cache keeps at most c_nMaxCacheEntries thumbnails, and an item keeps the bitmap the cache let go.
TEST_F(DirectoryView, TheCacheIsBoundedAndItemsKeepTheirBitmaps)
{
    const int nFiles = static_cast<int>(CDirectoryView::c_nMaxCacheEntries) + 44;
    const QByteArray aPng = QByteArray::fromStdString(dvtest::Encode(dvtest::TwoBands(8, 8, 24), FIF_PNG));
    for (int n = 0; n < nFiles; ++n)
        MakeWith(QStringLiteral("p%1.png").arg(n, 3, 10, QLatin1Char('0')), aPng);
    View().SetItemSize(32);
    m_pWindow->resize(1200, 1000);
    Show();
    ASSERT_TRUE(List(Root(), static_cast<std::size_t>(nFiles)));
    ASSERT_TRUE(ThumbnailsDone());
    EXPECT_EQ(CDirectoryView::c_nMaxCacheEntries, View().GetCacheSize());
    for (const CDirectoryView::SItem* pItem : View().GetShownItems())
    {
        EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, pItem->m_nKind);
        EXPECT_TRUE(pItem->m_pThumbnail);
    }
    // Listed again, every item comes back with its thumbnail, from the cache or loaded anew.
    ASSERT_TRUE(List(Root(), static_cast<std::size_t>(nFiles)));
    ASSERT_TRUE(ThumbnailsDone());
    EXPECT_EQ(CDirectoryView::c_nMaxCacheEntries, View().GetCacheSize());
    const CDirectoryView::SItem* pLast = View().GetShownItems().back();
    EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, pLast->m_nKind);
}

// A person double-clicks a folder and the view lists it; with single-click activation one click opens
// a file; the context menu's "Go to directory" names the file's folder.
TEST_F(DirectoryView, ClicksActivateItemsAndEnterFolders)
{
    MakeFolder("Conifers");
    Make("Conifers/pine.dvm");
    Make("Conifers/fir.dvm");
    Make("oak.dvm");
    Show();
    ASSERT_TRUE(List(Root(), 2));
    QTest::mouseDClick(&View(), Qt::LeftButton, Qt::NoModifier, CentreOf("Conifers"));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return Item("pine.dvm") != nullptr && Item("fir.dvm") != nullptr; }));
    EXPECT_EQ(QStringList{Root() + "/Conifers"}, m_pWindow->m_vActivated);

    // A press selects; empty space clears the selection and still tells.
    int nChanged = 0;
    QObject::connect(&View(), &CDirectoryView::SelectionChanged, [&] { ++nChanged; });
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, CentreOf("pine.dvm"));
    EXPECT_EQ(QStringList{Root() + "/Conifers/pine.dvm"}, View().GetSelected());
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::ControlModifier, CentreOf("fir.dvm"));
    EXPECT_EQ(QStringList{Root() + "/Conifers/fir.dvm"}, View().GetSelected());
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(View().width() - 3, View().height() - 3));
    EXPECT_TRUE(View().GetSelected().isEmpty());
    EXPECT_EQ(3, nChanged);

    View().SetMultiple(true);
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, CentreOf("fir.dvm"));
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::ControlModifier, CentreOf("pine.dvm"));
    EXPECT_EQ(2, View().GetSelected().size());

    m_pWindow->m_vActivated.clear();
    View().m_bDoubleClick = false;
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, CentreOf("pine.dvm"));
    EXPECT_EQ(QStringList{Root() + "/Conifers/pine.dvm"}, m_pWindow->m_vActivated);

    m_pWindow->m_vActivated.clear();
    dvtest::PopupMenuChooser cChooser("Go to directory");
    QTest::mouseClick(&View(), Qt::RightButton, Qt::NoModifier, CentreOf("fir.dvm"));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return !m_pWindow->m_vActivated.isEmpty(); }));
    EXPECT_EQ(Root() + "/Conifers", m_pWindow->m_vActivated.front());
}

// The folder shown is listed again (as the open dialog does when its folder tree has loaded it): the
// items stay on screen, and the one the person picked stays picked, until the new listing replaces them;
// a file added since joins them, and once every file is gone the view is empty. Another folder blanks the
// view at once.
TEST_F(DirectoryView, ARefreshKeepsTheItemsAndTheSelectionUntilTheNewListing)
{
    Make("oak.dvm");
    Make("pine.dvm");
    MakeFolder("Other");
    Make("Other/fir.dvm");
    Show();
    ASSERT_TRUE(List(Root(), 3));
    int nChanged = 0;
    QObject::connect(&View(), &CDirectoryView::SelectionChanged, [&] { ++nChanged; });
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, CentreOf("pine.dvm"));
    ASSERT_EQ(QStringList{Root() + "/pine.dvm"}, View().GetSelected());
    ASSERT_EQ(1, nChanged);

    Make("maple.dvm");
    View().SetDirectory(Root(), QString());
    EXPECT_EQ(3u, View().GetShownItems().size());
    EXPECT_EQ(QStringList{Root() + "/pine.dvm"}, View().GetSelected());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return Item("maple.dvm") != nullptr; }));
    EXPECT_EQ(4u, View().GetShownItems().size());
    EXPECT_EQ(QStringList{Root() + "/pine.dvm"}, View().GetSelected());
    EXPECT_EQ(1, nChanged);

    // The picked file gone: the selection goes with it, and the view says so.
    ASSERT_TRUE(QFile::remove(Root() + "/pine.dvm"));
    View().SetDirectory(Root(), QString());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return Item("pine.dvm") == nullptr; }));
    EXPECT_TRUE(View().GetSelected().isEmpty());
    EXPECT_EQ(2, nChanged);

    // Nothing left to find: the walk reports nothing, and the kept items go when it ends.
    ASSERT_TRUE(QDir(Root()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(Root()));
    View().SetDirectory(Root(), QString());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetShownItems().empty(); }));

    MakeFolder("Other");
    Make("Other/fir.dvm");
    ASSERT_TRUE(List(Root() + "/Other", 1));
    View().SetDirectory(Root(), QString());
    EXPECT_TRUE(View().GetShownItems().empty());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return Item("Other") != nullptr; }));
}

// Page Down in the scroll area moves one page; the wheel scrolls too, while the view keeps loading.
TEST_F(DirectoryView, PageDownAndTheWheelScrollTheView)
{
    for (int n = 0; n < 150; ++n)
        Make(QStringLiteral("file%1.txt").arg(n, 3, 10, QLatin1Char('0')));
    View().SetItemSize(64);
    Show();
    ASSERT_TRUE(List(Root(), 150));
    QScrollBar* pBar = m_pWindow->m_pScroll->verticalScrollBar();
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pBar->maximum() > 2 * pBar->pageStep(); }));
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_PageDown);
    EXPECT_EQ(pBar->pageStep(), pBar->value());
    // Two notches of a person's wheel over the view scroll further down.
    const int nBefore = pBar->value();
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    const QPoint cOver = View().mapToGlobal(QPoint(100, pBar->value() + 100));
    ASSERT_TRUE(cPointer.MoveToAndWait(cOver.x(), cOver.y()));
    for (int n = 0; n < 2; ++n)
    {
        cPointer.Press(5);
        cPointer.Release(5);
    }
    EXPECT_TRUE(dvtest::WaitUntil([&] { return pBar->value() > nBefore; }, 10000));
}

// Detail rows: the first, third and fifth rows are striped in (125, 125, 125), the clicked row is
// highlighted, thumbnails are framed; the grab matches its reference.
TEST_F(DirectoryView, TheDetailGrabShowsTheStripesAndTheHighlight)
{
    MakeFolder("leaves");
    Make("alpha.dvm", 2048, 5);
    MakeWith("bark.png", QByteArray::fromStdString(dvtest::Encode(dvtest::TwoBands(64, 32, 24), FIF_PNG)), 7);
    Make("gamma.obj.txt", 1500000, 9);
    Make("notes.txt", 17, 11);
    View().SetType(CDirectoryView::TYPE_DETAILS);
    View().SetItemSize(100);
    Show();
    ASSERT_TRUE(List(Root(), 5));
    ASSERT_TRUE(ThumbnailsDone());
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, CentreOf("bark.png"));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return View().GetSelected().size() == 1; }));
    const QImage cGrab = dvtest::GrabWindow(View()).copy(0, 0, View().width(), 200);
    const auto& vShown = View().GetShownItems();
    const int nRight = View().width() - 3;
    EXPECT_TRUE(dvtest::PixelNear(cGrab, nRight, vShown[0]->m_cRect.center().y(), QColor(125, 125, 125), 0));
    EXPECT_TRUE(dvtest::PixelNear(cGrab, nRight, vShown[0]->m_cRect.top() - 2, QColor(125, 125, 125), 0));
    EXPECT_TRUE(dvtest::PixelNear(cGrab, nRight, vShown[4]->m_cRect.center().y(), QColor(125, 125, 125), 0));
    EXPECT_FALSE(dvtest::PixelNear(cGrab, nRight, vShown[1]->m_cRect.center().y(), QColor(125, 125, 125), 0));
    const CDirectoryView::SItem* pBark = Item("bark.png");
    EXPECT_TRUE(dvtest::PixelNear(cGrab, nRight, pBark->m_cRect.center().y(),
                                  View().palette().color(QPalette::Active, QPalette::Highlight), 0));
    EXPECT_TRUE(dvtest::GlReferenceImage("dialogs/directory_view_details", 2, 0).Matches(cGrab));
}

// The icon grid with a model's thumbnail, a mesh's shaded preview and the kind icons of the rest.
TEST_F(DirectoryView, TheIconGrabShowsThumbnailsPreviewsAndKindIcons)
{
    const dvtest::GlContext cContext;
    ASSERT_TRUE(cContext.IsValid()) << cContext.Error();
    dvtest::SysApp().SetMakeOpenGLCurrent([] { return QOpenGLContext::currentContext() != nullptr; });
    MakeFolder("leaves");
    ASSERT_TRUE(dvtest::SaveBrowserDocument((Root() + "/oak.dvm").toStdString(),
                                            dvtest::Encode(dvtest::TwoBands(128, 96, 24), FIF_JPEG), {}));
    MakeWith("cut.dvm", "<Dravolith><Thumbnail");
    MakeWith("leaf.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\nvn 0 1 0\nf 1//1 2//1 3//1\n");
    Make("notes.txt");
    View().SetType(CDirectoryView::TYPE_ICONS);
    View().SetItemSize(110);
    Show();
    ASSERT_TRUE(List(Root(), 5));
    ASSERT_TRUE(ThumbnailsDone());
    EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, Item("oak.dvm")->m_nKind);
    EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, Item("leaf.obj")->m_nKind);
    EXPECT_EQ(CDirectoryView::KIND_TREE, Item("cut.dvm")->m_nKind);
    dvtest::SysApp().SetMakeOpenGLCurrent(nullptr);
    const QImage cGrab = dvtest::GrabWindow(View()).copy(0, 0, View().width(), 300);
    const QRect cMesh = Item("leaf.obj")->m_cRect;
    // The preview's corner inside its frame shows the preview background.
    EXPECT_TRUE(dvtest::PixelNear(cGrab, cMesh.left() + 3, cMesh.top() + 3, QColor(51, 76, 102), 2));
    EXPECT_TRUE(dvtest::GlReferenceImage("dialogs/directory_view_icons", 2, 0).Matches(cGrab));
}
} // namespace
