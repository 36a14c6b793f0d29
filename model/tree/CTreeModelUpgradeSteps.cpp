// The interpreter of the upgrade's conversion tables (model/tree/UpgradeTables) and the three
// converters of branch settings that are tables alone.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/tree/UpgradeTables.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dvupgrade
{
namespace
{
// The one gate for the downcast: a null or non-curve property gives null, so results of a property
// lookup can be passed in unchecked.
CSplineProperty* AsCurve(OrlProperty* pProperty)
{
    return pProperty != nullptr && pProperty->IsSplineProperty() ? static_cast<CSplineProperty*>(pProperty)
                                                                 : nullptr;
}

// A property's number: a curve property's own value, else its value read as a number.
double NumberOf(OrlProperty* pProperty)
{
    if (CSplineProperty* pCurve = AsCurve(pProperty))
    {
        return static_cast<double>(pCurve->m_fValue);
    }
    return pProperty->GetAsDouble();
}

int IntegerOf(OrlProperty* pProperty)
{
    // Unlike AsCurve, this needs a non-null property, as do NumberOf and FlagOf: the plain branch
    // dereferences it.
    if (CSplineProperty* pCurve = AsCurve(pProperty))
    {
        const float fValue = pCurve->m_fValue;
        // Casting a float outside the int range is undefined, hence the clamp to 2147483520, the
        // largest float below 2^31. So 3e9 becomes 2147483520, 2.7 is cut to 2, and NaN or
        // infinity gives 0.
        return std::isfinite(fValue)
                   ? static_cast<int>(std::max(-2147483520.0f, std::min(fValue, 2147483520.0f)))
                   : 0;
    }
    return pProperty->GetAsInt();
}

bool FlagOf(OrlProperty* pProperty)
{
    pProperty->PullData();
    return static_cast<bool>(*pProperty);
}

// A write of a curve's value: stored and marked dirty (which brings value and variance into range)
// only when it differs from the value held; a NaN on either side differs. A plain property takes the
// number as it clamps it.
void WriteValue(OrlProperty* pProperty, double dValue)
{
    const float fValue = static_cast<float>(dValue);
    if (CSplineProperty* pCurve = AsCurve(pProperty))
    {
        if (!(pCurve->m_fValue == fValue))
        {
            pCurve->m_fValue = fValue;
            pCurve->MarkAsDirty();
        }
        return;
    }
    pProperty->SetAsDouble(dValue);
}

void WriteVariance(OrlProperty* pProperty, float fVariance)
{
    // Only curves carry a variance; for a plain property this does nothing.
    CSplineProperty* pCurve = AsCurve(pProperty);
    if (pCurve != nullptr && !(pCurve->m_fVariance == fVariance))
    {
        pCurve->m_fVariance = fVariance;
        pCurve->MarkAsDirty();
    }
}

bool InMask(int nValue, unsigned int uiMask)
{
    // Bit n of the mask stands for the value n: mask 5 (binary 101) accepts 0 and 2 but not 1. The
    // range is tested first because a shift by 32 or more is undefined. A value outside 0 to 31 is
    // in no mask, so the "not in" conditions hold for it.
    return nValue >= 0 && nValue < 32 && (uiMask & (1u << static_cast<unsigned int>(nValue))) != 0;
}

bool Holds(const SCondition& sWhen, CGenerator* pOld, bool bRootParent)
{
    // These two kinds need no property and are settled before the lookup, which would otherwise
    // reject a row that names none.
    if (sWhen.m_eKind == ECondition::ALWAYS)
    {
        return true;
    }
    if (sWhen.m_eKind == ECondition::ROOT_PARENT)
    {
        return bRootParent;
    }
    OrlProperty* pProperty = sWhen.m_szProperty != nullptr ? pOld->GetProperty(sWhen.m_szProperty) : nullptr;
    // A setting the old generator lacks chooses neither way: the rows it guards are skipped.
    if (pProperty == nullptr)
    {
        return false;
    }
    switch (sWhen.m_eKind)
    {
        case ECondition::FLAG_ON:
            return FlagOf(pProperty);
        case ECondition::FLAG_OFF:
            return !FlagOf(pProperty);
        case ECondition::INT_IN:
            return InMask(IntegerOf(pProperty), sWhen.m_uiMask);
        case ECondition::INT_NOT_IN:
            return !InMask(IntegerOf(pProperty), sWhen.m_uiMask);
        // The root parent counts only when the old generator has the property: a missing one has
        // already returned false above.
        case ECondition::INT_IN_OR_ROOT:
            return bRootParent || InMask(IntegerOf(pProperty), sWhen.m_uiMask);
        case ECondition::INT_NOT_IN_AND_NOT_ROOT:
            return !bRootParent && !InMask(IntegerOf(pProperty), sWhen.m_uiMask);
        case ECondition::POSITIVE:
            return NumberOf(pProperty) > 0.0;
        case ECondition::NOT_POSITIVE:
            // Written as a negation so that NaN, which compares false with everything, counts as
            // not positive and exactly one of the two conditions holds.
            return !(NumberOf(pProperty) > 0.0);
        default:
            return false;
    }
}

// The formula's result; false when it needs the old property and there is none.
bool Evaluate(const SStep& sStep, OrlProperty* pOld, OrlProperty* pNew, double& dResult)
{
    // The starting value is what the new property holds now, including what earlier rows of the
    // table wrote. pNew must not be null, which RunStep checks before calling.
    const double dValue = NumberOf(pNew);
    const double k = static_cast<double>(sStep.m_fFactor);
    switch (sStep.m_eFormula)
    {
        case EFormula::ADD:
            dResult = dValue + k;
            return true;
        case EFormula::ABS:
            dResult = std::fabs(dValue);
            return true;
        case EFormula::SCALE:
            dResult = k * dValue;
            return true;
        case EFormula::CONSTANT:
            dResult = k;
            return true;
        case EFormula::MINUS_K_AT_LEAST_0:
            // Floored at zero: a value of 0.2 with k 0.5 gives 0, while 0.75 gives 0.25.
            dResult = std::max(0.0, dValue - k);
            return true;
        default:
            break;
    }
    // The formulas from here on read the old value; those above work without an old property.
    if (pOld == nullptr)
    {
        return false;
    }
    const double dOld = NumberOf(pOld);
    switch (sStep.m_eFormula)
    {
        case EFormula::K_MINUS_OLD:
            // With k 1 and an old value of 0.25 the result is 0.75; the new property's own value
            // plays no part.
            dResult = k - dOld;
            return true;
        case EFormula::SCALE_OLD:
            dResult = k * dOld;
            return true;
        case EFormula::TIMES_OLD:
            dResult = dValue * dOld;
            return true;
        default:
            return false;
    }
}

void ProfileCopy(CSplineProperty& cOld, CSplineProperty& cNew)
{
    OrlBezierSpline* pSource = cOld.AllocateProfileSpline();
    OrlBezierSpline* pTarget = cNew.AllocateProfileSpline();
    *pTarget = *pSource;
    // Checked after the copy, since it is the old profile that may have too few points: fewer than
    // two cannot span a curve, so a preset takes its place.
    if (pTarget->GetControlPoints().size() < 2)
    {
        pTarget->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
}

void RunStep(CTreeModel& cModel, const SStep& sStep, CGenerator* pOldGenerator, CGenerator* pNewGenerator)
{
    // Forces and groups leave before the common lookup: the first names no property, the second
    // looks its own up by name.
    if (sStep.m_eStep == EStep::FORCES)
    {
        // The new generator is brought up to date with the model's force objects first, so that
        // MatchForces finds it prepared for them.
        pNewGenerator->UpdateForces(cModel.GetForceObjects());
        pOldGenerator->MatchForces(pNewGenerator);
        return;
    }
    if (sStep.m_eStep == EStep::GROUPS)
    {
        if (sStep.m_szOld != nullptr && sStep.m_szNew != nullptr)
        {
            CopyMultiProperty(pOldGenerator, sStep.m_szOld, pNewGenerator, sStep.m_szNew);
        }
        return;
    }
    OrlProperty* pNew = sStep.m_szNew != nullptr ? pNewGenerator->GetProperty(sStep.m_szNew) : nullptr;
    OrlProperty* pOld = sStep.m_szOld != nullptr ? pOldGenerator->GetProperty(sStep.m_szOld) : nullptr;
    // A property that a generator lacks (a document of an older kind, a kind without it) skips the row.
    if (pNew == nullptr || (sStep.m_szOld != nullptr && pOld == nullptr))
    {
        return;
    }
    CSplineProperty* pNewCurve = AsCurve(pNew);
    switch (sStep.m_eStep)
    {
        case EStep::CURVE_COPY:
            CopyPropertyValue(pOld, pNew);
            break;
        case EStep::FLAG_COPY:
            // This step and INTEGER_COPY read pOld directly, so their rows must name an old
            // property.
            pNew->SetAsBool(FlagOf(pOld));
            break;
        case EStep::INTEGER_COPY:
            pNew->SetAsInt(IntegerOf(pOld));
            break;
        case EStep::SET_TO:
            if (pNewCurve != nullptr)
            {
                WriteValue(pNew, static_cast<double>(sStep.m_fFactor));
            }
            else
            {
                // A plain property gets the factor cut to a whole number, 1.5 becoming 1, whereas
                // a curve keeps the fraction.
                pNew->SetAsInt(static_cast<int>(sStep.m_fFactor));
            }
            break;
        case EStep::CLEAR:
            WriteValue(pNew, 0.0);
            // The variance goes too; CLEAR_VALUE below leaves it as it is.
            WriteVariance(pNew, 0.0f);
            break;
        case EStep::CLEAR_VALUE:
            WriteValue(pNew, 0.0);
            break;
        case EStep::PROFILE_COPY:
            // The test of the old side also covers a row without an old property, for which
            // AsCurve gives null.
            if (pNewCurve != nullptr && AsCurve(pOld) != nullptr)
            {
                ProfileCopy(*AsCurve(pOld), *pNewCurve);
            }
            break;
        case EStep::PARENT_CURVE_MODE:
            if (pNewCurve != nullptr)
            {
                pNewCurve->m_bParentCurve = true;
                pNewCurve->m_bProfileCurve = false;
                pNewCurve->MarkAsDirty();
            }
            break;
        case EStep::WHOLE_NUMBER_MODE:
            if (pNewCurve != nullptr)
            {
                pNewCurve->m_bInteger = true;
                pNewCurve->MarkAsDirty();
            }
            break;
        case EStep::FORMULA:
        {
            double dResult = 0.0;
            // When the formula lacks its old property or is not known, the new value stays
            // untouched.
            if (Evaluate(sStep, pOld, pNew, dResult))
            {
                WriteValue(pNew, dResult);
            }
            break;
        }
        default:
            break;
    }
}
} // namespace

// Copies as much as the two kinds share: curve to curve takes the whole property, plain to plain
// the data type and value, and a mixed pair just the number. Null on either side, or the same
// property on both, changes nothing.
void CopyPropertyValue(OrlProperty* pOld, OrlProperty* pNew)
{
    if (pOld == nullptr || pNew == nullptr || pOld == pNew)
    {
        return;
    }
    CSplineProperty* pOldCurve = AsCurve(pOld);
    CSplineProperty* pNewCurve = AsCurve(pNew);
    if (pOldCurve != nullptr && pNewCurve != nullptr)
    {
        *pNewCurve = *pOldCurve;
        // A curve that offers parent curves keeps at least the neutral one, also when the old property
        // had none: a document could not give it back otherwise.
        if (pNewCurve->m_bParentCurve && pNewCurve->GetNumParentSplines() == 0)
        {
            pNewCurve->AllocateParentLevels(1);
        }
        return;
    }
    if (pOldCurve == nullptr && pNewCurve == nullptr)
    {
        // The type comes before the value; the other way round, the value would go into a property
        // still set to its former type.
        pNew->SetDataType(pOld->GetDataType());
        pOld->PullData();
        pNew->SetAsVariant(static_cast<OrlVariant>(*pOld));
        return;
    }
    // Between a curve and a plain property only the number crosses; a curve's variance and profile
    // are left behind.
    WriteValue(pNew, NumberOf(pOld));
}

void CopyMultiProperty(CGenerator* pOld, const std::string& strOld, CGenerator* pNew,
                       const std::string& strNew)
{
    OrlProperty* pSource = pOld != nullptr ? pOld->GetProperty(strOld) : nullptr;
    OrlProperty* pTarget = pNew != nullptr ? pNew->GetProperty(strNew) : nullptr;
    if (pSource == nullptr || pTarget == nullptr || !pSource->IsMultiProperty() ||
        !pTarget->IsMultiProperty())
    {
        return;
    }
    auto* pFrom = static_cast<OrlMultiProperty*>(pSource);
    auto* pTo = static_cast<OrlMultiProperty*>(pTarget);
    // The target's groups are dropped first, so the result mirrors the source instead of being
    // appended to defaults.
    while (pTo->GetNumGroups() > 0)
    {
        pTo->RemovePropertyGroup(-1);
    }
    for (unsigned int uiGroup = 0; uiGroup < pFrom->GetNumGroups(); ++uiGroup)
    {
        if (pTo->AddPropertyGroup() == nullptr)
        {
            // Groups copied so far stay when the target refuses another.
            return;
        }
        const std::vector<OrlProperty*> vFrom = pFrom->GetPropertiesInGroup(uiGroup);
        const std::vector<OrlProperty*> vTo = pTo->GetPropertiesInGroup(pTo->GetNumGroups() - 1);
        // Columns are paired by position, up to the shorter group: with 4 old and 3 new columns
        // the first three are copied and the fourth is dropped. Both groups must therefore list
        // matching columns in the same order.
        for (std::size_t i = 0; i < std::min(vFrom.size(), vTo.size()); ++i)
        {
            CopyPropertyValue(vFrom[i], vTo[i]);
        }
    }
}

void RunTable(CTreeModel& cModel, const STable& sTable, CGenerator* pOld, CGenerator* pNew, bool bRootParent)
{
    if (pOld == nullptr || pNew == nullptr)
    {
        return;
    }
    // Rows run strictly in table order, and order matters: conditions read the old generator, but
    // formulas build on the new one. If a copy row puts 0.25 into a property and a later SCALE row
    // has factor 2, the result is 0.5; swapped, the copy would overwrite the scaling.
    for (std::size_t i = 0; i < sTable.m_uiSteps; ++i)
    {
        const SStep& sStep = sTable.m_pSteps[i];
        if (Holds(sStep.m_sWhen, pOld, bRootParent))
        {
            RunStep(cModel, sStep, pOld, pNew);
        }
    }
}
} // namespace dvupgrade

// UpgradeToV8 runs this and then ConvertBranchToV8 on the same pair, so formulas in the branch
// table start from values this table has written. bRootParent tells that a link into the old
// generator came from a zone node.
void CTreeModel::ConvertSpineToV8(CGenerator* pOld, CGenerator* pNew, bool bRootParent)
{
    dvupgrade::RunTable(*this, dvupgrade::SpineTable(), pOld, pNew, bRootParent);
}

void CTreeModel::ConvertBranchToV8(CGenerator* pOld, CGenerator* pNew, bool bRootParent)
{
    dvupgrade::RunTable(*this, dvupgrade::BranchTable(), pOld, pNew, bRootParent);
}

// Sub-division generators go through this single table in place of the spine and branch pair.
void CTreeModel::ConvertSubDivToV8(CGenerator* pOld, CGenerator* pNew, bool bRootParent)
{
    dvupgrade::RunTable(*this, dvupgrade::SubDivTable(), pOld, pNew, bRootParent);
}
