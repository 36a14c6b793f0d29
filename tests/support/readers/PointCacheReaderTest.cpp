#include "tests/support/readers/PointCacheReader.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using dvreaders::EPointCacheData;
using dvreaders::SPc2Cache;
using dvreaders::SPointCache;
using dvreaders::SPointCacheData;
using dvreaders::SPointCacheDescription;

namespace
{
using Bytes = std::vector<unsigned char>;

// The pieces the byte tables are typed with: ids and texts as their characters, numbers big-endian (the
// IFF data) or little-endian (PC2), fill as zeros.
Bytes Chars(const char* sz, std::size_t uiCount)
{
    return Bytes(sz, sz + uiCount);
}
Bytes Id(const char* sz)
{
    return Chars(sz, 4);
}
Bytes Id8(const char* sz)
{
    // Made at its whole size: growing a short vector trips a false bounds warning of the optimiser.
    Bytes v(8, 0);
    std::copy(sz, sz + 4, v.begin());
    return v;
}
Bytes Zero(std::size_t uiCount)
{
    return Bytes(uiCount, 0);
}
Bytes Be32(std::uint32_t u)
{
    return {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
            static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
}
Bytes Be64(std::uint64_t u)
{
    Bytes v(8, 0);
    for (int i = 0; i < 8; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<unsigned char>(u >> (56 - 8 * i));
    return v;
}
Bytes BeFloat(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return Be32(u);
}
Bytes BeDouble(double d)
{
    std::uint64_t u = 0;
    std::memcpy(&u, &d, 8);
    return Be64(u);
}
Bytes Le32(std::uint32_t u)
{
    return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
            static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
}
Bytes LeFloat(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return Le32(u);
}

Bytes Join(std::initializer_list<Bytes> lParts)
{
    Bytes v;
    for (const Bytes& vPart : lParts)
        v.insert(v.end(), vPart.begin(), vPart.end());
    return v;
}

// The small cache: "trunk", two float points, and "leaves", one double point, at ticks 250 and 500
// (frames 1 and 2 at 250 ticks a frame). Frame k moves the points by k.
Bytes Trunk4(int k)
{
    return Join(
        {BeFloat(1.0f + k), BeFloat(2.0f), BeFloat(3.0f), BeFloat(4.0f), BeFloat(5.0f + k), BeFloat(6.0f)});
}
Bytes Leaves(int k)
{
    return Join({BeDouble(0.5), BeDouble(0.25 + k), BeDouble(-1.0)});
}

// 32-bit form: the header group (8 + 40 bytes).
Bytes Header4(std::uint32_t uiStart, std::uint32_t uiEnd)
{
    return Join({Id("FOR4"), Be32(40), Id("CACH"), Id("VRSN"), Be32(4), Chars("0.1", 4), Id("STIM"), Be32(4),
                 Be32(uiStart), Id("ETIM"), Be32(4), Be32(uiEnd)});
}
// A time group: 8 + 136 bytes with its TIME, 8 + 124 without.
Bytes Group4(int k, bool bTimed, std::uint32_t uiTime)
{
    return Join({Id("FOR4"),
                 Be32(bTimed ? 136 : 124),
                 Id("MYCH"),
                 bTimed ? Join({Id("TIME"), Be32(4), Be32(uiTime)}) : Bytes(),
                 Id("CHNM"),
                 Be32(6),
                 Chars("trunk", 6),
                 Zero(2),
                 Id("SIZE"),
                 Be32(4),
                 Be32(2),
                 Id("FVCA"),
                 Be32(24),
                 Trunk4(k),
                 Id("CHNM"),
                 Be32(7),
                 Chars("leaves", 7),
                 Zero(1),
                 Id("SIZE"),
                 Be32(4),
                 Be32(1),
                 Id("DVCA"),
                 Be32(24),
                 Leaves(k)});
}

// 64-bit form: 8-byte ids and sizes, data filled to 8. The header group is 16 + 76 bytes.
Bytes Header8(std::uint32_t uiStart, std::uint32_t uiEnd)
{
    return Join({Id8("FOR8"), Be64(76), Id("CACH"), Id8("VRSN"), Be64(4), Chars("0.1", 4), Zero(4),
                 Id8("STIM"), Be64(4), Be32(uiStart), Zero(4), Id8("ETIM"), Be64(4), Be32(uiEnd), Zero(4)});
}
// A time group: 16 + 204 bytes with its TIME, 16 + 180 without.
Bytes Group8(int k, bool bTimed, std::uint32_t uiTime)
{
    return Join({Id8("FOR8"),       Be64(bTimed ? 204 : 180),
                 Id("MYCH"),        bTimed ? Join({Id8("TIME"), Be64(4), Be32(uiTime), Zero(4)}) : Bytes(),
                 Id8("CHNM"),       Be64(6),
                 Chars("trunk", 6), Zero(2),
                 Id8("SIZE"),       Be64(4),
                 Be32(2),           Zero(4),
                 Id8("FVCA"),       Be64(24),
                 Trunk4(k),         Id8("CHNM"),
                 Be64(7),           Chars("leaves", 7),
                 Zero(1),           Id8("SIZE"),
                 Be64(4),           Be32(1),
                 Zero(4),           Id8("DVCA"),
                 Be64(24),          Leaves(k)});
}

Bytes OneFile(bool b64)
{
    return b64 ? Join({Header8(250, 500), Group8(0, true, 250), Group8(1, true, 500)})
               : Join({Header4(250, 500), Group4(0, true, 250), Group4(1, true, 500)});
}
Bytes FrameFile(bool b64, int k)
{
    const std::uint32_t uiTime = 250 * (k + 1);
    return b64 ? Join({Header8(uiTime, uiTime), Group8(k, false, 0)})
               : Join({Header4(uiTime, uiTime), Group4(k, false, 0)});
}

std::string Description(const std::string& strType, const std::string& strFormat)
{
    return "<?xml version=\"1.0\"?>\n<Autodesk_Cache_File>\n"
           "  <cacheType Type=\"" +
           strType + "\" Format=\"" + strFormat +
           "\"/>\n"
           "  <time Range=\"250-500\"/>\n"
           "  <cacheTimePerFrame TimePerFrame=\"250\"/>\n"
           "  <cacheVersion Version=\"2.0\"/>\n"
           "  <extra>a note</extra>\n"
           "  <Channels>\n"
           "    <channel0 ChannelName=\"trunk\" ChannelType=\"FloatVectorArray\" "
           "ChannelInterpretation=\"positions\" "
           "SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"250\" EndTime=\"500\"/>\n"
           "    <channel1 ChannelName=\"leaves\" ChannelType=\"DoubleVectorArray\" "
           "SamplingType=\"Irregular\" SamplingRate=\"250\" StartTime=\"250\" EndTime=\"500\"/>\n"
           "  </Channels>\n</Autodesk_Cache_File>\n";
}

SPointCacheDescription Parsed(bool bPerFrame, bool b64)
{
    SPointCacheDescription sDescription;
    std::string strError;
    EXPECT_TRUE(dvreaders::ReadPointCacheDescription(
        Description(bPerFrame ? "OneFilePerFrame" : "OneFile", b64 ? "mcx" : "mcc"), sDescription, strError))
        << strError;
    return sDescription;
}

bool ReadData(const Bytes& vBytes, const SPointCacheDescription& sDescription, SPointCacheData& sData,
              std::string& strError)
{
    strError.clear();
    return dvreaders::ReadPointCacheData(vBytes.data(), vBytes.size(), sDescription, sData, strError);
}

void ExpectFrame(const dvreaders::SPointCacheFrame& sFrame, int k)
{
    EXPECT_EQ(sFrame.m_nTime, 250 * (k + 1));
    ASSERT_EQ(sFrame.m_vSamples.size(), 2u);
    const dvreaders::SPointCacheSample& sTrunk = sFrame.m_vSamples[0];
    EXPECT_EQ(sTrunk.m_strChannel, "trunk");
    EXPECT_EQ(sTrunk.m_eType, EPointCacheData::FloatVectorArray);
    EXPECT_EQ(sTrunk.m_uiPoints, 2u);
    EXPECT_EQ(sTrunk.m_vFloats, (std::vector<float>{1.0f + k, 2, 3, 4, 5.0f + k, 6}));
    EXPECT_TRUE(sTrunk.m_vDoubles.empty());
    const dvreaders::SPointCacheSample& sLeaves = sFrame.m_vSamples[1];
    EXPECT_EQ(sLeaves.m_strChannel, "leaves");
    EXPECT_EQ(sLeaves.m_eType, EPointCacheData::DoubleVectorArray);
    EXPECT_EQ(sLeaves.m_uiPoints, 1u);
    EXPECT_EQ(sLeaves.m_vDoubles, (std::vector<double>{0.5, 0.25 + k, -1.0}));
}

std::string AsText(const Bytes& v)
{
    return std::string(v.begin(), v.end());
}

// The PC2 file of 3 points and 2 samples, start frame 1, one sample a frame.
Bytes Pc2(std::uint32_t uiPoints = 3, std::uint32_t uiSamples = 2)
{
    Bytes v = Join(
        {Chars("POINTCACHE2", 12), Le32(1), Le32(uiPoints), LeFloat(1.0f), LeFloat(1.0f), Le32(uiSamples)});
    for (int nSample = 0; nSample < 2; ++nSample)
        for (int nPoint = 0; nPoint < 3; ++nPoint)
            for (int c = 0; c < 3; ++c)
            {
                const Bytes vValue = LeFloat(static_cast<float>(100 * nSample + 10 * nPoint + c));
                v.insert(v.end(), vValue.begin(), vValue.end());
            }
    return v;
}

bool ReadPc2(const Bytes& vBytes, SPc2Cache& sCache, std::string& strError)
{
    strError.clear();
    return dvreaders::ReadPc2(vBytes.data(), vBytes.size(), sCache, strError);
}
} // namespace

TEST(PointCacheReaderTest, ReadsTheDescription)
{
    const SPointCacheDescription sDescription = Parsed(true, true);
    EXPECT_EQ(sDescription.m_strRoot, "Autodesk_Cache_File");
    EXPECT_TRUE(sDescription.m_bOneFilePerFrame);
    EXPECT_EQ(sDescription.m_strFormat, "mcx");
    EXPECT_TRUE(sDescription.Is64Bit());
    EXPECT_EQ(sDescription.m_nStartTime, 250);
    EXPECT_EQ(sDescription.m_nEndTime, 500);
    EXPECT_EQ(sDescription.m_nTimePerFrame, 250);
    EXPECT_EQ(sDescription.m_strVersion, "2.0");
    ASSERT_EQ(sDescription.m_vChannels.size(), 2u);
    EXPECT_EQ(sDescription.m_vChannels[0].m_strName, "trunk");
    EXPECT_EQ(sDescription.m_vChannels[0].m_eType, EPointCacheData::FloatVectorArray);
    EXPECT_EQ(sDescription.m_vChannels[0].m_strInterpretation, "positions");
    EXPECT_TRUE(sDescription.m_vChannels[0].m_bRegular);
    EXPECT_EQ(sDescription.m_vChannels[0].m_nSamplingRate, 250);
    EXPECT_EQ(sDescription.m_vChannels[1].m_strName, "leaves");
    EXPECT_EQ(sDescription.m_vChannels[1].m_eType, EPointCacheData::DoubleVectorArray);
    EXPECT_EQ(sDescription.m_vChannels[1].m_strInterpretation, "");
    EXPECT_FALSE(sDescription.m_vChannels[1].m_bRegular);
    EXPECT_EQ(sDescription.m_vChannels[1].m_nStartTime, 250);
    EXPECT_EQ(sDescription.m_vChannels[1].m_nEndTime, 500);
    EXPECT_FALSE(Parsed(false, false).m_bOneFilePerFrame);
    EXPECT_FALSE(Parsed(false, false).Is64Bit());
}

TEST(PointCacheReaderTest, RejectsBrokenDescriptions)
{
    const std::string strGood = Description("OneFile", "mcc");
    struct SCase
    {
        const char* m_szFrom;
        const char* m_szTo;
    };
    const SCase aCases[] = {
        {"Type=\"OneFile\"", "Type=\"OneFilePerGeometry\""},
        {"Format=\"mcc\"", "Format=\"mc\""},
        {"Range=\"250-500\"", "Range=\"500-250\""},
        {"Range=\"250-500\"", "Range=\"250\""},
        {"Range=\"250-500\"", "Range=\"250-99999999999\""},
        {"TimePerFrame=\"250\"", "TimePerFrame=\"0\""},
        {"TimePerFrame=\"250\"", "TimePerFrame=\"25x\""},
        {"ChannelName=\"leaves\"", "ChannelName=\"trunk\""},
        {"ChannelName=\"leaves\"", "ChannelName=\"\""},
        {"ChannelType=\"FloatVectorArray\"", "ChannelType=\"FloatArray\""},
        {"SamplingType=\"Regular\"", "SamplingType=\"Sometimes\""},
        {"SamplingRate=\"250\" StartTime=\"250\" EndTime=\"500\"/>\n    <channel1",
         "SamplingRate=\"-1\" StartTime=\"250\" EndTime=\"500\"/>\n    <channel1"},
        {"StartTime=\"250\" EndTime=\"500\"/>\n  </Channels>",
         "StartTime=\"600\" EndTime=\"500\"/>\n  </Channels>"},
        {"<channel1", "<channel2"},
        {" EndTime=\"500\"/>\n  </Channels>", "/>\n  </Channels>"},
        {"<cacheType", "<cacheKind"},
        {"<extra>a note</extra>", "<surprise/>"},
        {"</Autodesk_Cache_File>", ""},
    };
    for (const SCase& sCase : aCases)
    {
        std::string strXml = strGood;
        const std::size_t uiAt = strXml.find(sCase.m_szFrom);
        ASSERT_NE(uiAt, std::string::npos) << sCase.m_szFrom;
        strXml.replace(uiAt, std::strlen(sCase.m_szFrom), sCase.m_szTo);
        SPointCacheDescription sDescription;
        std::string strError;
        EXPECT_FALSE(dvreaders::ReadPointCacheDescription(strXml, sDescription, strError)) << sCase.m_szTo;
        EXPECT_FALSE(strError.empty()) << sCase.m_szTo;
    }
    SPointCacheDescription sDescription;
    std::string strError;
    const std::string strNoChannels = "<r><cacheType Type=\"OneFile\" Format=\"mcc\"/><time Range=\"0-0\"/>"
                                      "<cacheTimePerFrame TimePerFrame=\"1\"/><Channels/></r>";
    EXPECT_FALSE(dvreaders::ReadPointCacheDescription(strNoChannels, sDescription, strError));
    EXPECT_FALSE(dvreaders::ReadPointCacheDescription("", sDescription, strError));
}

TEST(PointCacheReaderTest, ReadsOneFileInBothForms)
{
    for (bool b64 : {false, true})
    {
        SCOPED_TRACE(b64 ? "FOR8" : "FOR4");
        const Bytes vFile = OneFile(b64);
        EXPECT_EQ(vFile.size(), b64 ? 532u : 336u);
        SPointCacheData sData;
        std::string strError;
        ASSERT_TRUE(ReadData(vFile, Parsed(false, b64), sData, strError)) << strError;
        EXPECT_EQ(sData.m_b64Bit, b64);
        EXPECT_EQ(sData.m_strVersion, "0.1");
        EXPECT_EQ(sData.m_nStartTime, 250);
        EXPECT_EQ(sData.m_nEndTime, 500);
        ASSERT_EQ(sData.m_vFrames.size(), 2u);
        ExpectFrame(sData.m_vFrames[0], 0);
        ExpectFrame(sData.m_vFrames[1], 1);

        // The other form's description refuses the data.
        EXPECT_FALSE(ReadData(vFile, Parsed(false, !b64), sData, strError));
        EXPECT_NE(strError.find(b64 ? "FOR8" : "FOR4"), std::string::npos) << strError;
        // A file of one frame holds one group.
        EXPECT_FALSE(ReadData(vFile, Parsed(true, b64), sData, strError));
    }
}

TEST(PointCacheReaderTest, ReadsFilesPerFrameAndOneFileFromTheirDescriptions)
{
    const dvtest::TempDir cDir;
    for (bool b64 : {false, true})
    {
        SCOPED_TRACE(b64 ? "FOR8" : "FOR4");
        const char* szFormat = b64 ? "mcx" : "mcc";
        const std::string strPerFrame = cDir.WriteFile(std::string("frames_") + szFormat + ".xml",
                                                       Description("OneFilePerFrame", szFormat));
        const std::string strBase = cDir.File(std::string("frames_") + szFormat);
        EXPECT_EQ(dvreaders::PointCacheFrameFileName(strBase, Parsed(true, b64), 500),
                  strBase + "Frame2." + szFormat);
        EXPECT_EQ(dvreaders::PointCacheFrameFileName(strBase, Parsed(true, b64), 375),
                  strBase + "Frame1Tick125." + szFormat);
        cDir.WriteFile(std::string("frames_") + szFormat + "Frame1." + szFormat, AsText(FrameFile(b64, 0)));
        SPointCache sCache;
        std::string strError;
        // The second frame's file is missing.
        EXPECT_FALSE(dvreaders::ReadPointCacheFiles(strPerFrame, sCache, strError));
        EXPECT_NE(strError.find("Frame2"), std::string::npos) << strError;
        cDir.WriteFile(std::string("frames_") + szFormat + "Frame2." + szFormat, AsText(FrameFile(b64, 1)));
        ASSERT_TRUE(dvreaders::ReadPointCacheFiles(strPerFrame, sCache, strError)) << strError;
        ASSERT_EQ(sCache.m_vFrames.size(), 2u);
        ExpectFrame(sCache.m_vFrames[0], 0);
        ExpectFrame(sCache.m_vFrames[1], 1);
        // A frame's file that holds another frame's time.
        cDir.WriteFile(std::string("frames_") + szFormat + "Frame2." + szFormat, AsText(FrameFile(b64, 0)));
        EXPECT_FALSE(dvreaders::ReadPointCacheFiles(strPerFrame, sCache, strError));

        const std::string strOne =
            cDir.WriteFile(std::string("one_") + szFormat + ".xml", Description("OneFile", szFormat));
        cDir.WriteFile(std::string("one_") + szFormat + "." + szFormat, AsText(OneFile(b64)));
        ASSERT_TRUE(dvreaders::ReadPointCacheFiles(strOne, sCache, strError)) << strError;
        ASSERT_EQ(sCache.m_vFrames.size(), 2u);
        ExpectFrame(sCache.m_vFrames[1], 1);
        EXPECT_EQ(sCache.m_sDescription.m_vChannels.size(), 2u);
    }
}

TEST(PointCacheReaderTest, RejectsEveryTruncationAndTrailingBytes)
{
    for (bool b64 : {false, true})
        for (bool bPerFrame : {false, true})
        {
            SCOPED_TRACE(std::string(b64 ? "FOR8" : "FOR4") + (bPerFrame ? " per frame" : " one file"));
            const Bytes vFile = bPerFrame ? FrameFile(b64, 1) : OneFile(b64);
            const SPointCacheDescription sDescription = Parsed(bPerFrame, b64);
            SPointCacheData sData;
            std::string strError;
            ASSERT_TRUE(ReadData(vFile, sDescription, sData, strError)) << strError;
            for (std::size_t uiSize = 0; uiSize < vFile.size(); ++uiSize)
            {
                const Bytes vShort(vFile.begin(), vFile.begin() + static_cast<long>(uiSize));
                EXPECT_FALSE(ReadData(vShort, sDescription, sData, strError)) << uiSize << " bytes";
                EXPECT_FALSE(strError.empty()) << uiSize << " bytes";
            }
            for (std::size_t uiMore : {1u, 4u, 8u, 16u})
            {
                Bytes vLong = vFile;
                vLong.resize(vLong.size() + uiMore, 0);
                EXPECT_FALSE(ReadData(vLong, sDescription, sData, strError)) << uiMore << " bytes more";
            }
        }
}

TEST(PointCacheReaderTest, RejectsHostileData)
{
    // Each case overwrites the bytes at an offset of the one-file cache in one form.
    struct SCase
    {
        const char* m_szWhat;
        bool m_b64;
        std::size_t m_uiOffset;
        Bytes m_vBytes;
    };
    const std::size_t uiGroup4 = 48;
    const std::size_t uiGroup8 = 92;
    const SCase aCases[] = {
        {"another form id", false, 0, Id("FORM")},
        {"a header size past the end", false, 4, Be32(0x7fffffff)},
        {"a header size that leaves out ETIM", false, 4, Be32(28)},
        {"another header type", false, 8, Id("HEAD")},
        {"STIM after ETIM", false, 32, Be32(501)},
        {"a VRSN without its NUL", false, 20, Chars("0.12", 4)},
        {"a VRSN of 3 bytes", false, 16, Be32(3)},
        {"a group size past the end", false, uiGroup4 + 4, Be32(0xfffffff0)},
        {"a TIME outside STIM..ETIM", false, uiGroup4 + 20, Be32(600)},
        {"a TIME of 5 bytes", false, uiGroup4 + 16, Be32(5)},
        {"a chunk size past its group", false, uiGroup4 + 28, Be32(0x7fffffff)},
        {"an unknown channel", false, uiGroup4 + 32, Chars("trunc", 6)},
        {"a name without its NUL", false, uiGroup4 + 32, Chars("trunks", 6)},
        {"a fill byte that is not zero", false, uiGroup4 + 38, Bytes{1}},
        {"a point count of 2^31 - 1", false, uiGroup4 + 48, Be32(0x7fffffff)},
        {"a negative point count", false, uiGroup4 + 48, Be32(0x80000000)},
        {"one point too many", false, uiGroup4 + 48, Be32(3)},
        {"doubles for a float channel", false, uiGroup4 + 52, Id("DVCA")},
        {"an odd array size", false, uiGroup4 + 56, Be32(23)},
        {"a nested group", false, uiGroup4 + 24, Id("FOR4")},
        {"a second channel of the same name", false, uiGroup4 + 88,
         Join({Be32(6), Chars("trunk", 6), Zero(2)})},
        {"a later group of another form", false, uiGroup4 + 144, Id("FOR8")},
        {"a repeated TIME", false, uiGroup4 + 144 + 20, Be32(250)},
        {"a group of another type", false, uiGroup4 + 8, Id("MYCX")},
        {"an id that is not text", false, uiGroup4 + 12, Bytes{0, 1, 2, 3}},
        {"an 8-byte id with a non-zero tail", true, 4, Bytes{0, 0, 0, 1}},
        {"a header size past the end", true, 8, Be64(0x7fffffffffffffffull)},
        {"a header size that wraps", true, 8, Be64(0xfffffffffffffff8ull)},
        {"a chunk size that wraps", true, 20 + 8, Be64(0xfffffffffffffff0ull)},
        {"a VRSN fill byte that is not zero", true, 20 + 20, Bytes{7}},
        {"a group size that wraps", true, uiGroup8 + 8, Be64(0xffffffffffffff00ull)},
        {"a point count of 2^31 - 1", true, uiGroup8 + 20 + 48 + 16, Be32(0x7fffffff)},
        {"a SIZE fill byte that is not zero", true, uiGroup8 + 20 + 48 + 20, Bytes{1}},
        {"a data size past its group", true, uiGroup8 + 20 + 72 + 8, Be64(0x100000)},
    };
    for (const SCase& sCase : aCases)
    {
        Bytes vFile = OneFile(sCase.m_b64);
        ASSERT_LE(sCase.m_uiOffset + sCase.m_vBytes.size(), vFile.size()) << sCase.m_szWhat;
        std::copy(sCase.m_vBytes.begin(), sCase.m_vBytes.end(),
                  vFile.begin() + static_cast<long>(sCase.m_uiOffset));
        SPointCacheData sData;
        std::string strError;
        EXPECT_FALSE(ReadData(vFile, Parsed(false, sCase.m_b64), sData, strError)) << sCase.m_szWhat;
        EXPECT_FALSE(strError.empty()) << sCase.m_szWhat;
    }
}

TEST(PointCacheReaderTest, SurvivesEveryByteFlip)
{
    // Flips in the values read as other values; every other flip is refused. None may crash or allocate
    // beyond the file (the sanitizer build watches).
    for (bool b64 : {false, true})
        for (bool bPerFrame : {false, true})
        {
            const Bytes vFile = bPerFrame ? FrameFile(b64, 0) : OneFile(b64);
            const SPointCacheDescription sDescription = Parsed(bPerFrame, b64);
            for (std::size_t u = 0; u < vFile.size(); ++u)
                for (unsigned char ucMask : {0x01, 0x80, 0xff})
                {
                    Bytes vFlipped = vFile;
                    vFlipped[u] = static_cast<unsigned char>(vFlipped[u] ^ ucMask);
                    SPointCacheData sData;
                    std::string strError;
                    if (!ReadData(vFlipped, sDescription, sData, strError))
                        EXPECT_FALSE(strError.empty()) << "byte " << u;
                    else
                        EXPECT_EQ(sData.m_vFrames.size(), bPerFrame ? 1u : 2u) << "byte " << u;
                }
        }
}

TEST(PointCacheReaderTest, ReadsAPc2File)
{
    const Bytes vFile = Pc2();
    ASSERT_EQ(vFile.size(), 32u + 2 * 3 * 12);
    SPc2Cache sCache;
    std::string strError;
    ASSERT_TRUE(ReadPc2(vFile, sCache, strError)) << strError;
    EXPECT_EQ(sCache.m_nVersion, 1);
    EXPECT_EQ(sCache.m_uiPoints, 3u);
    EXPECT_EQ(sCache.m_uiSamples, 2u);
    EXPECT_EQ(sCache.m_fStartFrame, 1.0f);
    EXPECT_EQ(sCache.m_fSampleRate, 1.0f);
    ASSERT_EQ(sCache.m_vPositions.size(), 18u);
    EXPECT_EQ(sCache.At(0, 0, 0), 0.0f);
    EXPECT_EQ(sCache.At(0, 2, 1), 21.0f);
    EXPECT_EQ(sCache.At(1, 1, 2), 112.0f);
    EXPECT_EQ(sCache.At(1, 2, 2), 122.0f);

    for (std::size_t uiSize = 0; uiSize < vFile.size(); ++uiSize)
    {
        const Bytes vShort(vFile.begin(), vFile.begin() + static_cast<long>(uiSize));
        EXPECT_FALSE(ReadPc2(vShort, sCache, strError)) << uiSize << " bytes";
        EXPECT_FALSE(strError.empty()) << uiSize << " bytes";
    }
}

TEST(PointCacheReaderTest, RejectsHostilePc2Files)
{
    struct SCase
    {
        const char* m_szWhat;
        std::size_t m_uiOffset;
        Bytes m_vBytes;
    };
    const SCase aCases[] = {
        {"another signature", 0, Chars("POINTCACHE3", 11)},
        {"no NUL after the signature", 11, Bytes{' '}},
        {"version 2", 12, Le32(2)},
        {"a point count of 2^31 - 1", 16, Le32(0x7fffffff)},
        {"a point count of 2^31", 16, Le32(0x80000000)},
        {"one point more", 16, Le32(4)},
        {"one point fewer", 16, Le32(2)},
        {"a sample count of 2^31 - 1", 28, Le32(0x7fffffff)},
        {"a negative sample count", 28, Le32(0xffffffff)},
        {"one sample fewer", 28, Le32(1)},
        {"no points and no samples", 16, Join({Le32(0), LeFloat(1.0f), LeFloat(1.0f), Le32(0)})},
        {"a sample rate of 0", 24, LeFloat(0.0f)},
        {"a negative sample rate", 24, LeFloat(-1.0f)},
        {"a start frame that is not a number", 20, Le32(0x7fc00000)},
        {"an infinite sample rate", 24, Le32(0x7f800000)},
    };
    for (const SCase& sCase : aCases)
    {
        Bytes vFile = Pc2();
        std::copy(sCase.m_vBytes.begin(), sCase.m_vBytes.end(),
                  vFile.begin() + static_cast<long>(sCase.m_uiOffset));
        SPc2Cache sCache;
        std::string strError;
        EXPECT_FALSE(ReadPc2(vFile, sCache, strError)) << sCase.m_szWhat;
        EXPECT_FALSE(strError.empty()) << sCase.m_szWhat;
        EXPECT_TRUE(sCache.m_vPositions.empty()) << sCase.m_szWhat;
    }
    // Counts whose product wraps 64 bits, over a header alone.
    Bytes vHeader = Pc2();
    vHeader.resize(32);
    for (const auto& [uiPoints, uiSamples] : {std::pair<std::uint32_t, std::uint32_t>{0x7fffffff, 0x7fffffff},
                                              {0x40000000, 0x40000000},
                                              {1, 0x7fffffff}})
    {
        const Bytes vPoints = Le32(uiPoints);
        const Bytes vSamples = Le32(uiSamples);
        std::copy(vPoints.begin(), vPoints.end(), vHeader.begin() + 16);
        std::copy(vSamples.begin(), vSamples.end(), vHeader.begin() + 28);
        SPc2Cache sCache;
        std::string strError;
        EXPECT_FALSE(ReadPc2(vHeader, sCache, strError)) << uiPoints << " × " << uiSamples;
    }
    // A header alone is a valid empty cache when it counts no samples.
    const Bytes vEmpty =
        Join({Chars("POINTCACHE2", 12), Le32(1), Le32(3), LeFloat(0.0f), LeFloat(1.0f), Le32(0)});
    SPc2Cache sCache;
    std::string strError;
    EXPECT_TRUE(ReadPc2(vEmpty, sCache, strError)) << strError;
    Bytes vLong = Pc2();
    vLong.push_back(0);
    EXPECT_FALSE(ReadPc2(vLong, sCache, strError));
}
