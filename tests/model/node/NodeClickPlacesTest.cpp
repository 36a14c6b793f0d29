/*
 * Exercises the click places of a node through their whole life: adding and clearing them, turning
 * them into locations for a generator, and saving and loading them as encoded records. A click
 * place has two forms, one given by percent and angle, the other by a triangle and two barycentric
 * values; both share one list and one record layout. The fixture joins a node, its generator and a
 * model and records view notices, so a test can check the list, the dirty marks, the redraws and
 * the warnings after each call. Document tests go through text, either saved by a node or
 * assembled by hand.
 */
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SLocation.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/TestNode.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;
using SClick = CNode::SFreeHandData::SClick;

// One node of a generator in a model; the document helpers write and read the node's "Clicks"
// element under a "FreeHand" element, as the node's own saving does.
class NodeClickPlacesTest : public ::testing::Test
{
protected:
    // The flags are cleared last, after the node has its generator, so that a mark seen in a test
    // comes from the test's own calls.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        m_cGenerator.SetName("Branch 1");
        m_cNode.SetGenerator(&m_cGenerator);
        m_cNode.m_bFrameDirty.store(false);
        m_cModel.ClearNeedsCompute();
    }

    // A node without free-hand data and one with an empty list look the same through this helper.
    // Tests that must tell them apart look at m_pFreeHandData itself. The result refers to the
    // node's live list, not to a copy.
    const std::vector<SClick>& Clicks(const CNode& cNode) const
    {
        static const std::vector<SClick> s_vNone;
        return cNode.m_pFreeHandData != nullptr ? cNode.m_pFreeHandData->m_vClicks : s_vNone;
    }

    // The node's click places saved, serialised and loaded into a fresh node.
    void RoundTrip(const CNode& cSource, CNode& cTarget)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cXml.AddAndMoveToChildNode("FreeHand");
        cSource.SaveClickPlaces(&cXml);
        // The load starts from the serialised text and a second XML object, so the encoding of the
        // records is covered as well as the element structure.
        LoadFrom(cXml.SaveDataToString(), cTarget);
    }

    // Loads the node's click places from a document text whose "FreeHand" element holds them.
    void LoadFrom(const std::string& strDocument, CNode& cTarget)
    {
        OrlMasterXMLInterface cXml;
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
        ASSERT_TRUE(cXml.MoveToChildNode("FreeHand"));
        cTarget.LoadClickPlaces(&cXml);
        // The load has to leave the document's position on the element where it was called, or
        // reading on from there would start at the wrong place.
        EXPECT_EQ(cXml.GetNodeName(), "FreeHand");
    }

    // A document with a "Clicks" element of the given count and raw "Spots" text.
    static std::string ClicksDocument(const std::string& strCount, const std::string& strSpots)
    {
        // Both texts go in as they are, which lets a test write counts and spots that saving would
        // not produce.
        return "<Node><FreeHand><Clicks><NumClicks>" + strCount + "</NumClicks><Spots>" + strSpots +
               "</Spots></Clicks></FreeHand></Node>";
    }

    static std::string Encode(const std::vector<unsigned char>& vBytes)
    {
        std::string strText;
        OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(vBytes.data()),
                                      static_cast<unsigned int>(vBytes.size()), strText);
        return strText;
    }

    static void PutFloat(std::vector<unsigned char>& vBytes, float fValue)
    {
        // The bits are copied rather than converted, so infinities and a negative zero reach the
        // record unchanged.
        std::uint32_t uiBits;
        std::memcpy(&uiBits, &fValue, 4);
        PutU32(vBytes, uiBits);
    }

    static void PutU32(std::vector<unsigned char>& vBytes, std::uint32_t uiValue)
    {
        // Writes the low byte first whatever the machine's own order: 0x01020304 becomes the bytes
        // 04, 03, 02, 01.
        for (int i = 0; i < 4; ++i)
        {
            vBytes.push_back(static_cast<unsigned char>(uiValue >> (8 * i)));
        }
    }

    // The order of these members matters. The generator takes the addresses of the model and the
    // template, so they come first; the node comes last and is therefore destroyed before the
    // generator it points to.
    dvtest::CViewNoticesRecorder m_cNotices;
    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CTestNode m_cNode;
};

// Floats are compared exactly, because a click place is stored and saved without arithmetic on its
// values. Fields of the form not in use are checked too.
void ExpectClick(const SClick& sClick, float fPercent, float fAngle, int nId, unsigned int uiTriangle,
                 float fB1, float fB2, bool bSurface)
{
    EXPECT_EQ(sClick.m_fPercent, fPercent);
    EXPECT_EQ(sClick.m_fAnglePercent, fAngle);
    EXPECT_EQ(sClick.m_nClickPlaceID, nId);
    EXPECT_EQ(sClick.m_uiTriangle, uiTriangle);
    EXPECT_EQ(sClick.m_fBarycentric1, fB1);
    EXPECT_EQ(sClick.m_fBarycentric2, fB2);
    EXPECT_EQ(sClick.m_bSurfaceSpot, bSurface);
}

// --- Adding and clearing
// ------------------------------------------------------------------------------------

TEST_F(NodeClickPlacesTest, PercentFormCreatesFreeHandDataAndTellsGeneratorAndView)
{
    // The free-hand data does not exist until the first click place needs it.
    ASSERT_EQ(m_cNode.m_pFreeHandData, nullptr);
    m_cNode.AddClickPlace(0.4f, 0.25f, 3);

    ASSERT_EQ(Clicks(m_cNode).size(), 1u);
    // The percent form leaves the triangle at 0 and both barycentric values at 0.3, the values a
    // new click starts with here.
    ExpectClick(Clicks(m_cNode)[0], 0.4f, 0.25f, 3, 0, 0.3f, 0.3f, false);
    EXPECT_EQ(m_cGenerator.GetLastClickPlaceID(), 3);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    EXPECT_TRUE(m_cModel.IsComputeNeeded());
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 1);
}

TEST_F(NodeClickPlacesTest, SurfaceFormAppendsInOrder)
{
    m_cNode.AddClickPlace(0.1f, 0.2f, 1);
    // The unsigned first argument selects the surface form: triangle, two barycentric values, then
    // the identifier. Percent and angle stay 0 for it.
    m_cNode.AddClickPlace(17u, 0.25f, 0.5f, 2);

    ASSERT_EQ(Clicks(m_cNode).size(), 2u);
    ExpectClick(Clicks(m_cNode)[1], 0.0f, 0.0f, 2, 17, 0.25f, 0.5f, true);
    EXPECT_EQ(m_cGenerator.GetLastClickPlaceID(), 2);
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 2);
}

TEST_F(NodeClickPlacesTest, LastClickPlaceIdStartsAtOne)
{
    EXPECT_EQ(m_cGenerator.GetLastClickPlaceID(), 1);
}

TEST_F(NodeClickPlacesTest, NodeWithoutGeneratorStillTakesClickPlaces)
{
    // Without a generator there is nobody to tell the last identifier, but the list must still
    // grow.
    CTestNode cLoose;
    cLoose.AddClickPlace(0.5f, 0.5f, 1);
    EXPECT_EQ(Clicks(cLoose).size(), 1u);
}

TEST_F(NodeClickPlacesTest, ClickPlacesThatCannotPlaceAChildAreRefused)
{
    m_cNode.AddClickPlace(std::numeric_limits<float>::quiet_NaN(), 0.5f, 1);
    // This triangle is 2147483648, one more than the largest signed 32-bit number. Both refusals
    // warn and leave the frame flag clear, so a rejected click causes no rebuild.
    m_cNode.AddClickPlace(0x80000000u, 0.25f, 0.25f, 1);

    EXPECT_TRUE(Clicks(m_cNode).empty());
    EXPECT_EQ(dvtest::SysApp().Count("<warning>Click place on node '" + m_cNode.GetName() + "' not added"),
              2);
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
}

TEST_F(NodeClickPlacesTest, ListIsCapped)
{
    m_cNode.AddClickPlace(0.5f, 0.5f, 1);
    // The first add creates the free-hand data; the resize then fills the list to the cap without
    // a call per entry.
    m_cNode.m_pFreeHandData->m_vClicks.resize(CNode::c_nMaxClickPlaces);
    // Traces of the first add are wiped here, so the checks below see only what the refused one
    // does.
    m_cNode.m_bFrameDirty.store(false);
    dvtest::SysApp().Clear();
    m_cNotices.Clear();

    m_cNode.AddClickPlace(0.5f, 0.5f, 1);

    EXPECT_EQ(Clicks(m_cNode).size(), size_t(CNode::c_nMaxClickPlaces));
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning>Click place on node '" + m_cNode.GetName()));
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 0);
}

TEST_F(NodeClickPlacesTest, ClearEmptiesMarksDirtyAndRedraws)
{
    m_cNode.AddClickPlace(0.5f, 0.5f, 1);
    m_cNode.m_bFrameDirty.store(false);
    dvtest::SysApp().Clear();
    m_cNotices.Clear();

    m_cNode.ClearClickPlaces();

    EXPECT_TRUE(Clicks(m_cNode).empty());
    // Clearing empties the list but keeps the free-hand data object.
    EXPECT_NE(m_cNode.m_pFreeHandData, nullptr);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 1);
}

TEST_F(NodeClickPlacesTest, ClearWithoutClickPlacesDoesNothing)
{
    // The first call meets a node with no free-hand data, the second one with data but an empty
    // list. Neither may mark the frame, ask the model to compute or redraw.
    m_cNode.ClearClickPlaces();
    m_cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    m_cNode.ClearClickPlaces();

    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
    EXPECT_FALSE(m_cModel.IsComputeNeeded());
    EXPECT_EQ(m_cNotices.ActiveViewRedraws(), 0);
}

// --- Locations
// ----------------------------------------------------------------------------------------------

struct SRangeCase : dvtest::NamedCase
{
    // The first two values are the range handed to AppendClickPlaces, the third is where the click
    // lies, and the last is the relative percent expected from them.
    float fFirst;
    float fLast;
    float fPercent;
    float fRelative;
};

class ClickPlaceRangeTest : public NodeClickPlacesTest, public ::testing::WithParamInterface<SRangeCase>
{
};

TEST_P(ClickPlaceRangeTest, RelativePercentIsTakenWithinTheRange)
{
    const SRangeCase& sCase = GetParam();
    m_cNode.AddClickPlace(sCase.fPercent, 0.125f, 1);
    std::vector<SLocation> vLocations;
    m_cNode.AppendClickPlaces(vLocations, &m_cGenerator, sCase.fFirst, sCase.fLast, 1);

    ASSERT_EQ(vLocations.size(), 1u);
    // The relative percent is computed, hence the tolerant comparison. The absolute percent and
    // the angle are passed through and must match exactly.
    EXPECT_FLOAT_EQ(vLocations[0].m_fRelativeStartPercent, sCase.fRelative);
    EXPECT_EQ(vLocations[0].m_fAbsoluteStartPercent, sCase.fPercent);
    EXPECT_EQ(vLocations[0].m_fAngleStartPercent, 0.125f);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ClickPlaceRangeTest,
                         ::testing::Values(SRangeCase{{"InsideRange"}, 0.2f, 0.6f, 0.5f, 0.75f},
                                           SRangeCase{{"EmptyRangeKeepsZero"}, 0.2f, 0.2f, 0.5f, 0.0f},
                                           SRangeCase{{"FullRange"}, 0.0f, 1.0f, 0.3f, 0.3f},
                                           SRangeCase{{"BelowRangeIsNotClamped"}, 0.5f, 1.0f, 0.25f, -0.5f},
                                           SRangeCase{{"ReversedRange"}, 1.0f, 0.0f, 0.25f, 0.75f}),
                         dvtest::CaseName());

TEST_F(NodeClickPlacesTest, IdentifierSelectsClickPlacesInListOrder)
{
    m_cNode.AddClickPlace(0.1f, 0.0f, 1);
    m_cNode.AddClickPlace(0.2f, 0.0f, 2);
    m_cNode.AddClickPlace(0.3f, 0.0f, 2);

    std::vector<SLocation> vSecond;
    m_cNode.AppendClickPlaces(vSecond, &m_cGenerator, 0.0f, 1.0f, 2);
    ASSERT_EQ(vSecond.size(), 2u);
    EXPECT_EQ(vSecond[0].m_fAbsoluteStartPercent, 0.2f);
    EXPECT_EQ(vSecond[1].m_fAbsoluteStartPercent, 0.3f);

    // An identifier of -1 takes every click place. The vector starts with one location, so the
    // three clicks bring it to four.
    std::vector<SLocation> vAll(1);
    m_cNode.AppendClickPlaces(vAll, &m_cGenerator, 0.0f, 1.0f, -1);
    EXPECT_EQ(vAll.size(), 4u) << "appends after what the vector holds";

    std::vector<SLocation> vNone;
    m_cNode.AppendClickPlaces(vNone, &m_cGenerator, 0.0f, 1.0f, 7);
    EXPECT_TRUE(vNone.empty());
}

TEST_F(NodeClickPlacesTest, LocationsHoldInitialValuesBesideTheClickPlace)
{
    m_cNode.AddClickPlace(0.5f, 0.25f, 1);
    m_cNode.AddClickPlace(9u, 0.125f, 0.75f, 1);
    std::vector<SLocation> vLocations;
    m_cNode.AppendClickPlaces(vLocations, &m_cGenerator, 0.0f, 1.0f, -1);
    ASSERT_EQ(vLocations.size(), 2u);

    // The remaining fields are compared with a default SLocation, so the test keeps holding if
    // those defaults change.
    const SLocation sDefault;
    for (const SLocation& sLocation : vLocations)
    {
        EXPECT_EQ(sLocation.m_pGenerator, &m_cGenerator);
        EXPECT_EQ(sLocation.m_fLocalSizeScalar, sDefault.m_fLocalSizeScalar);
        EXPECT_EQ(sLocation.m_fSink, sDefault.m_fSink);
        EXPECT_EQ(sLocation.m_nSide, sDefault.m_nSide);
        EXPECT_EQ(sLocation.m_fKnockoutPriority, sDefault.m_fKnockoutPriority);
        EXPECT_EQ(sLocation.m_nAnchorIndex, sDefault.m_nAnchorIndex);
        EXPECT_EQ(sLocation.m_nRayHitIndex, sDefault.m_nRayHitIndex);
        EXPECT_EQ(sLocation.m_pNode, nullptr);
    }
    EXPECT_EQ(vLocations[0].m_ucFlags, 0);
    // A surface click is told apart by this flag. Its triangle goes to the alternative anchor
    // index, and its two barycentric values to the alternative absolute and relative percents.
    EXPECT_EQ(vLocations[1].m_ucFlags, SLocation::LOCATION_ALT_ANCHOR);
    EXPECT_EQ(vLocations[1].m_nAltAnchorIndex, 9);
    EXPECT_EQ(vLocations[1].m_fAltAbsoluteStartPercent, 0.125f);
    EXPECT_EQ(vLocations[1].m_fAltRelativeStartPercent, 0.75f);
}

TEST_F(NodeClickPlacesTest, NodeWithoutClickPlacesAppendsNothing)
{
    std::vector<SLocation> vLocations;
    m_cNode.AppendClickPlaces(vLocations, &m_cGenerator, 0.0f, 1.0f, -1);
    EXPECT_TRUE(vLocations.empty());
}

TEST_F(NodeClickPlacesTest, UnusableRecordsInTheListPlaceNothing)
{
    m_cNode.AddClickPlace(0.5f, 0.5f, 1);
    // Pushed straight into the list, past the check in AddClickPlace, to show that
    // AppendClickPlaces tests each record again by itself and skips only the unusable one.
    SClick sBad;
    sBad.m_bSurfaceSpot = true;
    sBad.m_uiTriangle = 0xFFFFFFFFu;
    m_cNode.m_pFreeHandData->m_vClicks.push_back(sBad);

    std::vector<SLocation> vLocations;
    m_cNode.AppendClickPlaces(vLocations, &m_cGenerator, 0.0f, 1.0f, -1);
    EXPECT_EQ(vLocations.size(), 1u);
}

// --- Documents
// ----------------------------------------------------------------------------------------------

TEST_F(NodeClickPlacesTest, BothFormsRoundTrip)
{
    m_cNode.AddClickPlace(0.4f, 0.25f, 3);
    m_cNode.AddClickPlace(17u, 0.125f, 0.5f, 4);
    m_cNode.AddClickPlace(-0.0f, 1.0f, 5);

    CTestNode cLoaded;
    RoundTrip(m_cNode, cLoaded);

    ASSERT_EQ(Clicks(cLoaded).size(), 3u);
    ExpectClick(Clicks(cLoaded)[0], 0.4f, 0.25f, 3, 0, 0.3f, 0.3f, false);
    ExpectClick(Clicks(cLoaded)[1], 0.0f, 0.0f, 4, 17, 0.125f, 0.5f, true);
    // Negative zero compares equal to zero, so only its sign bit shows that the exact bits came
    // back.
    EXPECT_TRUE(std::signbit(Clicks(cLoaded)[2].m_fPercent));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(NodeClickPlacesTest, SpotsAreLittleEndian28ByteRecords)
{
    // All bytes of the triangle and of the identifier differ, so a swapped byte order or exchanged
    // fields would show in the comparison.
    m_cNode.AddClickPlace(0x01020304u, 0.5f, 2.0f, 0x0A0B0C0D);
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    m_cNode.SaveClickPlaces(&cXml);

    ASSERT_TRUE(cXml.MoveToChildNode("Clicks"));
    EXPECT_EQ(cXml.ReadInt("NumClicks", -1), 1);
    unsigned char aucRecord[28];
    ASSERT_TRUE(cXml.ReadData("Spots", reinterpret_cast<char*>(aucRecord), 28));
    // Base64 turns each started group of three bytes into four characters: 28 bytes make ten
    // groups, hence 40.
    EXPECT_EQ(cXml.ReadString("Spots", "").size(), 40u) << "exactly 28 bytes";

    std::vector<unsigned char> vExpected;
    // The record holds seven values of four bytes: percent, angle, identifier, triangle, the two
    // barycentric values, and the surface flag as a whole 32-bit number.
    PutFloat(vExpected, 0.0f);
    PutFloat(vExpected, 0.0f);
    PutU32(vExpected, 0x0A0B0C0D);
    PutU32(vExpected, 0x01020304);
    PutFloat(vExpected, 0.5f);
    PutFloat(vExpected, 2.0f);
    PutU32(vExpected, 1);
    EXPECT_EQ(std::vector<unsigned char>(aucRecord, aucRecord + 28), vExpected);
}

TEST_F(NodeClickPlacesTest, NodeWithoutClickPlacesSavesNoClicksElement)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    m_cNode.SaveClickPlaces(&cXml);
    // Free-hand data with an empty list must save like no data at all.
    m_cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
    m_cNode.SaveClickPlaces(&cXml);
    EXPECT_FALSE(cXml.HasData("Clicks"));
}

TEST_F(NodeClickPlacesTest, OlderTwelveByteRecordsLoad)
{
    // An older record is only percent, angle and identifier. Two of them take 24 bytes, and 24 / 2
    // = 12 tells the loader which form it has.
    std::vector<unsigned char> vBytes;
    PutFloat(vBytes, 0.5f);
    PutFloat(vBytes, 0.25f);
    PutU32(vBytes, 2);
    PutFloat(vBytes, 0.75f);
    PutFloat(vBytes, 0.0f);
    PutU32(vBytes, 3);

    CTestNode cLoaded;
    LoadFrom(ClicksDocument("2", Encode(vBytes)), cLoaded);

    ASSERT_EQ(Clicks(cLoaded).size(), 2u);
    // The fields that the short record lacks load as 0; the barycentric values do not get the 0.3
    // of a newly added click.
    ExpectClick(Clicks(cLoaded)[0], 0.5f, 0.25f, 2, 0, 0.0f, 0.0f, false);
    ExpectClick(Clicks(cLoaded)[1], 0.75f, 0.0f, 3, 0, 0.0f, 0.0f, false);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// The record size follows from the block's length, so a 28-byte record with identifier 0 is not taken
// for the older form.
TEST_F(NodeClickPlacesTest, FullRecordWithIdentifierZeroKeepsItsSurfaceFields)
{
    m_cNode.AddClickPlace(5u, 0.25f, 0.5f, 0);
    CTestNode cLoaded;
    RoundTrip(m_cNode, cLoaded);

    ASSERT_EQ(Clicks(cLoaded).size(), 1u);
    ExpectClick(Clicks(cLoaded)[0], 0.0f, 0.0f, 0, 5, 0.25f, 0.5f, true);
}

TEST_F(NodeClickPlacesTest, ZeroClicksLoadAsNone)
{
    CTestNode cLoaded;
    // The target starts with one click place, so this shows that a count of 0 replaces the list
    // with an empty one.
    cLoaded.AddClickPlace(0.5f, 0.5f, 1);
    LoadFrom(ClicksDocument("0", ""), cLoaded);
    EXPECT_TRUE(Clicks(cLoaded).empty());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(NodeClickPlacesTest, MissingClicksElementLeavesTheList)
{
    m_cNode.AddClickPlace(0.5f, 0.5f, 1);
    // In contrast to a count of 0, an absent element says nothing about the list, and the click
    // place added before stays.
    LoadFrom("<Node><FreeHand/></Node>", m_cNode);
    EXPECT_EQ(Clicks(m_cNode).size(), 1u);
}

struct SBadDocumentCase : dvtest::NamedCase
{
    const char* szCount;
    // Records of 28 bytes to encode; -1: the text in szSpots instead.
    int nRecords;
    // When records are encoded, this text is put behind them; otherwise it is the whole content of
    // the element.
    const char* szSpots;
    // A part of the warning that tells which check refused the document.
    const char* szReason;
};

class ClickPlaceBadDocumentTest : public NodeClickPlacesTest,
                                  public ::testing::WithParamInterface<SBadDocumentCase>
{
};

TEST_P(ClickPlaceBadDocumentTest, IsRefusedWithAWarningNamingTheNode)
{
    const SBadDocumentCase& sCase = GetParam();
    std::string strSpots = sCase.szSpots;
    if (sCase.nRecords >= 0)
    {
        std::vector<unsigned char> vBytes;
        for (int i = 0; i < sCase.nRecords; ++i)
        {
            PutFloat(vBytes, 0.5f);
            PutFloat(vBytes, 0.5f);
            PutU32(vBytes, 1);
            // Sixteen zero bytes stand for the triangle, both barycentric values and the surface
            // flag, which fills the twelve bytes written so far up to 28.
            vBytes.resize(vBytes.size() + 16, 0);
        }
        strSpots = Encode(vBytes) + sCase.szSpots;
    }
    // The node already holds a click place, so the empty list below shows that a refused document
    // also drops what was there before.
    m_cNode.AddClickPlace(0.5f, 0.5f, 1);
    dvtest::SysApp().Clear();
    m_cNotices.Clear();

    LoadFrom(ClicksDocument(sCase.szCount, strSpots), m_cNode);

    EXPECT_TRUE(Clicks(m_cNode).empty());
    const std::string strWarning = "<warning>Click places of node '" + m_cNode.GetName() + "' not loaded";
    EXPECT_EQ(dvtest::SysApp().Count(strWarning), 1);
    EXPECT_TRUE(dvtest::SysApp().Contains(sCase.szReason))
        << ::testing::PrintToString(dvtest::SysApp().Messages());
}

// A count out of bounds is reported as such, even where the spots would not match either. The text
// "many" reads as 0, which one record then contradicts. Two records are 56 bytes, which fits a
// count of 3 in neither form, as that needs 84 or 36 bytes.
INSTANTIATE_TEST_SUITE_P(
    Documents, ClickPlaceBadDocumentTest,
    ::testing::Values(
        SBadDocumentCase{{"NegativeCount"}, "-1", 0, "", "NumClicks"},
        SBadDocumentCase{{"CountAboveCap"}, "100001", 0, "", "NumClicks"},
        SBadDocumentCase{{"HugeCount"}, "2147483647", 1, "", "NumClicks"},
        SBadDocumentCase{{"CountNotANumber"}, "many", 1, "", "does not hold 0 records"},
        SBadDocumentCase{{"FewerRecordsThanCount"}, "3", 2, "", "does not hold 3 records"},
        SBadDocumentCase{{"MoreRecordsThanCount"}, "1", 2, "", "does not hold 1 records"},
        SBadDocumentCase{{"TrailingBytes"}, "1", 1, "AAAA", "does not hold 1 records"},
        SBadDocumentCase{{"MissingSpots"}, "1", -1, "", "does not hold 1 records"},
        SBadDocumentCase{
            {"TruncatedText"}, "1", -1, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "does not hold 1 records"},
        SBadDocumentCase{
            {"NotBase64"}, "1", -1, "AAAAAAAAAAAAAAAAAAAA!AAAAAAAAAAAAAAAAA==", "not valid encoded data"},
        SBadDocumentCase{{"PaddingInside"},
                         "1",
                         -1,
                         "AAAAAAAAAAAAAAAAAAAA=AAAAAAAAAAAAAAAAA==",
                         "not valid encoded data"}),
    dvtest::CaseName());

TEST_F(NodeClickPlacesTest, RecordsWithValuesOutOfRangeAreDropped)
{
    std::vector<unsigned char> vBytes;
    // Infinity is no usable percent. The block itself is well formed, two records of twelve bytes,
    // so only this record goes and the warning names its index, 0; the second one is kept.
    PutFloat(vBytes, std::numeric_limits<float>::infinity());
    PutFloat(vBytes, 0.0f);
    PutU32(vBytes, 1);
    PutFloat(vBytes, 0.5f);
    PutFloat(vBytes, 0.0f);
    PutU32(vBytes, 2);

    CTestNode cLoaded;
    cLoaded.SetGenerator(&m_cGenerator);
    LoadFrom(ClicksDocument("2", Encode(vBytes)), cLoaded);

    ASSERT_EQ(Clicks(cLoaded).size(), 1u);
    EXPECT_EQ(Clicks(cLoaded)[0].m_nClickPlaceID, 2);
    EXPECT_TRUE(
        dvtest::SysApp().Contains("<warning>Click place 0 of node '" + cLoaded.GetName() + "' dropped"));
}

} // namespace
