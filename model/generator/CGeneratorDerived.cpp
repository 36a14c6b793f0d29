// The generator's derived properties: one property per property record of its template kind, the
// "Random Seeds:" group built beside them, their defaults and the access by record index.
#include "model/generator/CGenerator.h"
#include "model/generator/MaterialColumns.h"
#include "model/node/CNode.h"

#include "model/generator/CUvPatchProperty.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>

namespace
{
// A clamp bound as an integer: the float saturated to the integer range.
int BoundToInt(float fBound)
{
    // The negated comparison also catches a NaN bound, which becomes INT_MIN here instead of
    // reaching the cast below, where converting it would be undefined behavior.
    if (!(fBound > static_cast<float>(INT_MIN)))
    {
        return INT_MIN;
    }
    // INT_MAX as a float rounds up to 2147483648, so a bound equal to it has to saturate too. The
    // next smaller float, 2147483520, still fits an int and is truncated normally.
    if (!(fBound < static_cast<float>(INT_MAX)))
    {
        return INT_MAX;
    }
    return static_cast<int>(fBound);
}

// A seed from a table value in (0, 1): the truncation of 2^31 times the value.
int SeedFromTable(float fValue)
{
    // Computed in double because 2147483647 has no exact float form. A value of 0.25 gives
    // 536870912; a value of 1 would give 2147483648, one past the largest int, and is held to
    // 2147483647.
    return static_cast<int>(std::min(2147483648.0 * static_cast<double>(fValue), 2147483647.0));
}

// The column names and types of a material group with the record's optional columns.
void MaterialGroupColumns(const SPropertyRec& sRec, std::vector<std::string>& vNames,
                          std::vector<OrlDataType>& vTypes)
{
    // The order of the columns is a contract with SetMaterialGroupDefaults, which lists its
    // default values under the same conditions in the same order. A column added, moved or dropped
    // here needs the same change there, or the defaults no longer line up with the columns.
    if (sRec.m_bGeometryColumn)
    {
        vNames.push_back(":%d:Geometry");
        vTypes.push_back(ORL_INTEGER);
    }
    vNames.push_back(":%d:Material");
    vTypes.push_back(ORL_INTEGER);
    // A record that asks for both a geometry and a mesh column gets only the geometry column.
    if (sRec.m_bMeshColumn && !sRec.m_bGeometryColumn)
    {
        vNames.push_back(":%d:Mesh");
        vTypes.push_back(ORL_INTEGER);
    }
    vNames.push_back(":%d:Weight");
    vTypes.push_back(ORL_CURVE);
    if (sRec.m_bUvPatchColumn)
    {
        vNames.push_back(":%d:UV patch");
        vTypes.push_back(ORL_UV_PATCH);
    }
}
} // namespace

// Tested ahead of m_bMaterialGroup wherever the kind of a record is decided, so a record carrying
// both a curve flag and the group flag is handled as a curve. With m_bCurveWithoutCurves alone,
// the property is a spline property with a value and a variance but no parent or profile curve set
// up.
bool CGenerator::IsCurveRecord(const SPropertyRec& sRec)
{
    return sRec.m_bProfileCurve || sRec.m_bParentCurve || sRec.m_bCurveWithoutCurves;
}

void CGenerator::PrintConsole(const std::string& strText) const
{
    OrlPrint(strText);
}

CUvPatchProperty* CGenerator::CreateUvPatchProperty(const std::string& strName)
{
    auto* pPatch = new CUvPatchProperty(strName, this);
    // A property that AddProperty refuses still belongs to this method and has to be deleted here;
    // after a success it must not be.
    if (!AddProperty(pPatch))
    {
        delete pPatch;
        return nullptr;
    }
    return pPatch;
}

// Covers the two column types that need a property class of their own, which are also the types of
// the weight and UV patch columns in a material group. Any other type yields null, as does a
// failed creation, so the result has to be tested. The saved flag has no effect.
OrlProperty* CGenerator::CreateCustomColumn(OrlDataType eType, const std::string& strName, bool /*bSaved*/)
{
    if (eType == ORL_CURVE)
    {
        CSplineProperty* pCurve = CreateCurveColumn(strName);
        if (pCurve != nullptr)
        {
            pCurve->MarkAsDirty();
        }
        return pCurve;
    }
    if (eType == ORL_UV_PATCH)
    {
        CUvPatchProperty* pPatch = CreateUvPatchProperty(strName);
        if (pPatch != nullptr)
        {
            pPatch->SetCustom(true);
            pPatch->SetDataType(ORL_UV_PATCH);
        }
        return pPatch;
    }
    return nullptr;
}

// Creates the properties in the template's property order but stores them by record index. With
// the order {2, 0, 1}, record 2 is created first yet lands in m_vDerivedProperties[2], so other
// methods can address a property by its record number whatever the order is. A slot may stay null,
// after a failed creation or a skipped entry, and readers have to expect that.
void CGenerator::BuildDerivedProperties()
{
    const std::string& strName = GetName();
    if (m_pTemplateNode == nullptr)
    {
        OrlInternalError("'" + strName + "'", "No template node, computing for this generator disabled.\n");
        return;
    }
    m_vPropertyRecs = m_pTemplateNode->GetPropertyRecs();
    const std::vector<int>& vOrder = m_pTemplateNode->GetPropertyOrder();
    // This return comes after m_vPropertyRecs is filled but before m_vDerivedProperties is
    // resized, so the two can differ in length afterwards. The loop in SetDerivedDefaults
    // therefore needs both of its bounds.
    if (vOrder.size() != m_vPropertyRecs.size())
    {
        OrlInternalError(
            strName, "Property order vector does not match property record vector - no properties added.\n");
        return;
    }
    // Both vectors must have their size before the loop: CreateSeedProperties fills only the seed
    // records that exist by then, and a null entry in the property vector marks a record that has
    // no property yet.
    m_vSeedRecords.assign(m_pTemplateNode->GetSeedNames().size(), SRandomRec());
    m_vDerivedProperties.assign(m_vPropertyRecs.size(), nullptr);
    const int nSeedPosition = m_pTemplateNode->GetSeedIndex();
    bool bSeedsMade = false;
    bool bMaterialGroupMet = false;
    for (size_t n = 0; n < vOrder.size(); ++n)
    {
        // Tested before the order entry is validated, so that a skipped entry at this position
        // does not take the seed group with it. The position counts entries of the order, not
        // record numbers: 2 puts the seeds ahead of the third entry.
        if (static_cast<int>(n) == nSeedPosition)
        {
            CreateSeedProperties();
            bSeedsMade = true;
        }
        const int nRecord = vOrder[n];
        // The sign is tested before the cast, since a negative index would turn into a huge one. A
        // filled slot means the record was listed earlier; as both vectors have the same length,
        // each such duplicate leaves another record without a property.
        if (nRecord < 0 || static_cast<size_t>(nRecord) >= m_vPropertyRecs.size() ||
            m_vDerivedProperties[static_cast<size_t>(nRecord)] != nullptr)
        {
            OrlInternalError(
                strName, "Property order entry %d names no record or one listed before; skipped.\n", nRecord);
            continue;
        }
        const SPropertyRec& sRec = m_vPropertyRecs[static_cast<size_t>(nRecord)];
        OrlProperty* pProperty = CreateDerivedProperty(sRec, static_cast<unsigned int>(nRecord));
        m_vDerivedProperties[static_cast<size_t>(nRecord)] = pProperty;
        // First means first in the property order, not the lowest record number: if the order
        // starts with 3, 1 and both are material groups, the index kept is 3.
        if (sRec.m_bMaterialGroup && !IsCurveRecord(sRec) && !bMaterialGroupMet)
        {
            bMaterialGroupMet = true;
            m_nFirstMaterialGroupIndex = nRecord;
        }
        if (pProperty != nullptr && !sRec.m_strDisplayName.empty())
        {
            pProperty->SetDisplayName(sRec.m_strDisplayName);
        }
    }
    // A seed index that is negative or not below the number of entries never matches in the loop;
    // the seeds then follow all other properties.
    if (!bSeedsMade)
    {
        CreateSeedProperties();
    }
}

// Decides the kind in the order curve, material group, plain property, the same order
// SetDerivedDefaults uses, and the two have to agree because the defaults are applied according to
// the kind. Values, ranges and the saved flag are not set here. Null means that the creation
// failed.
OrlProperty* CGenerator::CreateDerivedProperty(const SPropertyRec& sRec, unsigned int /*uiRecord*/)
{
    const std::string& strName = GetName();
    if (IsCurveRecord(sRec))
    {
        CSplineProperty* pCurve = CreateSplineProperty(sRec.m_strName);
        if (pCurve == nullptr)
        {
            return nullptr;
        }
        pCurve->m_bAltGeneratorValue = sRec.m_bAltGeneratorValue;
        pCurve->m_bLockFirstProfilePoint = sRec.m_bLodOnly;
        // The request is only reported; the curve is still returned and used without the names.
        if (!sRec.m_vEnumerationNames.empty())
        {
            PrintConsole(OrlFormatString(
                "<error>Property '%s' in generator '%s' requested enumeration names for a spline property.\n",
                sRec.m_strName.c_str(), strName.c_str()));
        }
        return pCurve;
    }
    if (sRec.m_bMaterialGroup)
    {
        std::vector<std::string> vNames;
        std::vector<OrlDataType> vTypes;
        MaterialGroupColumns(sRec, vNames, vTypes);
        return CreateMultiPropertyGroup(sRec.m_strName, vNames, vTypes, true);
    }
    OrlProperty* pProperty = CreateProperty(sRec.m_strName, sRec.m_eDataType, true);
    if (pProperty != nullptr && !sRec.m_vEnumerationNames.empty())
    {
        if (sRec.m_eDataType == ORL_INTEGER)
        {
            // The values count only if they pair one to one with the names. Three names with two
            // values are passed on with an empty value list rather than a partial one.
            const bool bWithValues = sRec.m_vEnumerationValues.size() == sRec.m_vEnumerationNames.size();
            pProperty->SetEnumerationNames(sRec.m_vEnumerationNames,
                                           bWithValues ? sRec.m_vEnumerationValues : std::vector<int>());
        }
        else
        {
            PrintConsole(
                OrlFormatString("<error>Property '%s' in generator '%s' requested enumeration names for a "
                                "non-integer property.\n",
                                sRec.m_strName.c_str(), strName.c_str()));
        }
    }
    return pProperty;
}

// Dereferences the template node and fills m_vSeedRecords, so it depends on BuildDerivedProperties
// having checked the one and sized the other. The order of the calls is the order in which the
// seed properties are created.
void CGenerator::CreateSeedProperties()
{
    m_pGenerationSeed = CreateProperty("Random Seeds:Generation", ORL_INTEGER, true);
    m_pForcesSeed = CreateProperty("Random Seeds:Forces", ORL_INTEGER, true);
    const std::vector<std::string>& vSeedNames = m_pTemplateNode->GetSeedNames();
    for (size_t i = 0; i < vSeedNames.size() && i < m_vSeedRecords.size(); ++i)
    {
        OrlProperty* pSeed = CreateProperty(vSeedNames[i], ORL_INTEGER, true);
        const std::string strDisplayName = m_pTemplateNode->GetSeedDisplayName(static_cast<int>(i));
        if (pSeed != nullptr && !strDisplayName.empty())
        {
            pSeed->SetDisplayName(strDisplayName);
        }
        // Stored even when null, so that record i keeps belonging to the template's seed i;
        // GetSeedValue answers 0 for such a record.
        m_vSeedRecords[i].m_pProperty = pSeed;
    }
    CreateProperty("Random Seeds:Randomize all", ORL_BOOLEAN, true);
    OrlProperty* pStyle = CreateProperty("Random Seeds:Style", ORL_INTEGER, true);
    if (pStyle != nullptr)
    {
        pStyle->SetEnumerationNames({"Legacy", "Optimal"}, {});
    }
}

void CGenerator::SetDerivedDefaults()
{
    // New seeds from the model's source, in a fixed order, so that a model's generators made one after
    // another get seeds of their own and the same model made again gets the same seeds.
    CRandom cOwn;
    CRandom& cRandom = NewSeedSource(cOwn);
    for (SRandomRec& sSeed : m_vSeedRecords)
    {
        // Drawn whether or not the property exists, so that a missing one does not shift the
        // numbers of the seeds after it: with the second of three missing, the third still gets
        // the third draw.
        const int nSeed = SeedFromTable(cRandom.GetNext());
        if (sSeed.m_pProperty != nullptr)
        {
            sSeed.m_pProperty->SetAsInt(nSeed);
        }
    }
    // Drawn after the record seeds; moving it ahead of them would change the seeds a newly made
    // generator gets. The forces seed is not set here but in SetForceDefaults.
    if (m_pGenerationSeed != nullptr)
    {
        m_pGenerationSeed->SetAsInt(SeedFromTable(cRandom.GetNext()));
    }

    for (size_t r = 0; r < m_vPropertyRecs.size() && r < m_vDerivedProperties.size(); ++r)
    {
        OrlProperty* pProperty = m_vDerivedProperties[r];
        if (pProperty == nullptr)
        {
            continue;
        }
        const SPropertyRec& sRec = m_vPropertyRecs[r];
        pProperty->SetSaved(sRec.m_bSaved);
        if (IsCurveRecord(sRec))
        {
            // The static cast is valid only for a real spline property, so the property itself is
            // asked instead of relying on the record's flags.
            if (pProperty->IsSplineProperty())
            {
                SetCurveDefaults(sRec, *static_cast<CSplineProperty*>(pProperty));
            }
        }
        else if (sRec.m_bMaterialGroup)
        {
            SetMaterialGroupDefaults(sRec, static_cast<unsigned int>(r));
        }
        else
        {
            SetPlainDefaults(sRec, *pProperty);
        }
    }

    if (m_pSizeScalar != nullptr)
    {
        // In a tree generator the size scalar has neither variance nor a parent curve; in other
        // generators it has both, with one parent level allocated for the curve.
        m_pSizeScalar->m_bHasVariance = !m_bIsTreeGenerator;
        m_pSizeScalar->m_bParentCurve = !m_bIsTreeGenerator;
        if (!m_bIsTreeGenerator)
        {
            m_pSizeScalar->AllocateParentLevels(1);
        }
        m_pSizeScalar->MarkAsDirty();
    }
}

// Copies the record into the curve. The curve keeps its value and variance as floats even for an
// integer record, so an integer default of 5 is read with GetInt and stored as 5.0, with
// m_bInteger recording the difference.
void CGenerator::SetCurveDefaults(const SPropertyRec& sRec, CSplineProperty& cCurve)
{
    const bool bInteger = sRec.m_eDataType == ORL_INTEGER;
    cCurve.m_bInteger = bInteger;
    cCurve.m_fValue = bInteger ? static_cast<float>(sRec.m_cDefault.GetInt()) : sRec.m_cDefault.GetFloat();
    cCurve.m_fVariance =
        bInteger ? static_cast<float>(sRec.m_cVariance.GetInt()) : sRec.m_cVariance.GetFloat();
    cCurve.m_bParentCurve = sRec.m_bParentCurve;
    cCurve.m_bProfileCurve = sRec.m_bProfileCurve;
    cCurve.m_bHasVariance = sRec.m_bHasVariance;
    cCurve.m_bHasValue = sRec.m_bHasValue;
    if (sRec.m_bParentCurve)
    {
        // The parent level has to be allocated first, because the spline at level 0 is used right
        // away without a null test.
        cCurve.AllocateParentLevels(1);
        cCurve.GetParentSpline(0)->SelectPreset(sRec.m_eParentCurvePreset);
    }
    if (sRec.m_bProfileCurve)
    {
        cCurve.AllocateProfileSpline()->SelectPreset(sRec.m_eProfileCurvePreset);
        // These three flags are taken over only for a record with a profile curve; for other
        // records the curve keeps what it had.
        cCurve.m_bDistributionCurve = sRec.m_bDistributionCurve;
        cCurve.m_bResolutionCurve = sRec.m_bResolutionCurve;
        cCurve.m_bLodCurve = sRec.m_bLodCurve;
    }
    cCurve.m_fValueMin = sRec.m_fMin;
    cCurve.m_fValueMax = sRec.m_fMax;
    cCurve.m_bClampParentCurve = sRec.m_bClampParentCurve;
    cCurve.m_bClampProfileCurve = sRec.m_bClampProfileCurve;
    cCurve.MarkAsDirty();
}

// Builds one default per column, in the column order of MaterialGroupColumns. A record with the
// geometry and UV patch columns gets four: geometry, material, weight 1.0 and UV patch 1. The slot
// must not be null, which SetDerivedDefaults ensures by skipping null entries.
void CGenerator::SetMaterialGroupDefaults(const SPropertyRec& sRec, unsigned int uiRecord)
{
    OrlProperty* pProperty = m_vDerivedProperties[uiRecord];
    if (!pProperty->IsMultiProperty())
    {
        OrlInternalError("'" + GetName() + "'", " property index %d should be a multiproperty but isn't.\n",
                         static_cast<int>(uiRecord));
        return;
    }
    auto* pGroup = static_cast<OrlMultiProperty*>(pProperty);
    std::vector<OrlVariant> vDefaults;
    const auto Add = [&vDefaults](OrlDataType eType, auto value)
    {
        OrlVariant cValue(eType);
        cValue = value;
        vDefaults.push_back(cValue);
    };
    if (sRec.m_bGeometryColumn)
    {
        Add(ORL_INTEGER, sRec.m_bSimpleLeafOption ? -3 : 0);
    }
    // A new row of a kind that inherits its material inherits it ("Inherited", the one such entry).
    const bool bInherited = m_pTemplateNode != nullptr && m_pTemplateNode->CanHaveInheritedMaterial();
    Add(ORL_INTEGER, sRec.m_bMeshColumn && !sRec.m_bGeometryColumn ? -3
                     : bInherited                                  ? dvmaterial::c_nInheritedMaterial
                                                                   : dvmaterial::c_nNoMaterial);
    if (sRec.m_bMeshColumn && !sRec.m_bGeometryColumn)
    {
        Add(ORL_INTEGER, 0);
    }
    Add(ORL_REAL, 1.0f);
    if (sRec.m_bUvPatchColumn)
    {
        Add(ORL_INTEGER, 1);
    }
    // The defaults are handed over before the first row is added. While the application is
    // loading, no row is added here.
    pGroup->SetChildDefaultValues(vDefaults);
    const OrlSysApp* pSysApp = OrlSysApp::m_pOrlSysApp;
    if (pSysApp == nullptr || !pSysApp->IsLoading())
    {
        pGroup->AddPropertyGroup();
    }
}

void CGenerator::SetPlainDefaults(const SPropertyRec& sRec, OrlProperty& cProperty)
{
    // The default is set before the clamp. Asset references, properties that refresh the property
    // bars and enumerations return below without one, so the record's minimum and maximum have no
    // effect on them.
    cProperty.SetAsVariant(sRec.m_cDefault);
    if (sRec.m_bMaterialAsset || sRec.m_bRoughnessAsset || sRec.m_bRefreshesPropertyBars ||
        !sRec.m_vEnumerationNames.empty())
    {
        return;
    }
    if (sRec.m_eDataType == ORL_INTEGER)
    {
        // BoundToInt truncates toward zero and saturates: a range from 0.5 to 1e10 becomes 0 to
        // 2147483647.
        cProperty.SetClamp(BoundToInt(sRec.m_fMin), BoundToInt(sRec.m_fMax));
    }
    else if (sRec.m_eDataType == ORL_REAL)
    {
        cProperty.SetClamp(sRec.m_fMin, sRec.m_fMax);
    }
}

// Takes a record index, not a position in the property order. An index past the end is reported
// and gives null; a valid index whose property was not created gives null without a message.
OrlProperty* CGenerator::GetDerivedProperty(unsigned int uiIndex) const
{
    if (uiIndex >= m_vDerivedProperties.size())
    {
        OrlInternalError("", "Property for index '%d' on generator '%s' not found.\n",
                         static_cast<int>(uiIndex), GetName().c_str());
        return nullptr;
    }
    return m_vDerivedProperties[uiIndex];
}

namespace
{
// The flat curve kept for record i, which has no profile curve of its own: made, with an error on the
// console, when first asked for. Out of line, so that the asking for a record's own curve stays short.
[[gnu::noinline]] OrlBezierSpline*
StrayProfileCurve(std::map<unsigned int, std::unique_ptr<OrlBezierSpline>>& mapCurves, std::mutex& cMutex,
                  const std::string& strName, unsigned int i)
{
    // The lock covers both the lookup and the insertion, since an insertion by another thread
    // would otherwise race with them. The curve is made once per index, so its error is also
    // printed once. The pointer stays valid after the lock is released, because the map owns the
    // curve and later insertions do not move it.
    std::lock_guard<std::mutex> cLock(cMutex);
    std::unique_ptr<OrlBezierSpline>& pCurve = mapCurves[i];
    if (pCurve == nullptr)
    {
        pCurve = std::make_unique<OrlBezierSpline>();
        pCurve->SelectPreset(OrlBezierSpline::PRESET_MAX);
        OrlInternalError("'" + strName + "'", " property index %d has no profile curve.\n",
                         static_cast<int>(i));
    }
    return pCurve.get();
}
} // namespace

// Tries three sources in turn: the table of loop curves while its flag is set, the property's own
// spline, and finally the shared stray curve. It does not return null for an index out of range,
// so a wrong index shows up as a console error and a flat curve.
OrlBezierSpline* CGenerator::GetProfileCurveForDerivedProperty(unsigned int i)
{
    // The acquire load makes table entries written before a matching release store of the flag
    // visible here. A null entry falls through to the slower lookup below.
    if (m_bLoopProfileCurves.load(std::memory_order_acquire) && i < m_vLoopProfileCurves.size())
    {
        if (OrlBezierSpline* pCurve = m_vLoopProfileCurves[i])
        {
            return pCurve;
        }
    }
    OrlProperty* pProperty = i < m_vDerivedProperties.size() ? m_vDerivedProperties[i] : nullptr;
    if (pProperty != nullptr && pProperty->IsSplineProperty())
    {
        return static_cast<CSplineProperty*>(pProperty)->AllocateProfileSpline();
    }
    // A kind asking for the profile of a record that has none gets a flat curve rather than a crash.
    return StrayProfileCurve(m_mapStrayProfiles, m_cStrayProfileMutex, GetName(), i);
}

// Returns 0 for an index out of range and for a seed without a property, which a caller cannot
// tell apart from a seed that is really 0.
int CGenerator::GetSeedValue(unsigned int i) const
{
    return i < m_vSeedRecords.size() && m_vSeedRecords[i].m_pProperty != nullptr
               ? m_vSeedRecords[i].m_pProperty->GetAsInt()
               : 0;
}

int CGenerator::GetGenerationSeed() const
{
    return m_pGenerationSeed != nullptr ? m_pGenerationSeed->GetAsInt() : 0;
}
