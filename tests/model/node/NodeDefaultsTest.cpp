// The base answers of a node kind that replaces nothing: outputs that must stay untouched, collectors
// that must add nothing, the bone climb through ancestors, the effective sink through the kind's own
// answers, offset-property values and the paint-layer lookup.

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SLocation.h"
#include "model/node/SPropertyRec.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/VariantValues.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVariant.h"
#include "geometry/CSkin.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using dvtest::CTestNode;

// Stands in for the property list that ComputeLodValues takes by parameter. Its content plays no
// part in the result, because that row only checks that GetLodValues still answers null.
const CNode::PropertyList c_vNoProperties;

// --- Outputs that the base leaves untouched ---------------------------------------------------------------

// One operation called with outputs preset to marker values. check answers whether the operation's answer
// is the neutral one and every output still holds its marker.
struct SUntouchedCase : dvtest::NamedCase
{
    // One lambda both makes the call and judges the result, so a failing test names the operation
    // but not the output that moved. It takes a CNode&, which limits the rows to what the base
    // type declares.
    std::function<bool(CNode&)> check;
};

class NodeDefaultsUntouchedTest : public ::testing::TestWithParam<SUntouchedCase>
{
};

// Each row gets a node constructed for it alone, so no row can see state that an earlier one left
// behind.
TEST_P(NodeDefaultsUntouchedTest, AnswersNeutrallyAndLeavesTheOutputs)
{
    CTestNode cNode;
    EXPECT_TRUE(GetParam().check(cNode));
}

// Three different non-zero components, so a zeroed, swapped or overwritten component shows. Rows
// with two vectors start the second at the negated marker (-7, 3, -5), which also exposes outputs
// written to each other.
const OrlVec3 c_vecMarker(7.0f, -3.0f, 5.0f);
// 4.5 has an exact float representation, so the rows can compare with == and need no tolerance.
// Several rows pair it with its negation for the same reason as the vector marker.
const float c_fMarker = 4.5f;

// The three vectors have lengths 2, 3 and 4 and the first two lie off their usual axes, so the
// matrix is neither zero nor identity, and a reset to either would be noticed. Every call builds a
// new matrix from the same literals, so a row can compare its output with a second call and needs
// no saved copy.
OrlMatrix3 MarkerMatrix()
{
    return OrlMatrix3(OrlVec3(0.0f, 2.0f, 0.0f), OrlVec3(3.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 4.0f), true);
}

// Equality is whatever OrlMatrix3's own == decides; the rows add no tolerance of their own.
bool SameMatrix(const OrlMatrix3& matA, const OrlMatrix3& matB)
{
    return matA == matB;
}

// Every row follows one pattern: preset the outputs, call, then test the answer and the outputs in
// one expression. A new row must give each output a value that the operation could not plausibly
// write by itself, or a write would pass unseen.
const SUntouchedCase c_asUntouchedCases[] = {
    {{"GetShapingInfo"},
     [](CNode& n)
     {
         float a = 1.0f, b = 2.0f, c = 3.0f;
         // The order inside the expression matters: && evaluates from left to right, so the call
         // has finished before a, b and c are read. The rows below that call and compare in one
         // return rely on the same rule.
         return !n.GetShapingInfo(a, b, c) && a == 1.0f && b == 2.0f && c == 3.0f;
     }},
    {{"GetStitchSkin"},
     [](CNode& n)
     {
         // The node's own address serves as a non-null pointer value. It does not point at a
         // CSkin, so it may only be compared, not dereferenced; an operation that really looked at
         // its skin arguments could not be tested this way.
         CSkin* pFirst = reinterpret_cast<CSkin*>(&n);
         CSkin* pSecond = pFirst;
         n.GetStitchSkin(0, pFirst, pSecond);
         return pFirst == reinterpret_cast<CSkin*>(&n) && pSecond == pFirst;
     }},
    {{"SnapMatch"},
     [](CNode& n)
     {
         OrlVec3 vecOut = c_vecMarker;
         // SnapMatch answers with a number and not a bool, so 0 is the neutral answer here. The
         // marker differs from all three vectors passed in, so copying an input to the output
         // would also fail.
         return n.SnapMatch(OrlVec3::kOne, OrlVec3::kUnitX, OrlVec3::kUnitY, vecOut) == 0.0f &&
                vecOut == c_vecMarker;
     }},
    {{"GetFractionalUData"},
     [](CNode& n)
     {
         float a = c_fMarker, b = -c_fMarker;
         n.GetFractionalUData(a, b);
         return a == c_fMarker && b == -c_fMarker;
     }},
    {{"ComputeApproximateSubDAnchorPoint"},
     [](CNode& n)
     {
         // The three outputs have three different types, and each is compared with its own marker.
         // The matrix is checked against a freshly built MarkerMatrix().
         OrlVec3 vecPosition = c_vecMarker;
         OrlMatrix3 matFrame = MarkerMatrix();
         float fDistance = c_fMarker;
         return !n.ComputeApproximateSubDAnchorPoint(0.5f, 0.5f, vecPosition, matFrame, fDistance, 3,
                                                     nullptr) &&
                vecPosition == c_vecMarker && SameMatrix(matFrame, MarkerMatrix()) && fDistance == c_fMarker;
     }},
    {{"ProcessMeshWind"},
     [](CNode& n)
     {
         OrlVec3 vecValue = c_vecMarker;
         float a = 1.0f, b = 2.0f, c = 3.0f;
         n.ProcessMeshWind(0, true, vecValue, a, b, c);
         return vecValue == c_vecMarker && a == 1.0f && b == 2.0f && c == 3.0f;
     }},
    {{"GetSkewInfo"},
     [](CNode& n)
     {
         float a = c_fMarker, b = c_fMarker;
         n.GetSkewInfo(a, b);
         return a == c_fMarker && b == c_fMarker;
     }},
    {{"InheritMaterialId"},
     [](CNode& n)
     {
         // 11 differs from the 2 passed as the first argument, so an implementation that handed
         // the argument through would not pass as untouched.
         int nMaterial = 11;
         return !n.InheritMaterialId(2, nMaterial) && nMaterial == 11;
     }},
    {{"CollideForAlign"},
     [](CNode& n)
     {
         OrlVec3 vecOut = c_vecMarker;
         n.CollideForAlign(OrlVec3::kOne, OrlVec3::kUnitZ, vecOut);
         return vecOut == c_vecMarker;
     }},
    {{"GetSeasonPercent"},
     [](CNode& n)
     {
         // The two flags start with opposite values: an operation that set both to true, or both
         // to false, would change at least one of them.
         bool bFlag = false, bBlown = true;
         return n.GetSeasonPercent(bFlag, bBlown) == 0.0f && !bFlag && bBlown;
     }},
    {{"GetCollisionInfo"},
     [](CNode& n)
     {
         // Four outputs must survive next to a false answer. Centre and value start as opposites,
         // so writing one into the other shows.
         OrlVec3 vecCentre = c_vecMarker, vecValue = -c_vecMarker;
         float fRadius = c_fMarker;
         bool bFlag = true;
         return !n.GetCollisionInfo(vecCentre, fRadius, bFlag, vecValue, 1.0f) && vecCentre == c_vecMarker &&
                vecValue == -c_vecMarker && fRadius == c_fMarker && bFlag;
     }},
    {{"ComputeProfileHandleForPosition"},
     [](CNode& n)
     {
         float fPercent = c_fMarker, fValue = -c_fMarker;
         return !n.ComputeProfileHandleForPosition(OrlVec3::kOne, 0, fPercent, fValue) &&
                fPercent == c_fMarker && fValue == -c_fMarker;
     }},
    {{"GetAnchorDataForConversion"},
     [](CNode& n)
     {
         OrlVec3 vecPoint = c_vecMarker, vecVector = -c_vecMarker;
         float fValue = c_fMarker;
         n.GetAnchorDataForConversion(vecPoint, fValue, vecVector);
         return vecPoint == c_vecMarker && vecVector == -c_vecMarker && fValue == c_fMarker;
     }},
    {{"GetTransformForSceneHelpers"},
     [](CNode& n)
     {
         OrlMatrix4 matTransform;
         for (int i = 0; i < 16; ++i)
         {
             // The sixteen elements get the values 0 to 15, so each one is distinct and a moved,
             // transposed or reset element is found by the loop below. Whole numbers this small
             // are exact in float, which makes the != comparison there reliable.
             matTransform[i] = static_cast<float>(i);
         }
         n.GetTransformForSceneHelpers(matTransform);
         for (int i = 0; i < 16; ++i)
         {
             if (matTransform[i] != static_cast<float>(i))
             {
                 return false;
             }
         }
         return true;
     }},
    {{"GetCameraFocusInfo"},
     [](CNode& n)
     {
         OrlVec3 vecPosition = c_vecMarker;
         OrlMatrix3 matFrame = MarkerMatrix();
         n.GetCameraFocusInfo(vecPosition, matFrame);
         return vecPosition == c_vecMarker && SameMatrix(matFrame, MarkerMatrix());
     }},
    {{"FetchGrowthStartData"},
     [](CNode& n)
     {
         OrlVec3 vecPosition = c_vecMarker, vecGrowth = -c_vecMarker;
         OrlMatrix3 matFrame = MarkerMatrix();
         return !n.FetchGrowthStartData(0.5f, 0.25f, 0, vecPosition, matFrame, vecGrowth) &&
                vecPosition == c_vecMarker && vecGrowth == -c_vecMarker &&
                SameMatrix(matFrame, MarkerMatrix());
     }},
    {{"UpdateStats"},
     [](CNode& n)
     {
         unsigned int a = 1, b = 2, c = 3, d = 4;
         OrlBox3 cFirst, cSecond;
         // Expanding the first box around one point gives a box whose minimum and maximum are both
         // the marker. The second box stays as constructed and must still be invalid afterwards,
         // so the row covers one box with content and one without.
         cFirst.ExpandAround(c_vecMarker);
         n.UpdateStats(&a, &b, &c, &d, cFirst, cSecond);
         return a == 1 && b == 2 && c == 3 && d == 4 && cFirst.m_vecMin == c_vecMarker &&
                cFirst.m_vecMax == c_vecMarker && !cSecond.IsValid();
     }},
    {{"UsedBufferIndex"},
     [](CNode& n)
     {
         // 9 and -9 differ from the arguments 0 and 5 and from each other, so neither a copied
         // argument nor a default would go unnoticed.
         unsigned int uiOut = 9;
         int nOut = -9;
         return !n.UsedBufferIndex(0, 5, uiOut, nOut) && uiOut == 9 && nOut == -9;
     }},
    {{"ConvertRayHitToNormalizedUV"},
     [](CNode& n)
     {
         // All five values are passed as variables so that they can be read back. The fractions
         // are sums of powers of two and therefore exact, and the == comparisons need no
         // tolerance.
         unsigned int uiTriangle = 12;
         float fU = 0.25f, fV = 0.75f, fScale = c_fMarker;
         OrlVec2 vecUV(0.5f, 0.125f);
         return !n.ConvertRayHitToNormalizedUV(uiTriangle, fU, fV, vecUV, fScale) && uiTriangle == 12 &&
                fU == 0.25f && fV == 0.75f && fScale == c_fMarker && vecUV.x == 0.5f && vecUV.y == 0.125f;
     }},
    {{"ConvertPositionToPaintRadius"},
     [](CNode& n)
     {
         // The answer must be 0 although a size of 2 is passed in: the base does no conversion and
         // does not hand the input back.
         OrlVec3 vecOut = c_vecMarker;
         return n.ConvertPositionToPaintRadius(2.0f, OrlVec3::kOne, vecOut) == 0.0f && vecOut == c_vecMarker;
     }},
    {{"ComputeAccurateAnchorPoint"},
     [](CNode& n)
     {
         OrlVec3 vecPosition = c_vecMarker;
         return !n.ComputeAccurateAnchorPoint(0.5f, vecPosition, 0) && vecPosition == c_vecMarker;
     }},
    {{"AdjustWindWeightKeepsTheWeight"}, [](CNode& n) { return n.AdjustWindWeight(-2.75f) == -2.75f; }},
    {{"RecoverCorruptedNodeEditIndexKeepsTheIndex"},
     [](CNode& n)
     { return n.RecoverCorruptedNodeEditIndex(-4) == -4 && n.RecoverCorruptedNodeEditIndex(31) == 31; }},
    {{"CorrectLeafOrientationBug"},
     [](CNode& n)
     {
         OrlMatrix3 matFrame = MarkerMatrix();
         n.CorrectLeafOrientationBug(matFrame, 1);
         return SameMatrix(matFrame, MarkerMatrix());
     }},
};

// The last argument is GoogleTest's name generator. The names it yields have to be unique within
// the suite and consist of letters, digits and underscores, which limits what a row may be called.
INSTANTIATE_TEST_SUITE_P(Outputs, NodeDefaultsUntouchedTest, ::testing::ValuesIn(c_asUntouchedCases),
                         dvtest::CaseName());

// --- Collectors that the base leaves as they were ---------------------------------------------------------

// One collecting operation called on lists that already hold one entry: the base adds nothing and keeps
// the entry. check answers whether that held.
struct SCollectorCase : dvtest::NamedCase
{
    // As in the table above, the lambda fills the lists, makes the call and judges the result.
    std::function<bool(CNode&)> check;
};

class NodeDefaultsCollectorTest : public ::testing::TestWithParam<SCollectorCase>
{
};

TEST_P(NodeDefaultsCollectorTest, AddsNothingAndKeepsWhatWasThere)
{
    CTestNode cNode;
    EXPECT_TRUE(GetParam().check(cNode));
}

// Gives a non-null pointer that is the same on every call, because the address belongs to a
// function-local static. That lets a row store it and OnlyMarkerSkin recognise it later. There is
// no CSkin behind it, so it must not be dereferenced.
CSkin* MarkerSkin()
{
    static int s_nMarker = 0;
    return reinterpret_cast<CSkin*>(&s_nMarker);
}

// The size is tested first, so element 0 is not read when the operation has emptied the list. The
// two helpers below rely on the same order.
bool OnlyMarkerSkin(const std::vector<CSkin*>& vSkins)
{
    return vSkins.size() == 1 && vSkins[0] == MarkerSkin();
}

bool OnlyMarkerPoint(const std::vector<OrlVec3>& vPoints)
{
    return vPoints.size() == 1 && vPoints[0] == c_vecMarker;
}

// Compares with fixed literals: a row that uses this helper has to start its list with exactly
// (0.25, 0.5).
bool OnlyMarkerSpot(const std::vector<OrlVec2>& vSpots)
{
    return vSpots.size() == 1 && vSpots[0].x == 0.25f && vSpots[0].y == 0.5f;
}

// Starting with one entry and not with an empty list catches more: a cleared list has size 0, an
// appended one size 2, and an overwritten entry differs from the marker.
const SCollectorCase c_asCollectorCases[] = {
    {{"GetRenderedSkins"},
     [](CNode& n)
     {
         std::vector<CSkin*> vSkins{MarkerSkin()};
         n.GetRenderedSkins(0, vSkins, true);
         return OnlyMarkerSkin(vSkins);
     }},
    {{"GetLodSkins"},
     [](CNode& n)
     {
         std::vector<CSkin*> vSkins{MarkerSkin()};
         n.GetLodSkins(vSkins);
         return OnlyMarkerSkin(vSkins);
     }},
    {{"CollectRenderBuffersForAOBatch"},
     [](CNode& n)
     {
         // The three lists run in parallel, and each starts with one entry. For the buffers a null
         // pointer is enough, because only the length of that list is checked.
         std::vector<CTreeBuffer*> vBuffers{nullptr};
         std::vector<int> vMaterials{3};
         std::vector<bool> vFlags{false};
         n.CollectRenderBuffersForAOBatch(vBuffers, vMaterials, vFlags);
         return vBuffers.size() == 1 && vMaterials == std::vector<int>{3} &&
                vFlags == std::vector<bool>{false};
     }},
    {{"InsertBranchSkins"},
     [](CNode& n)
     {
         std::set<CSkin*> setSkins{MarkerSkin()};
         n.InsertBranchSkins(setSkins);
         return setSkins.size() == 1 && *setSkins.begin() == MarkerSkin();
     }},
    {{"SnapGetLoop"},
     [](CNode& n)
     {
         // One default vertex; only the length is compared, so this row notices added or removed
         // vertices but not a changed one.
         std::vector<CSkinVertex> vLoop(1);
         n.SnapGetLoop(0, vLoop);
         return vLoop.size() == 1;
     }},
    {{"FillLocationVector"},
     [](CNode& n)
     {
         std::vector<SLocation> vLocations(1);
         // The percent marks the entry, so a list that was cleared and refilled with one new
         // location would be told apart from the original. 0.375 is exact in float.
         vLocations[0].m_fAbsoluteStartPercent = 0.375f;
         n.FillLocationVector(vLocations, nullptr, 8, 0.0f, 1.0f, 0);
         return vLocations.size() == 1 && vLocations[0].m_fAbsoluteStartPercent == 0.375f;
     }},
    {{"GetSplitCurve"},
     [](CNode& n)
     {
         std::vector<OrlVec2> vCurve{OrlVec2(0.25f, 0.5f)};
         n.GetSplitCurve(vCurve);
         return OnlyMarkerSpot(vCurve);
     }},
    {{"GetBifurcationSpots"},
     [](CNode& n)
     {
         std::vector<OrlVec2> vSpots{OrlVec2(0.25f, 0.5f)};
         n.GetBifurcationSpots(0.0f, 1.0f, 0.5f, 0.5f, vSpots, true);
         return OnlyMarkerSpot(vSpots);
     }},
    {{"GetConvertToHandDrawnPoints"},
     [](CNode& n)
     {
         std::vector<OrlVec3> vPoints{c_vecMarker};
         n.GetConvertToHandDrawnPoints(vPoints);
         return OnlyMarkerPoint(vPoints);
     }},
    {{"GetAccurateLines"},
     [](CNode& n)
     {
         std::vector<OrlVec3> vLines{c_vecMarker};
         n.GetAccurateLines(0.0f, 1.0f, vLines);
         return OnlyMarkerPoint(vLines);
     }},
    {{"ReportExtraAssets"},
     [](CNode& n)
     {
         // Each set holds a different number, so an id that landed in the wrong set would show
         // just as an added one would.
         std::set<int> setMaterials{1}, setMeshes{2}, setMasks{3}, setRoughness{4};
         n.ReportExtraAssets(setMaterials, setMeshes, setMasks, setRoughness);
         return setMaterials == std::set<int>{1} && setMeshes == std::set<int>{2} &&
                setMasks == std::set<int>{3} && setRoughness == std::set<int>{4};
     }},
    {{"GetInstanceInfo"},
     [](CNode& n)
     {
         std::map<std::string, std::vector<CNode::SWorldBuildingData>> mapInstances;
         mapInstances["mesh"].resize(1);
         n.GetInstanceInfo(mapInstances);
         // The map's size has to be tested before the lookup, because operator[] inserts a missing
         // key. If \"mesh\" had been replaced by another key, the lookup would insert an empty
         // list and the second test would fail.
         return mapInstances.size() == 1 && mapInstances["mesh"].size() == 1;
     }},
};

INSTANTIATE_TEST_SUITE_P(Collectors, NodeDefaultsCollectorTest, ::testing::ValuesIn(c_asCollectorCases),
                         dvtest::CaseName());

// --- Setters that the base ignores -------------------------------------------------------------------------

// An operation that a kind uses to change its state, and the question that must still answer as before:
// the base keeps no state for it.
struct SIgnoredCase : dvtest::NamedCase
{
    std::function<void(CNode&)> action;
    // Compares with the known base answer and not with a reading taken before the action, so it
    // fails as well if the base answer itself changes.
    std::function<bool(CNode&)> unchanged;
};

class NodeDefaultsIgnoredTest : public ::testing::TestWithParam<SIgnoredCase>
{
};

TEST_P(NodeDefaultsIgnoredTest, QuestionAnswersAsBefore)
{
    CTestNode cNode;
    GetParam().action(cNode);
    EXPECT_TRUE(GetParam().unchanged(cNode));
}

// Each row pairs a setter with the question that a kind with real state would answer differently
// afterwards. The values set are chosen to differ from the base answer: 5 where the base says 0,
// \"Renamed\" where it says \"Test\".
const SIgnoredCase c_asIgnoredCases[] = {
    {{"CullLeavesTheCulledMark"}, [](CNode& n) { n.Cull(true); }, [](CNode& n) { return !n.IsCulled(); }},
    {{"FlagAsTroubleMaker"},
     [](CNode& n) { n.FlagAsTroubleMaker(); },
     [](CNode& n) { return !n.IsTroubleMaker(); }},
    {{"SetUseBlendSkin"},
     [](CNode& n) { n.SetUseBlendSkin(true); },
     [](CNode& n) { return !n.HasBlendSkin(); }},
    {{"SetNameKeepsTheTypeName"},
     [](CNode& n) { n.SetName("Renamed"); },
     [](CNode& n) { return n.GetName() == "Test"; }},
    {{"SetAltGeneratorValue"},
     [](CNode& n) { n.SetAltGeneratorValue(0, dvtest::IntValue(5)); },
     [](CNode& n) { return n.GetAltGeneratorValue(0) == 0 && n.IsAltValueGenerated(0); }},
    {{"SetAltOffsetValue"},
     [](CNode& n) { n.SetAltOffsetValue(1, dvtest::IntValue(5)); },
     [](CNode& n) { return n.GetAltOffsetValue(1) == 0; }},
    {{"HandleNewPosition"},
     [](CNode& n) { n.HandleNewPosition(OrlVec4(1.0f, 2.0f, 3.0f, 4.0f)); },
     [](CNode& n) { return n.GetPositionAndSize(false, false) == OrlVec4::kZero; }},
    {{"ComputeLodValues"},
     [](CNode& n) { n.ComputeLodValues(nullptr, c_vNoProperties); },
     [](CNode& n) { return n.GetLodValues(nullptr) == nullptr; }},
    {{"DropMaterialOnUvTile"},
     [](CNode& n) { n.DropMaterialOnUvTile(3); },
     [](CNode& n) { return !n.HasUvTiles() && n.GetUvTileMaterial(OrlIVec2::kZero).m_nMaterialId == 0; }},
    {{"ComputeFrameAndSkinKeepTheStartFrame"},
     [](CNode& n)
     {
         // Both computations run before the question is asked, so the row fails if either of them
         // moves the start position or marks it valid.
         n.ComputeFrame();
         n.ComputeSkin();
     },
     [](CNode& n) { return n.GetStartPosition() == OrlVec3::kZero && !n.HasValidPosition(); }},
};

INSTANTIATE_TEST_SUITE_P(Setters, NodeDefaultsIgnoredTest, ::testing::ValuesIn(c_asIgnoredCases),
                         dvtest::CaseName());

// --- Bone climb -------------------------------------------------------------------------------------------

// A kind that may have bones: then it answers a bone number of its own and records what it was asked.
class CBoneNode : public CTestNode
{
public:
    // With a bone number set, the node answers it and stores the arguments. Without one it calls
    // the base, which passes the question on upwards. A chain of these nodes therefore shows both
    // who answered and what reached that node.
    int GetBoneIDForPercent(float fPercent, int nIndex) override
    {
        if (m_nBone < 0)
        {
            return CNode::GetBoneIDForPercent(fPercent, nIndex);
        }
        m_fAskedPercent = fPercent;
        m_nAskedIndex = nIndex;
        return m_nBone;
    }

    // -1: the kind keeps the base behaviour.
    int m_nBone = -1;
    // Starts at -1, as the index below does, so a node that was not asked cannot match the
    // expected values of a row, whose indices are zero or more.
    float m_fAskedPercent = -1.0f;
    int m_nAskedIndex = -1;
};

// A chain from the root (level 0) to the node asked (the last level). Each level gives its bone number
// (-1 without bones), its absolute start percent, its "position" edit and its seed id.
struct SBoneLevel
{
    int nBone;
    // Becomes the percent that the next node up is asked with, once the position edit has been
    // added.
    float fAbsolute;
    // 0 means that no edit is made at all, not an edit of value zero.
    float fPositionEdit;
    // Handed up as the index, so the expected index of a row is the seed id of the node directly
    // below the one that answers.
    unsigned int uiSeedId;
};

struct SBoneCase : dvtest::NamedCase
{
    std::vector<SBoneLevel> vLevels;
    // 0 is what the base answers when the climb ends without finding bones.
    int nExpectedBone;
    // The level that answers, and the percent and index it must have been asked with.
    int nAnsweringLevel;
    // Only compared when an answering level is given; rows with level -1 put 0 here and in the
    // index.
    float fExpectedPercent;
    int nExpectedIndex;
};

class NodeDefaultsBoneTest : public ::testing::TestWithParam<SBoneCase>
{
};

// Builds the chain from the root down and asks the last node through a call qualified with
// CNode::. That bypasses the override, so the climb starts in the base even if the asked node has
// a bone number: a lone node with bone 5 still answers 0.
TEST_P(NodeDefaultsBoneTest, BoneComesFromTheNearestAncestorWithBones)
{
    const SBoneCase& sCase = GetParam();
    std::vector<std::unique_ptr<CBoneNode>> vNodes;
    for (const SBoneLevel& sLevel : sCase.vLevels)
    {
        auto pNode = std::make_unique<CBoneNode>();
        pNode->m_nBone = sLevel.nBone;
        pNode->m_fAbsoluteStartPercent = sLevel.fAbsolute;
        pNode->m_uiSeedId = sLevel.uiSeedId;
        if (sLevel.fPositionEdit != 0.0f)
        {
            SEdit sEdit;
            sEdit.m_cOffset = dvtest::FloatValue(sLevel.fPositionEdit);
            pNode->m_vEdits.push_back(std::move(sEdit));
            // The edit just pushed is the first in this node's list, so its index is 0. The common
            // slot stores a position in m_vEdits, not the value.
            pNode->m_anCommonEditIndex[CNode::COMMON_POSITION] = 0;
        }
        if (!vNodes.empty())
        {
            // The link is made while pNode still owns the node. Moving the unique_ptr into the
            // vector afterwards does not move the node itself, so the parent's raw pointer stays
            // valid, also when the vector grows.
            vNodes.back()->AddChild(pNode.get(), true);
        }
        vNodes.push_back(std::move(pNode));
    }

    // The node asked ignores its own arguments.
    EXPECT_EQ(vNodes.back()->CNode::GetBoneIDForPercent(0.99f, 77), sCase.nExpectedBone);
    // Without an answering level there is no node to inspect, and -1 would be converted to a huge
    // index below.
    if (sCase.nAnsweringLevel >= 0)
    {
        const CBoneNode& cAnswering = *vNodes[static_cast<size_t>(sCase.nAnsweringLevel)];
        // The expected percent can be a sum such as 0.8 + 0.5, so it is compared with float
        // tolerance and not exactly.
        EXPECT_FLOAT_EQ(cAnswering.m_fAskedPercent, sCase.fExpectedPercent);
        EXPECT_EQ(cAnswering.m_nAskedIndex, sCase.nExpectedIndex);
    }

    // Children are detached before their parents go.
    for (size_t i = vNodes.size() - 1; i > 0; --i)
    {
        // Runs from the deepest pair upwards, after which the vector can destroy the nodes in any
        // order. With a single level size() - 1 is 0 and the loop does not run.
        vNodes[i - 1]->RemoveChild(vNodes[i].get(), true);
    }
}

// In ClimbsOverABonelessParent the last node asks its parent with 0.2 and 1. The parent has no
// bones, drops those arguments and asks the root with its own 0.6 + 0.1 = 0.7 and seed id 5, and
// the root answers 8. In NearestAncestorWithBonesWins the climb stops at level 1, which is asked
// with 0.25 and 1 and answers 3. Sums outside 0 to 1, such as 1.3 and -0.3, arrive as they are.
INSTANTIATE_TEST_SUITE_P(
    Chains, NodeDefaultsBoneTest,
    ::testing::Values(
        SBoneCase{{"NoParent"}, {{-1, 0.5f, 0.0f, 3}}, 0, -1, 0.0f, 0},
        SBoneCase{{"NoParentEvenWithBonesOfItsOwnKind"}, {{5, 0.5f, 0.0f, 3}}, 0, -1, 0.0f, 0},
        SBoneCase{{"NoAncestorHasBones"},
                  {{-1, 0.1f, 0.0f, 0}, {-1, 0.2f, 0.0f, 1}, {-1, 0.3f, 0.0f, 2}},
                  0,
                  -1,
                  0.0f,
                  0},
        SBoneCase{{"ParentWithBones"}, {{6, 0.0f, 0.0f, 0}, {-1, 0.4f, 0.0f, 9}}, 6, 0, 0.4f, 9},
        SBoneCase{{"PositionEditIsAddedUnclamped"}, {{6, 0.0f, 0.0f, 0}, {-1, 0.8f, 0.5f, 2}}, 6, 0, 1.3f, 2},
        SBoneCase{
            {"NegativePositionIsNotClamped"}, {{6, 0.0f, 0.0f, 0}, {-1, 0.1f, -0.4f, 4}}, 6, 0, -0.3f, 4},
        // The grandparent is asked where the parent (the last node of the boneless chain) sits.
        SBoneCase{{"ClimbsOverABonelessParent"},
                  {{8, 0.0f, 0.0f, 0}, {-1, 0.6f, 0.1f, 5}, {-1, 0.2f, 0.0f, 1}},
                  8,
                  0,
                  0.7f,
                  5},
        SBoneCase{{"NearestAncestorWithBonesWins"},
                  {{8, 0.0f, 0.0f, 0}, {3, 0.6f, 0.0f, 5}, {-1, 0.25f, 0.0f, 1}},
                  3,
                  1,
                  0.25f,
                  1}),
    dvtest::CaseName());

// --- Effective sink ---------------------------------------------------------------------------------------

// A kind that answers its sink and its effective size scalar itself.
class CSinkNode : public CTestNode
{
public:
    // Both answers come from test fields and not from m_fSink or m_fLocalSizeScalar, which lets
    // the test give the stored fields misleading values.
    float GetSink() const override { return m_fKindSink; }
    float GetEffectiveSizeScalar() const override { return m_fKindScalar; }

    float m_fKindSink = 0.0f;
    float m_fKindScalar = 1.0f;
};

struct SSinkCase : dvtest::NamedCase
{
    float fKindSink;
    float fKindScalar;
    // 0: no "sink" edit.
    float fSinkEdit;
    // (kind sink + edit) * kind scalar.
    float fExpected;
};

class NodeDefaultsSinkTest : public ::testing::TestWithParam<SSinkCase>
{
};

TEST_P(NodeDefaultsSinkTest, EffectiveSinkUsesTheKindsSinkAndScalar)
{
    const SSinkCase& sCase = GetParam();
    CSinkNode cNode;
    // The stored fields must not be read past the kind's answers.
    cNode.m_fSink = 100.0f;
    // Together with the stored sink, this would push a result that used the stored fields far away
    // from every expected value except in the row whose scalar is 0.
    cNode.m_fLocalSizeScalar = 100.0f;
    cNode.m_fKindSink = sCase.fKindSink;
    cNode.m_fKindScalar = sCase.fKindScalar;
    if (sCase.fSinkEdit != 0.0f)
    {
        SEdit sEdit;
        sEdit.m_cOffset = dvtest::FloatValue(sCase.fSinkEdit);
        cNode.m_vEdits.push_back(std::move(sEdit));
        cNode.m_anCommonEditIndex[CNode::COMMON_SINK] = 0;
    }
    // The edit is added before the scaling: for EditAdds (0.25 + 0.5) * 2 = 1.5, whereas scaling
    // the sink alone would give 1.0. NegativeEdit gives (0.25 - 0.5) * 4 = -1, so the result is
    // not clamped at zero.
    EXPECT_NEAR(cNode.GetEffectiveSink(), sCase.fExpected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Sinks, NodeDefaultsSinkTest,
                         ::testing::Values(SSinkCase{{"NoEdit"}, 0.25f, 2.0f, 0.0f, 0.5f},
                                           SSinkCase{{"EditAdds"}, 0.25f, 2.0f, 0.5f, 1.5f},
                                           SSinkCase{{"NegativeEdit"}, 0.25f, 4.0f, -0.5f, -1.0f},
                                           SSinkCase{{"ZeroScalar"}, 0.25f, 0.0f, 0.5f, 0.0f}),
                         dvtest::CaseName());

// --- Offset-property values -------------------------------------------------------------------------------

// A kind with two records and an offset property for each.
class COffsetNode : public CTestNode
{
public:
    // The record count and the array length have to agree: the setters accept an index by the
    // number of records and then use it on the array. The pointer refers to a member of this same
    // object and so stays valid as long as the node lives.
    COffsetNode()
    {
        m_vPropertyRecs.resize(2);
        m_pOffsetProperties = m_acOffsets;
    }

    COffsetProperty m_acOffsets[2];
};

struct SOffsetCase : dvtest::NamedCase
{
    unsigned int uiIndex;
    bool bAsFloat;
    // Whether the value reaches offset property uiIndex, and whether an error is printed.
    bool bStored;
    bool bReported;
};

class NodeDefaultsOffsetTest : public ::testing::TestWithParam<SOffsetCase>
{
protected:
    // The captured messages live in an application object shared by the tests, so an error left
    // from an earlier test would otherwise satisfy the Contains check.
    void SetUp() override { dvtest::SysApp().Clear(); }
};

TEST_P(NodeDefaultsOffsetTest, ValueReachesTheRecordsOffsetOrIsReported)
{
    const SOffsetCase& sCase = GetParam();
    COffsetNode cNode;
    if (sCase.bAsFloat)
    {
        cNode.SetOffsetPropertyValueAsFloat(sCase.uiIndex, 2.5f);
    }
    else
    {
        cNode.SetOffsetPropertyValue(sCase.uiIndex, dvtest::IntValue(17));
    }
    if (sCase.bStored)
    {
        // Indexing the two-element array is valid here because the rows with bStored set use index
        // 0 or 1 only.
        const COffsetProperty& cOffset = cNode.m_acOffsets[sCase.uiIndex];
        if (sCase.bAsFloat)
        {
            EXPECT_EQ(cOffset.GetBaseValueAsFloat(), 2.5f);
        }
        else
        {
            EXPECT_EQ(cOffset.GetBaseValueAsInt(), 17);
        }
    }
    else
    {
        // A rejected index must not spill into a neighbour, so both offset properties are checked
        // for their initial 0.
        for (const COffsetProperty& cOffset : cNode.m_acOffsets)
        {
            EXPECT_EQ(cOffset.GetBaseValueAsInt(), 0);
        }
    }
    // The text includes the node's type name, \"Test\". The comparison works in both directions:
    // accepted values must not print the error, rejected ones must.
    EXPECT_EQ(dvtest::SysApp().Contains("<error>[INTERNAL ERROR - Test]Offset property"), sCase.bReported);
}

// With two records, index 1 is the last valid one and 2 the first rejected one, so an off-by-one
// in the range check fails one of the two rows.
INSTANTIATE_TEST_SUITE_P(Indices, NodeDefaultsOffsetTest,
                         ::testing::Values(SOffsetCase{{"FirstRecord"}, 0, false, true, false},
                                           SOffsetCase{{"LastRecord"}, 1, false, true, false},
                                           SOffsetCase{{"FloatOnLastRecord"}, 1, true, true, false},
                                           SOffsetCase{{"PastTheRecords"}, 2, false, false, true},
                                           SOffsetCase{{"FloatPastTheRecords"}, 7, true, false, true}),
                         dvtest::CaseName());

// A kind without offset properties ignores the values quietly.
TEST(NodeDefaultsOffsetQuietTest, KindWithoutOffsetPropertiesIgnoresValuesQuietly)
{
    dvtest::SysApp().Clear();
    CTestNode cNode;
    // There is a record but no offset array. Index 0 would be within the records and 4 lies beyond
    // them, and both must stay silent, so the missing array has to be noticed before an index is
    // reported.
    cNode.m_vPropertyRecs.resize(1);
    cNode.SetOffsetPropertyValue(0, dvtest::IntValue(3));
    cNode.SetOffsetPropertyValueAsFloat(4, 1.0f);
    EXPECT_EQ(cNode.m_pOffsetProperties, nullptr);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// --- Paint-layer lookup -----------------------------------------------------------------------------------

// A layer of side n whose texel (i, j) holds fValue(i, j).
SFreeHandPaint MakeLayer(int n, const std::function<float(int, int)>& fValue)
{
    SFreeHandPaint sLayer;
    // Allocation has to come before the writes below, because it provides the storage for the n by
    // n texels.
    sLayer.Allocate(n);
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            // Goes through Index(), so the helper does not depend on how rows and columns are laid
            // out in memory.
            sLayer.m_pData[sLayer.Index(i, j)] = fValue(i, j);
        }
    }
    return sLayer;
}

struct SLookupCase : dvtest::NamedCase
{
    int n;
    float u;
    float v;
    float fExpected;
};

class NodeDefaultsLookupTest : public ::testing::TestWithParam<SLookupCase>
{
};

// Texel (i, j) holds i squared plus 10 j: curved along u, so a reading taken from the wrong cell shows.
TEST_P(NodeDefaultsLookupTest, LookupInterpolatesWithinTheCell)
{
    const SLookupCase& sCase = GetParam();
    // The column weight of 10 keeps the two directions apart: swapping i and j gives a different
    // number wherever they differ. Because i squared is not linear, extending the slope of a
    // neighbouring cell also gives a different value.
    const SFreeHandPaint sLayer =
        MakeLayer(sCase.n, [](int i, int j) { return static_cast<float>(i * i + 10 * j); });
    EXPECT_NEAR(sLayer.Lookup(sCase.u, sCase.v), sCase.fExpected, 1e-5f);
}

// A coordinate is scaled by n - 1 to find its cell. With n = 3, u = 0.6 becomes 1.2, so the
// reading is 1 + 0.2 * (4 - 1) = 1.6; v = 0.75 becomes 1.5 and reads 15. The far corner must read
// texel (2, 2) = 4 + 20 without stepping past the grid, and a single texel has no cell at all, so
// every coordinate reads its value.
INSTANTIATE_TEST_SUITE_P(Cells, NodeDefaultsLookupTest,
                         ::testing::Values(SLookupCase{{"Origin"}, 3, 0.0f, 0.0f, 0.0f},
                                           SLookupCase{{"FarCorner"}, 3, 1.0f, 1.0f, 24.0f},
                                           SLookupCase{{"SingleTexel"}, 1, 0.7f, 0.2f, 0.0f},
                                           // u 0.4 lies 0.8 of the way from texel 0 to texel 1.
                                           SLookupCase{{"UpperHalfOfFirstCell"}, 3, 0.4f, 0.0f, 0.8f},
                                           // u 0.6 lies 0.2 of the way from texel 1 to texel 2.
                                           SLookupCase{{"LowerHalfOfSecondCell"}, 3, 0.6f, 0.0f, 1.6f},
                                           SLookupCase{{"AlongV"}, 3, 0.0f, 0.75f, 15.0f},
                                           SLookupCase{{"Both"}, 3, 0.5f, 0.5f, 11.0f}),
                         dvtest::CaseName());

// Walking u in small steps never jumps: neighbouring readings differ by at most the grid's steepest
// slope times the step.
TEST(NodeDefaultsLookupContinuityTest, LookupIsContinuousAcrossCells)
{
    // Five texels along u hold 0, 1, 4, 9 and 16, which makes four cells with growing slopes and
    // three inner borders to cross.
    const int n = 5;
    const SFreeHandPaint sLayer = MakeLayer(n, [](int i, int) { return static_cast<float>(i * i); });
    // 1/256 is exact in float, so the positions add no rounding, the last step lands exactly on u
    // = 1 and each cell takes 64 steps.
    const float fStep = 1.0f / 256.0f;
    // Steepest slope per unit of u: the last cell rises 16 - 9 = 7 over 1 / (n - 1).
    const float fLimit = 7.0f * static_cast<float>(n - 1) * fStep + 1e-4f;
    // The first reading seeds the comparison, which is why the loop starts at 1.
    float fPrevious = sLayer.Lookup(0.0f, 0.0f);
    for (int k = 1; k <= 256; ++k)
    {
        const float fU = static_cast<float>(k) * fStep;
        const float fValue = sLayer.Lookup(fU, 0.0f);
        // The limit is 7 * 4 / 256 + 0.0001, about 0.11. Neighbouring texels differ by at least 1,
        // so a reading that snapped to the wrong texel at a border would exceed it clearly.
        EXPECT_LE(std::abs(fValue - fPrevious), fLimit) << "u " << fU;
        fPrevious = fValue;
    }
}

} // namespace
