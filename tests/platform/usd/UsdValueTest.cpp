// The text of USD values: floats as "%g" prints them, tuples, strings, asset paths and arrays formatted
// on any number of threads.

#include "platform/usd/UsdValue.h"
#include "platform/usd/UsdLayer.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The reference text comes from the C library: six significant digits with trailing zeros dropped.
// Widening a float to double is exact, so nothing is rounded before the formatting.
std::string Printf(float f)
{
    char acText[64];
    std::snprintf(acText, sizeof(acText), "%g", static_cast<double>(f));
    return acText;
}

TEST(UsdValue, FloatsReadAsPrintfGeneralFormatPrintsThem)
{
    // Many of these lie about the two points where %g changes to an exponent, below 1e-4 and from
    // 1e6 on: 999999.4 reads 999999, while 999999.6 rounds up to 1e+06.
    const float afCases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.2f, 1e-4f, 9.99999e-5f, 123456.f, 999999.4f,
                             999999.6f, 1e6f, 0.3048f, 1609.344f, 1e-5f, 3.14159265f, 0.5f, 100000.f,
                             12345.65f, 2.5e-4f, 65504.0f, 1.17549e-38f, 3e38f, 0.999999f,
                             // Exact ties of the sixth digit round to even; 999999.5 carries into a seventh.
                             123456.5f, 123457.5f, 100000.5f, 999999.5f, -0.03125f, 1.0009765625f,
                             9.99995e-5f, 0.000999999f, 5.5e-4f};
    for (const float f : afCases)
        EXPECT_EQ(dvusd::Float(f), Printf(f)) << f;
    // The fixed seed lets a failing run be repeated with the same standard library.
    std::mt19937 cRandom(20261219);
    std::uniform_real_distribution<float> cMantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> cExponent(-8, 9);
    // Differences are counted and checked once, so that a broad failure gives one message instead
    // of thousands.
    int nDiffer = 0;
    for (int i = 0; i < 200000; ++i)
    {
        // The scale runs from 2^-24 to 2^27 in steps of 2^3, which reaches well into the exponent
        // form on both sides.
        const float f = std::ldexp(cMantissa(cRandom), 3 * cExponent(cRandom));
        nDiffer += dvusd::Float(f) == Printf(f) ? 0 : 1;
    }
    EXPECT_EQ(nDiffer, 0);
    // Every binade of the short path, strided through its mantissas.
    nDiffer = 0;
    for (int nExponent = -15; nExponent <= 20; ++nExponent)
    {
        // The odd step varies the low mantissa bits too and gives 2050 values for each exponent.
        for (std::uint32_t uiMantissa = 0; uiMantissa < (1u << 23); uiMantissa += 4093)
        {
            // Exact in float: uiMantissa / 2^23 fills just the 23 bits below the leading one.
            const float f = std::ldexp(1.0f + static_cast<float>(uiMantissa) / 8388608.0f, nExponent);
            nDiffer += dvusd::Float(f) == Printf(f) ? 0 : 1;
        }
    }
    EXPECT_EQ(nDiffer, 0);
    EXPECT_EQ(dvusd::Float(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(dvusd::Float(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(UsdValue, StringsAssetsTuplesAndMatrices)
{
    // A control byte without a short escape is written as a backslash, x and two hex digits.
    EXPECT_EQ(dvusd::Quote("a \"b\"\\\n\x01"), "\"a \\\"b\\\"\\\\\\n\\x01\"");
    EXPECT_EQ(dvusd::AssetPath("tex/bark.png"), "@tex/bark.png@");
    // A path that holds an @ goes between triple @ marks, and a triple @ inside it takes a
    // backslash so that it does not end the path early.
    EXPECT_EQ(dvusd::AssetPath("a@b"), "@@@a@b@@@");
    EXPECT_EQ(dvusd::AssetPath("a@@@b"), "@@@a\\@@@b@@@");
    EXPECT_EQ(dvusd::Float3(1.0f, -0.5f, 2e7f), "(1, -0.5, 2e+07)");
    // Each part is rounded to half precision before it is printed: 0.1 becomes 0.0999756, and
    // 70000 is held at 65504, the largest finite half.
    EXPECT_EQ(dvusd::Quath(1.0f, 0.1f, 0.0f, 70000.0f), "(1, 0.0999756, 0, 65504)");
    // The sixteen numbers are taken row by row, so elements 12 to 15 become the last tuple.
    const double adRows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, 2, 3, 1};
    EXPECT_EQ(dvusd::Matrix4d(adRows), "( (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0.5, 2, 3, 1) )");
    EXPECT_EQ(dvusd::StringArray({"a", "b c"}), "[\"a\", \"b c\"]");
    EXPECT_EQ(dvusd::IntArray(std::vector<std::int32_t>()), "[]");
}

TEST(UsdValue, LargeArraysAreTheSameTextOnOneAndSixteenThreads)
{
    // 100003 tuples do not divide evenly among sixteen threads: 16 * 6250 leaves 3 over.
    std::vector<float> vValues(3 * 100003);
    for (std::size_t i = 0; i < vValues.size(); ++i)
        vValues[i] = static_cast<float>(i) * 0.37f - 1000.0f;
    // The thread count set below outlives the test, so the old one is kept here and put back after
    // the second formatting.
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    const std::string strOne = dvusd::TupleArray(vValues.data(), vValues.size() / 3, 3);
    omp_set_num_threads(16);
    const std::string strSixteen = dvusd::TupleArray(vValues.data(), vValues.size() / 3, 3);
    omp_set_num_threads(nThreads);
    // Compared as a bool, since EXPECT_EQ would print both very long texts on a failure.
    EXPECT_TRUE(strOne == strSixteen);
    EXPECT_EQ(strOne.compare(0, 20, "[(-1000, -999.63, -9"), 0);
    EXPECT_EQ(strOne.back(), ']');
    // Every element but the first follows ", ".
    std::size_t uiTuples = 0;
    // A tuple opens exactly one parenthesis, so counting them counts the tuples.
    for (std::size_t uiAt = strOne.find('('); uiAt != std::string::npos; uiAt = strOne.find('(', uiAt + 1))
        ++uiTuples;
    EXPECT_EQ(uiTuples, vValues.size() / 3);
}

// Arrays kept as their numbers, or made block by block as they are written, and written piece by piece
// read as the same arrays formatted whole, on one thread and on sixteen, through one writer whose blocks
// serve array after array.
TEST(UsdValue, NumbersWrittenInPiecesAreTheTextOfTheWholeArray)
{
    // One buffer serves each width: the narrower arrays take their tuples from its front, for
    // example the first 3 * 70001 floats for width 3.
    std::vector<float> vFloats(4 * 70001);
    // The quarter keeps every value away from zero, and the powers 2^-14 to 2^14 spread the sizes
    // from about 1.5e-5 to 8e6, so both plain and exponent forms occur.
    for (std::size_t i = 0; i < vFloats.size(); ++i)
        vFloats[i] = std::ldexp(static_cast<float>(i % 977) - 488.25f, static_cast<int>(i % 29) - 14);
    std::vector<std::int32_t> vInts(90001);
    // The cast keeps the low 32 bits of the product, which scatters neighbouring items over the
    // whole int range, negative values included.
    for (std::size_t i = 0; i < vInts.size(); ++i)
        vInts[i] = static_cast<std::int32_t>(i * 2654435761u);
    struct SCase
    {
        std::shared_ptr<const dvusd::SUsdNumbers> m_pNumbers;
        std::string m_strWhole;
    };
    // Made arrays make the same values; a made range is asked of the elements it writes only.
    const std::vector<float> vSame(3 * 30000, 0.5f);
    // Fills pOut with the elements from uiFirst up to but not including uiEnd, beginning at
    // pOut[0]. The lambda must return void because ASSERT_LE leaves it with a plain return.
    const auto fnMadeInts = [&vInts](std::size_t uiFirst, std::size_t uiEnd, std::int32_t* pOut)
    {
        ASSERT_LE(uiEnd, vInts.size());
        std::copy(vInts.begin() + static_cast<std::ptrdiff_t>(uiFirst),
                  vInts.begin() + static_cast<std::ptrdiff_t>(uiEnd), pOut);
    };
    // Width 0 makes the equal tuples.
    const auto fnMadeFloats = [&vFloats, &vSame](std::size_t uiWidth)
    {
        // uiWidth is captured by value because the outer call has ended when the numbers are made;
        // the vectors are captured by reference and last until the end of the test.
        return [&vFloats, &vSame, uiWidth](std::size_t uiFirst, std::size_t uiEnd, float* pOut)
        {
            const std::vector<float>& vFrom = uiWidth == 0 ? vSame : vFloats;
            // Widths 1 to 4 step by themselves and width 0 by 1 + 2 = 3, the true width of the
            // equal tuples. The range counts tuples, not floats: at width 3, tuples 10 to 20 are
            // floats 30 to 60.
            const std::size_t uiStep = std::max<std::size_t>(uiWidth, 1) + (uiWidth == 0 ? 2 : 0);
            ASSERT_LE(uiEnd * uiStep, vFrom.size());
            std::copy(vFrom.begin() + static_cast<std::ptrdiff_t>(uiFirst * uiStep),
                      vFrom.begin() + static_cast<std::ptrdiff_t>(uiEnd * uiStep), pOut);
        };
    };
    const std::size_t uiFew = 5;
    const SCase asCases[] = {
        {dvusd::IntNumbers(vInts), dvusd::IntArray(vInts)},
        {dvusd::IntNumbers({}), "[]"},
        {dvusd::FloatNumbers(vFloats, 1), dvusd::FloatArray(vFloats.data(), vFloats.size())},
        {dvusd::FloatNumbers(std::vector<float>(vFloats.begin(), vFloats.begin() + 2 * uiFew), 2),
         dvusd::TupleArray(vFloats.data(), uiFew, 2)},
        {dvusd::FloatNumbers(std::vector<float>(vFloats.begin(), vFloats.begin() + 3 * 70001), 3),
         dvusd::TupleArray(vFloats.data(), 70001, 3)},
        {dvusd::FloatNumbers(vFloats, 4), dvusd::TupleArray(vFloats.data(), 70001, 4)},
        {dvusd::MadeIntNumbers(vInts.size(), fnMadeInts), dvusd::IntArray(vInts)},
        {dvusd::MadeIntNumbers(0, fnMadeInts), "[]"},
        {dvusd::MadeFloatNumbers(vFloats.size(), 1, fnMadeFloats(1)),
         dvusd::FloatArray(vFloats.data(), vFloats.size())},
        {dvusd::MadeFloatNumbers(uiFew, 2, fnMadeFloats(2)), dvusd::TupleArray(vFloats.data(), uiFew, 2)},
        {dvusd::MadeFloatNumbers(70001, 3, fnMadeFloats(3)), dvusd::TupleArray(vFloats.data(), 70001, 3)},
        {dvusd::MadeFloatNumbers(70001, 4, fnMadeFloats(4)), dvusd::TupleArray(vFloats.data(), 70001, 4)},
        // Equal tuples one after another, across the blocks' borders.
        {dvusd::MadeFloatNumbers(30000, 3, fnMadeFloats(0)), dvusd::TupleArray(vSame.data(), 30000, 3)},
    };
    const int nThreads = omp_get_max_threads();
    // The writer stands outside both loops so that short and empty arrays follow long ones through
    // the same blocks; text left from an earlier array would show up in the comparison.
    dvusd::CUsdArrayWriter cWriter;
    for (const int nNow : {1, 16})
    {
        omp_set_num_threads(nNow);
        for (const SCase& sCase : asCases)
        {
            std::string strPieces;
            EXPECT_TRUE(cWriter.Write(*sCase.m_pNumbers,
                                      [&strPieces](const char* pData, std::size_t uiSize)
                                      {
                                          // Pieces are simply appended, so they have to arrive in
                                          // the order of the array even when sixteen threads
                                          // format them.
                                          strPieces.append(pData, uiSize);
                                          return true;
                                      }));
            EXPECT_TRUE(strPieces == sCase.m_strWhole) << nNow << " threads, " << sCase.m_pNumbers->Count();
        }
    }
    omp_set_num_threads(nThreads);
    // A refused piece stops the writing.
    int nPieces = 0;
    // The callback accepts the first piece and refuses the second. A count of exactly 2 shows that
    // the array took more than one piece and that none was offered after the refusal.
    EXPECT_FALSE(cWriter.Write(*asCases[0].m_pNumbers,
                               [&nPieces](const char*, std::size_t) { return ++nPieces < 2; }));
    EXPECT_EQ(nPieces, 2);
}
TEST(UsdValue, HalfRoundedTuplesReadAsTheQuaternionText)
{
    const float afParts[8] = {0.70710678f, 0.1f, -0.0003f, 70000.0f, 1.0f, 0.0f, -1.0f, 0.33333f};
    std::vector<float> vRounded;
    std::string strQuaternions = "[";
    for (int i = 0; i < 8; i += 4)
    {
        // The same parts go two ways: rounded here and printed later as ordinary floats, and
        // unrounded into Quath, which does its own rounding.
        for (int k = 0; k < 4; ++k)
            vRounded.push_back(dvusd::RoundToHalf(afParts[i + k]));
        strQuaternions += std::string(i == 0 ? "" : ", ") +
                          dvusd::Quath(afParts[i], afParts[i + 1], afParts[i + 2], afParts[i + 3]);
    }
    // 0.1 is 1.6 * 2^-4; 1.6 * 1024 = 1638.4 rounds to 1638, and 1638 / 16384 is this value.
    EXPECT_EQ(dvusd::RoundToHalf(0.1f), 0.0999755859375f);
    dvusd::CUsdLayer cLayer;
    dvusd::CUsdPrim& cPrim = cLayer.Root().DefineChild("P", "PointInstancer");
    // The array is stored as float tuples of width 4 and only the type name says quath, so the
    // values are rounded before they are handed over.
    cPrim.Attribute("orientations", "quath[]").SetDefault(dvusd::FloatNumbers(vRounded, 4));
    EXPECT_NE(cLayer.ToString().find("quath[] orientations = " + strQuaternions + "]"), std::string::npos)
        << cLayer.ToString();
}

// Ints as std::to_chars writes them, about every change of their digit count and at the ends of the
// range, alone and in arrays formatted whole and in pieces.
TEST(UsdValue, IntsReadAsTheirDecimalText)
{
    // The least int has no positive counterpart, so negating it as an int would overflow. 99999999
    // and 100000000 lie on either side of the step from eight digits to nine, and 1000, 1010 and
    // 100100 show whether inner and trailing zeros are kept.
    std::vector<std::int32_t> vValues = {0,
                                         -1,
                                         std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max(),
                                         99999999,
                                         100000000,
                                         -99999999,
                                         10000000,
                                         1000,
                                         1010,
                                         100100};
    // n reaches 10^10 when the loop ends, which needs 64 bits; the values stored go no higher than
    // 1000000001 and fit in 32.
    for (std::int64_t n = 1; n <= 1000000000; n *= 10)
    {
        for (const std::int64_t d : {n - 1, n, n + 1})
            vValues.push_back(static_cast<std::int32_t>(d));
    }
    std::mt19937 cRandom(20261230);
    // The shift by 0 to 30 bits mixes in short numbers of both signs; without it about 95 in 100
    // would have nine or ten digits.
    for (int i = 0; i < 100000; ++i)
        vValues.push_back(static_cast<std::int32_t>(cRandom()) >> (cRandom() % 31));
    std::string strExpected = "[";
    for (std::size_t i = 0; i < vValues.size(); ++i)
    {
        const std::string strText = std::to_string(vValues[i]);
        // Single calls cover the eleven listed values and 29 of the thirty about the powers of
        // ten; the arrays below cover all values.
        if (i < 40)
        {
            EXPECT_EQ(dvusd::Int(vValues[i]), strText);
        }
        strExpected += (i == 0 ? "" : ", ") + strText;
    }
    strExpected += "]";
    EXPECT_TRUE(dvusd::IntArray(vValues) == strExpected);
    std::string strPieces;
    dvusd::CUsdArrayWriter cWriter;
    EXPECT_TRUE(cWriter.Write(*dvusd::IntNumbers(vValues),
                              [&strPieces](const char* pData, std::size_t uiSize)
                              {
                                  strPieces.append(pData, uiSize);
                                  return true;
                              }));
    EXPECT_TRUE(strPieces == strExpected);
}

// Tuples whose parts or whole repeat the one before read as each part formatted alone: equal bits
// share a text, 0 and -0 or two NaNs of other bits do not, and a repeat across a block's edge (8,192
// elements a block) reads as well.
TEST(UsdValue, RepeatedPartsAndTuplesReadAsEachPartAlone)
{
    float fOtherNan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t uiNan = 0;
    std::memcpy(&uiNan, &fOtherNan, sizeof(uiNan));
    // Flipping the lowest mantissa bit leaves a NaN with other bits. The bits are handled through
    // memcpy because comparing floats cannot tell two NaNs apart.
    uiNan ^= 1u;
    std::memcpy(&fOtherNan, &uiNan, sizeof(uiNan));
    // Width 2 or 3 uses only the first parts of each tuple. In the second one 0 and -0 are equal
    // as floats but read differently, so a text may be shared only on equal bits.
    const std::vector<std::vector<float>> vTuples = {
        {0.75f, 0.75f, 0.75f, 0.75f},
        {0.0f, -0.0f, 0.0f, 1.0f},
        {-1.5e-7f, -1.5e-7f, 3e38f, 3e38f},
        {std::numeric_limits<float>::quiet_NaN(), fOtherNan, fOtherNan, -0.000123456f},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 999999.5f,
         999999.5f},
        {0.1f, 0.2f, 0.3f, 0.4f},
    };
    for (const std::size_t uiWidth : {2u, 3u, 4u})
    {
        // Runs of each tuple, so that tuples repeat, some across the edge of the first block.
        std::vector<float> vValues;
        std::string strExpected = "[";
        std::size_t uiCount = 0;
        for (std::size_t uiRun = 0; uiCount < 8192 + 40; ++uiRun)
        {
            const std::vector<float>& vTuple = vTuples[uiRun % vTuples.size()];
            // The first run brings the count to 8190; the later ones are 2, 3, 4 and 1 tuples long
            // in turn, until the count reaches 8232.
            const std::size_t uiLength = uiRun == 0 ? 8190 : 1 + uiRun % 4;
            for (std::size_t r = 0; r < uiLength; ++r, ++uiCount)
            {
                strExpected += uiCount == 0 ? "(" : ", (";
                for (std::size_t k = 0; k < uiWidth; ++k)
                {
                    vValues.push_back(vTuple[k]);
                    // The expected text formats each part by itself, so it cannot share a mistake
                    // made in reusing the text of an earlier part.
                    strExpected += (k == 0 ? "" : ", ") + dvusd::Float(vTuple[k]);
                }
                strExpected += ")";
            }
        }
        strExpected += "]";
        EXPECT_TRUE(dvusd::TupleArray(vValues.data(), uiCount, uiWidth) == strExpected) << uiWidth;
        std::string strPieces;
        dvusd::CUsdArrayWriter cWriter;
        EXPECT_TRUE(cWriter.Write(*dvusd::FloatNumbers(vValues, uiWidth),
                                  [&strPieces](const char* pData, std::size_t uiSize)
                                  {
                                      strPieces.append(pData, uiSize);
                                      return true;
                                  }));
        EXPECT_TRUE(strPieces == strExpected) << uiWidth;
    }
    // The last part differs from the one before it in the sign bit alone, so its text must not be
    // reused.
    EXPECT_EQ(dvusd::Float3(0.5f, 0.5f, -0.5f), "(0.5, 0.5, -0.5)");
}

// Half rounding to the nearest of eleven significant bits, ties to even, as the definition gives it in
// double precision, over the normal halves strided through their mantissas and at their edges.
TEST(UsdValue, HalvesRoundToNearestEven)
{
    // frexp gives a mantissa from 0.5 up to 1, so 2^11 times it has the eleven kept bits before
    // the point, and nearbyint rounds ties to even in the default mode. For 2049 that is 1024.5,
    // which goes to 1024 and scales back to 2048. It holds for normal halves only, as smaller ones
    // have fewer bits.
    const auto fnReference = [](float f) -> float
    {
        int nExponent = 0;
        const double dMantissa = std::frexp(static_cast<double>(f), &nExponent);
        return static_cast<float>(std::ldexp(std::nearbyint(std::ldexp(dMantissa, 11)), nExponent - 11));
    };
    // 1 + 1/2048 is midway between 1 and 1 + 1/1024 and goes down to 1, whose last bit is even; 1
    // + 3/2048 goes up to 1 + 2/1024. 2047.5 carries into the next power of two, and
    // 6.103515625e-05 is 2^-14, the least normal half.
    const float afCases[] = {1.0f + 1.0f / 2048.0f,
                             1.0f + 3.0f / 2048.0f,
                             2047.5f,
                             2048.5f,
                             2049.0f,
                             65503.0f,
                             -65503.0f,
                             6.103515625e-05f,
                             -6.103515625e-05f,
                             1.99951171875f,
                             1.999755859375f,
                             0.70710678f,
                             -0.1f};
    for (const float f : afCases)
        EXPECT_EQ(dvusd::RoundToHalf(f), fnReference(f)) << f;
    int nDiffer = 0;
    for (int nExponent = -14; nExponent <= 15; ++nExponent)
    {
        for (std::uint32_t uiMantissa = 0; uiMantissa < (1u << 23); uiMantissa += 997)
        {
            const float f = std::ldexp(1.0f + static_cast<float>(uiMantissa) / 8388608.0f, nExponent);
            // The reference has no upper bound: it would turn 65530 into 65536, which is no finite
            // half. Values from 65504 on are therefore left out here.
            if (std::fabs(f) >= 65504.0f)
                continue;
            // Ties to even treat both signs alike, so the negated input must give the negated
            // result.
            nDiffer +=
                dvusd::RoundToHalf(f) == fnReference(f) && dvusd::RoundToHalf(-f) == -fnReference(f) ? 0 : 1;
        }
    }
    EXPECT_EQ(nDiffer, 0);
    EXPECT_EQ(dvusd::RoundToHalf(65504.0f), 65504.0f);
    // A value beyond the range is held at the finite limit and does not become an infinity.
    EXPECT_EQ(dvusd::RoundToHalf(-1e9f), -65504.0f);
}

TEST(UsdLayer, RelationshipTargetListsAreWrittenInOrder)
{
    dvusd::CUsdLayer cLayer;
    dvusd::CUsdPrim& cPrim = cLayer.Root().DefineChild("P", "PointInstancer");
    // The targets are given out of alphabetical order on purpose, so sorting them would show. A
    // point instancer's indices refer to its prototypes by position, so a changed order would swap
    // the instances' shapes.
    cPrim.SetRelationshipTargets("prototypes", {"/A/b", "/A/a"});
    // A relationship set through this call is written as a bare path, while a target list keeps
    // its brackets.
    cPrim.SetRelationship("material:binding", "/M");
    const std::string strText = cLayer.ToString();
    EXPECT_NE(strText.find("rel prototypes = [</A/b>, </A/a>]\n"), std::string::npos) << strText;
    EXPECT_NE(strText.find("rel material:binding = </M>\n"), std::string::npos) << strText;
    // Setting the name again with no targets still writes the relationship, with empty brackets,
    // instead of dropping the line.
    cPrim.SetRelationshipTargets("prototypes", {});
    EXPECT_NE(cLayer.ToString().find("rel prototypes = []\n"), std::string::npos);
}
} // namespace
