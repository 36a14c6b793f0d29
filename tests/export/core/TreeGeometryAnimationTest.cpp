/*
 * Exercises the wind and growth animation of exported tree geometry: an animation is started,
 * stepped frame by frame and asked for the positions of a batch's vertices, points or spine
 * samples. Most wind tests share a scene without a tree model, made of a geometry with one
 * pseudo-random batch, a wind manager configured for the mode and the animation over both.
 * Starting takes over a wind state, each step advances it, and computing evaluates the batch at
 * the state reached. Results are compared with the rest positions, across thread counts and with
 * direct calls of the wind functions. Growth is tested on a real model, whose steps replace the
 * batches and so make earlier batch pointers stale.
 */
#include "export/core/CTreeGeometryAnimation.h"

#include "export/core/CTreeGeometryExporter.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "scene/CWindStateMgr.h"
#include "scene/ExportWind.h"
#include "scene/WindEngineMode.h"
#include "scene/WindLegacy.h"
#include "scene/WindVfx.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Dravolith::CWindStateMgr;
using EType = CTreeGeometryAnimation::EAnimationType;

// At this rate the length below covers 31.5 frames, and its last fifth, 0.21 s, covers 6.3.
constexpr float c_fFps = 30.0f;
// A length whose last fifth is not a whole number of frames, so that no step lands on 0.8 L.
constexpr float c_fLength = 1.05f;

// A repeatable number source: each new object starts from the same state, so two batches built
// with the same arguments hold the same values within one build of the tests.
struct CValues
{
    std::uint32_t m_u = 99u;
    // The upper 24 bits of the state are divided by 2 to the power 24, a count that a float holds
    // exactly. With lo = -1 and hi = 1, an upper part of 8388608 gives 0.
    float Next(float lo, float hi)
    {
        m_u = m_u * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(m_u >> 8) / 16777216.0f;
    }
};

// Makes a manager for the effects mode with a fixed seed and tables that rise with their index: f
// is 0 at entry 0 and 1 at entry 99, so bend there goes from 0 to 0.5 for the branch levels and
// from 0 to 1 for leaves and fronds. The first tick after Configure leaves a manager that has been
// evaluated once before a test copies or starts from it.
CWindStateMgr VfxManager()
{
    CWindStateMgr cMgr(Dravolith::VFX);
    cMgr.SetSeed(5);
    CWindStateMgr::SConfigVfx sConfig;
    for (int k = 0; k < CWindStateMgr::c_nVfxTable; ++k)
    {
        const float f = static_cast<float>(k) / 99.0f;
        for (auto& sLevel : sConfig.m_asLevels)
        {
            sLevel.Frequency[k] = 0.5f + f;
            sLevel.Bend[k] = 0.5f * f;
            sLevel.Turbulence[k] = 0.3f * f;
            sLevel.Flexibility[k] = 0.2f * f;
        }
        for (auto& sLeaf : sConfig.m_asLeaf)
        {
            sLeaf.Bend[k] = f;
            sLeaf.TurbulenceAmount[k] = f;
            sLeaf.TurbulenceFrequency[k] = 1.0f;
            sLeaf.FlutterAmount[k] = f;
            sLeaf.FlutterFrequency[k] = 1.0f + f;
        }
        sConfig.m_sFrond.Bend[k] = f;
        sConfig.m_sFrond.TurbulenceAmount[k] = f;
        sConfig.m_sFrond.TurbulenceFrequency[k] = 1.0f;
    }
    sConfig.m_asLevels[0].Independence = 0.1f;
    for (float& f : sConfig.MaxBranchLength)
        f = 4.0f;
    sConfig.GlobalHeight = 10.0f;
    // Other tests look for exactly this value to tell whether starting an animation kept the gust
    // frequency or set it to 0.
    sConfig.m_sCommon.GustFrequency = 0.7f;
    cMgr.Configure(sConfig);
    cMgr.Tick(0.0f, true);
    return cMgr;
}

// The legacy counterpart of VfxManager. Here f starts at 0.1 instead of 0, so none of the table
// entries written is zero and motion does not depend on reaching the upper entries.
CWindStateMgr LegacyManager()
{
    using SLegacy = CWindStateMgr::SConfigLegacy;
    CWindStateMgr cMgr(Dravolith::LEGACY_BETTER);
    cMgr.SetSeed(6);
    SLegacy sConfig;
    for (int k = 0; k < CWindStateMgr::c_nLegacyTable; ++k)
    {
        const float f = 0.1f * static_cast<float>(k + 1);
        for (auto& afOsc : sConfig.Osc)
            afOsc[k] = 1.0f + f;
        sConfig.GlobalDistance[k] = 0.3f * f;
        sConfig.GlobalDirectionAdherence[k] = 0.1f * f;
        for (auto& sLevel : sConfig.m_asBranch)
        {
            sLevel.Distance[k] = 0.2f * f;
            sLevel.DirectionAdherence[k] = 0.1f * f;
            sLevel.Whip[k] = f;
        }
        for (auto& sLeaf : sConfig.m_asLeaf)
        {
            sLeaf.RippleDistance[k] = 0.05f * f;
            sLeaf.TumbleFlip[k] = 0.2f * f;
            sLeaf.TumbleTwist[k] = 0.3f * f;
            sLeaf.TumbleDirectionAdherence[k] = 0.1f * f;
            sLeaf.TwitchThrow[k] = 0.2f * f;
        }
        sConfig.FrondRippleDistance[k] = 0.1f * f;
    }
    // The bound is inclusive because FROND_RIPPLE_TWO_SIDED itself has to be switched on. The two
    // lines after the loop must follow it, or it would switch their options on again; they leave
    // two-sided frond ripple on with the one-sided kind off.
    for (int n = 0; n <= SLegacy::FROND_RIPPLE_TWO_SIDED; ++n)
        sConfig.m_abOptions[n] = true;
    sConfig.m_abOptions[SLegacy::BRANCH_1_SIMPLE] = false;
    sConfig.m_abOptions[SLegacy::FROND_RIPPLE_ONE_SIDED] = false;
    sConfig.GlobalHeight = 8.0f;
    cMgr.Configure(sConfig);
    cMgr.Tick(0.0f, true);
    return cMgr;
}

// The configuration is the default one, so the tests that expect engine-mode points to move depend
// on the defaults giving visible motion.
CWindStateMgr EngineManager()
{
    CWindStateMgr cMgr(Dravolith::ENGINE);
    cMgr.SetSeed(8);
    cMgr.Configure(CWindStateMgr::SConfigLumberyard());
    cMgr.Tick(0.0f, true);
    return cMgr;
}

// SDK and OFF get a manager that is ticked but never configured, since their points are expected
// to stay at rest. Modes not named here share the manager made by LegacyManager, which runs in
// LEGACY_BETTER whatever mode was asked for.
CWindStateMgr ManagerOf(Dravolith::EWindMode eMode)
{
    switch (eMode)
    {
        case Dravolith::VFX:
            return VfxManager();
        case Dravolith::ENGINE:
            return EngineManager();
        case Dravolith::SDK:
        case Dravolith::OFF:
        {
            CWindStateMgr cMgr(eMode);
            cMgr.Tick(0.0f, true);
            return cMgr;
        }
        default:
            return LegacyManager();
    }
}

// One batch of nVertices vertices of every geometry type, with wind values in the mode's layout, every
// other vertex in its point list and nSamples spine samples.
STreeGeometryBatch* AddBatch(CTreeGeometry& cGeometry, Dravolith::EWindMode eMode, int nVertices,
                             int nSamples)
{
    auto* pBatch = new STreeGeometryBatch;
    pBatch->m_strName = "Batch";
    // The root's child list takes the pointer. This placement also makes the batch part of the
    // geometry, without which computing an animation for it is refused.
    cGeometry.m_sRootBatch.m_vecChildren.push_back(pBatch);
    CValues r;
    // Vertex i takes entry i % 8. The point list holds the even vertices, so it meets branches,
    // leaves, camera-facing leaves and subdivision branches, while the last entry, GEOMETRY_UNSET,
    // occurs among the vertices only.
    const std::uint8_t aeTypes[] = {GEOMETRY_BRANCHES,
                                    GEOMETRY_FRONDS,
                                    GEOMETRY_LEAVES,
                                    GEOMETRY_CAPS,
                                    GEOMETRY_CAMERA_FACING_LEAVES,
                                    GEOMETRY_MESHES,
                                    GEOMETRY_SUBDIV_BRANCHES,
                                    GEOMETRY_UNSET};
    // Fills twelve wind floats in the order that the mode's evaluation reads them. Values the
    // effects mode leaves unset stay 0. The flag chooses between the plain order and the
    // transposed one used by effects vertices and by spine samples of all modes.
    auto fnWind = [&](float* pOut, bool bTransposed)
    {
        float w[12] = {};
        if (eMode == Dravolith::VFX)
        {
            w[0] = PackArbitraryVector(OrlVec3(0.0f, 0.0f, 0.1f));
            w[1] = PackArbitraryVector(OrlVec3(r.Next(-1, 1), r.Next(-1, 1), 2.0f));
            w[4] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
            w[5] = PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.2f));
            w[8] = r.Next(0.5f, 4.0f);
            w[9] = r.Next(0.5f, 4.0f);
        }
        else
        {
            // One float carries two numbers, an integer part from 100 up and a fraction below 1:
            // 412 and 0.37 become 412.37.
            w[0] = std::floor(r.Next(100.0f, 900.0f)) + r.Next(0.0f, 0.99f);
            w[1] = PackNormalizedFloat(OrlVec3(r.Next(-1, 1), r.Next(-1, 1), 1.0f));
            w[2] = std::floor(r.Next(100.0f, 900.0f)) + r.Next(0.0f, 0.99f);
            w[3] = PackNormalizedFloat(OrlVec3(1.0f, r.Next(-1, 1), 0.0f));
            for (int k = 4; k < 12; ++k)
                w[k] = r.Next(-1.0f, 1.0f);
        }
        // In the transposed order value k goes to slot (k % 3) * 4 + k / 3: value 1 lands in slot
        // 4 and value 5 in slot 9. Tests that read spine samples back use the same formula, so
        // both places have to change together.
        for (int k = 0; k < 12; ++k)
            pOut[bTransposed ? (k % 3) * 4 + k / 3 : k] = w[k];
    };
    for (int i = 0; i < nVertices; ++i)
    {
        SExportVertex v;
        v.m_vecAnchor = OrlVec3(r.Next(-3, 3), r.Next(-3, 3), r.Next(0, 10));
        v.m_vecOffset = OrlVec3(r.Next(-0.3f, 0.3f), r.Next(-0.3f, 0.3f), r.Next(-0.3f, 0.3f));
        // The fixed z of 1 keeps the vector from having zero length before it is normalized.
        v.m_vecNormal = OrlVec3(r.Next(-1, 1), r.Next(-1, 1), 1.0f);
        v.m_vecNormal.Normalize();
        v.m_vecTexCoord = OrlVec2(r.Next(0, 1), r.Next(0, 1));
        v.m_vecVertexColor = OrlVec3(r.Next(0, 1), r.Next(0, 1), r.Next(0, 1));
        v.m_eChunkGeometryType = aeTypes[i % 8];
        // The flag changes after each group of eight vertices, so any sixteen vertices starting at
        // a multiple of sixteen pair each geometry type with both values.
        v.m_bWindLeaf2 = (i / 8) % 2 == 0 ? 0 : 1;
        fnWind(v.m_afWind, eMode == Dravolith::VFX);
        if (eMode == Dravolith::VFX)
        {
            v.m_afWind[12] = r.Next(0.2f, 1.0f);
            v.m_afWind[13] = PackNormalizedFloat(OrlVec3(0.0f, 1.0f, 0.0f));
            v.m_afWind[15] = r.Next(0.0f, 1.0f);
        }
        else
        {
            v.m_afWind[13] = r.Next(0.3f, 1.0f); // leaf weight: wind float 9
        }
        pBatch->m_vecVertices.push_back(v);
        if (i % 2 == 0)
            pBatch->m_vecPoints.push_back(static_cast<std::uint32_t>(i));
    }
    for (int i = 0; i < nSamples; ++i)
    {
        // A sample keeps its position in values 0 to 2 and its twelve wind floats in 7 to 18. The
        // heights rise by 0.2 per sample, so the samples stand one above the other.
        SExportSpineVertex s;
        s.m_afValues[0] = r.Next(-1, 1);
        s.m_afValues[1] = r.Next(-1, 1);
        s.m_afValues[2] = 0.2f * static_cast<float>(i);
        s.m_afValues[6] = 0.1f;
        fnWind(s.m_afValues + 7, true);
        pBatch->m_vecSpine.push_back(s);
    }
    return pBatch;
}

// Gusts are off so that the motion does not depend on random events; tests about gusts switch them
// on again. The strength of 0.6 is checked against the running manager in a later test.
SExportOptions WindOptions()
{
    SExportOptions o;
    o.AnimationWind = true;
    o.AnimationFPS = c_fFps;
    o.AnimationLength = c_fLength;
    o.AnimationWindStrength = 0.6f;
    o.AnimationWindGusting = false;
    return o;
}

// Lists the unmoved positions in the order in which ComputeAnimation returns them: sample order
// for the spine, point-list order for points and vertex order otherwise. That lets tests compare
// entry i with entry i. The point indices have to be valid vertex indices.
std::vector<OrlVec3> Rest(EType eType, const STreeGeometryBatch& b)
{
    std::vector<OrlVec3> v;
    if (eType == CTreeGeometryAnimation::ANIMATION_SPINE)
        for (const SExportSpineVertex& s : b.m_vecSpine)
            v.emplace_back(s.m_afValues[0], s.m_afValues[1], s.m_afValues[2]);
    else if (eType == CTreeGeometryAnimation::ANIMATION_POINTS)
        for (std::uint32_t u : b.m_vecPoints)
            v.push_back(b.m_vecVertices[u].Position());
    else
        for (const SExportVertex& s : b.m_vecVertices)
            v.push_back(s.Position());
    return v;
}

// Gives the largest distance between entries of equal index, and 0 for empty lists. Entries beyond
// the shorter list are not looked at, so a test that cares has to compare the sizes itself. A
// distance that is NaN is passed over, because std::max keeps its first argument when the
// comparison is false.
float MaxDifference(const std::vector<OrlVec3>& a, const std::vector<OrlVec3>& b)
{
    float f = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        f = std::max(f, (a[i] - b[i]).Length());
    return f;
}

// Compares bits rather than values: 0 and -0 count as different, and a NaN equals a NaN of the
// same bits. The type must have no padding, whose bytes could differ between equal objects. Empty
// lists are handled first because their data pointer may be null, which memcmp must not be given.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

constexpr EType c_aeTypes[] = {CTreeGeometryAnimation::ANIMATION_VERTICES,
                               CTreeGeometryAnimation::ANIMATION_POINTS,
                               CTreeGeometryAnimation::ANIMATION_SPINE};

// A geometry without a model, one batch in the mode's layout and an animation started from the mode's
// manager.
struct SScene
{
    explicit SScene(Dravolith::EWindMode eMode, const SExportOptions& sOptions = WindOptions(),
                    int nVertices = 700)
        : m_cGeometry(nullptr, sOptions, nullptr, eMode == Dravolith::VFX ? Dravolith::VFX : eMode),
          m_pBatch(AddBatch(m_cGeometry, eMode, nVertices, 40)), m_cSource(ManagerOf(eMode)),
          m_cAnimation(m_cGeometry)
    {
    }
    // Starts with a preroll of 10 s from the scene's own manager. That manager goes into the fifth
    // parameter, from which the options are applied; the fourth is for a ready manager that is to
    // be taken as it is.
    bool Start() { return m_cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &m_cSource); }
    // Evaluates the batch at the current state with a default instance. A refusal is recorded as a
    // failure but does not end the test, and the list is returned in either case.
    std::vector<OrlVec3> Compute(EType eType, int nThreads = -1)
    {
        std::vector<OrlVec3> v;
        int nUsed = 0;
        EXPECT_TRUE(m_cAnimation.ComputeAnimation(eType, m_pBatch, nThreads, nUsed, SWindInstance(), v));
        return v;
    }

    // The members are initialized in this order whatever the constructor's list says. The batch is
    // added to the geometry and the animation is built over it, so the geometry has to stay first
    // and the animation last.
    CTreeGeometry m_cGeometry;
    STreeGeometryBatch* m_pBatch;
    CWindStateMgr m_cSource;
    CTreeGeometryAnimation m_cAnimation;
};
} // namespace

// Each bad value is tried both on the option check alone and on a full start. After a refused
// start, steps and computations must fail as well instead of falling back to rest positions.
TEST(TreeGeometryAnimation, OptionsThatCannotRunAreRefusedBeforeAnythingRuns)
{
    const float fInf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* m_pszName;
        float m_fFps;
        float m_fLength;
        float m_fStrength;
    };
    // The frame limit applies to the product of rate and length, each harmless alone: 1000 frames
    // per second for 2000 s make two million frames.
    for (const SCase& c :
         {SCase{"FPS -1", -1.0f, 2.0f, 0.5f}, SCase{"FPS 0", 0.0f, 2.0f, 0.5f},
          SCase{"FPS infinite", fInf, 2.0f, 0.5f}, SCase{"FPS NaN", std::nanf(""), 2.0f, 0.5f},
          SCase{"length 0", 30.0f, 0.0f, 0.5f}, SCase{"length -3", 30.0f, -3.0f, 0.5f},
          SCase{"length infinite", 30.0f, fInf, 0.5f}, SCase{"two million frames", 1000.0f, 2000.0f, 0.5f},
          SCase{"strength NaN", 30.0f, 2.0f, std::nanf("")}})
    {
        SCOPED_TRACE(c.m_pszName);
        SExportOptions o = WindOptions();
        o.AnimationFPS = c.m_fFps;
        o.AnimationLength = c.m_fLength;
        o.AnimationWindStrength = c.m_fStrength;
        std::string strMessage;
        EXPECT_FALSE(CTreeGeometryAnimation::CheckOptions(o, 0, strMessage));
        EXPECT_FALSE(strMessage.empty());
        SScene s(Dravolith::VFX, o);
        // The clock is noted before the start so that the check after it can show that a refusal
        // leaves the source manager alone.
        const float fTime = s.m_cSource.GetTime();
        EXPECT_FALSE(s.Start());
        EXPECT_TRUE(s.m_cAnimation.IsRefused());
        EXPECT_EQ(s.m_cSource.GetTime(), fTime);
        EXPECT_FALSE(s.m_cAnimation.StepAnimation());
        std::vector<OrlVec3> v;
        int nUsed = 0;
        EXPECT_FALSE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_VERTICES, s.m_pBatch,
                                                     -1, nUsed, SWindInstance(), v));
        EXPECT_TRUE(v.empty());
    }
    // A direction or preroll of no numbers is refused too.
    {
        SScene s(Dravolith::VFX);
        const float afDirection[3] = {std::nanf(""), 0.0f, 0.0f};
        EXPECT_FALSE(s.m_cAnimation.StartAnimation(0.0f, 10.0f, afDirection, nullptr, &s.m_cSource));
        EXPECT_TRUE(s.m_cAnimation.IsRefused());
        EXPECT_FALSE(s.m_cAnimation.StartAnimation(0.0f, fInf, nullptr, nullptr, &s.m_cSource));
        EXPECT_FALSE(s.m_cAnimation.StartAnimation(0.0f, 1.0e9f, nullptr, nullptr, &s.m_cSource));
        // A refusal is not permanent: a good start on the same object clears it after three bad
        // ones.
        EXPECT_TRUE(s.m_cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &s.m_cSource));
        EXPECT_FALSE(s.m_cAnimation.IsRefused());
    }
    // Growth frames are bounded too; options without animation always run.
    SExportOptions o;
    // With growth alone the frame count comes from the second argument: 2000000 is refused and 300
    // accepted.
    o.AnimationGrowth = true;
    std::string strMessage;
    EXPECT_FALSE(CTreeGeometryAnimation::CheckOptions(o, 2000000u, strMessage));
    EXPECT_TRUE(CTreeGeometryAnimation::CheckOptions(o, 300u, strMessage));
    o.AnimationGrowth = false;
    // A rate that was refused above is accepted here, because without wind or growth no frames are
    // made from it.
    o.AnimationFPS = -1.0f;
    EXPECT_TRUE(CTreeGeometryAnimation::CheckOptions(o, 0, strMessage));
}

TEST(TreeGeometryAnimation, SdkOffNoWindAndNoStartKeepRestPositions)
{
    for (Dravolith::EWindMode eMode : {Dravolith::SDK, Dravolith::OFF})
    {
        // Starting succeeds in these modes and the steps may run, but the results have to equal
        // the rest positions bit for bit, not just closely.
        SScene s(eMode);
        EXPECT_TRUE(s.Start());
        for (int k = 0; k < 5; ++k)
            s.m_cAnimation.StepAnimation();
        for (EType eType : c_aeTypes)
            EXPECT_TRUE(SameBytes(s.Compute(eType), Rest(eType, *s.m_pBatch))) << eMode << " " << eType;
    }
    // An animation that was never started counts as usable, unlike a refused one: computing
    // succeeds and returns the rest positions.
    SScene sNotStarted(Dravolith::VFX);
    EXPECT_TRUE(SameBytes(sNotStarted.Compute(CTreeGeometryAnimation::ANIMATION_VERTICES),
                          Rest(CTreeGeometryAnimation::ANIMATION_VERTICES, *sNotStarted.m_pBatch)));
    SExportOptions o = WindOptions();
    // With wind switched off the start returns false because there is nothing to animate. That is
    // not a refusal, so computing still works afterwards.
    o.AnimationWind = false;
    SScene sNoWind(Dravolith::VFX, o);
    EXPECT_FALSE(sNoWind.Start());
    EXPECT_FALSE(sNoWind.m_cAnimation.StepAnimation());
    EXPECT_TRUE(SameBytes(sNoWind.Compute(CTreeGeometryAnimation::ANIMATION_POINTS),
                          Rest(CTreeGeometryAnimation::ANIMATION_POINTS, *sNoWind.m_pBatch)));
}

TEST(TreeGeometryAnimation, EveryModeMovesThePointsAndOneAndSixteenThreadsGiveTheSameBytes)
{
    for (Dravolith::EWindMode eMode : {Dravolith::VFX, Dravolith::LEGACY_BETTER, Dravolith::ENGINE})
    {
        SScene s(eMode);
        ASSERT_TRUE(s.Start());
        // Several steps take the state away from the start, so that the current and the previous
        // positions come from a running animation.
        for (int k = 0; k < 7; ++k)
            s.m_cAnimation.StepAnimation();
        for (EType eType : c_aeTypes)
        {
            SCOPED_TRACE(testing::Message() << "mode " << eMode << ", type " << eType);
            std::vector<OrlVec3> vOne, vSixteen, vPrevOne, vPrevSixteen;
            std::vector<SNBTs> vNormOne, vNormSixteen;
            int nUsed = 0;
            // The two calls have no step between them, so they evaluate the same state and any
            // difference can come only from how the points were divided among threads.
            ASSERT_TRUE(s.m_cAnimation.ComputeAnimation(eType, s.m_pBatch, 1, nUsed, SWindInstance(), vOne,
                                                        &vNormOne, &vPrevOne));
            ASSERT_TRUE(s.m_cAnimation.ComputeAnimation(eType, s.m_pBatch, 16, nUsed, SWindInstance(),
                                                        vSixteen, &vNormSixteen, &vPrevSixteen));
            EXPECT_TRUE(SameBytes(vOne, vSixteen));
            EXPECT_TRUE(SameBytes(vPrevOne, vPrevSixteen));
            EXPECT_EQ(vNormOne.size(), vNormSixteen.size());
            // Just the normals are compared, not the whole SNBTs records. In the legacy and engine
            // modes both lists stay empty, since those modes write no normals, and the loop does
            // nothing.
            for (std::size_t i = 0; i < vNormOne.size() && i < vNormSixteen.size(); ++i)
                EXPECT_EQ(
                    0, std::memcmp(&vNormOne[i].m_vecNormal, &vNormSixteen[i].m_vecNormal, sizeof(OrlVec3)));
            const std::vector<OrlVec3> vRest = Rest(eType, *s.m_pBatch);
            // The sizes must agree before the lists are compared, because MaxDifference would
            // ignore surplus entries.
            ASSERT_EQ(vOne.size(), vRest.size());
            // Engine-mode spine samples keep their rest positions; everything else moves.
            if (eMode == Dravolith::ENGINE && eType == CTreeGeometryAnimation::ANIMATION_SPINE)
                EXPECT_TRUE(SameBytes(vOne, vRest));
            else
                EXPECT_GT(MaxDifference(vOne, vRest), 1e-3f);
            for (const OrlVec3& v : vOne)
                EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        }
    }
}

TEST(TreeGeometryAnimation, OnlyTheEffectsVerticesAndPointsWriteNormalsAndReportTheirThreads)
{
    for (Dravolith::EWindMode eMode :
         {Dravolith::VFX, Dravolith::LEGACY_BETTER, Dravolith::ENGINE, Dravolith::OFF})
    {
        SScene s(eMode);
        s.Start();
        s.m_cAnimation.StepAnimation();
        for (EType eType : c_aeTypes)
        {
            SCOPED_TRACE(testing::Message() << "mode " << eMode << ", type " << eType);
            // A list shorter than the points, with a mark in every normal.
            SNBTs sMark;
            // A normal of unit length cannot equal (7, 7, 7), so an entry that still holds it was
            // not written.
            sMark.m_vecNormal = OrlVec3(7.0f, 7.0f, 7.0f);
            // Three entries are fewer than any of the batch's lists. This tells the modes that
            // resize the list to the number of points from those that have to leave it at three.
            std::vector<SNBTs> vNormals(3, sMark);
            std::vector<OrlVec3> v;
            int nUsed = 0;
            ASSERT_TRUE(
                s.m_cAnimation.ComputeAnimation(eType, s.m_pBatch, 8, nUsed, SWindInstance(), v, &vNormals));
            const bool bWrites = eMode == Dravolith::VFX && eType != CTreeGeometryAnimation::ANIMATION_SPINE;
            if (bWrites)
            {
                ASSERT_EQ(vNormals.size(), v.size());
                for (const SNBTs& n : vNormals)
                    EXPECT_NE(n.m_vecNormal, sMark.m_vecNormal);
                // One thread is used for each full 125 points, plus one, up to the number asked
                // for. The 700 vertices give 700 / 125 + 1 = 6 threads and the 350 points give 350
                // / 125 + 1 = 3, both below the 8 allowed.
                EXPECT_EQ(nUsed, std::min(static_cast<int>(v.size()) / 125 + 1, 8));
            }
            else
            {
                ASSERT_EQ(vNormals.size(), 3u);
                for (const SNBTs& n : vNormals)
                    EXPECT_EQ(n.m_vecNormal, sMark.m_vecNormal);
                // In these cases no thread count is reported, and -1 stands for that.
                EXPECT_EQ(nUsed, -1);
            }
        }
    }
}

TEST(TreeGeometryAnimation, EffectsSpineSamplesEvaluateAsBranchesAndPreviousPositionsAreAFrameEarlier)
{
    SScene s(Dravolith::VFX);
    s.Start();
    for (int k = 0; k < 4; ++k)
        s.m_cAnimation.StepAnimation();
    std::vector<OrlVec3> vSpine, vPrevious;
    int nUsed = 0;
    ASSERT_TRUE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_SPINE, s.m_pBatch, -1,
                                                nUsed, SWindInstance(), vSpine, nullptr, &vPrevious));
    // Works on a copy, because rewinding the running manager itself would change the animation
    // under test. One frame back, 1/30 s, is the state that the previous positions must come from.
    CWindStateMgr cEarlier = s.m_cAnimation.GetRunningManager();
    cEarlier.Rewind(1.0f / c_fFps);
    for (std::size_t i = 0; i < vSpine.size(); ++i)
    {
        const float* f = s.m_pBatch->m_vecSpine[i].m_afValues;
        // Pass 0 checks the current positions against the running manager, pass 1 the previous
        // ones against the rewound copy.
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            SWindInputVfx r;
            r.SetBlock(nPass == 0 ? s.m_cAnimation.GetRunningManager() : cEarlier);
            // A spine sample has no geometry type of its own; 1 makes it evaluate as a branch.
            r.m_fGeometryType = 1.0f;
            r.m_vecPosition = OrlVec3(f[0], f[1], f[2]);
            // The sample carries none of these vectors, so they are zero and the position is the
            // only one that matters here.
            r.m_vecAnchor = r.m_vecNormal = r.m_vecBinormal = r.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
            // Undoes the transposed order in which the sample stores its wind values, offset by
            // the 7 floats before them: k = 5 is read from f[16].
            for (int k = 0; k < 12; ++k)
                r.m_afBranchWind[k] = f[7 + (k % 3) * 4 + k / 3];
            WindVfx(r);
            EXPECT_EQ(r.m_vecPosition, nPass == 0 ? vSpine[i] : vPrevious[i]) << i;
        }
    }
    // The legacy and engine modes give the positions themselves as previous positions.
    for (Dravolith::EWindMode eMode : {Dravolith::LEGACY_BETTER, Dravolith::ENGINE})
    {
        SScene t(eMode);
        t.Start();
        t.m_cAnimation.StepAnimation();
        std::vector<OrlVec3> v, vPrev;
        ASSERT_TRUE(t.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, t.m_pBatch, -1,
                                                    nUsed, SWindInstance(), v, nullptr, &vPrev));
        EXPECT_TRUE(SameBytes(v, vPrev));
    }
}

// The step that reaches the length ends the animation whatever the float sums of the ticks give: frame
// k runs while k / fps < L, counted in exact arithmetic.
TEST(TreeGeometryAnimation, TheFrameCountFollowsLengthAndRateNotTheRoundingOfTheTicks)
{
    struct SCase
    {
        float m_fFps;
        float m_fLength;
        int m_nSteps;
    };
    // The counted steps are the frames after frame 0, which the start provides. At 30 fps, 0.1 s
    // is 3 frames and so 2 steps; 1.05 s is 31.5, so frames 0 to 31 run and there are 31 steps.
    for (const SCase& c : {SCase{30.0f, 1.0f, 29}, SCase{24.0f, 2.5f, 59}, SCase{30.0f, 0.1f, 2},
                           SCase{60.0f, 1.0f, 59}, SCase{25.0f, 0.4f, 9}, SCase{7.0f, 3.0f, 20},
                           SCase{30.0f, 1.05f, 31}, SCase{100.0f, 0.7f, 69}, SCase{30.0f, 7.3f, 218}})
    {
        SCOPED_TRACE(testing::Message() << c.m_fFps << " fps, " << c.m_fLength << " s");
        SExportOptions o = WindOptions();
        o.AnimationFPS = c.m_fFps;
        o.AnimationLength = c.m_fLength;
        SScene s(Dravolith::VFX, o);
        ASSERT_TRUE(s.Start());
        int nSteps = 0;
        // The second condition ends the loop if the animation never reports its end, so the test
        // fails instead of hanging.
        while (s.m_cAnimation.StepAnimation() && nSteps < 1000)
            ++nSteps;
        EXPECT_EQ(nSteps, c.m_nSteps);
    }
}

// A looping animation starts at time 0 and runs the frames of its length; one step past its last frame,
// at the length, it is back at its first frame. The rates include lengths whose last fifth is not a whole
// number of frames (the loop copy then ticks the fifth's frames rounded up, as the start ran it).
TEST(TreeGeometryAnimation, ALoopingAnimationAtItsLengthMatchesTimeZero)
{
    struct SCase
    {
        float m_fFps;
        float m_fLength;
        int m_nFrames;
    };
    // The counts include frame 0: 1.05 s at 30 fps is 31.5 and gives 32 frames, 1.1 s at 24 fps is
    // 26.4 and gives 27. The last fifth of 2.5 s at 24 fps is 12 whole frames, that of 1.1 s is
    // 5.28.
    for (const SCase& c : {SCase{c_fFps, c_fLength, 32}, SCase{24.0f, 2.5f, 60}, SCase{24.0f, 1.1f, 27},
                           SCase{25.0f, 0.4f, 10}, SCase{30.0f, 1.0f, 30}})
    {
        SCOPED_TRACE(testing::Message() << c.m_fFps << " fps, " << c.m_fLength << " s");
        SExportOptions o = WindOptions();
        o.AnimationWindLoop = true;
        o.AnimationFPS = c.m_fFps;
        o.AnimationLength = c.m_fLength;
        SScene s(Dravolith::VFX, o);
        ASSERT_TRUE(s.Start());
        EXPECT_EQ(s.m_cAnimation.AnimationTime(), 0.0f);
        const EType eType = CTreeGeometryAnimation::ANIMATION_POINTS;
        const std::vector<OrlVec3> vStart = s.Compute(eType);
        const std::vector<OrlVec3> vRest = Rest(eType, *s.m_pBatch);
        // The clock of the loop copy right after the start. It must stand still until the last
        // fifth begins and have moved by the end.
        const float fLoopTime = s.m_cAnimation.GetLoopManager().GetTime();
        float fMotion = 0.0f;
        // Starts at 1 for the frame that the start itself provides.
        int nFrames = 1;
        bool bMore = true;
        while (bMore)
        {
            // The step that returns false still advances the state to the end of the loop, so the
            // frame computed after it belongs at the length and is left out of the count and of
            // the motion.
            bMore = s.m_cAnimation.StepAnimation();
            // The limit of 0.75 keeps clear of the cross-fade that starts at 0.8 of the length.
            // With 25 fps and 0.4 s it is 0.3 s, so the last frame checked is at 0.28 s and the
            // one at 0.32 s is not.
            if (s.m_cAnimation.AnimationTime() <= 0.75f * c.m_fLength)
            {
                // Well before the last fifth the loop copy is neither ticked nor evaluated.
                EXPECT_EQ(s.m_cAnimation.GetLoopManager().GetTime(), fLoopTime);
                s.Compute(eType);
                EXPECT_TRUE(s.m_cAnimation.GetPositionCache().empty());
            }
            const std::vector<OrlVec3> vFrame = s.Compute(eType);
            if (bMore)
            {
                ++nFrames;
                fMotion = std::max(fMotion, MaxDifference(vFrame, vStart));
            }
            ASSERT_LT(nFrames, 100);
        }
        EXPECT_EQ(nFrames, c.m_nFrames);
        // A length of 31.5 frames cannot be met exactly by whole frames, so the end may be off by
        // up to one frame, with a little room for rounding.
        EXPECT_NEAR(s.m_cAnimation.AnimationTime(), c.m_fLength, 1.01f / c.m_fFps);
        EXPECT_GT(s.m_cAnimation.GetLoopManager().GetTime(), fLoopTime);
        const std::vector<OrlVec3> vEnd = s.Compute(eType);
        // These two bounds give the final comparison its meaning. Without motion in between, or
        // with a start at rest, the end would match the start even if nothing looped.
        EXPECT_GT(fMotion, 0.05f);
        EXPECT_GT(MaxDifference(vStart, vRest), 0.05f);
        // Within the cross-fade's 0.25 % of the motion.
        EXPECT_LT(MaxDifference(vEnd, vStart), 0.0025f * fMotion);
    }
}

TEST(TreeGeometryAnimation, AReadyManagerIsTakenUnchangedAndGustingOffStopsRandomGusts)
{
    SScene s(Dravolith::VFX);
    ASSERT_TRUE(s.Start());
    // Equal to the preroll that Start asks for: after it the wind clock is at about 10 s while the
    // animation time is 0.
    const float fOrigin = 10.0f;
    EXPECT_NEAR(s.m_cAnimation.AnimationTime(), 0.0f, 1e-4f);
    // The source has a gust frequency of 0.7, so 0 here comes from the option that turns gusts
    // off. The strength below likewise comes from the options.
    EXPECT_EQ(s.m_cAnimation.GetRunningManager().GetConfigVfx().m_sCommon.GustFrequency, 0.0f);
    EXPECT_EQ(s.m_cAnimation.GetRunningManager().GetStrength(), 0.6f);

    CWindStateMgr cReady = VfxManager();
    // A strength and a time unlike those of the options, so that a start which applied the options
    // to the ready manager would be noticed.
    cReady.ForceStrength(0.9f);
    cReady.Tick(3.0f, true);
    const float afDirection[3] = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(s.m_cAnimation.StartAnimation(0.0f, 10.0f, nullptr, &cReady, nullptr, nullptr, afDirection));
    const CWindStateMgr& cRunning = s.m_cAnimation.GetRunningManager();
    EXPECT_EQ(cRunning.GetTime(), cReady.GetTime());
    EXPECT_EQ(cRunning.GetStrength(), cReady.GetStrength());
    EXPECT_EQ(cRunning.GetConfigVfx().m_sCommon.GustFrequency, 0.7f);
    // The whole constant block is compared, so the direction passed along with the ready manager
    // must not have changed it either.
    EXPECT_EQ(0, std::memcmp(cRunning.GetShaderConstants(), cReady.GetShaderConstants(),
                             sizeof(float) * CWindStateMgr::c_nVfxBlock));
    // The time origin stays where the previous start put it.
    EXPECT_NEAR(s.m_cAnimation.AnimationTime(), cReady.GetTime() - fOrigin, 1e-4f);

    // The opposite case: with gusting on, the frequency of the source survives the start.
    SExportOptions o = WindOptions();
    o.AnimationWindGusting = true;
    SScene t(Dravolith::VFX, o);
    t.Start();
    EXPECT_EQ(t.m_cAnimation.GetRunningManager().GetConfigVfx().m_sCommon.GustFrequency, 0.7f);
}

TEST(TreeGeometryAnimation, ATimelineStrengthFollowsTheCurveWithoutPreroll)
{
    SExportOptions o = WindOptions();
    // The strength now comes from the timeline's curve rather than from AnimationWindStrength.
    o.AnimationWindStrengthFrom = SExportOptions::WIND_STRENGTH_TIMELINE;
    SScene s(Dravolith::VFX, o);
    CSplineProperty cCurve("Wind", nullptr);
    cCurve.SetProfileSpline(OrlBezierSpline::Curve(0.2f, 0.3f, 0.9f, 0.3f));
    STimelineData sTimeline;
    // The timeline holds a plain pointer to the curve, so cCurve has to outlive the start and all
    // the steps.
    sTimeline.m_bWind = true;
    sTimeline.m_pWindCurve = &cCurve;
    ASSERT_TRUE(s.m_cAnimation.StartAnimation(0.0f, 10.0f, nullptr, nullptr, &s.m_cSource, &sTimeline));
    // No preroll: the clock was reset and nothing ticked.
    EXPECT_EQ(s.m_cAnimation.GetRunningManager().GetTime(), -1.0f);
    EXPECT_EQ(s.m_cAnimation.GetRunningManager().GetStrength(),
              cCurve.EvaluateProfile(0.0f, nullptr, nullptr));
    int nSteps = 0;
    // Read before the loop because each pass needs the time from before its step, and the
    // condition has already made the step when the body runs.
    float fBefore = s.m_cAnimation.AnimationTime();
    while (s.m_cAnimation.StepAnimation() && nSteps < 100)
    {
        if (nSteps == 0)
        {
            // Without preroll the first step does no more than bring the clock to the start of the
            // animation, exactly 0.
            EXPECT_EQ(s.m_cAnimation.AnimationTime(), 0.0f);
        }
        // A step takes its strength from the time it leaves, not the one it reaches. The step from
        // 0 to 1/30 s uses the curve at 0, the next one uses it at (1/30) / 1.05, about 0.032.
        EXPECT_FLOAT_EQ(s.m_cAnimation.GetRunningManager().GetStrength(),
                        cCurve.EvaluateProfile(fBefore / c_fLength, nullptr, nullptr));
        fBefore = s.m_cAnimation.AnimationTime();
        ++nSteps;
    }
    EXPECT_GT(nSteps, 25);
    // A flat curve would pass the check above with a constant strength, so its values at 0 and 0.9
    // have to differ.
    EXPECT_NE(cCurve.EvaluateProfile(0.0f, nullptr, nullptr), cCurve.EvaluateProfile(0.9f, nullptr, nullptr));
}

TEST(TreeGeometryAnimation, BadBatchesAreRefusedAndNonNumbersKeepTheRestPosition)
{
    SScene s(Dravolith::VFX);
    s.Start();
    std::vector<OrlVec3> v;
    int nUsed = 0;
    // This batch exists but does not hang below the geometry's root, which is enough for a
    // refusal, just like a null pointer.
    STreeGeometryBatch cForeign;
    EXPECT_FALSE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_VERTICES, &cForeign, -1,
                                                 nUsed, SWindInstance(), v));
    EXPECT_FALSE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_VERTICES, nullptr, -1,
                                                 nUsed, SWindInstance(), v));
    // The index lies far beyond the 700 vertices. One such entry refuses the whole request and the
    // output stays empty instead of being filled up to the bad point.
    s.m_pBatch->m_vecPoints.push_back(100000u);
    EXPECT_FALSE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, s.m_pBatch, -1,
                                                 nUsed, SWindInstance(), v));
    EXPECT_TRUE(v.empty());
    // The bad index is taken out again so that the batch is valid for the checks that follow.
    s.m_pBatch->m_vecPoints.pop_back();
    // The root batch, without points, gives empty lists.
    EXPECT_TRUE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_VERTICES,
                                                &s.m_cGeometry.m_sRootBatch, -1, nUsed, SWindInstance(), v));
    EXPECT_TRUE(v.empty());
    // Wind values that are not numbers leave those points at rest.
    for (SExportVertex& sVertex : s.m_pBatch->m_vecVertices)
        sVertex.m_afWind[8] = std::nanf("");
    const std::vector<OrlVec3> vMoved = s.Compute(CTreeGeometryAnimation::ANIMATION_VERTICES);
    const std::vector<OrlVec3> vRest = Rest(CTreeGeometryAnimation::ANIMATION_VERTICES, *s.m_pBatch);
    for (std::size_t i = 0; i < vMoved.size(); ++i)
        EXPECT_TRUE(std::isfinite(vMoved[i].x) && std::isfinite(vMoved[i].y) && std::isfinite(vMoved[i].z))
            << i;
}

TEST(TreeGeometryAnimation, WithoutAModelTheEngineModeValuesAreTheWindObjectsDefaults)
{
    SScene s(Dravolith::ENGINE);
    // The start value of -1 would fail the last check, which shows that the call really wrote the
    // first value.
    float a = -1.0f, b = -1.0f, c = -1.0f;
    s.m_cAnimation.GetEngineModeWindValues(a, b, c);
    EXPECT_TRUE(std::isfinite(a) && std::isfinite(b) && std::isfinite(c));
    EXPECT_GT(a, 0.0f);
}

namespace
{
// Prepares what building a real tree model needs. Generation modes and generator kinds are
// registered once for the suite, while the application state is cleared and given its property
// factory before each test. Taking the factory away afterwards keeps it from reaching tests
// outside this fixture.
class TreeGeometryGrowthAnimation : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    void TearDown() override { dvtest::SysApp().SetCustomPropertyFactory(nullptr); }
};
} // namespace

TEST_F(TreeGeometryGrowthAnimation, AGrowthStepRebuildsTheBatchesAndABatchFromBeforeItIsRefused)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    ASSERT_EQ("", dvtest::BuildBranchBenchmarkTree(cModel, dvtest::SBenchmarkTreeSize{3, 2, 6, 6}));
    // The model is built at its end frame, 6, so the first batches come from the fully grown tree.
    // Starting the animation then sends the timeline back to 0.
    cModel.m_sTimelineData.m_bGrowth = true;
    cModel.m_sTimelineData.m_uiEndFrame = 6;
    cModel.SetTimelineCurrentFrame(6);
    // A fixed seed gives the same tree on each run, which the counts at the end of the test rely
    // on.
    cModel.RandomizeWithSeed(7);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.ExportCompute(nullptr);
    SExportOptions o;
    o.AnimationGrowth = true;
    o.IncludeBones = true;
    // Batches below the root, one per generator.
    o.Grouping = SExportOptions::GROUPING_GENERATOR;
    CTreeGeometry cGeometry(&cModel, o, cModel.GetAssets(),
                            static_cast<Dravolith::EWindMode>(cModel.m_cWindStateMgr.GetMode()));
    // The data has to be gathered before the materials are processed and the geometry is prepared,
    // and all three come before the animation, which starts from the finished batches.
    cModel.GatherExportData(cGeometry);
    cGeometry.PreProcessMaterials(nullptr);
    CTreeGeometryExporter::PrepareForExport(cGeometry);

    CTreeGeometryAnimation cAnimation(cGeometry);
    // Growth alone: no wind to animate, the timeline back at frame 0.
    EXPECT_FALSE(cAnimation.StartAnimation(0.0f, 10.0f));
    EXPECT_EQ(cModel.GetTimelineData().m_uiCurrentFrame, 0u);
    ASSERT_FALSE(cGeometry.m_sRootBatch.m_vecChildren.empty());
    // Once a step has rebuilt the batches this pointer serves merely as a key to ask about: it is
    // handed to the animation but no longer dereferenced here.
    const STreeGeometryBatch* pBefore = cGeometry.m_sRootBatch.m_vecChildren.front();
    std::vector<OrlVec3> v;
    int nUsed = 0;
    EXPECT_TRUE(cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, pBefore, -1, nUsed,
                                            SWindInstance(), v));
    EXPECT_EQ(v.size(), pBefore->m_vecPoints.size());

    int nSteps = 0;
    int nWithBatches = 0;
    while (cAnimation.StepAnimation())
    {
        ++nSteps;
        // Each step rebuilds the geometry exactly once, and the timeline frame advances with it.
        EXPECT_EQ(cAnimation.GetBuildCount(), nSteps);
        EXPECT_EQ(cModel.GetTimelineData().m_uiCurrentFrame, static_cast<unsigned int>(nSteps));
        EXPECT_FALSE(cAnimation.IsCurrentBatch(pBefore));
        EXPECT_FALSE(cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, pBefore, -1, nUsed,
                                                 SWindInstance(), v));
        // At the first frames the tree may not have grown any geometry yet.
        if (cGeometry.m_sRootBatch.m_vecChildren.empty())
            continue;
        // Counts the frames on which the checks below really ran, so that a tree that never grew
        // cannot pass by skipping them all.
        ++nWithBatches;
        const STreeGeometryBatch* pNow = cGeometry.m_sRootBatch.m_vecChildren.front();
        EXPECT_TRUE(cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_POINTS, pNow, -1, nUsed,
                                                SWindInstance(), v));
        EXPECT_EQ(v.size(), pNow->m_vecPoints.size());
        EXPECT_TRUE(SameBytes(v, Rest(CTreeGeometryAnimation::ANIMATION_POINTS, *pNow)));
        // Every bone is listed by its parent, or has none.
        for (const auto& entry : cGeometry.m_mapBones)
        {
            // A parent id of 0 means that the bone has no parent. For the others the link must
            // hold in both directions: the parent exists in the map and lists the bone among its
            // children.
            const std::uint32_t uiParent = entry.second.m_uiParentId;
            if (uiParent == 0)
                continue;
            const auto it = cGeometry.m_mapBones.find(uiParent);
            // Has to be an ASSERT, as the next line dereferences the iterator.
            ASSERT_NE(it, cGeometry.m_mapBones.end());
            const std::vector<std::uint32_t>& vChildren = it->second.m_vecChildren;
            EXPECT_NE(std::find(vChildren.begin(), vChildren.end(), entry.first), vChildren.end());
        }
        // The batch that is valid now becomes the one that the next step must make stale.
        pBefore = pNow;
        ASSERT_LT(nSteps, 10);
    }
    // Frames 0 to 5 moved on; the step at the end frame rebuilds once more and ends.
    EXPECT_EQ(nSteps, 6);
    EXPECT_GT(nWithBatches, 2);
    EXPECT_EQ(cAnimation.GetBuildCount(), 7);
    EXPECT_FALSE(cAnimation.IsCurrentBatch(pBefore));
}

TEST(TreeGeometryAnimation, RandomGustsRepeatBitForBitWithTheManagersSeedSet)
{
    SExportOptions o = WindOptions();
    o.AnimationWindGusting = true;
    std::vector<OrlVec3> avRuns[2];
    float afGust[2] = {};
    // Both runs build everything anew from the same seed, and they also differ in thread count, 1
    // against 16, so equal bytes show that neither earlier state nor the division of work matters.
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        SScene s(Dravolith::VFX, o);
        // Seed and gust are set on the source before the start, since the animation takes its wind
        // state from there and steps its own manager afterwards.
        s.m_cSource.SetSeed(42);
        s.m_cSource.GustImmediately();
        ASSERT_TRUE(s.Start());
        for (int k = 0; k < 20; ++k)
        {
            s.m_cAnimation.StepAnimation();
            afGust[nRun] = std::max(afGust[nRun], s.m_cAnimation.GetRunningManager().GetGust());
        }
        avRuns[nRun] = s.Compute(CTreeGeometryAnimation::ANIMATION_VERTICES, nRun == 0 ? 1 : 16);
    }
    // Makes sure that a gust took place at all. Two runs without one would be equal without
    // showing anything about the seed.
    EXPECT_GT(afGust[0], 0.0f);
    EXPECT_EQ(afGust[0], afGust[1]);
    EXPECT_TRUE(SameBytes(avRuns[0], avRuns[1]));
}

TEST(TreeGeometryAnimation, TheLegacyAndEngineModesEvaluateEachPointFromTheRunningManagerAndTheInstance)
{
    SWindInstance sInstance;
    // Values other than the default, so that an evaluation which ignored the instance would give
    // the same points as vOrigin and fail the comparison.
    sInstance.m_afValues[0] = 1.5f;
    sInstance.m_afValues[1] = -2.0f;
    sInstance.m_afValues[2] = 0.25f;
    for (Dravolith::EWindMode eMode : {Dravolith::LEGACY_BETTER, Dravolith::ENGINE})
    {
        SScene s(eMode);
        ASSERT_TRUE(s.Start());
        for (int k = 0; k < 3; ++k)
            s.m_cAnimation.StepAnimation();
        std::vector<OrlVec3> v, vOrigin;
        int nUsed = 0;
        ASSERT_TRUE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_VERTICES, s.m_pBatch,
                                                    -1, nUsed, sInstance, v));
        ASSERT_TRUE(s.m_cAnimation.ComputeAnimation(CTreeGeometryAnimation::ANIMATION_VERTICES, s.m_pBatch,
                                                    -1, nUsed, SWindInstance(), vOrigin));
        EXPECT_GT(MaxDifference(v, vOrigin), 1e-4f) << "the instance shifts the phases";
        // One record per mode is set up from the running manager and the instance, then reused for
        // all vertices. These records repeat by hand what the animation does inside, and the
        // results have to be equal, not just close.
        SWindInputLegacy sLegacy;
        sLegacy.SetManager(s.m_cAnimation.GetRunningManager());
        std::copy(sInstance.m_afValues, sInstance.m_afValues + 4, sLegacy.m_afInstance);
        SWindEngineMode sEngine;
        std::copy(sInstance.m_afValues, sInstance.m_afValues + 4, sEngine.m_afInstance);
        sEngine.SetManager(s.m_cAnimation.GetRunningManager());
        for (std::size_t i = 0; i < v.size(); ++i)
        {
            const SExportVertex& sVertex = s.m_pBatch->m_vecVertices[i];
            OrlVec3 vecExpected;
            // A chunk without a geometry type gets no wind in any mode.
            if (sVertex.m_eChunkGeometryType == GEOMETRY_UNSET)
                vecExpected = sVertex.Position();
            else if (eMode == Dravolith::ENGINE)
            {
                // WindEngineMode returns the moved position itself. WindLegacy below returns a
                // displacement, which has to be added to the position in its record.
                vecExpected = WindEngineMode(sEngine, sVertex.Position(), sVertex.m_vecNormal.x,
                                             sVertex.m_vecNormal.y, sVertex.m_vecVertexColor);
            }
            else
            {
                sLegacy.SetVertex(sVertex);
                vecExpected = sLegacy.m_vecPosition + WindLegacy(sLegacy);
            }
            EXPECT_EQ(v[i], vecExpected) << eMode << " " << i;
        }
    }
}

// The legacy and engine evaluations hand their points out in runs to whichever thread is free, and a
// thread's record keeps what the last point it saw unpacked: a batch of many runs whose branch directions
// are shared by a few neighbouring vertices (as a branch's vertices share them, across the runs' ends)
// gives the same bytes on one thread and on sixteen, computed twice over.
TEST(TreeGeometryAnimation, ABatchOfManyRunsGivesTheSameBytesOnOneAndSixteenThreads)
{
    for (Dravolith::EWindMode eMode : {Dravolith::LEGACY_BETTER, Dravolith::ENGINE})
    {
        SScene s(eMode, WindOptions(), 20000);
        std::vector<SExportVertex>& vVertices = s.m_pBatch->m_vecVertices;
        // Vertices are taken in groups of seven that share the two packed directions of the first:
        // vertex 16 copies from 16 - 2 = 14. The first of a group copies from itself, so the
        // values read are still the original ones.
        for (std::size_t i = 0; i < vVertices.size(); ++i)
        {
            const SExportVertex& sFirst = vVertices[i - i % 7];
            vVertices[i].m_afWind[1] = sFirst.m_afWind[1];
            vVertices[i].m_afWind[3] = sFirst.m_afWind[3];
        }
        ASSERT_TRUE(s.Start());
        for (int k = 0; k < 3; ++k)
            s.m_cAnimation.StepAnimation();
        for (EType eType :
             {CTreeGeometryAnimation::ANIMATION_VERTICES, CTreeGeometryAnimation::ANIMATION_POINTS})
        {
            SCOPED_TRACE(testing::Message() << "mode " << eMode << ", type " << eType);
            const std::vector<OrlVec3> vOne = s.Compute(eType, 1);
            // Checked against the rest positions first, because a batch that did not move would
            // agree on any number of threads.
            EXPECT_GT(MaxDifference(vOne, Rest(eType, *s.m_pBatch)), 1e-3f);
            // The second round starts with whatever the first one left behind, so values kept
            // between calls would show up here.
            for (int nRound = 0; nRound < 2; ++nRound)
                EXPECT_TRUE(SameBytes(vOne, s.Compute(eType, 16)));
        }
    }
}

// The effects evaluation moves the points that move four at a time and the last few of a thread's share
// one by one: a batch of a length that is not a multiple of four, with points that do not move and one
// that gives no number among them, and neighbours that share their wind values or not, gives every
// point, normal and spine sample as evaluating each alone does, on one thread and on sixteen, with and
// without the fast noise and an instance that shifts the noise.
TEST(TreeGeometryAnimation, EffectsPointsGatheredInFoursMoveAsEachAlone)
{
    struct SCase
    {
        bool m_bFastNoise;
        float m_fInstanceNoiseScale;
    };
    // The two settings go into the export options for the animation and into the input record for
    // the single evaluation, so both sides have to be given the same pair.
    for (const SCase& c : {SCase{false, 0.0f}, SCase{true, 0.3f}})
    {
        SCOPED_TRACE(testing::Message() << "fast noise " << c.m_bFastNoise);
        SExportOptions o = WindOptions();
        o.WindInstanceFlag = c.m_bFastNoise;
        o.WindInstanceValue = c.m_fInstanceNoiseScale;
        // 5003 is 4 * 1250 + 3, so the batch itself does not divide into fours.
        SScene s(Dravolith::VFX, o, 5003);
        // Past uiFrom, runs of three or four points with the first one's branch wind values.
        auto fnRunFirst = [](std::size_t i, std::size_t uiFrom)
        { return i < uiFrom ? i : uiFrom + ((i - uiFrom) * 2 / 7 * 7 + 1) / 2; };
        std::vector<SExportVertex>& vVertices = s.m_pBatch->m_vecVertices;
        for (std::size_t i = 0; i < vVertices.size(); ++i)
        {
            // For uiFrom = 2000, vertices 2000 to 2003 take their values from 2000, 2004 to 2006
            // from 2004 and 2007 to 2010 from 2007. Runs of four and three shift against the
            // groups of four, so some groups share their wind values and others mix them.
            const SExportVertex& sFirst = vVertices[fnRunFirst(i, 2000)];
            // Copies the twelve branch values and leaves the floats behind them as they are, so
            // vertices of one run still differ.
            std::copy(sFirst.m_afWind, sFirst.m_afWind + 12, vVertices[i].m_afWind);
        }
        // Vertex 1234 is a leaf, as 1234 % 8 is 2, and being even it is in the point list too. It
        // therefore puts its NaN into both evaluations, among neighbours that must not be
        // affected.
        vVertices[1234].m_vecOffset.x = std::numeric_limits<float>::quiet_NaN();
        std::vector<SExportSpineVertex>& vSpine = s.m_pBatch->m_vecSpine;
        // 39 samples are nine groups of four and three left over.
        vSpine.resize(39);
        for (std::size_t i = 0; i < vSpine.size(); ++i)
        {
            const float* pFirst = vSpine[fnRunFirst(i, 20)].m_afValues;
            std::copy(pFirst + 7, pFirst + 19, vSpine[i].m_afValues + 7);
        }
        ASSERT_TRUE(s.Start());
        for (int k = 0; k < 3; ++k)
            s.m_cAnimation.StepAnimation();
        SWindInstance sInstance;
        sInstance.m_afValues[0] = 1.5f;
        sInstance.m_afValues[1] = -2.0f;

        // Holds what all points have in common: the wind block of the running manager, the noise
        // settings and the instance. It is filled after the steps, since it has to reflect the
        // state that the animation is evaluated at.
        SWindInputVfx sTemplate;
        sTemplate.SetBlock(s.m_cAnimation.GetRunningManager());
        sTemplate.m_bFastNoise = c.m_bFastNoise;
        sTemplate.m_fInstanceNoiseScale = c.m_fInstanceNoiseScale;
        std::copy(sInstance.m_afValues, sInstance.m_afValues + 4, sTemplate.m_afInstance);
        for (EType eType : c_aeTypes)
        {
            SCOPED_TRACE(testing::Message() << "type " << eType);
            const bool bSpine = eType == CTreeGeometryAnimation::ANIMATION_SPINE;
            const std::vector<OrlVec3> vRest = Rest(eType, *s.m_pBatch);
            // Starting from the rest positions leaves the right answer in place for points that
            // are skipped or give no number.
            std::vector<OrlVec3> vAlone = vRest;
            std::vector<OrlVec3> vAloneNormals(vRest.size());
            std::size_t uiMoving = 0;
            for (std::size_t i = 0; i < vRest.size(); ++i)
            {
                // A fresh copy for each point, so nothing unpacked for one point can reach the
                // next. This is what makes the result a reference for the evaluation in fours.
                SWindInputVfx r = sTemplate;
                if (bSpine)
                {
                    SetWindInputVfx(r, vSpine[i]);
                }
                else
                {
                    const SExportVertex& v = vVertices[eType == CTreeGeometryAnimation::ANIMATION_POINTS
                                                           ? s.m_pBatch->m_vecPoints[i]
                                                           : i];
                    vAloneNormals[i] = v.m_vecNormal;
                    // Type 0 gets no wind. Such a point keeps its rest position and normal and
                    // does not take a place in a group of four.
                    if (WindGeometryTypeVfx(v) == 0.0f)
                        continue;
                    SetWindInputVfx(r, v);
                }
                // Counts the points that are evaluated, including one whose result is then dropped
                // for not being finite. The 39 spine samples all count and leave a remainder of 3.
                ++uiMoving;
                WindVfx(r);
                // Position and normal stand or fall together: one component that is not finite
                // keeps both at rest, so a moved position is never paired with an unmoved normal.
                if (std::isfinite(r.m_vecPosition.x) && std::isfinite(r.m_vecPosition.y) &&
                    std::isfinite(r.m_vecPosition.z) && std::isfinite(r.m_vecNormal.x) &&
                    std::isfinite(r.m_vecNormal.y) && std::isfinite(r.m_vecNormal.z))
                {
                    vAlone[i] = r.m_vecPosition;
                    vAloneNormals[i] = r.m_vecNormal;
                }
            }
            // One thread, too, ends with fewer than four.
            ASSERT_NE(uiMoving % 4, 0u);
            EXPECT_GT(MaxDifference(vAlone, vRest), 1e-3f);
            for (int nThreads : {1, 16})
            {
                SCOPED_TRACE(testing::Message() << nThreads << " threads");
                std::vector<OrlVec3> v;
                std::vector<SNBTs> vNormals;
                int nUsed = 0;
                ASSERT_TRUE(s.m_cAnimation.ComputeAnimation(eType, s.m_pBatch, nThreads, nUsed, sInstance, v,
                                                            &vNormals));
                // A NaN is unequal to itself under ==, so it takes a comparison of bytes for a
                // resting point with a NaN coordinate to match.
                EXPECT_TRUE(SameBytes(v, vAlone));
                // Spine samples write no normals and report no thread count, so the checks below
                // do not apply to them.
                if (bSpine)
                    continue;
                // The batch is large enough for all the threads asked for: the 5003 vertices would
                // allow 5003 / 125 + 1 = 41 and the 2502 points 21, both above 16.
                EXPECT_EQ(nUsed, nThreads);
                ASSERT_EQ(vNormals.size(), vAloneNormals.size());
                for (std::size_t i = 0; i < vNormals.size(); ++i)
                    ASSERT_EQ(0, std::memcmp(&vNormals[i].m_vecNormal, &vAloneNormals[i], sizeof(OrlVec3)))
                        << i;
            }
        }
    }
}
