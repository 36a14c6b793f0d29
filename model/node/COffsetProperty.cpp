/*
 * Turns a node's stored base value and its optional edit into the value or curve that callers use.
 * Nearly every getter goes through FindEdit, which checks the stored index against the edit list
 * passed in, so a stale index behaves like no edit. Scalar getters then combine base and offset,
 * each with its own reserved offset values, while curve operations choose between node curve and
 * generator curve through FindNodeCurve. The edit list is not held here, so callers must pass the
 * list that the index was set for.
 */
#include "model/node/COffsetProperty.h"

#include "framework/OrlBezierSpline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

// SEdit

SEdit::SEdit() = default;

SEdit::SEdit(const SEdit& other)
    : m_cOffset(other.m_cOffset),
      m_pProfile(other.m_pProfile ? std::make_unique<OrlBezierSpline>(*other.m_pProfile) : nullptr),
      m_nOverride(other.m_nOverride)
{
}

// Moving hands over the curve pointer and leaves the source without a curve. Because the move is
// noexcept, a growing vector of edits moves its entries, and each curve keeps its address.
SEdit::SEdit(SEdit&& other) noexcept = default;

SEdit& SEdit::operator=(const SEdit& other)
{
    // Stops a curve from being assigned to itself.
    if (this == &other)
        return *this;
    m_cOffset = other.m_cOffset;
    m_nOverride = other.m_nOverride;
    // Three cases: no source curve drops the target's, two curves copy in place so the target's
    // curve keeps its address, and a lone source curve is cloned.
    if (!other.m_pProfile)
        m_pProfile.reset();
    else if (m_pProfile)
        *m_pProfile = *other.m_pProfile;
    else
        m_pProfile = std::make_unique<OrlBezierSpline>(*other.m_pProfile);
    return *this;
}

SEdit& SEdit::operator=(SEdit&& other) noexcept = default;

// Defined here because unique_ptr needs the complete OrlBezierSpline to delete it, and the header
// only declares that class.
SEdit::~SEdit() = default;

// COffsetProperty

COffsetProperty::COffsetProperty() = default;

void COffsetProperty::SetNodeEditIndex(int i)
{
    // The range test comes before the narrowing: 40000 cast directly to 16 bits would become
    // -25536, a negative index that IsGenerated, which compares with -1, would not recognise.
    m_nNodeEditIndex = (i < -1 || i > INT16_MAX) ? int16_t(-1) : static_cast<int16_t>(i);
}

const SEdit* COffsetProperty::FindEdit(const std::vector<SEdit>& edits) const
{
    // The sign is tested before the cast to size_t. An index past the end also gives null here,
    // although IsGenerated still returns false for it, since that looks at the index alone.
    if (m_nNodeEditIndex < 0 || static_cast<size_t>(m_nNodeEditIndex) >= edits.size())
        return nullptr;
    // The pointer goes into the caller's vector and is valid only until that vector reallocates or
    // drops the entry.
    return &edits[static_cast<size_t>(m_nNodeEditIndex)];
}

OrlBezierSpline* COffsetProperty::FindNodeCurve(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    // An edit without a curve gives null too, so callers cannot tell it from a missing edit. The
    // list is const, but the curve returned is not.
    return edit ? edit->m_pProfile.get() : nullptr;
}

int COffsetProperty::GetAsInt(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    if (!edit)
        return m_cBaseValue.GetInt();
    // Wraps like the two's-complement sum without signed overflow.
    return static_cast<int>(m_cBaseValue.GetUnsigned() + edit->m_cOffset.GetUnsigned());
}

float COffsetProperty::GetAsFloat(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    return edit ? m_cBaseValue.GetFloat() + edit->m_cOffset.GetFloat() : m_cBaseValue.GetFloat();
}

bool COffsetProperty::GetAsBool(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    // The offset is a position in the list "Generated", "True", "False": 1 gives true, 2 gives
    // false, and 0 falls through to the base.
    if (edit && edit->m_cOffset.GetInt() != 0)
        return edit->m_cOffset.GetInt() == 1;
    return m_cBaseValue.GetBool();
}

int COffsetProperty::GetAsEnumeration(const std::vector<SEdit>& edits, bool raw) const
{
    const SEdit* edit = FindEdit(edits);
    if (!edit)
        return m_cBaseValue.GetInt();
    // The two forms reserve different offsets. With raw, 0 is an ordinary value and is returned as
    // 0; without it, offset 3 gives 2 because position 0 is taken by "Generated". The base is
    // returned unshifted in both.
    const int v = edit->m_cOffset.GetInt();
    if (raw)
        return v != -1 ? v : m_cBaseValue.GetInt();
    return v != 0 ? v - 1 : m_cBaseValue.GetInt();
}

int COffsetProperty::GetAsMaterial(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    // Materials share the encoding of meshes: with base 4, offset 0 gives 4, offset -1 gives 0 and
    // offset 9 gives 9.
    return edit ? GetAsMesh(m_cBaseValue, edit->m_cOffset) : m_cBaseValue.GetInt();
}

int COffsetProperty::GetAsRoughness(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    // Unlike materials, 0 is a real choice here and is returned as it is; only -1 falls back to
    // the base.
    if (edit && edit->m_cOffset.GetInt() != -1)
        return edit->m_cOffset.GetInt();
    return m_cBaseValue.GetInt();
}

int COffsetProperty::GetAsMesh(const OrlVariant& base, const OrlVariant& edit)
{
    const int v = edit.GetInt();
    if (v == -1)
        return 0;
    return v != 0 ? v : base.GetInt();
}

int COffsetProperty::GetRawPropertyValueAsInt(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    // An edit whose offset is 0 and a missing edit give the same result; use IsGenerated where the
    // difference matters.
    return edit ? edit->m_cOffset.GetInt() : 0;
}

float COffsetProperty::GetRawPropertyValueAsFloat(const std::vector<SEdit>& edits) const
{
    const SEdit* edit = FindEdit(edits);
    return edit ? edit->m_cOffset.GetFloat() : 0.0f;
}

// Curves

float COffsetProperty::EvaluateProfile(float x, OrlBezierSpline* generatorCurve,
                                       const std::vector<SEdit>& edits) const
{
    if (OrlBezierSpline* nodeCurve = FindNodeCurve(edits))
        return nodeCurve->Evaluate(x, generatorCurve);
    return generatorCurve ? generatorCurve->Evaluate(x) : 0.0f;
}

float COffsetProperty::EvaluateProfileTiled(float x, OrlBezierSpline* generatorCurve,
                                            const std::vector<SEdit>& edits) const
{
    OrlBezierSpline* nodeCurve = FindNodeCurve(edits);
    OrlBezierSpline* curve = nodeCurve ? nodeCurve : generatorCurve;
    // The generator's curve is added only beneath a node curve.
    return curve ? curve->EvaluateTiled(x, nodeCurve ? generatorCurve : nullptr) : 0.0f;
}

float COffsetProperty::ComputeDistributionImmediate(float x, OrlBezierSpline* generatorCurve,
                                                    const std::vector<SEdit>& edits) const
{
    if (OrlBezierSpline* nodeCurve = FindNodeCurve(edits))
        return nodeCurve->ComputeDistributionImmediate(x, generatorCurve);
    return generatorCurve ? generatorCurve->ComputeDistributionImmediate(x, nullptr) : 0.0f;
}

void COffsetProperty::ComputeCustomDistribution(unsigned int count, std::vector<float>& out,
                                                OrlBezierSpline* generatorCurve,
                                                const std::vector<SEdit>& edits, bool highQuality) const
{
    OrlBezierSpline* nodeCurve = FindNodeCurve(edits);
    OrlBezierSpline* curve = nodeCurve ? nodeCurve : generatorCurve;
    // Clearing matters because the caller may pass in a list that still holds earlier positions.
    if (!curve)
    {
        out.clear();
        return;
    }
    OrlBezierSpline* added = nodeCurve ? generatorCurve : nullptr;
    if (highQuality)
        curve->ComputeDistributionHighQuality(count, out, added, false);
    else
        curve->ComputeDistribution(count, out, added, false);
}

void COffsetProperty::ComputeDistribution(std::vector<float>& out, OrlBezierSpline* generatorCurve,
                                          const std::vector<SEdit>& edits) const
{
    OrlBezierSpline* nodeCurve = FindNodeCurve(edits);
    OrlBezierSpline* curve = nodeCurve ? nodeCurve : generatorCurve;
    if (!curve)
    {
        out.clear();
        return;
    }
    int64_t count = m_cBaseValue.GetInt();
    // The offset counts only when the edit carries a curve; an edit without one leaves the count
    // at the base. FindEdit cannot return null below, since the node curve came from that same
    // edit. Base 10 with offset 2.6 gives trunc(3.1) = 3, so 13 positions.
    if (nodeCurve)
    {
        // The offset is rounded by truncating offset + 0.5; an offset that is not a number adds nothing.
        const float rounded = std::trunc(FindEdit(edits)->m_cOffset.GetFloat() + 0.5f);
        // Infinities are skipped as well. The clamp to 4.0e9 either way keeps the conversion to
        // int64_t defined and the 64-bit sum far from overflow.
        if (std::isfinite(rounded))
            count += static_cast<int64_t>(std::max(std::min(rounded, 4.0e9f), -4.0e9f));
    }
    // Keeps the count within 1 to INT_MAX, so the cast to unsigned below cannot turn a negative
    // count into a huge one: a base of -5 gives 1.
    count = std::max<int64_t>(std::min<int64_t>(count, INT_MAX), 1);
    curve->ComputeDistribution(static_cast<unsigned int>(count), out, nodeCurve ? generatorCurve : nullptr,
                               false);
}

bool COffsetProperty::ComputeRandomPointBelowCurve(CRandom& random, OrlVec2& point,
                                                   OrlBezierSpline* generatorCurve,
                                                   const std::vector<SEdit>& edits) const
{
    if (OrlBezierSpline* nodeCurve = FindNodeCurve(edits))
        return nodeCurve->ComputeRandomPointBelowCurve(random, point, generatorCurve);
    // Without a curve, neither the random stream nor the point is touched.
    return generatorCurve ? generatorCurve->ComputeRandomPointBelowCurve(random, point, nullptr) : false;
}

float COffsetProperty::FindProfileCrossing(float value, OrlBezierSpline* generatorCurve,
                                           const std::vector<SEdit>& edits) const
{
    if (OrlBezierSpline* nodeCurve = FindNodeCurve(edits))
        return nodeCurve->FindCrossing(value, generatorCurve);
    // With no curve there is nothing to cross, so value comes back, the same answer as for a
    // profile that never exceeds it.
    return generatorCurve ? generatorCurve->FindCrossing(value, nullptr) : value;
}
