// Importing a model document into the open one: what each kind of content becomes, renaming, asset ids,
// one undo step that gives back the document exactly, and the refusals.

#include "assets/CAssets.h"
#include "tests/support/TempDir.h"
#include "tests/support/model/EditDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// Saves a small document to a temporary directory, imports that file back into the same open
// document and checks what was merged. The fixture puts two linked materials into the base class's
// model, and each test starts from its three generators and those two materials, so the expected
// counts are sums on top of 3 and 2. Save writes the file that ImportFile then reads, and the
// history is reset between the two so that the import is the step under test.
class ImportFileTest : public dvtest::EditDocumentTest
{
protected:
    ImportFileTest()
    {
        CAssets& cAssets = *Model().GetAssets();
        cAssets.Clear();
        // MakeNewMaterial gives an index into Materials(), not an id. The id is what gets stored,
        // since materials refer to each other by id.
        m_nBark = cAssets.Materials()[cAssets.MakeNewMaterial("Bark", -1)].m_nId;
        m_nBack = cAssets.Materials()[cAssets.MakeNewMaterial("Bark back", -1)].m_nId;
        cAssets.FindMaterial(m_nBark)->m_nBackMaterialId = m_nBack;
        ResetHistory();
    }

    std::vector<std::string> GeneratorNames()
    {
        std::vector<std::string> v;
        for (CGenerator* p : Model().GetGenerators())
            v.push_back(p->GetName());
        return v;
    }

    std::string Save(const std::string& strName)
    {
        const std::string strPath = m_cDir.File(strName);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_cDocument.SaveFile(strPath, false, false));
        return strPath;
    }

    dvtest::TempDir m_cDir;
    int m_nBark = -1;
    int m_nBack = -1;
};
} // namespace

TEST_F(ImportFileTest, ImportingADocumentIntoItselfDoublesItAndUndoGivesItBackExactly)
{
    const std::string strPath = Save("self.dvm");
    ResetHistory();
    // The generators' remembered "has descendants" marks settle on the first walk of the graph; take the
    // document as it stands after one.
    for (CGenerator* pGenerator : Model().GetGenerators())
    {
        std::vector<CGenerator*> vDescendants;
        Model().GetAllDescendantsOf(pGenerator, vDescendants);
    }
    // Taken after the walk above and before the import, for the exact comparison after Undo.
    const std::string strBefore = DocumentText(m_cDocument);

    ASSERT_TRUE(m_cDocument.ImportFile(strPath, SImportOptions()));
    m_cDocument.EndUndoBufferRecord();

    const std::vector<std::string> vNames = GeneratorNames();
    // Three generators plus copies of Trunk and Branches: the tree generator is not doubled.
    ASSERT_EQ(5u, vNames.size());
    EXPECT_EQ(1, std::count(vNames.begin(), vNames.end(), "Trunk"));
    EXPECT_EQ(1, std::count(vNames.begin(), vNames.end(), "Trunk 2"));
    EXPECT_EQ(1, std::count(vNames.begin(), vNames.end(), "Branches 2"));
    // The copy of the trunk hangs below the model's own tree generator.
    for (CGenerator* pGenerator : Model().GetGenerators())
    {
        if (pGenerator->GetName() == "Trunk 2")
        {
            EXPECT_EQ(1, pGenerator->GetLevel());
        }
    }

    CAssets& cAssets = *Model().GetAssets();
    ASSERT_EQ(4u, cAssets.Materials().size());
    // Copies follow the originals in the same order: 0 and 1 are Bark and its back, 2 and 3 their
    // copies. A reference not remapped would still hold m_nBack.
    const CAssets::SMaterial& sCopy = cAssets.Materials()[2];
    EXPECT_NE(m_nBark, sCopy.m_nId);
    // The copy's back material is the copy of the back material.
    EXPECT_EQ(cAssets.Materials()[3].m_nId, sCopy.m_nBackMaterialId);

    EXPECT_EQ("Undo import file", m_cDocument.GetUndoText());
    m_cDocument.Undo();
    EXPECT_EQ(strBefore, DocumentText(m_cDocument));
}

TEST_F(ImportFileTest, OnlyTheChosenKindsAreTaken)
{
    const std::string strPath = Save("source.dvm");
    ResetHistory();
    SImportOptions sOptions;
    sOptions.m_bGenerators = false;
    sOptions.m_bNodes = false;
    sOptions.m_bForces = false;
    sOptions.m_bMeshes = false;
    ASSERT_TRUE(m_cDocument.ImportFile(strPath, sOptions));
    EXPECT_EQ(3u, Model().GetGenerators().size());
    // Materials have no switch turned off here, so the file's two join the two present.
    EXPECT_EQ(4u, Model().GetAssets()->Materials().size());
}

TEST_F(ImportFileTest, RefusedFilesAlertAndMergeNothing)
{
    const std::string strOther = m_cDir.WriteFile("other.xml", "<Other/>");
    // The text is 23 bytes long, so byte 22, counted from 0, is its last character.
    const std::string strBroken = m_cDir.WriteFile("broken.dvm", "<Dravolith><Generators>");
    struct SCase
    {
        std::string strPath;
        std::string strAlert;
    };
    const SCase aCases[] = {
        {m_cDir.File("missing.dvm"), "<alert>File [" + m_cDir.File("missing.dvm") + "] cannot be found.\n"},
        {strOther, "<alert>File [" + strOther +
                       "] is not a valid Dravolith template file: its root element is not <Dravolith>.\n"},
        {strBroken, "<alert>Cannot read \"" + strBroken + "\": Start-end tags mismatch at byte 22.\n"},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.strPath);
        // Drops the previous case's alert, which could otherwise satisfy Contains.
        SysApp().Clear();
        EXPECT_FALSE(m_cDocument.ImportFile(s.strPath, SImportOptions()));
        EXPECT_TRUE(SysApp().Contains(s.strAlert));
        // The document is shared by all cases, so anything merged by one refusal would also show
        // in the next.
        EXPECT_EQ(3u, Model().GetGenerators().size());
        EXPECT_EQ(2u, Model().GetAssets()->Materials().size());
        EXPECT_FALSE(m_cDocument.IsUndoRecordOpen());
        EXPECT_FALSE(m_cDocument.IsLoading());
    }
}
