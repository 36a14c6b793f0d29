#include "framework/CRandom.h"
#include "framework/CSeedSequence.h"
#include "framework/OrlRandom.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace
{
std::vector<float> Draw(CRandom cRandom, int nCount)
{
    std::vector<float> vValues(static_cast<size_t>(nCount));
    for (float& f : vValues)
        f = cRandom.GetNext();
    return vValues;
}

// The polar method's result for one pair of table entries.
float Polar(unsigned int uiU, unsigned int uiV, float* pS = nullptr)
{
    const float u = 2.0f * g_afRandomTable[uiU] - 1.0f;
    const float v = 2.0f * g_afRandomTable[uiV] - 1.0f;
    const float s = u * u + v * v;
    if (pS != nullptr)
        *pS = s;
    return u * std::sqrt(-2.0f * std::log(s) / s) / 3.5f;
}
} // namespace

TEST(RandomTable, IsMersenneTwisterOutputRoundedToSixDigits)
{
    std::mt19937 cGenerator(0);
    for (unsigned int i = 0; i < c_uiRandomTableSize; ++i)
    {
        char szValue[32];
        std::snprintf(szValue, sizeof(szValue), "%.6g", static_cast<double>(cGenerator()) / 4294967296.0);
        ASSERT_EQ(std::strtof(szValue, nullptr), g_afRandomTable[i]) << "entry " << i;
    }
}

TEST(RandomTable, HoldsTheKnownEntries)
{
    const float afFirst[] = {0.548814f, 0.592845f, 0.715189f, 0.844266f, 0.602763f, 0.857946f,
                             0.544883f, 0.847252f, 0.423655f, 0.623564f, 0.645894f, 0.384382f};
    for (unsigned int i = 0; i < std::size(afFirst); ++i)
        EXPECT_EQ(afFirst[i], g_afRandomTable[i]) << "entry " << i;
    const float afLast[] = {0.398687f, 0.809579f, 0.958593f, 0.359298f};
    for (unsigned int i = 0; i < std::size(afLast); ++i)
        EXPECT_EQ(afLast[i], g_afRandomTable[9996 + i]) << "entry " << 9996 + i;
    EXPECT_EQ(0.0710361f, g_afRandomTable[28]);
}

TEST(RandomTable, ValuesLieInTheUnitIntervalWithoutZeroOrOneHalf)
{
    const float* pBegin = g_afRandomTable;
    const float* pEnd = g_afRandomTable + c_uiRandomTableSize;
    EXPECT_EQ(5.53504e-05f, *std::min_element(pBegin, pEnd));
    EXPECT_EQ(0.999964f, *std::max_element(pBegin, pEnd));
    EXPECT_EQ(pEnd, std::find(pBegin, pEnd, 0.0f));
    EXPECT_EQ(pEnd, std::find(pBegin, pEnd, 0.5f));
    EXPECT_EQ(g_afRandomTable, CRandom::m_pTable);
}

TEST(RandomStream, FirstDrawsOfKnownSeeds)
{
    EXPECT_EQ(Draw(CRandom(), 3), (std::vector<float>{0.592845f, 0.715189f, 0.844266f}));
    EXPECT_EQ(Draw(CRandom(0), 3), (std::vector<float>{0.592845f, 0.715189f, 0.844266f}));
    EXPECT_EQ(Draw(CRandom(9998), 2), (std::vector<float>{0.359298f, 0.548814f}));
}

TEST(RandomStream, SeedsWrapModulo9999)
{
    const struct
    {
        unsigned int uiSeed;
        unsigned int uiSame;
    } aCases[] = {{9999, 0}, {10000, 1}, {19998, 0}, {UINT_MAX, UINT_MAX % 9999}};
    for (const auto& c : aCases)
        EXPECT_EQ(Draw(CRandom(c.uiSeed), 20000), Draw(CRandom(c.uiSame), 20000)) << "seed " << c.uiSeed;
}

TEST(RandomStream, RepeatsAfterAFullCycleOfEveryEntry)
{
    CRandom cRandom(17);
    const std::vector<float> vCycle = Draw(cRandom, 10000);
    for (int i = 0; i < 10000; ++i)
        cRandom.GetNext();
    EXPECT_EQ(vCycle, Draw(cRandom, 10000));
    std::vector<float> vSorted = vCycle;
    std::vector<float> vTable(g_afRandomTable, g_afRandomTable + c_uiRandomTableSize);
    std::sort(vSorted.begin(), vSorted.end());
    std::sort(vTable.begin(), vTable.end());
    EXPECT_EQ(vTable, vSorted);
}

TEST(RandomStream, CopiesContinueIndependently)
{
    CRandom cRandom(123);
    cRandom.GetNext();
    const CRandom cCopy = cRandom;
    const std::vector<float> vOriginal = Draw(cRandom, 50);
    for (int i = 0; i < 50; ++i)
        cRandom.GetNext();
    EXPECT_EQ(vOriginal, Draw(cCopy, 50));

    cRandom = CRandom(123);
    EXPECT_EQ(Draw(CRandom(123), 50), Draw(cRandom, 50));
}

TEST(RandomStream, DifferentSeedsGiveDifferentStreams)
{
    const std::vector<float> vFirst = Draw(CRandom(1000), 100);
    for (unsigned int uiSeed : {1001u, 2000u, 5000u})
    {
        const std::vector<float> vOther = Draw(CRandom(uiSeed), 100);
        int nEqual = 0;
        for (size_t i = 0; i < vFirst.size(); ++i)
            nEqual += vFirst[i] == vOther[i] ? 1 : 0;
        EXPECT_LT(nEqual, 5) << "seed " << uiSeed;
    }
}

TEST(RandomStream, ParallelStreamsDrawAsOnOneThread)
{
    // Each iteration owns its stream, as nodes computed in a parallel loop do.
    const int nStreams = 64;
    const auto fnRun = [&](int nThreads)
    {
        std::vector<std::vector<float>> vResults(nStreams);
#pragma omp parallel for num_threads(nThreads) schedule(dynamic, 1)
        for (int i = 0; i < nStreams; ++i)
        {
            CRandom cRandom(static_cast<unsigned int>(i) * 7919u);
            std::vector<float>& v = vResults[static_cast<size_t>(i)];
            for (int k = 0; k < 500; ++k)
            {
                v.push_back(cRandom.GetNext());
                v.push_back(cRandom.GetRange(-2.0f, 3.0f));
                v.push_back(cRandom.GetGaussian());
            }
        }
        return vResults;
    };
    const auto vSerial = fnRun(1);
    EXPECT_EQ(vSerial, fnRun(4));
    EXPECT_EQ(vSerial, fnRun(std::max(2, omp_get_max_threads())));
}

TEST(RandomDraws, RangesHoldOverAFullCycle)
{
    CRandom cRandom(0);
    for (int i = 0; i < 10000; ++i)
    {
        const float f = cRandom.GetNext();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    const struct
    {
        float fMin;
        float fMax;
    } aRanges[] = {{-0.5f, 0.5f}, {0.0f, 360.0f}, {-30.0f, 30.0f}, {2.0f, 2.5f}};
    for (const auto& r : aRanges)
    {
        for (int i = 0; i < 10000; ++i)
        {
            const float f = cRandom.GetRange(r.fMin, r.fMax);
            ASSERT_GE(f, r.fMin);
            ASSERT_LE(f, r.fMax);
        }
    }
}

TEST(RandomDraws, IntegerDrawsStayBelowTheirCount)
{
    for (float fCount : {2.0f, 1000.0f, 1024.0f, 1073741824.0f})
    {
        CRandom cRandom(5);
        std::set<int> aSeen;
        for (int i = 0; i < 10000; ++i)
        {
            const int n = static_cast<int>(cRandom.GetRange(0.0f, fCount));
            ASSERT_GE(n, 0);
            ASSERT_LT(static_cast<float>(n), fCount);
            aSeen.insert(n);
        }
        EXPECT_GT(aSeen.size(), std::min<size_t>(static_cast<size_t>(fCount) / 2, 5000)) << fCount;
    }
}

TEST(RandomDraws, EmptyRangeGivesZeroAndStillAdvances)
{
    CRandom cRandom(40);
    EXPECT_EQ(0.0f, cRandom.GetRange(-0.0f, 0.0f));
    EXPECT_EQ(0.0f, cRandom.GetRange(0.0f, 0.0f));
    EXPECT_EQ(Draw(CRandom(42), 5), Draw(cRandom, 5));
}

TEST(RandomDraws, ChanceTestsHappenAtTheirRate)
{
    CRandom cRandom(99);
    for (float fProbability : {0.1f, 0.25f, 0.5f, 0.9f})
    {
        int nHappened = 0;
        for (int i = 0; i < 10000; ++i)
            nHappened += cRandom.GetNext() < fProbability ? 1 : 0;
        EXPECT_NEAR(fProbability, nHappened / 10000.0, 0.02);
    }
}

TEST(RandomGaussian, MomentsMatchTheScaledNormal)
{
    CRandom cRandom(2024);
    const int nCount = 10000;
    double dSum = 0.0, dSquares = 0.0;
    int nWithinOne = 0, nWithinOneDeviation = 0;
    for (int i = 0; i < nCount; ++i)
    {
        const double g = cRandom.GetGaussian();
        dSum += g;
        dSquares += g * g;
        nWithinOne += std::fabs(g) <= 1.0 ? 1 : 0;
        nWithinOneDeviation += std::fabs(g) <= 1.0 / 3.5 ? 1 : 0;
    }
    const double dMean = dSum / nCount;
    const double dDeviation = std::sqrt(dSquares / nCount - dMean * dMean);
    EXPECT_NEAR(0.0, dMean, 0.01);
    EXPECT_NEAR(1.0 / 3.5, dDeviation, 0.015);
    EXPECT_GT(nWithinOne, nCount * 99 / 100);
    EXPECT_NEAR(0.6827, static_cast<double>(nWithinOneDeviation) / nCount, 0.02);
}

TEST(RandomGaussian, AdvancesOneDrawFromEveryStartIndex)
{
    int nRetried = 0;
    for (unsigned int uiStart = 0; uiStart < c_uiRandomTableSize; ++uiStart)
    {
        // Index 9999 is reached only by drawing from 9998.
        CRandom cRandom(std::min(uiStart, 9998u));
        if (uiStart == 9999)
            cRandom.GetNext();
        CRandom cExpected = cRandom;
        cExpected.GetNext();

        const unsigned int i = (uiStart + 1) % c_uiRandomTableSize;
        float s = 0.0f;
        Polar(i, i + 527 > 9999 ? i + 527 - 9999 : i + 527, &s);
        nRetried += s >= 1.0f ? 1 : 0;

        ASSERT_TRUE(std::isfinite(cRandom.GetGaussian())) << "start " << uiStart;
        ASSERT_EQ(cExpected.GetNext(), cRandom.GetNext()) << "start " << uiStart;
    }
    // About one pair in five falls outside the unit circle and needs further tries.
    EXPECT_GT(nRetried, 1000);
}

TEST(RandomGaussian, ReadAheadWrapsBy9999)
{
    float s = 0.0f;
    // Index 9998: the draw moves to 9999, whose partner 9999 + 527 wraps to 527. That pair lies outside
    // the unit circle, so the next try reads 9999 + 133 + 1 and 9999 + 527 + 1, wrapped to 134 and 528.
    Polar(9999, 527, &s);
    ASSERT_GE(s, 1.0f);
    const float fExpected = Polar(134, 528, &s);
    ASSERT_LT(s, 1.0f);
    CRandom cRandom(9998);
    EXPECT_EQ(fExpected, cRandom.GetGaussian());
    EXPECT_EQ(g_afRandomTable[0], cRandom.GetNext());

    // Index 9999: the draw wraps to entry 0.
    const float fWrapped = Polar(0, 527, &s);
    ASSERT_LT(s, 1.0f);
    CRandom cWrapped(9998);
    cWrapped.GetNext();
    EXPECT_EQ(fWrapped, cWrapped.GetGaussian());
    EXPECT_EQ(g_afRandomTable[1], cWrapped.GetNext());
}

TEST(OrlRandom, IntStaysWithinItsBoundsInEitherOrder)
{
    OrlRandom::SetSeed(11);
    EXPECT_EQ(5, OrlRandom::Int(5, 5));
    std::set<int> aSeen;
    for (int i = 0; i < 1000; ++i)
    {
        const int n = OrlRandom::Int(7, 3);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 7);
        aSeen.insert(n);
    }
    EXPECT_EQ(5u, aSeen.size());
    // The widest range has more values than an int can count.
    int nNegative = 0;
    for (int i = 0; i < 1000; ++i)
        nNegative += OrlRandom::Int(INT_MAX, INT_MIN) < 0 ? 1 : 0;
    EXPECT_GT(nNegative, 350);
    EXPECT_LT(nNegative, 650);
    EXPECT_EQ(INT_MAX, OrlRandom::Int(INT_MAX, INT_MAX));
    EXPECT_EQ(INT_MIN, OrlRandom::Int(INT_MIN, INT_MIN));
}

TEST(OrlRandom, CoreIsInTheUnitInterval)
{
    for (int i = 0; i < 10000; ++i)
    {
        const double d = OrlRandom::Core();
        ASSERT_GE(d, 0.0);
        ASSERT_LE(d, 1.0);
    }
}

TEST(OrlRandom, CharactersStringsAndColours)
{
    OrlRandom::SetSeed(3);
    std::set<char> aChars;
    for (int i = 0; i < 5000; ++i)
    {
        const char chWithSpace = OrlRandom::CharPrintable(true);
        ASSERT_GE(chWithSpace, ' ');
        ASSERT_LE(chWithSpace, '~');
        const char chNoSpace = OrlRandom::CharPrintable(false);
        ASSERT_GE(chNoSpace, '!');
        ASSERT_LE(chNoSpace, '~');
        aChars.insert(chWithSpace);
    }
    EXPECT_EQ(95u, aChars.size());

    for (int i = 0; i < 200; ++i)
    {
        const std::string str = OrlRandom::String(6, 2, false);
        ASSERT_GE(str.size(), 2u);
        ASSERT_LE(str.size(), 6u);
        EXPECT_EQ(std::string::npos, str.find(' '));
        EXPECT_TRUE(OrlRandom::String(-5, -1, true).empty());
        EXPECT_EQ(0xFF000000u, OrlRandom::Color(true) & 0xFF000000u);
    }
}

TEST(OrlRandom, FloatAndDoubleStayWithinTheirBounds)
{
    OrlRandom::SetSeed(5);
    for (int i = 0; i < 10000; ++i)
    {
        const float f = OrlRandom::Float(3.0f, -1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 3.0f);
        const double d = OrlRandom::Double(1.0e6, -2.5);
        ASSERT_GE(d, -2.5);
        ASSERT_LE(d, 1.0e6);
        ASSERT_TRUE(std::isfinite(OrlRandom::Float(-FLT_MAX, FLT_MAX)));
        ASSERT_TRUE(std::isfinite(OrlRandom::Double(-DBL_MAX, DBL_MAX)));
    }
    EXPECT_EQ(2.0, OrlRandom::Double(2.0, 2.0));
}

TEST(OrlRandom, DoubleWithoutABoundedRangeIsNaN)
{
    const double dNaN = std::nan("");
    const double dInf = HUGE_VAL;
    const struct
    {
        double a;
        double b;
    } aCases[] = {{dNaN, 1.0}, {0.0, dNaN}, {0.0, dInf}, {-dInf, 0.0}, {-dInf, dInf}};
    for (const auto& c : aCases)
        EXPECT_TRUE(std::isnan(OrlRandom::Double(c.a, c.b))) << c.a << " " << c.b;
}

TEST(OrlRandom, VerifyRangesPasses)
{
    OrlRandom::SetSeed(1);
    EXPECT_TRUE(OrlRandom::VerifyRanges(200000));
    EXPECT_TRUE(OrlRandom::VerifyRanges(0));
    EXPECT_TRUE(OrlRandom::VerifyRanges(-3));
}

TEST(OrlRandom, EqualSeedsRepeatTheDraws)
{
    const auto fnDraw = []
    {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i)
            v.push_back(OrlRandom::Int(0, 1000000));
        return v;
    };
    OrlRandom::SetSeed(77);
    const std::vector<int> vFirst = fnDraw();
    OrlRandom::SetSeed(77);
    EXPECT_EQ(vFirst, fnDraw());
}

// The seed sequence gives the values that seeded models have always been given: the first four values
// and the 997th of seeds across the whole unsigned range (0 and 1 give one stream; seeds of 2^31 and
// more are taken as negative words).
TEST(SeedSequence, GivesTheKnownValuesOfKnownSeeds)
{
    struct SCase
    {
        unsigned int m_uiSeed;
        int m_anFirst[4];
        int m_n997th;
    };
    const SCase aCases[] = {
        {0u, {1804289383, 846930886, 1681692777, 1714636915}, 1446648412},
        {1u, {1804289383, 846930886, 1681692777, 1714636915}, 1446648412},
        {2u, {1505335290, 1738766719, 190686788, 260874575}, 878052718},
        {5u, {590011675, 99788765, 2131925610, 171864072}, 798606284},
        {12345u, {383100999, 858300821, 357768173, 455528251}, 44394475},
        {2147483648u, {1336741213, 1210407648, 1447044896, 337392383}, 1429554492},
        {4294967295u, {254925627, 1205188300, 366127624, 1401405153}, 481485576},
    };
    for (const SCase& sCase : aCases)
    {
        CSeedSequence cSequence(sCase.m_uiSeed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cSequence.GetNext(), sCase.m_anFirst[i]) << sCase.m_uiSeed << ", value " << i;
        for (int i = 4; i < 996; ++i)
            cSequence.GetNext();
        EXPECT_EQ(cSequence.GetNext(), sCase.m_n997th) << sCase.m_uiSeed;
    }
}

// The process-wide draws of OrlRandom are the seed sequence's, from seed 1 until a seed is set.
TEST(OrlRandom, DrawsTheSeedSequence)
{
    OrlRandom::SetSeed(5);
    CSeedSequence cSequence(5);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(OrlRandom::Next(), cSequence.GetNext()) << i;
    OrlRandom::SetSeed(5);
    EXPECT_EQ(OrlRandom::Core(), 590011675.0 / 2147483647.0);
}
