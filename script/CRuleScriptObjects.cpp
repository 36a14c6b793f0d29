// The rule script's operations on rules and on the model's objects: the rule declarations, the object
// search and the script functions' property, curve, generator, season and timeline operations.
#include "script/CRuleScript.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/CStringValidator.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"
#include "model/generator/CGenerator.h"
#include "model/node/STimelineData.h"
#include "model/tree/CTreeModel.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// This prefix goes into both the name and the display name of a rule, and FindOrMakeRule searches
// by the prefixed text. With a different prefix, rules that were already made would no longer be
// found and would be made again with their defaults.
const char* const c_pszRulePrefix = "Rules:";

// An integer value limited to what a float can carry toward an int without leaving its range; NaN is 0.
int ClampedRound(float fValue)
{
    // The test has to come before the limits: comparisons with NaN are false, so std::min would
    // answer 2.0e9 and NaN would turn into a huge number instead of 0.
    if (std::isnan(fValue))
        return 0;
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, while 3.0e9 is cut to
    // 2000000000. Casting a float outside the int range would be undefined behaviour.
    return static_cast<int>(std::roundf(std::max(-2.0e9f, std::min(2.0e9f, fValue))));
}
} // namespace

// --- Rules ---

OrlProperty* CRuleScript::FindOrMakeRule(const std::string& strName, int eType, bool bCombo,
                                         const std::function<void(OrlProperty*)>& fnNew)
{
    // A rule is identified by its display name alone. A repeated declaration with the same name
    // and a fitting type gets the existing property back with its current value, and fnNew does
    // not run for it.
    const std::string strFull = c_pszRulePrefix + strName;
    OrlProperty* pRule = GetPropertyByDisplayName(strFull);
    // An existing rule is kept only if its data type is the requested one. A combo shares
    // ORL_INTEGER with plain integers, so it must also be enumerated already.
    const bool bFits = pRule != nullptr && pRule->GetDataType() == static_cast<OrlDataType>(eType) &&
                       (!bCombo || pRule->IsEnumerated());
    if (pRule != nullptr && !bFits)
    {
        // Both sets hold bare pointers, so the entries must go before the property does. Otherwise
        // a later property at the same address could be taken for a seed or for one already
        // touched.
        m_setRandom.erase(pRule);
        m_setTouched.erase(pRule);
        DeleteProperty(pRule);
        pRule = nullptr;
    }
    // Not an else branch: a rule deleted just above arrives here as null and is made anew with the
    // requested type.
    if (pRule == nullptr)
    {
        pRule = CreateProperty(strFull, static_cast<OrlDataType>(eType), true);
        if (pRule == nullptr)
            return nullptr;
        pRule->SetDisplayName(strFull);
        // This is the one place where a default is written. Changing the default in a script
        // therefore has no effect on a rule that already exists with a fitting type.
        fnNew(pRule);
    }
    return pRule;
}

// Returns the current value of a real rule, making the rule on first use. If it cannot be made the
// answer is 0, whatever default or range was asked for.
float CRuleScript::RuleFloat(const std::string& strName, float fDefault, float fMin, float fMax)
{
    OrlProperty* pRule = FindOrMakeRule(strName, ORL_REAL, false,
                                        [fDefault](OrlProperty* pNew) { pNew->SetAsDouble(fDefault); });
    if (pRule == nullptr)
        return 0.0f;
    // The range is set on each call and not only for new rules, so an edited range in the script
    // also reaches a rule that is already there.
    pRule->SetClamp(fMin, fMax);
    HandlePropOrder(pRule);
    // The stored value stays; the answer is limited to at most max, then to at least min.
    float fValue = static_cast<OrlVariant>(*pRule).GetFloat();
    // With a range of 0 to 10, a stored 12 is answered as 10. The order decides reversed ranges:
    // with min 5 and max 3, a stored 4 first becomes 3 and then 5, so the minimum wins.
    fValue = std::min(fValue, fMax);
    return std::max(fValue, fMin);
}

// Unlike RuleFloat, this hands the range to the property and returns what GetAsInt gives, with no
// further limiting here.
int CRuleScript::RuleInt(const std::string& strName, int nDefault, int nMin, int nMax, bool bSeed)
{
    OrlProperty* pRule = FindOrMakeRule(strName, ORL_INTEGER, false,
                                        [this, nDefault, bSeed](OrlProperty* pNew)
                                        {
                                            pNew->SetAsInt(nDefault);
                                            // The seed mark is tied to the property's creation.
                                            // FindOrMakeRule takes it out again when it replaces
                                            // the property.
                                            if (bSeed)
                                                m_setRandom.insert(pNew);
                                        });
    if (pRule == nullptr)
        return 0;
    pRule->SetClamp(nMin, nMax);
    HandlePropOrder(pRule);
    return pRule->GetAsInt();
}

bool CRuleScript::RuleCheckbox(const std::string& strName, bool bDefault)
{
    OrlProperty* pRule = FindOrMakeRule(strName, ORL_BOOLEAN, false,
                                        [bDefault](OrlProperty* pNew) { pNew->SetAsBool(bDefault); });
    if (pRule == nullptr)
        return false;
    HandlePropOrder(pRule);
    return static_cast<bool>(*pRule);
}

// Returns the value of the selected item and not its position: with the values 10 and 20, a new
// combo starts at 10 and answers 10.
int CRuleScript::RuleCombo(const std::string& strName, std::vector<std::string> vNames,
                           std::vector<int> vValues)
{
    // A combo without items holds 0.
    const int nFirst = vValues.empty() ? 0 : vValues.front();
    OrlProperty* pRule = FindOrMakeRule(strName, ORL_INTEGER, true,
                                        [&vNames, &vValues, nFirst](OrlProperty* pNew)
                                        {
                                            // The items are in place before the value is set, so
                                            // the new property is already enumerated when it
                                            // receives its first value.
                                            pNew->SetEnumerationNames(vNames, vValues);
                                            pNew->SetAsInt(nFirst);
                                        });
    if (pRule == nullptr)
        return 0;
    // Repeated for existing rules because the script may have changed the items since the rule was
    // made. The selection itself is not reset here.
    pRule->SetEnumerationNames(vNames, vValues);
    HandlePropOrder(pRule);
    return pRule->GetAsInt();
}

// --- Object search ---

bool CRuleScript::FindThings(const std::string& strName, std::vector<OrlPropertyContainer*>& vFound) const
{
    // Matches are appended, so the vector may already hold objects from the caller. Success is
    // measured by growth and not by whether the vector is empty.
    const std::size_t uiBefore = vFound.size();
    if (m_pModel != nullptr)
    {
        const CStringValidator cFilter(QString::fromStdString(strName), false, true);
        const auto fnAccepts = [&cFilter](const OrlBase* pObject)
        { return cFilter.Check(QString::fromStdString(pObject->GetName())); };
        // Results come in a fixed order: generators, forces, collision objects, light, fan.
        // Randomize depends on this order, because its objects share one random source.
        for (CGenerator* pGenerator : m_pModel->GetGenerators())
        {
            if (pGenerator != nullptr && fnAccepts(pGenerator))
                vFound.push_back(pGenerator);
        }
        for (CForceObject* pForce : m_pModel->GetForceObjects())
        {
            if (pForce != nullptr && fnAccepts(pForce))
                vFound.push_back(pForce);
        }
        for (CCollisionObject* pCollision : m_pModel->GetCollisionObjects())
        {
            if (pCollision != nullptr && fnAccepts(pCollision))
                vFound.push_back(pCollision);
        }
        // The light and the fan are single objects and are compared with the text exactly. A text
        // that reaches several objects through the filter above finds these two only if it equals
        // their name.
        if (OrlLight* pLight = m_pModel->GetLight(); pLight != nullptr && pLight->GetName() == strName)
            vFound.push_back(pLight);
        if (CFan* pFan = m_pModel->GetFan(); pFan != nullptr && pFan->GetName() == strName)
            vFound.push_back(pFan);
    }
    // Without a model nothing can have been added, so that case also ends in this message.
    if (vFound.size() == uiBefore)
    {
        PrintError("Could not find any objects named '" + strName + "'");
        return false;
    }
    return true;
}

// The gate for operations that change the model. While compiling, the search is skipped
// altogether, so the caller gets false without a message about objects that are not found.
bool CRuleScript::FindToChange(const std::string& strName, std::vector<OrlPropertyContainer*>& vFound) const
{
    return !m_bCompiling && FindThings(strName, vFound);
}

// Runs fnApply on the named property of each object found. The callback runs before this method
// returns, which is why callers can capture their arguments by reference.
void CRuleScript::ForEachFoundProperty(
    const std::string& strObject, const std::string& strProperty,
    const std::function<void(OrlPropertyContainer*, OrlProperty*)>& fnApply)
{
    std::vector<OrlPropertyContainer*> vFound;
    if (!FindToChange(strObject, vFound))
        return;
    for (OrlPropertyContainer* pObject : vFound)
    {
        OrlProperty* pProperty = pObject->GetPropertyByDisplayName(strProperty);
        // One name can match objects of different kinds, and not each of them needs to have the
        // property. An object without it is reported and the others are still handled.
        if (pProperty == nullptr)
        {
            PrintError("Could not find property '" + strProperty + "' in object '" + pObject->GetName() +
                       "'");
            continue;
        }
        fnApply(pObject, pProperty);
    }
}

// Applies fnApply to the object itself first and then, if asked, to the generators below it.
// Objects that are not generators are passed over without a message.
void CRuleScript::WithDescendants(OrlPropertyContainer* pObject, bool bDescendants,
                                  const std::function<void(CGenerator*)>& fnApply) const
{
    auto* pGenerator = dynamic_cast<CGenerator*>(pObject);
    if (pGenerator == nullptr)
        return;
    fnApply(pGenerator);
    if (!bDescendants || m_pModel == nullptr)
        return;
    std::vector<CGenerator*> vBelow;
    m_pModel->GetAllDescendantsOf(pGenerator, vBelow);
    // Nothing filters repeats across calls: if a search finds both a generator and one of its
    // descendants, the descendant is visited once for each.
    for (CGenerator* pBelow : vBelow)
        fnApply(pBelow);
}

// --- Property values and variance ---

void CRuleScript::SetVisible(const std::string& strObject, bool bVisible, bool bDescendants)
{
    std::vector<OrlPropertyContainer*> vFound;
    if (!FindToChange(strObject, vFound))
        return;
    for (OrlPropertyContainer* pObject : vFound)
    {
        auto* pDisplay = dynamic_cast<OrlNode*>(pObject);
        if (pDisplay == nullptr)
            continue;
        // Done here and not in the callback, because WithDescendants ignores forces, collision
        // objects, the light and the fan.
        pDisplay->Hide(!bVisible);
        WithDescendants(pObject, bDescendants,
                        [pObject, bVisible](CGenerator* pGenerator)
                        {
                            // WithDescendants also passes the object itself, which has been
                            // handled above, so only the generators below it are left to do.
                            if (pGenerator != pObject)
                                pGenerator->Hide(!bVisible);
                        });
    }
}

// Takes the value both as a number and as text, and the type of the property found decides which
// one is used. Objects matched by one call may therefore use different ones.
void CRuleScript::SetPropertyValue(const std::string& strObject, const std::string& strProperty,
                                   double dValue, const std::string& strValue)
{
    ForEachFoundProperty(strObject, strProperty,
                         [&](OrlPropertyContainer* pObject, OrlProperty* pProperty)
                         {
                             CheckDuplicateSet(strObject, strProperty, SET_VALUE, -1);
                             const float fValue = static_cast<float>(dValue);
                             // Curve properties leave before the switch because their value lives
                             // in m_fValue, which is written directly.
                             if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
                             {
                                 // NaN differs from everything, itself included, so the inequality
                                 // alone would let it through and store it. The property is marked
                                 // dirty only when the value really changes.
                                 if (pCurve->m_fValue != fValue && !std::isnan(fValue))
                                 {
                                     pCurve->m_fValue = fValue;
                                     pCurve->MarkAsDirty();
                                 }
                                 pCurve->GetAsDouble();
                                 return;
                             }
                             switch (pProperty->GetDataType())
                             {
                                 case ORL_BOOLEAN:
                                     // Any number above zero counts as true: 0.2 is true, while 0,
                                     // -1 and NaN are false.
                                     pProperty->SetAsBool(dValue > 0.0);
                                     static_cast<void>(static_cast<bool>(*pProperty));
                                     break;
                                 case ORL_INTEGER:
                                     // Fractions are rounded, not cut off: 3.7 is stored as 4. NaN
                                     // is stored as 0 here, whereas a curve property ignores it.
                                     pProperty->SetAsInt(ClampedRound(fValue));
                                     pProperty->GetAsInt();
                                     break;
                                 case ORL_REAL:
                                     // The number has passed through a float, so it keeps about
                                     // seven significant digits although the setter takes a
                                     // double.
                                     pProperty->SetAsDouble(fValue);
                                     pProperty->GetAsDouble();
                                     break;
                                 case ORL_STRING:
                                 case ORL_FILENAME:
                                 case ORL_FOLDER:
                                     // Text types use strValue alone and ignore the number.
                                     pProperty->SetAsString(strValue);
                                     pProperty->GetAsString();
                                     break;
                                 default:
                                     PrintError("Could not set property '" + strProperty + "' in object '" +
                                                pObject->GetName() + "'");
                                     break;
                             }
                         });
}

// Narrows ForEachFoundProperty to curve properties, for the variance setters. CheckDuplicateSet is
// called before the type is tested, so it also runs for properties that turn out to have no
// variance.
void CRuleScript::ForEachFoundCurve(
    const std::string& strObject, const std::string& strProperty, ESetType eKind,
    const std::function<void(OrlPropertyContainer*, CSplineProperty*)>& fnApply)
{
    ForEachFoundProperty(strObject, strProperty,
                         [&](OrlPropertyContainer* pObject, OrlProperty* pProperty)
                         {
                             CheckDuplicateSet(strObject, strProperty, eKind, -1);
                             auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
                             if (pCurve == nullptr)
                                 PrintError("Property '" + strProperty + "' in object '" +
                                            pObject->GetName() + "' does not have variance");
                             else
                                 fnApply(pObject, pCurve);
                         });
}

void CRuleScript::SetPropertyVariance(const std::string& strObject, const std::string& strProperty,
                                      double dValue)
{
    ForEachFoundCurve(strObject, strProperty, SET_VARIANCE,
                      [dValue](OrlPropertyContainer*, CSplineProperty* pCurve)
                      {
                          const float fValue = static_cast<float>(dValue);
                          // The same rule as for the plain value: NaN is ignored and the old
                          // variance stays, and an unchanged variance does not mark the curve
                          // dirty.
                          if (pCurve->m_fVariance != fValue && !std::isnan(fValue))
                          {
                              pCurve->m_fVariance = fValue;
                              pCurve->MarkAsDirty();
                          }
                          pCurve->GetAsDouble();
                      });
}

void CRuleScript::SetPropertyVarianceDistributionStyle(const std::string& strObject,
                                                       const std::string& strProperty,
                                                       const std::string& strStyle)
{
    ForEachFoundCurve(strObject, strProperty, SET_VARIANCE_DISTRIBUTION,
                      [&](OrlPropertyContainer* pObject, CSplineProperty* pCurve)
                      {
                          // The style is compared exactly, including case, unlike the curve preset
                          // names. A text such as "gaussian" is reported and the previous
                          // distribution stays.
                          if (strStyle == "Gaussian")
                              pCurve->m_nDistribution = 1;
                          else if (strStyle == "Uniform")
                              pCurve->m_nDistribution = 0;
                          else
                              PrintError(
                                  "Property '" + strProperty + "' in object '" + pObject->GetName() +
                                  "' must use 'Uniform' or 'Gaussian' to set the variance distribution");
                      });
}

// Shared body of the four setters below, which pass the field as a pointer to member. NaN leaves
// the field alone. Any other value is written, and with bMarks the curve is marked dirty even if
// the value is the same as before.
void CRuleScript::SetVarianceField(const std::string& strObject, const std::string& strProperty,
                                   double dValue, float CSplineProperty::*pField, ESetType eKind, bool bMarks)
{
    ForEachFoundCurve(strObject, strProperty, eKind,
                      [=](OrlPropertyContainer*, CSplineProperty* pCurve)
                      {
                          const float fValue = static_cast<float>(dValue);
                          if (std::isnan(fValue))
                              return;
                          pCurve->*pField = fValue;
                          if (bMarks)
                              pCurve->MarkAsDirty();
                      });
}

void CRuleScript::SetPropertyVarianceFavorOutliers(const std::string& strObject,
                                                   const std::string& strProperty, double dValue)
{
    // The only one of the four that passes false for bMarks, so writing this field does not mark
    // the curve dirty.
    SetVarianceField(strObject, strProperty, dValue, &CSplineProperty::m_fOutliers, SET_FAVOR_OUTLIERS,
                     false);
}

void CRuleScript::SetPropertyVarianceCohesion(const std::string& strObject, const std::string& strProperty,
                                              double dValue)
{
    SetVarianceField(strObject, strProperty, dValue, &CSplineProperty::m_fCohesion, SET_COHESION, true);
}

void CRuleScript::SetPropertyVarianceCohesionScale(const std::string& strObject,
                                                   const std::string& strProperty, double dValue)
{
    SetVarianceField(strObject, strProperty, dValue, &CSplineProperty::m_fCohesionScale, SET_COHESION_SCALE,
                     true);
}

void CRuleScript::SetPropertyVarianceCohesionOffset(const std::string& strObject,
                                                    const std::string& strProperty, double dValue)
{
    SetVarianceField(strObject, strProperty, dValue, &CSplineProperty::m_fCohesionOffset, SET_COHESION_OFFSET,
                     true);
}

// --- Curves ---

void CRuleScript::SetPropertyCurvePreset(const std::string& strObject, const std::string& strProperty,
                                         int nLevel, const std::string& strPreset)
{
    OrlBezierSpline cCurve;
    // No flag records a match. After an unknown name cCurve is still as it was constructed, and
    // the sampling further down decides whether it is accepted.
    for (int nPreset = OrlBezierSpline::PRESET_MAX; nPreset < OrlBezierSpline::PRESET_COUNT; ++nPreset)
    {
        const std::string strName =
            OrlBezierSpline::PresetName(static_cast<OrlBezierSpline::EPreset>(nPreset));
        // The sizes must be compared first, because this form of std::equal reads as many
        // characters from strPreset as strName has and would run past the end of a shorter text.
        if (strName.size() == strPreset.size() &&
            std::equal(strName.begin(), strName.end(), strPreset.begin(),
                       [](char a, char b) {
                           // std::tolower is undefined for negative values other than EOF, which a
                           // plain char can hold for characters outside ASCII; hence the cast to
                           // unsigned char.
                           return std::tolower(static_cast<unsigned char>(a)) ==
                                  std::tolower(static_cast<unsigned char>(b));
                       }))
        {
            cCurve.SelectPreset(static_cast<OrlBezierSpline::EPreset>(nPreset));
            break;
        }
    }
    // Starts slightly below 0 so that a first sample at exactly x 0 passes the strict comparison.
    float fLastX = -0.00001f;
    for (int k = 0; k <= 1000; ++k)
    {
        const float fX = cCurve.EvaluateRawPoint(static_cast<float>(k) / 1000.0f).x;
        // Requires x to rise strictly over all 1001 samples. If x stays at 0, the first sample
        // passes and the second fails, since 0 is not above 0. The negated form also rejects NaN,
        // which "fX <= fLastX" would let through.
        if (!(fX > fLastX))
        {
            PrintError("Unknown property curve preset [" + strPreset + "]\n");
            return;
        }
        fLastX = fX;
    }
    // The model is first consulted in here, behind the compile gate. Errors in the curve itself
    // are therefore reported during compiling too, before any object is looked up.
    SetPropertyCurveInternal(strObject, strProperty, nLevel, cCurve);
}

void CRuleScript::SetPropertyCurve(const std::string& strObject, const std::string& strProperty, int nLevel,
                                   std::vector<OrlVec4>& vPoints)
{
    char acText[160];
    // Must come before the end checks, since front() and back() are undefined on an empty vector.
    if (vPoints.size() < 2)
    {
        std::snprintf(acText, sizeof(acText), "Property curves expect at least two points, got %d\n",
                      static_cast<int>(vPoints.size()));
        PrintError(acText);
        return;
    }
    // The first point must lie at x 0 and the last at x 1.
    const auto fnEndMisplaced = [this, &acText](float fX, float fWanted, const char* pszWhich)
    {
        // The comparison is exact, so a last point at 0.999 is refused, and so is NaN.
        if (fX == fWanted)
            return false;
        std::snprintf(acText, sizeof(acText),
                      "Property curves expect the %s point's X coordinate to be %.1f, got %g\n", pszWhich,
                      static_cast<double>(fWanted), static_cast<double>(fX));
        PrintError(acText);
        return true;
    };
    // The second check runs only if the first point is in place, so at most one of the two
    // messages appears per call.
    if (fnEndMisplaced(vPoints.front().x, 0.0f, "first") || fnEndMisplaced(vPoints.back().x, 1.0f, "last"))
        return;
    OrlBezierSpline cCurve;
    for (const OrlVec4& vecPoint : vPoints)
    {
        // A point carries its position in x and y and its tangent in z and w.
        const OrlVec2 vecTangent(vecPoint.z, vecPoint.w);
        const float fLength = std::sqrt(vecTangent.x * vecTangent.x + vecTangent.y * vecTangent.y);
        // The tangent is split into a unit direction and a length: (3, 4) becomes (0.6, 0.8) with
        // length 5. A zero tangent would divide by zero, and very large components overflow to
        // infinity when squared. Both cases, and NaN, give a zero direction with length 0.
        const OrlVec2 vecDirection = fLength > 0.0f && std::isfinite(fLength)
                                         ? OrlVec2(vecTangent.x / fLength, vecTangent.y / fLength)
                                         : OrlVec2(0.0f, 0.0f);
        cCurve.AddControlPoint(OrlVec2(vecPoint.x, vecPoint.y), vecDirection,
                               std::isfinite(fLength) ? fLength : 0.0f);
    }
    SetPropertyCurveInternal(strObject, strProperty, nLevel, cCurve);
}

// The level selects the target: a negative one means the profile curve, 1 and up a parent curve,
// and 0 is refused. The same curve is written to each object found.
void CRuleScript::SetPropertyCurveInternal(const std::string& strObject, const std::string& strProperty,
                                           int nLevel, OrlBezierSpline& cCurve)
{
    ForEachFoundProperty(strObject, strProperty,
                         [&](OrlPropertyContainer* pObject, OrlProperty* pProperty)
                         {
                             auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty);
                             const std::string strWhere =
                                 "Property '" + strProperty + "' in object '" + pObject->GetName() + "'";
                             if (nLevel < 0)
                             {
                                 if (pCurve == nullptr || !pCurve->m_bProfileCurve)
                                 {
                                     PrintError(strWhere + " does not have a profile curve");
                                     return;
                                 }
                                 CheckDuplicateSet(strObject, strProperty, SET_PROFILE_CURVE, nLevel);
                                 pCurve->SetProfileSpline(cCurve);
                                 pCurve->MarkAsDirty();
                                 pCurve->GetAsDouble();
                                 return;
                             }
                             if (pCurve == nullptr || !pCurve->m_bParentCurve)
                             {
                                 PrintError(strWhere + " does not have a parent curve");
                                 return;
                             }
                             std::vector<CGenerator*> vAncestors;
                             // The list stays empty for objects that are not generators, so for
                             // them any level from 1 up ends in the "has only 0 parent levels"
                             // message.
                             if (auto* pGenerator = dynamic_cast<CGenerator*>(pObject);
                                 pGenerator != nullptr && m_pModel != nullptr)
                                 m_pModel->GetAllAncestorsOf(pGenerator, vAncestors);
                             if (nLevel == 0)
                             {
                                 PrintError("Parent levels must be 1 or greater");
                                 return;
                             }
                             // A generator with two ancestors accepts levels 1 and 2 and refuses
                             // 3. The cast keeps the comparison signed.
                             if (nLevel > static_cast<int>(vAncestors.size()))
                             {
                                 PrintError("Object '" + pObject->GetName() + "' has only " +
                                            std::to_string(vAncestors.size()) + " parent levels");
                                 return;
                             }
                             // Called only after all checks have passed, and with the level, so
                             // that curves for different levels of one property can be told apart.
                             CheckDuplicateSet(strObject, strProperty, SET_PARENT_CURVE, nLevel);
                             // Levels are only added here. A property that already has more of
                             // them than nLevel keeps them all.
                             if (pCurve->GetNumParentSplines() < nLevel)
                                 pCurve->AllocateParentLevels(nLevel);
                             // Script levels count from 1 and the splines from 0, so level 1 is
                             // spline 0.
                             if (OrlBezierSpline* pLevel = pCurve->GetParentSpline(nLevel - 1))
                             {
                                 // The copy turns a curve of fewer than two points into Max.
                                 *pLevel = cCurve;
                             }
                             pCurve->MarkAsDirty();
                             pCurve->GetAsDouble();
                         });
}

// --- Generators ---

void CRuleScript::Randomize(const std::string& strName, int nSeed, bool bDescendants)
{
    std::vector<OrlPropertyContainer*> vFound;
    // A seed of 0 leaves everything as it is. It is tested before the search, so not even an
    // unknown name is reported then.
    if (nSeed == 0 || !FindToChange(strName, vFound))
        return;
    // One random source serves all generators of the call, so what a generator draws depends on
    // those visited before it. Moving this into the loop would start each found object from the
    // same seed.
    CRandom cRandom(static_cast<unsigned int>(nSeed));
    for (OrlPropertyContainer* pObject : vFound)
        WithDescendants(pObject, bDescendants,
                        [&cRandom](CGenerator* pGenerator) { pGenerator->Randomize(&cRandom, true); });
}

// Sets each target to a blend of one source and one destination. fPercent is a factor and not a
// number out of 100: 0 gives the source, 1 the destination and 0.5 the middle. It is not limited
// here, so 1.5 goes beyond the destination.
void CRuleScript::LerpGeneratorToGenerator(const std::string& strTarget, const std::string& strSource,
                                           const std::string& strDestination, float fPercent)
{
    // Tested once up front, because the searches below call FindThings directly and would
    // otherwise report missing objects while compiling.
    if (m_bCompiling)
        return;
    std::vector<OrlPropertyContainer*> vTargets;
    // FindThings has already printed its own message when it fails; the one added here tells which
    // of the three roles the name had.
    if (!FindThings(strTarget, vTargets))
    {
        PrintError("Could not find target object '" + strTarget + "'");
        return;
    }
    // The one object a text names for its role; null, with the warning, for none or several.
    const auto fnFindOne = [this](const std::string& strName, const char* pszRole) -> OrlPropertyContainer*
    {
        std::vector<OrlPropertyContainer*> vFound;
        if (!FindThings(strName, vFound))
        {
            PrintError(std::string("Could not find ") + pszRole + " object '" + strName + "'");
            return nullptr;
        }
        if (vFound.size() > 1)
        {
            PrintError(std::string("More than one ") + pszRole + " object named '" + strName +
                       "' discovered");
            return nullptr;
        }
        return vFound.front();
    };
    OrlPropertyContainer* pSource = fnFindOne(strSource, "source");
    if (pSource == nullptr)
        return;
    OrlPropertyContainer* pDestination = fnFindOne(strDestination, "destination");
    if (pDestination == nullptr)
        return;
    std::vector<OrlProperty*> vSource;
    std::vector<OrlProperty*> vDestination;
    pSource->GetProperties(vSource, false);
    pDestination->GetProperties(vDestination, false);
    for (OrlPropertyContainer* pTarget : vTargets)
    {
        std::vector<OrlProperty*> vTarget;
        pTarget->GetProperties(vTarget, false);
        // Properties are paired purely by position, so all three lists must have the same length
        // before they are indexed together. A target that differs is skipped and the next one is
        // still tried.
        if (vTarget.size() != vSource.size() || vTarget.size() != vDestination.size())
        {
            PrintError("Property count mismatch");
            continue;
        }
        for (std::size_t i = 0; i < vTarget.size(); ++i)
            LerpProperty(vTarget[i], vSource[i], vDestination[i], fPercent);
    }
}

// Blends one property. Curve properties are blended part by part, while other types are blended or
// switched by their data type. The parts to blend are chosen by the flags of the source alone.
void CRuleScript::LerpProperty(OrlProperty* pTarget, OrlProperty* pSource, OrlProperty* pDestination,
                               float fT)
{
    if (pTarget == nullptr)
        return;
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(pTarget))
    {
        auto* pFrom = dynamic_cast<CSplineProperty*>(pSource);
        auto* pTo = dynamic_cast<CSplineProperty*>(pDestination);
        // dynamic_cast gives null for a null pointer as well, so a missing source or destination
        // is reported here as a mismatch. For other types it is passed over silently further down.
        if (pFrom == nullptr || pTo == nullptr)
        {
            PrintError("Property type mismatch");
            return;
        }
        const std::string strContainer =
            pCurve->GetContainer() != nullptr ? pCurve->GetContainer()->GetName() : "";
        // When all three values are already equal there is nothing to blend and the curve is left
        // alone.
        if (pFrom->m_bHasValue && !(pCurve->m_fValue == pFrom->m_fValue && pCurve->m_fValue == pTo->m_fValue))
        {
            // From 2 to 10 with fT 0.25 this gives 2 + 8 * 0.25 = 4.
            const float fValue = pFrom->m_fValue + (pTo->m_fValue - pFrom->m_fValue) * fT;
            if (fValue != pCurve->m_fValue && !std::isnan(fValue))
            {
                pCurve->m_fValue = fValue;
                pCurve->MarkAsDirty();
            }
        }
        if (pFrom->m_bParentCurve)
        {
            const int nLevels = pCurve->GetNumParentSplines();
            // Parent curves are paired by level, so the counts of all three must agree. On a
            // mismatch only this part is skipped; the profile curve and the variance are still
            // blended.
            if (nLevels != pFrom->GetNumParentSplines() || nLevels != pTo->GetNumParentSplines())
                PrintError("Parent curve count mismatch");
            else
            {
                for (int i = 0; i < nLevels; ++i)
                {
                    if (!pCurve->GetParentSpline(i)->Lerp(pFrom->GetParentSpline(i), pTo->GetParentSpline(i),
                                                          fT))
                        PrintError("Failed to interoplate parent curve " + std::to_string(i) +
                                   " for property " + pCurve->GetName() + " on object " + strContainer);
                }
            }
        }
        if (pFrom->m_bProfileCurve)
        {
            OrlBezierSpline* pProfile = pCurve->AllocateProfileSpline();
            OrlBezierSpline* pToProfile = pTo->AllocateProfileSpline();
            OrlBezierSpline* pFromProfile = pFrom->AllocateProfileSpline();
            if (!pProfile->Lerp(pFromProfile, pToProfile, fT))
                PrintError("Failed to interoplate profile curve property " + pCurve->GetName() +
                           " on object " + strContainer);
        }
        // Of the variance settings only the amount is blended. Distribution, outliers and cohesion
        // stay as the target has them.
        if (pFrom->m_bHasVariance)
        {
            const float fVariance = pFrom->m_fVariance + (pTo->m_fVariance - pFrom->m_fVariance) * fT;
            if (fVariance != pCurve->m_fVariance && !std::isnan(fVariance))
            {
                pCurve->m_fVariance = fVariance;
                pCurve->MarkAsDirty();
            }
        }
        pCurve->GetAsDouble();
        return;
    }
    if (pSource == nullptr || pDestination == nullptr)
        return;
    switch (pTarget->GetDataType())
    {
        case ORL_INTEGER:
        {
            // The difference in 64 bits, so that no pair of ints overflows it.
            const std::int64_t nFrom = pSource->GetAsInt();
            const std::int64_t nTo = pDestination->GetAsInt();
            const float fValue = static_cast<float>(nTo - nFrom) * fT + static_cast<float>(nFrom);
            // Casting NaN or a number outside the int range would be undefined, so NaN becomes 0
            // and the rest is held within plus or minus 2.0e9, which an int can carry.
            const float fLimited =
                std::isnan(fValue) ? 0.0f : std::max(-2.0e9f, std::min(2.0e9f, fValue + 0.5f));
            pTarget->SetAsInt(static_cast<int>(fLimited));
            pTarget->GetAsInt();
            break;
        }
        case ORL_REAL:
        {
            const float fFrom = static_cast<float>(pSource->GetAsDouble());
            const float fTo = static_cast<float>(pDestination->GetAsDouble());
            pTarget->SetAsDouble(fFrom + (fTo - fFrom) * fT);
            pTarget->GetAsDouble();
            break;
        }
        case ORL_BOOLEAN:
            // A boolean cannot be blended, so it switches over: up to and including 0.5 the
            // source's value is used, above that the destination's.
            pTarget->SetAsBool(fT > 0.5f ? static_cast<bool>(*pDestination) : static_cast<bool>(*pSource));
            static_cast<void>(static_cast<bool>(*pTarget));
            break;
        // Other types, such as texts and file names, keep the target's value without a message.
        default:
            break;
    }
}

// --- Season and timeline ---

float CRuleScript::GetSeasonPercent() const
{
    return m_pModel != nullptr ? m_pModel->GetTimelineData().m_fSeason : 0.0f;
}

void CRuleScript::SetSeasonPercent(float fValue)
{
    if (m_bCompiling || m_pModel == nullptr)
        return;
    // Works on a copy and hands the whole struct back through SetTimelineData, so the other
    // timeline settings are passed on unchanged.
    STimelineData sData = m_pModel->GetTimelineData();
    // Limits the season to 0 to 1: 0.3 stays, -2 becomes 0 and 7 becomes 1. NaN fails every
    // comparison and ends as 1.
    sData.m_fSeason = fValue > 0.0f && fValue < 1.0f ? fValue : (fValue <= 0.0f ? 0.0f : 1.0f);
    m_pModel->SetTimelineData(sData);
}

float CRuleScript::GetTimelinePercent() const
{
    if (m_pModel == nullptr)
        return 0.0f;
    const STimelineData& sData = m_pModel->GetTimelineData();
    // Frame 30 of 120 gives 0.25. An end frame of 0 would divide by zero and answers 0 instead.
    // The quotient is not limited, so a current frame past the end gives more than 1.
    return sData.m_uiEndFrame != 0
               ? static_cast<float>(sData.m_uiCurrentFrame) / static_cast<float>(sData.m_uiEndFrame)
               : 0.0f;
}

float CRuleScript::GetTimelineFrame() const
{
    if (m_pModel == nullptr)
        return 0.0f;
    const STimelineData& sData = m_pModel->GetTimelineData();
    // Follows the same condition as GetTimelinePercent: with an end frame of 0 the answer is 0,
    // even if a current frame is set.
    return sData.m_uiEndFrame != 0 ? static_cast<float>(sData.m_uiCurrentFrame) : 0.0f;
}
