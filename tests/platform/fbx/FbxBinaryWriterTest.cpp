/*
 * Tests the binary writer by reading its files back and by looking at their bytes. Trees of known
 * records are written, read again with the reader and compared, and lengths, null records and the
 * footer are checked at offsets worked out by hand. Other tests demand equal bytes from runs that
 * differ in the number of threads, in the destination (memory or an output) or in whether the tree
 * holds its arrays or views them in place. The deflate step is also tested by itself, with zlib's
 * own inflate as the judge.
 */
#include "FbxTestFiles.h"

#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxOutput.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxZlib.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace fbxsdk;

namespace
{
// Reads a little-endian field of 4 or 8 bytes, the two widths the file versions use. The index is
// unsigned, so the loop tests it before the decrement and ends after byte 0 without wrapping.
std::uint64_t LoadLittle(const std::string& strBytes, std::size_t nAt, std::size_t nBytes)
{
    std::uint64_t n = 0;
    for (std::size_t i = nBytes; i-- > 0;)
        n = (n << 8) | static_cast<std::uint8_t>(strBytes[nAt + i]);
    return n;
}

CFbxRecordTree ReadBack(const std::string& strBytes)
{
    CFbxRecordTree cTree;
    std::string strError;
    EXPECT_TRUE(CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strBytes.data()),
                                       strBytes.size(), cTree, strError))
        << strError;
    return cTree;
}

// One record of every value type, an empty nested list and a nested record.
CFbxRecordTree MakeEveryType()
{
    CFbxRecordTree cTree;
    CFbxRecord& rAll = cTree.GetRoot().AddChild("All");
    // A loss would show in these values: negative numbers for the sign, a third for the last bits
    // of a double, an integer that needs more than 32 bits. The text and the raw bytes are given
    // with their lengths, 11 and 3, because they hold zero bytes that would end them early.
    rAll.AddValue(CFbxValue::Int16(-7))
        .AddValue(CFbxValue::Bool(true))
        .AddValue(CFbxValue::Int32(-123456))
        .AddValue(CFbxValue::Float(0.25f))
        .AddValue(CFbxValue::Double(-1.0 / 3.0))
        .AddValue(CFbxValue::Int64(-46186158000))
        .AddValue(CFbxValue::String(std::string("Name\0\x01Model", 11)))
        .AddValue(CFbxValue::Raw(std::string("\0\xff\x10", 3)))
        .AddValue(CFbxValue::String(""));
    CFbxRecord& rArrays = rAll.AddChild("Arrays");
    rArrays.AddValue(CFbxValue::FloatArray({1.5f, -2.0f}))
        .AddValue(CFbxValue::DoubleArray(std::vector<double>(300, 0.125)))
        .AddValue(CFbxValue::Int64Array({0, -1, 9000000000}))
        .AddValue(CFbxValue::Int32Array({}))
        .AddValue(CFbxValue::BoolArray({1, 0, 1}));
    // A record may have a nested list without any record in it. In the file that is a lone null
    // record, which sets it apart from "Flat", a record that ends right after its values.
    cTree.GetRoot().AddChild("References").SetNestedList(true);
    cTree.GetRoot().AddChild("Flat").AddValue(CFbxValue::Int32(1));
    return cTree;
}

// Numbers made as they are read, negative ones among them: number i is (i * 7919) % 2003 - 1001.
class CMadeNumbers : public CFbxInt32Source
{
public:
    explicit CMadeNumbers(std::size_t nCount) : m_nCount(nCount) {}
    // Static, so expected numbers can be computed without a source. The results run from -1001 to
    // 1001: At(0) is -1001 and At(1) is 7919 % 2003 - 1001 = 909.
    static std::int32_t At(std::size_t i) { return static_cast<std::int32_t>((i * 7919) % 2003) - 1001; }
    std::size_t GetCount() const override { return m_nCount; }
    // nFirst and nCount are counted in numbers, not bytes, and a call may start anywhere, so each
    // number is computed from its own index. The bytes go out by memcpy because pOut need not be
    // aligned for an int.
    void Copy(std::size_t nFirst, std::size_t nCount, void* pOut) const override
    {
        for (std::size_t i = 0; i < nCount; ++i)
        {
            const std::int32_t nValue = At(nFirst + i);
            std::memcpy(static_cast<char*>(pOut) + i * sizeof(nValue), &nValue, sizeof(nValue));
        }
    }

private:
    std::size_t m_nCount;
};
} // namespace

class FbxBinaryWriterVersions : public testing::TestWithParam<std::uint32_t>
{
};

TEST_P(FbxBinaryWriterVersions, EveryValueTypeRoundTrips)
{
    const CFbxRecordTree cTree = MakeEveryType();
    std::string strBytes;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, GetParam(), strBytes, strError)) << strError;
    const CFbxRecordTree cRead = ReadBack(strBytes);
    EXPECT_EQ(cRead.GetVersion(), GetParam());
    EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), cRead.GetRoot()), "");
    EXPECT_TRUE(cRead.GetRoot().FindChild("References")->HasNestedList());
    EXPECT_FALSE(cRead.GetRoot().FindChild("Flat")->HasNestedList());
}

TEST_P(FbxBinaryWriterVersions, ListsEndInNullRecordsOfTheVersionsWidthAndTheFooterFollows)
{
    const std::uint32_t nVersion = GetParam();
    // The three fields of a record header (end offset, value count, value list length) have this
    // width; with the name's length byte a null record is 3 * 4 + 1 = 13 or 3 * 8 + 1 = 25 zero
    // bytes.
    const std::size_t nCount = nVersion >= 7500 ? 8 : 4;
    const std::size_t nNull = 3 * nCount + 1;
    EXPECT_EQ(nNull, nVersion >= 7500 ? 25u : 13u);
    CFbxRecordTree cTree;
    CFbxRecord& rParent = cTree.GetRoot().AddChild("Parent");
    rParent.AddValue(CFbxValue::Int32(5));
    rParent.AddChild("Child").AddValue(CFbxValue::Int32(6));
    std::string strBytes;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, nVersion, strBytes, strError)) << strError;

    // Parent: header, name, one 'I' value; Child likewise; then the nested list's null record.
    const std::size_t nParent = 27;
    // A header is as long as a null record; the names take 6 and 5 bytes and each integer 5. In
    // version 7400 Child starts at 27 + 13 + 11 = 51 and ends at 74, and Parent ends at 87 after
    // its list's null record; in 7500 the three are 63, 98 and 123.
    const std::size_t nChild = nParent + nNull + 6 + 5;
    const std::size_t nChildEnd = nChild + nNull + 5 + 5;
    const std::size_t nParentEnd = nChildEnd + nNull;
    EXPECT_EQ(LoadLittle(strBytes, nParent, nCount), nParentEnd);
    EXPECT_EQ(LoadLittle(strBytes, nParent + nCount, nCount), 1u);
    EXPECT_EQ(LoadLittle(strBytes, nParent + 2 * nCount, nCount), 5u);
    EXPECT_EQ(LoadLittle(strBytes, nChild, nCount), nChildEnd);
    EXPECT_EQ(strBytes.substr(nChildEnd, nNull), std::string(nNull, '\0'));
    // The top-level list's null record, then the footer: 16 bytes, zero padding to a multiple of 16,
    // 4 zero bytes, the version, 120 zero bytes and 16 closing bytes.
    EXPECT_EQ(strBytes.substr(nParentEnd, nNull), std::string(nNull, '\0'));
    EXPECT_EQ(strBytes.size() % 16, 0u);
    // The padding's length depends on what comes before, so the fixed part is found from the end:
    // 4 + 4 + 120 + 16 = 144 bytes.
    const std::size_t nTail = strBytes.size() - 16 - 120 - 4 - 4;
    EXPECT_EQ(LoadLittle(strBytes, nTail, 4), 0u);
    EXPECT_EQ(LoadLittle(strBytes, nTail + 4, 4), nVersion);
    EXPECT_EQ(strBytes.substr(nTail + 8, 120), std::string(120, '\0'));
    EXPECT_EQ(static_cast<std::uint8_t>(strBytes[strBytes.size() - 16]), 0xf8);
    EXPECT_EQ(static_cast<std::uint8_t>(strBytes.back()), 0x0b);
    // In version 7400 the records end at 87, the null record at 100 and the first 16 footer bytes
    // at 116, so 12 zero bytes lead to 128. The difference is unsigned, so a tail starting too
    // early wraps to a huge number and fails too.
    EXPECT_LE(nTail - (nParentEnd + nNull + 16), 15u);
}

TEST_P(FbxBinaryWriterVersions, BlenderFixturesRoundTrip)
{
    for (const std::string& strName : fbxtest::BinaryFixtures())
    {
        const CFbxRecordTree cTree = fbxtest::ReadFixtureTree(strName);
        std::string strBytes;
        std::string strError;
        ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, GetParam(), strBytes, strError)) << strError;
        EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), ReadBack(strBytes).GetRoot()), "") << strName;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, FbxBinaryWriterVersions, testing::Values(7300u, 7400u, 7500u));

TEST(FbxBinaryWriter, TextFixtureWrittenAsBinaryKeepsItsRecords)
{
    for (const std::string& strName : fbxtest::TextFixtures())
    {
        const CFbxRecordTree cTree = fbxtest::ReadFixtureTree(strName);
        std::string strBytes;
        std::string strError;
        ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7500, strBytes, strError)) << strError;
        EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), ReadBack(strBytes).GetRoot()), "") << strName;
    }
}

TEST(FbxBinaryWriter, CompressesLargeArraysOnlyWhenSmaller)
{
    CFbxRecordTree cTree;
    cTree.GetRoot().AddChild("Small").AddValue(CFbxValue::DoubleArray({1, 2, 3}));
    cTree.GetRoot().AddChild("Large").AddValue(CFbxValue::DoubleArray(std::vector<double>(1000, 2.0)));
    std::string strBytes;
    std::string strError;
    ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7400, strBytes, strError)) << strError;
    // Each record: 13-byte header, 5-byte name, then the array's type byte and its three counts.
    const std::size_t nSmall = 27 + 13 + 5;
    EXPECT_EQ(LoadLittle(strBytes, nSmall + 1, 4), 3u);
    EXPECT_EQ(LoadLittle(strBytes, nSmall + 5, 4), 0u);
    EXPECT_EQ(LoadLittle(strBytes, nSmall + 9, 4), 24u);
    // "Small" ends where "Large" starts: 45 + 1 + 12 + 24 = 82, so the array of "Large" has its
    // type byte at 82 + 13 + 5 = 100.
    const std::size_t nLarge = static_cast<std::size_t>(LoadLittle(strBytes, 27, 4)) + 13 + 5;
    EXPECT_EQ(LoadLittle(strBytes, nLarge + 1, 4), 1000u);
    EXPECT_EQ(LoadLittle(strBytes, nLarge + 5, 4), 1u);
    EXPECT_LT(LoadLittle(strBytes, nLarge + 9, 4), 8000u);
    EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), ReadBack(strBytes).GetRoot()), "");
}

TEST(FbxBinaryWriter, RefusesWhatItCannotWrite)
{
    // The old content shows that a refused write empties the result.
    std::string strBytes = "stale";
    std::string strError;
    for (std::uint32_t nVersion : {6100u, 7100u, 7700u})
    {
        EXPECT_FALSE(CFbxBinaryWriter::Write(CFbxRecordTree(), nVersion, strBytes, strError));
        EXPECT_NE(strError.find("cannot write version " + std::to_string(nVersion)), std::string::npos);
        EXPECT_TRUE(strBytes.empty());
    }
    CFbxRecordTree cLongName;
    // The header keeps a name's length in one byte, so 255 is the longest. The long name sits one
    // level down, so the error has to come up out of the nested list.
    cLongName.GetRoot().AddChild("Outer").AddChild(std::string(256, 'n'));
    EXPECT_FALSE(CFbxBinaryWriter::Write(cLongName, 7400, strBytes, strError));
    EXPECT_NE(strError.find("record name longer than 255 bytes"), std::string::npos) << strError;
}

namespace
{
// Bytes that deflate somewhat, as mesh arrays do: a slow ramp with a little noise.
std::vector<std::uint8_t> RampBytes(std::size_t nSize)
{
    std::vector<std::uint8_t> vBytes(nSize);
    std::uint32_t uiState = 12345;
    for (std::size_t i = 0; i < nSize; ++i)
    {
        // A linear congruential generator with a fixed start gives the same noise on each run. Its
        // unsigned overflow is plain arithmetic modulo 2^32, and the next line takes bits 16 and
        // 17 because the lowest bits of such a generator repeat after a few steps.
        uiState = uiState * 1103515245u + 12345u;
        vBytes[i] = static_cast<std::uint8_t>(i / 1000 + ((uiState >> 16) & 3));
    }
    return vBytes;
}

// The bytes with the given number of threads, then the number of threads as it was.
template <class F>
auto OnThreads(int nThreads, F fn)
{
    // This is the limit for later parallel regions, not the number of threads now running. The
    // setting would outlast this call, so it is put back once fn's result is stored.
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    auto result = fn();
    omp_set_num_threads(nWas);
    return result;
}
} // namespace

// Inputs of one block and of several (deflated block by block on all cores): zlib itself inflates each
// stream to the input, checksum included, and the stream does not depend on the number of threads.
TEST(FbxZlib, DeflatedStreamsInflateToTheirInputOnAnyNumberOfThreads)
{
    struct SCase
    {
        std::size_t m_nSize;
        int m_iLevel;
    };
    // The sizes lie around the borders of a block: none, one byte, one less than a block, exactly
    // one, one more, and three blocks with a rest of 17 bytes, the last at the fastest and at the
    // strongest level.
    const SCase aCases[] = {{0, 6},
                            {1, 1},
                            {c_nDeflateBlock - 1, 6},
                            {c_nDeflateBlock, 1},
                            {c_nDeflateBlock + 1, 6},
                            {3 * c_nDeflateBlock + 17, 1},
                            {3 * c_nDeflateBlock + 17, 9}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(testing::Message() << sCase.m_nSize << " bytes at level " << sCase.m_iLevel);
        const std::vector<std::uint8_t> vInput = RampBytes(sCase.m_nSize);
        const std::string strOne =
            OnThreads(1, [&] { return FbxDeflate(vInput.data(), vInput.size(), sCase.m_iLevel); });
        const std::string strMany =
            OnThreads(16, [&] { return FbxDeflate(vInput.data(), vInput.size(), sCase.m_iLevel); });
        ASSERT_FALSE(strOne.empty());
        EXPECT_EQ(strOne, strMany);
        // One byte of room more than the input: a stream that gives a byte too many then shows in
        // nOut, which uncompress sets to the size it wrote, and the buffer is not empty even for
        // the empty input.
        std::vector<std::uint8_t> vOut(vInput.size() + 1);
        uLongf nOut = static_cast<uLongf>(vOut.size());
        ASSERT_EQ(uncompress(vOut.data(), &nOut, reinterpret_cast<const Bytef*>(strOne.data()),
                             static_cast<uLong>(strOne.size())),
                  Z_OK);
        vOut.resize(nOut);
        EXPECT_EQ(vOut, vInput);
        std::vector<std::uint8_t> vOurs(vInput.size());
        std::string strError;
        EXPECT_TRUE(FbxInflate(reinterpret_cast<const std::uint8_t*>(strOne.data()), strOne.size(),
                               vOurs.data(), vOurs.size(), strError))
            << strError;
        EXPECT_EQ(vOurs, vInput);
    }
}

// Arrays larger than a deflate block, stored deflated and as they are, among small records: the file
// reads back with every value, and its bytes do not depend on the number of threads nor on whether
// they go to memory or straight into a file.
TEST(FbxBinaryWriter, LargeArraysRoundTripAndGiveTheSameBytesOnAnyNumberOfThreads)
{
    CFbxRecordTree cTree = MakeEveryType();
    const std::size_t nDoubles = 3 * c_nDeflateBlock / sizeof(double) + 5;
    std::vector<double> vRamp(nDoubles);
    for (std::size_t i = 0; i < nDoubles; ++i)
        vRamp[i] = static_cast<double>(i % 977) * 0.5;
    std::vector<std::int32_t> vIndices(200000);
    // Triangles as the format keeps them: the last corner of each is -1 - its index, so the
    // numbers 0, 1, 2 become 0, 1, -3.
    for (std::size_t i = 0; i < vIndices.size(); ++i)
        vIndices[i] = static_cast<std::int32_t>(i % 3 == 2 ? -static_cast<int>(i) - 1 : static_cast<int>(i));
    CFbxRecord& rMesh = cTree.GetRoot().AddChild("Mesh");
    rMesh.AddChild("Vertices").AddValue(CFbxValue::DoubleArray(vRamp));
    rMesh.AddChild("PolygonVertexIndex").AddValue(CFbxValue::Int32Array(vIndices));
    // A small record behind the large arrays is found again only if the offsets past them are
    // right.
    rMesh.AddChild("After").AddValue(CFbxValue::String("tail"));

    CFbxBinaryWriter::SOptions sStored;
    // No array reaches this size, so all of them are stored as they are. The other options keep
    // the default threshold and deflate at the fastest level.
    sStored.m_nCompressFrom = SIZE_MAX;
    CFbxBinaryWriter::SOptions sPacked;
    sPacked.m_iLevel = 1;
    for (const CFbxBinaryWriter::SOptions& sOptions : {sStored, sPacked})
    {
        SCOPED_TRACE(sOptions.m_nCompressFrom == SIZE_MAX ? "stored" : "deflated");
        const auto Write = [&]
        {
            std::string strBytes;
            std::string strError;
            EXPECT_TRUE(CFbxBinaryWriter::Write(cTree, 7400, sOptions, strBytes, strError)) << strError;
            return strBytes;
        };
        const std::string strOne = OnThreads(1, Write);
        const std::string strMany = OnThreads(16, Write);
        EXPECT_EQ(strOne, strMany);
        // Written into an output straight from the arrays: the same bytes.
        {
            CFbxMemoryOutput cOutput;
            std::string strError;
            ASSERT_TRUE(CFbxBinaryWriter::Write(cTree, 7400, sOptions, cOutput, strError)) << strError;
            EXPECT_EQ(cOutput.GetBytes(), strOne);
        }
        EXPECT_EQ(fbxtest::CompareRecords(cTree.GetRoot(), ReadBack(strOne).GetRoot()), "");
        // The sizes prove that the options took effect: the stored file is larger than its two big
        // arrays, the deflated one smaller than half of them.
        if (sOptions.m_nCompressFrom == SIZE_MAX)
            EXPECT_GT(strOne.size(), nDoubles * sizeof(double) + vIndices.size() * 4);
        else
            EXPECT_LT(strOne.size(), (nDoubles * sizeof(double) + vIndices.size() * 4) / 2);
    }
}

// An output that fails part-way fails the write with its own message.
TEST(FbxBinaryWriter, AFailingOutputFailsTheWriteWithItsMessage)
{
    CFbxRecordTree cTree;
    cTree.GetRoot().AddChild("Creator").AddValue(CFbxValue::Int32(1));
    CFbxMemoryOutput cOutput;
    // The output is set to fail with this text, and the writer must pass it on unchanged, without
    // adding words of its own.
    cOutput.SetFailure("cannot write \"x.fbx\": No space left on device");
    std::string strError;
    EXPECT_FALSE(CFbxBinaryWriter::Write(cTree, 7400, CFbxBinaryWriter::SOptions(), cOutput, strError));
    EXPECT_EQ(strError, "cannot write \"x.fbx\": No space left on device");
    EXPECT_TRUE(cOutput.GetBytes().empty());
}

// Arrays viewed in place (groups of three of every four doubles, as points are held, groups of two
// without gaps, float fields of records widened to doubles, indices, numbers made by a source as they
// are read) write the bytes of the same numbers held as arrays of their own: small ones
// among the records' bytes, large ones (past the output's gathering buffer) from the views, stored or
// deflated, on one thread and on many, into memory and straight into an output. The views also read
// and compare as their numbers.
TEST(FbxBinaryWriter, ViewedArraysGiveTheBytesOfTheirNumbers)
{
    struct SCase
    {
        const char* m_pName;
        std::size_t m_nGroups;
    };
    for (const SCase& sCase : {SCase{"small", 5}, SCase{"below the deferred copies", 2000},
                               SCase{"past the gathering buffer", 400000}})
    {
        SCOPED_TRACE(sCase.m_pName);
        std::vector<double> vPoints(4 * sCase.m_nGroups);
        for (std::size_t i = 0; i < vPoints.size(); ++i)
            vPoints[i] = i % 4 == 3 ? 1.0 : static_cast<double>(i % 1013) * 0.25 - 7.0;
        std::vector<std::int32_t> vIndices(3 * sCase.m_nGroups);
        for (std::size_t i = 0; i < vIndices.size(); ++i)
            vIndices[i] = static_cast<std::int32_t>((i * 7919) % sCase.m_nGroups);
        std::vector<double> vThree;
        for (std::size_t i = 0; i < vPoints.size(); ++i)
        {
            if (i % 4 != 3)
                vThree.push_back(vPoints[i]);
        }
        // Eight a group: more bytes than the output's gathering buffer in the largest case.
        const CMadeNumbers cMade(8 * sCase.m_nGroups);
        std::vector<std::int32_t> vMade;
        for (std::size_t i = 0; i < cMade.GetCount(); ++i)
            vMade.push_back(CMadeNumbers::At(i));
        // Records of 23 bytes whose floats sit unaligned and out of order: three fields read as numbers
        // 2, 0 and 1 of each group, a fourth one twice, and bytes between them that are not read.
        constexpr std::size_t c_nRecord = 23;
        const std::uint16_t auiOffsets[4] = {9, 14, 1, 19};
        // The order in which a group is read: bytes 14, 1, 9 and 14 again. The field at 19, which
        // ends with the record, is written but never asked for.
        const std::uint16_t auiFields[4] = {14, 1, 9, 14};
        std::vector<char> vRecords(c_nRecord * sCase.m_nGroups, '\x5a');
        std::vector<double> vFields;
        for (std::size_t g = 0; g < sCase.m_nGroups; ++g)
        {
            for (std::size_t k = 0; k < 4; ++k)
            {
                // Every third group has a negative zero in its field at byte 1. Comparison with ==
                // takes it for plain zero, so the sign is checked separately below.
                const float f = k == 2 && g % 3 == 0 ? -0.0f : static_cast<float>(g % 977) * -0.1f + 0.3f * k;
                std::memcpy(vRecords.data() + g * c_nRecord + auiOffsets[k], &f, sizeof(float));
            }
            for (std::size_t k = 0; k < 4; ++k)
            {
                // Copied by memcpy because the floats are not aligned. Widening a float to double
                // is exact, so the view must give equal numbers.
                float f = 0.0f;
                std::memcpy(&f, vRecords.data() + g * c_nRecord + auiFields[k], sizeof(float));
                vFields.push_back(f);
            }
        }

        // Builds the same tree with arrays of its own or with views. The views refer to vPoints,
        // vRecords, vIndices and cMade, which therefore have to stay alive and unchanged as long
        // as the tree is in use.
        const auto MakeTree = [&](bool bViews)
        {
            CFbxRecordTree cTree = MakeEveryType();
            CFbxRecord& rMesh = cTree.GetRoot().AddChild("Mesh");
            // The second argument counts the numbers read, not the doubles in memory: 5 groups
            // give 15 numbers, taken 3 at a time from 20 doubles in steps of 4.
            rMesh.AddChild("Vertices")
                .AddValue(bViews ? CFbxValue::DoubleArrayView(vPoints.data(), vThree.size(), 3, 4)
                                 : CFbxValue::DoubleArray(vThree));
            rMesh.AddChild("UV").AddValue(
                bViews ? CFbxValue::DoubleArrayView(vPoints.data(), vPoints.size(), 2, 2)
                       : CFbxValue::DoubleArray(vPoints));
            rMesh.AddChild("Colors").AddValue(
                bViews ? CFbxValue::FloatFieldsView(vRecords.data(), sCase.m_nGroups, c_nRecord, auiFields, 4)
                       : CFbxValue::DoubleArray(vFields));
            rMesh.AddChild("UVIndex").AddValue(
                bViews ? CFbxValue::Int32ArrayView(vIndices.data(), vIndices.size())
                       : CFbxValue::Int32Array(vIndices));
            rMesh.AddChild("Made").AddValue(bViews ? CFbxValue::Int32SourceView(cMade)
                                                   : CFbxValue::Int32Array(vMade));
            rMesh.AddChild("After").AddValue(CFbxValue::String("tail"));
            return cTree;
        };
        const CFbxRecordTree cHeld = MakeTree(false);
        const CFbxRecordTree cViewed = MakeTree(true);
        const CFbxRecord& rViewedMesh = *cViewed.GetRoot().FindChild("Mesh");
        std::vector<double> vRead;
        ASSERT_TRUE(rViewedMesh.FindChild("Vertices")->GetValue(0).GetArray(vRead));
        EXPECT_EQ(vRead, vThree);
        EXPECT_EQ(rViewedMesh.FindChild("Vertices")->GetValue(0), CFbxValue::DoubleArray(vThree));
        EXPECT_NE(rViewedMesh.FindChild("UV")->GetValue(0), CFbxValue::DoubleArray(vThree));
        const CFbxValue& cColors = rViewedMesh.FindChild("Colors")->GetValue(0);
        EXPECT_EQ(cColors, CFbxValue::DoubleArray(vFields));
        EXPECT_EQ(cColors.GetContiguousData(), nullptr);
        // A stretch that starts and ends inside groups.
        const std::size_t nFirst = vFields.size() / 2 + 1;
        // With 5 groups there are 20 numbers, and the stretch is 11 to 16, counted from 0: from
        // the last number of group 2 to the first of group 4. It includes number 13, the negative
        // zero of group 3.
        const std::size_t nCount = std::min<std::size_t>(6, vFields.size() - nFirst);
        std::vector<double> vStretch(nCount);
        cColors.CopyElements(nFirst, nCount, vStretch.data());
        for (std::size_t i = 0; i < nCount; ++i)
        {
            EXPECT_EQ(std::signbit(vStretch[i]), std::signbit(vFields[nFirst + i])) << i;
            EXPECT_EQ(vStretch[i], vFields[nFirst + i]) << i;
        }
        const CFbxValue& cMadeView = rViewedMesh.FindChild("Made")->GetValue(0);
        EXPECT_EQ(cMadeView.GetContiguousData(), nullptr);
        EXPECT_EQ(cMadeView.GetArraySize(), vMade.size());
        EXPECT_EQ(cMadeView, CFbxValue::Int32Array(vMade));
        std::vector<int> vMadeRead;
        ASSERT_TRUE(cMadeView.GetArray(vMadeRead));
        // GetArray() fills ints, while vMade holds std::int32_t; the form with both ends also
        // fails when the lengths differ.
        EXPECT_TRUE(std::equal(vMadeRead.begin(), vMadeRead.end(), vMade.begin(), vMade.end()));

        CFbxBinaryWriter::SOptions sStored;
        sStored.m_nCompressFrom = SIZE_MAX;
        CFbxBinaryWriter::SOptions sPacked;
        sPacked.m_iLevel = 1;
        for (const CFbxBinaryWriter::SOptions& sOptions : {sStored, sPacked})
        {
            SCOPED_TRACE(sOptions.m_nCompressFrom == SIZE_MAX ? "stored" : "deflated");
            // The bytes of the held arrays are the yardstick for four runs: one and 16 threads,
            // each into memory and into an output.
            std::string strHeld;
            std::string strError;
            ASSERT_TRUE(CFbxBinaryWriter::Write(cHeld, 7400, sOptions, strHeld, strError)) << strError;
            for (const int nThreads : {1, 16})
            {
                SCOPED_TRACE(nThreads);
                const auto WriteViews = [&]
                {
                    std::string strBytes;
                    std::string strWhy;
                    EXPECT_TRUE(CFbxBinaryWriter::Write(cViewed, 7400, sOptions, strBytes, strWhy)) << strWhy;
                    return strBytes;
                };
                // Compared inside EXPECT_TRUE, so a difference doesn't print two files of many
                // megabytes.
                EXPECT_TRUE(OnThreads(nThreads, WriteViews) == strHeld);
                const auto WriteOutput = [&]
                {
                    CFbxMemoryOutput cOutput;
                    std::string strWhy;
                    EXPECT_TRUE(CFbxBinaryWriter::Write(cViewed, 7400, sOptions, cOutput, strWhy)) << strWhy;
                    return cOutput.GetBytes();
                };
                EXPECT_TRUE(OnThreads(nThreads, WriteOutput) == strHeld);
            }
        }
    }
}

// A view of polygon corners marks each polygon's last corner as -1 - its point, in any stretch of the
// corners that is copied: polygons of one corner and more, and polygons without corners (left open as
// a mesh is built), which mark the corner before them once more.
TEST(FbxBinaryWriter, PolygonCornerViewsMarkEachPolygonsLastCornerInAnyStretch)
{
    struct SCase
    {
        const char* m_pName;
        std::vector<std::int32_t> m_vCorners;
        // The index in m_vCorners at which each polygon starts. A polygon ends where the next one
        // starts, the last one at the end of the corners.
        std::vector<std::int32_t> m_vStarts;
        std::vector<std::int32_t> m_vExpected;
    };
    // Marking is -1 - x, which undoes itself when done twice. In the first case the polygons end
    // at corners 2 and 6, so points 2 and 5 become -3 and -6. In the third the empty polygon
    // starts and ends at 3: corner 2 is marked for the triangle and again for the empty one, so it
    // is 2 once more. In the fourth the same happens to the last corner, which goes from 3 to -4
    // and back.
    const SCase aCases[] = {
        {"triangle and quad", {0, 1, 2, 2, 3, 4, 5}, {0, 3}, {0, 1, -3, 2, 3, 4, -6}},
        {"single corners", {7, 8, 9}, {0, 1, 2}, {-8, -9, -10}},
        {"empty polygon between", {0, 1, 2, 3, 4, 5}, {0, 3, 3}, {0, 1, 2, 3, 4, -6}},
        {"empty polygon at the end", {0, 1, 2, 3}, {0, 4}, {0, 1, 2, 3}},
        {"no polygons", {}, {}, {}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        const CFbxValue cView = CFbxValue::PolygonIndexView(sCase.m_vCorners.data(), sCase.m_vCorners.size(),
                                                            sCase.m_vStarts.data(), sCase.m_vStarts.size());
        EXPECT_EQ(cView.GetContiguousData(), nullptr);
        std::vector<int> vWhole;
        ASSERT_TRUE(cView.GetArray(vWhole));
        EXPECT_EQ(std::vector<std::int32_t>(vWhole.begin(), vWhole.end()), sCase.m_vExpected);
        const std::size_t nCorners = sCase.m_vCorners.size();
        // Tries every start with every length, 28 stretches for 7 corners, so copies also begin
        // and end inside polygons and must still find the right marks. Without corners the loops
        // do nothing and only the whole read above counts.
        for (std::size_t nFirst = 0; nFirst < nCorners; ++nFirst)
        {
            for (std::size_t nCount = 1; nFirst + nCount <= nCorners; ++nCount)
            {
                std::vector<std::int32_t> vStretch(nCount);
                cView.CopyElements(nFirst, nCount, vStretch.data());
                EXPECT_EQ(vStretch, std::vector<std::int32_t>(sCase.m_vExpected.begin() + nFirst,
                                                              sCase.m_vExpected.begin() + nFirst + nCount))
                    << nFirst << " " << nCount;
            }
        }
    }
}
