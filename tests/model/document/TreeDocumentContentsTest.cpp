/*
 * Saves tree documents into in-memory XML objects and checks which elements come out, in what
 * order and with what contents. The fixture owns one document; its Write initializes the XML
 * object and saves into it, after which most tests reparse the text with pugixml through Root and
 * compare child names through ChildNames. The rule script and window settings tests also load a
 * saved element into another document. Autosaving, the man height and messages sit in the shared
 * SysApp object, so the fixture clears it around each test.
 */
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/services/CModelRuleScript.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/OrlLight.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// The returned node is a handle into cDoc, so cDoc has to outlive it and every node reached from
// it. A failed parse is recorded without ending the test, and a missing root gives a null node,
// for which ChildNames returns an empty list.
pugi::xml_node Root(pugi::xml_document& cDoc, const OrlMasterXMLInterface& cXml)
{
    EXPECT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    return cDoc.child("Dravolith");
}

// Comparing the names as one vector checks presence, order and the absence of further elements at
// once. Repeated elements are listed once per occurrence: two forces give {"Force", "Force"}.
std::vector<std::string> ChildNames(pugi::xml_node cNode)
{
    std::vector<std::string> vNames;
    for (pugi::xml_node cChild : cNode.children())
    {
        vNames.push_back(cChild.name());
    }
    return vNames;
}

// A rule script that keeps one text in its own data.
class CTextScript : public CModelRuleScript
{
public:
    bool HasSource() const override { return !m_strText.empty(); }
    bool ShouldComputeForTimeline() const override { return false; }
    void Run() override {}
    void Save(OrlXMLInterface* pXml) override { pXml->WriteString("Source", m_strText); }
    void Load(OrlXMLInterface* pXml) override { m_strText = pXml->ReadString("Source", "<none>"); }

    std::string m_strText;
};

class DocumentContentsTest : public ::testing::Test
{
protected:
    // The body runs after the members are built, so it also drops what constructing the document
    // left in SysApp. The test that turns autosaving on and sets a man height does not put them
    // back itself; these clears separate it from the next test.
    DocumentContentsTest() { SysApp().Clear(); }
    ~DocumentContentsTest() override { SysApp().Clear(); }

    // The whole document as a save writes it.
    void Write(OrlMasterXMLInterface& cXml, const std::string& strThumbnail = std::string())
    {
        // Each XML object here goes through InitializeXML of a document before anything is saved
        // into it.
        m_cDocument.InitializeXML(&cXml);
        m_cDocument.SaveDocumentContents(&cXml, strThumbnail);
    }

    CTreeDocument m_cDocument;
    // Declared after m_cDocument because members are initialized in declaration order and the
    // reference is taken from that document.
    CTreeModel& m_cModel = m_cDocument.GetModel();
};

TEST_F(DocumentContentsTest, ANewModelWritesTheHeaderItsOwnObjectsAndNoEmptyLists)
{
    OrlMasterXMLInterface cXml;
    Write(cXml);
    pugi::xml_document cDoc;
    const pugi::xml_node cRoot = Root(cDoc, cXml);
    // A new model has its tree generator and start node, a light and a wind object, and nothing else.
    EXPECT_EQ(
        (std::vector<std::string>{"ThumbnailSize", "Thumbnail", "RecoverWindFromV8", "SceneUnitScale",
                                  "Statistics", "TreeInfo", "CoreCollisionObjects",
                                  "GenerateCollisionDialog8", "DrawFlags8", "QuickSaveSettings2", "Window",
                                  "Light", "Fan", "Assets", "RuleScript", "Generators", "Nodes"}),
        ChildNames(cRoot));
    // The default of -1 tells a missing or empty element from a stored 0, which a plain as_int()
    // would report alike.
    EXPECT_EQ(0, cRoot.child("ThumbnailSize").text().as_int(-1));
    EXPECT_STREQ("false", cRoot.child("RecoverWindFromV8").text().as_string());
    EXPECT_FLOAT_EQ(6.0f, cRoot.child("SceneUnitScale").text().as_float());
    EXPECT_TRUE(SysApp().Messages().empty());
}

TEST_F(DocumentContentsTest, EveryKindOfObjectComesInItsListInTheFixedOrder)
{
    // One generator linked below the tree generator is enough to make the "Links" list appear, and
    // accounts for the two "Generator" elements expected further down: the tree's own and this
    // one.
    CGenerator* pChild = CObjectManager::NewGenerator(
        &m_cModel, m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>()));
    ASSERT_NE(CObjectManager::NewLink(&m_cModel, m_cModel.GetTreeGenerator(), pChild), nullptr);
    ASSERT_NE(CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_MAGNET), nullptr);
    ASSERT_NE(CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION), nullptr);
    ASSERT_NE(CObjectManager::NewCollisionObject(&m_cModel), nullptr);
    ASSERT_NE(CObjectManager::NewCamera(&m_cModel), nullptr);
    ASSERT_NE(CObjectManager::NewProjector(&m_cModel, CProjector::EType{}), nullptr);
    m_cDocument.SetSmartSave(true);
    m_cDocument.SetSaveExportData(true);
    m_cDocument.SetTextureSaveFormat("TGA");
    // Autosaving drops both "ThumbnailSize" and "Thumbnail" although Write is handed a text for
    // them, so the expected list starts with "SmartSave", an element the plain save of a new model
    // does not have.
    SysApp().SetAutoSaving(true);
    SysApp().SetManHeight(1.75f);

    OrlMasterXMLInterface cXml;
    Write(cXml, "not written while autosaving");
    pugi::xml_document cDoc;
    const pugi::xml_node cRoot = Root(cDoc, cXml);
    EXPECT_EQ((std::vector<std::string>{"SmartSave",
                                        "RecoverWindFromV8",
                                        "SceneUnitScale",
                                        "Statistics",
                                        "TreeInfo",
                                        "CoreCollisionObjects",
                                        "GenerateCollisionDialog8",
                                        "DrawFlags8",
                                        "QuickSaveSettings2",
                                        "Window",
                                        "Light",
                                        "Fan",
                                        "Assets",
                                        "RuleScript",
                                        "Forces",
                                        "Generators",
                                        "Links",
                                        "CollisionObjects",
                                        "SceneCameras",
                                        "Projectors",
                                        "DVE",
                                        "Nodes"}),
              ChildNames(cRoot));
    EXPECT_STREQ("true", cRoot.child("SmartSave").text().as_string());
    // The scale written is the man height set above; the new model's 6 in the test before came
    // from a SysApp whose height that test had not set.
    EXPECT_FLOAT_EQ(1.75f, cRoot.child("SceneUnitScale").text().as_float());
    EXPECT_EQ((std::vector<std::string>{"TextureSaveFormat"}), ChildNames(cRoot.child("DVE")));
    EXPECT_STREQ("TGA", cRoot.child("DVE").child("TextureSaveFormat").text().as_string());
    EXPECT_EQ((std::vector<std::string>{"Force", "Force"}), ChildNames(cRoot.child("Forces")));
    EXPECT_EQ((std::vector<std::string>{"Generator", "Generator"}), ChildNames(cRoot.child("Generators")));
    // A force's own data begins with its format mark.
    EXPECT_STREQ("fmv2", cRoot.child("Forces").child("Force").child("Extra").first_child().name());
    // Under smart save the nodes carry no names; every other object keeps its name.
    EXPECT_TRUE(cRoot.child("Nodes").child("Node").child("Name").empty());
    EXPECT_FALSE(cRoot.child("Projectors").child("Projector").child("Name").empty());
}

TEST_F(DocumentContentsTest, TheThumbnailIsWrittenAsItsSizeAndBase64Bytes)
{
    // The length is given because the bytes contain zeros: built from the literal alone, the
    // string would end after four bytes, at the first \x00. The 11 are 4 + 2 + 4 + 1.
    const std::string strJpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    OrlMasterXMLInterface cXml;
    Write(cXml, strJpeg);
    EXPECT_EQ(11, cXml.ReadInt("ThumbnailSize", -1));
    std::string strRead(11, '\0');
    ASSERT_TRUE(cXml.ReadData("Thumbnail", strRead.data(), 11));
    EXPECT_EQ(strJpeg, strRead);
}

TEST_F(DocumentContentsTest, ObjectElementsHoldTheirPartsInOrder)
{
    m_cDocument.SetWindowName();
    OrlMasterXMLInterface cXml;
    Write(cXml);
    pugi::xml_document cDoc;
    const pugi::xml_node cRoot = Root(cDoc, cXml);

    // The document itself is no display object: no "Hidden". Its own data begins with the model's
    // settings.
    const pugi::xml_node cWindow = cRoot.child("Window");
    EXPECT_EQ((std::vector<std::string>{"Name", "GUID", "Extra", "Properties"}), ChildNames(cWindow));
    EXPECT_STREQ("New Dravolith", cWindow.child("Name").text().as_string());
    EXPECT_STREQ("m_sTimelineData.m_bGrowth", cWindow.child("Extra").first_child().name());
    // An identifier has 16 bytes, and Base64 turns each started group of 3 bytes into 4
    // characters: 6 groups, 24 characters.
    EXPECT_EQ(24u, std::string(cWindow.child("GUID").text().as_string()).size());

    EXPECT_EQ((std::vector<std::string>{"Name", "GUID", "Hidden", "Extra", "Properties"}),
              ChildNames(cRoot.child("Light")));
    // The light is named "Light" and marks the document as one of this version.
    EXPECT_STREQ("Light", cRoot.child("Light").child("Name").text().as_string());
    EXPECT_EQ((std::vector<std::string>{"UpdatedTo9", "PresetHDRI"}),
              ChildNames(cRoot.child("Light").child("Extra")));
    EXPECT_TRUE(cRoot.child("Light").child("Extra").child("UpdatedTo9").text().as_bool());
    EXPECT_EQ((std::vector<std::string>{"Name", "GUID", "Hidden", "Extra", "Properties"}),
              ChildNames(cRoot.child("Fan")));
    // The wind object keeps its state in its properties: its own data is empty.
    EXPECT_TRUE(cRoot.child("Fan").child("Extra").first_child().empty());
    // The asset library writes its own children (a new library's default mask), then the object parts
    // and its (empty) property list.
    EXPECT_EQ((std::vector<std::string>{"Mask", "Name", "GUID", "Hidden", "Properties"}),
              ChildNames(cRoot.child("Assets")));
    EXPECT_EQ(24u, std::string(cRoot.child("Assets").child("GUID").text().as_string()).size());
    // The rule script is an object of the document with a name and an identifier, but no display object.
    EXPECT_EQ((std::vector<std::string>{"Name", "GUID", "Extra", "Properties"}),
              ChildNames(cRoot.child("RuleScript")));
    EXPECT_STREQ("Rules", cRoot.child("RuleScript").child("Name").text().as_string());
    EXPECT_EQ(24u, std::string(cRoot.child("RuleScript").child("GUID").text().as_string()).size());
}

// Six objects are offered with the last argument true, and one list results. The window, light,
// wind object, force and start node leave nothing behind, not even an empty list element.
TEST_F(DocumentContentsTest, ObjectsOutsideGeneratorsAndLinksAreLeftOutOfTemplates)
{
    ASSERT_NE(CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_MAGNET), nullptr);
    OrlMasterXMLInterface cXml;
    m_cDocument.InitializeXML(&cXml);
    m_cDocument.SaveObject(&m_cDocument, &cXml, 0, true);
    m_cDocument.SaveObject(m_cModel.GetLight(), &cXml, 0, true);
    m_cDocument.SaveObject(m_cModel.GetFan(), &cXml, 0, true);
    m_cDocument.SaveObject(m_cModel.GetForceObjects()[0], &cXml, 0, true);
    m_cDocument.SaveObject(m_cModel.GetStartNode(), &cXml, 0, true);
    m_cDocument.SaveObject(m_cModel.GetTreeGenerator(), &cXml, 0, true);
    pugi::xml_document cDoc;
    EXPECT_EQ((std::vector<std::string>{"Generators"}), ChildNames(Root(cDoc, cXml)));
}

TEST_F(DocumentContentsTest, TheRuleScriptsOwnDataComesBack)
{
    // Held in an optional so that the scope can end in mid-test. The two documents take their
    // script from the creator while they are constructed; after reset() the scripts they already
    // hold are what counts. The fixture's document was built before the scope and therefore has no
    // script, which the last check uses.
    std::optional<CModelServicesScope> oCreator;
    oCreator.emplace(dvtest::ServicesWith(&SModelServices::m_pRuleScriptCreator,
                                          [](CTreeModel*) -> std::unique_ptr<CModelRuleScript>
                                          { return std::make_unique<CTextScript>(); }));
    CTreeDocument cSource;
    CTreeDocument cTarget;
    oCreator.reset();
    auto* pSource = dynamic_cast<CTextScript*>(cSource.GetModel().GetRuleScript());
    auto* pTarget = dynamic_cast<CTextScript*>(cTarget.GetModel().GetRuleScript());
    ASSERT_NE(pSource, nullptr);
    ASSERT_NE(pTarget, nullptr);
    // The angle brackets would break the markup if they were not escaped on writing and turned
    // back on reading.
    pSource->m_strText = "grow <taller>";

    OrlMasterXMLInterface cXml;
    cSource.InitializeXML(&cXml);
    cSource.SaveDocumentContents(&cXml, std::string());
    // The rename falls between two saves, so cXml still holds the earlier name and cNamed holds
    // "Taller".
    cSource.GetModel().SetRuleScriptName("Taller");
    OrlMasterXMLInterface cNamed;
    cSource.InitializeXML(&cNamed);
    cSource.SaveDocumentContents(&cNamed, std::string());
    EXPECT_TRUE(cTarget.LoadRuleScript(&cNamed));
    EXPECT_EQ("grow <taller>", pTarget->m_strText);
    // The name comes with the data; the identifier only with a whole document.
    EXPECT_EQ("Taller", cTarget.GetModel().GetRuleScriptName());
    EXPECT_NE(cSource.GetModel().GetRuleScriptGuid(), cTarget.GetModel().GetRuleScriptGuid());

    OrlMasterXMLInterface cEmpty;
    cSource.InitializeXML(&cEmpty);
    EXPECT_FALSE(cTarget.LoadRuleScript(&cEmpty));
    EXPECT_EQ("grow <taller>", pTarget->m_strText);
    // A model without a script reads nothing.
    EXPECT_FALSE(m_cDocument.LoadRuleScript(&cXml));
}

TEST_F(DocumentContentsTest, TheWindowSettingsComeBackThroughTheDocument)
{
    m_cModel.m_fClusterPlaneScale = 2.5f;
    OrlMasterXMLInterface cXml;
    Write(cXml);
    // Load reads from the element the cursor stands on, so the cursor first goes down to the
    // "Extra" part, where the document's own data is.
    ASSERT_TRUE(cXml.MoveToChildNode("Window"));
    ASSERT_TRUE(cXml.MoveToChildNode("Extra"));
    CTreeDocument cOther;
    cOther.Load(&cXml);
    EXPECT_FLOAT_EQ(2.5f, cOther.GetModel().m_fClusterPlaneScale);
}
} // namespace
