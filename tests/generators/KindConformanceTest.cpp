// What every registered generator kind answers alike, checked kind by kind: its identity bytes and
// names, the object factory making it, its records (each once, in index order, as many as the kind
// declares) and display order, cloning and size, a default node's document, and the meshes of a small
// tree on one and on sixteen threads.
//
// A kind joins with its line in DV_KINDS, which writes down what it is to answer; its class comes from
// generators/GeneratorKindList.h, where it is registered. The registry check fails until every registered
// kind has its line, in the order of registration. A kind that is not registered (no document can hold
// it) has its line in DV_UNREGISTERED_KINDS: the factory must refuse it, and its small tree takes its
// template from the test's own hand.
#include "generators/GeneratorKindList.h"
#include "generators/GeneratorKinds.h"
#include "generators/batched/CBatchedTwigNode.h"

#include "generation/GenerationModes.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

#include "framework/OrlXMLInterface.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/SkinBytes.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TreeNodes.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// Every registered kind, in the order of its registration: the class, its type and generator names,
// its class and generator identifiers as the 16 bytes in memory order, its number of records, and
// whether its table holds them all yet (PARTIAL: a kind whose body is not built carries only the records
// that other kinds' code reads so far).
// clang-format off
#define DV_KINDS(X) \
    X(CBranchNode, "Branch", "Branch", "f8b96f49e7ca0542bab0eaec4b901732", "71d9fb961d937244946c55ea0b2e3193", 259, WHOLE) \
    X(CLeafMeshNode, "Leaf Mesh", "Leaf mesh", "86d094a08eef1649930328d23913a549", "37252d6701f7d448a6084fdcc79fcf9f", 122, WHOLE) \
    X(CBatchedLeafNode, "BatchedLeaf", "Batched leaf", "70818e6ce29c8943bad4d7313a3da3a8", "70818e6ce29c8943bad4d7313a3da3a8", 88, WHOLE) \
    X(CFrondNode, "Frond", "Frond", "60185cc8fb49ea4ea011fd97e52284c7", "f1dce2352b977443a446d7bfcb04964a", 94, WHOLE) \
    X(CCapNode, "Cap", "Cap", "241b676709385e48961536c823c1152b", "07e1d0ec1ea5cd4cba0658be5de94867", 23, WHOLE) \
    X(CFinNode, "Fin", "Fin", "d9bd4ff64682eb4798064a0fc4fc80cf", "f1dce2352b977443a446d7bfcb04964a", 46, WHOLE) \
    X(CKnotNode, "Knot", "Knot", "da977102779b714dbd304eefe1db113f", "07e1d0ec1ea5cd4cba0658be5de94867", 43, WHOLE) \
    X(CBranchMeshNode, "BranchMesh", "Mesh", "606cf41b96d2754296e4ab9ee2830665", "07e1d0ec1ea5cd4cba0658be5de94867", 42, WHOLE) \
    X(CConversionToolsNode, "Conversion-Tools", "Mesh converter", "bf04f98a88244c4a981c16113b08fc9b", "1cc21bf263866143a7c0dc43e5268eb3", 37, WHOLE) \
    X(CStitchNode, "Stitch", "Stitch", "a21330a584e5844c90437dd6cb2f9f1c", "07e1d0ec1ea5cd4cba0658be5de94867", 83, WHOLE) \
    X(CTargetNode, "Target", "Target", "a21330a584e5844c90437dd6cb2f9f1c", "ba3bb7facaf2f645a5716049a2461a9c", 6, WHOLE) \
    X(CZoneNode, "Zone", "Zone", "c2ebb70d1f320f4a9bf7b1d497c1d16f", "e72f610331aeaa43b8875636b717ebc3", 34, WHOLE) \
    X(CCardNode, "Card", "Card", "86d094a08eef1649930328d23913a549", "da8f2253ef22314984fc6f2df17a15ba", 45, WHOLE) \
    X(CCageNode, "Cage", "Cage", "a5c63ca686a2ae489efd0b12e2b8b30f", "e72f610331aeaa43b8875636b717ebc3", 2, WHOLE) \
    X(CMeshDetailNode, "MeshDetail", "Mesh detail", "4bd3c1197413ad49ab355ce79b1502b6", "b38ad78822f9ef4c9b5c71b6da4fa370", 20, WHOLE) \
    X(CDecalNode, "Decal", "Decal", "68df50a363a8db4680252625985f2449", "58ec99c611e9e54eb700a00f0b3429e8", 13, WHOLE) \
    X(CBaseNode, "Base", "Base", "dd9956c536646c4ab9d5d0d37c1ce0ea", "00b0e55f67c13c42b966e010663775b8", 4, WHOLE) \
    X(CSpineNode, "Spine", "Spine", "b6f5e5f956372f4d8a4683590ba7104b", "abb3764287f4864ebb312598f94b70b5", 196, WHOLE) \
    X(CLeafNode, "Leaf", "Leaf", "127be9194d876d4bbb26f66d425c9830", "dc326dff7c3d704bbd94b5d765314a4a", 77, WHOLE) \
    X(CProxyNode, "Proxy", "Proxy", "a5c63ca686a2ae489efd0b12e2b8b30f", "e72f610331aeaa43b8875636b717ebc3", 10, WHOLE) \
    X(CSubDivNode, "SubDiv", "SubDiv", "a5c63ca686a2ae489efd0b12e2b8b30f", "e72f610331aeaa43b8875636b717ebc3", 104, WHOLE)
// clang-format on

// clang-format off
#define DV_UNREGISTERED_KINDS(X) \
    X(CBatchedTwigNode, "BatchedTwig", "Batched Twig", "8feea2ac687a174f95db186cc4753f05", "2ae2c56db5491845840f4a3a00191f67", 10, WHOLE)
// clang-format on

namespace
{
// What the kind is to answer.
struct SKindSpec
{
    const char* m_szType;
    const char* m_szGeneratorName;
    const char* m_szClassId;
    const char* m_szGeneratorId;
    std::size_t m_uiRecords;
    bool m_bRecordsWhole;
};

constexpr bool WHOLE = true;
constexpr bool PARTIAL = false;

template <class Kind>
SKindSpec Spec();

#define DV_KIND_SPEC(Kind, szType, szGenerator, szClassId, szGeneratorId, uiRecords, bWhole)                 \
    template <>                                                                                              \
    SKindSpec Spec<Kind>()                                                                                   \
    {                                                                                                        \
        return SKindSpec{szType, szGenerator, szClassId, szGeneratorId, uiRecords, bWhole};                  \
    }
DV_KINDS(DV_KIND_SPEC)
DV_UNREGISTERED_KINDS(DV_KIND_SPEC)
#undef DV_KIND_SPEC

// Whether the object factory knows the kind.
template <class Kind>
struct TRegistered : std::true_type
{
};
#define DV_KIND_UNREGISTERED(Kind, ...)                                                                      \
    template <>                                                                                              \
    struct TRegistered<Kind> : std::false_type                                                               \
    {                                                                                                        \
    };
DV_UNREGISTERED_KINDS(DV_KIND_UNREGISTERED)
#undef DV_KIND_UNREGISTERED

// Every kind's answers, in registration order.
const std::vector<SKindSpec>& AllSpecs()
{
#define DV_KIND_ROW(Kind, ...) Spec<Kind>(),
    static const std::vector<SKindSpec> s_vSpecs = {DV_KINDS(DV_KIND_ROW)};
#undef DV_KIND_ROW
    return s_vSpecs;
}

// The list of kinds as GoogleTest types; the leading void only carries the commas and is dropped.
template <class... Kinds>
struct TDropFirst;
template <class First, class... Kinds>
struct TDropFirst<First, Kinds...>
{
    using Types = testing::Types<Kinds...>;
};
#define DV_KIND_TYPE(Kind, ...) , Kind
using AllKinds = TDropFirst<void DV_KINDS(DV_KIND_TYPE) DV_UNREGISTERED_KINDS(DV_KIND_TYPE)>::Types;
#undef DV_KIND_TYPE

// Kinds that name their number of records.
template <class Kind, class = void>
struct THasRecordCount : std::false_type
{
};
template <class Kind>
struct THasRecordCount<Kind, std::void_t<decltype(Kind::NUM_RECORDS)>> : std::true_type
{
};

// An identifier's 16 bytes in memory order, in lower-case hexadecimal.
std::string Hex(const ORL_GUID& cId)
{
    static const char s_acDigits[] = "0123456789abcdef";
    unsigned char aucBytes[sizeof(ORL_GUID)];
    std::memcpy(aucBytes, &cId, sizeof(aucBytes));
    std::string strHex;
    for (unsigned char ucByte : aucBytes)
    {
        strHex += s_acDigits[ucByte >> 4];
        strHex += s_acDigits[ucByte & 0x0F];
    }
    return strHex;
}

// A node's document: its content saved at the root of a new document, as text.
std::string Saved(CNode& cNode)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Node", "");
    cNode.Save(&cXml);
    return cXml.SaveDataToString();
}

// The meshes of a computed model: every node's rendered skins of level 0 by its place in the tree, then
// the skins of the compiled export geometry, chunk by chunk.
std::vector<unsigned char> MeshBytes(CTreeModel& cModel)
{
    std::map<std::vector<std::size_t>, std::vector<unsigned char>> mapNodes;
    for (CNode* pNode : dvtest::TreeNodesOfKind<CNode>(cModel))
    {
        std::vector<CSkin*> vSkins;
        pNode->GetRenderedSkins(0, vSkins, true);
        std::vector<unsigned char>& vBytes = mapNodes[dvtest::PlaceInTree(pNode)];
        for (const CSkin* pSkin : vSkins)
        {
            dvtest::AppendSkinBytes(pSkin, vBytes);
        }
    }
    std::vector<unsigned char> vBytes;
    for (const auto& pairNode : mapNodes)
    {
        vBytes.insert(vBytes.end(), pairNode.second.begin(), pairNode.second.end());
    }
    CTreeGeometry cGeometry(&cModel);
    cModel.GatherExportData(cGeometry);
    for (const STreeGeometryChunk& sChunk : cGeometry.GetChunks())
    {
        dvtest::AppendSkinBytes(sChunk.m_pSkin, vBytes);
        dvtest::AppendSkinBytes(sChunk.m_pBlendSkin, vBytes);
    }
    return vBytes;
}

template <class Kind>
class KindConformance : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    // A small tree on nThreads threads: a generator of the kind on the tree, and another below a spine
    // trunk; a link the kind refuses is left out. Its meshes once computed.
    std::vector<unsigned char> SmallTree(int nThreads)
    {
        omp_set_num_threads(nThreads);
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        cModel.SetComputeThreadCount(nThreads);
        cModel.SetUseQuantumComputing(false);
        if constexpr (!TRegistered<Kind>::value)
        {
            cModel.AddNodeTemplate(std::make_unique<Kind>());
        }
        CNode* pTemplate = cModel.GetNodeTemplate(std::string(Kind::TypeName()));
        CNode* pSpine = cModel.GetNodeTemplate(std::string("Spine"));
        EXPECT_NE(pTemplate, nullptr);
        EXPECT_NE(pSpine, nullptr);
        if (pTemplate == nullptr || pSpine == nullptr)
        {
            return {};
        }
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pSpine);
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk);
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(),
                                CObjectManager::NewGenerator(&cModel, pTemplate));
        CObjectManager::NewLink(&cModel, pTrunk, CObjectManager::NewGenerator(&cModel, pTemplate));
        cModel.RandomizeWithSeed(7);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
        return MeshBytes(cModel);
    }

    const int m_nThreads = omp_get_max_threads();
};

TYPED_TEST_SUITE(KindConformance, AllKinds);
} // namespace

TEST(KindRegistry, TheConformanceListIsTheWholeRegistryInItsOrder)
{
    RegisterGeneratorKinds();
    std::vector<std::string> vListed;
    for (const SKindSpec& sSpec : AllSpecs())
    {
        vListed.push_back(sSpec.m_szType);
    }
    EXPECT_EQ(CObjectManager::GetNodeKindTypes(), vListed);
}

TYPED_TEST(KindConformance, IdentityBytesAndNames)
{
    const SKindSpec sSpec = Spec<TypeParam>();
    TypeParam cNode;
    EXPECT_EQ(Hex(cNode.GetClassID()), sSpec.m_szClassId);
    EXPECT_EQ(Hex(TypeParam::ClassId()), sSpec.m_szClassId);
    EXPECT_EQ(Hex(cNode.GetGeneratorGuid()), sSpec.m_szGeneratorId);
    EXPECT_EQ(std::string(TypeParam::TypeName()), sSpec.m_szType);
    EXPECT_EQ(cNode.GetType(), sSpec.m_szType);
    EXPECT_EQ(cNode.GetGeneratorName(), sSpec.m_szGeneratorName);
}

TYPED_TEST(KindConformance, TheFactoryMakesItByTypeAndItsIdentifierMakesTheFirstKindRegisteredWithIt)
{
    const SKindSpec sSpec = Spec<TypeParam>();
    std::unique_ptr<CNode> pByType = CObjectManager::CreateNode(std::string(sSpec.m_szType));
    if constexpr (!TRegistered<TypeParam>::value)
    {
        // No document, menu or conversion makes a node of the kind.
        EXPECT_EQ(pByType, nullptr);
        std::unique_ptr<CNode> pById = CObjectManager::CreateNode(TypeParam::ClassId());
        EXPECT_EQ(dynamic_cast<TypeParam*>(pById.get()), nullptr);
        return;
    }
    ASSERT_NE(pByType, nullptr);
    EXPECT_NE(dynamic_cast<TypeParam*>(pByType.get()), nullptr);

    const std::vector<SKindSpec>& vSpecs = AllSpecs();
    const auto itFirst = std::find_if(vSpecs.begin(), vSpecs.end(),
                                      [&sSpec](const SKindSpec& sOther)
                                      { return std::string(sOther.m_szClassId) == sSpec.m_szClassId; });
    ASSERT_NE(itFirst, vSpecs.end());
    std::unique_ptr<CNode> pById = CObjectManager::CreateNode(TypeParam::ClassId());
    ASSERT_NE(pById, nullptr);
    EXPECT_EQ(pById->GetType(), itFirst->m_szType);
    EXPECT_EQ(Hex(pById->GetClassID()), sSpec.m_szClassId);
}

TYPED_TEST(KindConformance, TheRecordsAreAsManyAsTheKindDeclares)
{
    const SKindSpec sSpec = Spec<TypeParam>();
    TypeParam cNode;
    cNode.BuildPropertyRecs();
    cNode.BuildPropertyRecs();
    const std::size_t uiBuilt = cNode.GetPropertyRecs().size();
    if constexpr (THasRecordCount<TypeParam>::value)
    {
        EXPECT_EQ(uiBuilt, static_cast<std::size_t>(TypeParam::NUM_RECORDS));
    }
    if (!sSpec.m_bRecordsWhole)
    {
        // A table that has grown whole is to be marked so, and this check then holds for the kind.
        ASSERT_LT(uiBuilt, sSpec.m_uiRecords) << sSpec.m_szType << " holds all its records: mark it WHOLE";
        GTEST_SKIP() << sSpec.m_szType << " holds " << uiBuilt << " of its " << sSpec.m_uiRecords
                     << " records so far: the kind's body, with its full table, is not built yet";
    }
    EXPECT_EQ(uiBuilt, sSpec.m_uiRecords);
}

TYPED_TEST(KindConformance, RecordsStandOnceInIndexOrder)
{
    TypeParam cNode;
    cNode.BuildPropertyRecs();
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    std::set<std::string> setNames;
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        EXPECT_FALSE(vRecs[i].m_strName.empty()) << i;
        EXPECT_TRUE(setNames.insert(vRecs[i].m_strName).second) << vRecs[i].m_strName;
        EXPECT_LT(vRecs[i].m_nSeedIndex, static_cast<int>(cNode.GetSeedNames().size())) << vRecs[i].m_strName;
    }
    // Once a node has made its properties, they stand in the display order.
    TypeParam cMade;
    cMade.AddPropertiesIfNecessary();
    const std::vector<int>& vOrder = cNode.GetPropertyOrder();
    for (std::size_t i = 1; i < vOrder.size(); ++i)
    {
        const SPropertyRec& sBefore = vRecs[static_cast<std::size_t>(vOrder[i - 1])];
        const SPropertyRec& sRec = vRecs[static_cast<std::size_t>(vOrder[i])];
        if (sBefore.m_nPropertyIndex >= 0 || sRec.m_nPropertyIndex >= 0)
        {
            EXPECT_LT(sBefore.m_nPropertyIndex, sRec.m_nPropertyIndex) << sRec.m_strName;
        }
    }
    // Where the kind looks records up by name, every name leads to its own record.
    const std::map<std::string, int>& mapIndices = cNode.GetPropertyRecIndexMap();
    if (!mapIndices.empty())
    {
        EXPECT_EQ(mapIndices.size(), vRecs.size());
        for (std::size_t i = 0; i < vRecs.size(); ++i)
        {
            const auto it = mapIndices.find(vRecs[i].m_strName);
            ASSERT_NE(it, mapIndices.end()) << vRecs[i].m_strName;
            EXPECT_EQ(it->second, static_cast<int>(i)) << vRecs[i].m_strName;
        }
    }
}

TYPED_TEST(KindConformance, TheDisplayOrderIsAPermutationOfTheRecords)
{
    TypeParam cNode;
    std::vector<int> vOrder = cNode.GetPropertyOrder();
    ASSERT_EQ(vOrder.size(), cNode.GetPropertyRecs().size());
    std::sort(vOrder.begin(), vOrder.end());
    for (std::size_t i = 0; i < vOrder.size(); ++i)
    {
        EXPECT_EQ(vOrder[i], static_cast<int>(i));
    }
}

TYPED_TEST(KindConformance, ClonesAreNewNodesOfTheKindAndTheSizeIsTheKinds)
{
    TypeParam cNode;
    EXPECT_EQ(cNode.SizeOf(), static_cast<unsigned int>(sizeof(TypeParam)));
    std::unique_ptr<CNode> pClone = cNode.Clone();
    ASSERT_NE(dynamic_cast<TypeParam*>(pClone.get()), nullptr);
    EXPECT_EQ(pClone->SizeOf(), cNode.SizeOf());
    EXPECT_EQ(Hex(pClone->GetClassID()), Hex(cNode.GetClassID()));
    // Nothing is copied: the clone writes the document a new node writes.
    TypeParam cFresh;
    EXPECT_EQ(Saved(*pClone), Saved(cFresh));

    std::vector<std::unique_ptr<CNode>> vMany = cNode.CloneMultiple(3);
    ASSERT_EQ(vMany.size(), 3u);
    std::set<const CNode*> setDistinct;
    for (const std::unique_ptr<CNode>& pNode : vMany)
    {
        EXPECT_NE(dynamic_cast<const TypeParam*>(pNode.get()), nullptr);
        setDistinct.insert(pNode.get());
    }
    EXPECT_EQ(setDistinct.size(), 3u);
}

TYPED_TEST(KindConformance, ADefaultNodeSavedAndLoadedSavesTheSameDocument)
{
    TypeParam cSource;
    const std::string strDocument = Saved(cSource);
    TypeParam cTarget;
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strDocument));
    cTarget.Load(&cXml);
    EXPECT_EQ(Saved(cTarget), strDocument);
}

TYPED_TEST(KindConformance, ASmallTreeHasTheSameMeshesOnOneAndSixteenThreads)
{
    // New generators are seeded from the clock, and a generator attached to a stitch keeps that seed when
    // the model is randomized: both trees get the same clock, or the two may fall on either side of a tick.
    const CModelServicesScope cClock(dvtest::ServicesWithFixedSeedClock<1700000000>());
    const std::vector<unsigned char> vOne = this->SmallTree(1);
    const std::vector<unsigned char> vSixteen = this->SmallTree(16);
    EXPECT_FALSE(vOne.empty());
    EXPECT_TRUE(vOne == vSixteen) << vOne.size() << " and " << vSixteen.size() << " bytes";
}
