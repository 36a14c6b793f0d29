/*
 * Checks the Base node kind: its property records, identity and cloning, the rules that turn a ray
 * hit into an orientation, and how children start from it. A hit is stored in the generator, the
 * node refers to it by index, and ComputeFrame reads it together with the four orientation
 * records. Point first turns one axis onto a target, then Align turns the frame about that
 * direction. The rule tests call these static functions directly, while the frame tests run the
 * whole path through a fixture that owns the tree, the generator and the node.
 */
#include "generators/GeneratorKinds.h"
#include "generators/base/CBaseNode.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float c_fTolerance = 1e-5f;

// A node that a ray hit: it has a size and answers another node as its weld parent.
class CHitNode : public dvtest::CTestNode
{
public:
    // An unusual size and a weld parent other than the node itself let the tests tell which of the
    // hit node's answers the Base node passes on.
    float GetSize() override { return 2.5f; }
    CNode* GetWeldParent() override { return &m_cWeldParent; }

    dvtest::CTestNode m_cWeldParent;
};

// The determinant; +1 for a rotation, -1 for a mirrored frame.
float Determinant(const OrlMatrix3& mat)
{
    // The triple product of the columns: for the identity, Y x Z gives X and X . X gives 1.
    // Flipping one column would give -1.
    return mat.Column(0).Dot(mat.Column(1).Cross(mat.Column(2)));
}

// A Base generator of a model (outside its tree), with a node placed at the generator's ray-hit record i.
class BaseNodeFrame : public testing::Test
{
protected:
    // Runs after the member initialisers, so the node already exists. It gives the node the values
    // from the record table, which choose Y towards the normal and Z with the tangent.
    BaseNodeFrame() { dvtest::ApplyRecordDefaults(m_cNode); }

    // A node of the generator that its node list leaves out, as a node placed by a ray.
    CBaseNode& AddLooseNode()
    {
        return *m_cTree.AddNode(std::make_unique<CBaseNode>(), &m_cGenerator, nullptr,
                                dvtest::SNodeOptions().Unlisted());
    }

    void SetUp() override
    {
        // Building the fixture may itself raise messages or notices, so both recorders are emptied
        // here and a test sees only what it causes.
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
    }

    // A hit at (1, 2, 3) on a surface whose normal is +Z and tangent +X, by a ray going down.
    static SRayHitLocation SurfaceHit()
    {
        SRayHitLocation sHit;
        sHit.m_vecHitPoint = OrlVec3(1.0f, 2.0f, 3.0f);
        sHit.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sHit.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sHit.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        // The ray and the face normal are deliberately not unit length, so a rule that forgets to
        // normalise them shows up, and so does a frame computation that alters the stored hit.
        sHit.m_vecRayDirection = OrlVec3(0.0f, 0.0f, -2.0f);
        sHit.m_vecFaceNormal = OrlVec3(0.0f, 0.0f, 3.0f);
        sHit.m_bHit = true;
        return sHit;
    }

    // Keeps the hit as the generator's next record and answers its index.
    int AddHit(const SRayHitLocation& sHit)
    {
        // Records are only appended, so indices handed out earlier stay valid; the first hit gets
        // index 0.
        m_cGenerator.m_vRayPlacedHits.push_back(sHit);
        return static_cast<int>(m_cGenerator.m_vRayPlacedHits.size()) - 1;
    }

    // Sets only the index. The node keeps its old frame until ComputeFrame is called.
    void PlaceAt(const SRayHitLocation& sHit) { m_cNode.m_nRayPlacementIndex = AddHit(sHit); }

    // Places the node at the surface hit on m_cHitNode and computes its frame; whether it is valid.
    bool PlaceOnHitNode()
    {
        // The hit node must be set before PlaceAt, because AddHit stores a copy of the record and
        // later changes to the local one would not reach the generator.
        SRayHitLocation sHit = SurfaceHit();
        sHit.m_pHitNode = &m_cHitNode;
        PlaceAt(sHit);
        m_cNode.ComputeFrame();
        return m_cNode.HasValidPosition();
    }

    // The node's own choice for a record, as the property bar stores it: position k of the names
    // behind "Generated".
    void EditRecord(CBaseNode::ERecords eRecord, int nChoice)
    {
        SEdit sEdit;
        // The stored number is one above the choice because 0 means "Generated": choice 3 is kept
        // as 4, and a choice of -1 becomes 0, which hands the decision back to the generator.
        sEdit.m_cOffset = nChoice + 1;
        m_cNode.m_vEdits.push_back(sEdit);
        // The offset property finds its edit by position in the node's list, so the edit must be
        // appended before its index is taken.
        m_cNode.m_pOffsetProperties[eRecord].SetNodeEditIndex(static_cast<int>(m_cNode.m_vEdits.size()) - 1);
    }

    dvtest::CViewNoticesRecorder m_cNotices;
    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    CBaseNode& m_cTemplate = *m_cTree.KeepTemplate(std::make_unique<CBaseNode>());
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(&m_cTemplate, dvtest::SGeneratorOptions().Free());
    // AddLooseNode uses the tree and the generator, so this member has to stay below both of them.
    CBaseNode& m_cNode = AddLooseNode();
    CHitNode m_cHitNode;
};
} // namespace

// --- Records and identity -----------------------------------------------------------------------------

TEST(BaseNodeRecords, FourEnumerationsInTheirFixedOrder)
{
    CBaseNode cNode;
    const std::vector<std::string> vAxes = {"X", "Y", "Z", "-X", "-Y", "-Z"};
    const std::vector<std::string> vTargets = {
        "Normal",  "Tangent", "Binormal",      "Object X",   "Object Y",         "Object Z",   "World X",
        "World Y", "World Z", "Projector ray", "Reflection", "Reflection right", "Face normal"};
    struct SCase
    {
        const char* pName;
        int nDefault;
        const std::vector<std::string>* pNames;
    };
    // The defaults are positions in the name lists: 1 and 0 read "Y towards Normal", 2 and 1 read
    // "Z with Tangent".
    const SCase asCases[] = {{"Orientation:Point:Axis", 1, &vAxes},
                             {"Orientation:Point:Towards", 0, &vTargets},
                             {"Orientation:Align:Axis", 2, &vAxes},
                             {"Orientation:Align:With", 1, &vTargets}};

    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    // Fatal on purpose: the loop below indexes the four expected cases by record position and
    // would run past them if there were more records.
    ASSERT_EQ(vRecs.size(), 4u);
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        const SPropertyRec& sRec = vRecs[i];
        SCOPED_TRACE(asCases[i].pName);
        EXPECT_EQ(sRec.m_strName, asCases[i].pName);
        EXPECT_EQ(sRec.m_eDataType, ORL_INTEGER);
        EXPECT_EQ(sRec.m_cDefault.GetInt(), asCases[i].nDefault);
        EXPECT_EQ(sRec.m_cVariance.GetFloat(), 0.0f);
        EXPECT_EQ(sRec.m_vEnumerationNames, *asCases[i].pNames);
        // With no separate values, an enumeration's number is simply the position of its name in
        // the list.
        EXPECT_TRUE(sRec.m_vEnumerationValues.empty());
        EXPECT_EQ(sRec.m_eParentCurvePreset, OrlBezierSpline::PRESET_MAX);
        EXPECT_EQ(sRec.m_eProfileCurvePreset, OrlBezierSpline::PRESET_MAX);
        EXPECT_TRUE(sRec.m_bDirtiesFrame);
        EXPECT_TRUE(sRec.m_bDirtiesSkin);
        EXPECT_TRUE(sRec.m_bRefreshesPropertyBars);
        EXPECT_TRUE(sRec.m_bUpdatesGui);
        EXPECT_FALSE(sRec.m_bParentCurve);
        EXPECT_FALSE(sRec.m_bProfileCurve);
        EXPECT_FALSE(sRec.m_bPlainEnumeration);
        // Untouched record defaults.
        EXPECT_TRUE(sRec.m_bSaved);
        EXPECT_EQ(sRec.m_nSeedIndex, -1);
        EXPECT_EQ(sRec.m_nAltValueIndex, -1);
    }
    EXPECT_EQ(cNode.GetPropertyOrder(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(cNode.GetSeedNames(), (std::vector<std::string>{"Random Seeds:Base"}));
    // The name map is the class's too and is filled on demand (by whatever ran before in the process):
    // filled, it names every record's position.
    cNode.BuildPropertyRecMap();
    EXPECT_EQ(cNode.GetPropertyRecIndexMap(), (std::map<std::string, int>{{"Orientation:Point:Axis", 0},
                                                                          {"Orientation:Point:Towards", 1},
                                                                          {"Orientation:Align:Axis", 2},
                                                                          {"Orientation:Align:With", 3}}));

    // The tables are the class's: every node answers the same lists.
    CBaseNode cOther;
    // Comparing addresses shows that both nodes share one table, not two equal copies. Building
    // again through the second node must therefore not append the records twice.
    EXPECT_EQ(&cOther.GetPropertyRecs(), &vRecs);
    cOther.BuildPropertyRecs();
    EXPECT_EQ(cOther.GetPropertyRecs().size(), 4u);
}

TEST(BaseNodeRecords, AMismatchedOrderIsReportedAndTheProgramGoesOn)
{
    dvtest::SysApp().Clear();
    std::vector<int> vOrder;
    // Three entries do not match the four records, so the call answers false and logs an error,
    // yet it still fills the order with 0, 1, 2.
    EXPECT_FALSE(CBaseNode::BuildPropertyOrder(vOrder, 3, "Base 1"));
    EXPECT_EQ(vOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>[INTERNAL ERROR - Base 1]BaseNode template does not have "
                                          "matching property order and property record vectors.\n"));

    dvtest::SysApp().Clear();
    // The vector still holds three entries from the failed call, so a result of exactly 0 to 3
    // shows that the function replaces the content and does not append to it.
    EXPECT_TRUE(CBaseNode::BuildPropertyOrder(vOrder, 4, "Base 1"));
    EXPECT_EQ(vOrder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST(BaseNodeIdentity, AnswersOfTheKind)
{
    CBaseNode cNode;
    EXPECT_EQ(cNode.GetType(), "Base");
    EXPECT_EQ(cNode.GetGeneratorName(), "Base");
    // Class id and generator id are two different values. The class id is the one the object
    // factory accepts, so changing it would break creation by id.
    const ORL_GUID cClass{0xC55699DDu, 0x6436u, 0x4A6Cu, {0xB9, 0xD5, 0xD0, 0xD3, 0x7C, 0x1C, 0xE0, 0xEA}};
    const ORL_GUID cGenerator{
        0x5FE5B000u, 0xC167u, 0x423Cu, {0xB9, 0x66, 0xE0, 0x10, 0x66, 0x37, 0x75, 0xB8}};
    EXPECT_TRUE(cNode.GetClassID() == cClass);
    EXPECT_TRUE(cNode.GetGeneratorGuid() == cGenerator);
    EXPECT_TRUE(cNode.IsBaseGenerator());
    EXPECT_TRUE(cNode.IsAutoGenerated());
    EXPECT_FALSE(cNode.IsAutoGeneratedAsExtension());
    EXPECT_TRUE(cNode.CanHaveChildren());
    EXPECT_TRUE(cNode.CausesAutoComputes());
    EXPECT_FALSE(cNode.DoesGeneratorRepresentLeaves({}));
    EXPECT_EQ(cNode.ArtDirectorSupport(), 3);
    EXPECT_EQ(cNode.GetRelativeSizeFactor({}), 1.0f);
    EXPECT_EQ(cNode.SizeOf(), sizeof(CBaseNode));
    EXPECT_VEC4_NEAR(cNode.GetDefaultBackgroundIconColor({}),
                     OrlVec4(165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f, 1.0f), 0.0f);
    // The kind has a single random seed, so index 0 is the only one of those tried that answers a
    // generator; the neighbours on both sides give null.
    EXPECT_NE(cNode.GetRandom(0), nullptr);
    EXPECT_EQ(cNode.GetRandom(1), nullptr);
    EXPECT_EQ(cNode.GetRandom(-1), nullptr);
    EXPECT_EQ(cNode.ConfirmParent(), &cNode);
    // The node's offset properties are its own array: creating properties allocates none.
    ASSERT_NE(cNode.m_pOffsetProperties, nullptr);
    EXPECT_TRUE(cNode.m_pOffsetProperties[0].IsGenerated());
}

TEST(BaseNodeIdentity, ClonesAreFreshNodesEachOwnedOnItsOwn)
{
    CBaseNode cNode;
    // A position other than zero makes the next check meaningful: a clone that copied the node's
    // state would carry (4, 5, 6) instead of the origin.
    cNode.m_vecStartPosition = OrlVec3(4.0f, 5.0f, 6.0f);
    const std::unique_ptr<CNode> pClone = cNode.Clone();
    ASSERT_NE(dynamic_cast<CBaseNode*>(pClone.get()), nullptr);
    EXPECT_VEC3_NEAR(pClone->m_vecStartPosition, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);

    std::vector<std::unique_ptr<CNode>> vClones = cNode.CloneMultiple(3);
    ASSERT_EQ(vClones.size(), 3u);
    for (const std::unique_ptr<CNode>& pEach : vClones)
    {
        EXPECT_NE(dynamic_cast<CBaseNode*>(pEach.get()), nullptr);
    }
    // Freed one at a time, as the object factory frees nodes (the sanitizer run checks the pairing).
    vClones[1].reset();
    // The first entry goes after the middle one has already been freed, so the clones are released
    // out of order and the last one must survive both steps.
    vClones.erase(vClones.begin());
    EXPECT_TRUE(cNode.CloneMultiple(0).empty());
}

TEST(BaseNodeIdentity, TheFactoryMakesBaseNodesByIdOrType)
{
    // Registering twice is intended: a repeated call must leave the factory working, since several
    // tests in one process may register the kinds.
    RegisterGeneratorKinds();
    RegisterGeneratorKinds();
    const std::unique_ptr<CNode> pById = CObjectManager::CreateNode(CBaseNode::ClassId());
    const std::unique_ptr<CNode> pByType = CObjectManager::CreateNode(std::string("Base"));
    EXPECT_NE(dynamic_cast<CBaseNode*>(pById.get()), nullptr);
    EXPECT_NE(dynamic_cast<CBaseNode*>(pByType.get()), nullptr);
    EXPECT_NE(pById.get(), pByType.get());
    EXPECT_EQ(CObjectManager::CreateNode(std::string("No such kind")), nullptr);
    // The generator's id is no class id, so the factory must answer null and not confuse the two.
    EXPECT_EQ(CObjectManager::CreateNode(CBaseNode::GeneratorGuid()), nullptr);
}

TEST(BaseNodeIdentity, AlternateValuesStayInsideThePair)
{
    CBaseNode cNode;
    EXPECT_TRUE(cNode.IsAltValueGenerated(0));
    OrlVariant cGenerator;
    cGenerator = 7;
    OrlVariant cOwn;
    cOwn = 9;
    // The pair is two separate slots, the generator's value and the node's own. Different numbers,
    // 7 and 9, show that neither setter writes into the other's slot.
    cNode.SetAltGeneratorValue(0, cGenerator);
    cNode.SetAltOffsetValue(0, cOwn);
    EXPECT_EQ(cNode.GetAltGeneratorValue(0), 7);
    EXPECT_EQ(cNode.GetAltOffsetValue(0), 9);
    EXPECT_FALSE(cNode.IsAltValueGenerated(0));

    // Any other index reads and writes nothing of the pair.
    OrlVariant cOther;
    cOther = 42;
    // Index 1 is the first one past the single pair, and -1 checks the lower bound. Writes are
    // dropped, reads give 0, and the value counts as generated.
    for (int nIndex : {1, 2, -1})
    {
        SCOPED_TRACE(nIndex);
        cNode.SetAltGeneratorValue(nIndex, cOther);
        cNode.SetAltOffsetValue(nIndex, cOther);
        EXPECT_EQ(cNode.GetAltGeneratorValue(nIndex), 0);
        EXPECT_EQ(cNode.GetAltOffsetValue(nIndex), 0);
        EXPECT_TRUE(cNode.IsAltValueGenerated(nIndex));
    }
    // Read again after the loop to show that none of the rejected writes of 42 landed in the valid
    // pair.
    EXPECT_EQ(cNode.GetAltGeneratorValue(0), 7);
    EXPECT_EQ(cNode.GetAltOffsetValue(0), 9);
}

TEST(BaseNodeIdentity, PropertyVisibilityAndFilterGroups)
{
    CBaseNode cNode;
    OrlProperty* pForce = cNode.CreateProperty("Forces:Gravity strength", ORL_REAL, false);
    OrlProperty* pOther = cNode.CreateProperty("Orientation:Point:Axis", ORL_INTEGER, false);
    // Without common properties every property shows.
    EXPECT_TRUE(cNode.IsPropertyVisible(pOther));

    // This has to come after the visibility check above, which needs a node without common
    // properties. From here on the number of children is hidden, while the position and the node's
    // other properties still show.
    OrlProperty* pChildren = cNode.GetCommonProperty(CNode::COMMON_NUMBER_OF_CHILDREN);
    ASSERT_NE(pChildren, nullptr);
    EXPECT_FALSE(cNode.IsPropertyVisible(pChildren));
    EXPECT_TRUE(cNode.IsPropertyVisible(cNode.GetCommonProperty(CNode::COMMON_POSITION)));
    EXPECT_TRUE(cNode.IsPropertyVisible(pOther));

    EXPECT_FALSE(cNode.IsGeneratorPropertyVisible(pForce, {}));
    EXPECT_TRUE(cNode.IsGeneratorPropertyVisible(pOther, {}));

    // Starts with two groups so that an empty result proves the call removes them; an empty vector
    // would pass even if the call did nothing.
    std::vector<CDravolithBaseObject::SFilterGroup> vGroups(2);
    cNode.GetFilterGroups(vGroups, nullptr);
    EXPECT_TRUE(vGroups.empty());
}

TEST_F(BaseNodeFrame, ChoosingARecordOnTheNodeDirtiesTheFrameAndRefreshesTheBarWhenSelected)
{
    // The record's property index is used below to look up the property, so the properties have to
    // be added first.
    m_cNode.AddPropertiesIfNecessary();
    ASSERT_TRUE(m_cNode.m_bPropertiesAdded.load());
    const SPropertyRec& sRec = m_cNode.GetPropertyRecs()[CBaseNode::REC_POINT_AXIS];
    OrlProperty* pAxis = m_cNode.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
    ASSERT_NE(pAxis, nullptr);
    EXPECT_EQ(pAxis->GetName(), "Orientation:Point:Axis");

    for (bool bSelected : {false, true})
    {
        SCOPED_TRACE(bSelected);
        m_cNode.OrlDisplayObject::Select(bSelected);
        // The flag and both recorders are reset in each pass, so the checks see only the reaction
        // to this one change and nothing left from selecting the node.
        m_cNode.m_bFrameDirty.store(false);
        dvtest::SysApp().Clear();
        m_cNotices.Clear();
        // The number changes with each step, 3, then 1, then 4 below, so there is a real change to
        // react to each time.
        pAxis->SetAsInt(bSelected ? 1 : 3);
        m_cNode.InvokeCalculate();
        EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
        // The frame becomes dirty whether or not the node is selected, but the bar is redrawn only
        // for a selected node, as only then can it be showing the values.
        EXPECT_EQ(m_cNotices.PropertyBarRedraws().size(), bSelected ? 1u : 0u);
    }
    // While calculation is suppressed nothing reacts.
    m_cNode.m_bFrameDirty.store(false);
    // Set before the value changes, so that neither the setter nor the explicit call can mark the
    // frame dirty.
    m_cNode.m_bSuppressCalculate.store(true);
    pAxis->SetAsInt(4);
    m_cNode.InvokeCalculate();
    EXPECT_FALSE(m_cNode.m_bFrameDirty.load());
    m_cNode.m_bSuppressCalculate.store(false);
}

// --- Orientation rules --------------------------------------------------------------------------------

TEST(BaseNodeRules, AxisChoices)
{
    struct SCase
    {
        int nAxis;
        OrlVec3 vecAxis;
    };
    // Choices 0 to 2 are the positive axes and 3 to 5 their negatives. Numbers outside that range,
    // here 7 and -1, fall back to +Z.
    for (const SCase& sCase :
         {SCase{0, OrlVec3(1, 0, 0)}, SCase{1, OrlVec3(0, 1, 0)}, SCase{2, OrlVec3(0, 0, 1)},
          SCase{3, OrlVec3(-1, 0, 0)}, SCase{4, OrlVec3(0, -1, 0)}, SCase{5, OrlVec3(0, 0, -1)},
          SCase{7, OrlVec3(0, 0, 1)}, SCase{-1, OrlVec3(0, 0, 1)}})
    {
        SCOPED_TRACE(sCase.nAxis);
        EXPECT_VEC3_NEAR(CBaseNode::AxisVector(sCase.nAxis), sCase.vecAxis, 0.0f);
    }
}

TEST(BaseNodeRules, TargetChoices)
{
    SRayHitLocation sHit;
    sHit.m_vecNormal = OrlVec3(0.0f, 0.0f, 2.0f);
    sHit.m_vecTangent = OrlVec3(3.0f, 0.0f, 0.0f);
    sHit.m_vecBinormal = OrlVec3(0.0f, 4.0f, 0.0f);
    // 45 degrees down onto the surface.
    sHit.m_vecRayDirection = OrlVec3(2.0f, 0.0f, -2.0f);
    // The vectors have lengths other than 1 so the table can show which targets are returned as
    // stored (normal, tangent, binormal) and which are normalised (ray, face normal).
    sHit.m_vecFaceNormal = OrlVec3(0.0f, 0.0f, 5.0f);
    const float fHalf = std::sqrt(0.5f);

    struct SCase
    {
        int nTarget;
        OrlVec3 vecWithout; // without a hit node
        OrlVec3 vecWith;    // with a hit node turned 90 degrees about Z
    };
    // The normal is not unit length here, so the reflection bends off the mirror direction: it is
    // computed with the normal as stored.
    OrlVec3 vecReflection = OrlVec3(fHalf, 0.0f, -fHalf) - sHit.m_vecNormal * (2.0f * -2.0f * fHalf);
    // In numbers: the ray (h, 0, -h) dotted with the normal (0, 0, 2) is -2h, so the reflection is
    // (h, 0, 7h), about (0.14, 0, 0.99) once normalised. A true mirror image would be (h, 0, h).
    vecReflection.Normalize();
    OrlVec3 vecRight = sHit.m_vecNormal.Cross(vecReflection);
    vecRight.Normalize();
    // Without a hit node the object axes 3 to 5 equal the world axes 6 to 8. With the node turned
    // 90 degrees about Z, object X becomes world Y and object Y becomes -X. The numbers 20 and -3
    // lie outside the list and give +Z.
    const SCase asCases[] = {
        {0, sHit.m_vecNormal, sHit.m_vecNormal},
        {1, sHit.m_vecTangent, sHit.m_vecTangent},
        {2, sHit.m_vecBinormal, sHit.m_vecBinormal},
        {3, OrlVec3(1, 0, 0), OrlVec3(0, 1, 0)},
        {4, OrlVec3(0, 1, 0), OrlVec3(-1, 0, 0)},
        {5, OrlVec3(0, 0, 1), OrlVec3(0, 0, 1)},
        {6, OrlVec3(1, 0, 0), OrlVec3(1, 0, 0)},
        {7, OrlVec3(0, 1, 0), OrlVec3(0, 1, 0)},
        {8, OrlVec3(0, 0, 1), OrlVec3(0, 0, 1)},
        {9, OrlVec3(fHalf, 0, -fHalf), OrlVec3(fHalf, 0, -fHalf)},
        {10, vecReflection, vecReflection},
        {11, vecRight, vecRight},
        {12, OrlVec3(0, 0, 1), OrlVec3(0, 0, 1)},
        {20, OrlVec3(0, 0, 1), OrlVec3(0, 0, 1)},
        {-3, OrlVec3(0, 0, 1), OrlVec3(0, 0, 1)},
    };
    dvtest::CTestNode cHitNode;
    cHitNode.m_matStartOrientation = OrlMatrix3::Rotation(OrlVec3(0.0f, 0.0f, 1.0f), 90.0f);
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.nTarget);
        sHit.m_pHitNode = nullptr;
        EXPECT_VEC3_NEAR(CBaseNode::TargetVector(sCase.nTarget, sHit), sCase.vecWithout, c_fTolerance);
        // The same record is tested again with the node attached, so a differing answer can come
        // only from the hit node's orientation.
        sHit.m_pHitNode = &cHitNode;
        EXPECT_VEC3_NEAR(CBaseNode::TargetVector(sCase.nTarget, sHit), sCase.vecWith, c_fTolerance);
    }

    // With a unit normal the reflection is the mirror image of the ray, and "right" lies in the surface.
    sHit.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    EXPECT_VEC3_NEAR(CBaseNode::TargetVector(CBaseNode::TARGET_REFLECTION, sHit), OrlVec3(fHalf, 0, fHalf),
                     c_fTolerance);
    EXPECT_VEC3_NEAR(CBaseNode::TargetVector(CBaseNode::TARGET_REFLECTION_RIGHT, sHit), OrlVec3(0, 1, 0),
                     c_fTolerance);
    // A zero ray stays zero.
    sHit.m_vecRayDirection = OrlVec3(0.0f, 0.0f, 0.0f);
    // Normalising a zero vector must not divide by its length. The result stays zero, and Point
    // leaves the frame as it is for such a target.
    EXPECT_VEC3_NEAR(CBaseNode::TargetVector(CBaseNode::TARGET_PROJECTOR_RAY, sHit), OrlVec3(0, 0, 0), 0.0f);
}

TEST(BaseNodeRules, PointTurnsTheAxisOntoTheTarget)
{
    struct SCase
    {
        const char* pName;
        int nAxis;
        OrlVec3 vecTarget;
    };
    // In the last two cases the axis and the target are opposite, so their cross product is zero
    // and gives no axis to turn about. The rule must find another axis and still make a half turn.
    const SCase asCases[] = {{"Y to X", CBaseNode::AXIS_Y, OrlVec3(1, 0, 0)},
                             {"Z to an oblique target", CBaseNode::AXIS_Z, OrlVec3(1, 2, 2)},
                             {"-X to -Z", CBaseNode::AXIS_NEG_X, OrlVec3(0, 0, -3)},
                             {"Y exactly away", CBaseNode::AXIS_Y, OrlVec3(0, -1, 0)},
                             {"X exactly away", CBaseNode::AXIS_X, OrlVec3(-2, 0, 0)}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.pName);
        OrlMatrix3 matFrame(true);
        const OrlVec3 vecResult = CBaseNode::Point(matFrame, sCase.nAxis, sCase.vecTarget);
        // The returned vector is the target as given, not its unit form: (1, 2, 2) comes back with
        // length 3. Only the frame is compared with the normalised direction.
        EXPECT_VEC3_NEAR(vecResult, sCase.vecTarget, 0.0f);
        OrlVec3 vecUnit = sCase.vecTarget;
        vecUnit.Normalize();
        EXPECT_VEC3_NEAR(matFrame * CBaseNode::AxisVector(sCase.nAxis), vecUnit, c_fTolerance);
        // Still a rotation, also when the axis pointed exactly away from the target.
        EXPECT_NEAR(Determinant(matFrame), 1.0f, c_fTolerance);
    }
}

TEST(BaseNodeRules, PointLeavesTheFrameForTinyOrNoTurns)
{
    // 0.0005 degrees in radians, about 8.7e-6. The tolerance of 0 below demands that such a small
    // turn is skipped altogether, not merely that its effect is small.
    const float fTiny = 0.0005f * 0.017453292f;
    struct SCase
    {
        const char* pName;
        OrlVec3 vecTarget;
    };
    for (const SCase& sCase : {SCase{"already along", OrlVec3(0, 1, 0)},
                               SCase{"0.0005 degrees off", OrlVec3(std::sin(fTiny), std::cos(fTiny), 0)},
                               SCase{"zero target", OrlVec3(0, 0, 0)}})
    {
        SCOPED_TRACE(sCase.pName);
        OrlMatrix3 matFrame(true);
        CBaseNode::Point(matFrame, CBaseNode::AXIS_Y, sCase.vecTarget);
        EXPECT_MAT3_NEAR(matFrame, OrlMatrix3(true), 0.0f);
    }
}

TEST(BaseNodeRules, AlignTurnsAboutThePointedDirection)
{
    // Y already points up; Z turns onto the tangent's part in the horizontal plane.
    OrlMatrix3 matFrame(true);
    matFrame.RotateX(90.0f); // Y up along +Z.
    ASSERT_VEC3_NEAR(matFrame.Column(1), OrlVec3(0, 0, 1), c_fTolerance);
    // Z starts at (0, -1, 0) after the turn about X. Taking the part along (0, 0, 1) out of the
    // target (1, 1, 5) leaves (1, 1, 0), so Z turns by 135 degrees to (h, h, 0) and Y stays where
    // it was.
    CBaseNode::Align(matFrame, CBaseNode::AXIS_Z, OrlVec3(0, 0, 1), OrlVec3(1, 1, 5));
    const float fHalf = std::sqrt(0.5f);
    EXPECT_VEC3_NEAR(matFrame.Column(2), OrlVec3(fHalf, fHalf, 0), c_fTolerance);
    EXPECT_VEC3_NEAR(matFrame.Column(1), OrlVec3(0, 0, 1), c_fTolerance);
    EXPECT_NEAR(Determinant(matFrame), 1.0f, c_fTolerance);
}

TEST(BaseNodeRules, AlignChangesNothingForATargetAlongThePointedDirection)
{
    OrlMatrix3 matFrame = OrlMatrix3::Rotation(OrlVec3(0, 0, 1), 30.0f);
    const OrlMatrix3 matBefore = matFrame;
    // Without its part along the pointed direction the target (0, 0, -4) is zero, so there is
    // nothing to turn towards. The frame starts at 30 degrees, so a reset to the identity would be
    // noticed as well.
    CBaseNode::Align(matFrame, CBaseNode::AXIS_X, OrlVec3(0, 0, 1), OrlVec3(0, 0, -4));
    EXPECT_MAT3_NEAR(matFrame, matBefore, 0.0f);
}

TEST(BaseNodeRules, AlignTurnsTheNegativeWayOnATie)
{
    // The aligned axis lies along the pointed direction: both turns leave it 90 degrees off the target.
    OrlMatrix3 matFrame(true);
    // A quarter turn either way about Z leaves the Z axis in place, so neither is closer to the
    // target. The expected result pins the choice to -90 degrees, which takes X to -Y.
    CBaseNode::Align(matFrame, CBaseNode::AXIS_Z, OrlVec3(0, 0, 1), OrlVec3(1, 0, 0));
    EXPECT_MAT3_NEAR(matFrame, OrlMatrix3::Rotation(OrlVec3(0, 0, 1), -90.0f), c_fTolerance);
}

// --- Frames on ray hits ---------------------------------------------------------------------------------

TEST_F(BaseNodeFrame, RecordDefaultsPointYAlongTheNormalAndAlignZWithTheTangent)
{
    PlaceAt(SurfaceHit());
    m_cNode.ComputeFrame();

    ASSERT_TRUE(m_cNode.HasValidPosition());
    EXPECT_VEC3_NEAR(m_cNode.m_vecStartPosition, OrlVec3(1, 2, 3), 0.0f);
    // Y follows the normal (0, 0, 1) and Z the tangent (1, 0, 0). X then has to be Y x Z = (0, 1,
    // 0) for the frame to stay right-handed.
    EXPECT_VEC3_NEAR(m_cNode.m_matStartOrientation.Column(1), OrlVec3(0, 0, 1), c_fTolerance);
    EXPECT_VEC3_NEAR(m_cNode.m_matStartOrientation.Column(2), OrlVec3(1, 0, 0), c_fTolerance);
    EXPECT_VEC3_NEAR(m_cNode.m_matStartOrientation.Column(0), OrlVec3(0, 1, 0), c_fTolerance);
    EXPECT_MAT3_NEAR(m_cNode.m_matAttachmentFrame, m_cNode.m_matStartOrientation, 0.0f);
    // A hit without a hit node: the start percents are at the end and there is no radius limit.
    EXPECT_EQ(m_cNode.m_fAbsoluteStartPercent, 1.0f);
    EXPECT_EQ(m_cNode.m_fRelativeStartPercent, 1.0f);
    EXPECT_EQ(m_cNode.m_fRelativeStartPercentForParentCurve, 1.0f);
    EXPECT_EQ(m_cNode.m_fRadiusLimit, 0.0f);
    // The node keeps the ray as recorded, with length 2; normalising happens only where a target
    // is computed.
    EXPECT_EQ(m_cNode.GetRayHit().m_vecRayDirection.z, -2.0f);
}

TEST_F(BaseNodeFrame, GeneratedValuesAndNodeChoicesPickTheRules)
{
    struct SCase
    {
        const char* pName;
        int nGeneratedTowards; // generator's value of "Orientation:Point:Towards"
        int nEditedAxis;       // the node's choice of "Orientation:Point:Axis"; -1 for none
        int nCheckedColumn;    // the frame axis that must point at vecExpected
        OrlVec3 vecExpected;
    };
    // The expected column belongs to the positive axis. In the last case -Y points along the ray
    // (0, 0, -1), so column 1, the Y axis, must read (0, 0, 1).
    const SCase asCases[] = {
        {"generated World X", CBaseNode::TARGET_WORLD_X, -1, 1, OrlVec3(1, 0, 0)},
        {"edited axis X", CBaseNode::TARGET_NORMAL, CBaseNode::AXIS_X, 0, OrlVec3(0, 0, 1)},
        {"edited axis -Y, towards the ray", CBaseNode::TARGET_PROJECTOR_RAY, CBaseNode::AXIS_NEG_Y, 1,
         OrlVec3(0, 0, 1)},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.pName);
        // A new node for each case keeps an edit made in one case from overriding the generator's
        // value in the next.
        CBaseNode& cNode = AddLooseNode();
        cNode.m_nRayPlacementIndex = AddHit(SurfaceHit());
        dvtest::ApplyRecordDefaults(cNode);
        OrlVariant cValue;
        cValue = sCase.nGeneratedTowards;
        // Has to come after the record defaults, which would otherwise overwrite the value the
        // case sets for the generator.
        cNode.SetOffsetPropertyValue(CBaseNode::REC_POINT_TOWARDS, cValue);
        if (sCase.nEditedAxis >= 0)
        {
            SEdit sEdit;
            sEdit.m_cOffset = sCase.nEditedAxis + 1;
            cNode.m_vEdits.push_back(sEdit);
            // Index 0 is right only because the new node has no earlier edits, so the one just
            // added is the first.
            cNode.m_pOffsetProperties[CBaseNode::REC_POINT_AXIS].SetNodeEditIndex(0);
        }
        cNode.ComputeFrame();
        ASSERT_TRUE(cNode.HasValidPosition());
        EXPECT_VEC3_NEAR(cNode.m_matStartOrientation.Column(sCase.nCheckedColumn), sCase.vecExpected,
                         c_fTolerance);
        EXPECT_NEAR(Determinant(cNode.m_matStartOrientation), 1.0f, c_fTolerance);
    }
}

TEST_F(BaseNodeFrame, ANodeChoiceOfGeneratedKeepsTheGeneratorsValue)
{
    PlaceAt(SurfaceHit());
    OrlVariant cValue;
    cValue = CBaseNode::TARGET_WORLD_X;
    m_cNode.SetOffsetPropertyValue(CBaseNode::REC_POINT_TOWARDS, cValue);
    // The edit exists but holds 0, so the frame must still use World X. With the default target,
    // Normal, the Y axis would be (0, 0, 1) instead.
    EditRecord(CBaseNode::REC_POINT_TOWARDS, -1); // "Generated"
    m_cNode.ComputeFrame();
    EXPECT_VEC3_NEAR(m_cNode.m_matStartOrientation.Column(1), OrlVec3(1, 0, 0), c_fTolerance);
}

TEST_F(BaseNodeFrame, NoRecordOrNoHitLeavesThePositionInvalid)
{
    SRayHitLocation sMiss = SurfaceHit();
    sMiss.m_bHit = false;
    struct SCase
    {
        const char* pName;
        int nIndex;
    };
    // This is the only record, so its index is 0 and the case "past the records" uses 1, the first
    // index that does not exist.
    const int nMiss = AddHit(sMiss);
    for (const SCase& sCase :
         {SCase{"no index", -1}, SCase{"past the records", nMiss + 1}, SCase{"a miss", nMiss}})
    {
        SCOPED_TRACE(sCase.pName);
        // Set to true beforehand so that the false below must come from ComputeFrame and not from
        // a flag that was never set.
        m_cNode.m_bValidPosition.store(true);
        m_cNode.m_nRayPlacementIndex = sCase.nIndex;
        m_cNode.ComputeFrame();
        EXPECT_FALSE(m_cNode.HasValidPosition());
        // Without a valid frame the node answers itself as ray parent and weld parent, so callers
        // get a node and not null; its size is 0.
        EXPECT_EQ(m_cNode.GetRayParent(), &m_cNode);
        EXPECT_EQ(m_cNode.GetWeldParent(), &m_cNode);
        EXPECT_EQ(m_cNode.GetSize(), 0.0f);
        OrlVec3 vecPosition;
        OrlMatrix3 matOrientation(true), matAttachment(true);
        float fDistance = 0.0f, fRadius = 0.0f;
        EXPECT_FALSE(m_cNode.ComputeAnchorPoint(0.0f, 0.0f, -1, vecPosition, matOrientation, matAttachment,
                                                fDistance, fRadius, nullptr, 0, nullptr, true));
    }
    // The reset record of a failed frame.
    EXPECT_EQ(m_cNode.GetRayHit().m_pHitNode, nullptr);
    EXPECT_VEC3_NEAR(m_cNode.GetRayHit().m_vecNormal, OrlVec3(0, 0, 1), 0.0f);
    EXPECT_VEC3_NEAR(m_cNode.GetRayHit().m_vecTangent, OrlVec3(1, 0, 0), 0.0f);
}

TEST_F(BaseNodeFrame, AValidNodeAnswersForItsHitNode)
{
    ASSERT_TRUE(PlaceOnHitNode());
    EXPECT_EQ(m_cNode.GetRayParent(), &m_cHitNode);
    EXPECT_EQ(m_cNode.GetWeldParent(), &m_cHitNode.m_cWeldParent);
    EXPECT_EQ(m_cNode.GetSize(), 2.5f);
}

TEST_F(BaseNodeFrame, ChildrenStartAtTheNodesFrame)
{
    PlaceAt(SurfaceHit());
    m_cNode.ComputeFrame();
    ASSERT_TRUE(m_cNode.HasValidPosition());
    // Set after ComputeFrame, which writes the radius limit and the absolute start percent itself
    // and would replace these numbers.
    m_cNode.m_fRadiusLimit = 0.75f;
    m_cNode.m_fAbsoluteStartPercent = 0.4f;
    m_cNode.m_fAngleStartPercent = 0.3f;

    // A child's start percents come from the Base node.
    float fAbsolute = 0.9f, fRelative = 0.8f, fAngle = 0.7f;
    // The relative percent takes the node's absolute one: it becomes 0.4, although the node's own
    // relative percent is still 1.0 from ComputeFrame.
    m_cNode.AdjustStartValues(fAbsolute, fRelative, fAngle);
    EXPECT_EQ(fAbsolute, 0.4f);
    EXPECT_EQ(fRelative, 0.4f);
    EXPECT_EQ(fAngle, 0.3f);

    // Whatever the child asks for, it starts at the node's frame.
    OrlVec3 vecPosition(9, 9, 9);
    OrlMatrix3 matOrientation(false), matAttachment(false);
    float fDistance = 5.0f, fRadius = 5.0f;
    ASSERT_TRUE(m_cNode.ComputeAnchorPoint(0.5f, 0.25f, 3, vecPosition, matOrientation, matAttachment,
                                           fDistance, fRadius, nullptr, 7, &m_cGenerator, true));
    EXPECT_VEC3_NEAR(vecPosition, OrlVec3(1, 2, 3), 0.0f);
    EXPECT_MAT3_NEAR(matOrientation, m_cNode.m_matStartOrientation, 0.0f);
    EXPECT_MAT3_NEAR(matAttachment, m_cNode.m_matAttachmentFrame, 0.0f);
    EXPECT_EQ(fDistance, 0.0f);
    EXPECT_EQ(fRadius, 0.75f);
}

TEST_F(BaseNodeFrame, SkinIsMarkedWithoutAMesh)
{
    m_cNode.ComputeSkin();
    EXPECT_TRUE(m_cNode.m_bHasSkin.load());
}

TEST_F(BaseNodeFrame, LoadingMarksTheFrameDirtySoThatTheCurrentHitsPlaceTheNode)
{
    OrlXMLInterface cXml;
    // Both flags are cleared first, so finding them set afterwards shows that Load did it, on the
    // node and on its generator.
    m_cNode.m_bFrameDirty.store(false);
    m_cGenerator.m_bGeneratorChanged.store(false);
    m_cNode.Load(&cXml);
    EXPECT_TRUE(m_cNode.m_bFrameDirty.load());
    EXPECT_TRUE(m_cGenerator.m_bGeneratorChanged.load());
}

TEST_F(BaseNodeFrame, AChildOnAHitNodeTakesItsStartFromTheBaseNode)
{
    ASSERT_TRUE(PlaceOnHitNode());

    CGenerator* pChildGenerator = m_cTree.AddGenerator(
        m_cTree.KeepTemplate(std::make_unique<dvtest::CTestNode>()), dvtest::SGeneratorOptions().Free());
    dvtest::CTestNode& cChild = *m_cTree.AddNode(std::make_unique<dvtest::CTestNode>(), pChildGenerator,
                                                 nullptr, dvtest::SNodeOptions().Unlisted());
    m_cNode.AddChild(&cChild, true);
    // A start percent of its own that FetchStartData must replace; without it the comparison below
    // could pass by chance.
    cChild.m_fAbsoluteStartPercent = 0.9f;

    EXPECT_TRUE(cChild.FetchStartData(nullptr, nullptr));
    EXPECT_VEC3_NEAR(cChild.m_vecStartPosition, OrlVec3(1, 2, 3), c_fTolerance);
    EXPECT_MAT3_NEAR(cChild.m_matStartOrientation, m_cNode.m_matStartOrientation, c_fTolerance);
    EXPECT_EQ(cChild.m_fAbsoluteStartPercent, m_cNode.m_fAbsoluteStartPercent);
    // The child's relative percent is compared with the node's absolute one, matching what
    // AdjustStartValues hands out.
    EXPECT_EQ(cChild.m_fRelativeStartPercent, m_cNode.m_fAbsoluteStartPercent);
    // Unlinks the child before the tree and its nodes are destroyed, so neither node is left
    // pointing at the other.
    m_cNode.RemoveChild(&cChild, true);
}
