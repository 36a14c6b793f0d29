/*
 * Builds small Alembic archives through the writer's handles and reads the bytes back with a
 * separate test reader. The usual path is a lambda given to Write, which opens an archive on a
 * memory output, runs the lambda and closes it; Read then parses the bytes into a tree of objects,
 * properties and samples to compare with what was put in. Refused input fails the archive as a
 * whole, so it shows at the close: Write then returns an empty string and hands over the error
 * text. The last tests go round these helpers to keep handles past the archive's life, to make the
 * output fail and to save through OrlSaveFile.
 */
#include "platform/alembic/AbcArchive.h"

#include "framework/OrlSaveFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/readers/AlembicReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using dvabc::DataType;
using dvabc::EPod;
using dvabc::MetaData;
using dvabc::OArchive;
using dvabc::OObject;

// Turns the string that Write returns into the byte vector that the reader's Open is given;
// embedded NULs are kept, since the iterators run over the string's full length.
std::vector<unsigned char> Bytes(const std::string& str)
{
    return std::vector<unsigned char>(str.begin(), str.end());
}

// Writes an archive through fnBuild into memory; the bytes, or empty with the archive's error.
std::string Write(const std::function<void(OArchive&)>& fnBuild, std::string* pError = nullptr,
                  const MetaData& sMetaData = MetaData())
{
    // Declared before the archive, so that it is destroyed after it: the archive writes into this
    // output for as long as it is open.
    dvabc::COgawaMemoryOutput cOutput;
    OArchive cArchive;
    // EXPECT, not ASSERT: an ASSERT returns without a value and so does not compile in a function
    // that returns a string.
    EXPECT_TRUE(cArchive.open(cOutput, sMetaData));
    fnBuild(cArchive);
    const bool bClosed = cArchive.close();
    // Taken after the close, so that errors raised while finishing the archive are included. It is
    // copied after a successful close as well.
    if (pError != nullptr)
        *pError = cArchive.getError();
    // An empty result stands for failure, which is what the tests of refused input check with
    // empty().
    return bClosed ? cOutput.GetBytes() : std::string();
}

// Records a test failure with the reader's own message and also returns the outcome, so that a
// caller can wrap it in ASSERT_TRUE and stop before it looks into a tree that was not read.
bool Read(const std::string& strBytes, dvreaders::CAlembicArchive& cRead)
{
    std::string strError;
    const bool bRead = cRead.Open(Bytes(strBytes), strError);
    EXPECT_TRUE(bRead) << strError;
    return bRead;
}

TEST(AbcArchive, EmptyArchiveHoldsVersionsMetadataAndTheIdentitySampling)
{
    MetaData sMeta;
    ASSERT_TRUE(sMeta.set("_ai_Application", "tree maker"));
    ASSERT_TRUE(sMeta.set("_ai_Description", "a test"));
    const std::string strBytes = Write([](OArchive&) {}, nullptr, sMeta);
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    EXPECT_EQ(cRead.ArchiveVersion(), dvabc::c_iArchiveVersion);
    EXPECT_EQ(cRead.LibraryVersion(), dvabc::c_iLibraryVersion);
    EXPECT_EQ(cRead.Metadata().Value("_ai_Application"), "tree maker");
    EXPECT_EQ(cRead.Metadata().Value("_ai_Description"), "a test");
    // Nothing was added by the test, yet one sampling is there: index 0 is the archive's own, one
    // unit per cycle starting at 0. Samplings added by a caller therefore count from 1.
    ASSERT_EQ(cRead.TimeSamplings().size(), 1u);
    EXPECT_EQ(cRead.TimeSamplings()[0].m_dTimePerCycle, 1.0);
    EXPECT_EQ(cRead.TimeSamplings()[0].m_vTimes, std::vector<double>{0.0});
    EXPECT_TRUE(cRead.Top().m_vChildren.empty());
}

TEST(AbcArchive, MetadataRefusesSeparators)
{
    MetaData sMeta;
    // Metadata is serialized as key=value pairs joined by ";". A ";" on either side or a "=" in a
    // key would make that text split differently when read, and an empty key is refused as well.
    EXPECT_FALSE(sMeta.set("", "x"));
    EXPECT_FALSE(sMeta.set("a;b", "x"));
    EXPECT_FALSE(sMeta.set("a=b", "x"));
    EXPECT_FALSE(sMeta.set("a", "x;y"));
    // A "=" is allowed in a value: the key cannot hold one, so the first "=" of a pair is still
    // the one that separates the two.
    EXPECT_TRUE(sMeta.set("a", "x=y"));
    EXPECT_TRUE(sMeta.set("a", "z"));
    // One pair remains: the second set of "a" replaced "x=y" by "z", and the four refused calls
    // left nothing behind.
    EXPECT_EQ(sMeta.serialize(), "a=z");
}

TEST(AbcArchive, MetadataKeepsTheOrderKeysWereFirstSet)
{
    MetaData sMeta;
    EXPECT_TRUE(sMeta.set("schema", "A"));
    EXPECT_TRUE(sMeta.set("title", "B"));
    EXPECT_EQ(sMeta.serialize(), "schema=A;title=B");
    // Setting a known key again replaces its value in place, so "schema" stays ahead of "title".
    // An empty value is kept too and serializes as "extra=".
    EXPECT_TRUE(sMeta.set("schema", "C"));
    EXPECT_TRUE(sMeta.set("extra", ""));
    EXPECT_EQ(sMeta.serialize(), "schema=C;title=B;extra=");
    EXPECT_EQ(sMeta.get("schema"), "C");
    // A refused set must leave the existing pairs and their order untouched, hence the same text
    // as before.
    EXPECT_FALSE(sMeta.set("bad;key", "x"));
    EXPECT_EQ(sMeta.serialize(), "schema=C;title=B;extra=");
}

TEST(AbcArchive, UniformTimeSamplingsAreStoredOnceEach)
{
    std::uint32_t uiFirst = 0;
    std::uint32_t uiAgain = 0;
    std::uint32_t uiSecond = 0;
    const std::string strBytes = Write(
        [&](OArchive& cArchive)
        {
            // The pair is the time per cycle and the start time. Repeating an equal pair must
            // return the index given before instead of adding a sampling.
            uiFirst = cArchive.addTimeSampling({1.0 / 24.0, 0.0});
            uiAgain = cArchive.addTimeSampling({1.0 / 24.0, 0.0});
            uiSecond = cArchive.addTimeSampling({0.5, 2.0});
            dvabc::OScalarProperty cValue = cArchive.getTop().createChild("a").getProperties().createScalar(
                "v", DataType{EPod::Int32, 1}, uiFirst);
            // The loop variable is itself the sample: set is given a pointer to one 32-bit
            // integer, matching the property's type of extent 1. The values 0 to 4 differ, so none
            // of the five is a repeat.
            for (std::int32_t i = 0; i < 5; ++i)
                cValue.set(&i);
        });
    EXPECT_EQ(uiFirst, 1u);
    EXPECT_EQ(uiAgain, 1u);
    EXPECT_EQ(uiSecond, 2u);
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    // Three in all: the archive's own sampling at index 0 and the two distinct ones added here.
    ASSERT_EQ(cRead.TimeSamplings().size(), 3u);
    EXPECT_EQ(cRead.TimeSamplings()[1].m_dTimePerCycle, 1.0 / 24.0);
    // This is a count of samples, not the last index: five samples were set on the property that
    // uses sampling 1, and 5 is stored, not 4.
    EXPECT_EQ(cRead.TimeSamplings()[1].m_uiMaxSample, 5u);
    EXPECT_EQ(cRead.TimeSamplings()[2].m_dTimePerCycle, 0.5);
    EXPECT_EQ(cRead.TimeSamplings()[2].m_vTimes, std::vector<double>{2.0});
    EXPECT_EQ(cRead.Find("/a")->Property("v")->m_uiTimeSampling, 1u);
}

TEST(AbcArchive, BadTimeSamplingFailsTheArchive)
{
    // A cycle of zero, a negative one and an infinite one; 1.0 / 0.0 is positive infinity in IEEE
    // arithmetic.
    for (double dTime : {0.0, -1.0, 1.0 / 0.0})
    {
        std::string strError;
        // The lambda ignores what addTimeSampling returns. The refusal must still be remembered by
        // the archive and make its close fail, which gives the empty result.
        EXPECT_TRUE(Write(
                        [&](OArchive& cArchive) {
                            cArchive.addTimeSampling({dTime, 0.0});
                        },
                        &strError)
                        .empty());
        EXPECT_NE(strError.find("time sampling"), std::string::npos) << strError;
    }
}

TEST(AbcArchive, ObjectsAndIndexedMetadataReadBack)
{
    const std::string strBytes = Write(
        [](OArchive& cArchive)
        {
            MetaData sXform;
            sXform.set("schema", "AbcGeom_Xform_v3");
            OObject cTree = cArchive.getTop().createChild("tree", sXform);
            // The name holds a two-byte UTF-8 character. The escape ends before the "t", which is
            // not a hexadecimal digit, so the literal has the bytes intended.
            cTree.createChild("Bl\xc3\xa4tter", sXform);
            MetaData sLong;
            // A value of 300 characters is too long for the shared metadata table, so this
            // object's metadata has to be written beside its header instead.
            sLong.set("note", std::string(300, 'x'));
            cTree.createChild("long", sLong);
            cArchive.getTop().createChild("plain");
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    const dvreaders::SAlembicObject* pTree = cRead.Find("/tree");
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->m_strSchema, "AbcGeom_Xform_v3");
    ASSERT_EQ(pTree->m_vChildren.size(), 2u);
    EXPECT_EQ(pTree->m_vChildren[0].m_strName, "Bl\xc3\xa4tter");
    // Equal metadata on parent and child gets one entry in the table, so both headers hold the
    // same index.
    EXPECT_EQ(pTree->m_vChildren[0].m_uiMetadataIndex, pTree->m_uiMetadataIndex);
    // The index 0xff marks metadata written inline with the object. The reader still resolves it,
    // as the full 300 characters on the next line show.
    EXPECT_EQ(pTree->m_vChildren[1].m_uiMetadataIndex, 0xffu);
    EXPECT_EQ(pTree->m_vChildren[1].m_sMetadata.Value("note"), std::string(300, 'x'));
    // Index 0 is the entry for empty metadata, given to an object created without any.
    EXPECT_EQ(cRead.Find("/plain")->m_uiMetadataIndex, 0u);
    // The empty entry and the Xform schema; the long note is inline and takes no place in the
    // table.
    EXPECT_EQ(cRead.IndexedMetadata().size(), 2u);
}

TEST(AbcArchive, MetadataPastTheIndexIsWrittenInline)
{
    const std::string strBytes = Write(
        [](OArchive& cArchive)
        {
            // Each object has metadata of its own, "n=0" to "n=299", so no two can share an entry
            // and the table is filled up.
            for (int i = 0; i < 300; ++i)
            {
                MetaData sMeta;
                sMeta.set("n", std::to_string(i));
                cArchive.getTop().createChild("o" + std::to_string(i), sMeta);
            }
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    // The empty entry at index 0 plus the 254 first distinct ones. Index 255 is 0xff, the mark for
    // inline metadata, and so cannot be given to an entry.
    EXPECT_EQ(cRead.IndexedMetadata().size(), 255u);
    // Chosen around the limit: object 0 gets index 1 and object 253 gets 254, the last free one;
    // objects 254 and 299 come after the table is full and get 0xff. The value must read back
    // alike in both forms.
    for (int i : {0, 253, 254, 299})
    {
        // The path is given without the leading "/" that the other look-ups use; the reader finds
        // a child of the top object either way.
        const dvreaders::SAlembicObject* pObject = cRead.Find("o" + std::to_string(i));
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(pObject->m_sMetadata.Value("n"), std::to_string(i));
        EXPECT_EQ(pObject->m_uiMetadataIndex, i < 254 ? static_cast<std::uint32_t>(i + 1) : 0xffu);
    }
}

TEST(AbcArchive, HostileNamesAreRefused)
{
    struct SCase
    {
        const char* m_pszFirst;
        const char* m_pszSecond;
        const char* m_pszMessage;
    };
    // The first name of a case is valid and the second is the one to be refused, so that the
    // duplicate has a sibling to clash with. The messages are fragments searched for in the error.
    const SCase aCases[] = {
        {"a", "a", "is a sibling's already"},
        {"a", "", "has an empty name"},
        {"a", "b/c", "holds a \"/\""},
    };
    for (const SCase& sCase : aCases)
    {
        // Objects and properties have to apply the same rules to names, so each case runs once for
        // either kind.
        for (bool bProperty : {false, true})
        {
            std::string strError;
            bool bValid = true;
            const std::string strBytes = Write(
                [&](OArchive& cArchive)
                {
                    OObject cTop = cArchive.getTop();
                    if (bProperty)
                    {
                        cTop.getProperties().createCompound(sCase.m_pszFirst);
                        // Two effects are checked for one bad name: the returned handle is not
                        // valid, and the archive cannot be closed successfully afterwards.
                        bValid = cTop.getProperties().createCompound(sCase.m_pszSecond).valid();
                    }
                    else
                    {
                        cTop.createChild(sCase.m_pszFirst);
                        bValid = cTop.createChild(sCase.m_pszSecond).valid();
                    }
                },
                &strError);
            EXPECT_FALSE(bValid);
            EXPECT_TRUE(strBytes.empty());
            EXPECT_NE(strError.find(sCase.m_pszMessage), std::string::npos) << strError;
        }
    }
}

// Names are looked for among few siblings and through hashes among many: a repeated name is refused
// and every name is found at any number of siblings, among objects and properties alike.
TEST(AbcArchive, RepeatedNamesAreFoundAmongFewAndManySiblings)
{
    struct SCase
    {
        int m_nSiblings;
        int m_nRepeated;
    };
    // Pairs of sibling count and repeated index. The counts 16 and 17 sit side by side and 500 is
    // far beyond them; the repeated child is near the start in some cases and the last one made in
    // others, such as index 16 of 17.
    const SCase aCases[] = {{3, 1}, {16, 0}, {16, 15}, {17, 3}, {17, 16}, {500, 7}, {500, 499}};
    for (const SCase& sCase : aCases)
    {
        for (bool bProperty : {false, true})
        {
            std::string strError;
            bool bFoundAll = true;
            bool bForeignFound = false;
            bool bRepeatValid = true;
            Write(
                [&](OArchive& cArchive)
                {
                    OObject cTop = cArchive.getTop();
                    dvabc::OCompoundProperty cProps = cTop.getProperties();
                    const auto fnName = [](int i) { return "child_" + std::to_string(i); };
                    // The casts to void give both branches of the conditional one type, since the
                    // two calls return handles of different types.
                    for (int i = 0; i < sCase.m_nSiblings; ++i)
                        bProperty ? (void)cProps.createCompound(fnName(i))
                                  : (void)cTop.createChild(fnName(i));
                    for (int i = 0; i < sCase.m_nSiblings; ++i)
                        bFoundAll =
                            bFoundAll && (bProperty ? cProps.has(fnName(i)) : cTop.hasChild(fnName(i)));
                    // A name with the common prefix that was never created, so a look-up that
                    // always answers yes would be caught.
                    bForeignFound = bProperty ? cProps.has("child_x") : cTop.hasChild("child_x");
                    const std::string strRepeat = fnName(sCase.m_nRepeated);
                    // Done after the look-ups, because the refused name puts the archive into its
                    // failed state.
                    bRepeatValid = bProperty ? cProps.createCompound(strRepeat).valid()
                                             : cTop.createChild(strRepeat).valid();
                },
                &strError);
            EXPECT_TRUE(bFoundAll) << sCase.m_nSiblings;
            EXPECT_FALSE(bForeignFound) << sCase.m_nSiblings;
            EXPECT_FALSE(bRepeatValid) << sCase.m_nSiblings << " " << sCase.m_nRepeated;
            EXPECT_NE(strError.find("is a sibling's already"), std::string::npos) << strError;
        }
    }
}

// Children made without a look-up of their names (createNewChild) are still found by later look-ups,
// whichever way their earlier and later siblings were made: a checked repeat of any of them is refused.
TEST(AbcArchive, NamesOfChildrenMadeWithoutALookUpAreFoundLater)
{
    // A run of children made in one way: through createNewChild when m_bNew is set, through
    // createChild otherwise.
    struct SRun
    {
        bool m_bNew;
        int m_nChildren;
    };
    struct SCase
    {
        std::vector<SRun> m_vRuns;
        // Index of the child whose name is tried again, counted over all runs of the case and not
        // within one.
        int m_nRepeated;
    };
    // The repeated index picks which run the old name comes from. In the sixth case the runs cover
    // 0-4, 5-304, 305-306, 307-606 and 607-608, so 400 lies in the second long run made without
    // look-ups, after checked children on both sides of the first. In the last case 0 is the very
    // first child, made long before any checked one.
    const SCase aCases[] = {
        {{{true, 10}}, 9},
        {{{true, 40}}, 39},
        {{{false, 16}, {true, 1}}, 16},
        {{{false, 20}, {true, 20}}, 25},
        {{{true, 30}, {false, 1}, {true, 30}}, 50},
        {{{false, 5}, {true, 300}, {false, 2}, {true, 300}, {false, 2}}, 400},
        {{{true, 300}, {false, 1}, {true, 5}}, 0},
    };
    for (const SCase& sCase : aCases)
    {
        std::string strError;
        bool bFoundAll = true;
        bool bForeignFound = false;
        bool bRepeatValid = true;
        int nChildren = 0;
        Write(
            [&](OArchive& cArchive)
            {
                OObject cTop = cArchive.getTop();
                const auto fnName = [](int i) { return "child_" + std::to_string(i); };
                // nChildren goes on from run to run while i starts again, so names stay distinct
                // across runs. createNewChild does not look for duplicates, so its caller has to
                // guarantee this.
                for (const SRun& sRun : sCase.m_vRuns)
                    for (int i = 0; i < sRun.m_nChildren; ++i, ++nChildren)
                    {
                        const OObject cChild = sRun.m_bNew ? cTop.createNewChild(fnName(nChildren))
                                                           : cTop.createChild(fnName(nChildren));
                        bFoundAll = bFoundAll && cChild.valid();
                    }
                for (int i = 0; i < nChildren; ++i)
                    bFoundAll = bFoundAll && cTop.hasChild(fnName(i));
                bForeignFound = cTop.hasChild("child_x");
                // Uses the checked createChild, whatever way the sibling was made: this is the
                // call that looks the name up and can refuse it.
                bRepeatValid = cTop.createChild(fnName(sCase.m_nRepeated)).valid();
            },
            &strError);
        EXPECT_TRUE(bFoundAll) << nChildren;
        EXPECT_FALSE(bForeignFound) << nChildren;
        EXPECT_FALSE(bRepeatValid) << nChildren << " " << sCase.m_nRepeated;
        EXPECT_NE(strError.find("is a sibling's already"), std::string::npos) << strError;
    }
}

// A name made without a look-up is still checked for its form.
TEST(AbcArchive, ChildrenMadeWithoutALookUpRefuseMalformedNames)
{
    for (const char* pszName : {"", "a/b"})
    {
        std::string strError;
        bool bValid = true;
        Write([&](OArchive& cArchive) { bValid = cArchive.getTop().createNewChild(pszName).valid(); },
              &strError);
        EXPECT_FALSE(bValid) << pszName;
        EXPECT_FALSE(strError.empty()) << pszName;
    }
}

TEST(AbcArchive, PropertiesWithTypesExtentsAndDimensions)
{
    const std::string strBytes = Write(
        [](OArchive& cArchive)
        {
            dvabc::OCompoundProperty cProps = cArchive.getTop().createChild("mesh").getProperties();
            MetaData sGeom;
            sGeom.set("schema", "AbcGeom_PolyMesh_v1");
            dvabc::OCompoundProperty cGeom = cProps.createCompound(".geom", sGeom);
            MetaData sPoints;
            sPoints.set("interpretation", "point");
            dvabc::OArrayProperty cP = cGeom.createArray("P", DataType{EPod::Float32, 3}, 0, sPoints);
            const float afP[] = {0, 1, 2, 3, 4, 5};
            // The count is in elements of the type, not in floats: six floats of extent 3 are two
            // points.
            cP.set(afP, 2);
            dvabc::OArrayProperty cGrid = cGeom.createArray("grid", DataType{EPod::Uint16, 1});
            const std::uint16_t auiGrid[] = {1, 2, 3, 4, 5, 6};
            // The explicit dimensions describe the same six values as 2 by 3; their product has to
            // match the count.
            cGrid.set(auiGrid, 6, {2, 3});
            dvabc::OArrayProperty cNames = cGeom.createArray("names", DataType{EPod::String, 1});
            cNames.setStrings({"Bark", "", "Gr\xc3\xbcn"});
            dvabc::OScalarProperty cSelf = cGeom.createScalar("self", DataType{EPod::Float64, 2});
            const double adSelf[] = {0.25, -8.0};
            cSelf.set(adSelf);
            dvabc::OScalarProperty cLabel = cGeom.createScalar("label", DataType{EPod::String, 2});
            // A scalar string property takes exactly as many strings as its extent, two here.
            cLabel.setStrings({"x", "yz"});
            dvabc::OArrayProperty cEmpty = cGeom.createArray("empty", DataType{EPod::Int32, 1});
            // A null pointer is allowed together with a count of zero. This adds a real sample
            // without elements, which is not the same as a property without samples.
            cEmpty.set(nullptr, 0);
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    const dvreaders::SAlembicObject* pMesh = cRead.Find("/mesh");
    ASSERT_NE(pMesh, nullptr);
    std::string strError;
    const dvreaders::SAlembicProperty* pP = pMesh->Property(".geom/P");
    ASSERT_NE(pP, nullptr);
    EXPECT_EQ(pP->m_ePod, dvreaders::EAlembicPod::Float32);
    EXPECT_EQ(pP->m_uiExtent, 3u);
    EXPECT_EQ(pP->m_sMetadata.Value("interpretation"), "point");
    EXPECT_EQ(pMesh->Property(".geom")->m_sMetadata.Value("schema"), "AbcGeom_PolyMesh_v1");
    std::vector<float> vP;
    ASSERT_TRUE(pP->Values(0, vP, strError)) << strError;
    EXPECT_EQ(vP, (std::vector<float>{0, 1, 2, 3, 4, 5}));
    // Without explicit dimensions the sample has one, the number of elements: 2 points, not 6
    // floats.
    EXPECT_EQ(pP->Sample(0).m_vDimensions, std::vector<std::uint64_t>{2});
    // The key is the digest of the values' bytes.
    const dvabc::SDigest aKey = dvabc::Murmur3x64_128(vP.data(), vP.size() * 4, 0);
    EXPECT_TRUE(std::equal(aKey.begin(), aKey.end(), pP->Sample(0).m_aKey.begin()));

    const dvreaders::SAlembicProperty* pGrid = pMesh->Property(".geom/grid");
    EXPECT_EQ(pGrid->Sample(0).m_vDimensions, (std::vector<std::uint64_t>{2, 3}));
    std::vector<std::uint16_t> vGrid;
    ASSERT_TRUE(pGrid->Values(0, vGrid, strError)) << strError;
    EXPECT_EQ(vGrid, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6}));

    std::vector<std::string> vNames;
    ASSERT_TRUE(pMesh->Property(".geom/names")->Strings(0, vNames, strError)) << strError;
    EXPECT_EQ(vNames, (std::vector<std::string>{"Bark", "", "Gr\xc3\xbcn"}));
    // Strings are keyed by their bytes, each with its closing NUL.
    const std::string strJoined("Bark\0\0Gr\xc3\xbcn\0", 12);
    // 12 bytes: "Bark" and its NUL are 5, the empty string is its NUL alone, and the last name is
    // 5 bytes in UTF-8 plus its NUL. The length has to be given to the string above, as the first
    // NUL would end it otherwise.
    const dvabc::SDigest aNamesKey = dvabc::Murmur3x64_128(strJoined.data(), strJoined.size(), 0);
    EXPECT_TRUE(std::equal(aNamesKey.begin(), aNamesKey.end(),
                           pMesh->Property(".geom/names")->Sample(0).m_aKey.begin()));

    const dvreaders::SAlembicProperty* pSelf = pMesh->Property(".geom/self");
    EXPECT_EQ(pSelf->m_eKind, dvreaders::EAlembicPropertyKind::Scalar);
    std::vector<double> vSelf;
    ASSERT_TRUE(pSelf->Values(0, vSelf, strError)) << strError;
    EXPECT_EQ(vSelf, (std::vector<double>{0.25, -8.0}));
    std::vector<std::string> vLabel;
    ASSERT_TRUE(pMesh->Property(".geom/label")->Strings(0, vLabel, strError)) << strError;
    EXPECT_EQ(vLabel, (std::vector<std::string>{"x", "yz"}));

    const dvreaders::SAlembicProperty* pEmpty = pMesh->Property(".geom/empty");
    // The empty sample counts as one, with a single dimension of 0.
    EXPECT_EQ(pEmpty->m_uiSampleCount, 1u);
    EXPECT_EQ(pEmpty->Sample(0).m_vDimensions, std::vector<std::uint64_t>{0});
}

TEST(AbcArchive, WrongSampleShapesFailTheArchive)
{
    std::string strError;
    EXPECT_TRUE(Write(
                    [](OArchive& cArchive)
                    {
                        dvabc::OArrayProperty cGrid =
                            cArchive.getTop().getProperties().createArray("grid", DataType{EPod::Int8, 1});
                        const std::int8_t aiGrid[] = {1, 2, 3};
                        // Three values cannot fill 2 by 2, which needs four.
                        cGrid.set(aiGrid, 3, {2, 2});
                    },
                    &strError)
                    .empty());
    EXPECT_NE(strError.find("shape"), std::string::npos) << strError;
    // The property holds two strings per sample and is given one.
    EXPECT_TRUE(Write(
                    [](OArchive& cArchive) {
                        cArchive.getTop()
                            .getProperties()
                            .createScalar("s", DataType{EPod::String, 2})
                            .setStrings({"one"});
                    },
                    &strError)
                    .empty());
    EXPECT_TRUE(Write(
                    [](OArchive& cArchive) {
                        // The archive has just its own sampling at index 0, so index 3 refers to
                        // nothing and creating the property fails.
                        cArchive.getTop().getProperties().createScalar("s", DataType{EPod::Int32, 1}, 3);
                    },
                    &strError)
                    .empty());
    EXPECT_NE(strError.find("time sampling 3"), std::string::npos) << strError;
}

// Sample values of a run, by letter: equal letters are equal samples.
struct SRunCase
{
    const char* m_pszRun;
    // Samples kept in the property, which may still include repeats; how often their bytes are
    // written is a separate matter, checked through the data offsets.
    std::uint32_t m_uiStored;
};

TEST(AbcArchive, RepeatedSamplesAreStoredOnce)
{
    // Stored are the first sample and those from the first change to the last change. AABBBCC
    // changes first at index 2 and last at 5, giving 1 + 4 = 5; AAABAAA changes at 3 and 4, giving
    // 1 + 2 = 3. A run without a change stores 1. Repeats between two changes are kept, which is
    // why ABBC gives 4.
    const SRunCase aCases[] = {
        {"A", 1},    {"AAAA", 1},    {"AB", 2},  {"ABBB", 2},  {"AAAB", 2},
        {"ABBC", 4}, {"AABBBCC", 5}, {"ABA", 3}, {"ABCBA", 5}, {"AAABAAA", 3},
    };
    for (const SRunCase& sCase : aCases)
    {
        const std::string strRun = sCase.m_pszRun;
        for (bool bArray : {true, false})
        {
            const std::string strBytes = Write(
                [&](OArchive& cArchive)
                {
                    dvabc::OCompoundProperty cProps = cArchive.getTop().createChild("o").getProperties();
                    dvabc::OArrayProperty cArray = cProps.createArray("a", DataType{EPod::Int32, 1});
                    dvabc::OScalarProperty cScalar = cProps.createScalar("s", DataType{EPod::Int32, 1});
                    for (char c : strRun)
                    {
                        // The letter's code is the first value, so that it can be checked on
                        // reading. The array takes all three values, the scalar of extent 1 just
                        // the first.
                        const std::int32_t aiValues[] = {c, c * 3, 7};
                        if (bArray)
                            cArray.set(aiValues, 3);
                        else
                            cScalar.set(aiValues);
                    }
                });
            dvreaders::CAlembicArchive cRead;
            ASSERT_TRUE(Read(strBytes, cRead)) << strRun;
            const dvreaders::SAlembicProperty* pProperty = cRead.Find("/o")->Property(bArray ? "a" : "s");
            // The count covers the samples as they were set, repeats included, although fewer may
            // be stored.
            ASSERT_EQ(pProperty->m_uiSampleCount, strRun.size()) << strRun;
            EXPECT_EQ(pProperty->m_vStored.size(), sCase.m_uiStored) << strRun;
            std::set<std::uint64_t> setOffsets;
            // Asks for samples by their original index, so the reader has to map those before the
            // first change and after the last one to the right stored sample. In AAABAAA, index 2
            // must give A from stored sample 0 and index 6 must give A from stored sample 2.
            for (std::uint32_t i = 0; i < strRun.size(); ++i)
            {
                std::vector<std::int32_t> vValues;
                std::string strError;
                ASSERT_TRUE(pProperty->Values(i, vValues, strError)) << strError;
                ASSERT_FALSE(vValues.empty());
                EXPECT_EQ(vValues[0], strRun[i]) << strRun << " sample " << i;
            }
            // Repeated values inside the stored range point to the same data. ABBC stores four
            // samples but has three distinct offsets.
            for (const dvreaders::SAlembicSample& sStored : pProperty->m_vStored)
                setOffsets.insert(sStored.m_uiDataOffset);
            // Every distinct value's bytes once in the file.
            EXPECT_EQ(setOffsets.size(), std::set<char>(strRun.begin(), strRun.end()).size()) << strRun;
        }
    }
}

// Objects of one kind repeat their property names, whose headers are then alike: a property of the same
// name that differs in its samples, changes, time sampling, metadata or type still reads back as its own.
TEST(AbcArchive, PropertiesOfOneNameKeepTheirOwnHeaders)
{
    // How the property "v" of one object differs: its number of samples, whether their values
    // change, and whether it has a time sampling, metadata or a wider type of its own.
    struct SCase
    {
        int m_nSamples;
        bool m_bChanging;
        bool m_bTimed;
        bool m_bMetadata;
        bool m_bWide;
    };
    // Each case after a plain one differs from it in one thing alone.
    const SCase aCases[] = {
        {1, false, false, false, false}, {1, false, false, true, false},  {1, false, false, false, false},
        {2, false, false, false, false}, {1, false, false, false, false}, {1, false, true, false, false},
        {1, false, false, false, false}, {1, false, false, false, true},  {3, false, false, false, false},
        {3, true, false, false, false},  {4, true, true, true, true},     {1, false, false, false, false},
    };
    const std::string strBytes = Write(
        [&](OArchive& cArchive)
        {
            // Added before any property, because a property is given its sampling's index when it
            // is created. As the first one added it gets index 1, the value expected further down.
            const std::uint32_t uiTimed = cArchive.addTimeSampling({0.5, 0.0});
            for (std::size_t n = 0; n < std::size(aCases); ++n)
            {
                const SCase& sCase = aCases[n];
                MetaData sMeta;
                if (sCase.m_bMetadata)
                    sMeta.set("interpretation", "point");
                dvabc::OCompoundProperty cProps =
                    cArchive.getTop().createChild("o" + std::to_string(n)).getProperties();
                dvabc::OScalarProperty cValue = cProps.createCompound(".c").createScalar(
                    "v", DataType{EPod::Int32, static_cast<std::uint8_t>(sCase.m_bWide ? 3 : 1)},
                    sCase.m_bTimed ? uiTimed : 0, sMeta);
                for (int i = 0; i < sCase.m_nSamples; ++i)
                {
                    // With m_bChanging the first value follows the sample index, so even the type
                    // of extent 1, which takes just that value, sees a change. Otherwise the
                    // samples are identical.
                    const std::int32_t aiValues[3] = {sCase.m_bChanging ? i : 0, 1, 2};
                    cValue.set(aiValues);
                }
            }
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    for (std::size_t n = 0; n < std::size(aCases); ++n)
    {
        const SCase& sCase = aCases[n];
        const dvreaders::SAlembicObject* pObject = cRead.Find("/o" + std::to_string(n));
        ASSERT_NE(pObject, nullptr) << n;
        const dvreaders::SAlembicProperty* pCompound = pObject->Property(".c");
        ASSERT_NE(pCompound, nullptr) << n;
        const dvreaders::SAlembicProperty* pValue = pCompound->Property("v");
        ASSERT_NE(pValue, nullptr) << n;
        EXPECT_EQ(pValue->m_uiSampleCount, static_cast<std::uint32_t>(sCase.m_nSamples)) << n;
        // Changing samples differ at each step, so all are stored: with 3 samples the changes run
        // from index 1 to 2, giving 1 + 2 = 3. Constant ones collapse into one, whatever their
        // count.
        EXPECT_EQ(pValue->m_vStored.size(),
                  sCase.m_bChanging ? static_cast<std::size_t>(sCase.m_nSamples) : 1u)
            << n;
        EXPECT_EQ(pValue->m_uiTimeSampling, sCase.m_bTimed ? 1u : 0u) << n;
        // Value gives an empty string for a key that is absent, so the objects without metadata
        // must not have picked up "point" from a neighbour.
        EXPECT_EQ(pValue->m_sMetadata.Value("interpretation"), sCase.m_bMetadata ? "point" : "") << n;
        EXPECT_EQ(pValue->m_uiExtent, sCase.m_bWide ? 3u : 1u) << n;
    }
}

TEST(AbcArchive, EqualBytesAreSharedAcrossProperties)
{
    const std::string strBytes = Write(
        [](OArchive& cArchive)
        {
            dvabc::OCompoundProperty cProps = cArchive.getTop().getProperties();
            // The same 16 bytes are stored once as two elements of extent 2 and once as four of
            // extent 1. Sharing goes by the bytes, not by the type or shape, so both properties
            // must point to one offset.
            const float afValues[] = {1, 2, 3, 4};
            cProps.createArray("a", DataType{EPod::Float32, 2}).set(afValues, 2);
            cProps.createArray("b", DataType{EPod::Float32, 1}).set(afValues, 4);
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    EXPECT_EQ(cRead.Top().Property("a")->Sample(0).m_uiDataOffset,
              cRead.Top().Property("b")->Sample(0).m_uiDataOffset);
}

// Stored bytes are found again after the table of them has grown many times: a second property that
// repeats a first one's many distinct samples, in the reverse order, shares every one of their data.
TEST(AbcArchive, ManyDistinctSamplesAreSharedAfterTheTableGrows)
{
    // As a constant expression it can be used in the lambda without being captured.
    constexpr int c_nSamples = 700;
    const std::string strBytes = Write(
        [](OArchive& cArchive)
        {
            dvabc::OCompoundProperty cProps = cArchive.getTop().getProperties();
            dvabc::OArrayProperty cFirst = cProps.createArray("a", DataType{EPod::Int32, 1});
            dvabc::OArrayProperty cSecond = cProps.createArray("b", DataType{EPod::Int32, 1});
            for (int i = 0; i < c_nSamples; ++i)
            {
                // The first value is i itself, so the 700 samples are distinct from one another
                // and each needs data of its own.
                const std::int32_t aiValues[] = {i, 3 * i, -i};
                cFirst.set(aiValues, 3);
            }
            // The reverse order makes the second property begin with the newest data and end with
            // the oldest, so a match cannot come from merely comparing with the sample written
            // last.
            for (int i = c_nSamples - 1; i >= 0; --i)
            {
                const std::int32_t aiValues[] = {i, 3 * i, -i};
                cSecond.set(aiValues, 3);
            }
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    const dvreaders::SAlembicProperty* pFirst = cRead.Top().Property("a");
    const dvreaders::SAlembicProperty* pSecond = cRead.Top().Property("b");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(pFirst->m_uiSampleCount, static_cast<std::uint32_t>(c_nSamples));
    ASSERT_EQ(pSecond->m_uiSampleCount, static_cast<std::uint32_t>(c_nSamples));
    std::set<std::uint64_t> setOffsets;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(c_nSamples); ++i)
    {
        const std::uint64_t uiOffset = pFirst->Sample(i).m_uiDataOffset;
        setOffsets.insert(uiOffset);
        // Sample i of the first property is sample 699 - i of the second: 0 pairs with 699 and 699
        // with 0.
        EXPECT_EQ(pSecond->Sample(c_nSamples - 1 - i).m_uiDataOffset, uiOffset) << i;
    }
    // Rules out that the offsets above agree merely because different samples were wrongly given
    // the same data.
    EXPECT_EQ(setOffsets.size(), static_cast<std::size_t>(c_nSamples));
}

// Strings are keyed as the bytes they are stored as (each string and its NUL), so that a string sample
// shares its data with plain bytes equal to it and with an equal sample of other strings.
TEST(AbcArchive, StringSamplesShareTheBytesTheyAreStoredAs)
{
    const std::string strBytes = Write(
        [](OArchive& cArchive)
        {
            dvabc::OCompoundProperty cProps = cArchive.getTop().getProperties();
            const std::vector<std::string> vNames = {"Bark", "", "Leaves of the oak tree"};
            cProps.createArray("names", DataType{EPod::String, 1}).setStrings(vNames);
            // The NULs are appended as characters, since a plain literal converted to a string
            // would stop at the first one. The result has 5 + 1 + 23 = 29 bytes, what the three
            // names take when stored.
            const std::string strJoined = std::string("Bark") + '\0' + '\0' + "Leaves of the oak tree" + '\0';
            cProps.createArray("bytes", DataType{EPod::Uint8, 1}).set(strJoined.data(), strJoined.size());
            cProps.createScalar("three", DataType{EPod::String, 3}).setStrings(vNames);
            cProps.createArray("other", DataType{EPod::String, 1}).setStrings({"Bark", "x"});
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    const std::uint64_t uiNames = cRead.Top().Property("names")->Sample(0).m_uiDataOffset;
    EXPECT_EQ(cRead.Top().Property("bytes")->Sample(0).m_uiDataOffset, uiNames);
    EXPECT_EQ(cRead.Top().Property("three")->Sample(0).m_uiDataOffset, uiNames);
    // Begins with the same "Bark" and its NUL but goes on differently, so the sharing must depend
    // on the whole sample.
    EXPECT_NE(cRead.Top().Property("other")->Sample(0).m_uiDataOffset, uiNames);
    std::vector<std::string> vRead;
    std::string strError;
    ASSERT_TRUE(cRead.Top().Property("names")->Strings(0, vRead, strError)) << strError;
    EXPECT_EQ(vRead, (std::vector<std::string>{"Bark", "", "Leaves of the oak tree"}));
}

// Fills an archive with 20 objects of 10 frames each from fixed formulas, without clock or random
// input, so that two runs can be compared byte for byte.
void BuildLarger(OArchive& cArchive)
{
    const std::uint32_t uiTime = cArchive.addTimeSampling({1.0 / 30.0, 0.0});
    for (int nObject = 0; nObject < 20; ++nObject)
    {
        MetaData sMeta;
        sMeta.set("schema", nObject % 2 ? "AbcGeom_Xform_v3" : "AbcGeom_PolyMesh_v1");
        OObject cObject = cArchive.getTop().createChild("object_" + std::to_string(nObject), sMeta);
        dvabc::OArrayProperty cP = cObject.getProperties().createCompound(".geom").createArray(
            "P", DataType{EPod::Float32, 3}, uiTime);
        for (int nFrame = 0; nFrame < 10; ++nFrame)
        {
            // 300 floats, that is 100 points or 1200 bytes per sample.
            std::vector<float> vP(300);
            // The offset added is nFrame % 4 + nObject, so frames 4 to 7 repeat 0 to 3, and frame
            // 1 of object 0 equals frame 0 of object 1. The offsets run from 0 to 22, which makes
            // 23 distinct samples among the 200.
            for (std::size_t i = 0; i < vP.size(); ++i)
                vP[i] = static_cast<float>(i) * 0.5f + static_cast<float>(nFrame % 4 + nObject);
            cP.set(vP.data(), vP.size() / 3);
        }
    }
}

// Strings samples in turn, each equal to the one before or differing from it in one character: each
// reads back as its own, equal ones share their bytes, and a NUL is refused also right after a sample
// that was taken.
TEST(AbcArchive, StringSamplesInTurnKeepTheirOwnStrings)
{
    // Samples 0, 1 and 3 are equal, 2 changes one character of the same length, and 4 and 5 add an
    // empty string to 2, which adds a single NUL to the stored bytes.
    const std::vector<std::vector<std::string>> vSamples = {
        {"Tree", "Tree/Branches"}, {"Tree", "Tree/Branches"},     {"Tree", "Tree/Branchez"},
        {"Tree", "Tree/Branches"}, {"Tree", "Tree/Branchez", ""}, {"Tree", "Tree/Branchez", ""},
    };
    const std::string strBytes = Write(
        [&](OArchive& cArchive)
        {
            dvabc::OCompoundProperty cProps = cArchive.getTop().getProperties();
            dvabc::OArrayProperty cTurns = cProps.createArray("turns", DataType{EPod::String, 1});
            for (std::size_t n = 0; n < vSamples.size(); ++n)
            {
                // The same strings go to a property of their own and right after it to the shared
                // "turns", so samples of different properties alternate. An ASSERT in here leaves
                // the lambda, not the test.
                ASSERT_TRUE(cProps.createArray("p" + std::to_string(n), DataType{EPod::String, 1})
                                .setStrings(vSamples[n]));
                ASSERT_TRUE(cTurns.setStrings(vSamples[n]));
            }
        });
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    const dvreaders::SAlembicProperty* pTurns = cRead.Top().Property("turns");
    ASSERT_NE(pTurns, nullptr);
    ASSERT_EQ(pTurns->m_uiSampleCount, vSamples.size());
    for (std::size_t n = 0; n < vSamples.size(); ++n)
    {
        const dvreaders::SAlembicProperty* pOwn = cRead.Top().Property("p" + std::to_string(n));
        ASSERT_NE(pOwn, nullptr);
        std::vector<std::string> vRead;
        std::string strError;
        ASSERT_TRUE(pOwn->Strings(0, vRead, strError)) << strError;
        EXPECT_EQ(vRead, vSamples[n]) << n;
        // The shared property must give sample n back as it was set, also where it equals the one
        // before and is not stored again.
        ASSERT_TRUE(pTurns->Strings(static_cast<std::uint32_t>(n), vRead, strError)) << strError;
        EXPECT_EQ(vRead, vSamples[n]) << n;
    }
    const auto fnOffset = [&](int n)
    { return cRead.Top().Property("p" + std::to_string(n))->Sample(0).m_uiDataOffset; };
    EXPECT_EQ(fnOffset(1), fnOffset(0));
    EXPECT_EQ(fnOffset(3), fnOffset(0));
    EXPECT_NE(fnOffset(2), fnOffset(0));
    EXPECT_EQ(fnOffset(5), fnOffset(4));
    // The strings of sample 2 followed by an empty one: the extra NUL alone must lead to different
    // data.
    EXPECT_NE(fnOffset(4), fnOffset(2));

    std::string strError;
    Write(
        [&](OArchive& cArchive)
        {
            dvabc::OCompoundProperty cProps = cArchive.getTop().getProperties();
            ASSERT_TRUE(cProps.createArray("a", DataType{EPod::String, 1}).setStrings(vSamples[0]));
            // With its NUL inside, the second string would be stored as the same bytes as the
            // three strings "Tree", "Tree/Branches" and "", so the reader could not tell them
            // apart. The sample before has the same text without the NUL, so the check must not be
            // skipped for a sample that looks alike.
            EXPECT_FALSE(cProps.createArray("b", DataType{EPod::String, 1})
                             .setStrings({"Tree", std::string("Tree/Branches") + '\0'}));
        },
        &strError);
    EXPECT_NE(strError.find("holds a NUL"), std::string::npos) << strError;
}

TEST(AbcArchive, EqualInputGivesEqualBytes)
{
    const std::string strFirst = Write(BuildLarger);
    const std::string strSecond = Write(BuildLarger);
    // Two failed writes would both be empty and compare equal, so this has to be settled first.
    ASSERT_FALSE(strFirst.empty());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both binary strings on a mismatch.
    EXPECT_TRUE(strFirst == strSecond);
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strFirst, cRead));
    EXPECT_EQ(cRead.Top().m_vChildren.size(), 20u);
    EXPECT_EQ(cRead.Find("/object_3")->Property(".geom/P")->m_uiSampleCount, 10u);
}

// Handles keep the archive's state: copied, moved and outliving the closed archive, they still tell their
// samples and refuse new ones.
TEST(AbcArchive, HandlesOutliveTheirArchive)
{
    // The output, the kept handles and the object are declared outside the inner scope, so they
    // are still alive when the archive is destroyed at its end.
    dvabc::COgawaMemoryOutput cOutput;
    std::vector<dvabc::OScalarProperty> vKept;
    OObject cObject;
    {
        OArchive cArchive;
        ASSERT_TRUE(cArchive.open(cOutput));
        cObject = cArchive.getTop().createChild("o");
        dvabc::OScalarProperty cValue = cObject.getProperties().createScalar("v", DataType{EPod::Int32, 1});
        for (std::int32_t i = 0; i < 3; ++i)
            ASSERT_TRUE(cValue.set(&i));
        // Puts a copy, a moved handle and a copy of a stored one into the vector, then erases the
        // first, which moves the others down by assignment. Two handles remain, and both must
        // still refer to the property "v".
        vKept.push_back(cValue);
        vKept.push_back(std::move(cValue));
        vKept.push_back(vKept.front());
        vKept.erase(vKept.begin());
        ASSERT_TRUE(cArchive.close());
    }
    const std::int32_t iValue = 7;
    for (dvabc::OScalarProperty& cKept : vKept)
    {
        ASSERT_TRUE(cKept.valid());
        EXPECT_EQ(cKept.getNumSamples(), 3u);
        // The value 7 is a perfectly good sample for this type; it is refused because the archive
        // is closed.
        EXPECT_FALSE(cKept.set(&iValue));
    }
    // The name is still known after the archive is gone, while creating a child yields a handle
    // that is not valid.
    EXPECT_EQ(cObject.getName(), "o");
    EXPECT_FALSE(cObject.createChild("p").valid());
}

TEST(AbcArchive, FailedOutputFailsTheClose)
{
    dvabc::COgawaMemoryOutput cOutput;
    OArchive cArchive;
    ASSERT_TRUE(cArchive.open(cOutput));
    dvabc::OArrayProperty cP = cArchive.getTop().getProperties().createArray("P", DataType{EPod::Float32, 1});
    const float afValues[] = {1, 2};
    EXPECT_TRUE(cP.set(afValues, 2));
    // The output fails from here on. The next sample has one value instead of two, so its bytes
    // are not among those already stored and have to be written, which brings the failure out at
    // once.
    cOutput.SetFailure("the disk is full");
    EXPECT_FALSE(cP.set(afValues, 1));
    EXPECT_FALSE(cArchive.close());
    // The output's own message must reach the archive's error, since that is where callers look
    // after a failed close.
    EXPECT_NE(cArchive.getError().find("the disk is full"), std::string::npos) << cArchive.getError();
    // In an Ogawa file the byte after the five-letter magic tells whether the archive was
    // completed. It must still be zero, so that a reader can recognise the file as unfinished. The
    // output is asked directly, as it keeps the bytes written before the failure.
    EXPECT_EQ(static_cast<unsigned char>(cOutput.GetBytes()[5]), 0x00);
}

std::string ReadWholeFile(const std::string& strPath)
{
    // Binary mode, so that line endings are not translated and the bytes can be compared. A file
    // that cannot be opened gives an empty string.
    std::ifstream sFile(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(sFile)), std::istreambuf_iterator<char>());
}

// The program's way: the archive straight into a save file (the header written over at the close),
// which replaces the target only once everything was written.
class CSaveFileOutput : public dvabc::COgawaOutput
{
public:
    // Keeps a reference and owns nothing: the save file has to outlive this output.
    explicit CSaveFileOutput(OrlSaveFile& cFile) : m_cFile(cFile) {}
    bool Write(const void* pData, std::size_t nSize) override
    {
        return m_cFile.Write(static_cast<const char*>(pData), nSize);
    }
    // Needed because the archive is not written strictly front to back: the close goes back to the
    // header, which plain appending could not do.
    bool WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize) override
    {
        return m_cFile.WriteAt(uiPosition, static_cast<const char*>(pData), nSize);
    }
    // Passes on the file's message, so that a failed write shows in the archive's error with its
    // actual cause.
    std::string GetError() const override { return m_cFile.GetError(); }

private:
    OrlSaveFile& m_cFile;
};

// Writes BuildLarger's archive to strPath. On failure it returns false with strError set by
// whichever step failed, the file or the archive; on success strError is left as it was.
bool SaveArchive(const std::string& strPath, std::string& strError)
{
    OrlSaveFile cFile(strPath);
    if (!cFile.Open(false))
    {
        strError = cFile.GetError();
        return false;
    }
    // The output refers to the file and the archive writes to the output, so they are declared in
    // this order and destroyed in reverse.
    CSaveFileOutput cOutput(cFile);
    OArchive cArchive;
    cArchive.open(cOutput);
    BuildLarger(cArchive);
    // Has to come before the commit, as the close writes the rest of the archive and its header.
    // It also reports failures from the calls in BuildLarger, whose results are not looked at
    // there.
    if (!cArchive.close())
    {
        strError = cArchive.getError();
        return false;
    }
    // Puts the finished file in the target's place. The earlier returns skip this, which leaves an
    // existing target as it was.
    if (!cFile.Commit())
    {
        strError = cFile.GetError();
        return false;
    }
    return true;
}

TEST(AbcArchive, SavedThroughTheSaveFile)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("tree.abc");
    std::string strError;
    ASSERT_TRUE(SaveArchive(strPath, strError)) << strError;
    // The archive must not depend on where it is written: the saved file has the same bytes as one
    // built in memory.
    EXPECT_TRUE(ReadWholeFile(strPath) == Write(BuildLarger));
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(cRead.ReadFile(strPath, strError)) << strError;
}

TEST(AbcArchive, FullDiskLeavesTheOlderFile)
{
    dvtest::TempDir cDir;
    // Gives the target recognisable contents beforehand, so that a partly written or replaced file
    // would be noticed.
    const std::string strPath = cDir.WriteFile("tree.abc", "older archive");
    std::string strError;
    {
        // BuildLarger's 23 distinct samples of 1200 bytes come to 27600 bytes of data alone, more
        // than this limit, so the save must fail even with equal samples shared. The limit ends
        // with the inner scope, before the checks that follow.
        dvtest::ScopedFileSizeLimit cLimit(20000);
        EXPECT_FALSE(SaveArchive(strPath, strError));
    }
    EXPECT_FALSE(strError.empty());
    // The failed save must neither replace, truncate nor remove the older file.
    EXPECT_EQ(ReadWholeFile(strPath), "older archive");
}
} // namespace
