#pragma once
// SModeCall: the state of one FillLocationVector call of the modes that place by counts, walks and
// spots (Absolute, Proportional, their step forms, Phyllotaxy, Interval and Bifurcation): the parent,
// the vector the call appends to with the first record of the call, the random sources built from the
// generation seed and the placement seed, and the cuts the call made. One call's locals; it belongs to
// the thread that runs the call.

#include "framework/CRandom.h"

#include <algorithm>
#include <cstddef>
#include <vector>

class CGenerationAlgorithm;
class CGenerator;
class CNode;
class CSplineProperty;
struct SLocation;

struct SModeCall
{
    // The sources of placement seed uiSeed under the generation seed G (nGeneration): positions, angles
    // and curve variance from G + S, the size scalar from another source at G + S, the sink from G - S,
    // the spare source from G + 2S and the sweep source from G + 13S. pSizeScalar and pSink are the
    // curves that the records' size scalar and sink come from (the generator's, or the copies a compute
    // read).
    SModeCall(CGenerator* pGenerator, CSplineProperty* pSizeScalar, CSplineProperty* pSink, int nGeneration,
              CNode* pParent, std::vector<SLocation>& vLocations, unsigned int uiSeed);

    // The curve's value for this parent with its variance drawn from pRandom (none when null).
    float Evaluate(CSplineProperty* pCurve, CRandom* pRandom);
    float Evaluate(CSplineProperty* pCurve) { return Evaluate(pCurve, &m_cPosition); }
    // Appends a record at fAbsolute along the parent (fRelative within the generator's range) with the
    // angle and side, its size scalar and sink evaluated at (fRelative, fAngle); returns it.
    SLocation& Append(float fAbsolute, float fRelative, float fAngle, int nSide = 2);
    // How many of nCount records the call may still append; remembers a cut.
    int Budget(long long nCount);
    // The generator's First and Last boundaries from the curves pFirstCurve and pLastCurve, drawn in that
    // order, into fFirst and fLast; also into *pFirst and *pLast when given.
    void EvaluateBounds(CSplineProperty* pFirstCurve, CSplineProperty* pLastCurve, float& fFirst,
                        float& fLast, float* pFirst, float* pLast);
    // After nSteps steps of a walk that would go on: true when the call must stop because it walked
    // the most steps one call takes (remembered as a cut walk) or placed all it may.
    bool StopWalk(int nSteps);
    // After nSteps steps of a walk that stepped to P, before fFirst or not: true when the walk ends,
    // because P passed fFirst, nSteps reached nLimit or StopWalk says so (asked only when neither).
    bool WalkEnds(float P, float fFirst, int nSteps, int nLimit)
    {
        return P < fFirst || nSteps >= nLimit || StopWalk(nSteps);
    }
    // Appends the records of the parent's child-count edit (when positive) between fFirst and fLast:
    // each at a random place with a random angle.
    void AppendEditedChildren(float fFirst, float fLast);
    // The console warning when the call cut anything, then Prune over the records of this call.
    void Finish(const CGenerationAlgorithm& cMode);
    // AppendEditedChildren between fFirst and fLast, then Finish: the end of a walk's or spots' call.
    void FinishWithEditedChildren(float fFirst, float fLast, const CGenerationAlgorithm& cMode);

    // The profile of pCurve at x (0 without a profile); draws nothing.
    static float Profile(const CSplineProperty* pCurve, float x);
    // The first record of this call and the number appended so far.
    size_t Appended() const { return m_vLocations.size() - m_nStart; }

    CGenerator* m_pGenerator;
    CSplineProperty* m_pSizeScalar;
    CSplineProperty* m_pSink;
    int m_nGeneration;
    CNode* m_pParent;
    std::vector<SLocation>& m_vLocations;
    size_t m_nStart;
    CRandom m_cPosition;
    CRandom m_cSize;
    CRandom m_cSink;
    CRandom m_cSpare;
    CRandom m_cSweep;
    // A count was cut to what the call may append.
    bool m_bCutRecords = false;
    // A walk was stopped at the most steps one call takes.
    bool m_bCutWalk = false;
};

// The smallest and largest angle of a group of records, for centring the group on its roll.
struct SAngleRange
{
    float m_fSmallest = 0.0f;
    float m_fLargest = 0.0f;
    bool m_bAny = false;

    void Add(float fAngle)
    {
        m_fSmallest = m_bAny ? std::min(m_fSmallest, fAngle) : fAngle;
        m_fLargest = m_bAny ? std::max(m_fLargest, fAngle) : fAngle;
        m_bAny = true;
    }
    float Middle() const { return (m_fSmallest + m_fLargest) / 2.0f; }
};
