// The node's part of its document element: edits with their indices, flags, the hand-drawn and the
// free-hand records written and read back, the written XML read with an independent parser, and damaged
// documents refused with a message.
#include "model/node/CNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NodeFixtures.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CPropsNode;
using SClick = CNode::SFreeHandData::SClick;

// The length is passed along with the pointer, so zero bytes inside the data are encoded like any
// other and do not end it.
std::string Base64(const std::vector<unsigned char>& vBytes)
{
    std::string strText;
    OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(vBytes.data()),
                                  static_cast<unsigned>(vBytes.size()), strText);
    return strText;
}

// Writes the low byte first whatever the machine's own byte order, so the word 2 becomes the bytes
// 2, 0, 0, 0.
void PutWord(std::vector<unsigned char>& vBytes, std::uint32_t uiWord)
{
    for (int i = 0; i < 4; ++i)
    {
        vBytes.push_back(static_cast<unsigned char>(uiWord >> (8 * i)));
    }
}

// Copies the bit pattern with memcpy, because reading a float through an integer pointer is
// undefined. For 0.5 the word is 0x3F000000, stored as 00 00 00 3F.
void PutFloat(std::vector<unsigned char>& vBytes, float fValue)
{
    std::uint32_t uiWord;
    std::memcpy(&uiWord, &fValue, sizeof(uiWord));
    PutWord(vBytes, uiWord);
}

// Tests change m_cNode, write it with Save and read the text into a second node or back into the
// same one. Messages raised on the way are collected by dvtest::SysApp() and checked afterwards.
class NodePersistenceTest : public ::testing::Test
{
protected:
    // The message list lives outside the fixture, so it is cleared here, or a test expecting no
    // messages could fail on those of an earlier one. The generator's name appears in the index
    // errors, which are matched with 'Branch 1' in them.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cGenerator.SetName("Branch 1");
        Prepare(m_cNode);
    }

    // The undo flag also outlives the fixture. Left set, it would make later tests replace edits
    // on load instead of adding them.
    void TearDown() override { dvtest::SysApp().SetUndoing(false); }

    // A node of the test kind on the generator, with its name-to-record map and one force link.
    void Prepare(CPropsNode& cNode)
    {
        // A node needs this before it is loaded: without the map, derived indices could not be
        // found by which_name, and without a force link there would be nowhere to put a force
        // index. With one link, 0 is the only valid "which" for a force.
        cNode.SetGenerator(&m_cGenerator);
        cNode.BuildPropertyRecMap();
        cNode.m_vForceOffsetProperties.resize(1);
    }

    // The name check proves that the node returned the interface to its own element after writing
    // its children. If Save left it inside a child, whatever the caller wrote next would land in
    // the wrong place.
    static std::string Save(CNode& cNode)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cNode.Save(&cXml);
        EXPECT_EQ(cXml.GetNodeName(), "Node");
        return cXml.SaveDataToString();
    }

    // Loading works on the node as it stands and does not reset it first, which several tests rely
    // on. A document that fails to parse ends this helper, not the test that called it. The name
    // check again proves that the interface came back to the node's element.
    static void Load(const std::string& strDocument, CNode& cNode)
    {
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
        cNode.Load(&cXml);
        EXPECT_EQ(cXml.GetNodeName(), "Node");
    }

    // The saved node element read with pugixml.
    static pugi::xml_node Parse(pugi::xml_document& cDocument, const std::string& strText)
    {
        EXPECT_TRUE(cDocument.load_string(strText.c_str()));
        return cDocument.child("Node");
    }

    // The type of the argument decides what the offset holds: 0.5f makes a float edit and 7 an
    // integer one. An override of 0 is the default and is not written to the document.
    template <class T>
    static SEdit MakeEdit(T value, int nOverride = 0)
    {
        SEdit sEdit;
        sEdit.m_cOffset = value;
        sEdit.m_nOverride = static_cast<std::int16_t>(nOverride);
        return sEdit;
    }

    // Edits 0..3: common position 0.5, record "Int" 7, force override 2 with a curve, record "Real"
    // -1.25 with a Min curve.
    void GiveEdits(CPropsNode& cNode)
    {
        // The indices set here are absolute positions, so the node must have no edits yet. Record
        // 0 is "Real" and takes edit 3, while record 1 is "Int" and takes edit 1. The two orders
        // differ on purpose, so a mix-up of record order and edit order shows. Record 2, "Bool",
        // stays without an edit.
        cNode.m_vEdits.push_back(MakeEdit(0.5f));
        cNode.m_anCommonEditIndex[CNode::COMMON_POSITION] = 0;
        cNode.m_vEdits.push_back(MakeEdit(7));
        cNode.m_vOffsets[1].SetNodeEditIndex(1);
        SEdit sForce = MakeEdit(0.75f, 2);
        sForce.m_pProfile =
            std::make_unique<OrlBezierSpline>(OrlBezierSpline::Curve(0.25f, 0.3f, 0.75f, 0.2f));
        // The edit is pushed as a named object and therefore copied, and the tests read the curve
        // from that copy. Copying an edit has to carry its curve along.
        cNode.m_vEdits.push_back(sForce);
        cNode.m_vForceOffsetProperties[0].m_nEditIndex = 2;
        SEdit sMin = MakeEdit(-1.25f);
        sMin.m_pProfile = std::make_unique<OrlBezierSpline>(OrlBezierSpline::Curve(0.0f, 0.3f, 0.0f, 0.3f));
        cNode.m_vEdits.push_back(sMin);
        cNode.m_vOffsets[0].SetNodeEditIndex(3);
    }

    // The order of these members matters. The generator is built from the addresses of the model
    // and the template, so both must come before it. Members are destroyed in reverse, so the node
    // goes before the generator it refers to.
    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CPropsNode m_cNode;
};

// --- Edits and indices -------------------------------------------------------------------------------------

TEST_F(NodePersistenceTest, EditsAndTheirIndicesSurviveARoundTrip)
{
    GiveEdits(m_cNode);

    // A fresh node is loaded, so whatever it holds afterwards can only come from the document or
    // from Prepare.
    CPropsNode cLoaded;
    Prepare(cLoaded);
    Load(Save(m_cNode), cLoaded);

    ASSERT_EQ(cLoaded.m_vEdits.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(cLoaded.m_vEdits[i].m_cOffset, m_cNode.m_vEdits[i].m_cOffset) << i;
        EXPECT_EQ(cLoaded.m_vEdits[i].m_nOverride, m_cNode.m_vEdits[i].m_nOverride) << i;
    }
    EXPECT_FLOAT_EQ(cLoaded.GetCommonOffsetValue(CNode::COMMON_POSITION), 0.5f);
    EXPECT_EQ(cLoaded.m_vOffsets[1].GetAsInt(cLoaded.m_vEdits), 7);
    EXPECT_EQ(cLoaded.m_vOffsets[0].GetNodeEditIndex(), 3);
    // "Bool" had no edit, and -1 is the value that says so.
    EXPECT_EQ(cLoaded.m_vOffsets[2].GetNodeEditIndex(), -1);
    EXPECT_EQ(cLoaded.m_vForceOffsetProperties[0].m_nEditIndex, 2);

    OrlBezierSpline* pCurve = cLoaded.m_vEdits[2].m_pProfile.get();
    ASSERT_NE(pCurve, nullptr);
    // The control points are compared one by one, and the value halfway along is compared as well,
    // since the tangents are not checked directly here.
    const auto& vSaved = m_cNode.m_vEdits[2].m_pProfile->GetControlPoints();
    ASSERT_EQ(pCurve->GetControlPoints().size(), vSaved.size());
    for (size_t i = 0; i < vSaved.size(); ++i)
    {
        EXPECT_FLOAT_EQ(pCurve->GetControlPoints()[i].m_vecPos.y, vSaved[i].m_vecPos.y);
        EXPECT_FLOAT_EQ(pCurve->GetControlPoints()[i].m_fLength, vSaved[i].m_fLength);
    }
    EXPECT_FLOAT_EQ(pCurve->Evaluate(0.5f), m_cNode.m_vEdits[2].m_pProfile->Evaluate(0.5f));
    // A Min curve is not written: the edit comes back without one.
    EXPECT_EQ(cLoaded.m_vEdits[3].m_pProfile, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(NodePersistenceTest, WrittenEditsAreReadableXmlWithTheValueBitsAndNamedIndices)
{
    GiveEdits(m_cNode);
    pugi::xml_document cDocument;
    const pugi::xml_node cNode = Parse(cDocument, Save(m_cNode));

    const pugi::xml_node cFirst = cNode.child("Edits").child("Edit");
    // 0.5 is written by its bit pattern.
    EXPECT_STREQ(cFirst.attribute("offset").value(), "1056964608");
    EXPECT_TRUE(cFirst.attribute("override").empty());
    EXPECT_TRUE(cFirst.child("profile").empty());
    // Edits are written in the order of the list, so two steps from the first reach edit 2, the
    // force override with the curve.
    const pugi::xml_node cForce = cFirst.next_sibling("Edit").next_sibling("Edit");
    EXPECT_EQ(cForce.attribute("override").as_int(), 2);
    EXPECT_EQ(std::distance(cForce.child("profile").children("ControlPoint").begin(),
                            cForce.child("profile").children("ControlPoint").end()),
              2);
    // The first control point's Y is the first argument given to the curve in GiveEdits, 0.25.
    EXPECT_DOUBLE_EQ(cForce.child("profile").child("ControlPoint").child("Y").text().as_double(), 0.25);

    const pugi::xml_node cIndices = cNode.child("Indices");
    EXPECT_EQ(cIndices.child("position").attribute("index").as_int(), 0);
    // A common offset without an edit has index -1 and gets no element, rather than one holding
    // -1.
    EXPECT_TRUE(cIndices.child("sink").empty());
    std::vector<std::string> vDerived;
    // Name and index are joined into one text for each record, so a single comparison checks the
    // pairs, their number and their order.
    for (const pugi::xml_node& cDerived : cIndices.children("derived"))
    {
        vDerived.push_back(std::string(cDerived.attribute("which_name").value()) + "=" +
                           cDerived.attribute("index").value());
    }
    // Record order, not edit order.
    EXPECT_EQ(vDerived, (std::vector<std::string>{"Real=3", "Int=1"}));
    // For a force, "which" is the position of the link and "index" is the position of the edit.
    // Links have no name to be found by.
    EXPECT_EQ(cIndices.child("force").attribute("which").as_int(), 0);
    EXPECT_EQ(cIndices.child("force").attribute("index").as_int(), 2);
}

TEST_F(NodePersistenceTest, PlainNodeWritesOnlyItsFlags)
{
    // One flag is set and one is cleared, so both spellings of a truth value are written and read.
    // The flags are atomic, hence store and load.
    m_cNode.m_bDeleted.store(true);
    m_cNode.m_bAllowForces.store(false);
    m_cNode.m_nAnchorIndex = 4;
    pugi::xml_document cDocument;
    const pugi::xml_node cNode = Parse(cDocument, Save(m_cNode));

    std::vector<std::string> vNames;
    for (const pugi::xml_node& cChild : cNode.children())
    {
        vNames.push_back(cChild.name());
    }
    // The full list is compared in order. A new flag in Save must be added here, and the list also
    // proves that a node without edits or drawn data writes no Edits, Indices, HandDrawn or
    // FreeHand element.
    EXPECT_EQ(vNames, (std::vector<std::string>{"m_bHasSkin", "m_bValidPosition", "m_bDeleted", "m_bCulled",
                                                "m_bAllowForces", "m_nAnchorIndex", "m_bParentGeneration",
                                                "m_bSiblingExtensions"}));
    EXPECT_STREQ(cNode.child("m_bDeleted").text().get(), "true");
    EXPECT_STREQ(cNode.child("m_bAllowForces").text().get(), "false");

    CPropsNode cLoaded;
    Prepare(cLoaded);
    Load(Save(m_cNode), cLoaded);
    EXPECT_TRUE(cLoaded.m_bDeleted.load());
    EXPECT_FALSE(cLoaded.m_bAllowForces.load());
    EXPECT_EQ(cLoaded.m_nAnchorIndex, 4);
    EXPECT_TRUE(cLoaded.m_vEdits.empty());
    EXPECT_FALSE(cLoaded.HasNodeEdits());
}

TEST_F(NodePersistenceTest, FlagsMissingFromTheDocumentKeepTheNodesValues)
{
    m_cNode.m_bCulled.store(true);
    m_cNode.m_nAnchorIndex = 9;
    // The document holds one flag, and it alone is applied. A culled state of true and an anchor
    // index of 9 must survive, so an absent flag is not read as false or 0.
    Load("<Node><m_bHasSkin>true</m_bHasSkin></Node>", m_cNode);
    EXPECT_TRUE(m_cNode.m_bHasSkin.load());
    EXPECT_TRUE(m_cNode.m_bCulled.load());
    EXPECT_EQ(m_cNode.m_nAnchorIndex, 9);
}

// Indices that name no edit are dropped with the generator's name; the node keeps its other edits.
struct SIndexCase : dvtest::NamedCase
{
    // Goes between the Indices tags of a document whose list holds two edits, so 0 and 1 are the
    // valid indices.
    std::string strIndices;
    // The message expected, empty for none.
    std::string strMessage;
    std::function<bool(const CPropsNode&)> fnCheck;
};

class NodeIndexDocumentTest : public NodePersistenceTest, public ::testing::WithParamInterface<SIndexCase>
{
};

TEST_P(NodeIndexDocumentTest, IndicesAreCheckedAgainstTheEditsRead)
{
    const SIndexCase& sCase = GetParam();
    // Two edits: 0.5 and 2.
    Load("<Node><Edits><Edit offset=\"1056964608\"/><Edit offset=\"2\"/><Other/></Edits><Indices>" +
             sCase.strIndices + "</Indices></Node>",
         m_cNode);

    ASSERT_EQ(m_cNode.m_vEdits.size(), 2u);
    EXPECT_TRUE(sCase.fnCheck(m_cNode));
    if (sCase.strMessage.empty())
    {
        EXPECT_TRUE(dvtest::SysApp().Messages().empty())
            << ::testing::PrintToString(dvtest::SysApp().Messages());
    }
    else
    {
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.strMessage))
            << ::testing::PrintToString(dvtest::SysApp().Messages());
    }
}

// A bad index costs that one index, never an edit, since the test requires both edits to remain in
// each case. When two properties name the same edit, the first one read keeps it and the second is
// reset. The expected texts are matched as they are spelled here, so a change to the wording of a
// message has to be made in both places.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeIndexDocumentTest,
    ::testing::Values(
        SIndexCase{{"CommonIndexInRange"},
                   "<sink index=\"1\"/><z index=\"0\"/>",
                   "",
                   [](const CPropsNode& n) {
                       return n.m_anCommonEditIndex[CNode::COMMON_SINK] == 1 &&
                              n.m_anCommonEditIndex[CNode::COMMON_Z] == 0;
                   }},
        SIndexCase{
            {"CommonIndexPastTheEdits"},
            "<sink index=\"2\"/><x index=\"1\"/>",
            "<error>[INTERNAL ERROR - 'Branch 1'] Node edit index out of range for 'sink'.  Edit removed.\n",
            [](const CPropsNode& n) {
                // With two edits, index 2 is the first one out of range. Sink falls back to -1
                // while the valid x index beside it is still applied.
                return n.m_anCommonEditIndex[CNode::COMMON_SINK] == -1 &&
                       n.m_anCommonEditIndex[CNode::COMMON_X] == 1;
            }},
        SIndexCase{{"DerivedFoundByName"},
                   "<derived which_name=\"Bool\" which=\"0\" index=\"1\"/>",
                   "",
                   [](const CPropsNode& n) {
                       // The name wins over the number: "which" says 0, the record "Real", but the
                       // edit goes to "Bool" at position 2. This keeps edits attached to the right
                       // property if the records change places. The number is used when the name
                       // is unknown.
                       return n.m_vOffsets[2].GetNodeEditIndex() == 1 &&
                              n.m_vOffsets[0].GetNodeEditIndex() == -1;
                   }},
        SIndexCase{{"DerivedUnknownNameFallsBackToWhich"},
                   "<derived which_name=\"Renamed\" which=\"1\" index=\"0\"/>",
                   "",
                   [](const CPropsNode& n) { return n.m_vOffsets[1].GetNodeEditIndex() == 0; }},
        SIndexCase{
            {"DerivedPastTheEdits"},
            "<derived which_name=\"Real\" index=\"5\"/>",
            "<error>[INTERNAL ERROR - 'Branch 1'] Node edit index out of range for property Real.  Edit "
            "removed.\n",
            [](const CPropsNode& n) { return n.m_vOffsets[0].GetNodeEditIndex() == -1; }},
        SIndexCase{
            {"DerivedIndexRepeated"},
            "<derived which_name=\"Real\" index=\"1\"/><derived which_name=\"Int\" index=\"1\"/>",
            "<error>[INTERNAL ERROR - 'Branch 1'] Node edit index '1' found on mulitple properties.  Edit "
            "removed for 'Int'.\n",
            [](const CPropsNode& n)
            { return n.m_vOffsets[0].GetNodeEditIndex() == 1 && n.m_vOffsets[1].GetNodeEditIndex() == -1; }},
        SIndexCase{{"DerivedWithoutARecordIsIgnored"},
                   "<derived which_name=\"Renamed\" which=\"7\" index=\"0\"/><derived which_name=\"Int\" "
                   "index=\"-1\"/>",
                   "",
                   [](const CPropsNode& n) {
                       // Neither entry can be applied: "which" 7 lies past the three records and
                       // the name is unknown, and index -1 means no edit. Both are passed over
                       // without a message, unlike an index past the edits.
                       return n.m_vOffsets[0].IsGenerated() && n.m_vOffsets[1].IsGenerated() &&
                              n.m_vOffsets[2].IsGenerated();
                   }},
        SIndexCase{
            {"ForcePastTheEdits"},
            "<force which=\"0\" index=\"3\"/>",
            "<error>[INTERNAL ERROR - 'Branch 1'] Node edit index out of range for force 0.  Edit removed.\n",
            [](const CPropsNode& n) { return n.m_vForceOffsetProperties[0].m_nEditIndex == -1; }},
        SIndexCase{{"ForceThatNamesNoLinkIsIgnored"},
                   "<force which=\"4\" index=\"0\"/><force which=\"-1\" index=\"0\"/><force which=\"0\" "
                   "index=\"1\"/>",
                   "",
                   [](const CPropsNode& n) { return n.m_vForceOffsetProperties[0].m_nEditIndex == 1; }}),
    dvtest::CaseName());

TEST_F(NodePersistenceTest, NodeWithoutEditsWritesNeitherEditsNorIndices)
{
    pugi::xml_document cDocument;
    const pugi::xml_node cNode = Parse(cDocument, Save(m_cNode));
    EXPECT_TRUE(cNode.child("Edits").empty());
    EXPECT_TRUE(cNode.child("Indices").empty());
}

// During undo the document's edits replace the node's; a deleted node stays as the document has it.
TEST_F(NodePersistenceTest, LoadingDuringUndoReplacesTheEdits)
{
    GiveEdits(m_cNode);
    // The text is taken before the node is changed further, so it holds four edits and no sink
    // index. The fifth edit and the sink index 4 that names it exist on the node alone.
    const std::string strSaved = Save(m_cNode);
    m_cNode.m_vEdits.push_back(MakeEdit(9.0f));
    m_cNode.m_anCommonEditIndex[CNode::COMMON_SINK] = 4;

    // The flag is read during loading and so must be set first. TearDown clears it again.
    dvtest::SysApp().SetUndoing(true);
    Load(strSaved, m_cNode);

    EXPECT_EQ(m_cNode.m_vEdits.size(), 4u);
    // The document does not mention sink, so its index must be reset to -1. Kept at 4, it would
    // point past the four edits that remain.
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_SINK], -1);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_POSITION], 0);
}

TEST_F(NodePersistenceTest, UndoOfADeletionKeepsTheNodeDeleted)
{
    // The node is deleted both before the save and at the time of the load, so undo must not bring
    // it back by itself when the document still says deleted.
    m_cNode.m_bDeleted.store(true);
    const std::string strSaved = Save(m_cNode);

    dvtest::SysApp().SetUndoing(true);
    Load(strSaved, m_cNode);
    EXPECT_TRUE(m_cNode.m_bDeleted.load());
}

// Outside undo the document's edits are added after the node's own, and its indices follow them.
TEST_F(NodePersistenceTest, LoadingOutsideUndoAddsTheEditsBehindTheNodesOwn)
{
    // This edit takes position 0, so the document's index 0 has to become 1 when it is applied.
    // The node's sink index names its own edit and stays 0. Without the shift, "Int" would end up
    // on the edit of 9.0.
    m_cNode.m_vEdits.push_back(MakeEdit(9.0f));
    m_cNode.m_anCommonEditIndex[CNode::COMMON_SINK] = 0;

    Load("<Node><Edits><Edit offset=\"3\"/></Edits><Indices><derived which_name=\"Int\" index=\"0\"/>"
         "</Indices></Node>",
         m_cNode);

    ASSERT_EQ(m_cNode.m_vEdits.size(), 2u);
    EXPECT_EQ(m_cNode.m_anCommonEditIndex[CNode::COMMON_SINK], 0);
    EXPECT_EQ(m_cNode.m_vOffsets[1].GetNodeEditIndex(), 1);
    EXPECT_EQ(m_cNode.m_vOffsets[1].GetAsInt(m_cNode.m_vEdits), 3);
}

TEST_F(NodePersistenceTest, EditCurveReadWithDefaultsAndRepairedWhenTooShort)
{
    // The first curve has two points, the second of them with nothing but its X. The second curve
    // has a single point whose X is not a number, which is too little for a curve.
    Load("<Node><Edits>"
         "<Edit "
         "offset=\"0\"><profile><ControlPoint><X>0</X><Y>0.5</Y><TangentX>0</TangentX><TangentY>2</TangentY>"
         "</ControlPoint><ControlPoint><X>1</X></ControlPoint></profile></Edit>"
         "<Edit offset=\"0\"><profile><ControlPoint><X>nan</X></ControlPoint></profile></Edit>"
         "</Edits></Node>",
         m_cNode);

    ASSERT_EQ(m_cNode.m_vEdits.size(), 2u);
    const OrlBezierSpline* pFirst = m_cNode.m_vEdits[0].m_pProfile.get();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_EQ(pFirst->GetControlPoints().size(), 2u);
    // The tangent is made unit length; missing values take their defaults.
    EXPECT_FLOAT_EQ(pFirst->GetControlPoints()[0].m_vecTangent.y, 1.0f);
    EXPECT_FLOAT_EQ(pFirst->GetControlPoints()[1].m_vecTangent.x, 1.0f);
    EXPECT_FLOAT_EQ(pFirst->GetControlPoints()[1].m_fLength, 0.001f);
    // Filling in defaults is silent, so the one message naming the node belongs to the second
    // curve.
    EXPECT_TRUE(dvtest::SysApp().Count(m_cNode.GetName()) == 1)
        << ::testing::PrintToString(dvtest::SysApp().Messages());

    const OrlBezierSpline* pSecond = m_cNode.m_vEdits[1].m_pProfile.get();
    ASSERT_NE(pSecond, nullptr);
    // A damaged curve is replaced by the Max curve instead of being dropped, so the edit stays in
    // the list and the indices of later edits remain right.
    EXPECT_TRUE(pSecond->IsMaxCurve());
    EXPECT_TRUE(
        dvtest::SysApp().Contains("<warning>Node " + m_cNode.GetName() + ": an edit's curve is damaged"));
}

// --- Hand-drawn and free-hand records ---------------------------------------------------------------------

TEST_F(NodePersistenceTest, HandDrawnRecordKeepsTheNodesStartData)
{
    // A hand-drawn node carries its start values in its record. The plain node's element, checked
    // above, does not contain them, so they would be lost on loading without this record.
    m_cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    m_cNode.m_pHandDrawn->m_vHandDrawnPoints = {OrlVec3(1, 2, 3), OrlVec3(4, 5, 6)};
    m_cNode.m_pHandDrawn->m_fStartSizeScalar = 0.5f;
    m_cNode.m_fAbsoluteStartPercent = 0.25f;
    m_cNode.m_fRelativeStartPercent = 0.5f;
    m_cNode.m_fRelativeStartPercentForParentCurve = 0.75f;
    m_cNode.m_fAngleStartPercent = 0.125f;
    // This seed is above 2147483647, the largest signed 32-bit number, so it comes back right only
    // if it is written and read as unsigned.
    m_cNode.m_uiSeedId = 4000000000u;
    m_cNode.m_fLocalSizeScalar = 2.0f;
    m_cNode.m_fSink = 0.3f;
    m_cNode.m_fInheritedSizeScalar = 1.5f;

    CPropsNode cLoaded;
    Prepare(cLoaded);
    Load(Save(m_cNode), cLoaded);

    ASSERT_TRUE(cLoaded.IsHandDrawn());
    EXPECT_EQ(cLoaded.m_pHandDrawn->m_vHandDrawnPoints, m_cNode.m_pHandDrawn->m_vHandDrawnPoints);
    EXPECT_EQ(cLoaded.m_pHandDrawn->m_fStartSizeScalar, 0.5f);
    // The comparison is exact rather than approximate, so the text must hold enough digits to
    // restore the same float, including 0.3, which has no exact binary form.
    EXPECT_EQ(cLoaded.m_fAbsoluteStartPercent, 0.25f);
    EXPECT_EQ(cLoaded.m_fRelativeStartPercent, 0.5f);
    EXPECT_EQ(cLoaded.m_fRelativeStartPercentForParentCurve, 0.75f);
    EXPECT_EQ(cLoaded.m_fAngleStartPercent, 0.125f);
    EXPECT_EQ(cLoaded.m_uiSeedId, 4000000000u);
    EXPECT_EQ(cLoaded.m_fLocalSizeScalar, 2.0f);
    EXPECT_EQ(cLoaded.m_fSink, 0.3f);
    EXPECT_EQ(cLoaded.m_fInheritedSizeScalar, 1.5f);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << ::testing::PrintToString(dvtest::SysApp().Messages());
}

TEST_F(NodePersistenceTest, ParentCurvePercentDefaultsToTheRelativePercentRead)
{
    // The record holds one value. The percent for the parent curve copies the 0.4 just read, so it
    // has to be settled after the relative percent, and the size scalar gets its default of 1.
    Load("<Node><HandDrawn><m_fRelativeStartPercent>0.4</m_fRelativeStartPercent></HandDrawn></Node>",
         m_cNode);
    EXPECT_FLOAT_EQ(m_cNode.m_fRelativeStartPercentForParentCurve, 0.4f);
    EXPECT_EQ(m_cNode.m_fLocalSizeScalar, 1.0f);
}

TEST_F(NodePersistenceTest, ElementWithoutTheRecordsEndsThemOnTheNode)
{
    // Unlike the flags, a missing record is not kept. An element without HandDrawn and FreeHand
    // takes both away from the node, so a node that was plain when saved becomes plain again.
    m_cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    // Adding a click place creates the free-hand data if the node has none.
    m_cNode.AddClickPlace(0.5f, 0.5f, 1);
    ASSERT_NE(m_cNode.m_pFreeHandData, nullptr);

    Load("<Node/>", m_cNode);
    EXPECT_FALSE(m_cNode.IsHandDrawn());
    EXPECT_EQ(m_cNode.m_pFreeHandData, nullptr);
}

TEST_F(NodePersistenceTest, FreeHandRecordSurvivesARoundTrip)
{
    // The call with three arguments makes an ordinary click. The one with a triangle number first
    // makes a surface spot, so both kinds pass through the same record layout.
    m_cNode.AddClickPlace(0.5f, 0.25f, 2);
    m_cNode.AddClickPlace(7u, 0.125f, 0.5f, 3);
    CNode::SFreeHandData& sData = *m_cNode.m_pFreeHandData;
    SFreeHandBend sBend;
    sBend.m_fPivot = 0.4f;
    sBend.m_fCurvature = 2.0f;
    sBend.m_vecBendPos = OrlVec3(1, 2, 3);
    sBend.m_bTwist = true;
    sData.m_vBends = {sBend, SFreeHandBend()};
    // With two bends, index 2 is one past the last. It is restored as written and not limited to
    // the existing bends.
    sData.m_nCurrentBendIndex = 2;
    // Layers are square, so this one has 4 x 4 values and entry 5 is row 1, column 1. One value
    // off the edges shows that the data is read back to its place.
    sData.m_sPaintRed.Allocate(4);
    sData.m_sPaintRed.m_pData[5] = 0.75f;

    CPropsNode cLoaded;
    Prepare(cLoaded);
    Load(Save(m_cNode), cLoaded);

    ASSERT_NE(cLoaded.m_pFreeHandData, nullptr);
    const CNode::SFreeHandData& sLoaded = *cLoaded.m_pFreeHandData;
    ASSERT_EQ(sLoaded.m_vBends.size(), 2u);
    EXPECT_EQ(sLoaded.m_vBends[0].m_fPivot, 0.4f);
    EXPECT_EQ(sLoaded.m_vBends[0].m_fCurvature, 2.0f);
    EXPECT_EQ(sLoaded.m_vBends[0].m_vecBendPos, OrlVec3(1, 2, 3));
    EXPECT_TRUE(sLoaded.m_vBends[0].m_bTwist);
    EXPECT_EQ(sLoaded.m_nCurrentBendIndex, 2);
    ASSERT_EQ(sLoaded.m_sPaintRed.m_nWidth, 4);
    EXPECT_EQ(sLoaded.m_sPaintRed.m_pData[5], 0.75f);
    // A layer that was never allocated stays null after loading, rather than becoming an empty
    // one.
    EXPECT_EQ(sLoaded.m_sPaintDisplacement.m_pData, nullptr);
    ASSERT_EQ(sLoaded.m_vClicks.size(), 2u);
    EXPECT_EQ(sLoaded.m_vClicks[0].m_nClickPlaceID, 2);
    EXPECT_TRUE(sLoaded.m_vClicks[1].m_bSurfaceSpot);
    EXPECT_EQ(sLoaded.m_vClicks[1].m_uiTriangle, 7u);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << ::testing::PrintToString(dvtest::SysApp().Messages());

    // The written record, read independently: 28 bytes a click.
    pugi::xml_document cDocument;
    const pugi::xml_node cClicks = Parse(cDocument, Save(m_cNode)).child("FreeHand").child("Clicks");
    EXPECT_EQ(cClicks.child("NumClicks").text().as_int(), 2);
    // Two clicks take 56 bytes. Base64 turns each started group of 3 bytes into 4 characters,
    // which makes 19 groups and 76 characters. A change to the size of a click record shows up
    // here.
    EXPECT_EQ(std::string(cClicks.child("Spots").text().get()).size(), 76u);
}

// A record read again loses its bends, displacement and vertices layers and click places unless the
// element has them; its colour layers stay.
TEST_F(NodePersistenceTest, FreeHandReadAgainReplacesWhatTheElementHolds)
{
    m_cNode.AddClickPlace(0.5f, 0.25f, 2);
    // This reference is used again after Load, so the test relies on loading into the existing
    // free-hand data. If Load made a new object, the reference would dangle.
    CNode::SFreeHandData& sData = *m_cNode.m_pFreeHandData;
    sData.m_vBends.resize(3);
    sData.m_sPaintDisplacement.Allocate(2);
    sData.m_sPaintVertices.Allocate(2);
    sData.m_sPaintGreen.Allocate(2);

    Load("<Node><FreeHand><Bends><m_nCurrentBendIndex>1</m_nCurrentBendIndex><Bend/></Bends></FreeHand></"
         "Node>",
         m_cNode);

    ASSERT_NE(m_cNode.m_pFreeHandData, nullptr);
    // One bend after three shows that the bends are replaced and not added to, in contrast to
    // edits loaded outside undo.
    ASSERT_EQ(sData.m_vBends.size(), 1u);
    // A bend read without values starts unplaced.
    EXPECT_EQ(sData.m_vBends[0].m_fPivot, -1.0f);
    EXPECT_EQ(sData.m_vBends[0].m_fGrab, -1.0f);
    EXPECT_EQ(sData.m_sPaintDisplacement.m_pData, nullptr);
    EXPECT_EQ(sData.m_sPaintVertices.m_pData, nullptr);
    // The document has no green layer either, yet this one survives. A loader that cleared all
    // layers alike would fail here.
    EXPECT_NE(sData.m_sPaintGreen.m_pData, nullptr);
    EXPECT_TRUE(sData.m_vClicks.empty());
}

TEST_F(NodePersistenceTest, OlderTwelveByteClickRecordsLoadThroughTheNodesElement)
{
    std::vector<unsigned char> vBytes;
    // An older record is two floats and an id. The two records come to 24 bytes, which fits a
    // count of 2 at 12 bytes each and not at 28, so the layout follows from the length.
    for (int i = 0; i < 2; ++i)
    {
        PutFloat(vBytes, 0.25f * static_cast<float>(i + 1));
        PutFloat(vBytes, 0.5f);
        PutWord(vBytes, static_cast<std::uint32_t>(i + 1));
    }
    Load("<Node><FreeHand><Clicks><NumClicks>2</NumClicks><Spots>" + Base64(vBytes) +
             "</Spots></Clicks></FreeHand></Node>",
         m_cNode);

    ASSERT_NE(m_cNode.m_pFreeHandData, nullptr);
    const std::vector<SClick>& vClicks = m_cNode.m_pFreeHandData->m_vClicks;
    ASSERT_EQ(vClicks.size(), 2u);
    // The second record holds 0.25 * 2 as its percent and 2 as its id. The older layout has no
    // field for a surface spot, so the click is an ordinary one.
    EXPECT_EQ(vClicks[1].m_fPercent, 0.5f);
    EXPECT_EQ(vClicks[1].m_nClickPlaceID, 2);
    EXPECT_FALSE(vClicks[1].m_bSurfaceSpot);
}

// --- Vertex edits ------------------------------------------------------------------------------------------

// A kind with two edit skins; skin 0 is a triangle at every level, skin 1 has no mesh.
class CEditSkinNode : public CPropsNode
{
public:
    // Three vertices make an editor of this skin hold three moves, the count the round trip test
    // expects.
    CEditSkinNode()
    {
        m_cSkin.SetNumVertices(3);
        m_cSkin.SetNumIndices(3);
        m_cSkin.GetIndices()[1] = 1;
        m_cSkin.GetIndices()[2] = 2;
    }
    int GetNumEditSkins() override { return 2; }
    // Each level gets the same skin object, which the node owns, so an editor's skin pointer is
    // valid for as long as the node lives. Skin 1 answers with null although it is counted, so
    // code that walks the edit skins has to cope with a missing mesh.
    CSkin* GetEditSkin(int nIndex, int /*nLod*/) override { return nIndex == 0 ? &m_cSkin : nullptr; }

    CSkin m_cSkin;
};

class NodeVertexEditsTest : public NodePersistenceTest
{
protected:
    void SetUp() override
    {
        NodePersistenceTest::SetUp();
        // The number of levels must be set before the table is prepared, since the table takes its
        // size from the model at that moment. A later change takes effect at the next
        // PrepareToBeVertexEdited.
        m_cModel.SetNumLods(3);
        Prepare(m_cEditNode);
        m_cEditNode.PrepareToBeVertexEdited();
    }

    CEditSkinNode m_cEditNode;
};

TEST_F(NodeVertexEditsTest, TheTableHasARowPerEditSkinAndAnEntryPerLevel)
{
    ASSERT_NE(m_cEditNode.m_pFreeHandData, nullptr);
    const auto& vTable = m_cEditNode.m_pFreeHandData->m_vVertexEditors;
    ASSERT_EQ(vTable.size(), 2u);
    EXPECT_EQ(vTable[0].size(), 3u);
    // Skin 1 gets its entries although it has no mesh, so positions in the table match the skin
    // indices directly.
    EXPECT_EQ(vTable[1].size(), 3u);

    // A kind without edit skins gets no table and no free-hand data.
    m_cNode.PrepareToBeVertexEdited();
    EXPECT_EQ(m_cNode.m_pFreeHandData, nullptr);
    EXPECT_EQ(m_cNode.GetVertexEditor(0, 0, true), nullptr);
}

TEST_F(NodeVertexEditsTest, EditorsAreMadeOnRequestAndBoundToTheEditSkin)
{
    // With false the call only looks and leaves the entry empty. With true it makes the editor
    // once, and later calls of either kind return the same one.
    EXPECT_EQ(m_cEditNode.GetVertexEditor(0, 1, false), nullptr);
    CVertexEditor* pEditor = m_cEditNode.GetVertexEditor(0, 1, true);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetSkin(), &m_cEditNode.m_cSkin);
    EXPECT_EQ(pEditor->GetNode(), &m_cEditNode);
    EXPECT_EQ(pEditor->GetLod(), 1);
    EXPECT_EQ(m_cEditNode.GetVertexEditor(0, 1, false), pEditor);
    EXPECT_EQ(m_cEditNode.GetVertexEditor(0, 1, true), pEditor);

    // Valid skins are 0 and 1 and valid levels 0 to 2, so each pair lies one step outside on one
    // side. Asking for creation must not make the table grow.
    const int aanOutside[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 3}};
    for (const auto& anPair : aanOutside)
    {
        EXPECT_EQ(m_cEditNode.GetVertexEditor(anPair[0], anPair[1], true), nullptr)
            << anPair[0] << ", " << anPair[1];
    }

    // Fewer levels drop the entries past them with their editors; the rest stay.
    CVertexEditor* pFirst = m_cEditNode.GetVertexEditor(0, 0, true);
    // From the next prepare on, pEditor belongs to a dropped entry and must not be used. The
    // pointer check on level 0 shows that its editor was kept and not made again.
    m_cModel.SetNumLods(1);
    m_cEditNode.PrepareToBeVertexEdited();
    EXPECT_EQ(m_cEditNode.GetVertexEditor(0, 1, false), nullptr);
    EXPECT_EQ(m_cEditNode.GetVertexEditor(0, 0, false), pFirst);
}

TEST_F(NodeVertexEditsTest, EditedEditorsSurviveADocumentRoundTrip)
{
    CVertexEditor* pEdited = m_cEditNode.GetVertexEditor(0, 1, true);
    ASSERT_NE(pEdited, nullptr);
    pEdited->Moves()[2] = OrlVec3(0.5f, -1.0f, 2.0f);
    // Changing a move does not by itself mark the editor. This call does, and an editor without
    // the mark is left out of the document.
    pEdited->SetEdited();
    // An editor without edits is not written.
    ASSERT_NE(m_cEditNode.GetVertexEditor(1, 2, true), nullptr);

    const std::string strDocument = Save(m_cEditNode);
    pugi::xml_document cDocument;
    const pugi::xml_node cEdits = Parse(cDocument, strDocument).child("FreeHand").child("VertexEdits");
    // The full size of the table is written even though a single editor follows. That lets the
    // loaded node rebuild the table without calling PrepareToBeVertexEdited.
    EXPECT_EQ(cEdits.child("NumSkins").text().as_int(), 2);
    EXPECT_EQ(cEdits.child("NumLods").text().as_int(), 3);
    const pugi::xml_node cEditors = cEdits.child("Editors");
    ASSERT_EQ(std::distance(cEditors.children("Editor").begin(), cEditors.children("Editor").end()), 1);
    const pugi::xml_node cEditor = cEditors.child("Editor");
    EXPECT_EQ(cEditor.child("Skin").text().as_int(), 0);
    EXPECT_EQ(cEditor.child("Lod").text().as_int(), 1);
    // Counts an entry per vertex, not the one that was moved, so a move's position in the data is
    // its vertex.
    EXPECT_EQ(cEditor.child("NumEdits").text().as_int(), 3);
    EXPECT_EQ(cEditor.child("m_uiLastCount").text().as_int(), 3);
    // Skin and level come first, the editor's own keys after them.
    EXPECT_STREQ(cEditor.first_child().name(), "Skin");

    CEditSkinNode cLoaded;
    Prepare(cLoaded);
    Load(strDocument, cLoaded);
    ASSERT_NE(cLoaded.m_pFreeHandData, nullptr);
    const auto& vTable = cLoaded.m_pFreeHandData->m_vVertexEditors;
    ASSERT_EQ(vTable.size(), 2u);
    ASSERT_EQ(vTable[1].size(), 3u);
    // The unedited editor at skin 1, level 2 was not saved, so its place exists in the loaded
    // table but is empty.
    EXPECT_EQ(vTable[1][2], nullptr);
    CVertexEditor* pLoaded = cLoaded.GetVertexEditor(0, 1, false);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(pLoaded->IsEdited());
    EXPECT_EQ(pLoaded->GetSkinIndex(), 0);
    EXPECT_EQ(pLoaded->GetLod(), 1);
    ASSERT_EQ(pLoaded->Moves().size(), 3u);
    // With a tolerance of 0 the move must come back without rounding.
    EXPECT_VEC3_NEAR(pLoaded->Moves()[2], OrlVec3(0.5f, -1.0f, 2.0f), 0.0f);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << ::testing::PrintToString(dvtest::SysApp().Messages());

    // A free-hand element without vertex edits keeps the node's editors.
    Load("<Node><FreeHand/></Node>", cLoaded);
    // Here a missing element leaves the data alone, whereas missing bends or clicks are cleared.
    // Treating them alike would throw the vertex edits away.
    EXPECT_NE(cLoaded.GetVertexEditor(0, 1, false), nullptr);
}

TEST_F(NodeVertexEditsTest, NodeWithoutATableWritesNoVertexEdits)
{
    // The click gives the node free-hand data without a vertex table, so the FreeHand element is
    // written and the test looks inside it.
    m_cNode.AddClickPlace(0.5f, 0.25f, 2);
    pugi::xml_document cDocument;
    EXPECT_TRUE(Parse(cDocument, Save(m_cNode)).child("FreeHand").child("VertexEdits").empty());
}

// Damaged blocks are refused with a warning naming the node; nothing is read past the data.
struct SDamagedFreeHandCase : dvtest::NamedCase
{
    // The inner text of the FreeHand element, and a part of the warning it must cause.
    std::string strFreeHand;
    std::string strWarning;
};

class NodeDamagedFreeHandTest : public NodePersistenceTest,
                                public ::testing::WithParamInterface<SDamagedFreeHandCase>
{
};

TEST_P(NodeDamagedFreeHandTest, DamagedBlocksAreRefusedWithTheNodesName)
{
    const SDamagedFreeHandCase& sCase = GetParam();
    // Load also checks that the interface is back at the node's element, so refusing a block must
    // not leave it inside the damaged one.
    Load("<Node><FreeHand>" + sCase.strFreeHand + "</FreeHand></Node>", m_cNode);

    // Refusing a block does not refuse the record: the free-hand data exists, and the clicks and
    // the red layer stay empty instead of being partly filled.
    ASSERT_NE(m_cNode.m_pFreeHandData, nullptr);
    EXPECT_TRUE(m_cNode.m_pFreeHandData->m_vClicks.empty());
    EXPECT_EQ(m_cNode.m_pFreeHandData->m_sPaintRed.m_pData, nullptr);
    bool bFound = false;
    for (const std::string& strMessage : dvtest::SysApp().Messages())
    {
        // A single message has to meet all three conditions, so a warning about another node
        // together with an unrelated message does not pass. Searching backwards from position 0
        // tests whether the text starts with the warning mark.
        bFound = bFound || (strMessage.find(sCase.strWarning) != std::string::npos &&
                            strMessage.find(m_cNode.GetName()) != std::string::npos &&
                            strMessage.rfind("<warning>", 0) == 0);
    }
    EXPECT_TRUE(bFound) << ::testing::PrintToString(dvtest::SysApp().Messages());
}

// 28 zero bytes: one click record with click id 0; 12 zero bytes an old record of the same.
const std::string c_strOneRecord = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==";

// Counts are checked against both a limit and the length of the data. Two clicks would need 56
// bytes, or 24 in the older layout, and the 28 given fit neither. An editor is checked against the
// table announced before it: with two levels, level 2 is already outside, and one without Skin and
// Lod reads as -1 for both and is refused the same way. Counts beyond the limit are refused as
// such, even where no data follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeDamagedFreeHandTest,
    ::testing::Values(
        // A first click with id 0 no longer decides the layout: the length does not fit two records.
        SDamagedFreeHandCase{{"ClickBlockShorterThanItsCount"},
                             "<Clicks><NumClicks>2</NumClicks><Spots>" + c_strOneRecord + "</Spots></Clicks>",
                             "does not hold 2 records"},
        SDamagedFreeHandCase{{"ClickBlockTruncatedMidRecord"},
                             "<Clicks><NumClicks>1</NumClicks><Spots>AAAAAAAAAAAAAAAAAAAA</Spots></Clicks>",
                             "does not hold 1 records"},
        SDamagedFreeHandCase{{"ClickCountBeyondTheCap"},
                             "<Clicks><NumClicks>2000000000</NumClicks><Spots>" + c_strOneRecord +
                                 "</Spots></Clicks>",
                             "\"NumClicks\" is missing or not in 0.."},
        SDamagedFreeHandCase{{"ClickCountNegative"},
                             "<Clicks><NumClicks>-1</NumClicks><Spots>" + c_strOneRecord +
                                 "</Spots></Clicks>",
                             "\"NumClicks\" is missing or not in 0.."},
        SDamagedFreeHandCase{
            {"PaintDataShorterThanItsSize"},
            "<PaintRed><m_nWidth>2</m_nWidth><m_nHeight>2</m_nHeight><m_pData>AAAAAAAAAAAA</m_pData>"
            "</PaintRed>",
            "does not hold 2 x 2 values"},
        SDamagedFreeHandCase{
            {"PaintSizeBeyondTheCap"},
            "<PaintRed><m_nWidth>100000</m_nWidth><m_nHeight>100000</m_nHeight><m_pData>AAAA</m_pData>"
            "</PaintRed>",
            "only square layers of at most 4096"},
        SDamagedFreeHandCase{
            {"PaintNotSquare"},
            "<PaintRed><m_nWidth>1</m_nWidth><m_nHeight>2</m_nHeight><m_pData>AAAAAAAAAAA=</m_pData>"
            "</PaintRed>",
            "is 1 x 2"},
        SDamagedFreeHandCase{
            {"VertexEditorOutsideTheTable"},
            "<VertexEdits><NumSkins>1</NumSkins><NumLods>2</NumLods><Editors><Editor><Skin>0</"
            "Skin><Lod>2</Lod></Editor></Editors></VertexEdits>",
            "for skin 0 at level of detail 2 lie outside its 1 x 2 editors"},
        SDamagedFreeHandCase{{"VertexEditorWithoutIndices"},
                             "<VertexEdits><NumSkins>1</NumSkins><NumLods>1</NumLods><Editors><Editor/></"
                             "Editors></VertexEdits>",
                             "for skin -1 at level of detail -1"},
        SDamagedFreeHandCase{{"VertexEditorTableBeyondTheCap"},
                             "<VertexEdits><NumSkins>1000</NumSkins><NumLods>1</NumLods></VertexEdits>",
                             "claim 1000 skins"},
        SDamagedFreeHandCase{
            {"VertexMovesShorterThanTheirCount"},
            "<VertexEdits><NumSkins>1</NumSkins><NumLods>1</NumLods><Editors><Editor><Skin>0</"
            "Skin><Lod>0</Lod><NumEdits>2</NumEdits><VertexMoves>AAAAAAAAAAAAAAAA</"
            "VertexMoves></Editor></Editors></VertexEdits>",
            "\"VertexMoves\" does not hold 2 entries"}),
    dvtest::CaseName());
} // namespace
