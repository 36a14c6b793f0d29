// The material-map popup on the screen: loading a map into its controls, the enabling by layer class,
// writing back, the coalescing of changes, the adjustments menu, browsing, seeds and the colour picker.
#include "ui/assets/CMapDialog.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"
#include "assets/STextureLoad.h"
#include "framework/CSplineProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ScopedThreadCount.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/TestViewFormat.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowActivation.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// What the material pane does with the popup's reports: each copies the popup's settings into the map.
class CMapReceiver : public QObject
{
    Q_OBJECT
public:
    // One entry for each report that arrived, kept in order, so a test can check both how many
    // came and what each one asked for.
    struct SReport
    {
        bool m_bSaveForUndo;
        bool m_bForceReload;
        qint64 m_nAtMs;
    };

    // Only references are kept, so the dialog and the material must outlive the receiver. The
    // fixture sees to that by the order of its members.
    CMapReceiver(CMapDialog& cDialog, CAssets::SMaterial& sMaterial)
        : m_cDialog(cDialog), m_sMaterial(sMaterial)
    {
        // QElapsedTimer gives no meaningful elapsed() before start(), and MapEdited reads it for
        // each report.
        m_cClock.start();
    }

    std::vector<SReport> m_vReports;
    QElapsedTimer m_cClock;

public slots:
    // The report is recorded first, then the controls are written into the map of the layer the
    // popup shows at that moment. Tests that read Map() after a report therefore see what the
    // controls held when it was sent. The signature is also spelled out in the SLOT() strings
    // below: changing it here alone still compiles, but the connection fails at run time.
    void MapEdited(bool bSaveForUndo, bool bForceReload)
    {
        m_vReports.push_back({bSaveForUndo, bForceReload, m_cClock.elapsed()});
        m_cDialog.CopyIntoMap(&m_sMaterial.m_aMaps[m_cDialog.GetLayer()]);
    }

private:
    CMapDialog& m_cDialog;
    CAssets::SMaterial& m_sMaterial;
};

// Gives each test a dialog, a receiver and a material of its own. A test sets the fields of a map
// first and then calls Open(), since opening is what loads the controls; it then drives the
// controls by object name and reads Reports() and Map().
class MapDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog is handed a pointer to this format, so the format is a member and is filled
        // before the dialog is built.
        m_cFormat = dvtest::TestViewFormat();
        m_pDialog = std::make_unique<CMapDialog>(nullptr, &m_cFormat);
        m_pReceiver = std::make_unique<CMapReceiver>(*m_pDialog, m_sMaterial);
        m_sMaterial.m_nId = 7;
        // A file map without a file name makes the popup ask for one as soon as it opens. With a
        // name in every map, Open() brings up no chooser unless a test clears the names.
        for (CAssets::SMaterial::SMap& sMap : m_sMaterial.m_aMaps)
            sMap.m_strTexFilename = "/tmp/none.png";
    }
    void TearDown() override
    {
        // The browsing test installs a lambda that refers to its own local variables. Those are
        // gone by now, so the chooser has to be taken out before anything can call it again.
        dvtest::SysApp().SetOpenFileChooser(nullptr);
        // Hidden here, while the receiver and the material still exist, since a popup that closes
        // may still have a change to deliver.
        m_pDialog->hide();
    }

    // Shows the layer's map of the fixture's material and waits until the window is on the screen.
    // The ASSERT returns from this helper only: the calling test goes on after a failure, which is
    // still recorded.
    void Open(EMapLayer eLayer)
    {
        m_pDialog->EditMap(&m_sMaterial, eLayer, m_pReceiver.get(), SLOT(MapEdited(bool, bool)),
                           QPoint(900, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pDialog.get()));
    }
    // Looks a control up by object name and class, at any depth below the dialog. A wrong name or
    // class gives null and a failure that names the control. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    template <typename T>
    T* Find(const char* pszName) const
    {
        T* pWidget = m_pDialog->findChild<T*>(pszName);
        EXPECT_NE(nullptr, pWidget) << pszName;
        return pWidget;
    }
    QSlider* Slider(const char* pszName) const { return Find<QSlider>(pszName); }
    const std::vector<CMapReceiver::SReport>& Reports() const { return m_pReceiver->m_vReports; }
    CAssets::SMaterial::SMap& Map(EMapLayer eLayer) { return m_sMaterial.m_aMaps[eLayer]; }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // receiver goes before the dialog and material it refers to, and the dialog before the
    // material and the format it was given.
    QSurfaceFormat m_cFormat;
    CAssets::SMaterial m_sMaterial;
    std::unique_ptr<CMapDialog> m_pDialog;
    std::unique_ptr<CMapReceiver> m_pReceiver;
};

// A slider position from -10000 to 10000 and the map value it stands for.
struct SScaleCase
{
    int m_nPosition;
    float m_fValue;
};

class MapDialogSignedSquareScale : public testing::TestWithParam<SScaleCase>
{
};

// The value is the square of position / 10000 with the sign kept: -5000 gives -(0.5 * 0.5) =
// -0.25, and 1000 gives 0.1 * 0.1 = 0.01. The way back takes the root, so small values get more of
// the slider's travel than large ones.
TEST_P(MapDialogSignedSquareScale, ReadsPositionsAsSignedSquaresAndBack)
{
    EXPECT_FLOAT_EQ(GetParam().m_fValue, CMapDialog::SignedSquareValue(GetParam().m_nPosition));
    EXPECT_EQ(GetParam().m_nPosition, CMapDialog::SignedSquarePosition(GetParam().m_fValue));
}

INSTANTIATE_TEST_SUITE_P(Positions, MapDialogSignedSquareScale,
                         testing::Values(SScaleCase{-5000, -0.25f}, SScaleCase{5000, 0.25f},
                                         SScaleCase{0, 0.0f}, SScaleCase{10000, 1.0f},
                                         SScaleCase{-10000, -1.0f}, SScaleCase{1000, 0.01f}));

TEST(MapDialogScales, HoldBadValuesAndSeedsToWhatTheControlsAndTheMapCanTake)
{
    // The linear scale is plain position / 10000, so 2500 is 0.25 here, while the signed square
    // scale would read the same position as 0.0625.
    EXPECT_FLOAT_EQ(0.25f, CMapDialog::LinearValue(2500));
    EXPECT_EQ(2500, CMapDialog::LinearPosition(0.25f));
    // Values outside 0 to 1 are held to the ends of the slider. NaN compares false with
    // everything, so a clamp made of comparisons alone could let it through; it has to come out as
    // 0.
    EXPECT_EQ(10000, CMapDialog::LinearPosition(7.0f));
    EXPECT_EQ(0, CMapDialog::LinearPosition(-1.0f));
    EXPECT_EQ(0, CMapDialog::LinearPosition(std::nanf("")));
    EXPECT_EQ(0, CMapDialog::SignedSquarePosition(std::nanf("")));
    // The root of 4 is 2, which would be position 20000, so it is held to 10000. Minus infinity is
    // not held to the lower end in the same way: like NaN it gives the rest position 0.
    EXPECT_EQ(10000, CMapDialog::SignedSquarePosition(4.0f));
    EXPECT_EQ(0, CMapDialog::SignedSquarePosition(-std::numeric_limits<float>::infinity()));
    // The seed is an int, and converting a double beyond its range is undefined in C++, so the
    // limit must be applied before the conversion. 2147483648 is the first whole number too large.
    EXPECT_EQ(2147483647, CMapDialog::SeedFromValue(999999999999.0));
    EXPECT_EQ(2147483647, CMapDialog::SeedFromValue(2147483648.0));
    // The fraction is cut off, not rounded: 2147483646.9 becomes 2147483646.
    EXPECT_EQ(2147483646, CMapDialog::SeedFromValue(2147483646.9));
    EXPECT_EQ(0, CMapDialog::SeedFromValue(-5.0));
    EXPECT_EQ(0, CMapDialog::SeedFromValue(std::nan("")));
}

TEST_F(MapDialog, ShowsTheStoredAdjustmentsAndWritesTheControlsBack)
{
    // Brightness uses the signed square scale and the minimum the linear one: -0.25 is shown at
    // -5000, but 0.5 at 5000.
    Map(MAP_COLOR).m_fTexBrightness = -0.25f;
    Map(MAP_COLOR).m_fTexMin = 0.5f;
    Map(MAP_COLOR).m_vecColor = OrlVec3(0.1f, 0.2f, 0.3f);
    Map(MAP_COLOR).m_uiFlags =
        CAssets::SMaterial::SMap::FLAG_ENABLED | (1u << 7) | CAssets::SMaterial::SMap::FLAG_INVERT_GREEN;
    Open(MAP_COLOR);
    EXPECT_EQ(QString("Edit Map - Color"), m_pDialog->windowTitle());
    EXPECT_EQ(QString("CMapDialog"), m_pDialog->objectName());
    EXPECT_EQ(-5000, Slider("m_pBrightness")->value());
    EXPECT_EQ(5000, Slider("m_pMinimum")->value());
    EXPECT_TRUE(Find<QCheckBox>("m_pInvertGreen")->isChecked());
    EXPECT_EQ(QString("/tmp/none.png"), Find<QLineEdit>("m_pFilename")->text());
    // Filling the controls from the map must not count as an edit, or merely opening the popup
    // would report a change.
    EXPECT_TRUE(Reports().empty());

    Slider("m_pBrightness")->setValue(5000);
    Slider("m_pMinimum")->setValue(2500);
    // The copy starts out as the stored map, so whatever CopyIntoMap leaves alone can be told from
    // what it writes.
    CAssets::SMaterial::SMap sOut = Map(MAP_COLOR);
    m_pDialog->CopyIntoMap(&sOut);
    // Both values are 0.25 but come from different positions: 5000 squared on the brightness
    // scale, 2500 read linearly for the minimum.
    EXPECT_FLOAT_EQ(0.25f, sOut.m_fTexBrightness);
    EXPECT_FLOAT_EQ(0.25f, sOut.m_fTexMin);
    EXPECT_FLOAT_EQ(1.0f, sOut.m_fTexMax);
    // Bits 0 and 7 and the constant colour are not the popup's.
    EXPECT_TRUE((sOut.m_uiFlags & (1u << 7)) != 0);
    EXPECT_TRUE(sOut.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED));
    EXPECT_TRUE(sOut.HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT_GREEN));
    EXPECT_FLOAT_EQ(0.3f, sOut.m_vecColor.z);
    EXPECT_EQ(std::string("/tmp/none.png"), sOut.m_strTexFilename);
}

TEST_F(MapDialog, ANormalMapDisablesTheAdjustmentsItCannotUseAndHidesTheRecolour)
{
    Open(MAP_NORMAL);
    // These do nothing for a normal map. Contrast, the range resets and the inversions in the next
    // list stay usable, so the enabling is decided control by control and not for the whole group.
    for (const char* pszName : {"m_pBrightness", "m_pMinimum", "m_pMaximum", "m_pSaturation", "m_pRed",
                                "m_pGreen", "m_pBlue", "m_pToLinear", "m_pChannel", "m_pNormalize"})
        EXPECT_FALSE(Find<QWidget>(pszName)->isEnabled()) << pszName;
    for (const char* pszName :
         {"m_pResetBrightness", "m_pResetMinimum", "m_pResetMaximum", "m_pResetContrast", "m_pContrast",
          "m_pInvert", "m_pCopyPaste", "m_pInvertRed"})
        EXPECT_TRUE(Find<QWidget>(pszName)->isEnabled()) << pszName;
    // isHidden() is true only for a widget that is itself hidden, not for one whose parent merely
    // is not shown, so this checks the controls and not the page they lie on.
    for (const char* pszName :
         {"m_pFileLabel", "m_pRemapLow1", "m_pRemapHigh1", "m_pColorSpline1", "m_pRemap"})
        EXPECT_TRUE(Find<QWidget>(pszName)->isHidden()) << pszName;

    // A single-channel layer that reads RGB shows no channel and keeps RGB when written back.
    Map(MAP_GLOSS).m_nTexSource = MAP_SOURCE_RGB;
    Open(MAP_GLOSS);
    EXPECT_TRUE(Find<QWidget>("m_pChannel")->isEnabled());
    // An index of -1 is a combo box with nothing chosen. It must not be written back as a source,
    // which is why the RGB source is checked again after CopyIntoMap below.
    EXPECT_EQ(-1, Find<QComboBox>("m_pChannel")->currentIndex());
    EXPECT_FALSE(Find<QWidget>("m_pInvertRed")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("m_pSaturation")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("m_pRemap")->isHidden());
    CAssets::SMaterial::SMap sOut;
    m_pDialog->CopyIntoMap(&sOut);
    EXPECT_EQ(MAP_SOURCE_RGB, sOut.m_nTexSource);
}

TEST_F(MapDialog, SaysTheMapsSizeInItsTitleWhenItIsLargerThanSixteen)
{
    // Two sizes are involved: m_vecTexSize belongs to the map, m_aTextures holds the size of the
    // texture. At exactly 16 x 16 neither is named in the title.
    Map(MAP_COLOR).m_vecTexSize = OrlVec2(16.0f, 16.0f);
    m_sMaterial.m_aTextures[0].m_fWidth = 16.0f;
    m_sMaterial.m_aTextures[0].m_fHeight = 16.0f;
    Open(MAP_COLOR);
    EXPECT_EQ(QString("Map"), Find<QGroupBox>("m_pMapLabel")->title());
    // The Opacity layer lives in the Color texture.
    Map(MAP_OPACITY).m_vecTexSize = OrlVec2(1024.0f, 512.0f);
    m_sMaterial.m_aTextures[0].m_fWidth = 1024.0f;
    m_sMaterial.m_aTextures[0].m_fHeight = 1024.0f;
    Open(MAP_OPACITY);
    // The texture's size comes first, and the map's own size follows as "Orig" only because 1024 x
    // 512 differs from 1024 x 1024. Once the two agree, below, that part disappears.
    EXPECT_EQ(QString("Map  ( 1024 x 1024 ) (Orig: 1024 x 512 )"), Find<QGroupBox>("m_pMapLabel")->title());
    Map(MAP_OPACITY).m_vecTexSize = OrlVec2(1024.0f, 1024.0f);
    Open(MAP_OPACITY);
    EXPECT_EQ(QString("Map  ( 1024 x 1024 )"), Find<QGroupBox>("m_pMapLabel")->title());
}

TEST_F(MapDialog, ChangesCloseTogetherGiveOneReportAnIntervalAfterTheFirst)
{
    EXPECT_EQ(100, m_pDialog->GetUpdateInterval());
    // A long interval, so that the second change surely comes within it on a loaded machine.
    m_pDialog->SetUpdateInterval(1500);
    Open(MAP_COLOR);
    QElapsedTimer cClock;
    cClock.start();
    // The first change starts the interval. The slider change that follows falls within it and
    // joins the same report.
    Find<QCheckBox>("m_pInvert")->click();
    EXPECT_TRUE(m_pDialog->IsUpdatePending());
    Slider("m_pContrast")->setValue(3000);
    EXPECT_TRUE(Reports().empty());
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !Reports().empty(); }, 20000));
    // Slightly less than the 1500 ms that were set: Qt's coarse timers may fire up to 5 percent
    // early, which is 75 ms here.
    EXPECT_GE(cClock.elapsed(), 1400);
    EXPECT_FALSE(m_pDialog->IsUpdatePending());
    ASSERT_EQ(1u, Reports().size());
    // The click asked for an undo step; neither change reloads the image.
    EXPECT_TRUE(Reports()[0].m_bSaveForUndo);
    EXPECT_FALSE(Reports()[0].m_bForceReload);
    EXPECT_TRUE(Map(MAP_COLOR).HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    // The report carries the slider's change as well: position 3000 is 0.3 * 0.3 = 0.09.
    EXPECT_FLOAT_EQ(0.09f, Map(MAP_COLOR).m_fTexContrast);

    // A slider moved by the keyboard alone sends its report without an undo step.
    m_pDialog->SetUpdateInterval(100);
    Slider("m_pContrast")->setFocus();
    QTest::keyClick(Slider("m_pContrast"), Qt::Key_Right);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return Reports().size() == 2; }, 20000));
    // The undo request of the earlier click belonged to the first report and must not be carried
    // over into this one.
    EXPECT_FALSE(Reports()[1].m_bSaveForUndo);
}

TEST_F(MapDialog, LeavingThePopupDeliversAWaitingChangeAtOnce)
{
    // A minute is longer than any wait in this test, so a report that arrives cannot have come
    // from the timer.
    m_pDialog->SetUpdateInterval(60000);
    Open(MAP_COLOR);
    QWidget cElsewhere;
    cElsewhere.setGeometry(20, 600, 100, 60);
    cElsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cElsewhere));
    // Showing the other window may take the activation away, and the popup hides when it loses it.
    // It is opened again so that it is shown and active before the change is made.
    Open(MAP_COLOR);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return m_pDialog->isActiveWindow(); }));
    Slider("m_pBrightness")->setValue(2000);
    ASSERT_TRUE(m_pDialog->IsUpdatePending());
    cElsewhere.activateWindow();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return m_pDialog->isHidden(); }, 20000));
    ASSERT_EQ(1u, Reports().size());
    // Position 2000 is 0.2 * 0.2 = 0.04, so the waiting change was written into the map and not
    // dropped.
    EXPECT_FLOAT_EQ(0.04f, Map(MAP_COLOR).m_fTexBrightness);
    // The receiver is let go with the hide: a change now reaches nobody.
    m_pDialog->Reload();
    EXPECT_EQ(1u, Reports().size());
}

TEST_F(MapDialog, OpeningAgainWhileShownKeepsOneConnection)
{
    m_pDialog->SetUpdateInterval(60000);
    Open(MAP_COLOR);
    // A change of the Color map still waiting is not written into the map opened next.
    Slider("m_pBrightness")->setValue(3000);
    ASSERT_TRUE(m_pDialog->IsUpdatePending());
    Open(MAP_COLOR);
    EXPECT_FALSE(m_pDialog->IsUpdatePending());
    Open(MAP_COLOR);
    Open(MAP_OPACITY);
    // Reload reports at once, without the timer. If every opening had added a connection, this one
    // call would give a report for each of them.
    m_pDialog->Reload();
    ASSERT_EQ(1u, Reports().size());
    EXPECT_FALSE(Reports()[0].m_bSaveForUndo);
    EXPECT_TRUE(Reports()[0].m_bForceReload);
    // The waiting brightness of 3000 would have been 0.09. Zero in both maps shows that opening
    // dropped it, neither storing it late nor carrying it into the other layer.
    EXPECT_EQ(0.0f, Map(MAP_COLOR).m_fTexBrightness);
    EXPECT_EQ(0.0f, Map(MAP_OPACITY).m_fTexBrightness);
}

TEST_F(MapDialog, ResetButtonsSetMaximumToTheTopAndEveryOtherToZero)
{
    Open(MAP_COLOR);
    for (const char* pszName : {"m_pBrightness", "m_pContrast", "m_pSaturation", "m_pRed", "m_pGreen",
                                "m_pBlue", "m_pMinimum", "m_pMaximum"})
    {
        SCOPED_TRACE(pszName);
        // Any position that is neither 0 nor 10000 will do, so that the reset has something to
        // change.
        Slider(pszName)->setValue(1234);
        // Skipping the three characters "m_p" turns "m_pBrightness" into "m_pResetBrightness". The
        // temporary QByteArray lives until the end of the whole statement, so its constData()
        // stays valid for the lookup.
        QTest::mouseClick(Find<QPushButton>((QByteArray("m_pReset") + (pszName + 3)).constData()),
                          Qt::LeftButton);
        EXPECT_EQ(std::string(pszName) == "m_pMaximum" ? 10000 : 0, Slider(pszName)->value());
    }
}

TEST_F(MapDialog, PastesAndResetsOnlyTheEnabledAdjustments)
{
    Map(MAP_COLOR).m_fTexSaturation = 0.25f;
    Map(MAP_COLOR).m_fTexBrightness = 0.01f;
    Map(MAP_COLOR).m_nTexSource = MAP_SOURCE_RGB;
    // Switched off so that the reset at the end has to turn it on visibly.
    Map(MAP_COLOR).SetFlag(CAssets::SMaterial::SMap::FLAG_TO_LINEAR, false);
    Open(MAP_COLOR);
    QToolButton* pMenuButton = Find<QToolButton>("m_pCopyPaste");
    {
        // Nothing copied yet: the paste entry is disabled and choosing it does nothing.
        dvtest::PopupMenuChooser cChooser("Paste adjustments");
        // The chooser is made before each press, because a QToolButton that shows its menu returns
        // only when the menu has closed; code after the press would be too late to pick an entry.
        QTest::mousePress(pMenuButton, Qt::LeftButton);
        EXPECT_TRUE(cChooser.Opened());
        EXPECT_FALSE(cChooser.Chosen());
        QTest::mouseRelease(pMenuButton, Qt::LeftButton);
    }
    EXPECT_TRUE(Reports().empty());
    {
        dvtest::PopupMenuChooser cChooser("Copy adjustments");
        QTest::mousePress(pMenuButton, Qt::LeftButton);
        ASSERT_TRUE(cChooser.Chosen());
        QTest::mouseRelease(pMenuButton, Qt::LeftButton);
    }

    // Onto a Normal map: saturation and brightness are disabled there and keep their values; the RGB
    // source leaves the channel alone.
    Map(MAP_NORMAL).m_fTexSaturation = -0.5f;
    Map(MAP_NORMAL).m_fTexBrightness = 0.0f;
    // Contrast is enabled for a normal map, so the paste must overwrite this 0.3 with the 0 copied
    // from the Color map.
    Map(MAP_NORMAL).m_fTexContrast = 0.3f;
    Open(MAP_NORMAL);
    {
        dvtest::PopupMenuChooser cChooser("Paste adjustments");
        QTest::mousePress(pMenuButton, Qt::LeftButton);
        ASSERT_TRUE(cChooser.Chosen());
        QTest::mouseRelease(pMenuButton, Qt::LeftButton);
    }
    // No wait comes before this check: the report must already have arrived when the menu is done.
    ASSERT_EQ(1u, Reports().size());
    EXPECT_TRUE(Reports()[0].m_bSaveForUndo);
    EXPECT_FALSE(Reports()[0].m_bForceReload);
    // Kept exactly, though no slider position stands for -0.5 itself.
    EXPECT_EQ(-0.5f, Map(MAP_NORMAL).m_fTexSaturation);
    // The copied brightness was 0.01. It stays 0 here because the slider is disabled for this
    // layer.
    EXPECT_FLOAT_EQ(0.0f, Map(MAP_NORMAL).m_fTexBrightness);
    EXPECT_FLOAT_EQ(0.0f, Map(MAP_NORMAL).m_fTexContrast);

    // Reset on a Color map turns "sRGB to Linear" on and the sliders to their rests.
    Open(MAP_COLOR);
    {
        dvtest::PopupMenuChooser cChooser("Reset adjustments");
        QTest::mousePress(pMenuButton, Qt::LeftButton);
        ASSERT_TRUE(cChooser.Chosen());
        QTest::mouseRelease(pMenuButton, Qt::LeftButton);
    }
    ASSERT_EQ(2u, Reports().size());
    EXPECT_TRUE(Map(MAP_COLOR).HasFlag(CAssets::SMaterial::SMap::FLAG_TO_LINEAR));
    EXPECT_FLOAT_EQ(0.0f, Map(MAP_COLOR).m_fTexSaturation);
    // Maximum rests at the top of its scale, not at zero like the others.
    EXPECT_FLOAT_EQ(1.0f, Map(MAP_COLOR).m_fTexMax);
    // The Color layer has no channel: the reset leaves RGB.
    EXPECT_EQ(MAP_SOURCE_RGB, Map(MAP_COLOR).m_nTexSource);
}

TEST_F(MapDialog, BrowsingStartsFromTheFirstNamedMapAndAnEmptyFileMapBrowsesAtOnce)
{
    std::vector<std::string> vStarts;
    std::string strAnswer;
    // Stands in for the file dialog: it notes the path each request starts from and returns
    // strAnswer, where an empty string means the user cancelled. Both variables are captured by
    // reference, so the test can change the answer between requests.
    dvtest::SysApp().SetOpenFileChooser(
        [&](QWidget* pParent, const std::string& strCaption, const std::string&, const std::string& strPath)
        {
            EXPECT_EQ(m_pDialog.get(), pParent);
            EXPECT_EQ(std::string("Open Map"), strCaption);
            vStarts.push_back(strPath);
            return strAnswer;
        });
    for (CAssets::SMaterial::SMap& sMap : m_sMaterial.m_aMaps)
        sMap.m_strTexFilename.clear();
    // The only map with a name. Browsing from the Normal map, which has none, must therefore start
    // from this path.
    Map(MAP_COLOR).m_strTexFilename = "/maps/bark_Color.png";
    Map(MAP_NORMAL).m_sGenerate.m_nType = SGenerateMap::TYPE_LINEAR;
    // A generated map with no file opens without asking.
    Open(MAP_NORMAL);
    EXPECT_TRUE(vStarts.empty());
    QTest::mouseClick(Find<QPushButton>("m_pBrowse"), Qt::LeftButton);
    ASSERT_EQ(1u, vStarts.size());
    EXPECT_EQ(std::string("/maps/bark_Color.png"), vStarts[0]);
    // A cancelled chooser changes nothing.
    EXPECT_TRUE(Find<QLineEdit>("m_pFilename")->text().isEmpty());
    EXPECT_FALSE(m_pDialog->IsUpdatePending());

    // A file map without a file asks at once; the answer is taken as a change of the image.
    strAnswer = "/maps/bark_Gloss.png";
    Open(MAP_GLOSS);
    // The second request came from opening alone; nothing was clicked.
    ASSERT_EQ(2u, vStarts.size());
    EXPECT_EQ(QString("/maps/bark_Gloss.png"), Find<QLineEdit>("m_pFilename")->text());
    // Unlike a pasted adjustment, the chosen file is waited for, as its report may come with the
    // timer.
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !Reports().empty(); }, 20000));
    EXPECT_TRUE(Reports()[0].m_bSaveForUndo);
    EXPECT_TRUE(Reports()[0].m_bForceReload);
    EXPECT_EQ(std::string("/maps/bark_Gloss.png"), Map(MAP_GLOSS).m_strTexFilename);
}

TEST_F(MapDialog, SeedsStayWithinTheMapsRangeAndRandomSeedsBelowTenThousand)
{
    Map(MAP_AO).m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
    Open(MAP_AO);
    auto* pSeed = Find<CDoubleSpinBox>("m_pNoiseSeed");
    pSeed->setFocus();
    pSeed->selectAll();
    // The number is beyond what an int holds, so the seed must end up at 2147483647 and not wrap
    // to a negative one. Return commits the typed text before it is read.
    QTest::keyClicks(pSeed, "99999999999");
    QTest::keyClick(pSeed, Qt::Key_Return);
    CAssets::SMaterial::SMap sOut;
    m_pDialog->CopyIntoMap(&sOut);
    EXPECT_EQ(2147483647, sOut.m_sGenerate.m_nNoiseSeed);
    EXPECT_EQ(SGenerateMap::TYPE_NOISE, sOut.m_sGenerate.m_nType);
    // The seeds are random, so several are drawn. The upper limit itself is excluded: 9999 is the
    // largest allowed.
    for (int i = 0; i < 20; ++i)
    {
        QTest::mouseClick(Find<QPushButton>("m_pNoiseRandomize"), Qt::LeftButton);
        m_pDialog->CopyIntoMap(&sOut);
        EXPECT_GE(sOut.m_sGenerate.m_nNoiseSeed, 0);
        EXPECT_LT(sOut.m_sGenerate.m_nNoiseSeed, 10000);
    }
}

TEST_F(MapDialog, TheColourPickerLetsGoWhenAnotherMapIsShown)
{
    // Stored as alpha, red, green, blue from the highest byte down: 0x80, 0x33, 0x66, 0x99. The
    // button shows the colour without the alpha.
    Map(MAP_COLOR).m_sGenerate.m_uiFileColorHigh = 0x80336699u;
    Open(MAP_COLOR);
    auto* pHigh = Find<CColorButton>("m_pRemapHigh1");
    EXPECT_EQ(QColor(0x33, 0x66, 0x99), pHigh->GetColor());
    QTest::mouseClick(pHigh, Qt::LeftButton);
    auto* pPicker = m_pDialog->findChild<CMiniColorDialog*>();
    ASSERT_NE(nullptr, pPicker);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPicker->isVisible(); }));
    // The picker takes its bytes in the opposite order, with red lowest: 0xff0000ff is opaque red,
    // and it is stored in the map as 0xffff0000. Mixing the two orders up would swap red and blue.
    pPicker->SetColorABGR(0xff0000ffu);
    pPicker->UpdateColor();
    EXPECT_EQ(QColor(255, 0, 0), pHigh->GetColor());
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !Reports().empty(); }, 20000));
    EXPECT_TRUE(Reports().back().m_bForceReload);
    EXPECT_EQ(0xffff0000u, Map(MAP_COLOR).m_sGenerate.m_uiFileColorHigh);

    // Another layer: the picker no longer reaches the buttons.
    Open(MAP_OPACITY);
    // Read after the other layer was opened, since opening loads that layer's own colour into the
    // button.
    const QColor cShown = pHigh->GetColor();
    pPicker->SetColorABGR(0xff00ff00u);
    pPicker->UpdateColor();
    EXPECT_EQ(cShown, pHigh->GetColor());
    EXPECT_FALSE(m_pDialog->IsUpdatePending());
}

// Binding another model (or none: its window closed) lets the material go: it belongs to the library of
// the model bound before, which may be gone, so the popup hides and a later refresh reads nothing of it.
// A change waiting for the timer goes with it.
TEST_F(MapDialog, BindingAnotherModelLetsTheMaterialGoAndHides)
{
    for (bool bOther : {false, true})
    {
        SCOPED_TRACE(bOther ? "another model" : "no model");
        // The models live for one round of the loop only, while the dialog lives on through both.
        CTreeModel cFirst;
        CTreeModel cOther;
        CAssets* pAssets = cFirst.GetAssets();
        CAssets::SMaterial& sBark = pAssets->Materials()[pAssets->MakeNewMaterial("bark", -1)];
        pAssets->ComputeMapping();
        sBark.m_aMaps[MAP_COLOR].m_strTexFilename = "/tmp/none.png";
        m_pDialog->SetModel(&cFirst);
        m_pDialog->SetUpdateInterval(60000);
        // Open() is not used here, as it shows the fixture's own material and not the one in this
        // model's library.
        m_pDialog->EditMap(&sBark, MAP_COLOR, m_pReceiver.get(), SLOT(MapEdited(bool, bool)),
                           QPoint(900, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pDialog.get()));
        ASSERT_EQ(&sBark, m_pDialog->GetMaterial());
        // Moved relative to where it stands, because setValue() with the present value signals no
        // change and nothing would be waiting.
        Slider("m_pBrightness")->setValue(Slider("m_pBrightness")->value() + 100);
        ASSERT_TRUE(m_pDialog->IsUpdatePending());
        m_pDialog->SetModel(bOther ? &cOther : nullptr);
        EXPECT_TRUE(m_pDialog->isHidden());
        EXPECT_EQ(nullptr, m_pDialog->GetMaterial());
        EXPECT_EQ(-1, m_pDialog->GetMaterialId());
        EXPECT_FALSE(m_pDialog->IsUpdatePending());
        // The later refresh: with no material bound it must neither show the popup again nor send
        // anything.
        m_pDialog->AssetsChanged();
        EXPECT_TRUE(m_pDialog->isHidden());
        EXPECT_TRUE(Reports().empty());
        // Unbinds the model before this round's models are destroyed, so the dialog does not enter
        // the next round holding a pointer to one that is gone.
        m_pDialog->SetModel(nullptr);
    }
}

TEST_F(MapDialog, ACurveEditedOutsideIsAnnouncedAsAReload)
{
    Map(MAP_COLOR).m_sGenerate.m_nType = SGenerateMap::TYPE_RADIAL;
    Open(MAP_COLOR);
    auto* pCurve = dynamic_cast<CSplineProperty*>(m_pDialog->GetProperty("Radial Color Interpolation"));
    ASSERT_NE(nullptr, pCurve);
    pCurve->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // What the curve editor does after each change: mark the property and read it back.
    pCurve->MarkAsDirty();
    pCurve->GetAsDouble();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !Reports().empty(); }, 20000));
    EXPECT_TRUE(Reports()[0].m_bForceReload);
    OrlBezierSpline& cStored = Map(MAP_COLOR).m_sGenerate.m_cRadialSpline;
    // The report made the receiver copy the popup's settings into the map, so the stored curve has
    // to give the same value as the edited one.
    EXPECT_FLOAT_EQ(pCurve->GetProfileSpline()->Evaluate(0.3f), cStored.Evaluate(0.3f));
    EXPECT_EQ(std::string("Map Dialog"), m_pDialog->GetType());
}

// A kind of generated map and the object name of the page that holds its controls. The kind's
// number is also its index in the type combo box.
struct SGeneratedCase
{
    int m_nType;
    const char* m_pszPage;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in
// testing::Test a second time, as MapDialog already derives from it.
class MapDialogGenerated : public MapDialog, public testing::WithParamInterface<SGeneratedCase>
{
};

TEST_P(MapDialogGenerated, AMapMadeInThePopupIsTheSameOnOneAndSixteenThreads)
{
    Map(MAP_COLOR).m_strTexFilename.clear();
    Map(MAP_COLOR).m_sGenerate.m_nType = GetParam().m_nType;
    Open(MAP_COLOR);
    EXPECT_EQ(GetParam().m_nType, Find<QComboBox>("m_pMapType")->currentIndex());
    EXPECT_TRUE(Find<QWidget>(GetParam().m_pszPage)->isVisible());
    // The user's settings of the kind: a centre off the middle, a seed, colours.
    for (const char* pszName : {"m_pLinearCenterX", "m_pRadialCenterX", "m_pNoiseCenterX"})
        Find<CDoubleSpinBox>(pszName)->setValue(0.3);
    // The controls of every kind are set in each case, including those on pages that are not
    // shown.
    Find<CDoubleSpinBox>("m_pNoiseSeed")->setValue(4242);
    Find<CDoubleSpinBox>("m_pNoiseScale")->setValue(3.0);
    Find<CDoubleSpinBox>("m_pRadialDistance")->setValue(0.4);
    Find<CColorButton>("m_pRemapHigh2")->SetColor(QColor(200, 120, 40));
    Find<CColorButton>("m_pRemapLow4")->SetColor(QColor(10, 60, 20));
    STextureLoad sRequest;
    sRequest.m_eTextures = GL_TEXTURES_COLOR_OPACITY;
    sRequest.m_eLayer = MAP_COLOR;
    // The last check reads index 1024 * 512 + 700 = 524988, so a smaller resolution here would
    // need another index there.
    sRequest.m_nMaxResolution = 1024;
    CAssets::SMaterial::SMap sMap;
    // Reads the controls directly, with no need to wait for a report.
    m_pDialog->CopyIntoMap(&sMap);
    sRequest.m_sGenerate = sMap.m_sGenerate;
    ASSERT_EQ(GetParam().m_nType, sRequest.m_sGenerate.m_nType);

    // Each run loads its own copy of the request, so the second starts from the same input as the
    // first and not from its result. The thread count holds only for the length of the call.
    auto Made = [&sRequest](int nThreads)
    {
        const dvtest::ScopedThreadCount cThreads(nThreads);
        STextureLoad sLoad = sRequest;
        CTextureStreamer::ActualLoad(sLoad);
        return sLoad;
    };
    const STextureLoad sOne = Made(1);
    const STextureLoad sMany = Made(16);
    ASSERT_FALSE(sOne.m_bFailed);
    EXPECT_EQ(1024.0f, sOne.m_fTextureWidth);
    // Without this, two empty results would pass as equal.
    ASSERT_FALSE(sOne.m_vPixels.empty());
    EXPECT_TRUE(sOne.m_vPixels == sMany.m_vPixels);
    // Not one colour throughout.
    EXPECT_NE(sOne.m_vPixels.front(), sOne.m_vPixels[1024 * 512 + 700]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapDialogGenerated,
                         testing::Values(SGeneratedCase{SGenerateMap::TYPE_LINEAR, "page_2"},
                                         SGeneratedCase{SGenerateMap::TYPE_RADIAL, "page_3"},
                                         SGeneratedCase{SGenerateMap::TYPE_NOISE, "page_4"}));

TEST_F(MapDialog, LooksAsTheReferenceShows)
{
    Map(MAP_COLOR).m_fTexBrightness = 0.25f;
    Open(MAP_COLOR);
    m_pDialog->move(60, 60);
    // The window manager may carry out the move later, so the position is waited for before the
    // picture is taken.
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return m_pDialog->pos() == QPoint(60, 60); }));
    // A pointer that an earlier test left over the dialog lights the control under it.
    ASSERT_TRUE(dvtest::ParkPointerOutside(*m_pDialog));
    // Lets the events still waiting be handled, such as the pointer leaving a control and the
    // repaint after it, before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(
        dvtest::GlReferenceImage("assets/map_dialog_color", 2, 0).Matches(dvtest::GrabWindow(*m_pDialog)));
}
} // namespace

#include "MapDialogGlTest.moc"
