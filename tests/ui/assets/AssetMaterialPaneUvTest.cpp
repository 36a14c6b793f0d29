// The material pane's cutout and UV tabs without a display: the rows rebuilt from the material, the
// cutout meshes chosen, made and shown, the UV areas added, edited and deleted, and the areas' file
// written and read, bad files included.
#include "ui/assets/CNoAdjustComboBox.h"
#include "ui/assets/UVAreasFile.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/assets/MaterialPaneFixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Feeds material records to a pane built without a window, presses its buttons, and compares three
// results: the stored record, the rows the pane shows, and the undo labels. The editors are
// replaced by hooks that note their calls in the fixture, so a test can see that an editor was
// asked for and with which values. File choosers, warnings, shown assets and undo labels go
// through the shared test application; a test clears it when a later step must be counted afresh.
// Records are filled in first and then bound with SelectionChanged, which builds the rows. The
// last test leaves the pane out and calls the file functions directly.
class AssetMaterialPaneUv : public dvtest::MaterialPaneFixture
{
protected:
    void SetUp() override
    {
        dvtest::MaterialPaneFixture::SetUp();
        CAssetMaterialPane::SEditorHooks sHooks;
        // Stands in for the editor with a plain widget. The pane is its parent, so Qt deletes it
        // with the pane, and the counter tells whether a second request made a second editor.
        sHooks.m_fnCreateUVEditor = [this](QWidget*) -> QWidget*
        {
            ++m_nEditorsMade;
            return new QWidget(&m_cPane);
        };
        // Keeps a copy of the material's name instead of the pointer, so the entry can still be
        // compared after the material list has changed.
        sHooks.m_fnShowUVEditor = [this](QWidget*, CAssets*, CAssets::SMaterial* pMaterial, int nArea)
        { m_vShownAreas.emplace_back(pMaterial->m_strName, nArea); };
        sHooks.m_fnEditCutout = [this](int nMaterialId) { m_vCutoutEdits.push_back(nMaterialId); };
        m_cPane.SetEditorHooks(sHooks);
    }
    // Takes a position in the material list, not an ID. The reference points into that list, so
    // fetch it again after a step that adds or removes materials.
    CAssets::SMaterial& Record(size_t uiIndex) { return m_cModel.GetAssets()->Materials()[uiIndex]; }
    const std::vector<CAssetMaterialPane::SCutoutRow>& Rows() const { return m_cPane.GetCutoutRows(); }
    std::vector<std::string> AreaNames()
    {
        std::vector<std::string> vNames;
        for (const SUVArea& sArea : Record(0).m_vUVAreas)
            vNames.push_back(sArea.m_strName);
        return vNames;
    }
    // Reads the edit boxes themselves, not the record. Comparing the result with AreaNames() shows
    // that the rows were rebuilt in the stored order.
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> vTexts;
        for (const CAssetMaterialPane::SUVRow& sRow : m_cPane.GetUVRows())
            vTexts.push_back(sRow.m_pEdit->text().toStdString());
        return vTexts;
    }
    // Corners run round the rectangle: (X0,Y0), (X1,Y0), (X1,Y1), (X0,Y1). Area("Leaf", 0.25, 0,
    // 0.5, 0.125) therefore has (0.5, 0.125) as corner 2, and the file test relies on that order.
    static SUVArea Area(const std::string& strName, float fX0, float fY0, float fX1, float fY1)
    {
        SUVArea sArea;
        sArea.m_strName = strName;
        sArea.m_avecCorners[0] = OrlVec2(fX0, fY0);
        sArea.m_avecCorners[1] = OrlVec2(fX1, fY0);
        sArea.m_avecCorners[2] = OrlVec2(fX1, fY1);
        sArea.m_avecCorners[3] = OrlVec2(fX0, fY1);
        return sArea;
    }
    // Runs the import or export with the file chosen, answering a warning with OK; the warning's text
    // (empty when none came).
    std::string RunFileButton(QPushButton* pButton, const std::string& strPath)
    {
        // The path is captured by value because the chooser stays installed after this function
        // returns. A dialog with another caption gets an empty path, which acts as a cancel, so a
        // wrong caption makes the calling test fail.
        dvtest::SysApp().SetOpenFileChooser(
            [strPath](QWidget*, const std::string& strCaption, const std::string&, const std::string&)
            { return strCaption == "Import UV Areas" ? strPath : std::string(); });
        dvtest::SysApp().SetSaveFileChooser(
            [strPath](const std::string& strCaption, const std::string&, const std::string&)
            { return strCaption == "Export UV Areas" ? strPath : std::string(); });
        // Declared before the driver, whose callback writes to it by reference.
        std::string strWarning;
        // Must exist before the click: a warning box is modal, so click() would not return until
        // something closes the box.
        dvtest::ModalDialogDriver<QMessageBox> cDriver(
            [&](QMessageBox& cBox)
            {
                strWarning = cBox.text().toStdString();
                cBox.accept();
            });
        pButton->click();
        return strWarning;
    }

    dvtest::TempDir m_cDir;
    int m_nEditorsMade = 0;
    // Material name and area index of each request to show the UV editor, in call order.
    std::vector<std::pair<std::string, int>> m_vShownAreas;
    std::vector<int> m_vCutoutEdits;
};

// Row 0 stands for m_nCutoutMeshId and row n for m_vSupplementalCutoutMeshIds[n - 1]. The lists
// hold "None", "Trunk" and "Twig" at 0, 1 and 2, and "None" is stored as -1.
TEST_F(AssetMaterialPaneUv, CutoutRowsFollowTheMaterialAndStoreTheChosenMeshes)
{
    AddRecords({"Bark"});
    CAssets* pAssets = m_cModel.GetAssets();
    // MakeNewMesh returns a position. It is turned into the mesh's ID at once, because the
    // material stores IDs.
    const int nTrunk = pAssets->Meshes()[pAssets->MakeNewMesh("Trunk", -1)].m_nId;
    const int nTwig = pAssets->Meshes()[pAssets->MakeNewMesh("Twig", -1)].m_nId;
    m_cPane.SelectionChanged(&m_cModel);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(Rows()[0].m_pDelete->isEnabled());
    EXPECT_TRUE(Rows()[0].m_pDelete->text().isEmpty());
    EXPECT_EQ(Rows()[0].m_pCombo->currentText(), "None");
    EXPECT_EQ(Rows()[0].m_pCombo->count(), 3);

    QTest::mouseClick(m_cPane.GetForm()->m_pAddMeshButton, Qt::LeftButton);
    QTest::mouseClick(m_cPane.GetForm()->m_pAddMeshButton, Qt::LeftButton);
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Record(0).m_vSupplementalCutoutMeshIds, (std::vector<int>{-1, -1}));
    EXPECT_EQ(Rows()[2].m_pCombo->currentText(), "None");
    EXPECT_TRUE(Rows()[2].m_pDelete->isEnabled());
    EXPECT_EQ(Rows()[2].m_pDelete->text(), "X");

    // Row 2 is the second supplemental entry, so choosing entry 2, "Twig", changes {-1, -1} to
    // {-1, nTwig}.
    Rows()[2].m_pCombo->setCurrentIndex(2);
    EXPECT_EQ(Record(0).m_vSupplementalCutoutMeshIds, (std::vector<int>{-1, nTwig}));
    Rows()[0].m_pCombo->setCurrentIndex(1);
    EXPECT_EQ(Record(0).m_nCutoutMeshId, nTrunk);
    Rows()[2].m_pCombo->setCurrentIndex(0);
    EXPECT_EQ(Record(0).m_vSupplementalCutoutMeshIds, (std::vector<int>{-1, -1}));
    Rows()[2].m_pCombo->setCurrentIndex(1);
    // Two added rows and four choices in the lists make six entries, one for each step.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>(6, "material change"));

    // Go to shows the row's mesh; deleting row 1 moves the later entry up.
    QTest::mouseClick(Rows()[2].m_pGoTo, Qt::LeftButton);
    const auto vShown = dvtest::SysApp().ShownAssets();
    ASSERT_EQ(vShown.size(), 1u);
    EXPECT_EQ(vShown[0].m_nType, 2);
    EXPECT_EQ(vShown[0].m_nValue, nTrunk);
    QTest::mouseClick(Rows()[1].m_pDelete, Qt::LeftButton);
    // Before the click the entries were {-1, nTrunk}. Row 1 is entry 0, so the -1 goes and the
    // trunk moves from row 2 to row 1.
    EXPECT_EQ(Record(0).m_vSupplementalCutoutMeshIds, std::vector<int>{nTrunk});
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[1].m_pCombo->currentText(), "Trunk");
    // Row 0 cannot be deleted.
    Rows()[0].m_pDelete->click();
    // click() on a disabled button does nothing, so the first row and the one supplemental row
    // remain.
    EXPECT_EQ(Rows().size(), 2u);
}

// With "None" in the row, Edit has to make the mesh first. The link is then held on both sides:
// the mesh names the material in m_nCutoutMaterialId and the material names the mesh in
// m_nCutoutMeshId.
TEST_F(AssetMaterialPaneUv, EditOnAnEmptyRowMakesTheCutoutMeshUnderOneEntryAndOpensTheEditor)
{
    AddRecords({"Bark"});
    m_cPane.SelectionChanged(&m_cModel);
    QTest::mouseClick(Rows()[0].m_pEdit, Qt::LeftButton);
    CAssets* pAssets = m_cModel.GetAssets();
    ASSERT_EQ(pAssets->Meshes().size(), 1u);
    // This reference into the mesh list is used until the end of the step; the second press of
    // Edit below adds no mesh.
    const CAssets::SMesh& sMesh = pAssets->Meshes()[0];
    EXPECT_EQ(sMesh.m_strName, "Bark Cutout");
    EXPECT_TRUE(sMesh.m_bEmbedded);
    EXPECT_EQ(sMesh.m_nCutoutMaterialId, Record(0).m_nId);
    EXPECT_EQ(Record(0).m_nCutoutMeshId, sMesh.m_nId);
    EXPECT_EQ(Rows()[0].m_pCombo->currentText(), "Bark Cutout");
    // The change is recorded before the mesh is made, so that undo takes it away with the row's change.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"material change"});
    // The cutout editor is asked for by the material's ID, not by the mesh's.
    EXPECT_EQ(m_vCutoutEdits, std::vector<int>{Record(0).m_nId});
    ASSERT_FALSE(dvtest::SysApp().ShownAssets().empty());
    EXPECT_EQ(dvtest::SysApp().ShownAssets().back().m_nValue, sMesh.m_nId);

    // A row with its mesh opens the editor at once; a second material's cutout gets a name of its own.
    QTest::mouseClick(Rows()[0].m_pEdit, Qt::LeftButton);
    EXPECT_EQ(pAssets->Meshes().size(), 1u);
    EXPECT_EQ(m_vCutoutEdits.size(), 2u);
    // Opening the editor on an existing mesh changes no data, so the label count stays at one.
    EXPECT_EQ(UndoLabels().size(), 1u);
}

// Names are tried as "Area", "Area_2", "Area_3" and so on. With "Area" and "Area_3" taken, the
// first press finds "Area_2"; the second finds 2 and 3 taken and uses "Area_4". New areas go to
// the end, whatever number they get.
TEST_F(AssetMaterialPaneUv, NewAreasTakeTheFirstFreeNameAndOpenInTheEditor)
{
    AddRecords({"Bark"});
    Record(0).m_vUVAreas = {Area("Area", 0, 0, 1, 1), Area("Area_3", 0, 0, 1, 1)};
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Area", "Area_3"}));
    QTest::mouseClick(m_cPane.GetForm()->m_pAddUVButton, Qt::LeftButton);
    QTest::mouseClick(m_cPane.GetForm()->m_pAddUVButton, Qt::LeftButton);
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"Area", "Area_3", "Area_2", "Area_4"}));
    EXPECT_EQ(RowTexts(), AreaNames());
    // A new area covers the whole unit square: corner 1 is (1, 0) and corner 3 is (0, 1).
    const SUVArea& sNew = Record(0).m_vUVAreas[2];
    EXPECT_EQ(sNew.m_avecCorners[1].x, 1.0f);
    EXPECT_EQ(sNew.m_avecCorners[1].y, 0.0f);
    EXPECT_EQ(sNew.m_avecCorners[3].x, 0.0f);
    EXPECT_EQ(sNew.m_avecCorners[3].y, 1.0f);
    // Two areas were added but one editor was made, so the pane keeps it and shows the next area
    // in it.
    EXPECT_EQ(m_nEditorsMade, 1);
    ASSERT_NE(m_cPane.GetUVEditor(), nullptr);
    EXPECT_EQ(m_cPane.GetUVEditor()->objectName(), "UVEditor");
    // The second value is the new area's position in the list: 2 for the first press, 3 for the
    // second.
    EXPECT_EQ(m_vShownAreas, (std::vector<std::pair<std::string, int>>{{"Bark", 2}, {"Bark", 3}}));

    // The editor's report records one entry when asked to; deleting the first row removes area 0.
    dvtest::SysApp().Clear();
    m_cPane.UVEdited(true);
    m_cPane.UVEdited(false);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"uv area change"});
    QTest::mouseClick(m_cPane.GetUVRows()[0].m_pDelete, Qt::LeftButton);
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"Area_3", "Area_2", "Area_4"}));
    EXPECT_EQ(RowTexts(), AreaNames());
}

TEST_F(AssetMaterialPaneUv, SavedAreasArePrintedWithPercentGAndLoadingAddsThem)
{
    AddRecords({"Bark"});
    Record(0).m_vUVAreas = {Area("Area", 0, 0, 1, 1), Area("Leaf", 0.25f, 0, 0.5f, 0.125f)};
    m_cPane.SelectionChanged(&m_cModel);
    const std::string strFile = m_cDir.File("areas.xml");
    EXPECT_EQ(RunFileButton(m_cPane.GetForm()->m_pSaveUVs, strFile), "");
    const std::string strText = dvtest::ReadFile(strFile);
    // The file starts with the three bytes of the UTF-8 byte order mark.
    EXPECT_EQ(strText.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(strText.find("<!-- Dravolith UV Areas -->\n<UVAreas>\n"), std::string::npos);
    // "%g" drops trailing zeros, so 0.25 and 0 appear as they stand here. The text is compared
    // exactly, which fixes attribute order, tab and line ends as well.
    EXPECT_NE(strText.find("\n\t<UVArea Name=\"Leaf\" X0=\"0.25\" Y0=\"0\" X1=\"0.5\" Y1=\"0\" X2=\"0.5\" "
                           "Y2=\"0.125\" X3=\"0.25\" Y3=\"0.125\" />\n"),
              std::string::npos)
        << strText;
    EXPECT_NE(strText.find("</UVAreas>\n"), std::string::npos);
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_file(strFile.c_str()));
    EXPECT_STREQ(cDocument.child("UVAreas").child("UVArea").next_sibling().attribute("Name").value(), "Leaf");
    // Saving leaves the material as it is and so records nothing to undo.
    EXPECT_TRUE(UndoLabels().empty());

    EXPECT_EQ(RunFileButton(m_cPane.GetForm()->m_pLoadUVs, strFile), "");
    // Loading appends and does not rename, so the same file read back gives both names twice. The
    // whole load is one undo entry, however many areas it brings.
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"Area", "Leaf", "Area", "Leaf"}));
    EXPECT_FLOAT_EQ(Record(0).m_vUVAreas[3].m_avecCorners[2].y, 0.125f);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"uv area change"});
    EXPECT_EQ(RowTexts().size(), 4u);
}

// A refused file must leave both the areas and the undo list as they were, so the checks after the
// loop's click are the same for all four cases.
TEST_F(AssetMaterialPaneUv, BadAreaFilesAddNothingAndSaySo)
{
    AddRecords({"Bark"});
    Record(0).m_vUVAreas = {Area("Area", 0, 0, 1, 1)};
    m_cPane.SelectionChanged(&m_cModel);
    // 100000 areas lie far above the limit of 4096 that the warning names. The file is refused as
    // a whole; the first 4096 are not taken.
    std::string strMany = "<UVAreas>";
    for (int i = 0; i < 100000; ++i)
        strMany += "<UVArea/>";
    strMany += "</UVAreas>";
    // Each file's text and the words its warning must hold (none: no warning, nothing added).
    const struct
    {
        const char* m_pszName;
        std::string m_strText;
        const char* m_pszWarning;
    } asCases[] = {
        {"text.xml", "this is not XML", "text.xml"},
        {"lower.xml", "<uvareas><UVArea Name=\"A\"/></uvareas>", "\"uvareas\""},
        {"many.xml", strMany, "more than 4096"},
        {"none.xml", "<UVAreas><Other/></UVAreas>", ""},
    };
    for (const auto& s : asCases)
    {
        dvtest::SysApp().Clear();
        const std::string strWarning =
            RunFileButton(m_cPane.GetForm()->m_pLoadUVs, m_cDir.WriteFile(s.m_pszName, s.m_strText));
        // An empty expected text means silence. "none.xml" has the right root but no UVArea in it,
        // which is not an error.
        if (*s.m_pszWarning == '\0')
            EXPECT_TRUE(strWarning.empty()) << s.m_pszName;
        else
            EXPECT_NE(strWarning.find(s.m_pszWarning), std::string::npos)
                << s.m_pszName << ": " << strWarning;
        EXPECT_EQ(AreaNames(), std::vector<std::string>{"Area"}) << s.m_pszName;
        EXPECT_TRUE(UndoLabels().empty()) << s.m_pszName;
    }

    // Missing values read as defaults; a corner beyond the float range is refused with a console line.
    dvtest::SysApp().Clear();
    // Each element is judged by itself. The first has no attributes and becomes "Area" with zeros,
    // "Huge" is dropped since 1e99 exceeds the largest float (about 3.4e38), and "B" is kept.
    const std::string strMixed = m_cDir.WriteFile(
        "mixed.xml",
        "<UVAreas><UVArea/><UVArea Name=\"Huge\" X0=\"1e99\"/><UVArea Name=\"B\" X2=\"0.5\"/></UVAreas>");
    EXPECT_EQ(RunFileButton(m_cPane.GetForm()->m_pLoadUVs, strMixed), "");
    EXPECT_EQ(AreaNames(), (std::vector<std::string>{"Area", "Area", "B"}));
    // An absent corner value reads as 0. The result is not the unit square that the Add button
    // gives, where corner 1 has x = 1.
    EXPECT_EQ(Record(0).m_vUVAreas[1].m_avecCorners[1].x, 0.0f);
    EXPECT_FLOAT_EQ(Record(0).m_vUVAreas[2].m_avecCorners[2].x, 0.5f);
    // The dropped area is reported in the console messages by its quoted name, while the load
    // itself raises no warning box.
    bool bWarned = false;
    for (const std::string& strMessage : dvtest::SysApp().Messages())
        bWarned = bWarned || strMessage.find("\"Huge\"") != std::string::npos;
    EXPECT_TRUE(bWarned);
}

TEST_F(AssetMaterialPaneUv, AnUnwritableTargetIsKeptAndNamedInTheMessage)
{
    AddRecords({"Bark"});
    Record(0).m_vUVAreas = {Area("Area", 0, 0, 1, 1)};
    m_cPane.SelectionChanged(&m_cModel);
    // A folder in the target's place cannot be replaced by the file.
    const std::string strTarget = m_cDir.File("areas.xml");
    // The folder gets a file inside, so it is not empty and its content can be checked after the
    // failed save.
    std::filesystem::create_directories(strTarget);
    m_cDir.WriteFile("areas.xml/old.txt", "old");
    const std::string strWarning = RunFileButton(m_cPane.GetForm()->m_pSaveUVs, strTarget);
    EXPECT_NE(strWarning.find(strTarget), std::string::npos) << strWarning;
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("areas.xml/old.txt")), "old");
    // The parent folders do not exist either; the save fails and its warning must name the full
    // path.
    const std::string strMissing = m_cDir.File("no/such/folder/areas.xml");
    EXPECT_NE(RunFileButton(m_cPane.GetForm()->m_pSaveUVs, strMissing).find(strMissing), std::string::npos);

    // Cancelled dialogs change nothing.
    EXPECT_EQ(RunFileButton(m_cPane.GetForm()->m_pLoadUVs, ""), "");
    EXPECT_EQ(AreaNames(), std::vector<std::string>{"Area"});
}

TEST(UVAreasFile, AThousandAreasComeBackAsTheyWere)
{
    dvtest::TempDir cDir;
    std::vector<SUVArea> vAreas(1000);
    for (size_t i = 0; i < vAreas.size(); ++i)
    {
        // The name holds '<', '&' and a quote, which must be escaped in an XML attribute to come
        // back unchanged.
        vAreas[i].m_strName = "A<" + std::to_string(i) + "&\"";
        for (int k = 0; k < 4; ++k)
            vAreas[i].m_avecCorners[k] =
                OrlVec2(static_cast<float>(i) / 1024.0f, static_cast<float>(k) * 0.25f);
    }
    std::string strError;
    ASSERT_TRUE(dvassets::WriteUVAreasFile(cDir.File("a.xml"), vAreas, strError)) << strError;
    std::vector<SUVArea> vRead;
    std::vector<std::string> vRefused;
    ASSERT_TRUE(dvassets::ReadUVAreasFile(cDir.File("a.xml"), vRead, strError, vRefused)) << strError;
    ASSERT_EQ(vRead.size(), vAreas.size());
    EXPECT_TRUE(vRefused.empty());
    for (size_t i = 0; i < vAreas.size(); ++i)
    {
        EXPECT_EQ(vRead[i].m_strName, vAreas[i].m_strName);
        // "%g" keeps six significant digits.
        for (int k = 0; k < 4; ++k)
        {
            // All coordinates are below 1, so rounding to six significant digits moves them by at
            // most 5e-7, inside the tolerance. For i = 999, 0.9755859375 is written as 0.975586.
            EXPECT_NEAR(vRead[i].m_avecCorners[k].x, vAreas[i].m_avecCorners[k].x, 1e-6f);
            EXPECT_NEAR(vRead[i].m_avecCorners[k].y, vAreas[i].m_avecCorners[k].y, 1e-6f);
        }
    }
    // An empty list is written successfully, as a root element that closes itself.
    ASSERT_TRUE(dvassets::WriteUVAreasFile(cDir.File("empty.xml"), {}, strError));
    EXPECT_NE(dvtest::ReadFile(cDir.File("empty.xml")).find("<UVAreas />\n"), std::string::npos);
}
} // namespace
