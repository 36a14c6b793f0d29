// The displacement pane without a display: its states, the slider conversions, one undo entry per
// slider drag with at most one reload per event-loop turn, the file field, the copy menu, dropped files
// and the drag record.
#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/Ui_AssetDisplacementPane.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "assets/CAssets.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/assets/AssetImageFiles.h"
#include "tests/ui/assets/AssetPaneProbes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Binds a pane to a model of its own, with image files in a temporary directory, and works on the
// form's widgets directly. Tests put records in first and then call Bind, so the pane starts from
// finished data.
class AssetDisplacementPane : public testing::Test
{
protected:
    // The application object is shared by the tests and collects undo labels and messages.
    // Clearing it on both sides keeps one test's entries out of the next.
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { dvtest::SysApp().Clear(); }

    Ui_AssetDisplacementPane& Form() const { return *m_cPane.GetForm(); }
    CAssets& Assets() { return *m_cModel.GetAssets(); }
    // The library's own list, not a copy: a test can change a record behind the pane's back. Don't
    // keep a reference to an element while records are added, since the vector may move them.
    std::vector<CAssets::SRoughness>& Records() { return Assets().RoughnessAssets(); }
    static std::vector<std::string> UndoLabels() { return dvtest::UndoLabels(); }
    // Actions are found by their data number. As the paste test shows, 0 copies, 1 pastes over the
    // current record, 2 pastes as a new record and 3 duplicates.
    QAction* MenuAction(int nData) const { return dvtest::MenuAction(*Form().m_pwCopyPaste, nData); }
    // A record over a ramp file of the size.
    int AddRecord(const std::string& strName, int nWidth, int nHeight, int nId = -1)
    {
        // The record's name is also the file's name, so two records in one test need different
        // names.
        const std::string strFile = m_cDir.File(strName + ".png");
        EXPECT_TRUE(dvtest::WriteRamp(strFile, nWidth, nHeight));
        const unsigned int uiIndex = Assets().MakeNewRoughness(strName, nId);
        Records()[uiIndex].m_strFilename = strFile;
        Records()[uiIndex].m_bNormalize = false;
        // Loaded last, after file name and normalizing are set, because the image is made from
        // these settings.
        Assets().LoadRoughness(&Records()[uiIndex]);
        return static_cast<int>(uiIndex);
    }
    void Bind()
    {
        // The mapping is computed after the last record was added and before the pane sees the
        // model.
        Assets().ComputeMapping();
        m_cPane.SelectionChanged(&m_cModel);
    }
    static void Mouse(QWidget* pWidget, QEvent::Type eType, int nX)
    {
        // Half the height keeps the pointer on the slider's groove; only nX varies.
        const QPointF cAt(nX, pWidget->height() / 2);
        // At a release the button is the cause of the event but no longer held, so the set of
        // pressed buttons is empty, as Qt itself reports it.
        QMouseEvent cEvent(eType, cAt, pWidget->mapToGlobal(cAt.toPoint()), Qt::LeftButton,
                           eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                           Qt::NoModifier);
        // sendEvent returns after the widget has handled the event, but it doesn't run posted
        // events. That lets a test look at the state before a delayed reload.
        QApplication::sendEvent(pWidget, &cEvent);
    }

    // Members are destroyed in reverse order: the pane goes before the model it is bound to, and
    // the directory with the image files goes last.
    dvtest::TempDir m_cDir;
    CTreeModel m_cModel;
    CAssetDisplacementPane m_cPane;
};

TEST_F(AssetDisplacementPane, WithoutAModelEverythingIsOffAndBindingShowsTheFirstRecord)
{
    // The one row is a placeholder text and not a record, which is why the current index is still
    // -1.
    ASSERT_EQ(Form().m_pwNameCombo->count(), 1);
    EXPECT_EQ(Form().m_pwNameCombo->itemText(0).toStdString(), "No displacements");
    EXPECT_FALSE(Form().dockWidgetContents->isEnabled());
    for (QWidget* pWidget : Form().dockWidgetContents->findChildren<QWidget*>())
        EXPECT_FALSE(pWidget->isEnabled()) << pWidget->objectName().toStdString();
    EXPECT_EQ(m_cPane.GetCurrentIndex(), -1);
    EXPECT_EQ(m_cPane.objectName(), "dockDisplacements");

    AddRecord("bark", 8, 8);
    AddRecord("moss", 8, 8);
    AddRecord("rock", 8, 8);
    Bind();
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 0);
    EXPECT_EQ(Form().m_pwNameCombo->currentText().toStdString(), "bark");
    // Another model with fewer records shows its first; with as many, the same position.
    Form().m_pwNameCombo->setCurrentIndex(2);
    CTreeModel cOther;
    cOther.GetAssets()->MakeNewRoughness("one", -1);
    // The pane was at position 2 and this model has a single record, so it falls back to 0.
    m_cPane.SelectionChanged(&cOther);
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 0);
    // Also unbinds the pane from cOther, a local that is destroyed before the fixture's pane.
    m_cPane.SelectionChanged(nullptr);
    EXPECT_FALSE(Form().dockWidgetContents->isEnabled());
    EXPECT_EQ(Form().m_pwNameCombo->currentText().toStdString(), "No displacements");
}

TEST_F(AssetDisplacementPane, SliderValuesConvertBothWays)
{
    // Smoothing is the slider value divided by 1000 and held to 0 to 10; a level is the value
    // divided by 10000 and held to -1 to 1. So 5000 gives 5.0 and 0.5, while -20000 gives 0.0 and
    // -1.0.
    const struct
    {
        int m_nSlider;
        float m_fSmooth;
        float m_fLevel;
    } asCases[] = {{10000, 10.0f, 1.0f},  {5000, 5.0f, 0.5f},   {0, 0.0f, 0.0f},
                   {-10000, 0.0f, -1.0f}, {20000, 10.0f, 1.0f}, {-20000, 0.0f, -1.0f}};
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(CAssetDisplacementPane::SmoothFromSlider(sCase.m_nSlider), sCase.m_fSmooth)
            << sCase.m_nSlider;
        EXPECT_EQ(CAssetDisplacementPane::LevelFromSlider(sCase.m_nSlider), sCase.m_fLevel)
            << sCase.m_nSlider;
    }
    // The way back multiplies by the same factors: 2.5 times 1000 and -0.25 times 10000.
    EXPECT_EQ(CAssetDisplacementPane::SliderFromSmooth(2.5f), 2500);
    EXPECT_EQ(CAssetDisplacementPane::SliderFromLevel(-0.25f), -2500);

    AddRecord("bark", 8, 8);
    // Written to the record before Bind, so that the slider position comes from the record.
    Records()[0].m_fSmooth = 2.5f;
    Bind();
    EXPECT_EQ(Form().m_pSmoothing->value(), 2500);
    Form().m_pSmoothing->setValue(10000);
    EXPECT_EQ(Records()[0].m_fSmooth, 10.0f);
    Form().m_pSmoothing->setValue(5000);
    EXPECT_EQ(Records()[0].m_fSmooth, 5.0f);
    Form().m_pBrightness->setValue(-10000);
    EXPECT_EQ(Records()[0].m_fBrightness, -1.0f);
    Form().m_pContrast->setValue(2500);
    EXPECT_EQ(Records()[0].m_fContrast, 0.25f);
    // Four setValue calls outside a drag, two of them on the same slider, give four entries; they
    // aren't merged.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>(4, "displacement change"));
}

TEST_F(AssetDisplacementPane, ARefreshRecordsAndReloadsNothing)
{
    AddRecord("bark", 8, 8);
    // Settings that move the sliders and the check box on binding, so a signal taken for a user's
    // change would leave an entry or a reload.
    Records()[0].m_fSmooth = 1.0f;
    Records()[0].m_fBrightness = 0.5f;
    Records()[0].m_bNormalize = true;
    Bind();
    // Kept to compare identity: a reload would put another image in its place, even one with equal
    // pixels.
    const auto pImage = Records()[0].m_pImage;
    m_cPane.UpdateControls();
    QApplication::processEvents();
    EXPECT_TRUE(UndoLabels().empty());
    EXPECT_EQ(m_cPane.GetValueReloads(), 0);
    EXPECT_EQ(Records()[0].m_pImage, pImage);
}

// A drag records one entry at its press and reloads at most once per event-loop turn; keyboard steps
// record one entry each.
TEST_F(AssetDisplacementPane, ASliderDragRecordsOnceAndReloadsOncePerTurn)
{
    AddRecord("bark", 64, 64);
    Bind();
    CClickSlider* pSlider = Form().m_pSmoothing;
    // At this width one pixel is worth ten slider steps: x = 300 gives 3000, a smoothing of 3.0,
    // and x = 500 gives 5.0.
    pSlider->resize(1019, 20);
    Mouse(pSlider, QEvent::MouseButtonPress, 100);
    Mouse(pSlider, QEvent::MouseMove, 200);
    Mouse(pSlider, QEvent::MouseMove, 300);
    // The record follows the mouse at once, but the costly reload waits for the event loop, so the
    // counter is still 0.
    EXPECT_EQ(Records()[0].m_fSmooth, 3.0f);
    EXPECT_EQ(m_cPane.GetValueReloads(), 0);
    QApplication::processEvents();
    // The press and both moves are covered by one reload.
    EXPECT_EQ(m_cPane.GetValueReloads(), 1);
    Mouse(pSlider, QEvent::MouseMove, 500);
    QApplication::processEvents();
    Mouse(pSlider, QEvent::MouseButtonRelease, 500);
    QApplication::processEvents();
    EXPECT_EQ(Records()[0].m_fSmooth, 5.0f);
    // The move to 500 brought the second reload; the release at the same place brought none.
    EXPECT_EQ(m_cPane.GetValueReloads(), 2);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"displacement change"});

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(pSlider, Qt::Key_Right);
    // Three key steps of 1 from 5000. Each adds an entry to the one of the drag, which makes four,
    // but all three share the third reload.
    EXPECT_EQ(pSlider->value(), 5003);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>(4, "displacement change"));
    QApplication::processEvents();
    EXPECT_EQ(m_cPane.GetValueReloads(), 3);

    // The smoothed image is what the library makes of the file with the same settings.
    CAssets::SRoughness sFresh = Records()[0];
    // sFresh is a copy of the record, so loading it leaves the pane's record alone. The images are
    // then compared by content, not by pointer.
    Assets().LoadRoughness(&sFresh);
    ASSERT_TRUE(Records()[0].m_pImage);
    EXPECT_EQ(*Records()[0].m_pImage, *sFresh.m_pImage);
}

TEST_F(AssetDisplacementPane, TheFileFieldAndTheChannel)
{
    // Width and height differ, so an image with the two exchanged would be noticed.
    AddRecord("bark", 8, 4);
    Bind();
    const std::string strFile = Records()[0].m_strFilename;
    dvtest::ExpectRowsOf(Records()[0].m_pImage, 8, 4, dvtest::DecodedRow(strFile));
    // Leaving the field unchanged reloads without an entry.
    emit Form().m_pwFilename->editingFinished();
    EXPECT_TRUE(UndoLabels().empty());
    // clear() and setText() don't emit editingFinished, so the test emits it by hand after each.
    Form().m_pwFilename->clear();
    emit Form().m_pwFilename->editingFinished();
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"load displacement"});
    EXPECT_EQ(Records()[0].m_strFilename, "");
    // An empty file name is a valid change: it records an entry and takes the image away.
    EXPECT_FALSE(Records()[0].m_pImage);

    Form().m_pwFilename->setText(QString::fromStdString(strFile));
    emit Form().m_pwFilename->editingFinished();
    Form().m_pwChannel->setCurrentIndex(4);
    EXPECT_EQ(Records()[0].m_nChannel, 4);
    EXPECT_EQ(UndoLabels(),
              (std::vector<std::string>{"load displacement", "load displacement", "channel change"}));

    // A channel from a document outside the list shows greyscale and changes nothing.
    Records()[0].m_nChannel = 17;
    // 17 has no row in the combo box, so the first row is shown. The record must keep 17, or
    // merely looking at a document would change it.
    m_cPane.UpdateControls();
    EXPECT_EQ(Form().m_pwChannel->currentIndex(), 0);
    EXPECT_EQ(Records()[0].m_nChannel, 17);
    EXPECT_EQ(UndoLabels().size(), 3u);

    // A vanished file: the reload keeps the record and its settings, and the warning names the file.
    Records()[0].m_nChannel = 2;
    Records()[0].m_fSmooth = 4.0f;
    ASSERT_TRUE(QFile::remove(QString::fromStdString(strFile)));
    // Empties labels and messages, so the single warning and the missing undo entry below belong
    // to the reload alone.
    dvtest::SysApp().Clear();
    Form().m_pwReload->click();
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].m_nChannel, 2);
    EXPECT_EQ(Records()[0].m_fSmooth, 4.0f);
    EXPECT_FALSE(Records()[0].m_pImage);
    ASSERT_EQ(dvtest::SysApp().Messages().size(), 1u);
    EXPECT_NE(dvtest::SysApp().Messages()[0].find("[" + strFile + "]"), std::string::npos);
    EXPECT_TRUE(UndoLabels().empty());
}

TEST_F(AssetDisplacementPane, PasteKeepsNameAndIdAndReloadsFromThePastedFile)
{
    // The two images have different widths, so the comparison after the paste proves that the
    // pasted file was loaded.
    AddRecord("bark", 8, 2);
    AddRecord("moss", 4, 4);
    Records()[0].m_fBrightness = 0.25f;
    Bind();
    MenuAction(0)->trigger();
    Form().m_pwNameCombo->setCurrentIndex(1);
    // Read before the paste, which must leave the id alone: it says which asset this is, while the
    // pasted values say how it looks.
    const int nId = Records()[1].m_nId;
    MenuAction(1)->trigger();
    EXPECT_EQ(Records()[1].m_strName, "moss");
    EXPECT_EQ(Records()[1].m_nId, nId);
    EXPECT_EQ(Records()[1].m_strFilename, Records()[0].m_strFilename);
    EXPECT_EQ(Records()[1].m_fBrightness, 0.25f);
    ASSERT_TRUE(Records()[1].m_pImage);
    EXPECT_EQ(Records()[1].m_nImageWidth, Records()[0].m_nImageWidth);
    // Equal size but another image object: the pasted record has loaded its own and doesn't share
    // that of the source.
    EXPECT_NE(Records()[1].m_pImage, Records()[0].m_pImage);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"paste displacement"});

    // Duplicates the current record, "moss", and selects the new one at index 2.
    MenuAction(3)->trigger();
    ASSERT_EQ(Records().size(), 3u);
    EXPECT_EQ(Records()[2].m_strName, "moss 2");
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 2);
    // Still pastes what was copied from "bark" at the start, so duplicating has not replaced the
    // copied record. The name is counted up to "bark 2" because "bark" is taken.
    MenuAction(2)->trigger();
    ASSERT_EQ(Records().size(), 4u);
    EXPECT_EQ(Records()[3].m_strName, "bark 2");
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"paste displacement", "duplicate displacement",
                                                      "paste displacement"}));
}

TEST_F(AssetDisplacementPane, ThreeDroppedFilesGiveThreeRecordsUnderOneEntry)
{
    Bind();
    std::vector<std::string> vFiles;
    QStringList vPaths;
    // Deliberately out of alphabetical order, so the checks below show that records follow the
    // order of the drop.
    for (const char* pszName : {"c.png", "a.png", "b.png"})
    {
        vFiles.push_back(m_cDir.File(pszName));
        ASSERT_TRUE(dvtest::WriteRamp(vFiles.back(), 8, 8));
        vPaths.push_back(QString::fromStdString(vFiles.back()));
    }
    const std::string strText = m_cDir.WriteFile("notes.txt", "text");
    // One file that is no picture turns down the whole drop; the three pictures beside it add no
    // record.
    EXPECT_FALSE(dvtest::DropFiles(m_cPane, vPaths + QStringList{QString::fromStdString(strText)}));
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(dvtest::DropFiles(m_cPane, vPaths));
    ASSERT_EQ(Records().size(), 3u);
    const char* const apszNames[3] = {"c", "a", "b"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Records()[i].m_strName, apszNames[i]);
        EXPECT_EQ(Records()[i].m_strFilename, vFiles[i]);
    }
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"add displacement"});
    // The last of the new records becomes the current one.
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 2);
    EXPECT_EQ(Form().m_pwFilename->text().toStdString(), vFiles[2]);
}

// A picture whose header claims 60000 x 60000 pixels is refused before anything is allocated: the record
// stays, without image, and the warning names the file.
TEST_F(AssetDisplacementPane, AHugeDroppedPictureKeepsItsRecordWithoutImage)
{
    Bind();
    const std::string strHuge = m_cDir.WriteFile("huge.png", dvtest::HugePngBytes(60000, 60000));
    ASSERT_TRUE(dvtest::DropFile(m_cPane, QString::fromStdString(strHuge)));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].m_strName, "huge");
    EXPECT_FALSE(Records()[0].m_pImage);
    // The width claimed by the header doesn't reach the record.
    EXPECT_EQ(Records()[0].m_nImageWidth, 0);
    // Looks through all messages, so the test doesn't depend on how many there are or on their
    // order.
    bool bNamed = false;
    for (const std::string& strMessage : dvtest::SysApp().Messages())
        bNamed = bNamed || strMessage.find("[" + strHuge + "]") != std::string::npos;
    EXPECT_TRUE(bNamed);
    // The failed load still counts as an added record, so the user can undo it.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"add displacement"});
}

TEST_F(AssetDisplacementPane, TheDragRecordOfTheThirdAsset)
{
    AddRecord("bark", 4, 4);
    AddRecord("moss", 4, 4);
    // The id 42 is unlike the position 2, so the two can't be confused in the record.
    AddRecord("rock", 4, 4, 42);
    Bind();
    Form().m_pwNameCombo->setCurrentIndex(2);
    const std::vector<char> vBytes = m_cPane.DragData();
    ASSERT_EQ(vBytes.size(), 12u);
    std::int32_t anValues[3] = {};
    // Twelve bytes are three 32-bit integers in the machine's byte order, copied out because a
    // char buffer need not be aligned for them. The second is the index of the current record and
    // the third its id.
    std::memcpy(anValues, vBytes.data(), 12);
    EXPECT_EQ(anValues[0], 3);
    EXPECT_EQ(anValues[1], 2);
    EXPECT_EQ(anValues[2], 42);
}
} // namespace
