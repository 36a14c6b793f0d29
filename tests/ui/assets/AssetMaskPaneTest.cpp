// The mask pane without a display: its states, the spin-box families' undo entries, the type pages, the
// masks made from chosen and dropped files, the copy menu, the add/remove dialog's list and the drag
// record.
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/Ui_AssetMaskPane.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "assets/CAssets.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/GzipText.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/assets/AssetImageFiles.h"
#include "tests/ui/assets/AssetPaneProbes.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The members are built anew for each test. They are destroyed in reverse order, so the pane goes
// before the model it is bound to, and the temporary folder goes last.
class AssetMaskPane : public testing::Test
{
protected:
    // The recording application object is shared by the whole process, so it is cleared on both
    // sides of a test. Otherwise the labels, messages and choosers of one test could show up in
    // the next.
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { dvtest::SysApp().Clear(); }

    Ui_AssetMaskPane& Form() const { return *m_cPane.GetForm(); }
    CAssets& Assets() { return *m_cModel.GetAssets(); }
    std::vector<CAssets::SMask>& Masks() { return Assets().Masks(); }
    std::vector<std::string> ComboTexts() const
    {
        std::vector<std::string> vTexts;
        for (int i = 0; i < Form().m_pwNameCombo->count(); ++i)
            vTexts.push_back(Form().m_pwNameCombo->itemText(i).toStdString());
        return vTexts;
    }
    // Names come back in the library's own order, so comparing them checks positions as well as
    // contents.
    std::vector<std::string> MaskNames()
    {
        std::vector<std::string> vNames;
        for (const CAssets::SMask& sMask : Masks())
            vNames.push_back(sMask.m_strName);
        return vNames;
    }
    static std::vector<std::string> UndoLabels() { return dvtest::UndoLabels(); }
    // The copy menu's actions are found by their data number. As the tests use them, 0 copies the
    // current mask, 1 pastes onto the current mask, 2 pastes as a new mask and 3 duplicates.
    QAction* MenuAction(int nData) const { return dvtest::MenuAction(*Form().m_pwCopyPaste, nData); }
    // Tests change the mask list directly, which the pane does not see. The library's mapping is
    // therefore recomputed first, and then the model is handed over again so that the widgets are
    // filled from the changed masks.
    void Bind()
    {
        Assets().ComputeMapping();
        m_cPane.SelectionChanged(&m_cModel);
    }
    // The file dialog answers the paths.
    static void AnswerFiles(const std::vector<std::string>& vPaths)
    {
        // The paths are captured by value because the chooser runs later, when a button is
        // clicked, and the argument's list may be gone by then. The caption and filter are checked
        // inside the call, so they are tested each time the dialog is asked.
        dvtest::SysApp().SetOpenFilesChooser(
            [vPaths](QWidget*, const std::string& strCaption, const std::string& strFilter)
            {
                EXPECT_EQ(strCaption, "Open Mask");
                EXPECT_EQ(strFilter, CAssets::GetImageFilters());
                return vPaths;
            });
    }

    dvtest::TempDir m_cDir;
    CTreeModel m_cModel;
    CAssetMaskPane m_cPane;
};

TEST_F(AssetMaskPane, WithoutMasksOnlyTheListButtonsAreOn)
{
    // Before a model is handed over the whole content is off. With a model whose library is empty,
    // the content itself is on and its widgets are switched off one by one, which the loop below
    // checks.
    EXPECT_FALSE(Form().dockWidgetContents->isEnabled());
    EXPECT_EQ(ComboTexts(), std::vector<std::string>{"No masks"});
    EXPECT_EQ(m_cPane.objectName(), "dockMasks");
    EXPECT_EQ(m_cPane.windowTitle(), "Masks");

    Masks().clear();
    Bind();
    EXPECT_TRUE(Form().dockWidgetContents->isEnabled());
    EXPECT_EQ(ComboTexts(), std::vector<std::string>{"No masks"});
    EXPECT_EQ(Form().m_pwStack->currentIndex(), 1);
    EXPECT_EQ(m_cPane.GetCurrentIndex(), -1);
    // The search goes through all levels, so nested widgets are covered too. Apart from the three
    // list buttons, a widget that stays enabled with no mask to edit fails here under its object
    // name.
    for (QWidget* pWidget : Form().dockWidgetContents->findChildren<QWidget*>())
    {
        const bool bOn = pWidget == Form().m_pwAddRemove || pWidget == Form().m_pwAddSpecial ||
                         pWidget == Form().m_pwCopyPaste;
        EXPECT_EQ(pWidget->isEnabled(), bOn) << pWidget->objectName().toStdString();
    }
    for (QAction* pAction : Form().m_pwCopyPaste->actions())
        EXPECT_FALSE(pAction->isEnabled()) << pAction->text().toStdString();
}

TEST_F(AssetMaskPane, ANewLibraryShowsItsTerrainMaskWithItsItemsCarryingIndices)
{
    Bind();
    ASSERT_EQ(ComboTexts(), std::vector<std::string>{"Terrain"});
    // The item data is the mask's index in the library, which lets an entry be traced back to its
    // record without comparing names.
    EXPECT_EQ(Form().m_pwNameCombo->itemData(0).toInt(), 0);
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 0);
    EXPECT_EQ(Form().m_pwStack->currentIndex(), 1);
    EXPECT_TRUE(Form().m_pwMin2->isEnabled());
    EXPECT_FALSE(Form().m_pwAbsMin->isEnabled());
    // The absolute boxes are off while elevations are relative, yet they still show the mask's
    // stored value.
    EXPECT_DOUBLE_EQ(Form().m_pwAbsMax->value(), 50.0);
    EXPECT_TRUE(UndoLabels().empty());
}

// Every family: a drag records its label once at the start and writes every value it passes; a value
// committed without a drag records one entry of its own.
TEST_F(AssetMaskPane, EachSpinBoxFamilyRecordsOnceForADragAndWritesEveryValue)
{
    // Each row ties a spin-box family to the field it must write, through a pointer to member, so
    // one loop body serves all eleven. The type is the one whose page holds the family's box: 0
    // for slopes and elevations, 1 for the U and V limits.
    const struct
    {
        CAssetMaskPane::EFamily m_eFamily;
        float CAssets::SMask::*m_pField;
        int m_nType;
        const char* m_pszLabel;
    } asCases[] = {
        {CAssetMaskPane::FUZZINESS, &CAssets::SMask::m_fFuzziness, 0, "fuzziness change"},
        {CAssetMaskPane::MIN1, &CAssets::SMask::m_fMinSlope, 0, "min slope change"},
        {CAssetMaskPane::MAX1, &CAssets::SMask::m_fMaxSlope, 0, "max slope change"},
        {CAssetMaskPane::MIN2, &CAssets::SMask::m_fMinElevation, 0, "min elevation change"},
        {CAssetMaskPane::MAX2, &CAssets::SMask::m_fMaxElevation, 0, "max elevation change"},
        {CAssetMaskPane::ABS_MIN, &CAssets::SMask::m_fAbsMinElevation, 0, "abs min elevation change"},
        {CAssetMaskPane::ABS_MAX, &CAssets::SMask::m_fAbsMaxElevation, 0, "abs max elevation change"},
        {CAssetMaskPane::MIN_U, &CAssets::SMask::m_fMinU, 1, "min U change"},
        {CAssetMaskPane::MAX_U, &CAssets::SMask::m_fMaxU, 1, "max U change"},
        {CAssetMaskPane::MIN_V, &CAssets::SMask::m_fMinV, 1, "min V change"},
        {CAssetMaskPane::MAX_V, &CAssets::SMask::m_fMaxV, 1, "max V change"},
    };
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszLabel);
        Masks()[0].m_nType = sCase.m_nType;
        // The absolute boxes are enabled only when the mask does not use relative elevation, so
        // just those two families turn the flag off. The other nine run with it on.
        Masks()[0].m_bUseRelative =
            sCase.m_eFamily != CAssetMaskPane::ABS_MIN && sCase.m_eFamily != CAssetMaskPane::ABS_MAX;
        Bind();
        // This drops the labels recorded by the previous family, so the counts below start from an
        // empty list for each row.
        dvtest::SysApp().Clear();
        CDoubleSpinBox* pSpin = m_cPane.GetSpinBox(sCase.m_eFamily);
        EXPECT_EQ(std::string(CAssetMaskPane::UndoLabel(sCase.m_eFamily)), sCase.m_pszLabel);
        emit pSpin->StartSpin();
        // These values, and 0.75 below, are sums of powers of two. They survive the conversion
        // from double to float unchanged, so the field can be compared exactly instead of with a
        // tolerance.
        for (const double dValue : {0.125, 0.25, 0.5})
        {
            pSpin->setValue(dValue);
            // Checked inside the loop, because a pane that stored only the last value at the end
            // of the drag would pass a check made afterwards.
            EXPECT_EQ(Masks()[0].*sCase.m_pField, static_cast<float>(dValue));
        }
        emit pSpin->EndSpin();
        // Three values were written between the start and the end of the drag, but one label is
        // expected. An entry for each step would force the user to undo a drag piece by piece.
        EXPECT_EQ(UndoLabels(), std::vector<std::string>{sCase.m_pszLabel});

        // Typed and committed: one more entry; a value that only changes records nothing until committed.
        pSpin->setValue(0.75);
        // Outside a drag a changed value is only pending: the box says 0.75 while the mask still
        // holds the 0.5 that the drag left. The write comes with editingFinished.
        EXPECT_EQ(Masks()[0].*sCase.m_pField, 0.5f);
        emit pSpin->editingFinished();
        EXPECT_EQ(Masks()[0].*sCase.m_pField, 0.75f);
        EXPECT_EQ(UndoLabels(), (std::vector<std::string>{sCase.m_pszLabel, sCase.m_pszLabel}));
    }
}

TEST_F(AssetMaskPane, TheTypeShowsItsPageAtOnceWithoutAnUndoEntry)
{
    Bind();
    // The pages are not in the order of the types: type 2 shows page 0, type 1 shows page 2 and
    // type 0 shows page 1. Index 0 comes last because a combo box reports only a change of index,
    // and after index 1 it is certain to be one.
    const struct
    {
        int m_nIndex;
        int m_nPage;
    } asCases[] = {{2, 0}, {1, 2}, {0, 1}};
    for (const auto& sCase : asCases)
    {
        Form().m_pwType->setCurrentIndex(sCase.m_nIndex);
        EXPECT_EQ(Masks()[0].m_nType, sCase.m_nIndex);
        EXPECT_EQ(Form().m_pwStack->currentIndex(), sCase.m_nPage) << sCase.m_nIndex;
    }
    EXPECT_TRUE(UndoLabels().empty());
}

// A type or channel a document brought from outside their lists selects nothing and indexes no page past
// the stack: the terrain page shows.
TEST_F(AssetMaskPane, ATypeOrChannelOutsideTheListSelectsNothing)
{
    // The list has the types 0 to 2, so 3 is the first value past its end. The others test a
    // negative number and one far out of range.
    for (const int nType : {-1, 3, 1000})
    {
        Masks()[0].m_nType = nType;
        Bind();
        EXPECT_EQ(Form().m_pwType->currentIndex(), -1) << nType;
        EXPECT_EQ(Form().m_pwStack->currentIndex(), 1) << nType;
    }
    // The channel is tried on the image page, so the type has to be a valid one again after the
    // loop above left it at 1000.
    Masks()[0].m_nType = 2;
    for (const int nChannel : {-3, 5, 99})
    {
        Masks()[0].m_nChannel = nChannel;
        Bind();
        EXPECT_EQ(Form().m_pwStack->currentIndex(), 0);
        EXPECT_EQ(Form().m_pwChannel->currentIndex(), -1) << nChannel;
        // Showing a mask must not alter it. The odd channel stays in the record even though the
        // combo box has nothing to select, so merely looking at the mask loses no data.
        EXPECT_EQ(Masks()[0].m_nChannel, nChannel);
    }
    EXPECT_TRUE(UndoLabels().empty());
}

TEST_F(AssetMaskPane, AbsoluteElevationSwapsTheEnabledBoxes)
{
    Bind();
    // The two radio buttons write one flag of the mask, and the flag decides which pair of
    // elevation boxes can be edited. Clicking back to relative has to restore the first state.
    Form().m_pwAbsolute->click();
    EXPECT_FALSE(Masks()[0].m_bUseRelative);
    EXPECT_FALSE(Form().m_pwMin2->isEnabled());
    EXPECT_FALSE(Form().m_pwMax2->isEnabled());
    EXPECT_TRUE(Form().m_pwAbsMin->isEnabled());
    EXPECT_TRUE(Form().m_pwAbsMax->isEnabled());
    Form().m_pwRelative->click();
    EXPECT_TRUE(Masks()[0].m_bUseRelative);
    EXPECT_TRUE(Form().m_pwMin2->isEnabled());
    EXPECT_FALSE(Form().m_pwAbsMax->isEnabled());
}

TEST_F(AssetMaskPane, SettingSlotsRecordTheirLabels)
{
    const std::string strFile = m_cDir.File("rocks.png");
    ASSERT_TRUE(dvtest::WriteRamp(strFile, 8, 4));
    // The mask gets its type and file name by direct writes and the test never calls LoadMask, so
    // the image checked at the end has to come from the calls that follow.
    Masks()[0].m_nType = 2;
    Masks()[0].m_strFilename = strFile;
    Bind();
    Form().m_pwBehavior->setCurrentIndex(1);
    EXPECT_TRUE(Masks()[0].m_bExclusive);
    // Index 4 is the alpha channel. The ramp picture carries no alpha, so the mask made from it
    // must be 1.0 in each value, which the loop at the end reads.
    Form().m_pwChannel->setCurrentIndex(4);
    EXPECT_EQ(Masks()[0].m_nChannel, 4);
    // The layer slot is called directly with the number, not through a widget, and still has to
    // record its own label.
    m_cPane.Layer(3);
    EXPECT_EQ(Masks()[0].m_nLayer, 3);
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"behavior change", "channel change", "layer change"}));
    // The alpha of a picture without one is full everywhere.
    ASSERT_TRUE(Masks()[0].m_pImage);
    for (const float f : *Masks()[0].m_pImage)
        ASSERT_EQ(f, 1.0f);
}

TEST_F(AssetMaskPane, TheFileFieldTakesANewNameUnderOneEntryAndReloadsTheSameOne)
{
    const std::string strFile = m_cDir.File("rocks.png");
    ASSERT_TRUE(dvtest::WriteRamp(strFile, 8, 4));
    Masks()[0].m_nType = 2;
    Bind();
    // Setting the text from code does not emit editingFinished, so the signal is sent by hand to
    // stand for the user leaving the field.
    Form().m_pwFilename->setText(QString::fromStdString(strFile));
    emit Form().m_pwFilename->editingFinished();
    EXPECT_EQ(Masks()[0].m_strFilename, strFile);
    dvtest::ExpectRowsOf(Masks()[0].m_pImage, 8, 4, dvtest::DecodedRow(strFile));
    // The name has not changed this time. The file may be read again, but there is no new setting
    // to undo, so the list still holds a single entry.
    emit Form().m_pwFilename->editingFinished();
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"load mask"});

    // Browse starts in the file's folder and takes the answer through the field.
    std::string strStart;
    // The chooser notes the folder it is given and returns an empty path, which is how a cancelled
    // dialog answers. The file name and the undo list must then stay as they were.
    dvtest::SysApp().SetOpenFileChooser(
        [&](QWidget*, const std::string& strCaption, const std::string&, const std::string& strPath)
        {
            EXPECT_EQ(strCaption, "Open Mask");
            strStart = strPath;
            return std::string();
        });
    Form().m_pwBrowse->click();
    // The start folder is the file's path up to and including the last separator, so it ends with
    // a slash.
    EXPECT_EQ(strStart, m_cDir.Path() + "/");
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"load mask"});
}

TEST_F(AssetMaskPane, AFileAddedTwiceGivesTwoImageMasks)
{
    const std::string strFile = m_cDir.File("rocks.png");
    ASSERT_TRUE(dvtest::WriteRamp(strFile, 16, 8));
    Bind();
    // The same answer serves both clicks. The second mask cannot be called "rocks" again, so it
    // gets a number and becomes "rocks 2", while both keep the full path of the one file.
    AnswerFiles({strFile});
    Form().m_pwAddSpecial->click();
    Form().m_pwAddSpecial->click();
    EXPECT_EQ(MaskNames(), (std::vector<std::string>{"Terrain", "rocks", "rocks 2"}));
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"add mask", "add mask"}));
    // The mask added last becomes the current one: Terrain is at 0, the two pictures at 1 and 2.
    // Its type is 2, which shows page 0.
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 2);
    EXPECT_EQ(Form().m_pwStack->currentIndex(), 0);
    const std::vector<float> vRow = dvtest::DecodedRow(strFile);
    // Index 0 is the Terrain mask and is skipped. Each new mask must hold the full decoded picture
    // on its own, the second as well as the first.
    for (size_t i : {size_t(1), size_t(2)})
    {
        EXPECT_EQ(Masks()[i].m_nType, 2);
        EXPECT_EQ(Masks()[i].m_strFilename, strFile);
        dvtest::ExpectRowsOf(Masks()[i].m_pImage, 16, 8, vRow);
    }
    // A cancelled dialog changes nothing.
    AnswerFiles({});
    // An empty list of paths is the cancelled dialog. It must return before a mask or an undo
    // entry is made, so both counts stay the same.
    Form().m_pwAddSpecial->click();
    EXPECT_EQ(Masks().size(), 3u);
    EXPECT_EQ(UndoLabels().size(), 2u);
}

TEST_F(AssetMaskPane, NamesComeFromTheFileNameAlone)
{
    // Both kinds of slash separate folders, and only the last dot after the last separator splits
    // name from extension. So "/data/a.v2/height" has no extension, "c.d.png" gives "c.d" and
    // "png", and ".hidden" has an empty name. The extension is lower-cased, the name is not.
    const struct
    {
        const char* m_pszPath;
        const char* m_pszName;
        const char* m_pszExtension;
    } asCases[] = {
        {"/data/rocks.png", "rocks", "png"},
        {"/data/a.v2/height", "height", ""},
        {"C:\\maps\\grass.TGA", "grass", "tga"},
        {"/data/a.b/c.d.png", "c.d", "png"},
        {"plain", "plain", ""},
        {"/data/.hidden", "", "hidden"},
    };
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(dvassets::AssetNameOf(sCase.m_pszPath), sCase.m_pszName) << sCase.m_pszPath;
        EXPECT_EQ(dvassets::ExtensionOf(sCase.m_pszPath), sCase.m_pszExtension) << sCase.m_pszPath;
    }
    // The folder ends at the last separator of either kind, here the backslash before "y.png", and
    // keeps it. A bare file name has an empty folder.
    EXPECT_EQ(dvassets::FolderOf("C:\\maps/x\\y.png"), "C:\\maps/x\\");
    EXPECT_EQ(dvassets::FolderOf("y.png"), "");
}

// Dropped files: accepted when every file's lower-cased extension is among the image filters (no
// extension counts too); each made mask is an image mask, one undo entry for the drop.
TEST_F(AssetMaskPane, DroppedFilesAreTestedByTheirExtensionsAndMadeIntoImageMasks)
{
    Bind();
    // The folder's name has a dot and the file in it has no extension. Taking "v2/height" for an
    // extension would wrongly refuse the file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("a.v2"))));
    const std::string strGrass = m_cDir.File("grass.TGA");
    const std::string strHeight = m_cDir.File("a.v2/height");
    ASSERT_TRUE(dvtest::WriteRamp(strGrass, 8, 8, FIF_TARGA));
    ASSERT_TRUE(dvtest::WriteRamp(strHeight, 4, 4));
    const std::string strObj = m_cDir.WriteFile("model.obj", "v 0 0 0\n");

    EXPECT_FALSE(dvtest::DropFile(m_cPane, QString::fromStdString(strObj)));
    // One file of a wrong kind refuses the whole drop. The picture beside it must not be added
    // either, which the unchanged count and the empty undo list confirm.
    EXPECT_FALSE(
        dvtest::DropFiles(m_cPane, {QString::fromStdString(strGrass), QString::fromStdString(strObj)}));
    EXPECT_EQ(Masks().size(), 1u);
    EXPECT_TRUE(UndoLabels().empty());

    EXPECT_TRUE(
        dvtest::DropFiles(m_cPane, {QString::fromStdString(strGrass), QString::fromStdString(strHeight)}));
    EXPECT_EQ(MaskNames(), (std::vector<std::string>{"Terrain", "grass", "height"}));
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"add mask"});
    // Two masks came from one drop and the last of them, at index 2, is the current one.
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 2);
    EXPECT_EQ(Form().m_pwType->currentIndex(), 2);
    dvtest::ExpectRowsOf(Masks()[1].m_pImage, 8, 8, dvtest::DecodedRow(strGrass));
    dvtest::ExpectRowsOf(Masks()[2].m_pImage, 4, 4, dvtest::DecodedRow(strHeight));
    // At least one redraw is asked for, because the new masks change what is shown. The exact
    // number is left open so that extra redraws do not fail the test.
    EXPECT_GE(dvtest::SysApp().ActiveDisplayRedraws(), 1);
}

// A truncated picture keeps its mask, with its settings and without image, and the warning names it.
TEST_F(AssetMaskPane, AnUnreadableDroppedPictureKeepsItsMaskAndIsNamedInTheWarning)
{
    Bind();
    const std::string strRamp = m_cDir.File("ramp.png");
    ASSERT_TRUE(dvtest::WriteRamp(strRamp, 32, 32));
    const std::string strBytes = dvtest::ReadFile(strRamp);
    // The first third of the bytes keeps the start of a real picture but ends too early to decode
    // in full. The extension is still right, so the drop itself is accepted.
    const std::string strCut = m_cDir.WriteFile("cut.png", strBytes.substr(0, strBytes.size() / 3));
    EXPECT_TRUE(dvtest::DropFile(m_cPane, QString::fromStdString(strCut)));
    ASSERT_EQ(MaskNames(), (std::vector<std::string>{"Terrain", "cut"}));
    EXPECT_FALSE(Masks()[1].m_pImage);
    EXPECT_EQ(Masks()[1].m_strFilename, strCut);
    bool bNamed = false;
    // The path is looked for in brackets in each recorded message, so neither the wording of the
    // warning nor its place among other messages matters.
    for (const std::string& strMessage : dvtest::SysApp().Messages())
        bNamed = bNamed || strMessage.find("[" + strCut + "]") != std::string::npos;
    EXPECT_TRUE(bNamed);
    // The file vanishes: a reload keeps the record and its settings.
    Masks()[1].m_nChannel = 2;
    ASSERT_TRUE(QFile::remove(QString::fromStdString(strCut)));
    // The reload finds no file at all now. It must not remove the mask or reset it: the channel
    // set just before and the path both stay.
    Form().m_pwReload->click();
    EXPECT_EQ(Masks().size(), 2u);
    EXPECT_EQ(Masks()[1].m_nChannel, 2);
    EXPECT_EQ(Masks()[1].m_strFilename, strCut);
}

TEST_F(AssetMaskPane, DuplicateAndPasteNewMakeMasksWithTheSettings)
{
    Masks()[0].m_fFuzziness = 0.25f;
    Masks()[0].m_fMaxSlope = 0.75f;
    Masks()[0].m_bExclusive = true;
    Bind();
    // Nothing has been copied yet, so there is nothing from which to paste a new mask.
    EXPECT_FALSE(MenuAction(2)->isEnabled());
    MenuAction(3)->trigger();
    ASSERT_EQ(MaskNames(), (std::vector<std::string>{"Terrain", "Terrain 2"}));
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 1);
    EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"Terrain", "Terrain 2"}));
    EXPECT_EQ(Form().m_pwNameCombo->currentIndex(), 1);
    // This refers to an element of the library's vector, so it holds only until the list changes.
    // It must not be used after the clear below.
    const CAssets::SMask& sCopy = Masks()[1];
    // A duplicate takes the settings but not the identity. Anything that finds masks by id would
    // otherwise be unable to tell the two apart.
    EXPECT_NE(sCopy.m_nId, Masks()[0].m_nId);
    EXPECT_EQ(sCopy.m_fFuzziness, 0.25f);
    EXPECT_EQ(sCopy.m_fMaxSlope, 0.75f);
    EXPECT_TRUE(sCopy.m_bExclusive);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"duplicate mask"});

    // Copy, then an empty library: Paste new makes one mask with the copied settings.
    MenuAction(0)->trigger();
    EXPECT_TRUE(m_cPane.HasCopy());
    // Emptying the library shows that the pane keeps the copied settings itself and does not look
    // them up in the source mask.
    Masks().clear();
    Bind();
    EXPECT_TRUE(MenuAction(2)->isEnabled());
    // Pasting onto a mask needs a current mask, and the library has none. Pasting as new needs
    // only the copy, so that action is on.
    EXPECT_FALSE(MenuAction(1)->isEnabled());
    MenuAction(2)->trigger();
    // The duplicate was current when it was copied, so the copied name is "Terrain 2". The library
    // is empty, the name is free, and it is taken without a further number.
    ASSERT_EQ(MaskNames(), std::vector<std::string>{"Terrain 2"});
    EXPECT_EQ(Masks()[0].m_fMaxSlope, 0.75f);
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"duplicate mask", "paste mask"}));
}

// The new-mask ending lets pending events through once; a slot they reach then returns at once.
TEST_F(AssetMaskPane, SlotsArrivingDuringTheNewMaskEndingChangeNothing)
{
    Bind();
    // Queued calls wait in the event queue, so they run when the duplicate's ending lets events
    // through, not before the action is triggered. Run in full, they would set layer 7 and the
    // exclusive flag and add undo entries of their own.
    ASSERT_TRUE(QMetaObject::invokeMethod(&m_cPane, "Layer", Qt::QueuedConnection, Q_ARG(int, 7)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&m_cPane, "Behavior", Qt::QueuedConnection, Q_ARG(int, 1)));
    MenuAction(3)->trigger();
    ASSERT_EQ(MaskNames(), (std::vector<std::string>{"Terrain", "Terrain 2"}));
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"duplicate mask"});
    for (const CAssets::SMask& sMask : Masks())
    {
        EXPECT_EQ(sMask.m_nLayer, 0);
        EXPECT_FALSE(sMask.m_bExclusive);
    }
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 1);
}

TEST_F(AssetMaskPane, PasteKeepsTheNameAndIdAndLoadsThePastedFile)
{
    const std::string strFile = m_cDir.File("rocks.png");
    ASSERT_TRUE(dvtest::WriteRamp(strFile, 8, 2));
    Masks()[0].m_nType = 2;
    Masks()[0].m_strFilename = strFile;
    Assets().LoadMask(&Masks()[0]);
    Assets().MakeNewMask("Other", -1);
    Bind();
    // Copy takes the mask that is current, so it must run before the combo box moves on to
    // "Other", which is the target of the paste.
    MenuAction(0)->trigger();
    Form().m_pwNameCombo->setCurrentIndex(1);
    // The id is read before the paste because the paste overwrites the target's settings. Its name
    // and id are what must survive.
    const int nId = Masks()[1].m_nId;
    MenuAction(1)->trigger();
    EXPECT_EQ(Masks()[1].m_strName, "Other");
    EXPECT_EQ(Masks()[1].m_nId, nId);
    EXPECT_EQ(Masks()[1].m_strFilename, strFile);
    dvtest::ExpectRowsOf(Masks()[1].m_pImage, 8, 2, dvtest::DecodedRow(strFile));
    // Its image is its own, not the source's.
    EXPECT_NE(Masks()[1].m_pImage, Masks()[0].m_pImage);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"paste mask"});
}

// Deleting the source after Copy and after Duplicate leaves the copies' images whole (checked under the
// address sanitizer by reading every value).
TEST_F(AssetMaskPane, DeletingASourceLeavesItsCopiesIntact)
{
    const std::string strFile = m_cDir.File("rocks.png");
    ASSERT_TRUE(dvtest::WriteRamp(strFile, 8, 8));
    Masks()[0].m_nType = 2;
    Masks()[0].m_strFilename = strFile;
    Assets().LoadMask(&Masks()[0]);
    Bind();
    // Two kinds of copy are made from the same source: one held by the pane, one placed in the
    // library as a mask of its own.
    MenuAction(0)->trigger();
    MenuAction(3)->trigger();
    ASSERT_EQ(Masks().size(), 2u);
    Assets().DeleteMask(0);
    // The mask was deleted behind the pane's back, so the pane is bound again. The duplicate has
    // moved from position 1 to 0 and must still own a whole picture.
    Bind();
    dvtest::ExpectRowsOf(Masks()[0].m_pImage, 8, 8, dvtest::DecodedRow(strFile));
    MenuAction(2)->trigger();
    ASSERT_EQ(Masks().size(), 2u);
    EXPECT_EQ(Masks()[1].m_strFilename, strFile);
    dvtest::ExpectRowsOf(Masks()[1].m_pImage, 8, 8, dvtest::DecodedRow(strFile));
    // The pane's copy holds settings and the file name but no image. The picture of the mask just
    // pasted therefore does not come from the copy, and the copy cannot keep a deleted mask's
    // image in use.
    EXPECT_FALSE(m_cPane.GetCopy().m_pImage);
}

// The accepted list: new entries first (so a duplicate whose source the dialog removed still takes its
// settings), then removals, then the entries' order and names; ids the library lacks are skipped.
TEST_F(AssetMaskPane, TheAcceptedListKeepsIdsAndSettings)
{
    Masks()[0].m_fFuzziness = 0.5f;
    const int nTerrain = Masks()[0].m_nId;
    Assets().MakeNewMask("B", -1);
    Assets().MakeNewMask("C", -1);
    const int nB = Masks()[1].m_nId;
    const int nC = Masks()[2].m_nId;
    // Four entries cover the cases: C is moved to the front and renamed, B is kept, a new mask
    // duplicates Terrain, and id 999 belongs to no mask. Terrain has no entry of its own, so it is
    // removed after its settings were taken.
    std::vector<SAssetInfo> vEntries(4);
    vEntries[0].m_strName = "C renamed";
    vEntries[0].m_nId = nC;
    vEntries[1].m_strName = "B";
    vEntries[1].m_nId = nB;
    vEntries[2].m_strName = "Terrain copy";
    vEntries[2].m_nDuplicateOf = nTerrain;
    vEntries[3].m_strName = "ghost";
    vEntries[3].m_nId = 999;
    const int nFirstNew = dvassets::ApplyMaskList(Assets(), vEntries);
    ASSERT_EQ(MaskNames(), (std::vector<std::string>{"C renamed", "B", "Terrain copy"}));
    EXPECT_EQ(Masks()[0].m_nId, nC);
    EXPECT_EQ(Masks()[1].m_nId, nB);
    EXPECT_EQ(Masks()[2].m_nId, nFirstNew);
    // The id of a new mask is also written back into its entry, so the caller can match the list
    // with the library. The returned value is the id of the first new mask.
    EXPECT_EQ(vEntries[2].m_nId, nFirstNew);
    EXPECT_EQ(Masks()[2].m_fFuzziness, 0.5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Assets().MaskPosition(Masks()[static_cast<size_t>(i)].m_nId), i);

    // A document's repeated id: the record no entry places keeps its place after the others.
    Masks()[1].m_nId = nC;
    std::vector<SAssetInfo> vSame(1);
    vSame[0].m_strName = "only";
    vSame[0].m_nId = nC;
    // No entry was new, so there is no first new mask and the result is -1.
    EXPECT_EQ(dvassets::ApplyMaskList(Assets(), vSame), -1);
    EXPECT_EQ(MaskNames(), (std::vector<std::string>{"only", "B"}));
}

TEST_F(AssetMaskPane, TheDialogIsAppliedUnderOneEntryAndShowsTheFirstNewMask)
{
    Assets().MakeNewMask("Second", -1);
    Bind();
    {
        // The dialog is modal and the click returns only after it has closed, so the driver has to
        // be in place beforehand. The inner block ends this driver before the second one is made.
        dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
            [](CAssetAddRemoveDialog& cDialog) { cDialog.findChild<QPushButton*>("cancelButton")->click(); });
        QTest::mouseClick(Form().m_pwAddRemove, Qt::LeftButton);
        EXPECT_TRUE(cDriver.Acted());
    }
    EXPECT_TRUE(UndoLabels().empty());
    std::vector<SAssetInfo> vOffered;
    dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
        [&](CAssetAddRemoveDialog& cDialog)
        {
            // The offered list is stored before the buttons change it. It serves below to tell the
            // masks that existed before from the new one.
            vOffered = cDialog.m_asAssets;
            auto* pList = cDialog.findChild<QListWidget*>("m_pwList");
            pList->item(0)->setSelected(true);
            cDialog.findChild<QPushButton*>("m_pwDuplicate")->click();
            cDialog.findChild<QPushButton*>("okButton")->click();
        });
    QTest::mouseClick(Form().m_pwAddRemove, Qt::LeftButton);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_EQ(vOffered.size(), 2u);
    EXPECT_EQ(vOffered[0].m_strName, "Terrain");
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"masks change"});
    ASSERT_EQ(Masks().size(), 3u);
    EXPECT_EQ(Form().m_pwNameCombo->currentText().toStdString(),
              Masks()[static_cast<size_t>(m_cPane.GetCurrentIndex())].m_strName);
    // The new mask's id is not known in advance. That the current mask has neither of the two
    // offered ids proves it is the one the dialog added.
    EXPECT_NE(Masks()[static_cast<size_t>(m_cPane.GetCurrentIndex())].m_nId, vOffered[0].m_nId);
    EXPECT_NE(Masks()[static_cast<size_t>(m_cPane.GetCurrentIndex())].m_nId, vOffered[1].m_nId);
}

// What the pane made is what a saved document's "Assets" holds.
TEST(AssetMaskPaneDocument, TheSavedDocumentHoldsTheMasksThePaneMade)
{
    dvtest::SysApp().Clear();
    dvtest::TempDir cDir;
    const std::string strGrass = cDir.File("grass.TGA");
    ASSERT_TRUE(dvtest::WriteRamp(strGrass, 8, 8, FIF_TARGA));
    CTreeDocument cDocument;
    CAssetMaskPane cPane;
    // The pane works on the document's own model here, so what it writes is what the document
    // saves.
    cPane.SelectionChanged(&cDocument.GetModel());
    ASSERT_TRUE(dvtest::DropFile(cPane, QString::fromStdString(strGrass)));
    // Setting the value outside a drag does not reach the mask, and the signal on the next line
    // commits it. The duplicate made afterwards must carry the 0.25 as well.
    cPane.GetSpinBox(CAssetMaskPane::FUZZINESS)->setValue(0.25);
    emit cPane.GetSpinBox(CAssetMaskPane::FUZZINESS)->editingFinished();
    dvtest::MenuAction(*cPane.GetForm()->m_pwCopyPaste, 3)->trigger();
    const std::string strPath = cDir.File("masks.dvm");
    ASSERT_TRUE(cDocument.SaveFile(strPath, false, false));

    pugi::xml_document cXml;
    // The saved file is compressed, so it is unpacked to text before being parsed.
    ASSERT_TRUE(cXml.load_string(dvtest::Inflate(strPath).c_str()));
    std::vector<std::string> vNames;
    std::vector<int> vIds;
    for (const pugi::xml_node cMask : cXml.document_element().child("Assets").children("Mask"))
    {
        vNames.push_back(cMask.attribute("Name").value());
        vIds.push_back(cMask.attribute("ID").as_int());
        // Terrain came with the library and has neither the dropped file nor the changed
        // fuzziness, so only its name and id are collected.
        if (vNames.back() == "Terrain")
            continue;
        EXPECT_EQ(cMask.child("Type").text().as_int(), 2) << vNames.back();
        EXPECT_FLOAT_EQ(cMask.child("Fuzziness").text().as_float(), 0.25f) << vNames.back();
        const std::string strFile = cMask.child_value("Filename");
        // Only the last nine characters, the length of "grass.TGA", are compared. The test does
        // not depend on the folder part of the stored path.
        EXPECT_EQ(strFile.substr(strFile.size() - 9), "grass.TGA") << strFile;
    }
    EXPECT_EQ(vNames, (std::vector<std::string>{"Terrain", "grass", "grass 2"}));
    const std::vector<CAssets::SMask>& vMasks = cDocument.GetModel().GetAssets()->Masks();
    // The counts are asserted first because the loop uses one index for both lists. Equal ids at
    // equal positions show that the order was saved too.
    ASSERT_EQ(vIds.size(), vMasks.size());
    for (size_t i = 0; i < vIds.size(); ++i)
        EXPECT_EQ(vIds[i], vMasks[i].m_nId);
    // The pane lets go of the model while the document is still alive, so it is no longer bound
    // when the two are destroyed.
    cPane.SelectionChanged(nullptr);
    dvtest::SysApp().Clear();
}

TEST_F(AssetMaskPane, TheDragRecordCarriesKindIndexAndId)
{
    Assets().MakeNewMask("B", -1);
    // The id 42 differs from the index 2, so a record with the two numbers swapped would fail.
    Assets().MakeNewMask("C", 42);
    Bind();
    Form().m_pwNameCombo->setCurrentIndex(2);
    const std::vector<char> vBytes = m_cPane.DragData();
    // Three 32-bit integers take 12 bytes. The size is asserted before the copy so that it cannot
    // read past the end of the data.
    ASSERT_EQ(vBytes.size(), 12u);
    std::int32_t anValues[3] = {};
    // The bytes are copied into integers because a char buffer need not be aligned for them, and
    // reading it through an int pointer would not be valid C++.
    std::memcpy(anValues, vBytes.data(), 12);
    EXPECT_EQ(anValues[0], 4);
    EXPECT_EQ(anValues[1], 2);
    EXPECT_EQ(anValues[2], 42);
}
} // namespace
