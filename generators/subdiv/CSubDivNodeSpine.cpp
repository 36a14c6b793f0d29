#include "generators/kind/HandDrawnSettings.h"
#include "generators/spine/CSpineNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include "generators/kind/ForcePulls.h"
#include "generators/kind/FrameTurn.h"
#include "generators/kind/SpineFrames.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"

#include "scene/CForceObject.h"

#include "framework/CPointSpline.h"
#include "framework/CRandom.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlFinite.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlOrthoNormalize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <emmintrin.h>
#include <xmmintrin.h>

// The frame pass of a sub-division node: its start on a cage or a sub-division parent (whose quads it
// takes), the raw spine grown point by point, and the sampled spine that the skin pass builds its rings
// on, with the look-ups through which children, wind and editing read it.

using dvkind::BlendFrames;
using dvkind::Lerp;
using dvkind::MixFrames;

namespace
{
constexpr EMessage c_eAccuracyCapped = static_cast<EMessage>(112);
constexpr EMessage c_eLengthSegmentsCapped = static_cast<EMessage>(113);
constexpr EMessage c_eStrokeTooShort = static_cast<EMessage>(114);
constexpr EMessage c_eIncompleteSegment = static_cast<EMessage>(115);
constexpr EMessage c_eStrokeWithoutLength = static_cast<EMessage>(116);

// What the perturbance does to a walk: the disturbance and jink angles in degrees and the jink frequency.
// With the perturbance off all three are 0; the walk still makes its draws, so that later values do not
// depend on the switch.
struct SPerturbance
{
    float m_fDistAngle = 0.0f;
    float m_fJinkAngle = 0.0f;
    float m_fJinkFrequency = 0.0f;
};

SPerturbance Perturbance(bool bEnabled, float fDisturbance, float fJinkAmount, float fJinkFrequency)
{
    SPerturbance sPerturbance;
    if (bEnabled)
    {
        sPerturbance.m_fDistAngle = fDisturbance * 45.0f;
        sPerturbance.m_fJinkAngle = fJinkAmount * 90.0f;
        sPerturbance.m_fJinkFrequency = fJinkFrequency;
    }
    return sPerturbance;
}

// A curve's value at x in 0..1 by its recognised shape (OrlBezierSpline::GetShortCut), as the curve
// reads it without its table.
float ShapeValue(int eShape, float x)
{
    float fValue = 0.0f;
    OrlBezierSpline::ShapeValue(eShape, x, fValue);
    return fValue;
}

// The shape that ShapeValue reads for the curve, or 0 for a curve read through its table.
int ReadableShape(OrlBezierSpline& cCurve)
{
    // The shape is known once the curve's table is current, which a read makes it.
    cCurve.Evaluate(0.0f);
    const int eShape = cCurve.GetShortCut();
    float fValue = 0.0f;
    return OrlBezierSpline::ShapeValue(eShape, 0.0f, fValue) ? eShape : 0;
}

// A profile of the node read along its spine: its own curve over the generator's, as
// COffsetProperty::EvaluateProfile reads them, with both looked up once. When every curve present has a
// recognised shape (a constant or a straight line), its value is worked out here without a call per point:
// the same value, since the curve reads such a shape without its table too.
struct SProfile
{
    OrlBezierSpline* m_pNodeCurve = nullptr;
    OrlBezierSpline* m_pGeneratorCurve = nullptr;
    int m_eNodeShape = 0;
    int m_eGeneratorShape = 0;
    bool m_bShapes = false;

    static SProfile Of(OrlBezierSpline* pNodeCurve, OrlBezierSpline* pGeneratorCurve)
    {
        SProfile sProfile{pNodeCurve, pGeneratorCurve};
        sProfile.m_eNodeShape = pNodeCurve != nullptr ? ReadableShape(*pNodeCurve) : 0;
        sProfile.m_eGeneratorShape = pGeneratorCurve != nullptr ? ReadableShape(*pGeneratorCurve) : 0;
        sProfile.m_bShapes = (pNodeCurve == nullptr || sProfile.m_eNodeShape != 0) &&
                             (pGeneratorCurve == nullptr || sProfile.m_eGeneratorShape != 0);
        return sProfile;
    }

    // At(i / (nCount - 1)) for every i below nCount (nCount at least 2) into pOut: a curve read through its
    // table gives its values in one pass (OrlBezierSpline::EvaluateEvenly, the same bits).
    void Evenly(int nCount, float* pOut) const
    {
        if (!m_bShapes && m_pNodeCurve != nullptr)
        {
            m_pNodeCurve->EvaluateEvenly(nCount, pOut, m_pGeneratorCurve);
            return;
        }
        if (!m_bShapes && m_pGeneratorCurve != nullptr)
        {
            m_pGeneratorCurve->EvaluateEvenly(nCount, pOut);
            return;
        }
        for (int i = 0; i < nCount; ++i)
        {
            pOut[i] = At(static_cast<float>(i) / static_cast<float>(nCount - 1));
        }
    }

    float At(float t) const
    {
        if (m_bShapes)
        {
            // OrlBezierSpline::Evaluate's clamp: NaN reads 0.
            const float x = !(t > 0.0f) ? 0.0f : (t > 1.0f ? 1.0f : t);
            if (m_pNodeCurve != nullptr)
            {
                float fValue = ShapeValue(m_eNodeShape, x);
                if (m_pGeneratorCurve != nullptr)
                {
                    fValue += ShapeValue(m_eGeneratorShape, x);
                }
                return fValue;
            }
            return m_pGeneratorCurve != nullptr ? ShapeValue(m_eGeneratorShape, x) : 0.0f;
        }
        if (m_pNodeCurve != nullptr)
        {
            return m_pNodeCurve->Evaluate(t, m_pGeneratorCurve);
        }
        return m_pGeneratorCurve != nullptr ? m_pGeneratorCurve->Evaluate(t) : 0.0f;
    }
};

// A turn about one of a frame's axes by its cosine and sine, taken once: the arithmetic of OrlMatrix3's
// RotateX, RotateY and RotateZ, so the same bits.
struct STurn
{
    float m_fCos = 1.0f;
    float m_fSin = 0.0f;

    static STurn Of(float fDegrees)
    {
        const float fRadians = fDegrees * kOrlDegreesToRadians;
        return {std::cos(fRadians), std::sin(fRadians)};
    }
    // M = M * R, R taking column nA toward column nB: (1, 2) about X, (2, 0) about Y, (0, 1) about Z.
    void Apply(OrlMatrix3& mat, int nA, int nB) const
    {
        for (int r = 0; r < 3; ++r)
        {
            const float fA = mat(r, nA);
            const float fB = mat(r, nB);
            mat(r, nA) = fA * m_fCos + fB * m_fSin;
            mat(r, nB) = fB * m_fCos - fA * m_fSin;
        }
    }
};

// What the walk of a spine adds at one point whatever its frame: the pull back to the start direction,
// and the turns of roll (when there is one), then of disturbance and jink about Y and X.
struct SWalkStep
{
    OrlVec3 m_vReturn;
    STurn m_sRoll;
    STurn m_sY;
    STurn m_sX;
    bool m_bRoll = false;
};

// The draws and profiles of the walk, point by point in order: they do not depend on the frames, so the
// walk's chain of frames does not wait for them.
class CWalkDraws
{
public:
    struct SSettings
    {
        int m_nCount = 2;
        // Points between two jinks.
        int m_nSpacing = 0;
        float m_fJinkFrequency = 0.0f;
        float m_fJinkAngle = 0.0f;
        float m_fDistAngle = 0.0f;
        float m_fReturn = 0.0f;
        float m_fRoll = 0.0f;
        float m_fRoll0 = 0.0f;
        OrlVec3 m_vecDir0;
        SProfile m_sJinkFrequency;
        SProfile m_sJinkAmount;
        SProfile m_sReturn;
        SProfile m_sRoll;
        SProfile m_sDisturbance;
    };

    CWalkDraws() = default;

    // The draws of a walk from its first point.
    void Start(const SSettings& sSettings, unsigned int uiSeed)
    {
        m_sSettings = sSettings;
        m_cA = CRandom(uiSeed);
        m_cB = CRandom(7u * uiSeed);
        m_nLastJink = 0;
        m_bJinkFrequencyAhead = false;
    }

    // The jink frequencies of a generator's curve read ahead by one walk, for the next walk of the same
    // count on the same curve to copy.
    struct SAhead
    {
        const OrlBezierSpline* m_pGeneratorCurve = nullptr;
        int m_nCount = 0;
        float m_afValues[256];
    };

    // The jink frequency is read at every point: a curve read through its table gives its values for a
    // spine of up to c_nEvenly points in one pass, before the walk, rather than a call per point. With
    // pShared, a walk on the generator's curve alone (the node having none of its own) copies the values
    // of the walk before it when that read the same count on the same curve, and leaves its own there.
    void ReadJinkFrequencyAhead(SAhead* pShared = nullptr)
    {
        const SProfile& sProfile = m_sSettings.m_sJinkFrequency;
        const int n = m_sSettings.m_nCount;
        if (sProfile.m_bShapes || n > c_nEvenly)
        {
            return;
        }
        m_bJinkFrequencyAhead = true;
        if (pShared == nullptr || sProfile.m_pNodeCurve != nullptr)
        {
            sProfile.Evenly(n, m_afJinkFrequency);
            return;
        }
        if (pShared->m_pGeneratorCurve != sProfile.m_pGeneratorCurve || pShared->m_nCount != n)
        {
            sProfile.Evenly(n, pShared->m_afValues);
            pShared->m_pGeneratorCurve = sProfile.m_pGeneratorCurve;
            pShared->m_nCount = n;
        }
        std::copy(pShared->m_afValues, pShared->m_afValues + n, m_afJinkFrequency);
    }

    // The step at point i, for i = 0, 1, 2 and so on.
    SWalkStep Next(int i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(m_sSettings.m_nCount - 1);
        SWalkStep sStep;
        const float r = m_cB.GetNext();
        float fJinkNow = 0.0f;
        const float fJinkFrequency =
            m_bJinkFrequencyAhead ? m_afJinkFrequency[i] : m_sSettings.m_sJinkFrequency.At(t);
        if (m_sSettings.m_fJinkFrequency * fJinkFrequency > r && m_nLastJink + m_sSettings.m_nSpacing < i)
        {
            fJinkNow = m_sSettings.m_sJinkAmount.At(t) * m_sSettings.m_fJinkAngle;
            m_nLastJink = i;
        }
        sStep.m_vReturn = m_sSettings.m_vecDir0 * (m_sSettings.m_fReturn * m_sSettings.m_sReturn.At(t));
        if (m_sSettings.m_fRoll != 0.0f)
        {
            // A turn of exactly 0 (a flat roll curve) leaves the frame as it is.
            const float fTurn =
                180.0f * m_sSettings.m_fRoll * (m_sSettings.m_sRoll.At(t) - m_sSettings.m_fRoll0);
            if (fTurn != 0.0f)
            {
                sStep.m_bRoll = true;
                sStep.m_sRoll = STurn::Of(fTurn);
            }
        }
        const float dc = m_sSettings.m_sDisturbance.At(t);
        const float q1 = m_cA.GetNext();
        const float q2 = m_cB.GetNext();
        const float q3 = m_cA.GetNext();
        const float q4 = m_cB.GetNext();
        sStep.m_sY =
            STurn::Of((2.0f * q1 - 1.0f) * m_sSettings.m_fDistAngle * dc + (2.0f * q2 - 1.0f) * fJinkNow);
        sStep.m_sX =
            STurn::Of((2.0f * q3 - 1.0f) * m_sSettings.m_fDistAngle * dc + (2.0f * q4 - 1.0f) * fJinkNow);
        return sStep;
    }

private:
    static constexpr int c_nEvenly = static_cast<int>(sizeof(SAhead::m_afValues) / sizeof(float));

    SSettings m_sSettings;
    CRandom m_cA;
    CRandom m_cB;
    int m_nLastJink = 0;
    bool m_bJinkFrequencyAhead = false;
    float m_afJinkFrequency[c_nEvenly];
};

// One point of the walk of a spine that no force bends: inlined into the walks (flatten), so that the
// frame goes from point to point in registers, with the turn of TurnFrameOnto and the draws inlined rather
// than called with the frame in memory.
__attribute__((always_inline)) inline void WalkStep(CWalkDraws& cDraws, OrlMatrix3& M, OrlVec3& P,
                                                    CSpineVertex* pPoints, int i, float g)
{
    const SWalkStep sStep = cDraws.Next(i);
    pPoints[i].m_vPosition = P;
    const OrlVec3 vecBefore = dvkind::FrameAxisZ(M);
    OrlVec3 D = vecBefore + sStep.m_vReturn;
    if (D.LengthSquared() != 0.0f)
    {
        D.Normalize();
    }
    dvkind::TurnFrameOnto(M, vecBefore, D);
    if (sStep.m_bRoll)
    {
        sStep.m_sRoll.Apply(M, 0, 1);
    }
    pPoints[i].m_mFrame = M;
    sStep.m_sY.Apply(M, 2, 0);
    sStep.m_sX.Apply(M, 1, 2);
    P = P + (M * OrlVec3::kUnitZ) * g;
}

// Points nBegin .. nCount - 1 of the walk of a spine that no force bends, from the frame M and the
// position P at point nBegin.
__attribute__((flatten)) void WalkWithoutForces(CWalkDraws& cDraws, OrlMatrix3 M, OrlVec3 P,
                                                CSpineVertex* pPoints, int nBegin, int nCount, float g)
{
    for (int i = nBegin; i < nCount; ++i)
    {
        WalkStep(cDraws, M, P, pPoints, i, g);
    }
}

// A walk without forces waiting to be walked: its draws, its start and its points.
struct SWalkState
{
    CWalkDraws m_cDraws;
    OrlMatrix3 m_mStart;
    OrlVec3 m_vecStart;
    CSpineVertex* m_pPoints = nullptr;
    int m_nCount = 0;
    float m_fStep = 0.0f;
    // The jink frequencies the walks of one list share.
    CWalkDraws::SAhead* m_pShared = nullptr;
};

// Four lanes of floats: lane k holds spine k's value.
struct SLanes
{
    alignas(16) float m_af[4];

    __m128 Load() const { return _mm_load_ps(m_af); }
    void Store(__m128 v) { _mm_store_ps(m_af, v); }
};

__m128 Add(__m128 a, __m128 b)
{
    return _mm_add_ps(a, b);
}
__m128 Sub(__m128 a, __m128 b)
{
    return _mm_sub_ps(a, b);
}
__m128 Mul(__m128 a, __m128 b)
{
    return _mm_mul_ps(a, b);
}
// bMask ? a : b, lane by lane.
__m128 Select(__m128 bMask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(bMask, a), _mm_andnot_ps(bMask, b));
}
// x * x + y * y + z * z, in the order of OrlVec3::LengthSquared.
__m128 LengthSquared4(__m128 x, __m128 y, __m128 z)
{
    return Add(Add(Mul(x, x), Mul(y, y)), Mul(z, z));
}
// OrlVec3::Normalize in four lanes: a vector of squared length 0 stays as it is.
void Normalize4(__m128& x, __m128& y, __m128& z)
{
    const __m128 fLengthSquared = LengthSquared4(x, y, z);
    const __m128 bScale = _mm_cmpneq_ps(fLengthSquared, _mm_setzero_ps());
    const __m128 fLength = _mm_sqrt_ps(fLengthSquared);
    x = Select(bScale, _mm_div_ps(x, fLength), x);
    y = Select(bScale, _mm_div_ps(y, fLength), y);
    z = Select(bScale, _mm_div_ps(z, fLength), z);
}
// STurn::Apply in four lanes (lanes outside bMask keep their values): columns nA and nB of the frames m.
void ApplyTurn4(__m128* m, int nA, int nB, __m128 fCos, __m128 fSin, __m128 bMask)
{
    for (int r = 0; r < 3; ++r)
    {
        const __m128 fA = m[3 * nA + r];
        const __m128 fB = m[3 * nB + r];
        m[3 * nA + r] = Select(bMask, Add(Mul(fA, fCos), Mul(fB, fSin)), fA);
        m[3 * nB + r] = Select(bMask, Sub(Mul(fB, fCos), Mul(fA, fSin)), fB);
    }
}

// OrlVec3::AngleTo's angle from its divisor and its cosine (the dot product over the divisor).
float AngleOf(float fDivisor, float fCos)
{
    if (fDivisor == 0.0f)
    {
        return 0.0f;
    }
    if (fCos >= 1.0f)
    {
        return 0.0f;
    }
    if (fCos <= -1.0f)
    {
        return 180.0f;
    }
    return std::acos(fCos) * kOrlRadiansToDegrees;
}

// The walks of 4 * G spines side by side, one in each lane of G groups of four lanes: each walk is a
// serial chain from point to point, but the chains of different spines are independent, so one chain of
// operations on four lanes does the work of four, and the G groups' chains, interleaved stage by stage,
// keep the processor busy while each waits on its own. Every lane goes through the operations of
// WalkStep in their order (the arithmetic of FrameAxisZ, Normalize, TurnFrameOnto, the turns and the step
// in the same order; the draws, the arc cosine and the sines and cosines lane by lane), so each spine gets
// the bits of its walk alone. The points beyond the shortest walk are walked one spine after another.
template <int G>
__attribute__((flatten)) void WalkSideBySide(SWalkState* const* ppWalks)
{
    constexpr int K = 4;
    constexpr int N = K * G;
    CWalkDraws* apDraws[N];
    CSpineVertex* apPoints[N];
    int nCommon = ppWalks[0]->m_nCount;
    SLanes asValues[G][12];
    SLanes asStep[G];
    for (int n = 0; n < N; ++n)
    {
        const SWalkState& sWalk = *ppWalks[n];
        const int q = n / K;
        const int k = n % K;
        apDraws[n] = &ppWalks[n]->m_cDraws;
        apPoints[n] = sWalk.m_pPoints;
        nCommon = std::min(nCommon, sWalk.m_nCount);
        for (int j = 0; j < 9; ++j)
        {
            asValues[q][j].m_af[k] = sWalk.m_mStart[j];
        }
        asValues[q][9].m_af[k] = sWalk.m_vecStart.x;
        asValues[q][10].m_af[k] = sWalk.m_vecStart.y;
        asValues[q][11].m_af[k] = sWalk.m_vecStart.z;
        asStep[q].m_af[k] = sWalk.m_fStep;
    }
    __m128 m[G][9];
    __m128 px[G], py[G], pz[G], g[G];
    for (int q = 0; q < G; ++q)
    {
        for (int j = 0; j < 9; ++j)
        {
            m[q][j] = asValues[q][j].Load();
        }
        px[q] = asValues[q][9].Load();
        py[q] = asValues[q][10].Load();
        pz[q] = asValues[q][11].Load();
        g[q] = asStep[q].Load();
    }
    const __m128 vZero = _mm_setzero_ps();
    const __m128 vOne = _mm_set1_ps(1.0f);
    const __m128 vLeast = _mm_set1_ps(0.0001f);
    const __m128 bAll = _mm_castsi128_ps(_mm_set1_epi32(-1));

    for (int i = 0; i < nCommon; ++i)
    {
        SLanes sReturnX[G], sReturnY[G], sReturnZ[G], sRollCos[G], sRollSin[G], sYCos[G], sYSin[G], sXCos[G],
            sXSin[G];
        alignas(16) std::int32_t anRoll[G][4];
        for (int n = 0; n < N; ++n)
        {
            const int q = n / K;
            const int k = n % K;
            const SWalkStep sWalkStep = apDraws[n]->Next(i);
            sReturnX[q].m_af[k] = sWalkStep.m_vReturn.x;
            sReturnY[q].m_af[k] = sWalkStep.m_vReturn.y;
            sReturnZ[q].m_af[k] = sWalkStep.m_vReturn.z;
            anRoll[q][k] = sWalkStep.m_bRoll ? -1 : 0;
            sRollCos[q].m_af[k] = sWalkStep.m_sRoll.m_fCos;
            sRollSin[q].m_af[k] = sWalkStep.m_sRoll.m_fSin;
            sYCos[q].m_af[k] = sWalkStep.m_sY.m_fCos;
            sYSin[q].m_af[k] = sWalkStep.m_sY.m_fSin;
            sXCos[q].m_af[k] = sWalkStep.m_sX.m_fCos;
            sXSin[q].m_af[k] = sWalkStep.m_sX.m_fSin;
        }
        for (int q = 0; q < G; ++q)
        {
            asValues[q][9].Store(px[q]);
            asValues[q][10].Store(py[q]);
            asValues[q][11].Store(pz[q]);
        }
        for (int n = 0; n < N; ++n)
        {
            const SLanes* pValues = asValues[n / K];
            const int k = n % K;
            apPoints[n][i].m_vPosition =
                OrlVec3(pValues[9].m_af[k], pValues[10].m_af[k], pValues[11].m_af[k]);
        }

        // FrameAxisZ (the product with (0, 0, 1), whose bits its short cut keeps), D and its angle.
        __m128 bx[G], by[G], bz[G], dx[G], dy[G], dz[G];
        SLanes sDivisor[G], sCos[G], sAngle[G];
        for (int q = 0; q < G; ++q)
        {
            const __m128* M = m[q];
            bx[q] = Add(Add(Mul(M[0], vZero), Mul(M[3], vZero)), M[6]);
            by[q] = Add(Add(Mul(M[1], vZero), Mul(M[4], vZero)), M[7]);
            bz[q] = Add(Add(Mul(M[2], vZero), Mul(M[5], vZero)), M[8]);
            dx[q] = Add(bx[q], sReturnX[q].Load());
            dy[q] = Add(by[q], sReturnY[q].Load());
            dz[q] = Add(bz[q], sReturnZ[q].Load());
            Normalize4(dx[q], dy[q], dz[q]);
            const __m128 fDivisor = Mul(_mm_sqrt_ps(LengthSquared4(bx[q], by[q], bz[q])),
                                        _mm_sqrt_ps(LengthSquared4(dx[q], dy[q], dz[q])));
            sDivisor[q].Store(fDivisor);
            sCos[q].Store(
                _mm_div_ps(Add(Add(Mul(bx[q], dx[q]), Mul(by[q], dy[q])), Mul(bz[q], dz[q])), fDivisor));
        }
        for (int n = 0; n < N; ++n)
        {
            const int q = n / K;
            const int k = n % K;
            sAngle[q].m_af[k] = AngleOf(sDivisor[q].m_af[k], sCos[q].m_af[k]);
        }
        // TurnFrameOnto(M, vecBefore, D): the axis, and the turn where there is one.
        __m128 ax[G], ay[G], az[G], bTurn[G];
        int anTurn[G];
        SLanes sTurnCos[G], sTurnSin[G];
        for (int q = 0; q < G; ++q)
        {
            ax[q] = Sub(Mul(by[q], dz[q]), Mul(bz[q], dy[q]));
            ay[q] = Sub(Mul(bz[q], dx[q]), Mul(bx[q], dz[q]));
            az[q] = Sub(Mul(bx[q], dy[q]), Mul(by[q], dx[q]));
            Normalize4(ax[q], ay[q], az[q]);
            bTurn[q] = _mm_and_ps(_mm_cmpgt_ps(sAngle[q].Load(), vLeast),
                                  _mm_cmpneq_ps(LengthSquared4(ax[q], ay[q], az[q]), vZero));
            anTurn[q] = _mm_movemask_ps(bTurn[q]);
        }
        for (int n = 0; n < N; ++n)
        {
            const int q = n / K;
            const int k = n % K;
            const STurn sTurn = (anTurn[q] >> k) & 1 ? STurn::Of(sAngle[q].m_af[k]) : STurn();
            sTurnCos[q].m_af[k] = sTurn.m_fCos;
            sTurnSin[q].m_af[k] = sTurn.m_fSin;
        }
        for (int q = 0; q < G; ++q)
        {
            __m128* M = m[q];
            if (anTurn[q] != 0)
            {
                // OrlMatrix3::Rotation(axis, angle) * M.
                const __m128 c = sTurnCos[q].Load();
                const __m128 s = sTurnSin[q].Load();
                const __m128 t = Sub(vOne, c);
                const __m128 x = ax[q];
                const __m128 y = ay[q];
                const __m128 z = az[q];
                __m128 R[9];
                R[0] = Add(Mul(Mul(t, x), x), c);
                R[1] = Add(Mul(Mul(t, x), y), Mul(s, z));
                R[2] = Sub(Mul(Mul(t, x), z), Mul(s, y));
                R[3] = Sub(Mul(Mul(t, x), y), Mul(s, z));
                R[4] = Add(Mul(Mul(t, y), y), c);
                R[5] = Add(Mul(Mul(t, y), z), Mul(s, x));
                R[6] = Add(Mul(Mul(t, x), z), Mul(s, y));
                R[7] = Sub(Mul(Mul(t, y), z), Mul(s, x));
                R[8] = Add(Mul(Mul(t, z), z), c);
                __m128 T[9];
                for (int nColumn = 0; nColumn < 3; ++nColumn)
                {
                    for (int r = 0; r < 3; ++r)
                    {
                        T[3 * nColumn + r] =
                            Add(Add(Mul(R[r], M[3 * nColumn]), Mul(R[3 + r], M[3 * nColumn + 1])),
                                Mul(R[6 + r], M[3 * nColumn + 2]));
                    }
                }
                OrthoNormalizeColumns4(T);
                for (int j = 0; j < 9; ++j)
                {
                    M[j] = Select(bTurn[q], T[j], M[j]);
                }
            }
            const __m128 bRoll =
                _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(anRoll[q])));
            if (_mm_movemask_ps(bRoll) != 0)
            {
                ApplyTurn4(M, 0, 1, sRollCos[q].Load(), sRollSin[q].Load(), bRoll);
            }
            for (int j = 0; j < 9; ++j)
            {
                asValues[q][j].Store(M[j]);
            }
            ApplyTurn4(M, 2, 0, sYCos[q].Load(), sYSin[q].Load(), bAll);
            ApplyTurn4(M, 1, 2, sXCos[q].Load(), sXSin[q].Load(), bAll);
            // P + (M * (0, 0, 1)) * g.
            px[q] = Add(px[q], Mul(Add(Add(Mul(M[0], vZero), Mul(M[3], vZero)), M[6]), g[q]));
            py[q] = Add(py[q], Mul(Add(Add(Mul(M[1], vZero), Mul(M[4], vZero)), M[7]), g[q]));
            pz[q] = Add(pz[q], Mul(Add(Add(Mul(M[2], vZero), Mul(M[5], vZero)), M[8]), g[q]));
        }
        for (int n = 0; n < N; ++n)
        {
            const SLanes* pValues = asValues[n / K];
            const int k = n % K;
            float* pFrame = apPoints[n][i].m_mFrame.m_afData;
            for (int j = 0; j < 9; ++j)
            {
                pFrame[j] = pValues[j].m_af[k];
            }
        }
    }

    for (int q = 0; q < G; ++q)
    {
        for (int j = 0; j < 9; ++j)
        {
            asValues[q][j].Store(m[q][j]);
        }
        asValues[q][9].Store(px[q]);
        asValues[q][10].Store(py[q]);
        asValues[q][11].Store(pz[q]);
    }
    for (int n = 0; n < N; ++n)
    {
        const SLanes* pValues = asValues[n / K];
        const int k = n % K;
        OrlMatrix3 M(false);
        for (int j = 0; j < 9; ++j)
        {
            M[j] = pValues[j].m_af[k];
        }
        const OrlVec3 P(pValues[9].m_af[k], pValues[10].m_af[k], pValues[11].m_af[k]);
        WalkWithoutForces(*apDraws[n], M, P, apPoints[n], nCommon, ppWalks[n]->m_nCount, ppWalks[n]->m_fStep);
    }
}

// The frames of a sampled spine as rows: row i holds value i of every frame, so that four frames side by
// side go through the same operations, in the same order, as OrthoNormalizeColumns and MixFrames give
// one frame (the same bits). Two sets of rows, for a pass that reads one and writes the other.
class CFrameRows
{
public:
    explicit CFrameRows(std::size_t uiCount)
        : m_uiCount(uiCount), m_uiStride((uiCount + 3) & ~std::size_t(3)), m_vValues(18 * m_uiStride, 0.0f)
    {
    }

    float* First() { return m_vValues.data(); }
    float* Second() { return m_vValues.data() + 9 * m_uiStride; }

    void Put(float* pRows, std::size_t j, const OrlMatrix3& mat) const
    {
        for (int i = 0; i < 9; ++i)
        {
            pRows[static_cast<std::size_t>(i) * m_uiStride + j] = mat[i];
        }
    }
    void Get(const float* pRows, std::size_t j, OrlMatrix3& mat) const
    {
        for (int i = 0; i < 9; ++i)
        {
            mat[i] = pRows[static_cast<std::size_t>(i) * m_uiStride + j];
        }
    }

    // OrthoNormalizeColumns on frames uiBegin .. uiEnd - 1.
    void OrthoNormalize(float* pRows, std::size_t uiBegin, std::size_t uiEnd) const
    {
        std::size_t j = uiBegin;
        for (; j + 4 <= uiEnd; j += 4)
        {
            __m128 v[9];
            for (int i = 0; i < 9; ++i)
            {
                v[i] = _mm_loadu_ps(pRows + static_cast<std::size_t>(i) * m_uiStride + j);
            }
            OrthoNormalizeColumns4(v);
            for (int i = 0; i < 9; ++i)
            {
                _mm_storeu_ps(pRows + static_cast<std::size_t>(i) * m_uiStride + j, v[i]);
            }
        }
        for (; j < uiEnd; ++j)
        {
            OrlMatrix3 mat(false);
            Get(pRows, j, mat);
            OrthoNormalizeColumns(mat.m_afData, 3);
            Put(pRows, j, mat);
        }
    }

    // MixFrames(a[j - 1], a[j + 1], 0.5) into b[j] for every inner frame j; the end frames are copied.
    void MixNeighbours(const float* pA, float* pB) const
    {
        const std::size_t n = m_uiCount;
        for (int i = 0; i < 9; ++i)
        {
            const float* a = pA + static_cast<std::size_t>(i) * m_uiStride;
            float* b = pB + static_cast<std::size_t>(i) * m_uiStride;
            b[0] = a[0];
            for (std::size_t j = 1; j + 1 < n; ++j)
            {
                b[j] = a[j - 1] + (a[j + 1] - a[j - 1]) * 0.5f;
            }
            b[n - 1] = a[n - 1];
        }
    }

private:
    std::size_t m_uiCount;
    std::size_t m_uiStride;
    std::vector<float> m_vValues;
};

// Every point of the raw spine lies at finite coordinates with a finite frame. The twelve values of a point
// are tested four at a time, without a branch per value: a value is an infinity or a NaN exactly when its
// exponent bits are all set.
bool IsFiniteSpine(const std::vector<CSpineVertex>& vSpine)
{
    const __m128i mExponent = _mm_set1_epi32(0x7f800000);
    const auto NotFinite = [&mExponent](__m128 v)
    { return _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v), mExponent), mExponent); };
    __m128i mBad = _mm_setzero_si128();
    for (const CSpineVertex& cPoint : vSpine)
    {
        const float* pFrame = cPoint.m_mFrame.m_afData;
        const OrlVec3& P = cPoint.m_vPosition;
        mBad = _mm_or_si128(mBad, NotFinite(_mm_loadu_ps(pFrame)));
        mBad = _mm_or_si128(mBad, NotFinite(_mm_loadu_ps(pFrame + 4)));
        mBad = _mm_or_si128(mBad, NotFinite(_mm_setr_ps(pFrame[8], P.x, P.y, P.z)));
    }
    return _mm_movemask_epi8(mBad) == 0;
}
} // namespace

struct CSubDivNode::SHeldWalk : SWalkState
{
};

// --- Frame pass --------------------------------------------------------------------------------------------

void CSubDivNode::ComputeFrame()
{
    BeginFrame(nullptr);
    EndFrame();
}

void CSubDivNode::ComputeFramesOnly(const std::vector<CNode*>& vNodes)
{
    std::vector<CSubDivNode*> vSubDiv;
    vSubDiv.reserve(vNodes.size());
    for (CNode* pNode : vNodes)
    {
        auto* pSubDiv = dynamic_cast<CSubDivNode*>(pNode);
        if (pSubDiv == nullptr)
        {
            CNode::ComputeFramesOnly(vNodes);
            return;
        }
        vSubDiv.push_back(pSubDiv);
    }
    ComputeFrames(vSubDiv.data(), vSubDiv.size(), true);
}

void CSubDivNode::ComputeFrames(CSubDivNode* const* ppNodes, std::size_t uiCount, bool bFrameOnly)
{
    constexpr int c_nSideBySide = 8;
    std::unique_ptr<SHeldWalk[]> pHeld(new SHeldWalk[c_nSideBySide]);
    CWalkDraws::SAhead sShared;
    for (int k = 0; k < c_nSideBySide; ++k)
    {
        pHeld[static_cast<std::size_t>(k)].m_pShared = &sShared;
    }
    SWalkState* apWalks[c_nSideBySide];
    // With bFrameOnly, whether each node's frame pass was due (the others are passed over).
    std::vector<char> vDue(bFrameOnly ? uiCount : 0, 0);
    int nHeld = 0;
    // With bFrameOnly, the parents whose children's quads this pass has released; they forget it when
    // the pass ends, also when it fails.
    std::vector<CSubDivNode*> vReleasedParents;
    struct SForgetReleases
    {
        std::vector<CSubDivNode*>& m_vParents;
        ~SForgetReleases()
        {
            for (CSubDivNode* pParent : m_vParents)
            {
                pParent->m_pReleasedIn = nullptr;
            }
        }
    } sForget{vReleasedParents};
    // The nodes from uiFirst on have begun their frame pass and wait for the held walks.
    std::size_t uiFirst = 0;
    const auto Finish = [&](std::size_t uiEnd)
    {
        int nWalked = 0;
        if (nHeld == c_nSideBySide)
        {
            WalkSideBySide<2>(apWalks);
            nWalked = c_nSideBySide;
        }
        else if (nHeld >= 4)
        {
            WalkSideBySide<1>(apWalks);
            nWalked = 4;
        }
        for (int k = nWalked; k < nHeld; ++k)
        {
            SWalkState& sWalk = *apWalks[k];
            WalkWithoutForces(sWalk.m_cDraws, sWalk.m_mStart, sWalk.m_vecStart, sWalk.m_pPoints, 0,
                              sWalk.m_nCount, sWalk.m_fStep);
        }
        nHeld = 0;
        for (; uiFirst < uiEnd; ++uiFirst)
        {
            if (vDue.empty() || vDue[uiFirst] != 0)
            {
                ppNodes[uiFirst]->EndFrame();
                if (bFrameOnly)
                {
                    ppNodes[uiFirst]->EndFrameOnly();
                }
            }
        }
    };
    std::size_t j = 0;
    try
    {
        for (; j < uiCount; ++j)
        {
            CSubDivNode& cNode = *ppNodes[j];
            // A node listed twice waits for its first pass to end, whose spine its second pass replaces.
            if (std::find(ppNodes + uiFirst, ppNodes + j, &cNode) != ppNodes + j)
            {
                Finish(j);
            }
            if (bFrameOnly)
            {
                if (!cNode.BeginFrameOnly())
                {
                    continue;
                }
                vDue[j] = 1;
            }
            // Only a node on a cage that holds no quads may wait: its end (which empties a node left
            // unplaced) gives nothing back that a later node's start could take.
            const CNode* pParent = cNode.GetNodeParent();
            if (pParent == nullptr || !pParent->IsSubDivCage() || !cNode.m_vTakenQuads.empty() ||
                cNode.IsHandDrawn())
            {
                Finish(j);
                if (bFrameOnly)
                {
                    // The node's frame is no longer due when it ends, before the next node begins.
                    cNode.m_pReleasedParents = &vReleasedParents;
                    struct SEnd
                    {
                        CSubDivNode& m_cNode;
                        ~SEnd() { m_cNode.m_pReleasedParents = nullptr; }
                    } sEnd{cNode};
                    cNode.ComputeFrame();
                    cNode.EndFrameOnly();
                }
                else
                {
                    cNode.ComputeFrame();
                }
                uiFirst = j + 1;
                continue;
            }
            if (cNode.BeginFrame(&pHeld[static_cast<std::size_t>(nHeld)]))
            {
                apWalks[nHeld] = &pHeld[static_cast<std::size_t>(nHeld)];
                ++nHeld;
            }
            // The nodes that wait are few: four walks, or the nodes without one since the last walks.
            if (nHeld == c_nSideBySide || j + 1 - uiFirst >= 2 * c_nSideBySide)
            {
                Finish(j + 1);
            }
        }
    }
    catch (...)
    {
        // The nodes before the one that failed end as they would have alone.
        Finish(j);
        throw;
    }
    Finish(uiCount);
}

bool CSubDivNode::BeginFrame(SHeldWalk* pHeld)
{
    bool bHeld = false;
    ReportNewMessage(static_cast<EMessage>(c_nMsgNoLongerSupported));
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bTroubleMaker = false;
    m_bSubDivLoser = false;
    m_vParentVertices.clear();

    CNode* pParent = GetNodeParent();
    if (pParent != nullptr && pParent->IsSubDivCage())
    {
        if (FetchStartData(nullptr, nullptr))
        {
            m_bValidPosition.store(true);
            if (IsHandDrawn())
            {
                ComputeHandDrawnSpine();
            }
            else
            {
                bHeld = ComputeSpineOrHold(pHeld);
            }
        }
    }
    else if (auto* pSubDivParent = dynamic_cast<CSubDivNode*>(pParent);
             pSubDivParent != nullptr && GetCage() != nullptr)
    {
        const bool bStarted = FetchStartData(nullptr, nullptr);
        // The start alone does not place the node: its parent must give it a hole.
        m_bValidPosition.store(false);
        if (bStarted && !m_bDeleted.load())
        {
            m_fRadius = GetRealRadius();
            const float a = GetRealStartAngle();
            float fUpper = RecordFloat(REC_INTERSECTION_UPPER_SPREAD);
            float fLower = RecordFloat(REC_INTERSECTION_LOWER_SPREAD);
            const float d = std::fabs(a - 90.0f) / 90.0f * 4.0f + 1.0f;
            if (a < 90.0f)
            {
                fLower *= d;
            }
            else if (a > 90.0f)
            {
                fUpper *= d;
            }
            ReleaseQuadsBeforeTake(*pSubDivParent);
            const int nResult =
                pParent->TakeQuads(m_vecStartPosition, m_fParentTwist, m_fParentUTiles, m_matStartOrientation,
                                   m_fRadius, fUpper, fLower, 1.0f, m_vParentVertices, m_vTakenQuads, false);
            m_pTakenFrom = pSubDivParent;
            m_uiTakenStamp = pSubDivParent->m_uiFaceStamp;
            if (nResult == 0)
            {
                m_bValidPosition.store(true);
            }
            else
            {
                m_bSubDivLoser = true;
            }
            IsHandDrawn() ? ComputeHandDrawnSpine() : ComputeSpine();
        }
    }
    // Any other parent (a branch among them), or none, places nothing.
    return bHeld;
}

void CSubDivNode::EndFrame()
{
    if (m_bValidPosition.load() && !IsFiniteSpine(m_vSpine))
    {
        OrlWarning(
            "Sub-division node '%s' has a spine that is not made of finite numbers (its length, radius "
            "or start is out of range); the node is left out.\n",
            GetName().c_str());
        m_bValidPosition.store(false);
    }
    if (!m_bValidPosition.load())
    {
        Destroy();
    }
    SetActualExtents();
}

float CSubDivNode::GetRealLength() const
{
    CNode* pParent = GetNodeParent();
    if (RecordEnumeration(REC_SPINE_LENGTH_STYLE) == SIZE_RELATIVE && pParent != nullptr)
    {
        const float L = std::max(std::fabs(RecordFloat(REC_SPINE_LENGTH_PERCENT)) * pParent->GetSize(), 0.0f);
        const float s = pParent->GetEffectiveSizeScalar();
        return s != 0.0f ? L / s : 0.0f;
    }
    return std::max(std::fabs(RecordFloat(REC_SPINE_LENGTH)), 0.0f);
}

float CSubDivNode::GetRealRadius() const
{
    const float fLimit = m_fRadiusLimit;
    if (RecordEnumeration(REC_BRANCH_RADIUS_STYLE) == SIZE_RELATIVE)
    {
        const float r = RecordFloat(REC_BRANCH_RELATIVE_RADIUS);
        return fLimit >= 0.0f ? std::min(fLimit, r * fLimit) : r;
    }
    const float r = RecordFloat(REC_BRANCH_ABSOLUTE_RADIUS);
    return fLimit >= 0.0f ? std::min(fLimit, r) : r;
}

float CSubDivNode::GetRealStartAngle() const
{
    const float fAngle = RecordFloat(REC_SPINE_START_ANGLE) * 180.0f;
    return fAngle != fAngle ? 0.0f : std::min(std::max(fAngle, 0.0f), 180.0f);
}

float CSubDivNode::RadiusProfile(float fPercent) const
{
    return RecordProfile(RecordEnumeration(REC_BRANCH_RADIUS_STYLE) == SIZE_RELATIVE
                             ? REC_BRANCH_RELATIVE_RADIUS
                             : REC_BRANCH_ABSOLUTE_RADIUS,
                         fPercent);
}

void CSubDivNode::ComputeHandDrawnSpine()
{
    const SHandDrawnData* pData = m_pHandDrawn.get();
    if (pData == nullptr)
    {
        return;
    }
    // The drawing frame, and the anchor frame on the parent that starts the chain of frames.
    const OrlMatrix3 B = m_matStartOrientation * ComputeHandDrawnStartOrientation();
    OrlMatrix3 A(true);
    if (CNode* pParent = GetNodeParent())
    {
        OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
        OrlMatrix3 matAnchor(true);
        OrlMatrix3 matAttachment(true);
        float fStart = 0.0f;
        float fLimit = 0.0f;
        if (pParent->ComputeAnchorPoint(m_fAbsoluteStartPercent, m_fAngleStartPercent, m_nAnchorIndex,
                                        vecPosition, matAnchor, matAttachment, fStart, fLimit, nullptr, 0,
                                        m_pGenerator, true))
        {
            A = matAnchor;
        }
    }
    if (m_pControlPoints == nullptr)
    {
        m_pControlPoints = std::make_unique<SDrawnCurve>();
    }
    SDrawnCurve& sCurve = *m_pControlPoints;
    sCurve.m_matDrawingFrame = B;

    const float fScale = dvkind::DrawnSizeRatio(*this);
    // The fitted stroke's control points, in the drawing frame.
    const std::vector<OrlVec3>& vDrawn = pData->m_cSpline.GetPoints();
    const bool bOffsets = pData->m_vControlPointOffsets.size() == vDrawn.size();
    sCurve.m_vWorldPoints.resize(vDrawn.size());
    for (std::size_t i = 0; i < vDrawn.size(); ++i)
    {
        const OrlVec3 p = bOffsets ? vDrawn[i] + pData->m_vControlPointOffsets[i] : vDrawn[i];
        sCurve.m_vWorldPoints[i] = B * (p * fScale) + m_vecStartPosition;
    }

    // A stroke of fewer than two points has no length: no spine, and the control points of an earlier
    // stroke go (the refresh finds none to make).
    const std::vector<OrlVec3>& vWorld = sCurve.m_vWorldPoints;
    if (vWorld.size() < 2)
    {
        ReportNewMessage(c_eStrokeWithoutLength);
        m_fLength = 0.0f;
        m_bValidPosition.store(false);
        if (!sCurve.m_vControlPoints.empty())
        {
            if (CNodeModelHost* pModel = GetModelHost())
            {
                pModel->QueueControlPointUpdate(this);
            }
        }
        return;
    }

    // The curve: the complete Bezier segments of the stroke at the accuracy's even steps, or the straight
    // line from its first to its last point when it holds no segment.
    int n = std::max(2, RecordInt(REC_SEGMENTS_ACCURACY));
    if (n > c_nMaxSpinePoints)
    {
        ReportNewMessage(c_eAccuracyCapped);
        n = c_nMaxSpinePoints;
    }
    std::vector<OrlVec3> vCurve;
    if (!CSpineNode::SampleBezierPath(vWorld, n, vCurve))
    {
        ReportNewMessage(c_eStrokeTooShort);
        vCurve.resize(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
        {
            vCurve[static_cast<std::size_t>(j)] =
                Lerp(vWorld.front(), vWorld.back(), static_cast<float>(j) / static_cast<float>(n - 1));
        }
    }
    else if ((vWorld.size() - 1) % 3 != 0)
    {
        ReportNewMessage(c_eIncompleteSegment);
    }
    m_fLength = CPointSpline::ComputeEvenlySpacedPoints(vCurve, sCurve.m_vSpacedPoints, -1);
    const std::vector<OrlVec3>& vSpaced = sCurve.m_vSpacedPoints;
    const std::size_t k = vSpaced.size();
    const bool bOnePlace = std::all_of(vWorld.begin(), vWorld.end(),
                                       [&vWorld](const OrlVec3& vec) { return vec == vWorld.front(); });
    if (bOnePlace || !(m_fLength > 0.0f) || !std::isfinite(m_fLength) || k < 2)
    {
        // A stroke without length gives no spine: the node is emptied.
        ReportNewMessage(c_eStrokeWithoutLength);
        m_fLength = 0.0f;
        m_bValidPosition.store(false);
        return;
    }

    // Frames along the spaced points, from the anchor frame.
    std::vector<OrlMatrix3> F(k, A);
    OrlMatrix3 matPrevious = A;
    for (std::size_t i = 0; i + 1 < k; ++i)
    {
        OrlVec3 d = vSpaced[i + 1] - vSpaced[i];
        const float fLength = d.Length();
        const OrlVec3 z = matPrevious * OrlVec3::kUnitZ;
        OrlMatrix3 matFrame = matPrevious;
        if (fLength > 0.0f && z.Length() > 0.0f)
        {
            d = d * (1.0f / fLength);
            const float c = d.Dot(z) / z.Length();
            if (c <= -1.0f || d.AngleTo(z) > 180.0f - 0.001f)
            {
                // Straight back: half a turn about the frame's X axis, which is perpendicular to both.
                matFrame.RotateX(180.0f);
            }
            else if (!(c >= 1.0f || d.AngleTo(z) < 0.001f))
            {
                OrlVec3 Y = d.Cross(z);
                Y.Normalize();
                OrlVec3 X = Y.Cross(d);
                X.Normalize();
                matFrame = OrlMatrix3(X, Y, d);
                if (i > 0 && F[i - 1].Column(0).AngleTo(X) > 90.0f)
                {
                    matFrame.RotateZ(180.0f);
                }
            }
        }
        F[i] = matFrame;
        matPrevious = matFrame;
    }
    F[k - 1] = F[k - 2];
    sCurve.m_matFirstFrame = F[0];

    // The turn from each frame to the next, in the earlier one's axes.
    ComputeSpineFromCurve(dvkind::FrameSteps(F));

    // The control points follow the curve; this runs on a compute thread, so the model refreshes them on
    // the GUI thread.
    if (!sCurve.m_vControlPoints.empty() || IsSelected())
    {
        if (CNodeModelHost* pModel = GetModelHost())
        {
            pModel->QueueControlPointUpdate(this);
        }
    }
    m_pHandDrawn->m_bSpineComputed = true;
}

void CSubDivNode::ComputeSpineFromCurve(const std::vector<OrlMatrix3>& vRelative)
{
    if (m_pControlPoints == nullptr)
    {
        return;
    }
    const std::vector<OrlVec3>& vSpaced = m_pControlPoints->m_vSpacedPoints;
    const std::size_t k = std::min(vSpaced.size(), vRelative.size());
    if (k == 0)
    {
        return;
    }
    m_fRadius = GetRealRadius();
    OrlVec3 P = m_vecStartPosition;
    OrlMatrix3 M = m_pControlPoints->m_matFirstFrame;
    const OrlMatrix3 M0 = M;
    const float fDisturbance = RecordFloat(REC_SPINE_DISTURBANCE);
    const unsigned int s = static_cast<unsigned int>(RecordSeed(REC_SPINE_PERTURBANCE_SEED));
    CRandom cA(s);
    CRandom cB(7u * s);
    const float fJinkAmount = RecordFloat(REC_SPINE_JINK_AMOUNT);
    const auto [fDistAngle, fJinkAngle, fJinkFrequency] =
        Perturbance(RecordBool(REC_SPINE_PERTURBANCE_ENABLED), fDisturbance, fJinkAmount,
                    RecordFloat(REC_SPINE_JINK_FREQUENCY));
    const float fRoll = RecordFloat(REC_SPINE_ROLL);
    const float fRoll0 = RecordProfile(REC_SPINE_ROLL, 0.0f);
    ComputeConversionRollCorrection();
    const OrlVec3 vecStartZ = m_matStartOrientation * OrlVec3::kUnitZ;
    const OrlVec3 vecDir0 = M * OrlVec3::kUnitZ;
    const bool bForces = !m_vForceOffsetProperties.empty();
    m_vSpine.assign(k, CSpineVertex());
    const float fLast = k > 1 ? static_cast<float>(k - 1) : 1.0f;

    for (std::size_t i = 0; i < k; ++i)
    {
        const float t = static_cast<float>(i) / fLast;
        CSpineVertex& cPoint = m_vSpine[i];
        cPoint.m_vPosition = P;
        const float r = cB.GetNext();
        float fJinkNow = 0.0f;
        if (fJinkFrequency * RecordProfile(REC_SPINE_JINK_FREQUENCY, t) > r)
        {
            fJinkNow = RecordProfile(REC_SPINE_JINK_AMOUNT, t) * fJinkAngle;
        }
        // Forces bend the drawn spine; it neither returns towards its start direction nor collides.
        const OrlVec3 vecBefore = M * OrlVec3::kUnitZ;
        if (bForces)
        {
            OrlVec3 D = dvkind::AddForcePulls(*this, vecBefore, t, M0, P, M, vecDir0, vecStartZ, false);
            if (D.LengthSquared() != 0.0f)
            {
                D.Normalize();
            }
            dvkind::TurnFrameOnto(M, vecBefore, D);
        }
        cPoint.m_mFrame = M;

        const float dc = RecordProfile(REC_SPINE_DISTURBANCE, t);
        const float q1 = cA.GetNext();
        const float q2 = cB.GetNext();
        const float q3 = cA.GetNext();
        const float q4 = cB.GetNext();
        M.RotateY((2.0f * q1 - 1.0f) * fDistAngle * dc + (2.0f * q2 - 1.0f) * fJinkNow);
        M.RotateX((2.0f * q3 - 1.0f) * fDistAngle * dc + (2.0f * q4 - 1.0f) * fJinkNow);
        M = M * vRelative[i];
        const float fStep = i + 1 < vSpaced.size() ? vSpaced[i].DistanceTo(vSpaced[i + 1]) : 0.0f;
        P = P + (M * OrlVec3::kUnitZ) * fStep;
    }

    // Re-framing: each frame along the path to the next point, its X from the previous frame's, with the
    // roll that accumulates along the spine.
    if (k < 2)
    {
        return;
    }
    for (std::size_t i = 0; i + 1 < k; ++i)
    {
        OrlMatrix3& matFrame = m_vSpine[i].m_mFrame;
        if (i == 0)
        {
            OrlVec3 X = matFrame.Column(0);
            OrlVec3 Y = matFrame.Column(1);
            OrlVec3 Z = matFrame.Column(2);
            X.Normalize();
            Y.Normalize();
            Z.Normalize();
            matFrame = OrlMatrix3(X, Y, Z);
        }
        else
        {
            OrlVec3 Z = m_vSpine[i + 1].m_vPosition - m_vSpine[i].m_vPosition;
            if (Z.LengthSquared() != 0.0f)
            {
                Z.Normalize();
            }
            OrlVec3 Y = Z.Cross(m_vSpine[i - 1].m_mFrame.Column(0));
            // A path along the previous X axis has no new side: the frame stays as walked.
            if (Y.LengthSquared() != 0.0f)
            {
                Y.Normalize();
                OrlVec3 X = Y.Cross(Z);
                X.Normalize();
                matFrame = OrlMatrix3(X, Y, Z);
            }
        }
        if (fRoll != 0.0f)
        {
            matFrame.RotateZ(180.0f * fRoll *
                             (RecordProfile(REC_SPINE_ROLL, static_cast<float>(i) / fLast) - fRoll0));
        }
    }
    m_vSpine[k - 1].m_mFrame = m_vSpine[k - 2].m_mFrame;
}

void CSubDivNode::ComputeSpine()
{
    ComputeSpineOrHold(nullptr);
}

bool CSubDivNode::ComputeSpineOrHold(SHeldWalk* pHeld)
{
    // Set-up.
    int n = std::max(2, RecordInt(REC_SEGMENTS_ACCURACY));
    if (n > c_nMaxSpinePoints)
    {
        ReportNewMessage(c_eAccuracyCapped);
        n = c_nMaxSpinePoints;
    }
    m_fRadius = GetRealRadius();
    m_fLength = GetRealLength() * GetEffectiveSizeScalar();
    if (!(m_fLength > 0.0f) || !std::isfinite(m_fLength))
    {
        // No spine: the node is emptied (the raw spine keeps its old points until then).
        m_fLength = 0.0f;
        m_bValidPosition.store(false);
        return false;
    }
    OrlVec3 P = m_vecStartPosition;
    OrlMatrix3 M = m_matStartOrientation;
    const OrlMatrix3 M0 = m_matStartOrientation;
    const float g = m_fLength / static_cast<float>(n - 1);

    const float a = GetRealStartAngle();
    if (GetNodeParent() != nullptr && GetNodeParent()->IsSubDivNode())
    {
        OrlVec3 y = M * OrlVec3(0.0f, 1.0f, 0.0f);
        y.Normalize();
        P = P + y * (std::fabs(std::cos(a * (c_fPi / 180.0f))) * m_fRadius);
    }
    M.Rotate(OrlVec3(-1.0f, 0.0f, 0.0f), a);
    const float fRoll = RecordFloat(REC_SPINE_ROLL);
    const float fRoll0 = RecordProfile(REC_SPINE_ROLL, 0.0f);
    if (fRoll != 0.0f)
    {
        M.RotateZ(180.0f * fRoll * fRoll0);
    }

    const float fDisturbance = RecordFloat(REC_SPINE_DISTURBANCE);
    const unsigned int s = static_cast<unsigned int>(RecordSeed(REC_SPINE_PERTURBANCE_SEED));
    const float fJinkAmount = RecordFloat(REC_SPINE_JINK_AMOUNT);
    const float fReturn = RecordFloat(REC_SPINE_RETURN);
    const int nSpacing = static_cast<int>(0.1f * m_fLength / g + 1.0f);
    const auto [fDistAngle, fJinkAngle, fJinkFrequency] =
        Perturbance(RecordBool(REC_SPINE_PERTURBANCE_ENABLED), fDisturbance, fJinkAmount,
                    std::pow(RecordFloat(REC_SPINE_JINK_FREQUENCY), 4.0f));
    m_vSpine.resize(static_cast<std::size_t>(n));
    P = P - M * OrlVec3(0.0f, 0.0f, GetEffectiveSink());
    const OrlVec3 vecDir0 = M * OrlVec3::kUnitZ;

    // The profiles the walk reads at every point, their curves looked up once.
    const auto Curve = [this](int nRecord)
    {
        OrlBezierSpline* pGeneratorCurve = dvkind::GeneratorProfileCurve(m_pGenerator, nRecord);
        return SProfile::Of(m_acOffsetProperties[nRecord].GetNodeCurve(m_vEdits), pGeneratorCurve);
    };
    CWalkDraws::SSettings sDraws;
    sDraws.m_nCount = n;
    sDraws.m_nSpacing = nSpacing;
    sDraws.m_fJinkFrequency = fJinkFrequency;
    sDraws.m_fJinkAngle = fJinkAngle;
    sDraws.m_fDistAngle = fDistAngle;
    sDraws.m_fReturn = fReturn;
    sDraws.m_fRoll = fRoll;
    sDraws.m_fRoll0 = fRoll0;
    sDraws.m_vecDir0 = vecDir0;
    sDraws.m_sJinkFrequency = Curve(REC_SPINE_JINK_FREQUENCY);
    sDraws.m_sJinkAmount = Curve(REC_SPINE_JINK_AMOUNT);
    sDraws.m_sReturn = Curve(REC_SPINE_RETURN);
    sDraws.m_sRoll = Curve(REC_SPINE_ROLL);
    sDraws.m_sDisturbance = Curve(REC_SPINE_DISTURBANCE);
    const bool bHold = pHeld != nullptr && m_vForceOffsetProperties.empty();
    CWalkDraws cOwnWalk;
    CWalkDraws& cWalk = bHold ? pHeld->m_cDraws : cOwnWalk;
    cWalk.Start(sDraws, s);

    if (m_vForceOffsetProperties.empty())
    {
        cWalk.ReadJinkFrequencyAhead(bHold ? pHeld->m_pShared : nullptr);
        if (bHold)
        {
            pHeld->m_mStart = M;
            pHeld->m_vecStart = P;
            pHeld->m_pPoints = m_vSpine.data();
            pHeld->m_nCount = n;
            pHeld->m_fStep = g;
            return true;
        }
        WalkWithoutForces(cWalk, M, P, m_vSpine.data(), 0, n, g);
        return false;
    }

    // The walk with forces, which bend the frames and may collide.
    const float fEndRadius = std::max(RadiusProfile(1.0f) * m_fRadius, 0.0f);
    const OrlVec3 vecStartZ = M0 * OrlVec3::kUnitZ;
    const int nRadiusRecord = RecordEnumeration(REC_BRANCH_RADIUS_STYLE) == SIZE_RELATIVE
                                  ? REC_BRANCH_RELATIVE_RADIUS
                                  : REC_BRANCH_ABSOLUTE_RADIUS;
    const SProfile sRadius = Curve(nRadiusRecord);
    const SProfile sCollision = Curve(REC_COLLISION_RADIUS_SCALE);
    const float fCollisionScale = RecordFloat(REC_COLLISION_RADIUS_SCALE);
    bool bStopped = false;
    for (int i = 0; i < n; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const SWalkStep sStep = cWalk.Next(i);
        CSpineVertex& cPoint = m_vSpine[static_cast<std::size_t>(i)];
        cPoint.m_vPosition = P;

        const OrlVec3 vecBefore = M * OrlVec3::kUnitZ;
        OrlVec3 D = vecBefore + sStep.m_vReturn;
        if (!bStopped)
        {
            D = dvkind::AddForcePulls(*this, D, t, M0, P, M, vecDir0, vecStartZ, false);
        }
        if (D.LengthSquared() != 0.0f)
        {
            D.Normalize();
        }
        dvkind::TurnFrameOnto(M, vecBefore, D);
        if (sStep.m_bRoll)
        {
            sStep.m_sRoll.Apply(M, 0, 1);
        }
        cPoint.m_mFrame = M;

        sStep.m_sY.Apply(M, 2, 0);
        sStep.m_sX.Apply(M, 1, 2);
        OrlVec3 vecNext = P + (M * OrlVec3::kUnitZ) * g;

        if (!bStopped)
        {
            const float fRadiusHere = sRadius.At(t) * m_fRadius;
            bool bDeflected = false;
            for (std::size_t nLink = 0; nLink < m_vForceOffsetProperties.size(); ++nLink)
            {
                const SForceOffsetProperty& sLink = m_vForceOffsetProperties[nLink];
                if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(this, false))
                {
                    continue;
                }
                const float c = fCollisionScale * sCollision.At(t) * fRadiusHere;
                OrlVec3 Z = M * OrlVec3::kUnitZ;
                const int nBehavior = m_pGenerator != nullptr ? GetHost()->GetForceBehaviorIndex(nLink) : 0;
                bool bHit = false;
                bool bTested = false;
                switch (sLink.m_pForce->Collide(vecBefore, P, Z, g, c, fEndRadius, static_cast<float>(i) * g,
                                                nBehavior, bHit, bTested))
                {
                    case CForceObject::COLLISION_NONE:
                    case CForceObject::COLLISION_STOP:
                        break;
                    case CForceObject::COLLISION_DIRECTION_CHANGED:
                        dvkind::TurnFrameOnto(M, M * OrlVec3::kUnitZ, Z);
                        bDeflected = true;
                        break;
                    case CForceObject::COLLISION_PRUNE:
                        // Neither forces nor collisions for the rest of the spine.
                        bStopped = true;
                        break;
                    case CForceObject::COLLISION_REMOVE:
                        Destroy();
                        return false;
                    default:
                        OrlPrint("<error>[INTERNAL ERROR - '%s']Invalid collision type.\n",
                                 GetName().c_str());
                        break;
                }
            }
            if (bDeflected)
            {
                vecNext = P + (M * OrlVec3::kUnitZ) * g;
            }
        }
        P = vecNext;
    }
    return false;
}

// --- Sampling ----------------------------------------------------------------------------------------------

bool CSubDivNode::LengthDistribution(std::vector<float>& vPercents)
{
    vPercents.clear();
    // Counts in double, then held to the node's budget: as many samples as the spine may have, and no more
    // than the vertex budget allows rings of the radial segments.
    // The distribution gives one sample more than its count of segments.
    const double dRadial = std::max(3.0, static_cast<double>(RecordInt(REC_SEGMENTS_RADIAL))) + 2.0;
    const double dBudget = std::min(static_cast<double>(c_nMaxSpinePoints),
                                    std::floor(static_cast<double>(c_ullMaxVertices) / dRadial)) -
                           1.0;
    const bool bAbsolute = RecordEnumeration(REC_SEGMENTS_LENGTH_STYLE) == SEGMENTS_ABSOLUTE;
    double dCount = 0.0;
    if (bAbsolute)
    {
        dCount = static_cast<double>(RecordInt(REC_SEGMENTS_ABSOLUTE_LENGTH));
    }
    else
    {
        const float fScalar = GetEffectiveSizeScalar();
        const double L =
            fScalar != 0.0f ? static_cast<double>(m_fLength) / static_cast<double>(fScalar) : 0.0;
        dCount = std::trunc(static_cast<double>(RecordFloat(REC_SEGMENTS_RELATIVE_LENGTH)) * L * 0.04);
    }
    bool bWithin = true;
    if (!(dCount >= 2.0))
    {
        dCount = 2.0;
    }
    if (dCount > dBudget)
    {
        ReportNewMessage(c_eLengthSegmentsCapped);
        dCount = std::max(2.0, dBudget);
        bWithin = false;
    }
    const int nRecord = bAbsolute ? REC_SEGMENTS_ABSOLUTE_LENGTH : REC_SEGMENTS_RELATIVE_LENGTH;
    m_acOffsetProperties[nRecord].ComputeCustomDistribution(
        static_cast<unsigned int>(dCount), vPercents, dvkind::GeneratorProfileCurve(m_pGenerator, nRecord),
        m_vEdits, false);
    if (vPercents.size() < 2)
    {
        // Without a curve (a node outside a generator) the spine's two ends.
        vPercents = {0.0f, 1.0f};
    }
    return bWithin;
}

void CSubDivNode::SampleSpine()
{
    std::vector<float> vPercents;
    LengthDistribution(vPercents);

    if (dynamic_cast<const CSubDivNode*>(GetNodeParent()) != nullptr)
    {
        // The smooth join to a sub-division parent: the samples start a little way up the spine.
        if (!(m_fLength > 0.0f))
        {
            m_vSamples.clear();
            m_fSampledLength = 0.0f;
            m_bValidPosition.store(false);
            return;
        }
        const float fLimit = m_fRadiusLimit;
        const float fSmooth = RecordFloat(REC_INTERSECTION_SMOOTH);
        const float a = fLimit * std::max(fSmooth, 0.0f);
        const float b = std::max(2.0f * fSmooth, 0.0f) * fLimit;
        // Percents beyond the end would place samples past the spine: held to 0..1.
        const float e = std::min(std::max(std::max(0.05f * fLimit + a, b) / m_fLength, 0.0f), 1.0f);
        const float f = std::min(std::max(a / m_fLength, 0.0f), 1.0f);
        const float fCut = (e - f) * 0.5f + e;
        vPercents.erase(
            std::remove_if(vPercents.begin(), vPercents.end(), [fCut](float p) { return p < fCut; }),
            vPercents.end());
        vPercents.insert(vPercents.begin(), e);
        vPercents.insert(vPercents.begin(), f);
    }

    const std::size_t m = m_vSpine.size();
    m_vSamples.resize(m == 0 ? 0 : vPercents.size());
    m_fSampledLength = 0.0f;
    for (std::size_t j = 0; j < m_vSamples.size(); ++j)
    {
        const float p = vPercents[j];
        // A percent outside 0..1 (a curve's overshoot) reads the nearest end of the raw spine.
        const float x = std::min(std::max(p, 0.0f), 1.0f) * static_cast<float>(m - 1);
        std::size_t lo = static_cast<std::size_t>(x);
        std::size_t hi = lo + 1;
        const float w = x - static_cast<float>(lo);
        lo = std::min(lo, m - 1);
        hi = std::min(hi, m - 1);
        CSpineVertex cSample;
        cSample.m_vPosition = Lerp(m_vSpine[lo].m_vPosition, m_vSpine[hi].m_vPosition, w);
        cSample.m_mFrame = MixFrames(m_vSpine[lo].m_mFrame, m_vSpine[hi].m_mFrame, w);
        if (j > 0)
        {
            m_fSampledLength += m_vSamples[j - 1].m_vPosition.DistanceTo(cSample.m_vPosition);
        }
        cSample.m_fLength = m_fSampledLength;
        cSample.m_fPercent = p;
        m_vSamples[j] = cSample;
    }
    // The blended frames made orthonormal, then smoothed: each inner sample takes the mean of its
    // neighbours' frames of the pass before, made orthonormal again. The frames are worked on as rows
    // (row i holding value i of every frame), four frames side by side.
    const std::size_t n = m_vSamples.size();
    if (n > 0)
    {
        CFrameRows cRows(n);
        float* pA = cRows.First();
        float* pB = cRows.Second();
        for (std::size_t j = 0; j < n; ++j)
        {
            cRows.Put(pA, j, m_vSamples[j].m_mFrame);
        }
        cRows.OrthoNormalize(pA, 0, n);
        if (n > 2)
        {
            for (int nPass = 0; nPass < 5; ++nPass)
            {
                cRows.MixNeighbours(pA, pB);
                cRows.OrthoNormalize(pB, 1, n - 1);
                std::swap(pA, pB);
            }
        }
        for (std::size_t j = 0; j < n; ++j)
        {
            cRows.Get(pA, j, m_vSamples[j].m_mFrame);
        }
    }

    ComputeSecondaryWindData();
}

// --- Skin pass ---------------------------------------------------------------------------------------------

void CSubDivNode::ComputeSkin()
{
    m_bHasSkin.store(false);
    Clear();
    if (!m_vSpine.empty() && m_bValidPosition.load())
    {
        CNode* pParent = GetNodeParent();
        m_nMaterialId =
            static_cast<std::int32_t>(m_acOffsetProperties[REC_MATERIALS_BRANCH].GetAsMaterial(m_vEdits));
        if (m_nMaterialId == 0 && pParent != nullptr)
        {
            int nInherited = -10;
            pParent->InheritMaterialId(REC_MATERIALS_BRANCH, nInherited);
            m_nMaterialId = nInherited;
        }
        m_nCapMaterialId =
            static_cast<std::int32_t>(m_acOffsetProperties[REC_MATERIALS_CAP].GetAsMaterial(m_vEdits));
        if (m_nCapMaterialId == 0 && pParent != nullptr)
        {
            int nInherited = -10;
            pParent->InheritMaterialId(REC_MATERIALS_CAP, nInherited);
            m_nCapMaterialId = nInherited;
        }
        SampleSpine();
        // The rings' radii, which children read through their anchors and radius limits.
        for (CSpineVertex& cSample : m_vSamples)
        {
            const float R = std::max(0.0f, m_fRadius * RadiusProfile(cSample.m_fPercent));
            cSample.m_fRadius = R;
            cSample.m_fBaseRadius = R;
        }
        try
        {
            ComputeRings();
            ReportQuads();
        }
        catch (const std::bad_alloc&)
        {
            // Rings within the vertex budget can still ask for more memory than the machine has.
            OrlError(
                "Sub-division node '%s' has no memory for %zu rings of %d vertices; it builds no faces.\n",
                GetName().c_str(), m_vSamples.size(), RingSize());
            m_vVertices = std::vector<CSubDivVertex>();
            m_vSeamVertices = std::vector<CSubDivVertex>();
            m_vFaces = std::vector<SSubDivFace>();
            m_vQuads = std::vector<CQuad>();
            m_vFaceSpheres = std::vector<OrlVec4>();
            m_vFaceSphereBlocks = std::vector<OrlVec4>();
            m_vFaceSphereGroups = std::vector<OrlVec4>();
            m_vFaceSphereStrips = std::vector<OrlVec4>();
        }
        m_bHasSkin.store(m_bValidPosition.load());
    }
    SetActualExtents();
}

// --- Emptying ----------------------------------------------------------------------------------------------

void CSubDivNode::Destroy()
{
    if (!m_vTakenQuads.empty())
    {
        // Only to the faces they were taken from: a parent that has built its faces since holds them all.
        CNode* pParent = GetNodeParent();
        const auto* pSubDivParent = dynamic_cast<const CSubDivNode*>(pParent);
        if (pParent != nullptr &&
            (pSubDivParent == nullptr ||
             (pSubDivParent == m_pTakenFrom && pSubDivParent->m_uiFaceStamp == m_uiTakenStamp)))
        {
            pParent->GiveBackQuads(m_vTakenQuads);
        }
        m_vTakenQuads.clear();
    }
    m_vSpine.clear();
    m_vSamples.clear();
    m_bValidPosition.store(false);
    m_cBox.MakeEmpty();
    m_fLength = 0.0f;
}

void CSubDivNode::Clear()
{
    ++m_uiFaceStamp;
    m_vSamples.clear();
    m_cSkin.Clear();
    m_cCapSkin.Clear();
    ClearFaces();
}

void CSubDivNode::SetActualExtents()
{
    SetExtents(m_cBox);
}

// --- Look-ups along the sampled spine ----------------------------------------------------------------------

bool CSubDivNode::FindPointOnSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                                   float& fFraction, SWeldHints* pHints) const
{
    int nLower = 0;
    int nUpper = 0;
    float t = 1.0f;
    if (!CSpineNode::SearchSamples(m_vSamples, fPercent, nLower, nUpper, t))
    {
        return false;
    }
    pLower = &m_vSamples[static_cast<std::size_t>(nLower)];
    pUpper = &m_vSamples[static_cast<std::size_t>(nUpper)];
    fFraction = t;
    if (pHints != nullptr)
    {
        pHints->m_uiSampleIndex = static_cast<unsigned int>(nLower);
        pHints->m_fDistancePastSample = t * (pUpper->m_fLength - pLower->m_fLength);
    }
    return true;
}

bool CSubDivNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int /*nAnchorIndex*/,
                                     OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                     OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                     float& fRadiusLimit, SWeldHints* pHints, unsigned int /*uiSeedId*/,
                                     CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    if (m_bSubDivLoser)
    {
        return false;
    }
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (!FindPointOnSpine(fPercent, pUpper, pLower, t, pHints))
    {
        return false;
    }
    vecPosition = Lerp(pLower->m_vPosition, pUpper->m_vPosition, t);
    matAttachmentFrame = BlendFrames(pLower->m_mFrame, pUpper->m_mFrame, t);
    matAttachmentFrame.Rotate(OrlVec3::kUnitZ, fAnglePercent * 360.0f);
    matOrientation = matAttachmentFrame;
    fStartDistance = Lerp(pLower->m_fLength, pUpper->m_fLength, t) + m_fStartDistance;
    fRadiusLimit = Lerp(pLower->m_fRadius, pUpper->m_fRadius, t) * dvnode::c_fAnchorRadiusLimitShare;
    const float e = GetEffectiveSink();
    if (e != 0.0f && m_vSamples.size() >= 2)
    {
        vecPosition = vecPosition - m_vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, e);
    }
    return true;
}

float CSubDivNode::GetRadiusLimitFromPosition(float fPercent, unsigned int /*uiSeedId*/, float& fSecondLimit)
{
    // Children ask from their own threads: an empty spine answers 0 and writes nothing.
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (m_vSamples.empty() || !FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr))
    {
        return 0.0f;
    }
    fSecondLimit = Lerp(pLower->m_fBaseRadius, pUpper->m_fBaseRadius, t) * dvnode::c_fAnchorRadiusLimitShare;
    return Lerp(pLower->m_fRadius, pUpper->m_fRadius, t) * dvnode::c_fAnchorRadiusLimitShare;
}
