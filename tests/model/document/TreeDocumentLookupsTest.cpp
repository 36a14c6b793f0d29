/*
 * Looks up generators, links, nodes and scene objects by identifier, and follows generator lists
 * through saving, loading and deletion. The fixture fills one model with generators and a link,
 * and the document's Find methods search that model by ORL_GUID or by its Base64 text. Node
 * lookups also depend on the global g_pGuidNodeMap: while it is set, FindNode asks that table
 * first and enters the nodes it finds in the tree. Generator lists store identifiers and turn them
 * back into pointers on request, which is how they cope with deleted generators.
 */
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"
#include "scene/CGeneratorList.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// Encodes the raw bytes of the identifier, the same form that the guid elements in the XML hold,
// so the results can be compared with written text directly.
std::string GuidText(const ORL_GUID& cGuid)
{
    std::string strText;
    OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(&cGuid), sizeof(ORL_GUID), strText);
    return strText;
}

// A model with a test kind, three generators of it and a link.
class LookupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        // The model takes ownership of the template through the unique_ptr; the pointer kept here
        // only refers to it. Tests index the four generators made from it as 0 to 3.
        m_pTemplate = m_cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
        for (int i = 0; i < 4; ++i)
        {
            m_vGenerators.push_back(CObjectManager::NewGenerator(&m_cModel, m_pTemplate));
        }
        m_pLink = CObjectManager::NewLink(&m_cModel, m_cModel.GetTreeGenerator(), m_vGenerators[0]);
    }
    void TearDown() override { SysApp().Clear(); }

    CTreeDocument m_cDocument;
    // Needs m_cDocument to be constructed first, so the order of these two members matters.
    CTreeModel& m_cModel = m_cDocument.GetModel();
    CNode* m_pTemplate = nullptr;
    std::vector<CGenerator*> m_vGenerators;
    CLink* m_pLink = nullptr;
};
} // namespace

TEST_F(LookupsTest, EveryKindIsFoundByIdentifierAndByText)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&m_cModel, CForceObject::EType(0));
    CCollisionObject* pCollision = CObjectManager::NewCollisionObject(&m_cModel);
    CSceneCamera* pCamera = CObjectManager::NewCamera(&m_cModel);
    CProjector* pProjector = CObjectManager::NewProjector(&m_cModel, CProjector::EType(0));
    // An ASSERT, because the lines below dereference all four pointers and a null one must end the
    // test here.
    ASSERT_TRUE(pForce && pCollision && pCamera && pProjector);

    CGenerator* pGenerator = m_vGenerators[2];
    EXPECT_EQ(pGenerator, m_cDocument.FindGenerator(pGenerator->GetGuid()));
    EXPECT_EQ(pGenerator, m_cDocument.FindGenerator(GuidText(pGenerator->GetGuid())));
    EXPECT_EQ(m_pLink, m_cDocument.FindLink(GuidText(m_pLink->GetGuid())));
    EXPECT_EQ(pForce, m_cDocument.FindForce(GuidText(pForce->GetGuid())));
    EXPECT_EQ(pCollision, m_cDocument.FindCollisionObject(GuidText(pCollision->GetGuid())));
    EXPECT_EQ(pCamera, m_cDocument.FindSceneCamera(GuidText(pCamera->GetGuid())));
    EXPECT_EQ(pProjector, m_cDocument.FindProjector(GuidText(pProjector->GetGuid())));
    CNode* pStart = m_cModel.GetStartNode();
    EXPECT_EQ(pStart, m_cDocument.FindNode(GuidText(pStart->GetGuid())));

    // One kind's identifier names no object of another kind.
    EXPECT_EQ(nullptr, m_cDocument.FindForce(pGenerator->GetGuid()));
    EXPECT_EQ(nullptr, m_cDocument.FindGenerator(pForce->GetGuid()));
}

TEST_F(LookupsTest, TextsThatAreNotAnIdentifierFindNothing)
{
    const std::string strGood = GuidText(m_vGenerators[1]->GetGuid());
    // In turn: no text, a text cut short, one of full length whose tail holds characters outside
    // the Base64 alphabet, a text that is no encoding at all, and a good one with four characters
    // too many. A good beginning is therefore not enough to match.
    const std::string asTexts[] = {"", strGood.substr(0, 21), strGood.substr(0, 20) + "!!==", "&$UNKNOWN&$",
                                   strGood + "AAAA"};
    for (const std::string& strText : asTexts)
    {
        EXPECT_EQ(nullptr, m_cDocument.FindGenerator(strText)) << strText;
        EXPECT_EQ(nullptr, m_cDocument.FindNode(strText)) << strText;
    }
}

TEST_F(LookupsTest, ADeletedGeneratorIsNotFoundAndOneRemadeUnderItsIdentifierIs)
{
    CGenerator* pGenerator = m_vGenerators[3];
    // Copied before the deletion, so the later lookups don't read from the deleted generator.
    const ORL_GUID cGuid = pGenerator->GetGuid();
    ASSERT_TRUE(m_cModel.DeleteObjects({pGenerator}, false));
    EXPECT_EQ(nullptr, m_cDocument.FindGenerator(cGuid));
    CGenerator* pRemade = CObjectManager::NewGenerator(&m_cModel, m_pTemplate);
    // The identifier changes after the generator has joined the model, and the lookup must follow
    // the new value.
    pRemade->SetGuid(cGuid);
    EXPECT_EQ(pRemade, m_cDocument.FindGenerator(cGuid));
}

TEST_F(LookupsTest, DuringAnImportNodesComeFromTheTableAndFoundNodesAreEntered)
{
    CNode* pStart = m_cModel.GetStartNode();
    const ORL_GUID cStart = pStart->GetGuid();
    // This node is not part of the model's tree, so finding it proves that the answer came from
    // the table.
    dvtest::CTestNode cElsewhere;
    std::map<ORL_GUID, CNode*> mapNodes;
    mapNodes[cElsewhere.GetGuid()] = &cElsewhere;
    g_pGuidNodeMap = &mapNodes;
    EXPECT_EQ(&cElsewhere, m_cDocument.FindNode(cElsewhere.GetGuid())) << "answered without a search";
    EXPECT_EQ(pStart, m_cDocument.FindNode(cStart));
    EXPECT_EQ(pStart, mapNodes[cStart]);
    ORL_GUID cUnknown{};
    cUnknown.m_uData1 = 12345;
    EXPECT_EQ(nullptr, m_cDocument.FindNode(cUnknown));
    // Uses count, since indexing the map would itself create the entry whose absence is being
    // checked.
    EXPECT_EQ(0u, mapNodes.count(cUnknown)) << "nothing is entered for a miss";
    // The global points at a local map and must be reset before that map goes out of scope. The
    // checks above are EXPECTs, so this line is reached even when one of them fails.
    g_pGuidNodeMap = nullptr;

    EXPECT_EQ(nullptr, m_cDocument.FindNode(cElsewhere.GetGuid()))
        << "outside an import the tree is searched";
}

TEST_F(LookupsTest, AGeneratorListKeepsIdentifiersThroughSaveAndLoadAndDropsTheMissing)
{
    CGeneratorList cList;
    cList.SetTreeModel(&m_cModel);
    cList.Add(m_vGenerators[0]);
    cList.Add(m_vGenerators[1]);
    cList.Add(m_vGenerators[2]);
    // Adding a generator a second time changes nothing, hence a count of 3 after four calls.
    cList.Add(m_vGenerators[2]);
    EXPECT_EQ(3u, cList.Count());

    OrlMasterXMLInterface cXml;
    cXml.NewData("Extra", "");
    cList.Save(&cXml);
    EXPECT_EQ("Extra", cXml.GetNodeName());
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    std::set<std::string> setWritten;
    int nEntries = 0;
    for (pugi::xml_node cEntry : cDoc.child("Extra").child("Generators").children())
    {
        ++nEntries;
        EXPECT_STREQ("Generator", cEntry.name());
        // First and last child are the same, so an entry holds its guid and nothing else.
        EXPECT_EQ(cEntry.first_child(), cEntry.last_child());
        setWritten.insert(cEntry.child("guid").text().as_string());
    }
    EXPECT_EQ(3, nEntries);
    EXPECT_EQ(1u, setWritten.count(GuidText(m_vGenerators[1]->GetGuid())));

    CGeneratorList cOther;
    cOther.SetTreeModel(&m_cModel);
    cOther.Add(m_vGenerators[3]);
    cXml.MoveToRootNode();
    // Loading adds to the list instead of replacing it: one generator from before and three from
    // the file make 4.
    cOther.Load(&cXml);
    EXPECT_EQ(4u, cOther.Count());

    ASSERT_TRUE(m_cModel.DeleteObjects({m_vGenerators[1]}, false));
    std::vector<CGenerator*> vFound;
    // Resolving the identifiers also removes those that no longer name a generator. With one of
    // the four deleted, 3 pointers come back and the list itself shrinks to 3.
    cOther.GetGenerators(vFound);
    EXPECT_EQ(3u, vFound.size());
    EXPECT_EQ(3u, cOther.Count());
    std::set<CGenerator*> setFound;
    cOther.GetGenerators(setFound);
    EXPECT_EQ((std::set<CGenerator*>{m_vGenerators[0], m_vGenerators[2], m_vGenerators[3]}), setFound);

    cOther.Remove(m_vGenerators[0]);
    // Removing an absent generator is harmless: the count goes from 3 to 2 once, not twice.
    cOther.Remove(m_vGenerators[0]);
    EXPECT_EQ(2u, cOther.Count());
    cOther.SelectAll();
    EXPECT_TRUE(m_vGenerators[2]->IsSelected());
    EXPECT_FALSE(m_vGenerators[0]->IsSelected());
}

TEST_F(LookupsTest, DamagedListEntriesAddNothing)
{
    OrlMasterXMLInterface cXml;
    const std::string strGood = GuidText(m_vGenerators[0]->GetGuid());
    // Of the three children, the first has a text that is no identifier and the last has no guid
    // at all. Only the middle one adds a generator, although its element is named Other.
    ASSERT_TRUE(cXml.LoadDataFromString("<Extra><Generators><Generator><guid>short</guid></Generator>"
                                        "<Other><guid>" +
                                        strGood + "</guid></Other><Generator/></Generators></Extra>"));
    CGeneratorList cList;
    cList.SetTreeModel(&m_cModel);
    cList.Load(&cXml);
    EXPECT_EQ(1u, cList.Count()) << "every child is read, whatever its name";

    OrlMasterXMLInterface cNone;
    ASSERT_TRUE(cNone.LoadDataFromString("<Extra/>"));
    cList.Load(&cNone);
    EXPECT_EQ(1u, cList.Count());
}

TEST_F(LookupsTest, AForceKeepsItsGeneratorsInItsExtraData)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&m_cModel, CForceObject::EType(0));
    ASSERT_NE(nullptr, pForce);
    pForce->GetGeneratorList().Add(m_vGenerators[1]);
    pForce->GetGeneratorList().Add(m_vGenerators[3]);
    OrlMasterXMLInterface cXml;
    cXml.NewData("Extra", "");
    pForce->Save(&cXml);
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    // The position is checked as well as the name: fmv2 comes first in the data and Generators
    // directly after it.
    EXPECT_STREQ("fmv2", cDoc.child("Extra").first_child().name());
    EXPECT_STREQ("true", cDoc.child("Extra").child("fmv2").text().as_string());
    EXPECT_STREQ("Generators", cDoc.child("Extra").first_child().next_sibling().name());

    CForceObject* pOther = CObjectManager::NewForceObject(&m_cModel, CForceObject::EType(0));
    ASSERT_NE(nullptr, pOther);
    cXml.MoveToRootNode();
    pOther->Load(&cXml);
    EXPECT_TRUE(pOther->HasGeneratorListForm());
    std::vector<CGenerator*> vFound;
    pOther->GetGeneratorList().GetGenerators(vFound);
    EXPECT_EQ((std::set<CGenerator*>{m_vGenerators[1], m_vGenerators[3]}),
              std::set<CGenerator*>(vFound.begin(), vFound.end()));

    OrlMasterXMLInterface cOld;
    ASSERT_TRUE(cOld.LoadDataFromString("<Extra/>"));
    // Data with neither fmv2 nor Generators turns the list form off again, although the previous
    // load into the same object had turned it on.
    pOther->Load(&cOld);
    EXPECT_FALSE(pOther->HasGeneratorListForm());
}
