#include "tests/support/readers/AlembicReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/readers/AlembicTestBuilder.h"
#include "tests/support/readers/OgawaTestBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using dvreaders::AlembicTestSample;
using dvreaders::CAlembicArchive;
using dvreaders::COgawaTestBuilder;
using dvreaders::EAlembicPod;
using dvreaders::EAlembicPropertyKind;
using dvreaders::SAlembicObject;
using dvreaders::SAlembicProperty;

namespace
{
using Bytes = std::vector<unsigned char>;

using SHeader = dvreaders::SAlembicTestHeader;

// What the tests change in the minimal archive.
struct SVariant
{
    SHeader m_sVals;
    SHeader m_sP;
    SHeader m_sName;
    std::string m_strChildMetadata = "schema=AbcGeom_Xform_v3;schemaObjTitle=AbcGeom_Xform_v3:.xform";
    std::uint32_t m_uiChildIndex = 0xff;
    // The P group names the .xform group a second time.
    bool m_bSharedGroup = false;
    // The sample 2 of P has its own copy of sample 0 instead of pointing at it.
    bool m_bCopyRepeat = false;
    std::string m_strIndexed = "interpretation=point;geoScope=vtx";
};

SVariant MinimalVariant()
{
    SVariant sVariant;
    // .vals: three float64 triples, the last two equal: stored 0 and 1, sample 2 reads stored 1.
    sVariant.m_sVals.m_ePod = EAlembicPod::Float64;
    sVariant.m_sVals.m_uiExtent = 3;
    sVariant.m_sVals.m_uiCount = 3;
    sVariant.m_sVals.m_bChanged = true;
    sVariant.m_sVals.m_uiFirst = 1;
    sVariant.m_sVals.m_uiLast = 1;
    sVariant.m_sVals.m_uiTimeSampling = 1;
    sVariant.m_sVals.m_strName = ".vals";
    sVariant.m_sVals.m_strMetadata = "interpretation=vector";
    // P: three samples of float32 points (every one stored; the third repeats the first's bytes).
    sVariant.m_sP.m_uiKind = 2;
    sVariant.m_sP.m_ePod = EAlembicPod::Float32;
    sVariant.m_sP.m_uiExtent = 3;
    sVariant.m_sP.m_uiCount = 3;
    sVariant.m_sP.m_uiTimeSampling = 1;
    sVariant.m_sP.m_strName = "P";
    sVariant.m_sP.m_uiMetadataIndex = 1;
    // name: one constant string.
    sVariant.m_sName.m_ePod = EAlembicPod::String;
    sVariant.m_sName.m_uiCount = 3;
    sVariant.m_sName.m_bConstant = true;
    sVariant.m_sName.m_uiTimeSampling = 1;
    sVariant.m_sName.m_strName = "name";
    return sVariant;
}

const std::vector<double> c_vVals0 = {0.0, 0.0, 0.0};
const std::vector<double> c_vVals1 = {1.0, 2.0, 3.0};
const std::vector<float> c_vP0 = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
const std::vector<float> c_vP1 = {-1.0f, -2.0f, -3.0f};

// The archive: a top object with no properties and one child "tree" (an Xform) whose properties are a
// compound ".xform" with the scalar ".vals", the array "P" and the scalar string "name".
Bytes BuildArchive(const SVariant& sVariant)
{
    COgawaTestBuilder sBuilder;
    const std::uint64_t uiArchiveVersion = sBuilder.Data(Bytes{0, 0, 0, 0});
    Bytes vLibrary;
    dvreaders::AppendLittle<std::int32_t>(vLibrary, 10709);
    const std::uint64_t uiLibraryVersion = sBuilder.Data(vLibrary);
    const std::uint64_t uiMetadata =
        sBuilder.Data(std::string("_ai_Application=dvtest;_ai_DateWritten=today"));
    Bytes vTimes;
    dvreaders::AppendLittle<std::uint32_t>(vTimes, 1);
    dvreaders::AppendLittle<double>(vTimes, 1.0);
    dvreaders::AppendLittle<std::uint32_t>(vTimes, 1);
    dvreaders::AppendLittle<double>(vTimes, 0.0);
    dvreaders::AppendLittle<std::uint32_t>(vTimes, 3);
    dvreaders::AppendLittle<double>(vTimes, 1.0 / 24.0);
    dvreaders::AppendLittle<std::uint32_t>(vTimes, 1);
    dvreaders::AppendLittle<double>(vTimes, 1.0 / 24.0);
    const std::uint64_t uiTimes = sBuilder.Data(vTimes);
    // The length byte, then the text: made at its whole size (growing a one-byte vector trips a false
    // bounds warning of the optimiser).
    Bytes vIndexed(1 + sVariant.m_strIndexed.size());
    vIndexed[0] = static_cast<unsigned char>(sVariant.m_strIndexed.size());
    std::copy(sVariant.m_strIndexed.begin(), sVariant.m_strIndexed.end(), vIndexed.begin() + 1);
    const std::uint64_t uiIndexed = sBuilder.Data(vIndexed);

    // .xform/.vals
    const std::uint64_t uiVals0 = sBuilder.Data(AlembicTestSample<double>(0xa0, c_vVals0));
    const std::uint64_t uiVals1 = sBuilder.Data(AlembicTestSample<double>(0xa1, c_vVals1));
    const std::uint64_t uiValsGroup = sBuilder.Group({uiVals0, uiVals1});
    Bytes vXformHeaders;
    dvreaders::AppendPropertyHeader(vXformHeaders, sVariant.m_sVals);
    const std::uint64_t uiXform = sBuilder.Group({uiValsGroup, sBuilder.Data(vXformHeaders)});

    // P: sample 0 with its dimensions, sample 1 without, sample 2 the bytes of sample 0.
    const std::uint64_t uiP0 = sBuilder.Data(AlembicTestSample<float>(0xb0, c_vP0));
    const std::uint64_t uiP0Dims = sBuilder.Data(Bytes{2, 0, 0, 0, 0, 0, 0, 0});
    const std::uint64_t uiP1 = sBuilder.Data(AlembicTestSample<float>(0xb1, c_vP1));
    const std::uint64_t uiP2 =
        sVariant.m_bCopyRepeat ? sBuilder.Data(AlembicTestSample<float>(0xb0, c_vP0)) : uiP0;
    const std::uint64_t uiPGroup =
        sBuilder.Group({uiP0, uiP0Dims, uiP1, COgawaTestBuilder::c_uiDataBit, uiP2, uiP0Dims});

    // name
    Bytes vName(16, 0xc0);
    for (char c : std::string("oak"))
        vName.push_back(static_cast<unsigned char>(c));
    vName.push_back(0);
    const std::uint64_t uiNameGroup = sBuilder.Group({sBuilder.Data(vName)});

    SHeader sXform;
    sXform.m_uiKind = 0;
    sXform.m_strName = ".xform";
    sXform.m_strMetadata = "schema=AbcGeom_Xform_v3";
    Bytes vTreeHeaders;
    dvreaders::AppendPropertyHeader(vTreeHeaders, sXform);
    dvreaders::AppendPropertyHeader(vTreeHeaders, sVariant.m_sP);
    dvreaders::AppendPropertyHeader(vTreeHeaders, sVariant.m_sName);
    const std::uint64_t uiTreeProperties = sBuilder.Group(
        {uiXform, sVariant.m_bSharedGroup ? uiXform : uiPGroup, uiNameGroup, sBuilder.Data(vTreeHeaders)});
    Bytes vLeafHeaders;
    dvreaders::AppendObjectDigests(vLeafHeaders);
    const std::uint64_t uiTree = sBuilder.Group({uiTreeProperties, sBuilder.Data(vLeafHeaders)});

    Bytes vTopHeaders;
    dvreaders::AppendObjectHeader(vTopHeaders, "tree", sVariant.m_uiChildIndex, sVariant.m_strChildMetadata);
    dvreaders::AppendObjectDigests(vTopHeaders);
    const std::uint64_t uiTop = sBuilder.Group({0, uiTree, sBuilder.Data(vTopHeaders)});

    const std::uint64_t uiRoot =
        sBuilder.Group({uiArchiveVersion, uiLibraryVersion, uiTop, uiMetadata, uiTimes, uiIndexed});
    return sBuilder.Finish(uiRoot);
}

bool Opens(const Bytes& vFile, std::string& strError)
{
    CAlembicArchive sArchive;
    return sArchive.Open(vFile, strError);
}

void ExpectRefused(const SVariant& sVariant, const std::string& strMessage)
{
    std::string strError;
    EXPECT_FALSE(Opens(BuildArchive(sVariant), strError)) << strMessage;
    EXPECT_NE(strError.find(strMessage), std::string::npos) << strError;
}
} // namespace

TEST(AlembicReaderTest, ReadsTheMinimalArchive)
{
    CAlembicArchive sArchive;
    std::string strError;
    ASSERT_TRUE(sArchive.Open(BuildArchive(MinimalVariant()), strError)) << strError;
    EXPECT_EQ(sArchive.ArchiveVersion(), 0);
    EXPECT_EQ(sArchive.LibraryVersion(), 10709);
    EXPECT_EQ(sArchive.Metadata().Value("_ai_Application"), "dvtest");
    EXPECT_EQ(sArchive.Metadata().Value("_ai_DateWritten"), "today");
    ASSERT_EQ(sArchive.TimeSamplings().size(), 2u);
    EXPECT_EQ(sArchive.TimeSamplings()[0].m_uiMaxSample, 1u);
    EXPECT_EQ(sArchive.TimeSamplings()[0].m_vTimes, std::vector<double>{0.0});
    EXPECT_EQ(sArchive.TimeSamplings()[1].m_uiMaxSample, 3u);
    EXPECT_EQ(sArchive.TimeSamplings()[1].m_dTimePerCycle, 1.0 / 24.0);
    EXPECT_EQ(sArchive.TimeSamplings()[1].m_vTimes, std::vector<double>{1.0 / 24.0});
    ASSERT_EQ(sArchive.IndexedMetadata().size(), 2u);
    EXPECT_EQ(sArchive.IndexedMetadata()[0], "");

    const SAlembicObject& sTop = sArchive.Top();
    EXPECT_EQ(sTop.m_strName, "ABC");
    EXPECT_TRUE(sTop.m_sProperties.m_vProperties.empty());
    ASSERT_EQ(sTop.m_vChildren.size(), 1u);
    const SAlembicObject* pTree = sArchive.Find("/tree");
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->m_strPath, "/tree");
    EXPECT_EQ(pTree->m_strSchema, "AbcGeom_Xform_v3");
    EXPECT_EQ(pTree->m_sMetadata.Value("schemaObjTitle"), "AbcGeom_Xform_v3:.xform");
    EXPECT_TRUE(pTree->m_vChildren.empty());
    EXPECT_EQ(pTree->m_aDigests[0], 0xd0);
    EXPECT_EQ(pTree->m_aDigests[31], 0xef);

    const SAlembicProperty* pXform = pTree->Property(".xform");
    ASSERT_NE(pXform, nullptr);
    EXPECT_EQ(pXform->m_eKind, EAlembicPropertyKind::Compound);
    EXPECT_EQ(pXform->m_sMetadata.Value("schema"), "AbcGeom_Xform_v3");

    const SAlembicProperty* pVals = pTree->Property(".xform/.vals");
    ASSERT_NE(pVals, nullptr);
    EXPECT_EQ(pVals->m_strPath, "/tree/.xform/.vals");
    EXPECT_EQ(pVals->m_eKind, EAlembicPropertyKind::Scalar);
    EXPECT_EQ(pVals->m_ePod, EAlembicPod::Float64);
    EXPECT_EQ(pVals->m_uiExtent, 3u);
    EXPECT_EQ(pVals->m_uiSampleCount, 3u);
    EXPECT_EQ(pVals->m_uiTimeSampling, 1u);
    EXPECT_EQ(pVals->m_vStored.size(), 2u);
    EXPECT_EQ(pVals->m_sMetadata.Value("interpretation"), "vector");
    const std::vector<double>* apValsExpected[] = {&c_vVals0, &c_vVals1, &c_vVals1};
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        std::vector<double> vValues;
        ASSERT_TRUE(pVals->Values(i, vValues, strError)) << strError;
        EXPECT_EQ(vValues, *apValsExpected[i]) << i;
        EXPECT_TRUE(pVals->Sample(i).m_vDimensions.empty());
    }
    EXPECT_EQ(pVals->Sample(2).m_aKey[0], 0xa1);
    std::vector<float> vWrongType;
    EXPECT_FALSE(pVals->Values(0, vWrongType, strError));
    EXPECT_NE(strError.find("holds float64, not float32"), std::string::npos) << strError;
    std::vector<double> vNone;
    EXPECT_FALSE(pVals->Values(3, vNone, strError));

    const SAlembicProperty* pP = pTree->Property("P");
    ASSERT_NE(pP, nullptr);
    EXPECT_EQ(pP->m_eKind, EAlembicPropertyKind::Array);
    EXPECT_EQ(pP->m_uiMetadataIndex, 1u);
    EXPECT_EQ(pP->m_sMetadata.Value("geoScope"), "vtx");
    EXPECT_EQ(pP->m_uiSampleCount, 3u);
    ASSERT_EQ(pP->m_vStored.size(), 3u);
    const std::vector<float>* apPExpected[] = {&c_vP0, &c_vP1, &c_vP0};
    const std::uint64_t auiDimensions[] = {2, 1, 2};
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        std::vector<float> vValues;
        ASSERT_TRUE(pP->Values(i, vValues, strError)) << strError;
        EXPECT_EQ(vValues, *apPExpected[i]) << i;
        EXPECT_EQ(pP->Sample(i).m_vDimensions, std::vector<std::uint64_t>{auiDimensions[i]}) << i;
    }
    // The repeated sample points at the first one's bytes.
    EXPECT_EQ(pP->m_vStored[2].m_uiDataOffset, pP->m_vStored[0].m_uiDataOffset);
    EXPECT_NE(pP->m_vStored[1].m_uiDataOffset, pP->m_vStored[0].m_uiDataOffset);

    const SAlembicProperty* pName = pTree->Property("name");
    ASSERT_NE(pName, nullptr);
    EXPECT_EQ(pName->m_vStored.size(), 1u);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        std::vector<std::string> vStrings;
        ASSERT_TRUE(pName->Strings(i, vStrings, strError)) << strError;
        EXPECT_EQ(vStrings, std::vector<std::string>{"oak"});
    }
    EXPECT_EQ(pTree->Property("missing"), nullptr);
    EXPECT_EQ(sArchive.Find("/tree/missing"), nullptr);
}

TEST(AlembicReaderTest, ReadsWiderSizeHintsAndCopiedRepeats)
{
    for (std::uint32_t uiHint : {1u, 2u})
    {
        SVariant sVariant = MinimalVariant();
        sVariant.m_sVals.m_uiHint = uiHint;
        sVariant.m_sP.m_uiHint = uiHint;
        sVariant.m_bCopyRepeat = true;
        CAlembicArchive sArchive;
        std::string strError;
        ASSERT_TRUE(sArchive.Open(BuildArchive(sVariant), strError)) << strError;
        const SAlembicProperty* pP = sArchive.Find("tree")->Property("P");
        ASSERT_NE(pP, nullptr);
        EXPECT_NE(pP->m_vStored[2].m_uiDataOffset, pP->m_vStored[0].m_uiDataOffset);
        std::vector<float> vValues;
        ASSERT_TRUE(pP->Values(2, vValues, strError)) << strError;
        EXPECT_EQ(vValues, c_vP0);
        EXPECT_EQ(sArchive.Find("tree")->Property(".xform/.vals")->m_uiTimeSampling, 1u);
    }
}

TEST(AlembicReaderTest, RefusesHeadersThatBreakTheLayout)
{
    struct SCase
    {
        void (*m_pChange)(SVariant&);
        const char* m_pszMessage;
    };
    const SCase aCases[] = {
        {[](SVariant& s) { s.m_sVals.m_uiHint = 3; }, "size hint 3"},
        {[](SVariant& s) { s.m_sVals.m_ePod = static_cast<EAlembicPod>(14); }, "plain type 14"},
        {[](SVariant& s) { s.m_sVals.m_uiExtent = 0; }, "extent 0"},
        {[](SVariant& s) { s.m_sVals.m_uiExtent = 2; }, "where 2 float64 take 16"},
        {[](SVariant& s) { s.m_sVals.m_uiTimeSampling = 2; }, "names time sampling 2 of the archive's 2"},
        {[](SVariant& s) { s.m_sVals.m_uiLast = 3; }, "changed indices 1 to 3 for 3 samples"},
        {[](SVariant& s) { s.m_sVals.m_uiFirst = 0; }, "changed indices 0 to 1"},
        {[](SVariant& s) { s.m_sVals.m_uiLast = 2; }, "has 2 children for 3 stored samples"},
        {[](SVariant& s) { s.m_sVals.m_bChanged = false; }, "has 2 children for 3 stored samples"},
        {[](SVariant& s) { s.m_sP.m_uiMetadataIndex = 2; }, "metadata index 2 of the archive's 2"},
        {[](SVariant& s) { s.m_sP.m_ePod = EAlembicPod::Float64; },
         "dimensions of 2 elements for 1 elements"},
        {[](SVariant& s) { s.m_sP.m_uiExtent = 5; }, "not whole elements of 20 bytes"},
        {[](SVariant& s) { s.m_sP.m_uiExtent = 2; }, "dimensions of 2 elements for 3 elements"},
        {[](SVariant& s) { s.m_sP.m_uiKind = 1; }, "has 6 children for 3 stored samples"},
        {[](SVariant& s) { s.m_sName.m_uiExtent = 2; }, "holds 1 strings where its extent is 2"},
        {[](SVariant& s) { s.m_sP.m_strName = ".xform"; }, "repeats the name \".xform\""},
        {[](SVariant& s) { s.m_sP.m_strName.clear(); }, "empty name"},
        {[](SVariant& s) { s.m_sP.m_strName = "a/b"; }, "with a \"/\""},
        {[](SVariant& s) { s.m_sVals.m_strMetadata = "interpretation"; },
         "\"interpretation\" is no key=value"},
        {[](SVariant& s) { s.m_sVals.m_strMetadata = "a=1;a=2"; }, "repeats the key \"a\""},
        {[](SVariant& s) { s.m_strChildMetadata = "schema"; }, "is no key=value"},
        {[](SVariant& s) { s.m_uiChildIndex = 7; }, "metadata index 7"},
        {[](SVariant& s) { s.m_bSharedGroup = true; }, "shares its group"},
        {[](SVariant& s) { s.m_strIndexed = "broken"; }, "indexed metadata 1"},
    };
    for (const SCase& sCase : aCases)
    {
        SVariant sVariant = MinimalVariant();
        sCase.m_pChange(sVariant);
        ExpectRefused(sVariant, sCase.m_pszMessage);
    }
}

TEST(AlembicReaderTest, RefusesEveryTruncation)
{
    const Bytes vFile = BuildArchive(MinimalVariant());
    for (std::size_t uiSize = 0; uiSize < vFile.size(); ++uiSize)
    {
        const Bytes vShort(vFile.begin(), vFile.begin() + static_cast<long>(uiSize));
        std::string strError;
        EXPECT_FALSE(Opens(vShort, strError)) << uiSize << " bytes";
        EXPECT_FALSE(strError.empty()) << uiSize << " bytes";
    }
}

TEST(AlembicReaderTest, RefusesEveryMovedOffsetAndHostileCount)
{
    const Bytes vFile = BuildArchive(MinimalVariant());
    dvreaders::COgawaFile sFile;
    std::string strError;
    ASSERT_TRUE(sFile.Open(vFile, strError)) << strError;
    // Every child word of every group: past the end, into the header, and (for groups) back to the
    // root, which closes a cycle.
    std::size_t uiWords = 0;
    for (std::size_t uiGroup = 16; uiGroup + 8 <= vFile.size(); ++uiGroup)
    {
        const std::vector<dvreaders::SOgawaChild>& vChildren = sFile.Group(uiGroup);
        for (std::size_t i = 0; i < vChildren.size(); ++i)
        {
            const std::size_t uiWord = uiGroup + 8 + 8 * i;
            const std::uint64_t uiFlag = vChildren[i].m_bData ? COgawaTestBuilder::c_uiDataBit : 0;
            for (std::uint64_t uiMoved : {std::uint64_t{vFile.size()}, std::uint64_t{vFile.size() - 4},
                                          std::uint64_t{1} << 40, std::uint64_t{9}})
            {
                Bytes vBad = vFile;
                dvreaders::PutWord(vBad, uiWord, uiFlag | uiMoved);
                EXPECT_FALSE(Opens(vBad, strError)) << "word at " << uiWord << " moved to " << uiMoved;
                EXPECT_FALSE(strError.empty());
            }
            if (!vChildren[i].m_bData)
            {
                Bytes vCycle = vFile;
                dvreaders::PutWord(vCycle, uiWord, sFile.RootOffset());
                EXPECT_FALSE(Opens(vCycle, strError));
                EXPECT_NE(strError.find("reachable from itself"), std::string::npos) << strError;
            }
            ++uiWords;
        }
        // A child count of 2^60.
        if (!vChildren.empty())
        {
            Bytes vBad = vFile;
            dvreaders::PutWord(vBad, uiGroup, std::uint64_t{1} << 60);
            EXPECT_FALSE(Opens(vBad, strError));
            EXPECT_NE(strError.find("counts 1152921504606846976 children"), std::string::npos) << strError;
        }
    }
    EXPECT_GT(uiWords, 20u);
}

TEST(AlembicReaderTest, EveryByteFlipIsReadOrRefusedWithAMessage)
{
    const Bytes vFile = BuildArchive(MinimalVariant());
    for (std::size_t uiPosition = 0; uiPosition < vFile.size(); ++uiPosition)
        for (unsigned char ucMask : {0x01, 0x10, 0x80, 0xff})
        {
            Bytes vFlipped = vFile;
            vFlipped[uiPosition] ^= ucMask;
            std::string strError;
            if (!Opens(vFlipped, strError))
            {
                EXPECT_FALSE(strError.empty()) << uiPosition;
            }
        }
}

TEST(AlembicReaderTest, RefusesABadRootLayout)
{
    COgawaTestBuilder sBuilder;
    const std::uint64_t uiVersion = sBuilder.Data(Bytes{0, 0, 0, 0});
    std::string strError;
    EXPECT_FALSE(Opens(sBuilder.Finish(sBuilder.Group({uiVersion, uiVersion})), strError));
    EXPECT_NE(strError.find("2 children, fewer than its 6"), std::string::npos) << strError;
    const std::uint64_t uiRoot =
        sBuilder.Group({uiVersion, uiVersion, uiVersion, uiVersion, uiVersion, uiVersion});
    EXPECT_FALSE(Opens(sBuilder.Finish(uiRoot), strError));
    EXPECT_NE(strError.find("top object is a data"), std::string::npos) << strError;
    const std::uint64_t uiShort = sBuilder.Data(Bytes{0, 0});
    const std::uint64_t uiTop = sBuilder.Group({0, sBuilder.Data(Bytes(32, 0))});
    EXPECT_FALSE(
        Opens(sBuilder.Finish(sBuilder.Group({uiShort, uiVersion, uiTop, uiVersion, uiVersion, uiVersion})),
              strError));
    EXPECT_NE(strError.find("archive version has 2 bytes"), std::string::npos) << strError;
    // No time sampling, then a hostile time count.
    const std::uint64_t uiEmpty = COgawaTestBuilder::c_uiDataBit;
    EXPECT_FALSE(Opens(
        sBuilder.Finish(sBuilder.Group({uiVersion, uiVersion, uiTop, uiEmpty, uiEmpty, uiEmpty})), strError));
    EXPECT_NE(strError.find("no time sampling"), std::string::npos) << strError;
    Bytes vTimes;
    dvreaders::AppendLittle<std::uint32_t>(vTimes, 1);
    dvreaders::AppendLittle<double>(vTimes, 1.0);
    dvreaders::AppendLittle<std::uint32_t>(vTimes, 0xffffffffu);
    const std::uint64_t uiTimes = sBuilder.Data(vTimes);
    EXPECT_FALSE(Opens(
        sBuilder.Finish(sBuilder.Group({uiVersion, uiVersion, uiTop, uiEmpty, uiTimes, uiEmpty})), strError));
    EXPECT_NE(strError.find("counts 4294967295 times"), std::string::npos) << strError;
    // The smallest whole archive: one time sampling, a top object with nothing in it.
    Bytes vOneTime;
    dvreaders::AppendLittle<std::uint32_t>(vOneTime, 1);
    dvreaders::AppendLittle<double>(vOneTime, 1.0);
    dvreaders::AppendLittle<std::uint32_t>(vOneTime, 1);
    dvreaders::AppendLittle<double>(vOneTime, 0.0);
    const std::uint64_t uiOneTime = sBuilder.Data(vOneTime);
    CAlembicArchive sArchive;
    EXPECT_TRUE(sArchive.Open(
        sBuilder.Finish(sBuilder.Group({uiVersion, uiVersion, uiTop, uiEmpty, uiOneTime, uiEmpty})),
        strError))
        << strError;
    EXPECT_TRUE(sArchive.Top().m_vChildren.empty());
}

TEST(AlembicReaderTest, RefusesAChainDeeperThanTheLimit)
{
    // Objects nested 300 deep, each the only child of the one above.
    COgawaTestBuilder sBuilder;
    Bytes vLeaf;
    dvreaders::AppendObjectDigests(vLeaf);
    std::uint64_t uiObject = sBuilder.Group({0, sBuilder.Data(vLeaf)});
    for (int i = 0; i < 300; ++i)
    {
        Bytes vHeaders;
        dvreaders::AppendObjectHeader(vHeaders, "o", 0, "");
        dvreaders::AppendObjectDigests(vHeaders);
        uiObject = sBuilder.Group({0, uiObject, sBuilder.Data(vHeaders)});
    }
    Bytes vOneTime;
    dvreaders::AppendLittle<std::uint32_t>(vOneTime, 1);
    dvreaders::AppendLittle<double>(vOneTime, 1.0);
    dvreaders::AppendLittle<std::uint32_t>(vOneTime, 1);
    dvreaders::AppendLittle<double>(vOneTime, 0.0);
    const std::uint64_t uiVersion = sBuilder.Data(Bytes{0, 0, 0, 0});
    const std::uint64_t uiEmpty = COgawaTestBuilder::c_uiDataBit;
    std::string strError;
    EXPECT_FALSE(Opens(sBuilder.Finish(sBuilder.Group(
                           {uiVersion, uiVersion, uiObject, uiEmpty, sBuilder.Data(vOneTime), uiEmpty})),
                       strError));
    EXPECT_NE(strError.find("nests deeper than 256 levels"), std::string::npos) << strError;
}

TEST(AlembicReaderTest, ReadsAFileAndNamesAMissingOne)
{
    dvtest::TempDir cDir;
    const Bytes vFile = BuildArchive(MinimalVariant());
    const std::string strPath = cDir.WriteFile("tree.abc", std::string(vFile.begin(), vFile.end()));
    CAlembicArchive sArchive;
    std::string strError;
    ASSERT_TRUE(sArchive.ReadFile(strPath, strError)) << strError;
    EXPECT_NE(sArchive.Find("tree"), nullptr);
    EXPECT_FALSE(sArchive.ReadFile(cDir.File("missing.abc"), strError));
    EXPECT_NE(strError.find("missing.abc"), std::string::npos) << strError;
    // A file cut short reads as the cut bytes do.
    const std::string strCut = cDir.WriteFile("cut.abc", std::string(vFile.begin(), vFile.begin() + 100));
    EXPECT_FALSE(sArchive.ReadFile(strCut, strError));
    EXPECT_FALSE(strError.empty());
}
