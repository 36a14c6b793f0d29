// Projectors: their settings and boxes, the base test, targets and blockers, ray counts and shapes, the
// fuzz, and the casting at target skins.
#include "scene/CProjector.h"

#include "framework/CRandom.h"
#include "framework/OrlGuid.h"
#include "framework/OrlProperty.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "scene/CRayCast.h"
#include "scene/SceneClassId.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A fake generator of the fake model: its name, identifier, kind, pass readiness and nodes.
struct SFakeGenerator
{
    std::string m_strName;
    // The key under which a projector keeps this generator's tick box, which is why a tick
    // survives a change of name.
    ORL_GUID m_cGuid;
    // Decides whether the generator is offered among the base boxes or among the target boxes.
    bool m_bBase = false;
    // A start generator gets no target box.
    bool m_bStart = false;
    bool m_bHidden = false;
    // False plays a target that is not ready for the pass of the cast; the cast then goes on
    // without it and reports that.
    bool m_bReady = true;
    // Handles to nodes owned by SFakeModel::m_vNodes, not by the generator.
    std::vector<CNode*> m_vNodes;
    // Messages reported for this generator, in the order they came.
    std::vector<int> m_vMessages;
};

// A fake node: its caster and edit skin.
struct SFakeNode
{
    // Started by a cast that needs it and ended again by the same cast.
    CRayCast m_cCaster;
    std::unique_ptr<CSkin> m_pSkin;
};

// Stands in for the tree model behind the projector's host functions. The CGenerator, CNode and
// CTreeModel pointers given out are merely the addresses of these fakes under another type. They
// may be handed back to the host functions, which undo the cast, but must not be used as real
// objects of those classes.
struct SFakeModel
{
    // Held by pointer so that a generator's address, which is also its handle, stays the same when
    // the vector grows.
    std::vector<std::unique_ptr<SFakeGenerator>> m_vGenerators;
    std::vector<std::unique_ptr<SFakeNode>> m_vNodes;
    int m_nChanges = 0;
    // Counts the requests to clear the debug segments, which shows whether a cast got as far as
    // starting.
    int m_nSegmentClears = 0;

    // Undoes the cast made in Add, so the pointer has to come from there. The const is dropped
    // because the host functions receive const pointers while the tests change the fake through
    // the same path.
    static SFakeGenerator& G(const CGenerator* p)
    {
        return *reinterpret_cast<SFakeGenerator*>(const_cast<CGenerator*>(p));
    }
    static SFakeNode& N(CNode* p) { return *reinterpret_cast<SFakeNode*>(p); }

    // Returns the handle of a new generator that is neither base nor start and is ready. Ids have
    // to differ within a model: the id is the one part of the identifier that is set, and the
    // boxes are keyed by identifier.
    CGenerator* Add(const std::string& strName, std::uint32_t uiId)
    {
        auto p = std::make_unique<SFakeGenerator>();
        p->m_strName = strName;
        p->m_cGuid.m_uData1 = uiId;
        m_vGenerators.push_back(std::move(p));
        return reinterpret_cast<CGenerator*>(m_vGenerators.back().get());
    }
    // A node of the generator whose skin is the square |x|, |y| <= 50 at height z, facing +Z.
    void AddSquare(CGenerator* pGenerator, float z)
    {
        auto pNode = std::make_unique<SFakeNode>();
        pNode->m_pSkin = std::make_unique<CSkin>();
        CSkin& cSkin = *pNode->m_pSkin;
        cSkin.SetNumVertices(4);
        cSkin.SetNumIndices(6);
        const OrlVec3 av[4] = {OrlVec3(-50, -50, z), OrlVec3(50, -50, z), OrlVec3(50, 50, z),
                               OrlVec3(-50, 50, z)};
        for (unsigned int i = 0; i < 4; ++i)
        {
            cSkin.GetVertices()[i].m_vecPosition = av[i];
            cSkin.GetVertices()[i].m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        }
        // Two triangles that share the diagonal from corner 0 to corner 2. Seen from +Z both run
        // counter-clockwise, so their face normal agrees with the vertex normals, as the cast test
        // expects (0, 0, 1).
        const unsigned int aui[6] = {0, 1, 2, 0, 2, 3};
        std::copy(aui, aui + 6, cSkin.GetIndices());
        // The handle is taken before the move on the next line, after which pNode would be null.
        // The node itself stays at its address.
        G(pGenerator).m_vNodes.push_back(reinterpret_cast<CNode*>(pNode.get()));
        m_vNodes.push_back(std::move(pNode));
    }
};

// The host functions below capture nothing, so those that need the model find it here. It is null
// outside the life of a CHostScope.
SFakeModel* g_pModel = nullptr;

// Connects projectors to a fake model for as long as it lives. The host and g_pModel are shared,
// so two scopes must not overlap. The tests declare it before their projector, which is therefore
// destroyed first, while the host is still in place.
class CHostScope
{
public:
    CHostScope()
    {
        dvtest::InstallSysApp();
        g_pModel = &m_sModel;
        CProjector::SHost s;
        s.m_pGenerators = [](const CTreeModel*, std::vector<CGenerator*>& v)
        {
            for (auto& p : g_pModel->m_vGenerators)
                v.push_back(reinterpret_cast<CGenerator*>(p.get()));
        };
        // Every generator of the fake model counts as active.
        s.m_pActiveGenerators = s.m_pGenerators;
        s.m_pName = [](const CGenerator* p) { return SFakeModel::G(p).m_strName; };
        s.m_pGuid = [](const CGenerator* p) -> const ORL_GUID& { return SFakeModel::G(p).m_cGuid; };
        s.m_pIsBase = [](const CGenerator* p) { return SFakeModel::G(p).m_bBase; };
        s.m_pIsStart = [](const CGenerator* p) { return SFakeModel::G(p).m_bStart; };
        s.m_pIsHidden = [](const CGenerator* p) { return SFakeModel::G(p).m_bHidden; };
        // The pass number is ignored: the flag alone decides.
        s.m_pReadyFor = [](CGenerator* p, int) { return SFakeModel::G(p).m_bReady; };
        // One fixed seed makes repeated casts comparable, and the tests look for 17 as the seed of
        // the last cast.
        s.m_pSeed = [](const CGenerator*) { return 17u; };
        s.m_pReport = [](CGenerator* p, int nMessage) { SFakeModel::G(p).m_vMessages.push_back(nMessage); };
        s.m_pNodes = [](CGenerator* p, std::vector<CNode*>& v) { v = SFakeModel::G(p).m_vNodes; };
        s.m_pIsBranch = [](const CNode*) { return false; };
        s.m_pCaster = [](CNode* p) { return &SFakeModel::N(p).m_cCaster; };
        s.m_pNumEditSkins = [](CNode*) { return 1; };
        s.m_pEditSkin = [](CNode* p, int) { return SFakeModel::N(p).m_pSkin.get(); };
        s.m_pProjectorChanged = [](CTreeModel*, CProjector*) { ++g_pModel->m_nChanges; };
        s.m_pClearSegments = [](CTreeModel*) { ++g_pModel->m_nSegmentClears; };
        CProjector::SetHost(s);
    }
    ~CHostScope()
    {
        // An empty host replaces the functions before the model pointer goes, so none of them
        // stays installed with a null model behind it.
        CProjector::SetHost(CProjector::SHost());
        g_pModel = nullptr;
    }
    CTreeModel* Model() { return reinterpret_cast<CTreeModel*>(&m_sModel); }
    SFakeModel m_sModel;
};

// Finds a property by its full name. A wrong name throws with that name in the message, so the
// test fails with a readable reason and not on a null reference.
OrlProperty& P(CProjector& cProjector, const std::string& strName)
{
    OrlProperty* p = cProjector.GetProperty(strName);
    if (p == nullptr)
        throw std::runtime_error("no property " + strName);
    return *p;
}

TEST(Projector, HasItsSettingsInOrderAndItsIdentifier)
{
    // Made without a model and before any box could be added, so the list holds just the fixed
    // settings.
    CProjector cProjector;
    EXPECT_EQ(cProjector.GetClassID(), MakeSceneClassId(0x47C8EDB493BBE1BDull, 0x34AA220077867EB2ull));
    EXPECT_NE(cProjector.GetClassID(), ORL_GUID{});
    EXPECT_EQ(cProjector.GetName(), "Projector");
    const char* aszNames[] = {"Settings:Status",
                              "Settings:Icon scale",
                              "Shape:Type",
                              "Ray Casting:Count:Absolute",
                              "Ray Casting:Count:+ Relative",
                              "Ray Casting:Attributes:Distance",
                              "Ray Casting:Attributes:Direction",
                              "Ray Casting:Attributes:Angle threshold",
                              "Ray Casting:Attributes:Fuzziness",
                              "Ray Casting:Attributes:Blockers",
                              "Ray Casting:Target Generators:Style",
                              "Ray Casting:Target Generators:Filter",
                              "Ray Casting:Base Generators:Style",
                              "Ray Casting:Base Generators:Filter",
                              "Shape:Radius",
                              "Shape:Length",
                              "Shape:Width",
                              "Shape:Height",
                              "Shape:Angle"};
    for (unsigned int i = 0; i < 19; ++i)
    {
        // Stops the test when the list is too short, before the next line would use a property
        // that is not there.
        ASSERT_LT(i, cProjector.GetNumProperties());
        EXPECT_EQ(cProjector.GetProperty(i)->GetName(), aszNames[i]);
    }
    EXPECT_EQ(P(cProjector, "Ray Casting:Count:Absolute").GetAsInt(), 10);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cProjector, "Shape:Angle").GetAsDouble()), 0.25f);
}

TEST(Projector, EachShapeShowsItsOwnSizes)
{
    CHostScope cHost;
    CProjector cProjector(cHost.Model());
    const char* aszSizes[] = {"Shape:Radius", "Shape:Length", "Shape:Width", "Shape:Height", "Shape:Angle"};
    // Shown sizes per shape, in the order of aszSizes.
    const bool abShown[6][5] = {{true, false, false, false, false},  {false, false, true, true, false},
                                {false, false, false, false, false}, {false, true, false, false, false},
                                {false, true, false, false, false},  {false, false, false, false, true}};
    // The type number is also the row in abShown: type 1 shows width and height, type 5 the angle
    // alone, and type 2 none of the five sizes.
    for (int nType = 0; nType < 6; ++nType)
    {
        SCOPED_TRACE(nType);
        P(cProjector, "Shape:Type").SetAsInt(nType);
        // The shape in effect is the one of the last snapshot, so it is read after this call.
        cProjector.PrepareForCompute();
        EXPECT_EQ(cProjector.GetShapeInEffect(), nType);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(cProjector.IsPropertyVisible(&P(cProjector, aszSizes[k])), abShown[nType][k])
                << aszSizes[k];
    }
    // Filter styles hide the per-generator boxes but keep style and filter; List hides the filter.
    EXPECT_FALSE(cProjector.IsPropertyVisible(&P(cProjector, "Ray Casting:Target Generators:Filter")));
    // Style 1 selects by filter. Before this the style was still at its default, which is why the
    // filter was hidden a moment ago.
    P(cProjector, "Ray Casting:Target Generators:Style").SetAsInt(1);
    EXPECT_TRUE(cProjector.IsPropertyVisible(&P(cProjector, "Ray Casting:Target Generators:Filter")));
    EXPECT_TRUE(cProjector.IsPropertyVisible(&P(cProjector, "Ray Casting:Target Generators:Style")));
}

TEST(Projector, BoxesOfRepeatedNamesAreNumberedAndKeepTheirTicksByIdentifier)
{
    CHostScope cHost;
    SFakeModel& sModel = cHost.m_sModel;
    sModel.Add("Tree", 1);
    // The flags are set after Add but before RefreshGeneratorProperties, which reads them to
    // decide on the boxes.
    SFakeModel::G(reinterpret_cast<CGenerator*>(sModel.m_vGenerators[0].get())).m_bStart = true;
    CGenerator* pA = sModel.Add("Branches", 2);
    sModel.Add("Branches", 3);
    sModel.Add("Branches", 4);
    CGenerator* pBase = sModel.Add("Moss", 5);
    SFakeModel::G(pBase).m_bBase = true;
    CProjector cProjector(cHost.Model());
    cProjector.RefreshGeneratorProperties();
    std::vector<std::string> vNames;
    // The boxes are keyed by identifier. The ids 2, 3 and 4 were given in the order of adding, so
    // the names can be compared as a list.
    for (auto& sEntry : cProjector.GetTargetBoxes())
        vNames.push_back(sEntry.second->GetName());
    // The first of the repeated names stays bare and the next ones count from 2. The start
    // generator and the base generator are absent.
    EXPECT_EQ(vNames, (std::vector<std::string>{"Ray Casting:Target Generators:Branches",
                                                "Ray Casting:Target Generators:Branches (2)",
                                                "Ray Casting:Target Generators:Branches (3)"}));
    ASSERT_EQ(cProjector.GetBaseBoxes().size(), 1u);
    EXPECT_EQ(cProjector.GetBaseBoxes().begin()->second->GetName(), "Ray Casting:Base Generators:Moss");
    // A tick follows its generator through a rename.
    cProjector.GetTargetBoxes().at(SFakeModel::G(pA).m_cGuid)->SetAsBool(true);
    // The identifier stays as it was, so the refresh has to carry the tick from the box with the
    // old name to the one with the new name.
    SFakeModel::G(pA).m_strName = "Roots";
    cProjector.RefreshGeneratorProperties();
    OrlProperty* pRenamed = cProjector.GetProperty("Ray Casting:Target Generators:Roots");
    ASSERT_NE(pRenamed, nullptr);
    EXPECT_TRUE(pRenamed->GetAsInt() != 0);
}

TEST(Projector, RayCountsFollowTheShapeAndAreCapped)
{
    CHostScope cHost;
    CProjector cProjector(cHost.Model());
    for (int nType = 0; nType < 6; ++nType)
    {
        P(cProjector, "Shape:Type").SetAsInt(nType);
        cProjector.PrepareForCompute();
        // Starts as the opposite of what is expected, which shows that RayCount writes the flag
        // also when nothing was capped.
        bool bCapped = true;
        EXPECT_EQ(cProjector.RayCount(bCapped), 10) << nType;
        EXPECT_FALSE(bCapped);
    }
    // A count built from 1e30 is far beyond the range of int, and converting such a value is
    // undefined in C++. The limit therefore has to act while the count is still a floating-point
    // number.
    P(cProjector, "Ray Casting:Count:+ Relative").SetAsDouble(1e30);
    cProjector.PrepareForCompute();
    bool bCapped = false;
    EXPECT_EQ(cProjector.RayCount(bCapped), CProjector::c_nMaxRays);
    EXPECT_TRUE(bCapped);
}

TEST(Projector, ASphereOfDistanceZeroCastsNothingAndStillAnswers)
{
    CHostScope cHost;
    CGenerator* pBase = cHost.m_sModel.Add("Moss", 5);
    SFakeModel::G(pBase).m_bBase = true;
    CProjector cProjector(cHost.Model());
    cProjector.RefreshGeneratorProperties();
    cProjector.GetBaseBoxes().begin()->second->SetAsBool(true);
    P(cProjector, "Shape:Type").SetAsInt(CProjector::PROJECTOR_SPHERE);
    // The distance gives the sphere its size, so at zero it has no area to send rays from, even
    // with an absolute count of 10.
    P(cProjector, "Ray Casting:Attributes:Distance").SetAsDouble(0.0);
    cProjector.PrepareForCompute();
    std::vector<SRayHitLocation> vHits;
    // True tells that the projector feeds this generator, not that something was hit or even cast.
    EXPECT_TRUE(cProjector.CastRays(pBase, 1, vHits));
    EXPECT_TRUE(vHits.empty());
    // The seed is recorded although no ray was drawn.
    EXPECT_EQ(cProjector.GetLastSeed(), 17u);
    // The cast starts by forgetting the model's debug segments.
    EXPECT_EQ(cHost.m_sModel.m_nSegmentClears, 1);
    // After a cast of ten rays, a shape of zero area again casts none (nothing of the last cast stays).
    P(cProjector, "Ray Casting:Attributes:Distance").SetAsDouble(5.0);
    cProjector.PrepareForCompute();
    EXPECT_TRUE(cProjector.CastRays(pBase, 1, vHits));
    // There is no target, yet a record is appended for each ray.
    EXPECT_EQ(vHits.size(), 10u);
    P(cProjector, "Ray Casting:Attributes:Distance").SetAsDouble(0.0);
    cProjector.PrepareForCompute();
    // CastRays appends to the vector, so the ten records from before have to go first.
    vHits.clear();
    EXPECT_TRUE(cProjector.CastRays(pBase, 1, vHits));
    EXPECT_TRUE(vHits.empty());
    // Set back to a known value, since the casts above have added to it; the refused cast below
    // must leave it alone.
    cHost.m_sModel.m_nSegmentClears = 1;
    // A projector that does not feed the generator appends nothing, answers false and leaves them.
    P(cProjector, "Settings:Status").SetAsInt(1);
    cProjector.PrepareForCompute();
    EXPECT_FALSE(cProjector.CastRays(pBase, 1, vHits));
    EXPECT_EQ(cHost.m_sModel.m_nSegmentClears, 1);
}

TEST(Projector, TheBaseFilterFindsGeneratorsByWildcards)
{
    CHostScope cHost;
    CGenerator* pMoss = cHost.m_sModel.Add("Moss low", 5);
    CGenerator* pLichen = cHost.m_sModel.Add("Lichen", 6);
    CProjector cProjector(cHost.Model());
    // With style 1 the name filter decides, so neither boxes nor a refresh are needed here.
    P(cProjector, "Ray Casting:Base Generators:Style").SetAsInt(1);
    cProjector.PrepareForCompute();
    // The filter is still empty, and an empty filter feeds no generator.
    EXPECT_FALSE(cProjector.FeedsGenerator(pMoss));
    P(cProjector, "Ray Casting:Base Generators:Filter").SetAsString("M*s");
    cProjector.PrepareForCompute();
    // "M*s" is found in "Moss low" through its part "Moss", so the pattern does not have to span
    // the whole name.
    EXPECT_TRUE(cProjector.FeedsGenerator(pMoss));
    EXPECT_FALSE(cProjector.FeedsGenerator(pLichen));
    // The filter compiled for the compute holds until the next snapshot.
    P(cProjector, "Ray Casting:Base Generators:Filter").SetAsString("Li*");
    EXPECT_TRUE(cProjector.FeedsGenerator(pMoss));
    // From here the filter is "Li*", which turns both answers round: Moss no longer matches and
    // Lichen does.
    cProjector.PrepareForCompute();
    EXPECT_FALSE(cProjector.FeedsGenerator(pMoss));
    EXPECT_TRUE(cProjector.FeedsGenerator(pLichen));
}

TEST(Projector, TheTargetFilterPicksGeneratorsByTheNameFilter)
{
    CHostScope cHost;
    // The two names differ only in the case of their first letter, which is how the cases below
    // tell exact from loose comparison.
    CGenerator* pLower = cHost.m_sModel.Add("oak trunk", 5);
    CGenerator* pUpper = cHost.m_sModel.Add("Oak trunk", 6);
    cHost.m_sModel.Add("pine", 7);
    struct SCase
    {
        const char* m_szFilter;
        std::vector<CGenerator*> m_vPicked;
    };
    // "==" with a wildcard respects case and picks the lower-case name alone. Plain "oak" is found
    // within both names whatever the case. "=" compares the whole name without regard to case. An
    // empty filter picks nothing.
    const SCase asCases[] = {
        {"==oak*", {pLower}},
        {"oak", {pLower, pUpper}},
        {"=OAK TRUNK", {pLower, pUpper}},
        {"", {}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szFilter);
        // A new projector for every case, so no compiled filter or target list is carried over.
        CProjector cProjector(cHost.Model());
        P(cProjector, "Ray Casting:Target Generators:Style").SetAsInt(1);
        P(cProjector, "Ray Casting:Target Generators:Filter").SetAsString(sCase.m_szFilter);
        cProjector.PrepareForCompute();
        // pLower is passed in and is also expected among the picks, so it is not left out of its
        // own target list.
        cProjector.BuildTargetGenerators(pLower, 0);
        EXPECT_EQ(cProjector.GetTargetGenerators(), sCase.m_vPicked);
    }
}

TEST(Projector, FuzzLeansRayKTheSameWayWhateverTheSeed)
{
    CProjector cProjector;
    P(cProjector, "Ray Casting:Attributes:Fuzziness").SetAsDouble(1.0);
    cProjector.PrepareForCompute();
    std::vector<CProjector::SRayRec> vFirst(5);
    for (CProjector::SRayRec& sRay : vFirst)
        sRay.m_vecDirection = OrlVec3(0.0f, 0.0f, -20.0f);
    // Copied before the first fuzz, because FuzzTheRays changes the directions in place.
    std::vector<CProjector::SRayRec> vSecond = vFirst;
    CRandom cOne(3);
    CRandom cTwo(9000);
    cProjector.FuzzTheRays(vFirst, cOne);
    cProjector.FuzzTheRays(vSecond, cTwo);
    for (std::size_t k = 0; k < vFirst.size(); ++k)
    {
        // Compares the bytes, which is stricter than ==: 0 and -0 would count as different.
        EXPECT_EQ(std::memcmp(&vFirst[k].m_vecDirection, &vSecond[k].m_vecDirection, sizeof(OrlVec3)), 0)
            << k;
        // The fuzz turns a direction and keeps its length, here 20, up to rounding.
        EXPECT_NEAR(vFirst[k].m_vecDirection.Length(), 20.0f, 1e-3f);
    }
    // Without this check a fuzz that did nothing would pass too. A ray that leans away at the same
    // length has a z above -20.
    EXPECT_NE(vFirst[0].m_vecDirection.z, -20.0f);
}

// Rays that all have a length take their draws in ray order as rays among which some have none do: the
// same directions, past the end of the table too, and the stream left at the same place.
TEST(Projector, FuzzDrawsInRayOrderWhetherOrNotSomeRaysHaveNoLength)
{
    CProjector cProjector;
    P(cProjector, "Ray Casting:Attributes:Fuzziness").SetAsDouble(0.7);
    cProjector.PrepareForCompute();
    // Enough rays to go past the end of the table of fixed leans, so the draws made beyond it are
    // covered as well.
    std::vector<CProjector::SRayRec> vLong(6000);
    for (std::size_t i = 0; i < vLong.size(); ++i)
        vLong[i].m_vecDirection = OrlVec3(std::sin(0.01f * i), 1.0f, -3.0f);
    std::vector<CProjector::SRayRec> vWithShort = vLong;
    // The ray without length comes last, so the 6000 before it keep their numbers and can be
    // compared one to one.
    vWithShort.emplace_back();
    CRandom cLong(1);
    CRandom cWithShort(2);
    cProjector.FuzzTheRays(vLong, cLong);
    cProjector.FuzzTheRays(vWithShort, cWithShort);
    for (std::size_t i = 0; i < vLong.size(); ++i)
        ASSERT_EQ(std::memcmp(&vLong[i].m_vecDirection, &vWithShort[i].m_vecDirection, sizeof(OrlVec3)), 0)
            << i;
    // The two streams began with different seeds, so an equal next number means that the place
    // where the fuzz leaves the stream depends neither on the seed nor on the additional ray.
    EXPECT_EQ(cLong.GetNext(), cWithShort.GetNext());
}

// Rays of one direction share the frame the fuzz turns from; a ray's lean still depends only on its own
// direction and number, whatever directions its neighbours (on its thread or another) have: runs of
// equal directions, a direction that differs only in the sign of a zero, and single ones between.
TEST(Projector, FuzzLeansEachRayByItsOwnDirectionWhateverItsNeighbours)
{
    CProjector cProjector;
    P(cProjector, "Ray Casting:Attributes:Fuzziness").SetAsDouble(0.6);
    cProjector.PrepareForCompute();
    // The first two compare equal with == but differ in their bytes. A frame reused on the
    // strength of == could therefore give the second a result that differs from the one it gets
    // alone.
    const OrlVec3 avDirections[] = {OrlVec3(0.0f, 0.0f, -20.0f), OrlVec3(-0.0f, 0.0f, -20.0f),
                                    OrlVec3(3.0f, -1.0f, -8.0f), OrlVec3(0.0f, 0.0f, 5.0f)};
    // Indices into avDirections, repeated three times for 60 rays. Where one round ends and the
    // next begins, direction 1 meets direction 0, the pair that differs in the sign of a zero.
    const int aiPattern[] = {0, 0, 0, 1, 1, 2, 0, 3, 3, 2, 2, 2, 1, 0, 3, 0, 0, 2, 1, 1};
    std::vector<CProjector::SRayRec> vMixed(std::size(aiPattern) * 3);
    for (std::size_t i = 0; i < vMixed.size(); ++i)
        vMixed[i].m_vecDirection = avDirections[aiPattern[i % std::size(aiPattern)]];
    // Kept because the fuzz overwrites the directions, and both the comparison runs and the last
    // check need the original ones.
    const std::vector<CProjector::SRayRec> vBefore = vMixed;
    const int nBefore = omp_get_max_threads();
    // 60 rays on up to 16 threads leave about four to a thread, so runs of equal directions are
    // cut at thread borders. The former setting is restored below because it applies beyond this
    // call.
    omp_set_num_threads(16);
    CRandom cMixed(1);
    cProjector.FuzzTheRays(vMixed, cMixed);
    omp_set_num_threads(nBefore);
    for (std::size_t i = 0; i < vMixed.size(); ++i)
    {
        // The same number of rays, all of ray i's direction.
        std::vector<CProjector::SRayRec> vAlike(vMixed.size());
        for (CProjector::SRayRec& sRay : vAlike)
            sRay.m_vecDirection = vBefore[i].m_vecDirection;
        CRandom cAlike(1);
        cProjector.FuzzTheRays(vAlike, cAlike);
        // Ray i has the same number and direction in both runs; what differs is its neighbours, so
        // a difference would come from them.
        EXPECT_EQ(std::memcmp(&vMixed[i].m_vecDirection, &vAlike[i].m_vecDirection, sizeof(OrlVec3)), 0) << i;
        EXPECT_NE(std::memcmp(&vMixed[i].m_vecDirection, &vBefore[i].m_vecDirection, sizeof(OrlVec3)), 0)
            << i;
    }
}

TEST(Projector, ThePreviewNeverDrawsMoreThan199Lines)
{
    std::size_t uiMost = 0;
    // Starts at zero, so a cast without rays is covered too. The check after the loop asks for
    // equality, so the limit of 199 is not just kept but reached.
    for (std::size_t n = 0; n < 5000; ++n)
        uiMost = std::max(uiMost, CProjector::PreviewRayIndices(n).size());
    EXPECT_EQ(uiMost, 199u);
    EXPECT_EQ(CProjector::PreviewRayIndices(1000000).size(), 100u);
}

// A disk of radius 0 shoots all its rays straight down from the origin: a target 20 below (exactly the
// distance) is not hit, one a little nearer is; a blocker in front hides it; records come one per ray.
TEST(Projector, CastsFindTargetsWithinTheDistanceUnlessABlockerIsNearer)
{
    CHostScope cHost;
    SFakeModel& sModel = cHost.m_sModel;
    CGenerator* pBase = sModel.Add("Moss", 1);
    SFakeModel::G(pBase).m_bBase = true;
    CGenerator* pFar = sModel.Add("Far", 2);
    sModel.AddSquare(pFar, -20.0f);
    CGenerator* pNear = sModel.Add("Near", 3);
    sModel.AddSquare(pNear, -19.5f);
    CGenerator* pBlocker = sModel.Add("Blocker", 4);
    sModel.AddSquare(pBlocker, -5.0f);
    CGenerator* pLate = sModel.Add("Late", 5);
    // Late has no node at all: it is there to be ticked and found not ready.
    SFakeModel::G(pLate).m_bReady = false;

    CProjector cProjector(cHost.Model());
    cProjector.RefreshGeneratorProperties();
    // Ticked through the identifier, as the boxes are keyed by it and not by the order of adding.
    cProjector.GetBaseBoxes().at(SFakeModel::G(pBase).m_cGuid)->SetAsBool(true);
    cProjector.GetTargetBoxes().at(SFakeModel::G(pFar).m_cGuid)->SetAsBool(true);
    // The disk loses its area but still casts its absolute count of 10, unlike the sphere of
    // distance zero.
    P(cProjector, "Shape:Radius").SetAsDouble(0.0);
    cProjector.PrepareForCompute();
    // One record is already in the vector, so the expected size is 1 + 10 = 11 and the new records
    // start at index 1. A cast that cleared the vector would be noticed.
    std::vector<SRayHitLocation> vHits(1);
    ASSERT_TRUE(cProjector.CastRays(pBase, 1, vHits));
    ASSERT_EQ(vHits.size(), 11u);
    for (std::size_t i = 1; i < vHits.size(); ++i)
        EXPECT_FALSE(vHits[i].m_bHit) << "exactly at the distance";

    cProjector.GetTargetBoxes().at(SFakeModel::G(pNear).m_cGuid)->SetAsBool(true);
    // Ticked although it is not ready: the cast must leave it out, report it and still answer for
    // the other targets.
    cProjector.GetTargetBoxes().at(SFakeModel::G(pLate).m_cGuid)->SetAsBool(true);
    cProjector.PrepareForCompute();
    vHits.clear();
    ASSERT_TRUE(cProjector.CastRays(pBase, 1, vHits));
    ASSERT_EQ(vHits.size(), 10u);
    // The ten rays are alike, so record 3 can speak for them. Near at 19.5 is within the distance
    // of 20, while Far at exactly 20 is not.
    EXPECT_TRUE(vHits[3].m_bHit);
    EXPECT_VEC3_NEAR(vHits[3].m_vecHitPoint, OrlVec3(0.0f, 0.0f, -19.5f), 1e-4f);
    EXPECT_VEC3_NEAR(vHits[3].m_vecFaceNormal, OrlVec3(0.0f, 0.0f, 1.0f), 1e-5f);
    EXPECT_EQ(vHits[3].m_pHitNode, SFakeModel::G(pNear).m_vNodes[0]);
    // The message goes to the generator being fed, not to the late target, and comes once for the
    // cast and not once per ray. The first cast reported nothing because Late was not ticked then.
    EXPECT_EQ(SFakeModel::G(pBase).m_vMessages, std::vector<int>{CProjector::MSG_PASS_TOO_LATE});
    // The casters the cast started are ended again.
    EXPECT_FALSE(SFakeModel::N(SFakeModel::G(pNear).m_vNodes[0]).m_cCaster.IsStarted());

    // With this setting generators that are not targets stop rays too. The square at 5 below lies
    // in front of Near at 19.5, so the rays end there.
    P(cProjector, "Ray Casting:Attributes:Blockers").SetAsInt(1);
    cProjector.PrepareForCompute();
    vHits.clear();
    ASSERT_TRUE(cProjector.CastRays(pBase, 1, vHits));
    // A blocked ray still has its record, marked as no hit, so the number of records does not
    // depend on what was in the way.
    ASSERT_EQ(vHits.size(), 10u);
    for (const SRayHitLocation& sHit : vHits)
        EXPECT_FALSE(sHit.m_bHit);
}

TEST(Projector, RecordsAreTheSameOnOneAndSixteenThreads)
{
    CHostScope cHost;
    SFakeModel& sModel = cHost.m_sModel;
    CGenerator* pBase = sModel.Add("Moss", 1);
    SFakeModel::G(pBase).m_bBase = true;
    CGenerator* pTarget = sModel.Add("Ground", 2);
    sModel.AddSquare(pTarget, -10.0f);
    CProjector cProjector(cHost.Model());
    cProjector.RefreshGeneratorProperties();
    cProjector.GetBaseBoxes().begin()->second->SetAsBool(true);
    cProjector.GetTargetBoxes().begin()->second->SetAsBool(true);
    // 997 does not divide evenly among 16 threads (16 * 62 = 992 leaves 5), so the shares are
    // unequal and records put together in the wrong order would show.
    P(cProjector, "Ray Casting:Count:Absolute").SetAsInt(997);
    P(cProjector, "Ray Casting:Attributes:Fuzziness").SetAsDouble(0.3);
    cProjector.PrepareForCompute();
    // Casts with the given number of threads and restores the former setting. Both casts use the
    // same snapshot and the same seed, so the number of threads is the one thing that changes.
    const auto fnCast = [&](int nThreads)
    {
        const int nBefore = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        std::vector<SRayHitLocation> vHits;
        cProjector.CastRays(pBase, 1, vHits);
        omp_set_num_threads(nBefore);
        return vHits;
    };
    const std::vector<SRayHitLocation> vOne = fnCast(1);
    const std::vector<SRayHitLocation> vSixteen = fnCast(16);
    // Both sizes are confirmed before the loop, which indexes the two vectors together.
    ASSERT_EQ(vOne.size(), 997u);
    ASSERT_EQ(vSixteen.size(), 997u);
    int nHits = 0;
    for (std::size_t i = 0; i < vOne.size(); ++i)
    {
        nHits += vOne[i].m_bHit ? 1 : 0;
        EXPECT_EQ(vOne[i].m_bHit, vSixteen[i].m_bHit);
        EXPECT_EQ(std::memcmp(&vOne[i].m_vecHitPoint, &vSixteen[i].m_vecHitPoint, sizeof(OrlVec3)), 0) << i;
    }
    // Makes sure that the comparison was mostly between real hits; two casts that missed
    // everything would agree as well.
    EXPECT_GT(nHits, 900);
}
// Ray k of a cast does not depend on the ray count (its draws are fixed by k), so the leading records of a
// large cast, whose rays are taken in an order of their own, are those of a small cast taken in turn; a
// radius past the square's and the fuzz make the rays miss, hit at the edge and lean each their own way.
TEST(Projector, ALargeCastAnswersEachRayAsASmallCastDoes)
{
    CHostScope cHost;
    SFakeModel& sModel = cHost.m_sModel;
    CGenerator* pBase = sModel.Add("Moss", 1);
    SFakeModel::G(pBase).m_bBase = true;
    CGenerator* pGround = sModel.Add("Ground", 2);
    sModel.AddSquare(pGround, -10.0f);
    CGenerator* pShelf = sModel.Add("Shelf", 3);
    // The shelf lies above the ground and has the same extent, so a downward ray that could reach
    // both has to answer with the shelf.
    sModel.AddSquare(pShelf, -9.0f);
    CProjector cProjector(cHost.Model());
    cProjector.RefreshGeneratorProperties();
    cProjector.GetBaseBoxes().begin()->second->SetAsBool(true);
    for (const auto& sBox : cProjector.GetTargetBoxes())
        sBox.second->SetAsBool(true);
    // The squares reach 50 from the axis along x and y, so rays that start further out on a disk
    // of radius 70 can miss them.
    P(cProjector, "Shape:Radius").SetAsDouble(70.0);
    P(cProjector, "Ray Casting:Attributes:Fuzziness").SetAsDouble(0.3);
    const auto fnCast = [&](int nRays, int nThreads)
    {
        P(cProjector, "Ray Casting:Count:Absolute").SetAsInt(nRays);
        // The new count comes into effect with this snapshot, so it has to follow the setting and
        // precede the cast.
        cProjector.PrepareForCompute();
        const int nBefore = omp_get_max_threads();
        omp_set_num_threads(nThreads);
        std::vector<SRayHitLocation> vHits;
        cProjector.CastRays(pBase, 1, vHits);
        omp_set_num_threads(nBefore);
        return vHits;
    };
    // The reference: a small cast on one thread, against which the start of each large cast is
    // compared.
    const std::vector<SRayHitLocation> vSmall = fnCast(997, 1);
    ASSERT_EQ(vSmall.size(), 997u);
    int nHits = 0;
    for (const SRayHitLocation& sHit : vSmall)
        nHits += sHit.m_bHit ? 1 : 0;
    // The two bounds confirm that the sample holds plenty of both hits and misses, so each kind is
    // really compared.
    EXPECT_GT(nHits, 300);
    EXPECT_LT(nHits, 900);
    for (const int nThreads : {1, 16})
    {
        const std::vector<SRayHitLocation> vLarge = fnCast(20000, nThreads);
        ASSERT_EQ(vLarge.size(), 20000u);
        // Runs over the 997 rays of the small cast; the remaining records of the large one have no
        // counterpart.
        for (std::size_t i = 0; i < vSmall.size(); ++i)
        {
            const SRayHitLocation& a = vSmall[i];
            const SRayHitLocation& b = vLarge[i];
            // Ends the test at the first ray that disagrees, so that one fault does not produce a
            // long list of further failures.
            ASSERT_EQ(a.m_bHit, b.m_bHit) << i << " on " << nThreads;
            EXPECT_EQ(a.m_pHitNode, b.m_pHitNode) << i;
            EXPECT_EQ(std::memcmp(&a.m_vecHitPoint, &b.m_vecHitPoint, sizeof(OrlVec3)), 0) << i;
            EXPECT_EQ(std::memcmp(&a.m_vecNormal, &b.m_vecNormal, sizeof(OrlVec3)), 0) << i;
            // Compared for misses as well, which shows that the fuzz gave ray i the same lean in
            // both casts.
            EXPECT_EQ(std::memcmp(&a.m_vecRayDirection, &b.m_vecRayDirection, sizeof(OrlVec3)), 0) << i;
            EXPECT_EQ(std::memcmp(&a.m_vecFaceNormal, &b.m_vecFaceNormal, sizeof(OrlVec3)), 0) << i;
        }
    }
}
} // namespace
