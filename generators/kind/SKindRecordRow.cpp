/*
 * Turns a kind's constant rows into property records and the tables that index them. FillTables
 * has BuildRecords make the records, one MakeRecord call per row, and MakeRecord leaves splitting
 * the choice text to ApplyChoices. A row's position is its record's index throughout, so the
 * display order and the name map both refer to records by that number.
 */
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace dvkind
{
namespace
{
bool Has(const SKindRecordRow& sRow, ERowFlag eFlag)
{
    return (sRow.m_uiFlags & eFlag) != 0;
}

// Names in value order; values only where an entry gives one ("value=name") and they are not 0, 1, 2...
void ApplyChoices(SPropertyRec& sRec, const char* szChoices)
{
    // Splitting on '|' yields no entry for an empty text and no extra one after a trailing '|'.
    std::istringstream cStream(szChoices);
    std::string strEntry;
    std::vector<int> vValues;
    bool bInSequence = true;
    while (std::getline(cStream, strEntry, '|'))
    {
        // An entry gives its value only as a whole number before the '='; a name may hold one itself.
        int nValue = static_cast<int>(vValues.size());
        const std::string::size_type uiEquals = strEntry.find('=');
        // An '=' in first place is left in the name: strtol would stop at the end of the empty
        // prefix, and the test below would take it as the value 0.
        if (uiEquals != std::string::npos && uiEquals > 0)
        {
            const std::string strValue = strEntry.substr(0, uiEquals);
            char* pEnd = nullptr;
            const long lValue = std::strtol(strValue.c_str(), &pEnd, 10);
            // The whole prefix must be a number: "4=High" gives 4 and "High", while "a=b" stops at
            // 'a' and stays a name with its position as value.
            if (pEnd != nullptr && *pEnd == '\0')
            {
                nValue = static_cast<int>(lValue);
                strEntry.erase(0, uiEquals + 1);
            }
        }
        // Compared before the push, while the size is still this entry's position. "0=A|1=B" stays
        // in sequence and stores no values; "5=A|B" does not, and stores 5 and 1.
        bInSequence = bInSequence && nValue == static_cast<int>(vValues.size());
        vValues.push_back(nValue);
        sRec.m_vEnumerationNames.push_back(strEntry);
    }
    if (!bInSequence)
    {
        sRec.m_vEnumerationValues = vValues;
    }
}
} // namespace

SPropertyRec MakeRecord(const SKindRecordRow& sRow)
{
    SPropertyRec sRec;
    sRec.m_strName = sRow.m_szName;
    switch (sRow.m_eType)
    {
        case BOOLEAN:
            sRec.m_eDataType = ORL_BOOLEAN;
            sRec.m_cDefault = sRow.m_fDefault != 0.0f;
            break;
        case INT:
            sRec.m_eDataType = ORL_INTEGER;
            // The cast drops any fraction, so 2.9 would become 2.
            sRec.m_cDefault = static_cast<int>(sRow.m_fDefault);
            sRec.m_cVariance = static_cast<int>(sRow.m_fVariance);
            break;
        case REAL:
            sRec.m_eDataType = ORL_REAL;
            sRec.m_cDefault = sRow.m_fDefault;
            sRec.m_cVariance = sRow.m_fVariance;
            break;
    }
    // OPEN is NaN, which compares unequal even to itself, hence isnan. Only the minimum is tested:
    // an OPEN minimum leaves the row's maximum unused too.
    if (!std::isnan(sRow.m_fMin))
    {
        sRec.m_fMin = sRow.m_fMin;
        sRec.m_fMax = sRow.m_fMax;
    }
    sRec.m_nSeedIndex = sRow.m_nSeed;
    // KEEP is tested before the cast because its -1 is a marker for the row, not a preset to
    // store.
    if (sRow.m_nParentPreset != KEEP)
    {
        sRec.m_eParentCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nParentPreset);
    }
    if (sRow.m_nProfilePreset != KEEP)
    {
        sRec.m_eProfileCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nProfilePreset);
    }
    sRec.m_bProfileCurve = Has(sRow, PROFILE);
    sRec.m_bParentCurve = Has(sRow, PARENT);
    sRec.m_bCurveWithoutCurves = Has(sRow, CURVE);
    sRec.m_bDistributionCurve = Has(sRow, DISTRIBUTION);
    sRec.m_bLodCurve = Has(sRow, LOD_CURVE);
    sRec.m_bResolutionCurve = Has(sRow, RESOLUTION);
    sRec.m_bClampProfileCurve = Has(sRow, CLAMP_PROFILE);
    sRec.m_bHasVariance = Has(sRow, VARIANCE);
    // Inverted, as is m_bSaved below, so that a row without flags gives a record that has a value
    // and is saved.
    sRec.m_bHasValue = !Has(sRow, NO_VALUE);
    sRec.m_bDirtiesFrame = Has(sRow, FRAME);
    sRec.m_bDirtiesSkin = Has(sRow, SKIN);
    sRec.m_bMaterialAsset = Has(sRow, ASSET);
    sRec.m_bMaterialGroup = Has(sRow, GROUP);
    sRec.m_bGeometryColumn = Has(sRow, GEOMETRY);
    sRec.m_bMeshColumn = Has(sRow, MESH);
    sRec.m_bUvPatchColumn = Has(sRow, UV_PATCH);
    sRec.m_bRoughnessAsset = Has(sRow, ROUGHNESS);
    sRec.m_bPlainEnumeration = Has(sRow, PLAIN);
    sRec.m_bRefreshesPropertyBars = Has(sRow, BARS);
    sRec.m_bUpdatesGui = Has(sRow, GUI);
    sRec.m_bStopsHighlighting = Has(sRow, NO_HIGHLIGHT);
    sRec.m_bAltGeneratorValue = Has(sRow, ALT_VALUE);
    sRec.m_bSaved = !Has(sRow, UNSAVED);
    sRec.m_bResamplesHandDrawn = Has(sRow, RESAMPLE);
    sRec.m_bButton = Has(sRow, BUTTON);
    sRec.m_bInheritOption = Has(sRow, INHERIT);
    sRec.m_bRandomSeed = Has(sRow, RANDOM_SEED);
    sRec.m_bLodOnly = Has(sRow, LOD_ONLY);
    sRec.m_bInvalidatesModel = Has(sRow, INVALIDATES);
    // The null test must come first, since a string stream cannot be built from a null pointer.
    // ApplyChoices appends, which relies on the record being new.
    if (sRow.m_szChoices != nullptr)
    {
        ApplyChoices(sRec, sRow.m_szChoices);
    }
    sRec.m_nDisplacementIndex = sRow.m_nLinkedRecord;
    sRec.m_nAltValueIndex = sRow.m_nAltSlot;
    sRec.m_nCompanionIndex = sRow.m_nCompanion;
    if (sRow.m_szDisplayName != nullptr)
    {
        sRec.m_strDisplayName = sRow.m_szDisplayName;
    }
    return sRec;
}

void BuildRecords(std::vector<SPropertyRec>& vRecs, const SKindRecordRow* pRows, std::size_t uiRows)
{
    vRecs.clear();
    vRecs.reserve(uiRows);
    for (std::size_t i = 0; i < uiRows; ++i)
    {
        vRecs.push_back(MakeRecord(pRows[i]));
    }
}

void FillTables(SNodeKindTables& sTables, const std::vector<std::string>& vSeedNames,
                const SKindRecordRow* pRows, std::size_t uiRows, const int* pOrder)
{
    sTables.m_vSeedNames = vSeedNames;
    BuildRecords(sTables.m_vPropertyRecs, pRows, uiRows);
    sTables.m_vPropertyOrder.clear();
    sTables.m_mapPropertyRecIndices.clear();
    for (std::size_t i = 0; i < uiRows; ++i)
    {
        // Position i of the display shows record pOrder[i]: with {2, 0, 1} the third row comes
        // first. The map below still stores i, the record's index and not its place in the
        // display.
        sTables.m_vPropertyOrder.push_back(pOrder != nullptr ? pOrder[i] : static_cast<int>(i));
        sTables.m_mapPropertyRecIndices[pRows[i].m_szName] = static_cast<int>(i);
    }
}

// Unlike FillTables, this does not empty the map, so entries under other names stay. The indices
// are positions in m_vPropertyRecs, so inserting or reordering records afterwards makes them
// stale.
void MapRecordNames(SNodeKindTables& sTables)
{
    for (std::size_t i = 0; i < sTables.m_vPropertyRecs.size(); ++i)
    {
        sTables.m_mapPropertyRecIndices[sTables.m_vPropertyRecs[i].m_strName] = static_cast<int>(i);
    }
}
} // namespace dvkind
