/*
 * Checks how far branch vertices move out from the spine under freehand paint, noise relief and a
 * length term. The early tests fill a record, a local state and the extras by hand, then push
 * single vertices through DisplaceVertex and compare the result with worked radii. The ring tests
 * take that same call as the reference: noise from RingReliefNoise and whole rings moved by
 * DisplaceRing must match it bit for bit. The last fixture goes through a real node, where the
 * displacement runs as part of ComputeBranchTexCoords on a hand-built cylinder.
 */
#include "tests/generators/branch/BranchNodeFixture.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::BranchFixture;
using SRec = CBranchNode::SDisplacementRec;
using SLocal = CBranchNode::SDisplacementLocalRec;
using SExtras = CBranchNode::SDisplacementExtras;

// A paint layer of n x n texels, all of one value.
void FillPaint(SFreeHandPaint& sPaint, int n, float fValue)
{
    // Allocate takes the side length, while the loop below fills the square of it, so a side of 4
    // means 16 texels. With one value everywhere, a test's result does not depend on which texel a
    // lookup lands on, only on whether the lookup falls inside the paint.
    sPaint.Allocate(n);
    for (int i = 0; i < n * n; ++i)
    {
        sPaint.m_pData[static_cast<std::size_t>(i)] = fValue;
    }
}

// A vertex one unit out along +X from a spine point at the origin.
CSkinVertex VertexAtRadiusOne()
{
    CSkinVertex cVertex;
    // The defaults go in first because they cover the whole vertex; set afterwards they could undo
    // the position given below.
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecPosition = OrlVec3(1.0f, 0.0f, 0.0f);
    return cVertex;
}

TEST(BranchDisplacePaint, PaintAddsToTheRadiusWhereTheGrownBranchShowsIt)
{
    SFreeHandPaint sPaint;
    FillPaint(sPaint, 4, 0.5f);
    struct SCase
    {
        const char* szName;
        float fPercent;
        bool bGrowing;
        float fGrowthFraction;
        float fWeight;
        bool bBelowWeld;
        float fRadius;
    };
    const SCase aCases[] = {
        {"full branch", 0.3f, false, 1.0f, 1.0f, false, 1.5f},
        // Half grown, the paint of the upper half shows on the grown part...
        {"growing, inside the paint", 0.3f, true, 0.5f, 1.0f, false, 1.5f},
        // ...and the grown part's top lies past the paint's end.
        {"growing, past the paint", 0.7f, true, 0.5f, 1.0f, false, 1.0f},
        {"weight halves it", 0.3f, false, 1.0f, 0.5f, false, 1.25f},
        // The weld fade shrinks relief, not paint.
        {"below the weld", 0.3f, false, 1.0f, 1.0f, true, 1.5f},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        // Record and local state are new for each case and the record keeps its defaults, which
        // must add no relief of their own: the expected radii leave room for paint alone.
        SRec sRec;
        SLocal sLocal;
        sLocal.m_fPercent = sCase.fPercent;
        sLocal.m_fWeight = sCase.fWeight;
        sLocal.m_bBelowWeld = sCase.bBelowWeld;
        // The fraction is 0 in each case, and the one below the weld still expects the full 1.5.
        // Were paint scaled by this fraction as relief is, that case would drop to 1.
        sLocal.m_fWeldFraction = 0.0f;
        SExtras sExtras;
        sExtras.m_pPaint = &sPaint;
        sExtras.m_bGrowing = sCase.bGrowing;
        sExtras.m_fGrowthFraction = sCase.fGrowthFraction;
        CSkinVertex cVertex = VertexAtRadiusOne();
        // No sums vector is handed over in the extras, so the offset goes straight into the vertex
        // position.
        CBranchNode::DisplaceVertex(cVertex, sRec, sLocal, sExtras, 0);
        EXPECT_NEAR(cVertex.m_vecPosition.x, sCase.fRadius, 1e-5f);
        // The vertex lies on +X from the spine, and the offset follows that direction, so y has to
        // stay at 0.
        EXPECT_NEAR(cVertex.m_vecPosition.y, 0.0f, 1e-6f);
    }
}

// A sub-division record sends the offset to the entry of m_pSubDSums given by the vertex index,
// and leaves the vertex where it was.
TEST(BranchDisplaceSubDivision, SumsTheOffsetInsteadOfMovingTheVertex)
{
    SFreeHandPaint sPaint;
    FillPaint(sPaint, 2, 0.25f);
    SRec sRec;
    sRec.m_bSubDivision = true;
    SLocal sLocal;
    // The sums start at 1 instead of 0 so that adding (1.25) can be told apart from overwriting
    // (0.25).
    std::vector<OrlVec3> vSums(3, OrlVec3(1.0f, 1.0f, 1.0f));
    SExtras sExtras;
    sExtras.m_pPaint = &sPaint;
    sExtras.m_pSubDSums = &vSums;
    struct SCase
    {
        int nVertex;
        float fExpectedX[3];
    };
    // Index 1 gains 0.25 along X on top of what it held; negative or missing indices change nothing.
    const SCase aCases[] = {{1, {1.0f, 1.25f, 1.0f}}, {-1, {1.0f, 1.0f, 1.0f}}, {3, {1.0f, 1.0f, 1.0f}}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.nVertex);
        // The extras hold a pointer to this one vector through all cases, so what the previous
        // case added must be wiped before the next. Refilling it in place keeps that pointer good.
        vSums.assign(3, OrlVec3(1.0f, 1.0f, 1.0f));
        CSkinVertex cVertex = VertexAtRadiusOne();
        // Index 3 equals the size of the sums and is the first one past the end, so together with
        // -1 it tests both sides of the range check.
        CBranchNode::DisplaceVertex(cVertex, sRec, sLocal, sExtras, sCase.nVertex);
        // Compared exactly, since the vertex must not be touched at all, not even by a rounding
        // error.
        EXPECT_EQ(cVertex.m_vecPosition.x, 1.0f);
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(vSums[i].x, sCase.fExpectedX[i], 1e-6f) << i;
            EXPECT_NEAR(vSums[i].y, 1.0f, 1e-6f) << i;
        }
    }
}

TEST(BranchDisplaceGrowth, AnimatedReliefSlidesWithTheUngrownShare)
{
    // Noise relief with flat curves: animated at percent 0.2 and half grown, the relief is the one a
    // still branch shows at percent 0.7; without animation it stays at 0.2.
    SRec sRec;
    sRec.m_fAmount = 0.5f;
    // In these tests -2 goes with noise relief, while the ring test further down uses 0 for image
    // relief.
    sRec.m_nSource = -2;
    sRec.m_fUScale = 1.0f;
    sRec.m_fVScale = 3.0f;
    sRec.m_fLengthRatio = 1.0f;
    // A level amount profile gives the same strength at percent 0.2 and 0.7, so a difference in
    // radius between the two can only come from where the noise is sampled.
    sRec.m_cAmountProfile.m_vValues = {1.0f, 1.0f};
    sRec.m_cSharpness.m_vValues = {0.0f, 1.0f};
    sRec.m_cNoise.m_cFastNoise.SetSeed(7);
    SLocal sLocal;
    sLocal.m_fUFraction = 0.3f;
    // The lambda captures by reference and changes the shared record and local state, so each call
    // sets both the animation flag and the percent again. The growth settings live in fresh extras
    // and cannot leak from one call into the next.
    const auto Radius = [&](float fPercent, bool bAnimate, bool bGrowing)
    {
        sRec.m_bAnimate = bAnimate;
        sLocal.m_fPercent = fPercent;
        SExtras sExtras;
        sExtras.m_bGrowing = bGrowing;
        // Half grown leaves an ungrown share of 1 - 0.5 = 0.5, which is what moves the lookup from
        // 0.2 to 0.7.
        sExtras.m_fGrowthFraction = bGrowing ? 0.5f : 1.0f;
        CSkinVertex cVertex = VertexAtRadiusOne();
        // Index -1 names no sums entry; without a sub-division record the vertex itself moves and
        // its length is the displaced radius.
        CBranchNode::DisplaceVertex(cVertex, sRec, sLocal, sExtras, -1);
        return cVertex.m_vecPosition.Length();
    };
    const float fStillLow = Radius(0.2f, false, false);
    const float fStillHigh = Radius(0.7f, false, false);
    // Guards the checks below: if the noise happened to give the same radius at both percents,
    // they would pass whether or not the relief slides.
    ASSERT_NE(fStillLow, fStillHigh);
    EXPECT_FLOAT_EQ(Radius(0.2f, true, true), fStillHigh);
    // Growth without animation, and in the next check animation without growth, must leave the
    // lookup at 0.2. The slide needs both.
    EXPECT_FLOAT_EQ(Radius(0.2f, false, true), fStillLow);
    EXPECT_FLOAT_EQ(Radius(0.2f, true, false), fStillLow);
}

// A ring's relief noise taken at once moves its vertices exactly as sampling each does, still and animated
// while growing, with a length term beside it; a ring without relief or with image relief takes none.
TEST(BranchDisplaceRing, ReliefTakenForTheRingMovesVerticesAsSampledOneByOne)
{
    SRec sRec;
    sRec.m_fAmount = 0.4f;
    sRec.m_nSource = -2;
    sRec.m_fUScale = 1.3f;
    sRec.m_fVScale = 2.0f;
    sRec.m_fLengthRatio = 6.0f;
    sRec.m_cAmountProfile.m_vValues = {0.5f, 1.0f};
    sRec.m_cSharpness.m_vValues = {0.0f, 0.3f, 1.0f};
    sRec.m_cLengthProfile.m_vValues = {1.0f, 1.0f};
    sRec.m_cNoise.m_cFastNoise.SetSeed(31);
    sRec.m_cLengthNoise.m_cFastNoise.SetSeed(31 + 444);
    for (const bool bAnimated : {false, true})
    {
        for (const float fLengthAmount : {0.0f, 0.2f})
        {
            SCOPED_TRACE(std::string(bAnimated ? "animated" : "still") + ", length " +
                         std::to_string(fLengthAmount));
            sRec.m_bAnimate = bAnimated;
            sRec.m_fLengthAmount = fLengthAmount;
            SExtras sExtras;
            sExtras.m_bGrowing = bAnimated;
            // While animated, 0.4 of the branch is ungrown. Ring percents run from 0 to 0.91, so
            // with the slide added the rings from index 5 on (0.65 + 0.4 = 1.05) sample the noise
            // beyond the branch's own range.
            sExtras.m_fGrowthFraction = bAnimated ? 0.6f : 1.0f;
            // Rings one after another share the noise's lattice planes through one ring cache.
            CValueNoiseRings cRings;
            // The ring cache sits outside this loop, so later rings meet one that earlier rings
            // have already filled. It is made anew for each pair of animation and length amount.
            for (int nRing = 0; nRing < 8; ++nRing)
            {
                SLocal sLocal;
                sLocal.m_fPercent = 0.13f * static_cast<float>(nRing);
                const int nCount = 17;
                std::vector<float> vScratch;
                // The same noise is asked for in three ways: with the points worked out inside the
                // call, with the points passed in, and with points plus the ring cache. Each call
                // has a scratch vector of its own because the three returned pointers are read
                // side by side below.
                const float* pRelief = CBranchNode::RingReliefNoise(sRec, sLocal, sExtras, nCount, vScratch);
                ASSERT_NE(pRelief, nullptr);
                // The points around the ring taken once for the count give the same noise.
                std::vector<float> vPoints;
                CBranchNode::RingReliefPoints(sRec, nCount, vPoints);
                std::vector<float> vTableScratch;
                const float* pTableRelief = CBranchNode::RingReliefNoise(sRec, sLocal, sExtras, nCount,
                                                                         vTableScratch, vPoints.data());
                ASSERT_NE(pTableRelief, nullptr);
                std::vector<float> vRingScratch;
                const float* pRingRelief = CBranchNode::RingReliefNoise(
                    sRec, sLocal, sExtras, nCount, vRingScratch, vPoints.data(), &cRings);
                ASSERT_NE(pRingRelief, nullptr);
                for (int k = 0; k < nCount; ++k)
                {
                    ASSERT_EQ(pRelief[k], pTableRelief[k]) << "ring " << nRing << ", vertex " << k;
                    ASSERT_EQ(pRelief[k], pRingRelief[k]) << "ring " << nRing << ", vertex " << k;
                }
                for (int k = 0; k < nCount; ++k)
                {
                    // Divided by nCount - 1, not nCount: with 17 vertices the last one, k = 16,
                    // gets exactly 1 and closes the ring on the seam. The fractions must be the
                    // ones the ring call used for its points, or the exact comparison fails.
                    sLocal.m_fUFraction = static_cast<float>(k) / static_cast<float>(nCount - 1);
                    const float fAngle = 6.2831855f * sLocal.m_fUFraction;
                    CSkinVertex cAlone = VertexAtRadiusOne();
                    cAlone.m_vecPosition = OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.0f);
                    CSkinVertex cTaken = cAlone;
                    // A null pointer makes DisplaceVertex sample the noise itself. It must be
                    // reset on each turn, as sLocal still carries the pointer set for the previous
                    // vertex.
                    sLocal.m_pReliefNoise = nullptr;
                    CBranchNode::DisplaceVertex(cAlone, sRec, sLocal, sExtras, -1);
                    // DisplaceVertex reads a single value through this pointer, so it is moved on
                    // to the vertex's own entry in the ring's noise.
                    sLocal.m_pReliefNoise = pRelief + k;
                    CBranchNode::DisplaceVertex(cTaken, sRec, sLocal, sExtras, -1);
                    // Exact equality is intended: the noise taken for the ring has to be a drop-in
                    // replacement, and a tolerance would hide a calculation that differs slightly.
                    ASSERT_EQ(cAlone.m_vecPosition.x, cTaken.m_vecPosition.x)
                        << "ring " << nRing << ", vertex " << k;
                    ASSERT_EQ(cAlone.m_vecPosition.y, cTaken.m_vecPosition.y)
                        << "ring " << nRing << ", vertex " << k;
                    ASSERT_EQ(cAlone.m_vecPosition.z, cTaken.m_vecPosition.z)
                        << "ring " << nRing << ", vertex " << k;
                }
            }
        }
    }
    std::vector<float> vScratch;
    SRec sFlat = sRec;
    sFlat.m_fAmount = 0.0f;
    // A null result is the normal answer for a ring that has no noise relief to take, so callers
    // must be ready for it.
    EXPECT_EQ(CBranchNode::RingReliefNoise(sFlat, SLocal(), SExtras(), 17, vScratch), nullptr);
    SRec sImage = sRec;
    sImage.m_nSource = 0;
    EXPECT_EQ(CBranchNode::RingReliefNoise(sImage, SLocal(), SExtras(), 17, vScratch), nullptr);
}

// A ring displaced at once moves each vertex exactly as DisplaceVertex does (eight at a time and the
// rest, a vertex on the spine among them): relief taken for the ring, a ring whose amount is 0, below a
// weld, with a length term, with fine relief, and relief sampled per vertex when the ring took none.
TEST(BranchDisplaceRing, RingDisplacedAtOnceMovesVerticesAsOneByOne)
{
    SRec sBase;
    sBase.m_fAmount = 0.4f;
    sBase.m_nSource = -2;
    sBase.m_fUScale = 1.3f;
    sBase.m_fVScale = 2.0f;
    sBase.m_fLengthRatio = 6.0f;
    sBase.m_cAmountProfile.m_vValues = {0.5f, 1.0f};
    sBase.m_cSharpness.m_vValues = {0.0f, 0.3f, 1.0f};
    sBase.m_cLengthProfile.m_vValues = {1.0f, 1.0f};
    sBase.m_cFineProfile.m_vValues = {1.0f, 0.5f};
    sBase.m_cFineSharpness.m_vValues = {0.0f, 1.0f};
    sBase.m_cNoise.m_cFastNoise.SetSeed(31);
    sBase.m_cLengthNoise.m_cFastNoise.SetSeed(31 + 444);
    struct SCase
    {
        const char* szName;
        // Becomes the first value of the amount profile, the one in force at percent 0.
        float fAmountAtStart;
        float fLength;
        float fFine;
        bool bBelowWeld;
        bool bTaken;
    };
    // In the case without amount the record's overall amount is still 0.4; only the profile's
    // value at this ring is 0. That differs from the zero overall amount for which RingReliefNoise
    // returns null.
    const SCase asCases[] = {{"taken", 0.5f, 0.0f, 0.0f, false, true},
                             {"no amount", 0.0f, 0.0f, 0.0f, false, true},
                             {"below the weld", 0.5f, 0.0f, 0.0f, true, true},
                             {"length term", 0.5f, 0.2f, 0.0f, false, true},
                             {"fine relief", 0.5f, 0.0f, 0.1f, false, true},
                             {"sampled per vertex", 0.5f, 0.0f, 0.0f, false, false}};
    // Thirteen is one full group of eight and a rest of five, so both ways through the ring are
    // run.
    const int nCount = 13;
    for (const SCase& sCase : asCases)
    {
        SRec sRec = sBase;
        sRec.m_cAmountProfile.m_vValues[0] = sCase.fAmountAtStart;
        sRec.m_fLengthAmount = sCase.fLength;
        sRec.m_fFineAmount = sCase.fFine;
        sRec.m_fFineScale = 3.0f;
        SLocal sLocal;
        // Percent 0 reads the profile's first value unblended, which makes the amount exactly 0.
        // At 0.37 it would be mixed with the 1.0 at the other end.
        sLocal.m_fPercent = sCase.fAmountAtStart == 0.0f ? 0.0f : 0.37f;
        sLocal.m_vSpinePos = OrlVec3(0.5f, -0.25f, 2.0f);
        // A tilted axis of unit length (0.36 + 0.64 = 1) and a spine point away from the origin
        // catch code that takes the branch to stand upright at zero.
        sLocal.m_vAxis = OrlVec3(0.0f, 0.6f, 0.8f);
        sLocal.m_fWeight = 0.9f;
        sLocal.m_bBelowWeld = sCase.bBelowWeld;
        sLocal.m_fWeldFraction = 0.3f;
        std::vector<float> vPoints;
        CBranchNode::RingReliefPoints(sRec, nCount, vPoints);
        std::vector<float> vScratch;
        // With null the ring call has to sample the noise for each vertex itself, and it must
        // still match the single calls.
        const float* pRelief = sCase.bTaken ? CBranchNode::RingReliefNoise(sRec, sLocal, SExtras(), nCount,
                                                                           vScratch, vPoints.data())
                                            : nullptr;
        // Two more vertices than the ring has: indices 0 and 14 lie just outside it and must come
        // through unchanged.
        std::vector<CSkinVertex> vRing(static_cast<std::size_t>(nCount + 2));
        for (int k = 0; k < nCount + 2; ++k)
        {
            const float fAngle = 0.5f * static_cast<float>(k);
            vRing[static_cast<std::size_t>(k)] = VertexAtRadiusOne();
            vRing[static_cast<std::size_t>(k)].m_vecPosition =
                sLocal.m_vSpinePos +
                OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.1f * static_cast<float>(k));
        }
        // A vertex on the spine has no direction to move along.
        vRing[4].m_vecPosition = sLocal.m_vSpinePos;
        // Copied only after the vertex on the spine is in place, so both runs start from identical
        // positions.
        std::vector<CSkinVertex> vAlone = vRing;
        // Start 1 and count 13 cover indices 1 to 13.
        CBranchNode::DisplaceRing(vRing.data(), 1, nCount, sRec, sLocal, SExtras(), pRelief);
        for (int k = 0; k < nCount; ++k)
        {
            // The ring call works out the fraction and the noise entry of each vertex from its
            // place in the ring; here they have to be filled in by hand in the same way. Vertex k
            // of the ring sits at index k + 1.
            SLocal sVertex = sLocal;
            sVertex.m_fUFraction = static_cast<float>(k) / static_cast<float>(nCount - 1);
            sVertex.m_pReliefNoise = pRelief != nullptr ? pRelief + k : nullptr;
            CBranchNode::DisplaceVertex(vAlone[static_cast<std::size_t>(k + 1)], sRec, sVertex, SExtras(),
                                        k + 1);
        }
        // Runs over the whole vector, not just the ring, so a write to the vertex before or after
        // it shows up too.
        for (std::size_t k = 0; k < vRing.size(); ++k)
        {
            ASSERT_EQ(vAlone[k].m_vecPosition.x, vRing[k].m_vecPosition.x)
                << sCase.szName << ", vertex " << k;
            ASSERT_EQ(vAlone[k].m_vecPosition.y, vRing[k].m_vecPosition.y)
                << sCase.szName << ", vertex " << k;
            ASSERT_EQ(vAlone[k].m_vecPosition.z, vRing[k].m_vecPosition.z)
                << sCase.szName << ", vertex " << k;
        }
    }
}

// A branch of radius 1 with 3 rings of 4 columns and the seam, one unit apart, its rings laid out in the
// LOD-0 skin; no relief, only paint.
class BranchDisplacePass : public BranchFixture
{
protected:
    void SetUp() override
    {
        BranchFixture::SetUp();
        m_pNode = &AddBranch(nullptr);
        m_pNode->m_fRadius = 1.0f;
        // Relief, fine relief and length term are all switched off, so a change of radius can come
        // from paint only.
        Set(*m_pNode, CBranchNode::REC_DISPLACEMENT_AMOUNT, 0.0f);
        Set(*m_pNode, CBranchNode::REC_FINE_AMOUNT, 0.0f);
        Set(*m_pNode, c_nLengthAmount, 0.0f);
        CBranchNode::SGeometry& sGeometry = m_pNode->m_cLod0.m_cGeometry;
        // Radius 1 and length 2 with 4 columns and 2 segments give 3 rings of 5 vertices, 15 in
        // all, the fifth repeating the first at the seam.
        dvtest::MakeCylinderSkin(sGeometry.m_cSkin, 1.0f, 2.0f, 4, 2);
        sGeometry.m_vSamples.clear();
        for (int i = 0; i < 3; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 2.0f;
            sSample.m_fRadius = 1.0f;
            // Must agree with the layout of the cylinder skin: the rings start at 0, 5 and 10. A
            // wrong start or count would displace the vertices of another ring.
            sSample.m_nBranchVertexStart = 5 * i;
            sSample.m_nBranchVertexCount = 5;
            sGeometry.m_vSamples.push_back(sSample);
        }
    }

    // Runs the node's texture coordinate pass over the LOD-0 geometry. This pass also applies the
    // displacement, which is why the test calls nothing else.
    void TexCoords()
    {
        STexCoordValues sValues;
        m_pNode->FillBaseTexCoordValues(sValues);
        m_pNode->ComputeBranchTexCoords(m_pNode->m_cLod0, sValues, false, false);
    }

    static constexpr int c_nLengthAmount = 226;
    CBranchNode* m_pNode = nullptr;
};

TEST_F(BranchDisplacePass, PaintAloneDisplacesAndASubDivisionBranchSumsInstead)
{
    struct SCase
    {
        const char* szName;
        bool bSubDivision;
    };
    const SCase aCases[] = {{"branch", false}, {"sub-division branch", true}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.szName);
        // The framework has already run SetUp once; running it again gives each case a new branch
        // with an undisplaced skin. Otherwise the second case would start from the radius of 1.5
        // left by the first.
        SetUp();
        m_pNode->m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
        FillPaint(m_pNode->m_pFreeHandData->m_sPaintDisplacement, 4, 0.5f);
        m_pNode->m_bSubDivision = sCase.bSubDivision;
        if (sCase.bSubDivision)
        {
            // Holds the sums, so it has to exist before the pass runs on a sub-division branch.
            m_pNode->m_pSubDData = std::make_unique<CBranchNode::SSubDData>();
        }
        TexCoords();
        const CSkin& cSkin = m_pNode->m_cLod0.m_cGeometry.m_cSkin;
        for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
        {
            const OrlVec3& p = cSkin.GetVertices()[v].m_vecPosition;
            // The cylinder stands along z, so z is dropped to get the distance from the spine.
            const float fRadius = OrlVec3(p.x, p.y, 0.0f).Length();
            EXPECT_NEAR(fRadius, sCase.bSubDivision ? 1.0f : 1.5f, 1e-5f) << v;
        }
        if (sCase.bSubDivision)
        {
            const std::vector<OrlVec3>& vSums = m_pNode->m_pSubDData->m_vVertexTexValues;
            ASSERT_EQ(vSums.size(), cSkin.GetNumVertices());
            for (unsigned int v = 0; v < cSkin.GetNumVertices(); ++v)
            {
                // The skin stays at radius 1 and the whole paint offset of 0.5 is found in the
                // sums instead, lying flat because it points straight out from the spine.
                EXPECT_NEAR(vSums[v].Length(), 0.5f, 1e-5f) << v;
                EXPECT_NEAR(vSums[v].z, 0.0f, 1e-6f) << v;
            }
            // A second pass starts the sums afresh.
            TexCoords();
            // Sums carried over from the first pass would come to 1.0 here.
            EXPECT_NEAR(vSums[1].Length(), 0.5f, 1e-5f);
        }
    }
}
} // namespace
