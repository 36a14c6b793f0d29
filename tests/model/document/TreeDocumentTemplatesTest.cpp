/*
 * Writes selected generators to template files and loads them back below other generators,
 * checking links, levels, names, undo steps and versions. The fixture adds Deep and Deeper below
 * Branches, and SaveDeep stores these two as the template that many tests load. The parents of a
 * load are the generators selected at that moment, so tests set the selection just before loading;
 * an internal load ignores it. A load leaves its undo record open, and EndUndoBufferRecord has to
 * close it before the undo text or buffer is examined.
 */
#include "model/document/CTreeDocument.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
std::string GuidText(const ORL_GUID& cGuid)
{
    std::string strText;
    OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(&cGuid), sizeof(ORL_GUID), strText);
    return strText;
}

// Below Branches (level 2): Deep (level 3) and, below it, Deeper (level 4).
class TemplatesTest : public dvtest::EditDocumentTest
{
protected:
    // Deep must exist before Deeper, which is linked below it. The history is reset so that an
    // undo in a test reverts the test's own load and not this setup.
    TemplatesTest()
    {
        m_pDeep = MakeGenerator(m_cDocument, "Deep", m_pBranches, 3);
        m_pDeeper = MakeGenerator(m_cDocument, "Deeper", m_pDeep, 4);
        ResetHistory();
        m_strTemplate = m_cDir.File("deep.dvt");
    }

    // Writes Deep and Deeper as a template.
    void SaveDeep()
    {
        // Saving takes the selection as its content. The selection is cleared at the end, so a
        // load that follows directly has no parents unless the test selects some.
        SelectOnly({m_pDeep, m_pDeeper});
        ASSERT_TRUE(m_cDocument.SaveTemplateFile(m_strTemplate));
        Model().SelectAll(false, true);
    }

    // The template file's text, read through zlib by the XML interface's loader.
    std::string TemplateText(const std::string& strPath)
    {
        OrlMasterXMLInterface cXml;
        EXPECT_TRUE(cXml.LoadDataFromFile(strPath));
        return cXml.SaveDataToString();
    }

    std::vector<CGenerator*> Selected()
    {
        std::vector<CGenerator*> vSelected;
        Model().GetSelectedGenerators(vSelected);
        return vSelected;
    }

    dvtest::TempDir m_cDir;
    std::string m_strTemplate;
    CGenerator* m_pDeep = nullptr;
    CGenerator* m_pDeeper = nullptr;
};

TEST_F(TemplatesTest, SavedLevelsStartAtOneAndOnlyInnerLinksAreWritten)
{
    SaveDeep();
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(TemplateText(m_strTemplate).c_str()));
    const pugi::xml_node cRoot = cDoc.child("Dravolith");
    std::vector<std::string> vGenerators;
    for (const pugi::xml_node cGenerator : cRoot.child("Generators").children("Generator"))
    {
        vGenerators.push_back(std::string(cGenerator.child_value("Name")) + ":" +
                              cGenerator.child_value("Level"));
    }
    // Levels are stored relative to the topmost saved generator: Deep goes from 3 to 1 and Deeper
    // from 4 to 2.
    EXPECT_EQ((std::vector<std::string>{"Deep:1", "Deeper:2"}), vGenerators);
    std::vector<std::string> vLinks;
    for (const pugi::xml_node cLink : cRoot.child("Links").children("Link"))
    {
        vLinks.push_back(std::string(cLink.child_value("SourceGUID")) + ">" +
                         cLink.child_value("TargetGUID"));
    }
    EXPECT_EQ((std::vector<std::string>{GuidText(m_pDeep->GetGuid()) + ">" + GuidText(m_pDeeper->GetGuid())}),
              vLinks)
        << "the link from Branches, which is not written, is left out";
}

TEST_F(TemplatesTest, WithoutGeneratorsOnlyTheRootIsWritten)
{
    // The tree generator doesn't count as template content, so selecting it alone gives the same
    // bare root as selecting nothing. Both saves still succeed.
    const std::vector<std::vector<OrlSandboxIcon*>> vSelections = {{}, {m_pTree}};
    for (const auto& vSelection : vSelections)
    {
        SelectOnly(vSelection);
        ASSERT_TRUE(m_cDocument.SaveTemplateFile(m_strTemplate));
        pugi::xml_document cDoc;
        ASSERT_TRUE(cDoc.load_string(TemplateText(m_strTemplate).c_str()));
        EXPECT_FALSE(cDoc.child("Dravolith").first_child());
    }
    // The folder doesn't exist, so the file cannot be created; the save returns false and the user
    // gets an alert.
    EXPECT_FALSE(m_cDocument.SaveTemplateFile(m_cDir.File("no/such/folder/t.dvt")));
    EXPECT_TRUE(SysApp().Contains("<alert>There was an error saving to the file ["));
}

TEST_F(TemplatesTest, LoadingBelowOneGeneratorLinksRenamesAndRecords)
{
    SaveDeep();
    const std::size_t uiGenerators = Model().GetGenerators().size();
    const std::size_t uiLinks = Model().GetLinks().size();
    SelectOnly({m_pBranches});
    ASSERT_TRUE(m_cDocument.LoadTemplateFile(m_strTemplate, false, false));
    m_cDocument.EndUndoBufferRecord();

    CGenerator* pDeep2 = Named("Deep 2");
    CGenerator* pDeeper2 = Named("Deeper 2");
    ASSERT_NE(nullptr, pDeep2);
    ASSERT_NE(nullptr, pDeeper2);
    // The stored levels 1 and 2 are added to the level of Branches, which is 2. The names get a
    // number because Deep and Deeper are already in the model.
    EXPECT_EQ(3, pDeep2->GetLevel());
    EXPECT_EQ(4, pDeeper2->GetLevel());
    EXPECT_EQ(m_pBranches, Model().GetParentOf(pDeep2));
    EXPECT_EQ(pDeep2, Model().GetParentOf(pDeeper2));
    EXPECT_TRUE(pDeep2->m_bEverBeenLinked);
    EXPECT_EQ((std::vector<CGenerator*>{pDeep2, pDeeper2}), Selected());
    EXPECT_EQ("Undo load template", m_cDocument.GetUndoText());
    EXPECT_FALSE(m_cDocument.IsLoading());

    // A single undo takes back generators and links together.
    m_cDocument.Undo();
    EXPECT_EQ(uiGenerators, Model().GetGenerators().size());
    EXPECT_EQ(uiLinks, Model().GetLinks().size());
}

TEST_F(TemplatesTest, LoadingWithThreeSelectedAddsACopyBelowEach)
{
    SaveDeep();
    CGenerator* pThird = MakeGenerator(m_cDocument, "Third", m_pTree, 1);
    const std::size_t uiGenerators = Model().GetGenerators().size();
    SelectOnly({m_pTrunk, m_pBranches, pThird});
    ASSERT_TRUE(m_cDocument.LoadTemplateFile(m_strTemplate, false, false));

    const std::vector<CGenerator*> vSelected = Selected();
    ASSERT_EQ(6u, vSelected.size());
    EXPECT_EQ(uiGenerators + 6, Model().GetGenerators().size());
    const std::vector<CGenerator*> vParents = {m_pTrunk, m_pBranches, pThird};
    for (std::size_t i = 0; i < vParents.size(); ++i)
    {
        SCOPED_TRACE(vParents[i]->GetName());
        // The selection holds the new generators in pairs, root first, in the order of the
        // parents. For i = 1 these are entries 2 and 3, the copy below Branches, whose root is at
        // level 2 + 1 = 3. The parents themselves are no longer selected, hence 6 entries and not
        // 9.
        CGenerator* pRoot = vSelected[2 * i];
        EXPECT_EQ(vParents[i], Model().GetParentOf(pRoot));
        EXPECT_EQ(vParents[i]->GetLevel() + 1, pRoot->GetLevel());
        EXPECT_EQ(pRoot, Model().GetParentOf(vSelected[2 * i + 1]));
    }
}

TEST_F(TemplatesTest, LoadingWithNothingSelectedKeepsTheStoredLevels)
{
    SaveDeep();
    // The second argument marks an internal load and the third keeps the new generators from being
    // selected. Without a parent the stored level 1 is used unchanged, but the renaming still
    // takes place.
    ASSERT_TRUE(m_cDocument.LoadTemplateFile(m_strTemplate, false, true));
    CGenerator* pDeep2 = Named("Deep 2");
    ASSERT_NE(nullptr, pDeep2);
    EXPECT_EQ(1, pDeep2->GetLevel());
    EXPECT_EQ(nullptr, Model().GetParentOf(pDeep2));
    EXPECT_TRUE(Selected().empty()) << "told not to select";
}

TEST_F(TemplatesTest, AnInternalLoadIgnoresTheSelectionAndRecordsNothing)
{
    SaveDeep();
    SelectOnly({m_pBranches});
    ASSERT_TRUE(m_cDocument.LoadTemplateFile(m_strTemplate, true, true));
    m_cDocument.EndUndoBufferRecord();
    EXPECT_TRUE(m_cDocument.GetUndoBuffer().empty());
    EXPECT_TRUE(Selected().empty());
    const std::vector<std::string> vNames = GeneratorNames();
    EXPECT_EQ(2, std::count(vNames.begin(), vNames.end(), "Deep")) << "internal templates are not renamed";
    // The two loaded generators are the last in the list, Deep before Deeper, so the second to
    // last is the new Deep. It has no parent even though Branches was selected.
    EXPECT_EQ(nullptr, Model().GetParentOf(Model().GetGenerators()[Model().GetGenerators().size() - 2]));
}

TEST_F(TemplatesTest, BadFilesAreRefused)
{
    const std::string strForeign = m_cDir.WriteFile("foreign.dvt", "<Other/>");
    const std::string strBroken = m_cDir.WriteFile("broken.dvt", "<Dravolith><Generators>");
    const std::string strMissing = m_cDir.File("missing.dvt");
    struct SCase
    {
        std::string m_strPath;
        bool m_bInternal;
        std::string m_strMessage;
    };
    // The internal flag decides how a missing file is reported: as an alert for an ordinary load
    // and as an error for an internal one. The broken text has 11 + 12 = 23 characters, so byte 22
    // in its message is the last one, counted from 0.
    const SCase aCases[] = {
        {strForeign, false,
         "<alert>File [" + strForeign +
             "] is not a valid Dravolith template file: its root element is not <Dravolith>.\n"},
        {strBroken, true, "<alert>Cannot read \"" + strBroken + "\": Start-end tags mismatch at byte 22.\n"},
        {strMissing, false, "<alert>File [" + strMissing + "] cannot be found.\n"},
        {strMissing, true, "<error>File [" + strMissing + "] cannot be found.\n"},
    };
    const std::vector<std::string> vNames = GeneratorNames();
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strPath);
        // Without this, a message left by an earlier case could satisfy the check for the present
        // one.
        SysApp().Clear();
        EXPECT_FALSE(m_cDocument.LoadTemplateFile(sCase.m_strPath, sCase.m_bInternal, false));
        EXPECT_TRUE(SysApp().Contains(sCase.m_strMessage));
        EXPECT_EQ(vNames, GeneratorNames());
        EXPECT_FALSE(m_cDocument.IsLoading());
    }
    // With two or more parents.
    SelectOnly({m_pTrunk, m_pBranches});
    EXPECT_FALSE(m_cDocument.LoadTemplateFile(strForeign, false, false));
    EXPECT_EQ(vNames, GeneratorNames());
    // The foreign file is refused here as well, this time through the call that takes its parents
    // directly, with an empty list.
    EXPECT_FALSE(m_cDocument.LoadTemplateFileOntoGenerators(strForeign, {}));
}

TEST_F(TemplatesTest, WhatTheModelsToolsAddIsUndoneAsOneStep)
{
    SaveDeep();
    // Internal templates are looked up in a folder next to the one holding the program, so both
    // are laid out here and the program path is pointed at bin.
    std::filesystem::create_directories(m_cDir.Path() + "/bin");
    std::filesystem::create_directories(m_cDir.Path() + "/internal_templates");
    std::filesystem::copy_file(m_strTemplate, m_cDir.Path() + "/internal_templates/deep.dvt");
    const std::string strOldExe = SysApp().GetExePath();
    SysApp().SetExePath(m_cDir.Path() + "/bin");
    const std::vector<std::string> vNames = GeneratorNames();
    const std::size_t uiLinks = Model().GetLinks().size();

    CGenerator* pTop = Model().AddInternalTemplate("deep.dvt", true);
    // Put back before the ASSERT, which would otherwise leave the changed path to later tests when
    // it fails.
    SysApp().SetExePath(strOldExe);
    ASSERT_NE(nullptr, pTop);
    EXPECT_EQ(m_pTree, Model().GetParentOf(pTop));
    // The plain internal load tested above records nothing, whereas this tool does: its generators
    // and the link to the tree form one step.
    m_cDocument.EndUndoBufferRecord();
    EXPECT_EQ("Undo load template", m_cDocument.GetUndoText());

    m_cDocument.Undo();
    EXPECT_EQ(vNames, GeneratorNames());
    EXPECT_EQ(uiLinks, Model().GetLinks().size());
}

TEST_F(TemplatesTest, ATemplatesVersionBecomesTheModelsWhileSavesWriteThisProgramsVersion)
{
    EXPECT_EQ(CTreeModel::c_fDocumentVersion, Model().GetDocumentVersion()) << "a new model";
    struct SCase
    {
        const char* m_szRootAttributes;
        // Loaded below two selected generators, or with nothing selected.
        bool m_bOntoTwo;
        float m_fVersion;
    };
    // The cases share one model, so each also shows that the previous version is not kept: a
    // missing Version after 7 and the unusable nan after 6.5 both give the program's own version.
    // In the last case Version counts and VersionString doesn't. The fractions are exact in
    // binary, which allows comparing with EXPECT_EQ, and 7.25 has to come last for the final
    // check.
    const SCase aCases[] = {
        {" Version=\"7\"", false, 7.0f},
        {"", false, CTreeModel::c_fDocumentVersion},
        {" Version=\"6.5\"", true, 6.5f},
        {" Version=\"nan\"", false, CTreeModel::c_fDocumentVersion},
        {" Version=\"7.25\" VersionString=\"7.2.0 \"", true, 7.25f},
    };
    int nFile = 0;
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szRootAttributes);
        // A different name for each case avoids renaming, so Named finds the generator under the
        // name in the file.
        const std::string strName = "Old" + std::to_string(++nFile);
        const std::string strPath = m_cDir.WriteFile(
            strName + ".dvt", std::string("<Dravolith") + sCase.m_szRootAttributes +
                                  "><Generators><Generator Type=\"Part\"><Level>1</Level><Name>" + strName +
                                  "</Name></Generator></Generators></Dravolith>");
        if (sCase.m_bOntoTwo)
        {
            SelectOnly({m_pTrunk, m_pBranches});
        }
        else
        {
            // The previous load selected its generators, and they would become the parents of this
            // one.
            Model().SelectAll(false, true);
        }
        ASSERT_TRUE(m_cDocument.LoadTemplateFile(strPath, false, false));
        EXPECT_NE(nullptr, Named(strName));
        EXPECT_EQ(sCase.m_fVersion, Model().GetDocumentVersion());
    }

    // What a save writes is in this program's form, so it carries this program's version.
    SaveDeep();
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(TemplateText(m_strTemplate).c_str()));
    EXPECT_STREQ("8", cDoc.child("Dravolith").attribute("Version").value());
    OrlMasterXMLInterface cXml;
    m_cDocument.InitializeXML(&cXml);
    // Parsing again discards the template's content, so the check that follows is about the
    // document root alone.
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    EXPECT_STREQ("8", cDoc.child("Dravolith").attribute("Version").value());
    EXPECT_EQ(7.25f, Model().GetDocumentVersion()) << "saving leaves the model's version alone";
}

TEST_F(TemplatesTest, HostileLinksAndLevelsAreTamed)
{
    // A cycle, a second parent and a level at the limit.
    const std::string strGuidA = GuidText(ORL_GUID{1, 0, 0, {0}});
    const std::string strGuidB = GuidText(ORL_GUID{2, 0, 0, {0}});
    const std::string strGuidC = GuidText(ORL_GUID{3, 0, 0, {0}});
    const auto Generator = [](const std::string& strName, const std::string& strGuid, int nLevel)
    {
        return "<Generator Type=\"Part\"><Level>" + std::to_string(nLevel) + "</Level><Name>" + strName +
               "</Name><GUID>" + strGuid + "</GUID></Generator>";
    };
    const auto Link = [](const std::string& strSource, const std::string& strTarget)
    {
        return "<Link><SourceGUID>" + strSource + "</SourceGUID><TargetGUID>" + strTarget +
               "</TargetGUID></Link>";
    };
    // A and B link to each other, and C links to B as a second parent. A already has the highest
    // level allowed, so shifting it by the level of Branches would push it over the limit. The
    // load still succeeds; offending links and levels are put right instead of the file being
    // refused.
    const std::string strPath = m_cDir.WriteFile(
        "hostile.dvt", "<Dravolith><Generators>" + Generator("A", strGuidA, CGenerator::c_nMaxLevel) +
                           Generator("B", strGuidB, 2) + Generator("C", strGuidC, 2) +
                           "</Generators><Links>" + Link(strGuidA, strGuidB) + Link(strGuidB, strGuidA) +
                           Link(strGuidC, strGuidB) + "</Links></Dravolith>");
    SelectOnly({m_pBranches});
    ASSERT_TRUE(m_cDocument.LoadTemplateFile(strPath, false, false));
    EXPECT_FALSE(Model().HasCycle());
    // Goes through the whole model, not just the loaded part, because the existing generators must
    // keep these rules too: at most one link into each, and a level from 0 to c_nMaxLevel.
    for (const CGenerator* pGenerator : Model().GetGenerators())
    {
        std::vector<CLink*> vInto;
        Model().GetAllLinksTo(pGenerator, vInto);
        EXPECT_LE(vInto.size(), 1u) << pGenerator->GetName();
        EXPECT_LE(pGenerator->GetLevel(), CGenerator::c_nMaxLevel) << pGenerator->GetName();
        EXPECT_GE(pGenerator->GetLevel(), 0) << pGenerator->GetName();
    }
}
} // namespace
