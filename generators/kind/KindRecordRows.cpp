/*
 * Turns a kind's compact rows into its class-wide tables. FillTables takes the rows in order, has
 * MakeRecord expand each into a full property record, and stores the row's index in both the
 * display order and the name map, so one index means the same row in all three. The tables are
 * emptied first, so filling them again does not double the records.
 */
#include "generators/kind/KindRecordRows.h"

#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"

#include "framework/OrlBezierSpline.h"

#include <sstream>

namespace dvkind
{
namespace
{
// A name's position in the text becomes its index: Legacy|Match parent gives Legacy 0 and Match
// parent 1. Null gives no names. An empty piece between two bars keeps its place, but one after a
// final bar is dropped.
std::vector<std::string> SplitNames(const char* szNames)
{
    std::vector<std::string> vNames;
    if (szNames == nullptr)
    {
        return vNames;
    }
    std::stringstream cStream(szNames);
    std::string strName;
    while (std::getline(cStream, strName, '|'))
    {
        vNames.push_back(strName);
    }
    return vNames;
}

SPropertyRec MakeRecord(const SRow& sRow)
{
    SPropertyRec sRec;
    sRec.m_strName = sRow.m_szName;
    const std::uint32_t f = sRow.m_uiFlags;
    switch (sRow.m_cType)
    {
        case 'B':
            sRec.m_eDataType = ORL_BOOLEAN;
            sRec.m_cDefault = OrlVariant(ORL_BOOLEAN);
            sRec.m_cDefault = sRow.m_fDefault != 0.0f;
            break;
        case 'I':
            sRec.m_eDataType = ORL_INTEGER;
            // The cast drops the fraction towards zero, so a row default of 2.9 becomes 2.
            sRec.m_cDefault = static_cast<int>(sRow.m_fDefault);
            sRec.m_cVariance = static_cast<int>(sRow.m_fVariance);
            break;
        default:
            sRec.m_eDataType = ORL_REAL;
            sRec.m_cDefault = sRow.m_fDefault;
            sRec.m_cVariance = sRow.m_fVariance;
            break;
    }
    sRec.m_fMin = sRow.m_fMin;
    sRec.m_fMax = sRow.m_fMax;
    sRec.m_bParentCurve = (f & PARENT) != 0;
    sRec.m_bProfileCurve = (f & PROFILE) != 0;
    sRec.m_bCurveWithoutCurves = (f & CURVE) != 0;
    sRec.m_bHasVariance = (f & VARIANCE) != 0;
    sRec.m_bHasValue = true;
    sRec.m_bDirtiesFrame = (f & FRAME) != 0;
    sRec.m_bDirtiesSkin = (f & SKIN) != 0;
    sRec.m_bMaterialGroup = (f & MATERIAL) != 0;
    sRec.m_bMaterialAsset = (f & MATERIAL) != 0;
    sRec.m_bGeometryColumn = (f & GEOMETRY) != 0;
    sRec.m_bMeshColumn = (f & MESH) != 0;
    sRec.m_bRoughnessAsset = (f & ROUGHNESS) != 0;
    // Without its flag a row's preset number is ignored and the record keeps the preset it was
    // constructed with.
    if ((f & PARENT) != 0)
    {
        sRec.m_eParentCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nParentPreset);
    }
    if ((f & PROFILE) != 0)
    {
        sRec.m_eProfileCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nProfilePreset);
    }
    sRec.m_vEnumerationNames = SplitNames(sRow.m_szNames);
    sRec.m_bSaved = true;
    return sRec;
}
} // namespace

void FillTables(SNodeKindTables& sTables, const std::vector<std::string>& vSeedNames, const SRow* pRows,
                std::size_t uiRows)
{
    sTables.m_vSeedNames = vSeedNames;
    sTables.m_vPropertyRecs.clear();
    sTables.m_vPropertyOrder.clear();
    sTables.m_mapPropertyRecIndices.clear();
    for (std::size_t i = 0; i < uiRows; ++i)
    {
        sTables.m_vPropertyRecs.push_back(MakeRecord(pRows[i]));
        sTables.m_vPropertyOrder.push_back(static_cast<int>(i));
        // Of two rows with one name the later takes the map entry, while both keep their records.
        sTables.m_mapPropertyRecIndices[pRows[i].m_szName] = static_cast<int>(i);
    }
}
} // namespace dvkind
