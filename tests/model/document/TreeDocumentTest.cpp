/*
 * Checks how CTreeDocument writes its generator graph as XML and reads it back. The graph tests
 * share a small source model, Tree->Trunk->Leaves, which is written to text, edited, cut or
 * replaced by a hand-built document, and then loaded into a second document whose generators,
 * links and messages are compared. Two outcomes are kept apart: a graph that is no forest is
 * refused whole and the target keeps its own model, while a damaged element is dropped and the
 * rest still loads. Messages gather in one shared SysApp(), so it is cleared before a step whose
 * messages are examined. Further tests cover property values, repeated saves that must give equal
 * bytes, the window name, the working lock and the files copied beside a document.
 */
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// A node kind with its own type name.
class CKindNode : public dvtest::CTestNode
{
public:
    // The type name is the whole state this class adds; two instances given different names stand
    // for two kinds of node.
    explicit CKindNode(std::string strType) : m_strType(std::move(strType)) {}
    std::string GetType() const override { return m_strType; }
    std::string GetGeneratorName() const override { return m_strType; }
    // The copy is built from the type name alone, so it reports the same kind as its origin;
    // anything else set on the origin does not carry over.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CKindNode>(m_strType); }

private:
    std::string m_strType;
};

// Gives the text a document holds for an identifier: the raw bytes of the struct in Base64. Tests
// use it both to compare written elements and to find the place in a document that they edit.
std::string GuidText(const ORL_GUID& cGuid)
{
    std::string strText;
    OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(&cGuid), sizeof(ORL_GUID), strText);
    return strText;
}

// A document whose model knows the kinds "Branch" and "Leaf".
class CKindDocument : public CTreeDocument
{
public:
    // Both kinds have to be registered before a load, because a generator whose type has no
    // template is skipped with a warning, as the "Shrub" case further down shows.
    CKindDocument()
    {
        GetModel().AddNodeTemplate(std::make_unique<CKindNode>("Branch"));
        GetModel().AddNodeTemplate(std::make_unique<CKindNode>("Leaf"));
    }

    // No parent is passed to the builder, so the generator stands alone until a test links it. The
    // level is taken as given and need not agree with the depth the generator later has in the
    // graph.
    CGenerator* Make(const std::string& strType, const std::string& strName, int nLevel)
    {
        return m_cTree.AddGenerator(GetModel().GetNodeTemplate(strType),
                                    dvtest::SGeneratorOptions().Named(strName).Level(nLevel));
    }

    // Uses a new XML object for each call, so two saves share no writer state and their texts can
    // be compared directly.
    std::string SaveGraph()
    {
        OrlMasterXMLInterface cXml;
        InitializeXML(&cXml);
        SaveGeneratorGraph(&cXml);
        return cXml.SaveDataToString();
    }

    // Text that does not parse is a test failure of its own and is printed. That way a false
    // result in a test with well-formed input means that the document refused the graph, not that
    // the text was broken XML.
    bool LoadGraph(const std::string& strText)
    {
        OrlMasterXMLInterface cXml;
        EXPECT_TRUE(cXml.LoadDataFromString(strText)) << strText;
        return LoadGeneratorGraph(&cXml);
    }

    // "name:type:level" of every generator, and the link names, in model order.
    std::vector<std::string> Summary()
    {
        // Generators go in before links, which lets a caller cut the list down to its generators.
        // The fixture's model gives Tree:Tree:0, Trunk:Branch:1, Leaves:Leaf:2, Tree->Trunk,
        // Trunk->Leaves.
        std::vector<std::string> vOut;
        for (const CGenerator* pGenerator : GetModel().GetGenerators())
        {
            vOut.push_back(pGenerator->GetName() + ":" + pGenerator->GetType() + ":" +
                           std::to_string(pGenerator->GetLevel()));
        }
        for (const CLink* pLink : GetModel().GetLinks())
        {
            vOut.push_back(pLink->GetName());
        }
        return vOut;
    }

    // The builder works on the model of the base class, which exists before this member is
    // initialised. It is set up before the constructor body adds the templates, so it must not
    // need them at that point.
    dvtest::CTestTreeBuilder m_cTree{GetModel()};
};

// Holds the source graph Tree->Trunk->Leaves with the levels 0, 1 and 2. Leaves is the one
// generator that SetUp hides, and Trunk has its hand-drawn flag cleared, so a load that mixes up
// generators or loses a flag shows in the comparisons. The pointers belong to the source model;
// tests must not expect them in a target document.
class GeneratorGraphDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Messages outlive a test, so without this a message from an earlier one could satisfy a
        // Contains check.
        SysApp().Clear();
        CTreeModel& cModel = m_cSource.GetModel();
        m_pTree = cModel.GetTreeGenerator();
        m_pTrunk = m_cSource.Make("Branch", "Trunk", 1);
        m_pLeaves = m_cSource.Make("Leaf", "Leaves", 2);
        m_cSource.m_cTree.Link(m_pTree, m_pTrunk);
        m_cSource.m_cTree.Link(m_pTrunk, m_pLeaves);
        m_pLeaves->Hide(true);
        m_pTrunk->m_bHandDrawnSource = false;
    }

    void TearDown() override { SysApp().Clear(); }

    CKindDocument m_cSource;
    CGenerator* m_pTree = nullptr;
    CGenerator* m_pTrunk = nullptr;
    CGenerator* m_pLeaves = nullptr;
};

// Keeps document order, so comparing the result with a list checks the order and number of
// elements as well as their presence. With pugixml's default parsing, the white space used for
// indentation adds no entries, while real text beside the elements would add an empty name.
std::vector<std::string> ChildNames(const pugi::xml_node& hNode)
{
    std::vector<std::string> vNames;
    for (const pugi::xml_node& hChild : hNode.children())
    {
        vNames.push_back(hChild.name());
    }
    return vNames;
}

// Pins the written form itself: element names, their order and the text of each value. A change
// here changes the document format, even if loading still agrees with saving.
TEST_F(GeneratorGraphDocumentTest, WritesTheRootGeneratorsAndLinks)
{
    const std::string strText = m_cSource.SaveGraph();
    // The text is parsed with pugixml directly and not through OrlMasterXMLInterface, so the
    // writing is judged apart from the project's own reading.
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(strText.c_str()));
    const pugi::xml_node hRoot = cDocument.document_element();

    EXPECT_STREQ("Dravolith", hRoot.name());
    std::vector<std::string> vAttributes;
    for (const pugi::xml_attribute& hAttribute : hRoot.attributes())
    {
        vAttributes.push_back(std::string(hAttribute.name()) + "=" + hAttribute.value());
    }
    // The attributes are compared in order and character by character; the spaces at the end of
    // two of the values belong to the expected text.
    EXPECT_EQ((std::vector<std::string>{"Version=8", "VersionString=9.5.1 ", "Title= Zerodar 9.5.1 ",
                                        "BuildInfo=", "OS=Linux"}),
              vAttributes);
    EXPECT_EQ((std::vector<std::string>{"Generators", "Links"}), ChildNames(hRoot));

    const CGenerator* apGenerators[] = {m_pTree, m_pTrunk, m_pLeaves};
    const char* const aszTypes[] = {"Tree", "Branch", "Leaf"};
    const char* const aszLevels[] = {"0", "1", "2"};
    const char* const aszHidden[] = {"false", "false", "true"};
    // Counts the generators along with the expected arrays. The assertion in the loop stops before
    // a fourth generator would index past the arrays, and the check after the loop catches fewer
    // than three.
    int i = 0;
    for (const pugi::xml_node& hGenerator : hRoot.child("Generators").children())
    {
        ASSERT_LT(i, 3);
        EXPECT_STREQ("Generator", hGenerator.name());
        EXPECT_STREQ(aszTypes[i], hGenerator.attribute("Type").value());
        EXPECT_EQ((std::vector<std::string>{"Level", "Name", "GUID", "Hidden", "Extra", "Properties"}),
                  ChildNames(hGenerator));
        EXPECT_STREQ(aszLevels[i], hGenerator.child_value("Level"));
        EXPECT_EQ(apGenerators[i]->GetName(), hGenerator.child_value("Name"));
        EXPECT_EQ(GuidText(apGenerators[i]->GetGuid()), hGenerator.child_value("GUID"));
        // Base64 makes four characters from three bytes, so a 16 byte identifier gives five full
        // groups and one padded group: 6 * 4 = 24.
        EXPECT_EQ(24u, std::strlen(hGenerator.child_value("GUID")));
        EXPECT_STREQ(aszHidden[i], hGenerator.child_value("Hidden"));
        // Just the first element inside Extra is pinned; others may follow it.
        EXPECT_STREQ("m_bHasDescendants", hGenerator.child("Extra").first_child().name());
        ++i;
    }
    EXPECT_EQ(3, i);

    // The second link made in SetUp, Trunk->Leaves, which is also the last one in the document.
    const CLink* pLink = m_cSource.GetModel().GetLinks()[1];
    const pugi::xml_node hLink = hRoot.child("Links").last_child();
    EXPECT_EQ((std::vector<std::string>{"SourceGUID", "TargetGUID", "Name", "GUID", "Hidden", "Extra",
                                        "Properties"}),
              ChildNames(hLink));
    EXPECT_EQ(GuidText(m_pTrunk->GetGuid()), hLink.child_value("SourceGUID"));
    EXPECT_EQ(GuidText(m_pLeaves->GetGuid()), hLink.child_value("TargetGUID"));
    EXPECT_STREQ("Trunk->Leaves", hLink.child_value("Name"));
    EXPECT_EQ(GuidText(pLink->GetGuid()), hLink.child_value("GUID"));
    // A link has nothing of its own to store, yet the empty Extra element is still written, as the
    // list of child names above requires.
    EXPECT_FALSE(hLink.child("Extra").first_child());
    EXPECT_EQ(2u, ChildNames(hRoot.child("Links")).size());
}

// Loads into a model that already holds other content, so the test covers the replacing of a graph
// as well as the reading of one.
TEST_F(GeneratorGraphDocumentTest, AGraphRoundTripsIntoAnotherModel)
{
    CKindDocument cTarget;
    CTreeModel& cModel = cTarget.GetModel();
    CGenerator* pTree = cModel.GetTreeGenerator();
    CNode* pStart = cModel.GetStartNode();
    // Replaced by the document's graph.
    CObjectManager::NewLink(&cModel, pTree, cTarget.Make("Leaf", "Old", 1));
    // As the source's generators after a compute.
    m_cSource.GetModel().UpdateActiveGenerators();
    SysApp().SetActualFileLoad(true);

    // Asserted, because the lines below index three generators that exist only after a successful
    // load.
    ASSERT_TRUE(cTarget.LoadGraph(m_cSource.SaveGraph()));

    EXPECT_EQ(m_cSource.Summary(), cTarget.Summary());
    // The tree generator is the model's own, with the document's identity; its start node stays.
    EXPECT_EQ(pTree, cModel.GetTreeGenerator());
    EXPECT_EQ(pStart, cModel.GetStartNode());
    for (std::size_t i = 0; i < 3; ++i)
    {
        const CGenerator* pLoaded = cModel.GetGenerators()[i];
        const CGenerator* pStored = m_cSource.GetModel().GetGenerators()[i];
        EXPECT_EQ(pStored->GetGuid(), pLoaded->GetGuid()) << i;
        EXPECT_EQ(pStored->IsHiddenRaw(), pLoaded->IsHiddenRaw()) << i;
    }
    CGenerator* pTrunk = cModel.GetGenerators()[1];
    CGenerator* pLeaves = cModel.GetGenerators()[2];
    EXPECT_FALSE(pTrunk->m_bHandDrawnSource);
    // The parent is asked of the model and of the generator itself. Both answers have to agree
    // after a load, or code that uses one of them would see a different graph.
    EXPECT_EQ(pTrunk, cModel.GetParentOf(pLeaves));
    EXPECT_EQ(pTrunk, pLeaves->GetParentGenerator());
    EXPECT_EQ(pTree, cModel.GetParentOf(pTrunk));
    // Leaves is hidden and still belongs to the active generators, so hiding must not be taken as
    // removal from this list.
    EXPECT_EQ((std::vector<CGenerator*>{pTree, pTrunk, pLeaves}), cModel.GetActiveGenerators());
    // A load leaves the model marked as needing a compute; without that mark the new graph could
    // be shown with old results.
    EXPECT_TRUE(cModel.IsComputeNeeded());
    EXPECT_FALSE(cModel.HasCycle());

    // Written again, the generators are the same; links take fresh identifiers.
    const auto Generators = [](const std::string& strText)
    { return strText.substr(0, strText.find("<Links>")); };
    // Only the text before the link list is compared, which includes the root element with its
    // attributes.
    EXPECT_EQ(Generators(m_cSource.SaveGraph()), Generators(cTarget.SaveGraph()));
}

// The source document with one change to its text.
std::string Edited(std::string strText, const std::string& strFrom, const std::string& strTo)
{
    // Replaces the first match and no other, so a search text that occurs in several generators
    // changes the one written first, the tree. A search text that is not found fails the test;
    // otherwise the case would run on the unedited document and say nothing.
    const std::size_t nAt = strText.find(strFrom);
    EXPECT_NE(std::string::npos, nAt) << strFrom;
    if (nAt != std::string::npos)
    {
        strText.replace(nAt, strFrom.size(), strTo);
    }
    return strText;
}

// A refused load has to be all or nothing: the target must come out with its own generators, links
// and tree identity, not with a mixture of both graphs.
TEST_F(GeneratorGraphDocumentTest, AGraphThatIsNoForestIsRefusedAndTheModelKeepsItsOwn)
{
    const std::string strDocument = m_cSource.SaveGraph();
    const std::string strTree = GuidText(m_pTree->GetGuid());
    const std::string strTrunk = GuidText(m_pTrunk->GetGuid());
    const std::string strLeaves = GuidText(m_pLeaves->GetGuid());
    // The Tree->Trunk link, retargeted or re-sourced.
    const std::string strFirstLink =
        "<SourceGUID>" + strTree + "</SourceGUID>\n\t\t\t<TargetGUID>" + strTrunk;
    struct SCase
    {
        const char* m_szCase;
        std::string m_strDocument;
        const char* m_szError;
    };
    // The links are Tree->Trunk and Trunk->Leaves, and the first three cases change just the
    // first. Leaves->Trunk closes a ring with the second link; Tree->Leaves leaves Leaves with the
    // parents Tree and Trunk; Trunk->Tree puts a parent above the tree generator. The last case
    // renames both the opening and the closing root tag, so the text stays well-formed and the
    // root's name alone is the reason to refuse. The searched text spans a line break and three
    // tabs, so it relies on the layout SaveGraph writes.
    const SCase aCases[] = {
        {"cycle",
         Edited(strDocument, strFirstLink,
                "<SourceGUID>" + strLeaves + "</SourceGUID>\n\t\t\t<TargetGUID>" + strTrunk),
         "its links form a cycle"},
        {"two parents",
         Edited(strDocument, strFirstLink,
                "<SourceGUID>" + strTree + "</SourceGUID>\n\t\t\t<TargetGUID>" + strLeaves),
         "generator Leaves would get two parents"},
        {"tree with a parent",
         Edited(strDocument, strFirstLink,
                "<SourceGUID>" + strTrunk + "</SourceGUID>\n\t\t\t<TargetGUID>" + strTree),
         "the tree generator would get a parent"},
        {"not a model document",
         Edited(Edited(strDocument, "<Dravolith ", "<Other "), "</Dravolith>", "</Other>"),
         "is not a model document"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szCase);
        CKindDocument cTarget;
        CTreeModel& cModel = cTarget.GetModel();
        CGenerator* pOld = cTarget.Make("Branch", "Old", 1);
        CLink* pOldLink = CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pOld);
        // The pointers themselves are recorded, so the later comparison demands the same objects;
        // a model rebuilt with equal generators would not pass.
        const std::vector<CGenerator*> vGenerators = cModel.GetGenerators();
        const std::string strName = cModel.GetTreeGenerator()->GetName();
        const ORL_GUID cGuid = cModel.GetTreeGenerator()->GetGuid();
        // Cleared after the target is set up, so the messages below come from the load alone.
        SysApp().Clear();

        EXPECT_FALSE(cTarget.LoadGraph(sCase.m_strDocument));

        EXPECT_TRUE(SysApp().Contains(sCase.m_szError));
        EXPECT_TRUE(SysApp().Contains("<error>Tree Document : "));
        EXPECT_EQ(vGenerators, cModel.GetGenerators());
        EXPECT_EQ((std::vector<CLink*>{pOldLink}), cModel.GetLinks());
        EXPECT_EQ(cModel.GetTreeGenerator(), pOldLink->GetSourceGenerator());
        EXPECT_EQ(pOld, pOldLink->GetTargetGenerator());
        // An accepted document gives its identity to the model's own tree generator. Name and GUID
        // are therefore checked apart from the pointers, since the object could stay while its
        // identity had already changed.
        EXPECT_EQ(strName, cModel.GetTreeGenerator()->GetName());
        EXPECT_EQ(cGuid, cModel.GetTreeGenerator()->GetGuid());
        EXPECT_EQ(nullptr, cModel.GetTreeGenerator()->GetParentGenerator());
    }
}

// The document's tree generator is read onto the one the model has, so a model without one has
// nothing to take it and the load is refused.
TEST_F(GeneratorGraphDocumentTest, AModelWithoutTreeGeneratorTakesNoGraph)
{
    CKindDocument cTarget;
    // Leaves the model without generators, the tree included; the last check relies on this when
    // it expects the list to be empty still.
    cTarget.GetModel().Clear(true, false);

    EXPECT_FALSE(cTarget.LoadGraph(m_cSource.SaveGraph()));

    EXPECT_TRUE(SysApp().Contains("<error>Tree Document : The model has no tree generator"));
    EXPECT_TRUE(cTarget.GetModel().GetGenerators().empty());
}

// The opposite rule to a graph that is no forest: one bad element costs itself and the links that
// depend on it, and the load still succeeds.
TEST_F(GeneratorGraphDocumentTest, DamagedElementsAreSkipped)
{
    const std::string strDocument = m_cSource.SaveGraph();
    const std::string strLeaves = GuidText(m_pLeaves->GetGuid());
    struct SCase
    {
        const char* m_szCase;
        std::string m_strDocument;
        std::vector<std::string> m_vSummary;
        // Null means that the case does not look at messages, not that there must be none.
        const char* m_szMessage;
    };
    // An unknown type loses Leaves, and with it the link Trunk->Leaves, whose target no longer
    // exists. A link whose end matches no generator goes alone, leaving Leaves without a parent.
    // An identifier that is not Base64 still joins link and generator, because both hold the same
    // text. Without a Level element, Leaves gets level 1 instead of 2. Surplus tree generators and
    // foreign elements inside the lists leave the real graph untouched.
    const SCase aCases[] = {
        {"unknown type",
         Edited(strDocument, "Type=\"Leaf\"", "Type=\"Shrub\""),
         {"Tree:Tree:0", "Trunk:Branch:1", "Tree->Trunk"},
         "<warning>Tree Document : A generator of the unknown type [Shrub] was skipped."},
        {"link end missing",
         Edited(strDocument, "<TargetGUID>" + strLeaves, "<TargetGUID>AAAAAAAAAAAAAAAAAAAAAA=="),
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:2", "Tree->Trunk"},
         nullptr},
        {"identifier not Base64",
         Edited(Edited(strDocument, "<GUID>" + strLeaves, "<GUID>!!"), "<TargetGUID>" + strLeaves,
                "<TargetGUID>!!"),
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:2", "Tree->Trunk", "Trunk->Leaves"},
         nullptr},
        {"no level, extra or properties",
         Edited(Edited(Edited(strDocument, "<Level>2</Level>", ""), "<Extra>", "<Other>"), "</Extra>",
                "</Other>"),
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:1", "Tree->Trunk", "Trunk->Leaves"},
         nullptr},
        {"a second tree generator",
         Edited(strDocument, "</Generators>",
                "<Generator Type=\"Tree\"><Name>Other</Name></Generator></Generators>"),
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:2", "Tree->Trunk", "Trunk->Leaves"},
         "<warning>Tree Document : A second tree generator was skipped."},
        {"unknown elements in the lists",
         Edited(Edited(strDocument, "<Generators>", "<Generators><Force/>"), "<Links>",
                "<Links><Generator/>"),
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:2", "Tree->Trunk", "Trunk->Leaves"},
         nullptr},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szCase);
        CKindDocument cTarget;
        SysApp().Clear();

        EXPECT_TRUE(cTarget.LoadGraph(sCase.m_strDocument));

        EXPECT_EQ(sCase.m_vSummary, cTarget.Summary());
        if (sCase.m_szMessage != nullptr)
        {
            EXPECT_TRUE(SysApp().Contains(sCase.m_szMessage));
        }
    }
}

// A level is valid from 0 to 1000000, both included. One outside is not clamped to the nearer end
// but replaced by a default, 0 for the tree generator and 1 for the others, and the load goes on.
TEST_F(GeneratorGraphDocumentTest, LevelsOutsideTheirRangeGiveWayWithAWarning)
{
    const std::string strDocument = m_cSource.SaveGraph();
    struct SCase
    {
        const char* m_szFrom;
        const char* m_szTo;
        std::vector<std::string> m_vGenerators;
        // Null here demands that no warning appears at all, which is stricter than in the test of
        // damaged elements.
        const char* m_szMessage;
    };
    // The upper end is tried from both sides: 1000000 is kept without a warning, 1000001 becomes
    // 1. In the last case the first Extra element is the tree's, so the bad level inside it is
    // rejected and the 0 from the tree's Level element remains.
    const SCase aCases[] = {
        {"<Level>2</Level>",
         "<Level>-2147483648</Level>",
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:1"},
         "<warning>Tree Document : The level -2147483648 of generator [Leaves] is not in 0..1000000; level 1 "
         "is used.\n"},
        {"<Level>2</Level>",
         "<Level>2147483647</Level>",
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:1"},
         "The level 2147483647 of generator [Leaves]"},
        {"<Level>2</Level>",
         "<Level>1000001</Level>",
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:1"},
         "The level 1000001 of generator [Leaves]"},
        {"<Level>2</Level>",
         "<Level>1000000</Level>",
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:1000000"},
         nullptr},
        {"<Level>0</Level>",
         "<Level>2147483647</Level>",
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:2"},
         "The level 2147483647 of generator [Tree] is not in 0..1000000; level 0 is used."},
        // Older documents kept the level inside the generator's own part.
        {"<Extra>",
         "<Extra><Level>-2147483648</Level>",
         {"Tree:Tree:0", "Trunk:Branch:1", "Leaves:Leaf:2"},
         "<warning>Generator 'Tree': \"Level\" -2147483648 is not in 0..1000000 and was not loaded.\n"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szTo);
        CKindDocument cTarget;
        SysApp().Clear();

        EXPECT_TRUE(cTarget.LoadGraph(Edited(strDocument, sCase.m_szFrom, sCase.m_szTo)));

        std::vector<std::string> vSummary = cTarget.Summary();
        // Drops the two link names behind the three generators. A summary shorter than three would
        // be filled with empty strings and so fail the comparison.
        vSummary.resize(3);
        EXPECT_EQ(sCase.m_vGenerators, vSummary);
        if (sCase.m_szMessage != nullptr)
        {
            EXPECT_TRUE(SysApp().Contains(sCase.m_szMessage));
        }
        else
        {
            EXPECT_FALSE(SysApp().Contains("<warning>"));
        }
    }
}

// A document cut short may be unreadable, refused or partly loaded. Any of these is accepted, as
// long as a refusal leaves the generators alone and no result contains a cycle.
TEST_F(GeneratorGraphDocumentTest, TruncatedDocumentsNeverHarmTheModel)
{
    const std::string strDocument = m_cSource.SaveGraph();
    // Steps of seven characters let the cut fall in tags, names and values without trying every
    // length. The first round is the empty text.
    for (std::size_t nLength = 0; nLength < strDocument.size(); nLength += 7)
    {
        CKindDocument cTarget;
        const std::vector<CGenerator*> vGenerators = cTarget.GetModel().GetGenerators();
        OrlMasterXMLInterface cXml;
        if (!cXml.LoadDataFromString(strDocument.substr(0, nLength)))
        {
            // Text that the XML reader rejects never reaches the document, so there is nothing to
            // check.
            continue;
        }
        if (!cTarget.LoadGeneratorGraph(&cXml))
        {
            EXPECT_EQ(vGenerators, cTarget.GetModel().GetGenerators()) << nLength;
        }
        // Holds for both outcomes, a refused load and one that succeeded on what was left of the
        // text.
        EXPECT_FALSE(cTarget.GetModel().HasCycle());
    }
}

// A document of the tree generator and a chain of nChain branch generators below it, each linked from the
// one before; with bRing the first of the chain is linked from the last instead of from the tree.
std::string ChainDocument(int nChain, bool bRing)
{
    const auto Guid = [](int nIndex)
    {
        ORL_GUID cGuid{};
        // The index is moved up by one so that the tree, index 0, does not get the identifier with
        // nothing but zero bytes. The other fields stay zero, so this field alone tells the
        // generators apart.
        cGuid.m_uData1 = static_cast<std::uint32_t>(nIndex) + 1u;
        return GuidText(cGuid);
    };
    std::string strText = "<Dravolith><Generators><Generator Type=\"Tree\"><Level>0</Level><GUID>" + Guid(0) +
                          "</GUID></Generator>";
    std::string strLinks = "<Links>";
    for (int i = 1; i <= nChain; ++i)
    {
        strText += "<Generator Type=\"Branch\"><Level>" + std::to_string(i) + "</Level><Name>G" +
                   std::to_string(i) + "</Name><GUID>" + Guid(i) + "</GUID></Generator>";
        // With nChain 3 the links are 0->1, 1->2, 2->3, and as a ring 3->1, 1->2, 2->3. In the
        // ring the tree has no link at all, so a search for cycles that started at the tree and
        // followed links downwards would not meet it.
        const int nSource = i == 1 && bRing ? nChain : i - 1;
        strLinks += "<Link><SourceGUID>" + Guid(nSource) + "</SourceGUID><TargetGUID>" + Guid(i) +
                    "</TargetGUID></Link>";
    }
    return strText + "</Generators>" + strLinks + "</Links></Dravolith>";
}

// At a depth of 3000, loading, the ancestor and descendant walks and the cycle checks all have to
// cope with a chain in which each generator is one level deeper than its parent.
TEST_F(GeneratorGraphDocumentTest, ALongChainOfGeneratorsLoadsAndALongRingIsRefused)
{
    constexpr int c_nChain = 3000;
    {
        CKindDocument cTarget;
        CTreeModel& cModel = cTarget.GetModel();
        SysApp().Clear();

        ASSERT_TRUE(cTarget.LoadGraph(ChainDocument(c_nChain, false)));

        // One more than the chain, for the tree generator at index 0. Generator Gi therefore sits
        // at index i, which the index lookups below use.
        ASSERT_EQ(cModel.GetGenerators().size(), static_cast<size_t>(c_nChain) + 1);
        ASSERT_EQ(cModel.GetLinks().size(), static_cast<size_t>(c_nChain));
        EXPECT_FALSE(cModel.HasCycle());
        CGenerator* pLast = cModel.GetGenerators().back();
        EXPECT_EQ(pLast->GetName(), "G" + std::to_string(c_nChain));
        EXPECT_EQ(pLast->GetLevel(), c_nChain);
        std::vector<CGenerator*> vAncestors;
        cModel.GetAllAncestorsOf(pLast, vAncestors);
        // The 2999 branches above the last one and the tree make 3000. The list runs upwards from
        // the generator, so the tree comes last.
        ASSERT_EQ(vAncestors.size(), static_cast<size_t>(c_nChain));
        EXPECT_EQ(vAncestors.back(), cModel.GetTreeGenerator());
        std::vector<CGenerator*> vDescendants;
        cModel.GetAllDescendantsOf(cModel.GetTreeGenerator(), vDescendants);
        EXPECT_EQ(vDescendants.size(), static_cast<size_t>(c_nChain));
        // Descendants are listed downwards, so the end of the chain comes last.
        EXPECT_EQ(vDescendants.back(), pLast);
        EXPECT_TRUE(cModel.GetTreeGenerator()->IsAncestorOf(pLast));
        EXPECT_FALSE(pLast->IsAncestorOf(cModel.GetTreeGenerator()));
        // The first argument is the would-be parent. G3000 above G1 closes the chain into a ring.
        // G1 above G3000 makes no cycle, although G3000 has a parent already: this check answers
        // for cycles only, not for second parents.
        EXPECT_TRUE(cModel.WouldMakeCycle(pLast, cModel.GetGenerators()[1]));
        EXPECT_FALSE(cModel.WouldMakeCycle(cModel.GetGenerators()[1], pLast));
        // G3000 is at index 3000, so its parent G2999 is at index 2999.
        EXPECT_EQ(pLast->GetParentGenerator(), cModel.GetGenerators()[c_nChain - 1]);
        EXPECT_FALSE(SysApp().Contains("<error>"));
    }
    {
        // This target holds just what a new document starts with, so after the refusal its
        // generator list must be unchanged and its link list empty.
        CKindDocument cTarget;
        const std::vector<CGenerator*> vGenerators = cTarget.GetModel().GetGenerators();
        SysApp().Clear();

        EXPECT_FALSE(cTarget.LoadGraph(ChainDocument(c_nChain, true)));

        EXPECT_TRUE(SysApp().Contains("its links form a cycle"));
        EXPECT_EQ(vGenerators, cTarget.GetModel().GetGenerators());
        EXPECT_TRUE(cTarget.GetModel().GetLinks().empty());
    }
}

// Drives LoadObject directly on single elements, where the caller has to place the reader on the
// element first. LoadGeneratorGraph reads the whole graph instead.
TEST_F(GeneratorGraphDocumentTest, LoadObjectHandlesGeneratorsLinksAndUnknownElements)
{
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(m_cSource.SaveGraph()));
    CKindDocument cTarget;
    CTreeModel& cModel = cTarget.GetModel();

    // A link alone finds no generators of this read: it is removed again.
    cXml.MoveToRootNode();
    ASSERT_TRUE(cXml.MoveToChildNode("Links"));
    ASSERT_TRUE(cXml.MoveToChildNode("Link"));
    EXPECT_EQ(nullptr, cTarget.LoadObject(&cXml, false, true, nullptr));
    EXPECT_TRUE(cModel.GetLinks().empty());
    // LoadObject leaves the reader on the element it was given. The two loads of the Trunk element
    // below depend on this, as nothing moves the reader between them.
    EXPECT_EQ("Link", cXml.GetNodeName());

    // The second generator element, pasted twice: fresh identifiers each time.
    cXml.MoveToRootNode();
    cXml.MoveToChildNode("Generators");
    cXml.MoveToFirstChildNode();
    // The first child is the tree generator, its next sibling the trunk.
    cXml.MoveToNextSibling();
    auto* pFirst = dynamic_cast<CGenerator*>(cTarget.LoadObject(&cXml, false, false, nullptr));
    auto* pSecond = dynamic_cast<CGenerator*>(cTarget.LoadObject(&cXml, false, false, nullptr));
    ASSERT_NE(nullptr, pFirst);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_NE(pFirst->GetGuid(), pSecond->GetGuid());
    EXPECT_NE(m_pTrunk->GetGuid(), pFirst->GetGuid());
    EXPECT_EQ("Trunk", pSecond->GetName());
    EXPECT_EQ(1, pSecond->GetLevel());

    // Onto a target of the same kind: its name and level stay; another kind is refused.
    CGenerator* pBranch = cTarget.Make("Branch", "Kept", 5);
    // Null comes back for this load and for the refused one below, so the result does not tell
    // them apart; it only says that no new object was made.
    EXPECT_EQ(nullptr, cTarget.LoadObject(&cXml, false, false, pBranch));
    EXPECT_EQ("Kept", pBranch->GetName());
    EXPECT_EQ(5, pBranch->GetLevel());
    const std::size_t nGenerators = cModel.GetGenerators().size();
    EXPECT_EQ(nullptr, cTarget.LoadObject(&cXml, false, false, cModel.GetTreeGenerator()));
    // A refused load must not leave a half-made generator behind in the model.
    EXPECT_EQ(nGenerators, cModel.GetGenerators().size());

    cXml.MoveToRootNode();
    SysApp().Clear();
    // The root element is neither a generator nor a link, so nothing is made and its name is
    // reported.
    EXPECT_EQ(nullptr, cTarget.LoadObject(&cXml, false, false, nullptr));
    EXPECT_TRUE(SysApp().Contains("<error>Unknown object [Dravolith] found in XML file.\n"));
}

// The working lock admits one serialization at a time. A save that finds it taken reports an error
// and leaves the XML without a generator list.
TEST_F(GeneratorGraphDocumentTest, SavingInsideAnotherSerializationWritesNothing)
{
    OrlMasterXMLInterface cXml;
    m_cSource.InitializeXML(&cXml);
    // Takes the lock by hand, as a running serialization would. SaveObject takes it again by
    // itself and so has to be refused.
    ASSERT_TRUE(m_cSource.CheckWorkingLock());

    m_cSource.SaveObject(m_pTrunk, &cXml, 0, false);

    EXPECT_TRUE(SysApp().Contains("<error>Serializer should not be used during another serialization.\n"));
    EXPECT_FALSE(cXml.HasData("Generators"));
    m_cSource.ReleaseWorkingLock();
    // The number is added to the stored level: Trunk has level 1, so 1 + 3 = 4 is written.
    m_cSource.SaveObject(m_pTrunk, &cXml, 3, false);
    ASSERT_TRUE(cXml.MoveToChildNode("Generators"));
    ASSERT_TRUE(cXml.MoveToChildNode("Generator"));
    EXPECT_EQ(4, cXml.ReadInt("Level", 0));
}

// --- Properties ---

class PropertiesDocumentTest : public GeneratorGraphDocumentTest
{
protected:
    // Writes the trunk, lets fnChange alter it, then reads the element back onto it (found by identity).
    template <typename Fn>
    void RoundTrip(Fn fnChange)
    {
        // Nothing is loaded into a second document here; the trunk is both the source and the
        // target, and property pointers taken before the call can be used after it where the
        // property still exists.
        OrlMasterXMLInterface cXml;
        m_cSource.InitializeXML(&cXml);
        m_cSource.SaveObject(m_pTrunk, &cXml, 0, false);
        // Runs between writing and reading, so a value that the load fails to restore keeps the
        // changed value and is noticed.
        fnChange();
        cXml.MoveToRootNode();
        ASSERT_TRUE(cXml.MoveToChildNode("Generators"));
        ASSERT_TRUE(cXml.MoveToChildNode("Generator"));
        // Null is the expected result, because the element goes onto the trunk that exists already
        // and no new object is made.
        EXPECT_EQ(nullptr, m_cSource.LoadObject(&cXml, true, true, nullptr));
    }
};

// Each kind of property gets one value before the save and another after it; only the first may be
// there at the end.
TEST_F(PropertiesDocumentTest, SavedValuesOfEveryKindComeBack)
{
    struct SCase
    {
        const char* m_szName;
        OrlDataType m_eType;
        std::string m_strSaved;
        std::string m_strChanged;
    };
    // The label holds characters that XML has to escape. The empty texts are paired with non-empty
    // changes, since an empty value must overwrite what is there. The colour is above the largest
    // signed 32 bit number, which is why it is converted as unsigned.
    const SCase aCases[] = {
        {"Test:Flag", ORL_BOOLEAN, "1", "0"},
        {"Test:Count", ORL_INTEGER, "-17", "3"},
        {"Test:Size", ORL_REAL, "0.25", "4"},
        {"Test:Label", ORL_STRING, "a <b> & c", "x"},
        {"Test:Empty label", ORL_STRING, "", "x"},
        {"Test:File", ORL_FILENAME, "textures/bark.png", "other.png"},
        {"Test:Empty file", ORL_FILENAME, "", "other.png"},
        {"Test:Tint", ORL_COLOR, "4278255360", "7"},
    };
    std::vector<OrlProperty*> vProperties;
    for (const SCase& sCase : aCases)
    {
        OrlProperty* pProperty = m_pTrunk->CreateProperty(sCase.m_szName, sCase.m_eType, true);
        ASSERT_NE(nullptr, pProperty);
        vProperties.push_back(pProperty);
    }
    // Relies on vProperties and aCases having the same order, one property for each case.
    const auto Set = [&](bool bSaved)
    {
        for (std::size_t i = 0; i < vProperties.size(); ++i)
        {
            const std::string& strValue = bSaved ? aCases[i].m_strSaved : aCases[i].m_strChanged;
            OrlProperty& cProperty = *vProperties[i];
            switch (aCases[i].m_eType)
            {
                case ORL_BOOLEAN:
                    cProperty.SetAsBool(strValue == "1");
                    break;
                case ORL_INTEGER:
                    cProperty.SetAsInt(std::stoi(strValue));
                    break;
                case ORL_REAL:
                    cProperty.SetAsDouble(std::stod(strValue));
                    break;
                case ORL_COLOR:
                    cProperty.SetAsColor(static_cast<unsigned int>(std::stoul(strValue)));
                    break;
                // Strings and file names, which both take the text as it stands.
                default:
                    cProperty.SetAsString(strValue);
                    break;
            }
        }
    };
    Set(true);
    // A property that is not saved keeps the value it has when read.
    OrlProperty* pUnsaved = m_pTrunk->CreateProperty("Test:Unsaved", ORL_INTEGER, false);
    pUnsaved->SetAsInt(1);

    RoundTrip(
        [&]()
        {
            Set(false);
            pUnsaved->SetAsInt(2);
        });

    EXPECT_TRUE(static_cast<bool>(*vProperties[0]));
    EXPECT_EQ(-17, vProperties[1]->GetAsInt());
    EXPECT_DOUBLE_EQ(0.25, vProperties[2]->GetAsDouble());
    EXPECT_EQ("a <b> & c", vProperties[3]->GetAsString());
    EXPECT_EQ("", vProperties[4]->GetAsString());
    EXPECT_EQ("textures/bark.png", vProperties[5]->GetAsString());
    // The next test shows that an empty file name is written without a Value element. Reading must
    // therefore take the lack of that element as empty text and not leave other.png in place.
    EXPECT_EQ("", vProperties[6]->GetAsString());
    EXPECT_EQ(4278255360u, vProperties[7]->GetAsColor());
    // The 2 was set after the save, so it shows that the load left this property alone.
    EXPECT_EQ(2, pUnsaved->GetAsInt());
}

// Looks at the written text alone, where a round trip would hide a wrong form that the reader
// happens to undo.
TEST_F(PropertiesDocumentTest, ValuesAreWrittenInTheirDocumentForms)
{
    struct SCase
    {
        const char* m_szName;
        OrlDataType m_eType;
        // One number serves for colours, reals and integers; a double holds every unsigned 32 bit
        // colour exactly.
        double m_dValue;
        bool m_bTemplate;
        // Null: no "Value" element.
        const char* m_szWritten;
    };
    // Colours are written as hexadecimal digits without leading zeros. The real is clamped to 0..2
    // before it is written, so 7 becomes 2. The displacement source is kept as it is in a normal
    // save, whereas a template replaces the 5 by -2 and leaves 0 and -1 alone.
    const SCase aCases[] = {
        {"Test:Black", ORL_COLOR, 0.0, false, "0"},
        {"Test:White", ORL_COLOR, 4294967295.0, false, "ffffffff"},
        {"Test:Clamped", ORL_REAL, 7.0, false, "2"},
        {"Test:Empty file", ORL_FILENAME, 0.0, false, nullptr},
        {"Test:Empty text", ORL_STRING, 0.0, false, ""},
        {"Displacement:Cap:Source", ORL_INTEGER, 5.0, false, "5"},
        {"Displacement:Cap:Source", ORL_INTEGER, 5.0, true, "-2"},
        {"Displacement:Cap:Source", ORL_INTEGER, 0.0, true, "0"},
        {"Displacement:Cap:Source", ORL_INTEGER, -1.0, true, "-1"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(std::string(sCase.m_szName) + (sCase.m_bTemplate ? " in a template" : ""));
        // Each case has a generator of its own, deleted at the end of the round, because three
        // cases use the same property name.
        CGenerator* pGenerator = m_cSource.Make("Branch", "Written", 1);
        OrlProperty* pProperty = pGenerator->CreateProperty(sCase.m_szName, sCase.m_eType, true);
        ASSERT_NE(nullptr, pProperty);
        // Strings and file names are given no value, so their cases test what is written for a
        // property that is still empty.
        if (sCase.m_eType == ORL_COLOR)
            pProperty->SetAsColor(static_cast<unsigned int>(sCase.m_dValue));
        else if (sCase.m_eType == ORL_REAL)
        {
            pProperty->SetClamp(0.0f, 2.0f);
            pProperty->SetAsDouble(sCase.m_dValue);
        }
        else if (sCase.m_eType == ORL_INTEGER)
            pProperty->SetAsInt(static_cast<int>(sCase.m_dValue));
        OrlMasterXMLInterface cXml;
        m_cSource.InitializeXML(&cXml);
        m_cSource.SaveObject(pGenerator, &cXml, 0, sCase.m_bTemplate);
        pugi::xml_document cDocument;
        ASSERT_TRUE(cDocument.load_string(cXml.SaveDataToString().c_str()));

        // Searched by name, because the generator also writes properties other than the one
        // created here.
        const pugi::xml_node hProperty =
            cDocument.document_element()
                .child("Generators")
                .child("Generator")
                .child("Properties")
                .find_child([&](pugi::xml_node hChild)
                            { return std::string(hChild.child_value("Name")) == sCase.m_szName; });
        // When nothing was found, the node is null and gives an empty name, so this line fails
        // without a crash.
        EXPECT_STREQ(sCase.m_szName, hProperty.child_value("Name"));
        // An element without text and no element at all are different forms: an empty string is
        // written as the first, an empty file name as the second. For this reason the element is
        // tested itself and not just its text.
        if (sCase.m_szWritten == nullptr)
        {
            EXPECT_FALSE(hProperty.child("Value"));
        }
        else
        {
            ASSERT_TRUE(hProperty.child("Value"));
            EXPECT_STREQ(sCase.m_szWritten, hProperty.child_value("Value"));
        }
        m_cSource.GetModel().DeleteObjects({pGenerator}, false);
    }
}

TEST_F(PropertiesDocumentTest, GroupsComeBackWithTheirChildren)
{
    // The %d stands for the number of the group, counted from 0, so the weight of the second group
    // is Test:Mat:1:Weight.
    OrlMultiProperty* pGroups =
        m_pTrunk->CreateMultiPropertyGroup("Test:Mat", {":%d:Weight"}, {ORL_REAL}, true);
    ASSERT_NE(nullptr, pGroups);
    pGroups->AddPropertyGroup();
    pGroups->AddPropertyGroup();
    ASSERT_NE(nullptr, m_pTrunk->GetProperty("Test:Mat:1:Weight"));
    m_pTrunk->GetProperty("Test:Mat:1:Weight")->SetAsDouble(0.5);

    RoundTrip(
        [&]()
        {
            // Both groups go after the save, and their child properties with them. The load has to
            // make the groups again before the stored weight has a property to go to.
            pGroups->RemovePropertyGroup(-1);
            pGroups->RemovePropertyGroup(-1);
        });

    ASSERT_EQ(2u, pGroups->GetNumGroups());
    // Looked up anew, since the property that held the weight before was removed together with its
    // group.
    ASSERT_NE(nullptr, m_pTrunk->GetProperty("Test:Mat:1:Weight"));
    EXPECT_DOUBLE_EQ(0.5, m_pTrunk->GetProperty("Test:Mat:1:Weight")->GetAsDouble());
}

// The cases are read one after another onto the same trunk and checked together after the loop, so
// each result must survive the cases that follow it.
TEST_F(PropertiesDocumentTest, ReadValuesFollowTheReadingRules)
{
    OrlMultiProperty* pGroups =
        m_pTrunk->CreateMultiPropertyGroup("Test:Mat", {":%d:Weight"}, {ORL_REAL}, true);
    OrlProperty* pTint = m_pTrunk->CreateProperty("Test:Tint", ORL_COLOR, true);
    OrlProperty* pFile = m_pTrunk->CreateProperty("Test:File", ORL_FILENAME, true);
    OrlProperty* pSize = m_pTrunk->CreateProperty("Test:Size", ORL_REAL, true);
    auto* pCurve = new CSplineProperty("Test:Curve", m_pTrunk);
    ASSERT_TRUE(m_pTrunk->AddProperty(pCurve));
    // Neither value is a default to be ignored: reading a plain number has to clear this variance,
    // while the size set below has to outlast the text that is not a number.
    pCurve->m_fVariance = 0.5f;
    pSize->SetAsDouble(3.0);

    struct SCase
    {
        const char* m_szCase;
        const char* m_szProperties;
    };
    const SCase aCases[] = {
        // A child before its multi-property is read in the second pass.
        {"second pass",
         "<Property><Name>Test:Mat:0:Weight</Name><Value>0.75</Value></Property>"
         "<Property><Name>Test:Mat</Name><MultiPropertyChildren>1</MultiPropertyChildren></Property>"},
        {"colour", "<Property><Name>Test:Tint</Name><Value>12g4</Value></Property>"},
        {"file", "<Property><Name>Test:File</Name><Value>*C:/maps/bark.png</Value></Property>"},
        {"not a number", "<Property><Name>Test:Size</Name><Value>nan</Value></Property>"},
        {"curve from a number", "<Property><Name>Test:Curve</Name><Value>2.5</Value></Property>"},
        // A curve keeps its value as a float: beyond the float range the number is no number.
        {"curve beyond the float range", "<Property><Name>Test:Curve</Name><Value>1e39</Value></Property>"},
        {"too many groups", "<Property><Name>Test:Mat</Name><MultiPropertyChildren>2000000000</"
                            "MultiPropertyChildren></Property>"},
    };
    // The messages are not cleared between the rounds, because the warnings of several cases are
    // looked for after the loop.
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szCase);
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString(std::string("<Generator Type=\"Branch\"><Properties>") +
                                            sCase.m_szProperties + "</Properties></Generator>"));
        m_cSource.LoadObject(&cXml, false, false, m_pTrunk);
    }
    // The request for 2000000000 groups is cut to 4096. The weight in group 0 was read by the
    // first case, when there was one group, and must still be 0.75 after the growth.
    ASSERT_EQ(4096u, pGroups->GetNumGroups());
    ASSERT_NE(nullptr, m_pTrunk->GetProperty("Test:Mat:0:Weight"));
    EXPECT_DOUBLE_EQ(0.75, m_pTrunk->GetProperty("Test:Mat:0:Weight")->GetAsDouble());
    // The digits 1, 2, g, 4 give 0x1204: a character that is no hexadecimal digit counts as 0 and
    // keeps its place, so the digits before it are still shifted.
    EXPECT_EQ(0x1204u, pTint->GetAsColor());
    // The leading asterisk is a mark in the document and not part of the path, so it is taken off.
    EXPECT_EQ("C:/maps/bark.png", pFile->GetAsString());
    EXPECT_DOUBLE_EQ(3.0, pSize->GetAsDouble());
    EXPECT_TRUE(SysApp().Contains("<warning>Property [Test:Size] holds a value that is not a number"));
    EXPECT_TRUE(SysApp().Contains("<warning>Property [Test:Curve] holds a value that is not a number"));
    EXPECT_TRUE(SysApp().Contains("<warning>Property [Test:Mat] asks for 2000000000 groups; 4096 are kept."));
    // Still the 2.5 from the plain number; 1e39 is above the largest float, about 3.4e38, and was
    // refused with a warning.
    EXPECT_FLOAT_EQ(2.5f, pCurve->m_fValue);
    EXPECT_EQ(0.0f, pCurve->m_fVariance);
    ASSERT_NE(nullptr, pCurve->GetParentSpline(0));
    // A curve read from a plain number no longer varies: its variance is 0 and its parent curve
    // gives 1 at the sampled point, so the number acts unscaled there.
    EXPECT_FLOAT_EQ(1.0f, pCurve->GetParentSpline(0)->Evaluate(0.3f));
}

TEST_F(PropertiesDocumentTest, ElementsFindTheirPropertiesByNameInListOrder)
{
    // Two properties of one name take that name's elements in turn, a third element of the name is left
    // out; a name only one property has takes every element of it (the last value stays); an element
    // of a name no property has changes nothing. A property renamed since the last read is found under
    // its new name only.
    OrlProperty* pFirstTwin = m_pTrunk->CreateProperty("Test:Twin", ORL_INTEGER, true);
    OrlProperty* pSingle = m_pTrunk->CreateProperty("Test:Single", ORL_INTEGER, true);
    // The name is in use already, and a second, separate property is still made; the values 1 and
    // 2 below depend on it.
    OrlProperty* pSecondTwin = m_pTrunk->CreateProperty("Test:Twin", ORL_INTEGER, true);
    OrlProperty* pRenamed = m_pTrunk->CreateProperty("Test:Old", ORL_INTEGER, true);
    ASSERT_TRUE(pFirstTwin && pSingle && pSecondTwin && pRenamed);
    const auto Element = [](const char* szName, int nValue)
    {
        return std::string("<Property><Name>") + szName + "</Name><Value>" + std::to_string(nValue) +
               "</Value></Property>";
    };
    const auto Read = [&](const std::string& strProperties)
    {
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString("<Generator Type=\"Branch\"><Properties>" + strProperties +
                                            "</Properties></Generator>"));
        m_cSource.LoadObject(&cXml, false, false, m_pTrunk);
    };
    // This first read finds the property under its old name. If names found here were remembered
    // for later reads, the element Test:Old in the second read would still reach it after the
    // renaming.
    Read(Element("Test:Old", 8));
    ASSERT_TRUE(pRenamed->SetName("Test:New"));
    // In turn: Twin 1 goes to the first twin, Single gets 4, Twin 2 goes to the second twin,
    // Missing finds nothing, Twin 3 has no twin left, Single is overwritten with 5, Old finds
    // nothing and New sets 10.
    Read(Element("Test:Twin", 1) + Element("Test:Single", 4) + Element("Test:Twin", 2) +
         Element("Test:Missing", 6) + Element("Test:Twin", 3) + Element("Test:Single", 5) +
         Element("Test:Old", 9) + Element("Test:New", 10));

    EXPECT_EQ(1, pFirstTwin->GetAsInt());
    EXPECT_EQ(2, pSecondTwin->GetAsInt());
    EXPECT_EQ(5, pSingle->GetAsInt());
    EXPECT_EQ(10, pRenamed->GetAsInt());
    EXPECT_EQ(nullptr, m_pTrunk->GetProperty("Test:Missing"));
    EXPECT_EQ(nullptr, m_pTrunk->GetProperty("Test:Old"));
}

// Loading an element onto a given target takes over its look but not what belongs to the target
// itself: properties under "Random Seeds:" and "Generation:" and the name stay. A graph load is
// different, as the later round trip restores Generation:First.
TEST_F(PropertiesDocumentTest, ATargetKeepsItsSeedsAndGenerationSettings)
{
    OrlProperty* pSeed = m_pTrunk->CreateProperty("Random Seeds:Test", ORL_INTEGER, true);
    OrlProperty* pMode = m_pTrunk->CreateProperty("Generation:Test", ORL_INTEGER, true);
    OrlProperty* pOther = m_pTrunk->CreateProperty("Test:Other", ORL_INTEGER, true);
    const std::string strProperties = "<Property><Name>Random Seeds:Test</Name><Value>5</Value></Property>"
                                      "<Property><Name>Generation:Test</Name><Value>6</Value></Property>"
                                      "<Property><Name>Test:Other</Name><Value>7</Value></Property>";
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Generator Type=\"Branch\"><Name>Pasted</Name><Properties>" +
                                        strProperties + "</Properties></Generator>"));

    m_cSource.LoadObject(&cXml, false, false, m_pTrunk);

    // The 0 is the value the new property started with, so the 5 in the element was passed over.
    EXPECT_EQ(0, pSeed->GetAsInt());
    EXPECT_EQ(0, pMode->GetAsInt());
    EXPECT_EQ(7, pOther->GetAsInt());
    EXPECT_EQ("Trunk", m_pTrunk->GetName());
}
// --- Documents that stay the same ---

// What a save and a load must keep: text with carriage returns, tabs and white space only, curves with
// tangents in every direction and a drawn profile, numbers at the edges of their ranges.
TEST(DocumentRoundTripTest, ADocumentReadAndWrittenOnceIsWrittenWithTheSameBytesEveryTimeAfter)
{
    SysApp().Clear();
    dvtest::TempDir cFolder;
    CKindDocument cSource;
    // An XML parser turns a raw carriage return into a line feed, so this name comes back
    // unchanged only if the writer escapes the character. The space at the end must not be trimmed
    // either.
    CGenerator* pTrunk = cSource.Make("Branch", "Trunk\r\n\tsecond line ", 1);
    // A linked generator: links keep their stored identifiers as generators do.
    cSource.m_cTree.AddGenerator(cSource.GetModel().GetNodeTemplate("Branch"),
                                 dvtest::SGeneratorOptions().Named("Limb").Level(2).Below(pTrunk));
    ASSERT_EQ(1u, cSource.GetModel().GetLinks().size());
    OrlProperty* pInclude = pTrunk->GetProperty("Generation:Shared:Force Mesh Containers:Include");
    OrlProperty* pExclude = pTrunk->GetProperty("Generation:Shared:Force Mesh Containers:Exclude");
    auto* pFirst = dynamic_cast<CSplineProperty*>(pTrunk->GetProperty("Generation:First"));
    auto* pActive = dynamic_cast<CSplineProperty*>(pTrunk->GetProperty("Generation:Shared:Active"));
    ASSERT_TRUE(pInclude && pExclude && pFirst && pActive && pActive->GetProfileSpline());
    pInclude->SetAsString("first\r\nsecond\rthird\t");
    // Text of white space alone is what an XML parser tends to drop as indentation, so it needs
    // its own care in writing or reading.
    pExclude->SetAsString(" \t\n ");
    // The smallest positive float turns into 0 if digits are lost or tiny numbers are flushed. The
    // 0.1f set next has no exact short form, so it comes back exactly only with enough digits.
    pFirst->m_fValue = std::numeric_limits<float>::denorm_min();
    pFirst->m_fVariance = 0.1f;
    // The fixed seed keeps the curve the same from run to run. No check names a drawn value; the
    // copy is compared with the source curve.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    OrlBezierSpline* pLevel = pFirst->GetParentSpline(0);
    pLevel->Clear();
    // Twelve points from x = 0 to x = 11 / 11 = 1, with heights and tangent parts between -1 and 1
    // and lengths between 0.04 and 0.06.
    for (int i = 0; i < 12; ++i)
        pLevel->AddControlPoint(OrlVec2(static_cast<float>(i) / 11.0f, unit(random)),
                                OrlVec2(unit(random), unit(random)), 0.05f + 0.01f * unit(random));
    OrlBezierSpline* pProfile = pActive->GetProfileSpline();
    pProfile->SetDrawingMode(true);
    // Fills the whole table of the profile; the heights stay between 0.1 and 0.9.
    for (int i = 0; i < OrlBezierSpline::c_nTableSize; ++i)
        pProfile->SetDrawnPoint(i, OrlVec2(static_cast<float>(i) / 1000.0f,
                                           0.5f + 0.4f * std::sin(static_cast<float>(i) * 0.0137f)));

    // Goes through a real file, so that what happens to line ends and white space on disk is
    // covered too.
    const auto Save = [&](CKindDocument& cDocument, const std::string& strName)
    {
        OrlMasterXMLInterface cXml;
        cDocument.InitializeXML(&cXml);
        cDocument.SaveGeneratorGraph(&cXml);
        const std::string strPath = cFolder.File(strName);
        EXPECT_TRUE(cXml.SaveDataToFile(strPath, false)) << cXml.GetLastError();
        return strPath;
    };
    std::string strPath = Save(cSource, "source.xml");
    std::vector<std::string> vWritten;
    CKindDocument aCopies[3];
    // Each round reads the file the round before wrote: source.xml gives copy0.xml, that gives
    // copy1.xml and that gives copy2.xml. A small drift in each pass would therefore add up.
    for (CKindDocument& cCopy : aCopies)
    {
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromFile(strPath)) << cXml.GetLastError();
        ASSERT_TRUE(cCopy.LoadGeneratorGraph(&cXml));
        strPath = Save(cCopy, "copy" + std::to_string(vWritten.size()) + ".xml");
        vWritten.push_back(dvtest::ReadFile(strPath));
    }
    // The source's own file is left out of the comparison on purpose of the rule under test: bytes
    // have to be equal from the first copy on, after one reading and writing.
    EXPECT_EQ(vWritten[0], vWritten[1]);
    EXPECT_EQ(vWritten[1], vWritten[2]);

    // And what was kept is what the source held.
    ASSERT_EQ(3u, aCopies[2].GetModel().GetGenerators().size());
    ASSERT_EQ(1u, aCopies[2].GetModel().GetLinks().size());
    EXPECT_EQ(cSource.GetModel().GetLinks()[0]->GetGuid(), aCopies[2].GetModel().GetLinks()[0]->GetGuid());
    // The tree generator is at index 0, Trunk at 1 and Limb at 2.
    CGenerator* pCopy = aCopies[2].GetModel().GetGenerators()[1];
    EXPECT_EQ("Trunk\r\n\tsecond line ", pCopy->GetName());
    EXPECT_EQ("first\r\nsecond\rthird\t",
              pCopy->GetProperty("Generation:Shared:Force Mesh Containers:Include")->GetAsString());
    EXPECT_EQ(" \t\n ", pCopy->GetProperty("Generation:Shared:Force Mesh Containers:Exclude")->GetAsString());
    auto* pCopyFirst = dynamic_cast<CSplineProperty*>(pCopy->GetProperty("Generation:First"));
    ASSERT_NE(nullptr, pCopyFirst);
    // Compared exactly and not within a tolerance, as are the curve points below, because three
    // passes must not change a single bit of the value.
    EXPECT_EQ(std::numeric_limits<float>::denorm_min(), pCopyFirst->m_fValue);
    const std::vector<OrlBezierSpline::SControlPoint>& vSource = pLevel->GetControlPoints();
    const std::vector<OrlBezierSpline::SControlPoint>& vCopy =
        pCopyFirst->GetParentSpline(0)->GetControlPoints();
    ASSERT_EQ(vSource.size(), vCopy.size());
    for (std::size_t i = 0; i < vSource.size(); ++i)
    {
        EXPECT_EQ(vSource[i].m_vecPos, vCopy[i].m_vecPos) << i;
        EXPECT_EQ(vSource[i].m_vecTangent, vCopy[i].m_vecTangent) << i;
        EXPECT_EQ(vSource[i].m_fLength, vCopy[i].m_fLength) << i;
    }
    SysApp().Clear();
}
} // namespace

// --- File, window name and working folder ---

TEST(TreeDocumentFileTest, TheWindowIsNamedAfterTheFileWithoutItsFolder)
{
    // The name is what follows the last slash or backslash. If nothing follows, as for an empty
    // path or one ending in a slash, the name is New Dravolith. A changed document gets an
    // asterisk at the end.
    const struct
    {
        const char* szPath;
        bool bModified;
        const char* szName;
    } asCases[] = {
        {"", false, "New Dravolith"},         {"", true, "New Dravolith*"},
        {"/a/b/tree.dvm", false, "tree.dvm"}, {"C:\\models\\tree.dvm", false, "tree.dvm"},
        {"tree.dvm", true, "tree.dvm*"},      {"/a/b/", false, "New Dravolith"},
    };
    for (const auto& sCase : asCases)
    {
        CTreeDocument cDocument;
        cDocument.SetCurrentFilename(sCase.szPath);
        // Setting the file name makes the full path the window name; SetWindowName then shortens
        // it.
        EXPECT_EQ(sCase.szPath, cDocument.GetWindowName()) << "until the window is named";
        cDocument.SetModified(sCase.bModified);
        // Called after both the path and the modified flag are set, since the name shows both.
        cDocument.SetWindowName();
        EXPECT_EQ(sCase.szName, cDocument.GetWindowName()) << sCase.szPath;
        EXPECT_EQ(sCase.szName, cDocument.GetName()) << "the document object bears the window name";
        EXPECT_EQ(sCase.szPath, cDocument.GetCurrentFilename());
    }
}

TEST(TreeDocumentFileTest, TheWorkingLockRefusesASecondHolder)
{
    SysApp().Clear();
    CTreeDocument cDocument;
    // CheckWorkingLock takes the lock when it is free, as the refused second call shows. Each call
    // that returns true therefore needs a ReleaseWorkingLock, or later saves are refused.
    ASSERT_TRUE(cDocument.CheckWorkingLock());
    EXPECT_FALSE(cDocument.CheckWorkingLock());
    EXPECT_EQ(
        (std::vector<std::string>{"<error>Serializer should not be used during another serialization.\n"}),
        SysApp().Messages());
    // The working folder is not set while the lock is held.
    cDocument.SetPathToApp();
    // SetPathToApp needs the lock itself, so it does nothing while someone holds it; a caller must
    // not use it in the middle of a serialization.
    EXPECT_EQ("", cDocument.GetPathToApp());
    EXPECT_FALSE(cDocument.CheckWorkingLock()) << "the lock stays held";
    cDocument.ReleaseWorkingLock();
    SysApp().Clear();
    cDocument.SetPathToApp();
    // The folder ends with a slash, so a file name can be appended to it directly.
    EXPECT_EQ(SysApp().GetExePath() + "/", cDocument.GetPathToApp());
    EXPECT_TRUE(cDocument.CheckWorkingLock()) << "setting the folder released the lock again";
    cDocument.ReleaseWorkingLock();
    std::string strFormat;
    cDocument.GetDveExportData(strFormat);
    EXPECT_EQ("PNG", strFormat);
}

TEST(TreeDocumentFileTest, TheCompiledModelWarningIsOneAlert)
{
    SysApp().Clear();
    CTreeDocument::ShowDVRWarning();
    const std::vector<std::string> vMessages = SysApp().Messages();
    ASSERT_EQ(1u, vMessages.size());
    // The three checks fix the beginning, a part in the middle and the end of the message. The
    // last compares the position of the closing text with the message length minus its own length,
    // so nothing may follow it.
    EXPECT_EQ(0u,
              vMessages[0].find("<alert> WARNING:  You have attempted to open a compiled Dravolith Model"));
    EXPECT_NE(std::string::npos, vMessages[0].find("Zerodar, and recompile it.\n\nPlease see the help page"));
    EXPECT_EQ(vMessages[0].size() - std::strlen("'The Dravolith Pipeline' for more information."),
              vMessages[0].rfind("'The Dravolith Pipeline' for more information."));
    SysApp().Clear();
}

TEST_F(PropertiesDocumentTest, FileNamesAreRelativeToTheWorkingFolderOrNameTheirCopyBesideTheDocument)
{
    dvtest::TempDir cMaps;
    dvtest::TempDir cTarget;
    const std::string strBark = cMaps.WriteFile("bark.png", "bark pixels");
    // Another bark.png already lies where the document goes.
    cTarget.WriteFile("bark.png", "other pixels");
    OrlProperty* pFile = m_pTrunk->CreateProperty("Test:Map", ORL_FILENAME, true);
    OrlProperty* pMissing = m_pTrunk->CreateProperty("Test:Missing", ORL_FILENAME, true);
    OrlProperty* pFolder = m_pTrunk->CreateProperty("Test:Folder", ORL_FOLDER, true);
    pFile->SetAsString(strBark);
    pMissing->SetAsString(cMaps.File("gone.png"));
    pFolder->SetAsString(cTarget.Path() + "/textures");

    // Saves the trunk as if for tree.dvm in the target folder and returns the written values by
    // property name. A name that was not written reads as empty text through the map's index
    // operator.
    const auto Written = [&](bool bWithAssets)
    {
        m_cSource.SetPathToFileFolder(cTarget.File("tree.dvm"));
        m_cSource.SetSaveWithAssets(bWithAssets);
        OrlMasterXMLInterface cXml;
        m_cSource.InitializeXML(&cXml);
        m_cSource.SaveObject(m_pTrunk, &cXml, 0, false);
        // The asset flag and the folder are state of the document, which outlives this call, so
        // both are reset and the next save starts from the same point.
        m_cSource.SetSaveWithAssets(false);
        m_cSource.ClearPathToApp();
        pugi::xml_document cDocument;
        EXPECT_TRUE(cDocument.load_string(cXml.SaveDataToString().c_str()));
        std::map<std::string, std::string> mapValues;
        for (pugi::xml_node hProperty : cDocument.document_element()
                                            .child("Generators")
                                            .child("Generator")
                                            .child("Properties")
                                            .children())
        {
            mapValues[hProperty.child_value("Name")] = hProperty.child_value("Value");
        }
        return mapValues;
    };

    SysApp().Clear();
    std::map<std::string, std::string> mapValues = Written(false);
    EXPECT_EQ(OrlSysApp::ConvertPathToRelative(strBark, cTarget.Path() + "/"), mapValues["Test:Map"]);
    // The two temporary folders lie apart, so the way from one to the other has to go up first.
    EXPECT_EQ(0u, mapValues["Test:Map"].find("../")) << mapValues["Test:Map"];
    EXPECT_EQ("textures", mapValues["Test:Folder"]);
    // Without assets nothing is copied, so even the file that does not exist gives no message.
    EXPECT_TRUE(SysApp().Messages().empty());

    mapValues = Written(true);
    EXPECT_EQ("bark_2.png", mapValues["Test:Map"]) << "the document names the copy, not the other file";
    EXPECT_EQ("bark pixels", dvtest::ReadFile(cTarget.File("bark_2.png")));
    // The file that was there before must keep its content.
    EXPECT_EQ("other pixels", dvtest::ReadFile(cTarget.File("bark.png")));
    // The failed copy does not stop the save, and the document still names the file as if it lay
    // beside it.
    EXPECT_EQ("gone.png", mapValues["Test:Missing"]);
    ASSERT_EQ(1u, SysApp().Messages().size());
    EXPECT_NE(std::string::npos, SysApp().Messages()[0].find("gone.png")) << "the failed copy is reported";

    // A second save with assets reuses the copy.
    mapValues = Written(true);
    // The copy from the first save lies there under this name, so another new copy would have
    // shown up under a different one.
    EXPECT_EQ("bark_2.png", mapValues["Test:Map"]);
}
