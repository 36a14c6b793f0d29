#include "model/tree/CTreeModel.h"

#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"

#include "framework/OrlProperty.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// A document whose model knows the test kind, with the executable's folder set to bin/ inside a
// temporary folder, so that internal templates are read from internal_templates/ beside it.
class InternalTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_strType = m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>())->GetType();
        std::filesystem::create_directories(m_cDir.Path() + "/bin");
        std::filesystem::create_directories(m_cDir.Path() + "/internal_templates");
        m_strOldExe = SysApp().GetExePath();
        SysApp().SetExePath(m_cDir.Path() + "/bin");
    }
    void TearDown() override
    {
        SysApp().SetExePath(m_strOldExe);
        SysApp().Clear();
    }

    // A template of generators with the given names and levels, in that order, and no links.
    void WriteTemplate(const std::string& strFile,
                       const std::vector<std::pair<std::string, int>>& vGenerators)
    {
        std::string strXml = "<Dravolith><Generators>";
        for (const auto& sGenerator : vGenerators)
        {
            strXml += "<Generator Type=\"" + m_strType + "\"><Level>" + std::to_string(sGenerator.second) +
                      "</Level><Name>" + sGenerator.first + "</Name></Generator>";
        }
        strXml += "</Generators></Dravolith>";
        m_cDir.WriteFile("internal_templates/" + strFile, strXml);
    }

    dvtest::TempDir m_cDir;
    std::string m_strOldExe;
    std::string m_strType;
    CTreeDocument m_cDocument;
    CTreeModel& m_cModel = m_cDocument.GetModel();
};
} // namespace

TEST_F(InternalTemplateTest, TheLastGeneratorAtTheLowestLevelIsLinkedBelowTheTree)
{
    WriteTemplate("convert.dvt", {{"A", 2}, {"B", 1}, {"C", 1}});
    const std::size_t uiLinks = m_cModel.GetLinks().size();
    CGenerator* pTop = m_cModel.AddInternalTemplate("convert.dvt", true);
    ASSERT_NE(nullptr, pTop);
    EXPECT_EQ("C", pTop->GetName());
    EXPECT_EQ(1, pTop->GetLevel());
    EXPECT_TRUE(pTop->m_bEverBeenLinked);
    ASSERT_EQ(uiLinks + 1, m_cModel.GetLinks().size());
    EXPECT_EQ(m_cModel.GetTreeGenerator(), m_cModel.GetLinks().back()->GetSourceGenerator());
    EXPECT_EQ(pTop, m_cModel.GetLinks().back()->GetTargetGenerator());
    EXPECT_EQ(1, SysApp().OrganizeSandboxCalls());
    // What was added can be undone: three generators and the link, as created objects.
    int nCreated = 0;
    for (const auto& sCall : SysApp().UndoCalls())
    {
        EXPECT_EQ("load template", sCall.m_strLabel);
        EXPECT_TRUE(sCall.m_bCreated);
        ++nCreated;
    }
    EXPECT_EQ(4, nCreated);
}

TEST_F(InternalTemplateTest, WithoutLinkingTheTopKeepsWhatTheLoadGaveIt)
{
    WriteTemplate("branch.dvt", {{"A", 3}, {"B", 4}});
    const std::size_t uiLinks = m_cModel.GetLinks().size();
    CGenerator* pTop = m_cModel.AddInternalTemplate("branch.dvt", false);
    ASSERT_NE(nullptr, pTop);
    EXPECT_EQ("A", pTop->GetName());
    EXPECT_EQ(3, pTop->GetLevel());
    EXPECT_EQ(uiLinks, m_cModel.GetLinks().size());
    EXPECT_EQ(0, SysApp().OrganizeSandboxCalls());
}

TEST_F(InternalTemplateTest, NothingIsAddedWithoutADocumentAFileOrAGenerator)
{
    WriteTemplate("empty.dvt", {});
    const std::size_t uiGenerators = m_cModel.GetGenerators().size();
    EXPECT_EQ(nullptr, m_cModel.AddInternalTemplate("empty.dvt", true));
    SysApp().Clear();
    EXPECT_EQ(nullptr, m_cModel.AddInternalTemplate("missing.dvt", true));
    ASSERT_EQ(1u, SysApp().Messages().size());
    EXPECT_EQ(0u, SysApp().Messages()[0].find("<error>File [")) << SysApp().Messages()[0];
    EXPECT_EQ(uiGenerators, m_cModel.GetGenerators().size());

    // A model of its own has no document to load into.
    WriteTemplate("convert.dvt", {{"A", 1}});
    CTreeModel cLoose;
    EXPECT_EQ(nullptr, cLoose.AddInternalTemplate("convert.dvt", true));
}

TEST_F(InternalTemplateTest, TreeTemplatesSwitchOffTheMeshFeatureWhereverItExists)
{
    WriteTemplate("two.dvt", {{"A", 1}, {"B", 2}});
    ASSERT_NE(nullptr, m_cModel.AddInternalTemplate("two.dvt", false));
    CGenerator* pWith = m_cModel.GetGenerators()[m_cModel.GetGenerators().size() - 2];
    OrlProperty* pMesh = pWith->CreateProperty("Segments:Features:Mesh:Enabled", ORL_BOOLEAN, true);
    pMesh->SetAsBool(true);
    m_cModel.ProcessForTreeTemplates();
    EXPECT_FALSE(static_cast<bool>(*pMesh));
    EXPECT_EQ(2u, SysApp().UndoCalls().size()) << "no undo is recorded beyond the load's";
}
