// Whole materials of the material pane without a display: new ones from image files with their
// companion maps, the copy menu and the drag record.
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/MaterialCompanionMaps.h"
#include "ui/widgets/AssetDragData.h"

#include "tests/support/TempDir.h"
#include "tests/ui/assets/MaterialPaneFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives the material pane through its own controls and reads the outcome from the model's
// library. A test fills the library with AddRecords, hands the model to the pane with
// SelectionChanged, then clicks the add button, triggers a copy menu entry or steps the name list.
// The file dialog is replaced by a chooser installed on SysApp, which must be in place before the
// click. Results are checked in the records, in the undo labels and in the name list, so an edit
// that reaches one but not the others fails.
class AssetMaterialPaneManage : public dvtest::MaterialPaneFixture
{
protected:
    CAssets::SMaterial& Record(size_t uiIndex) { return m_cModel.GetAssets()->Materials()[uiIndex]; }
    // Answers the next "Open Map" dialog with the files.
    void ChooseFiles(const std::vector<std::string>& vFiles)
    {
        // The file list is captured by value because the chooser runs at the later click, after
        // this method has returned. An empty list stands for a cancelled dialog.
        dvtest::SysApp().SetOpenFilesChooser(
            [this, vFiles](QWidget*, const std::string& strCaption, const std::string&)
            {
                m_vCaptions.push_back(strCaption);
                return vFiles;
            });
    }
    void Trigger(int nData)
    {
        // Entries are found by their data number, not their text: 0 copies, 1 pastes over the
        // current material, 2 pastes as a new one, 3 duplicates and 4 pastes the map adjustments.
        // A number without an entry triggers nothing and raises no error here.
        for (QAction* pAction : m_cPane.GetForm()->m_pwCopyPaste->actions())
        {
            if (pAction->data().toInt() == nData)
                pAction->trigger();
        }
    }

    dvtest::TempDir m_cDir;
    std::vector<std::string> m_vCaptions;
};

TEST(MaterialAssetName, TheExtensionComesFromTheFileNameOnly)
{
    // Both slash kinds end a folder, and only the last dot after the folder starts an extension:
    // "a.v2/leaf" stays "leaf", while "twig.old.png" loses just ".png".
    const struct
    {
        const char* m_pszPath;
        const char* m_pszName;
    } asCases[] = {{"/maps/bark.png", "bark"}, {"a.v2/leaf", "leaf"},
                   {"a.v2/leaf.tga", "leaf"},  {"C:\\tex.d\\twig.old.png", "twig.old"},
                   {"plain", "plain"},         {"/maps.v1/bark", "bark"}};
    for (const auto& s : asCases)
        EXPECT_EQ(dvassets::AssetNameOf(s.m_pszPath), s.m_pszName) << s.m_pszPath;
}

TEST_F(AssetMaterialPaneManage, AnAlbedoImageGivesItsMaterialWithTheCompanionsBesideIt)
{
    // The content is not an image. File names and their presence are enough to fill the records.
    for (const char* pszName : {"tree_Albedo.tga", "tree_Normal.tga", "tree_Roughness.tga"})
        m_cDir.WriteFile(pszName, "x");
    m_cPane.SelectionChanged(&m_cModel);
    ChooseFiles({m_cDir.File("tree_Albedo.tga")});
    QTest::mouseClick(m_cPane.GetForm()->m_pwAddSpecial, Qt::LeftButton);
    EXPECT_EQ(m_vCaptions, std::vector<std::string>{"Open Map"});
    ASSERT_EQ(RecordNames(), std::vector<std::string>{"tree"});
    const CAssets::SMaterial& sTree = Record(0);
    EXPECT_EQ(sTree.m_aMaps[MAP_COLOR].m_strTexFilename, m_cDir.File("tree_Albedo.tga"));
    EXPECT_EQ(sTree.m_aMaps[MAP_NORMAL].m_strTexFilename, m_cDir.File("tree_Normal.tga"));
    // Roughness is the opposite of gloss, so the file goes into the gloss slot with the invert
    // flag set.
    const CAssets::SMaterial::SMap& sGloss = sTree.m_aMaps[MAP_GLOSS];
    EXPECT_EQ(sGloss.m_strTexFilename, m_cDir.File("tree_Roughness.tga"));
    EXPECT_TRUE(sGloss.HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    EXPECT_EQ(sGloss.m_vecColor.x, 1.0f);
    EXPECT_EQ(sGloss.m_vecColor.y, 0.0f);
    EXPECT_EQ(sGloss.m_vecColor.z, 0.0f);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"add material"});
    EXPECT_EQ(ComboTexts(), std::vector<std::string>{"tree"});
}

TEST_F(AssetMaterialPaneManage, EveryChosenFileGivesOneMaterialAndTheLastIsShown)
{
    // A file that does not exist still names a material, without maps; a folder with a dot keeps its
    // name out of the material's; the suffixes are case sensitive.
    m_cDir.WriteFile("bark_Color.png", "x");
    std::filesystem::create_directories(m_cDir.File("a.v2"));
    m_cDir.WriteFile("a.v2/leaf_Color", "x");
    AddRecords({"Old"});
    m_cPane.SelectionChanged(&m_cModel);
    // Of the four, gone_Color.png and twig_color.png are never written to disk. The lower case
    // "_color" is not taken as a suffix, so it stays in the name "twig_color".
    ChooseFiles({m_cDir.File("bark_Color.png"), m_cDir.File("gone_Color.png"), m_cDir.File("a.v2/leaf_Color"),
                 m_cDir.File("twig_color.png")});
    QTest::mouseClick(m_cPane.GetForm()->m_pwAddSpecial, Qt::LeftButton);
    ASSERT_EQ(RecordNames(), (std::vector<std::string>{"Old", "bark", "gone", "leaf", "twig_color"}));
    // One undo step for each file, not one for the whole choice.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>(4, "add material"));
    EXPECT_EQ(Record(1).m_aMaps[MAP_COLOR].m_strTexFilename, m_cDir.File("bark_Color.png"));
    for (const CAssets::SMaterial::SMap& sMap : Record(2).m_aMaps)
        EXPECT_TRUE(sMap.m_strTexFilename.empty());
    // Four materials are added but a single show request is recorded, for the last one, and by id
    // instead of index.
    const auto vShown = dvtest::SysApp().ShownAssets();
    ASSERT_EQ(vShown.size(), 1u);
    EXPECT_EQ(vShown[0].m_nType, 1);
    EXPECT_EQ(vShown[0].m_nValue, Record(4).m_nId);
    EXPECT_FALSE(vShown[0].m_bIsIndex);
    EXPECT_TRUE(m_cModel.GetAssets()->HasChanged());

    // Cancelled: nothing.
    dvtest::SysApp().Clear();
    ChooseFiles({});
    QTest::mouseClick(m_cPane.GetForm()->m_pwAddSpecial, Qt::LeftButton);
    EXPECT_TRUE(UndoLabels().empty());
    // "Old" and the four added above.
    EXPECT_EQ(RecordNames().size(), 5u);
}

TEST_F(AssetMaterialPaneManage, PasteKeepsTheTargetAndPasteNewAndDuplicateMakeUniqueShownMaterials)
{
    // A leading star marks a set in these name lists; RecordNames writes it back the same way.
    AddRecords({"Bark", "*Set", "Leaf"});
    Record(0).m_bTwoSided = true;
    Record(0).m_aMaps[MAP_NORMAL].m_strTexFilename = "bark_Normal.png";
    Record(0).m_aMaps[MAP_NORMAL].m_fTexContrast = 0.5f;
    const int nLeafId = Record(2).m_nId;
    m_cPane.SelectionChanged(&m_cModel);
    // Copying changes no record, so it must leave no undo step.
    Trigger(0);
    EXPECT_TRUE(UndoLabels().empty());
    for (QAction* pAction : m_cPane.GetForm()->m_pwCopyPaste->actions())
        EXPECT_TRUE(pAction->isEnabled()) << pAction->text().toStdString();

    // One step goes from index 0 to 2, because the set at index 1 is not in the list.
    // GetCurrentIndex counts library records, not list rows.
    QTest::keyClick(Combo(), Qt::Key_Down);
    ASSERT_EQ(m_cPane.GetCurrentIndex(), 2);
    Trigger(1);
    // The paste takes over the contents only. Name and id stay, so whatever refers to the material
    // by id still finds it.
    EXPECT_EQ(Record(2).m_strName, "Leaf");
    EXPECT_EQ(Record(2).m_nId, nLeafId);
    EXPECT_TRUE(Record(2).m_bTwoSided);
    EXPECT_EQ(Record(2).m_aMaps[MAP_NORMAL].m_strTexFilename, "bark_Normal.png");

    Trigger(2);
    ASSERT_EQ(RecordNames(), (std::vector<std::string>{"Bark", "*Set", "Leaf", "Bark 2"}));
    EXPECT_TRUE(Record(3).m_bTwoSided);
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 3);
    EXPECT_EQ(Combo()->currentText(), "Bark 2");

    Trigger(3);
    // The copy of "Bark 2" becomes "Bark 3", not "Bark 2 2": the trailing number is replaced by
    // the next free one.
    ASSERT_EQ(RecordNames(), (std::vector<std::string>{"Bark", "*Set", "Leaf", "Bark 2", "Bark 3"}));
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 4);
    std::vector<int> vIds;
    for (const CAssets::SMaterial& sRecord : m_cModel.GetAssets()->Materials())
        vIds.push_back(sRecord.m_nId);
    for (size_t i = 0; i < vIds.size(); ++i)
        for (size_t j = i + 1; j < vIds.size(); ++j)
            EXPECT_NE(vIds[i], vIds[j]);
    EXPECT_EQ(UndoLabels(),
              (std::vector<std::string>{"paste material", "paste material", "duplicate material"}));
}

TEST_F(AssetMaterialPaneManage, SlotsArrivingBetweenTheNewMaterialsTwoRefreshesKeepStill)
{
    AddRecords({"Bark"});
    m_cPane.SelectionChanged(&m_cModel);
    // Queued before the duplicate, delivered while it lets pending events run.
    QMetaObject::invokeMethod(&m_cPane, "AddMesh", Qt::QueuedConnection);
    Trigger(3);
    // Nothing is left waiting: the call came during the ending and did nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"duplicate material"});
    // Checked on both the source and the copy, since a late AddMesh could have landed on either.
    for (const CAssets::SMaterial& sRecord : m_cModel.GetAssets()->Materials())
        EXPECT_TRUE(sRecord.m_vSupplementalCutoutMeshIds.empty()) << sRecord.m_strName;
}

TEST_F(AssetMaterialPaneManage, AcceptedListsWithGoneIdsOrEmptyNamesLoseNothing)
{
    AddRecords({"Bark", "Leaf"});
    Record(0).m_bTwoSided = true;
    m_cPane.SelectionChanged(&m_cModel);
    std::vector<SAssetInfo> vEntries;
    m_cModel.GetAssets()->GetMaterialAssets(vEntries);
    // Bark renamed to nothing, a copy of a material the library no longer holds, an id it never held.
    vEntries[0].m_strName.clear();
    SAssetInfo sCopyOfGone;
    sCopyOfGone.m_strName = "Copy";
    sCopyOfGone.m_nDuplicateOf = 999;
    SAssetInfo sUnknown;
    sUnknown.m_strName = "Unknown";
    sUnknown.m_nId = 998;
    vEntries.push_back(sCopyOfGone);
    vEntries.push_back(sUnknown);
    // Entry by entry: the empty name leaves "Bark" as it was, "Leaf" is unchanged, "Copy" becomes
    // a new material with default values because its source 999 is absent, and the entry with id
    // 998 is dropped.
    m_cPane.ApplyMaterialList(vEntries, -1);
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"Bark", "Leaf", "Copy"}));
    EXPECT_TRUE(Record(0).m_bTwoSided);
    EXPECT_FALSE(Record(2).m_bTwoSided);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"materials change"});
    EXPECT_EQ(Combo()->currentText(), "Copy");
}

TEST_F(AssetMaterialPaneManage, PastedMapAdjustmentsLeaveFilesColoursAndSwitches)
{
    AddRecords({"Bark", "Leaf"});
    // This reference and sTarget are used across the paste, which is possible because entry 4 adds
    // no material.
    CAssets::SMaterial::SMap& sSource = Record(0).m_aMaps[MAP_COLOR];
    sSource.m_strTexFilename = "bark.png";
    sSource.m_fTexBrightness = 0.25f;
    sSource.m_fTexMax = 0.75f;
    sSource.m_nTexSource = 3;
    sSource.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT_GREEN, true);
    // Switched off in the source only, so the check below can tell a kept switch from a pasted
    // one.
    sSource.SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
    CAssets::SMaterial::SMap& sTarget = Record(1).m_aMaps[MAP_COLOR];
    sTarget.m_strTexFilename = "leaf.png";
    sTarget.m_vecColor = OrlVec3(0.5f, 0.25f, 0.125f);
    m_cPane.SelectionChanged(&m_cModel);
    Trigger(0);
    QTest::keyClick(Combo(), Qt::Key_Down);
    Trigger(4);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"paste map adjustments"});
    EXPECT_FLOAT_EQ(sTarget.m_fTexBrightness, 0.25f);
    EXPECT_FLOAT_EQ(sTarget.m_fTexMax, 0.75f);
    EXPECT_EQ(sTarget.m_nTexSource, 3);
    EXPECT_TRUE(sTarget.HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT_GREEN));
    EXPECT_TRUE(sTarget.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED));
    EXPECT_EQ(sTarget.m_strTexFilename, "leaf.png");
    EXPECT_FLOAT_EQ(sTarget.m_vecColor.y, 0.25f);
    EXPECT_EQ(Record(1).m_strName, "Leaf");
}

TEST_F(AssetMaterialPaneManage, PasteNewIntoALibraryOfOnlySetsMakesOneMaterial)
{
    AddRecords({"Bark"});
    m_cPane.SelectionChanged(&m_cModel);
    Trigger(0);
    // Done after the copy, so something can still be pasted while the library has no plain
    // material left. The flag is written past the pane, hence the UpdateControls call.
    m_cModel.GetAssets()->Materials()[0].m_bGroup = true;
    m_cPane.UpdateControls();
    ASSERT_EQ(ComboTexts(), std::vector<std::string>{"No materials"});
    Trigger(2);
    // The set's name still counts as taken, so the new material is "Bark 2".
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"*Bark", "Bark 2"}));
    EXPECT_EQ(ComboTexts(), std::vector<std::string>{"Bark 2"});
    EXPECT_FALSE(Record(1).m_bGroup);
}

TEST_F(AssetMaterialPaneManage, TheDragRecordIsTheKindTheIndexAndTheId)
{
    AddRecords({"A", "B", "C"});
    CAssets* pAssets = m_cModel.GetAssets();
    // The id is made different from the index 2 so that a mix-up of the two shows. ComputeMapping
    // follows because the id was changed directly in the record.
    pAssets->Materials()[2].m_nId = 17;
    pAssets->ComputeMapping();
    m_cPane.SelectionChanged(&m_cModel);
    QTest::keyClick(Combo(), Qt::Key_Down);
    QTest::keyClick(Combo(), Qt::Key_Down);
    ASSERT_EQ(m_cPane.GetCurrentIndex(), 2);
    // The caller owns the returned data.
    const std::unique_ptr<QMimeData> pData(m_cPane.MakeDragData());
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(pData->formats(), QStringList{"DV_Material"});
    const QByteArray aBytes = pData->data("DV_Material");
    // Three 32-bit integers of four bytes each.
    ASSERT_EQ(aBytes.size(), 12);
    std::int32_t anValues[3] = {};
    // Copied out instead of cast, as the byte array promises no alignment for integers.
    std::memcpy(anValues, aBytes.constData(), sizeof(anValues));
    EXPECT_EQ(std::vector<int>(anValues, anValues + 3), (std::vector<int>{1, 2, 17}));
    // The reader on the drop side must get the same id back from the record.
    CTreeModel::SAssetDragDrop sDrop;
    ASSERT_TRUE(ReadAssetDragDrop(*pData, sDrop));
    EXPECT_EQ(sDrop.m_nID, 17);

    // Nothing to drag without a material.
    CAssetMaterialPane cEmpty;
    EXPECT_EQ(cEmpty.MakeDragData(), nullptr);
}
} // namespace
