#include "platform/alembic/AbcGeom.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace dvabc
{
namespace
{
const char* const c_pszGeomBase = "AbcGeom_GeomBase_v1";

struct SParamType
{
    EPod m_ePod;
    std::uint8_t m_uiExtent;
    const char* m_pszPodName;
    const char* m_pszInterpretation;
};

SParamType ParamType(EGeomParamType eType)
{
    switch (eType)
    {
        case EGeomParamType::C3f:
            return {EPod::Float32, 3, "float32_t", "rgb"};
        case EGeomParamType::N3f:
            return {EPod::Float32, 3, "float32_t", "normal"};
        case EGeomParamType::V2f:
            return {EPod::Float32, 2, "float32_t", "vector"};
        case EGeomParamType::V3f:
            return {EPod::Float32, 3, "float32_t", "vector"};
        case EGeomParamType::M33f:
            return {EPod::Float32, 9, "float32_t", "matrix"};
        case EGeomParamType::M44f:
            return {EPod::Float32, 16, "float32_t", "matrix"};
        case EGeomParamType::Float32:
            return {EPod::Float32, 1, "float32_t", ""};
        case EGeomParamType::UInt16:
            return {EPod::Uint16, 1, "uint16_t", ""};
        case EGeomParamType::Int32:
            return {EPod::Int32, 1, "int32_t", ""};
        case EGeomParamType::String:
            break;
    }
    return {EPod::String, 1, "string", ""};
}

constexpr std::size_t c_nParamTypes = static_cast<std::size_t>(EGeomParamType::String) + 1;
constexpr std::size_t c_nScopes = static_cast<std::size_t>(GeometryScope::kFacevaryingScope) + 1;

MetaData Interpretation(const char* pszInterpretation)
{
    MetaData sMeta;
    if (*pszInterpretation != 0)
        sMeta.set("interpretation", pszInterpretation);
    return sMeta;
}

MetaData MakeParamMetaData(EGeomParamType eType, GeometryScope eScope)
{
    const SParamType sType = ParamType(eType);
    MetaData sMeta;
    sMeta.set("geoScope", GeometryScopeName(eScope));
    if (*sType.m_pszInterpretation != 0)
        sMeta.set("interpretation", sType.m_pszInterpretation);
    sMeta.set("isGeomParam", "true");
    sMeta.set("podExtent", std::to_string(sType.m_uiExtent));
    sMeta.set("podName", sType.m_pszPodName);
    return sMeta;
}

// The metadata of a parameter of the type and scope, made once for every pair: objects of many
// parameters make theirs without building a text each.
const MetaData& ParamMetaData(EGeomParamType eType, GeometryScope eScope)
{
    static const std::vector<MetaData> c_vTable = []()
    {
        std::vector<MetaData> vTable;
        for (std::size_t t = 0; t < c_nParamTypes; ++t)
            for (std::size_t c = 0; c < c_nScopes; ++c)
                vTable.push_back(
                    MakeParamMetaData(static_cast<EGeomParamType>(t), static_cast<GeometryScope>(c)));
        return vTable;
    }();
    // Values past the enumerations read as their last values, as ParamType and GeometryScopeName do.
    const std::size_t t = std::min(static_cast<std::size_t>(eType), c_nParamTypes - 1);
    const std::size_t c = std::min(static_cast<std::size_t>(eScope), c_nScopes - 1);
    return c_vTable[t * c_nScopes + c];
}

// The metadata of an indexed parameter's values, once per type.
const MetaData& ValuesMetaData(EGeomParamType eType)
{
    static const std::vector<MetaData> c_vTable = []()
    {
        std::vector<MetaData> vTable;
        for (std::size_t t = 0; t < c_nParamTypes; ++t)
            vTable.push_back(Interpretation(ParamType(static_cast<EGeomParamType>(t)).m_pszInterpretation));
        return vTable;
    }();
    const auto t = static_cast<std::size_t>(eType);
    return c_vTable[t < c_nParamTypes ? t : c_nParamTypes - 1];
}

// The metadata of a schema's object and of its schema compound.
struct SSchemaMetaData
{
    MetaData m_sObject;
    MetaData m_sCompound;
};

SSchemaMetaData MakeSchemaMetaData(const char* pszSchema, const char* pszCompound, bool bGeom)
{
    SSchemaMetaData sOut;
    sOut.m_sObject.set("schema", pszSchema);
    sOut.m_sCompound.set("schema", pszSchema);
    if (bGeom)
    {
        sOut.m_sObject.set("schemaBaseType", c_pszGeomBase);
        sOut.m_sCompound.set("schemaBaseType", c_pszGeomBase);
    }
    sOut.m_sObject.set("schemaObjTitle", std::string(pszSchema) + ":" + pszCompound);
    return sOut;
}

// min x, y, z, max x, y, z of the points; the empty box without any.
void Bounds(const float* pPoints, std::size_t nPoints, double adBox[6])
{
    for (int i = 0; i < 3; ++i)
    {
        adBox[i] = DBL_MAX;
        adBox[3 + i] = -DBL_MAX;
    }
    for (std::size_t n = 0; n < nPoints; ++n)
        for (std::size_t i = 0; i < 3; ++i)
        {
            const double dValue = pPoints[3 * n + i];
            adBox[i] = std::min(adBox[i], dValue);
            adBox[3 + i] = std::max(adBox[3 + i], dValue);
        }
}
const MetaData& PointMetaData()
{
    static const MetaData c_sPoint = []()
    {
        MetaData sPoint;
        sPoint.set("geoScope", "vtx");
        sPoint.set("interpretation", "point");
        return sPoint;
    }();
    return c_sPoint;
}

const MetaData& BoxMetaData()
{
    static const MetaData c_sBox = Interpretation("box");
    return c_sBox;
}

const MetaData& VectorMetaData()
{
    static const MetaData c_sVector = Interpretation("vector");
    return c_sVector;
}

// The sample's values, of nElements elements, by their key when it was made beforehand.
template <typename T>
bool SetArray(OArrayProperty& cProperty, const TSampleArray<T>& sArray, std::size_t nElements)
{
    return sArray.m_sKey.m_bSet ? cProperty.setKeyed(sArray.m_pValues, nElements, sArray.m_sKey.m_aKey)
                                : cProperty.set(sArray.m_pValues, nElements);
}

// The positions of a sample (three floats a point) and their bounds, unless the caller has them.
bool SetPositions(OArrayProperty& cPositions, OScalarProperty& cBounds, const TSampleArray<float>& sPositions,
                  const double* pBounds = nullptr)
{
    double adBox[6];
    if (pBounds != nullptr)
        std::copy(pBounds, pBounds + 6, adBox);
    else
        Bounds(sPositions.m_pValues, sPositions.m_nCount / 3, adBox);
    return SetArray(cPositions, sPositions, sPositions.m_nCount / 3) && cBounds.set(adBox);
}

// The schema object and its compound under the parent.
void MakeSchema(const OObject& cParent, const std::string& strName, const SSchemaMetaData& sMetaData,
                const char* pszCompound, OObject& cObject, OCompoundProperty& cSchema, bool bNewName = false)
{
    cObject = bNewName ? cParent.createNewChild(strName, sMetaData.m_sObject)
                       : cParent.createChild(strName, sMetaData.m_sObject);
    if (cObject.valid())
        cSchema = cObject.getProperties().createCompound(pszCompound, sMetaData.m_sCompound);
}
} // namespace

const char* GeometryScopeName(GeometryScope eScope)
{
    switch (eScope)
    {
        case GeometryScope::kConstantScope:
            return "con";
        case GeometryScope::kUniformScope:
            return "uni";
        case GeometryScope::kVaryingScope:
            return "var";
        case GeometryScope::kVertexScope:
            return "vtx";
        case GeometryScope::kFacevaryingScope:
            break;
    }
    return "fvr";
}

OGeomParam::OGeomParam(const OCompoundProperty& cParent, const std::string& strName, bool bIndexed,
                       EGeomParamType eType, GeometryScope eScope, std::uint32_t uiTimeSampling)
    : m_bIndexed(bIndexed)
{
    const SParamType sType = ParamType(eType);
    const MetaData& sMeta = ParamMetaData(eType, eScope);
    const DataType sData{sType.m_ePod, sType.m_uiExtent};
    if (!bIndexed)
    {
        m_cValues = cParent.createArray(strName, sData, uiTimeSampling, sMeta);
        return;
    }
    OCompoundProperty cParam = cParent.createCompound(strName, sMeta);
    if (!cParam.valid())
        return;
    m_cValues = cParam.createArray(".vals", sData, uiTimeSampling, ValuesMetaData(eType));
    m_cIndices = cParam.createArray(".indices", DataType{EPod::Uint32, 1}, uiTimeSampling);
}

bool OGeomParam::SetIndices(const std::vector<std::uint32_t>& vIndices, const SSampleKey& sKey)
{
    if (!m_bIndexed)
        return true;
    return sKey.m_bSet ? m_cIndices.setKeyed(vIndices.data(), vIndices.size(), sKey.m_aKey)
                       : m_cIndices.set(vIndices.data(), vIndices.size());
}

bool OGeomParam::set(const void* pValues, std::size_t nValues, const std::vector<std::uint32_t>& vIndices)
{
    return m_cValues.set(pValues, nValues) && SetIndices(vIndices, SSampleKey());
}

bool OGeomParam::set(const void* pValues, std::size_t nValues, const std::vector<std::uint32_t>& vIndices,
                     const SSampleKey& sValuesKey, const SSampleKey& sIndicesKey)
{
    const bool bValues = sValuesKey.m_bSet ? m_cValues.setKeyed(pValues, nValues, sValuesKey.m_aKey)
                                           : m_cValues.set(pValues, nValues);
    return bValues && SetIndices(vIndices, sIndicesKey);
}

bool OGeomParam::setStrings(const std::vector<std::string>& vValues,
                            const std::vector<std::uint32_t>& vIndices)
{
    return m_cValues.setStrings(vValues) && SetIndices(vIndices, SSampleKey());
}

bool OGeomParam::setStrings(const std::vector<std::string>& vValues,
                            const std::vector<std::uint32_t>& vIndices, const SSampleKey& sIndicesKey)
{
    return m_cValues.setStrings(vValues) && SetIndices(vIndices, sIndicesKey);
}

OXform::OXform(const OObject& cParent, const std::string& strName, ENewName eNewName)
{
    // The same for every transform: made once.
    static const SSchemaMetaData c_sMetaData = MakeSchemaMetaData("AbcGeom_Xform_v3", ".xform", false);
    MakeSchema(cParent, strName, c_sMetaData, ".xform", m_cObject, m_cSchema,
               eNewName == ENewName::kKnownNew);
}

OCompoundProperty OSchemaObject::getArbGeomParams()
{
    if (!m_cArbGeomParams.valid() && m_cSchema.valid())
        m_cArbGeomParams = m_cSchema.createCompound(".arbGeomParams");
    return m_cArbGeomParams;
}

bool OXform::set(const XformSample& sSample)
{
    if (!m_cSchema.valid())
        return false;
    if (!m_cVals.valid())
    {
        m_bMatrix = sSample.m_bMatrix;
        m_cOps = m_cSchema.createScalar(".ops", DataType{EPod::Uint8, 1}, m_uiTimeSampling);
        m_cVals = m_cSchema.createScalar(
            ".vals", DataType{EPod::Float64, static_cast<std::uint8_t>(m_bMatrix ? 16 : 3)},
            m_uiTimeSampling);
        if (!m_cVals.valid())
            return false;
    }
    else if (sSample.m_bMatrix != m_bMatrix)
        return false;
    static const double c_adIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double* pValues = m_bMatrix ? sSample.m_adMatrix : sSample.m_adTranslation;
    bool bIdentity = true;
    for (int i = 0; i < (m_bMatrix ? 16 : 3); ++i)
        bIdentity = bIdentity && pValues[i] == (m_bMatrix ? c_adIdentity[i] : 0.0);
    if (!bIdentity && !m_cNotIdentity.valid())
    {
        // Told once, as soon as a sample moves anything.
        m_cNotIdentity = m_cSchema.createScalar(".isNotConstantIdentity", DataType{EPod::Bool, 1});
        const std::uint8_t ucTrue = 1;
        if (!m_cNotIdentity.set(&ucTrue))
            return false;
    }
    // The operation's type in the high four bits (1 translate, 3 matrix), no hint in the low four.
    const std::uint8_t ucOperation = m_bMatrix ? 0x30 : 0x10;
    return m_cOps.set(&ucOperation) && m_cVals.set(pValues);
}

bool OFaceSet::set(const std::vector<std::int32_t>& vFaces)
{
    if (!m_cSchema.valid())
        return false;
    if (!m_cFaces.valid())
    {
        m_cFaces = m_cSchema.createArray(".faces", DataType{EPod::Int32, 1}, m_uiTimeSampling);
        if (!m_cFaces.valid())
            return false;
    }
    return m_cFaces.set(vFaces.data(), vFaces.size());
}

OPolyMesh::OPolyMesh(const OObject& cParent, const std::string& strName)
{
    static const SSchemaMetaData c_sMetaData = MakeSchemaMetaData("AbcGeom_PolyMesh_v1", ".geom", true);
    MakeSchema(cParent, strName, c_sMetaData, ".geom", m_cObject, m_cSchema);
}

bool OPolyMesh::set(const SPolyMeshSample& sSample)
{
    if (!m_cSchema.valid())
        return false;
    const DataType sVector{EPod::Float32, 3};
    const DataType sIndex{EPod::Int32, 1};
    if (!m_cPositions.valid())
    {
        if (!sSample.m_sPositions.m_bSet || !sSample.m_sFaceIndices.m_bSet || !sSample.m_sFaceCounts.m_bSet)
            return false;
        m_cPositions = m_cSchema.createArray("P", sVector, m_uiTimeSampling, PointMetaData());
        m_cFaceIndices = m_cSchema.createArray(".faceIndices", sIndex, m_uiTimeSampling);
        m_cFaceCounts = m_cSchema.createArray(".faceCounts", sIndex, m_uiTimeSampling);
        m_cBounds =
            m_cSchema.createScalar(".selfBnds", DataType{EPod::Float64, 6}, m_uiTimeSampling, BoxMetaData());
    }
    if (!m_cVelocities.valid() && sSample.m_sVelocities.m_bSet)
    {
        m_cVelocities = m_cSchema.createArray(".velocities", sVector, m_uiTimeSampling, VectorMetaData());
        // A mesh that gains velocities later has none before.
        for (std::uint32_t i = 0; i < m_cPositions.getNumSamples(); ++i)
            m_cVelocities.set(nullptr, 0);
    }
    if (!m_cNormals.valid() && sSample.m_sNormals.m_bSet)
        m_cNormals = OGeomParam(m_cSchema, "N", !sSample.m_vNormalIndices.empty(), EGeomParamType::N3f,
                                sSample.m_eNormalScope, m_uiTimeSampling);
    const std::vector<std::uint32_t>& vUVIndices =
        sSample.m_bUVsShareNormalIndices ? sSample.m_vNormalIndices : sSample.m_vUVIndices;
    if (!m_cUVs.valid() && sSample.m_sUVs.m_bSet)
        m_cUVs = OGeomParam(m_cSchema, "uv", !vUVIndices.empty(), EGeomParamType::V2f, sSample.m_eUVScope,
                            m_uiTimeSampling);

    bool bSet = true;
    if (sSample.m_sPositions.m_bSet)
    {
        double adBox[6];
        if (sSample.m_pBounds != nullptr)
            std::copy(sSample.m_pBounds, sSample.m_pBounds + 6, adBox);
        else
            Bounds(sSample.m_sPositions.m_pValues, sSample.m_sPositions.m_nCount / 3, adBox);
        bSet = SetArray(m_cPositions, sSample.m_sPositions, sSample.m_sPositions.m_nCount / 3) &&
               m_cBounds.set(adBox);
    }
    else
        bSet = m_cPositions.setFromPrevious() && m_cBounds.setFromPrevious();
    if (m_cVelocities.valid())
        bSet = bSet && (sSample.m_sVelocities.m_bSet ? SetArray(m_cVelocities, sSample.m_sVelocities,
                                                                sSample.m_sVelocities.m_nCount / 3)
                                                     : m_cVelocities.setFromPrevious());
    bSet = bSet && (sSample.m_sFaceIndices.m_bSet
                        ? SetArray(m_cFaceIndices, sSample.m_sFaceIndices, sSample.m_sFaceIndices.m_nCount)
                        : m_cFaceIndices.setFromPrevious());
    bSet = bSet && (sSample.m_sFaceCounts.m_bSet
                        ? SetArray(m_cFaceCounts, sSample.m_sFaceCounts, sSample.m_sFaceCounts.m_nCount)
                        : m_cFaceCounts.setFromPrevious());
    // Normals and texture coordinates keep their earlier samples when a sample leaves them out.
    if (m_cNormals.valid() && sSample.m_sNormals.m_bSet)
        bSet = bSet && m_cNormals.set(sSample.m_sNormals.m_pValues, sSample.m_sNormals.m_nCount / 3,
                                      sSample.m_vNormalIndices, sSample.m_sNormals.m_sKey,
                                      sSample.m_sNormalIndicesKey);
    if (m_cUVs.valid() && sSample.m_sUVs.m_bSet)
        bSet = bSet && m_cUVs.set(sSample.m_sUVs.m_pValues, sSample.m_sUVs.m_nCount / 2, vUVIndices,
                                  sSample.m_sUVs.m_sKey, sSample.m_sUVIndicesKey);
    return bSet;
}

OFaceSet& OPolyMesh::createFaceSet(const std::string& strName)
{
    OFaceSet& cFaceSet = m_mapFaceSets[strName];
    if (cFaceSet.valid() || !m_cObject.valid())
        return cFaceSet;
    static const SSchemaMetaData c_sMetaData = MakeSchemaMetaData("AbcGeom_FaceSet_v1", ".faceset", true);
    MakeSchema(m_cObject, strName, c_sMetaData, ".faceset", cFaceSet.m_cObject, cFaceSet.m_cSchema);
    return cFaceSet;
}

OPoints::OPoints(const OObject& cParent, const std::string& strName)
{
    static const SSchemaMetaData c_sMetaData = MakeSchemaMetaData("AbcGeom_Points_v1", ".geom", true);
    MakeSchema(cParent, strName, c_sMetaData, ".geom", m_cObject, m_cSchema);
}

bool OPoints::set(const SPointsSample& sSample)
{
    if (!m_cSchema.valid() || !sSample.m_sPositions.m_bSet || !sSample.m_sIds.m_bSet)
        return false;
    if (!m_cPositions.valid())
    {
        m_cPositions =
            m_cSchema.createArray("P", DataType{EPod::Float32, 3}, m_uiTimeSampling, PointMetaData());
        m_cIds = m_cSchema.createArray(".pointIds", DataType{EPod::Uint64, 1}, m_uiTimeSampling);
        m_cBounds =
            m_cSchema.createScalar(".selfBnds", DataType{EPod::Float64, 6}, m_uiTimeSampling, BoxMetaData());
    }
    if (!m_cVelocities.valid() && sSample.m_sVelocities.m_bSet)
    {
        m_cVelocities = m_cSchema.createArray(".velocities", DataType{EPod::Float32, 3}, m_uiTimeSampling,
                                              VectorMetaData());
        for (std::uint32_t i = 0; i < m_cPositions.getNumSamples(); ++i)
            m_cVelocities.set(nullptr, 0);
    }
    bool bSet = SetPositions(m_cPositions, m_cBounds, sSample.m_sPositions, sSample.m_pBounds) &&
                SetArray(m_cIds, sSample.m_sIds, sSample.m_sIds.m_nCount);
    if (m_cVelocities.valid())
        bSet = bSet && (sSample.m_sVelocities.m_bSet ? SetArray(m_cVelocities, sSample.m_sVelocities,
                                                                sSample.m_sVelocities.m_nCount / 3)
                                                     : m_cVelocities.set(nullptr, 0));
    return bSet;
}

OCurves::OCurves(const OObject& cParent, const std::string& strName)
{
    static const SSchemaMetaData c_sMetaData = MakeSchemaMetaData("AbcGeom_Curve_v2", ".geom", true);
    MakeSchema(cParent, strName, c_sMetaData, ".geom", m_cObject, m_cSchema);
}

bool OCurves::set(const SCurvesSample& sSample)
{
    if (!m_cSchema.valid() || !sSample.m_sPositions.m_bSet)
        return false;
    if (!m_cPositions.valid())
    {
        if (!sSample.m_sVertexCounts.m_bSet)
            return false;
        m_cPositions =
            m_cSchema.createArray("P", DataType{EPod::Float32, 3}, m_uiTimeSampling, PointMetaData());
        m_cVertexCounts = m_cSchema.createArray("nVertices", DataType{EPod::Int32, 1}, m_uiTimeSampling);
        m_cBasisAndType =
            m_cSchema.createScalar("curveBasisAndType", DataType{EPod::Uint8, 4}, m_uiTimeSampling);
        m_cBounds =
            m_cSchema.createScalar(".selfBnds", DataType{EPod::Float64, 6}, m_uiTimeSampling, BoxMetaData());
    }
    if (!m_cWidths.valid() && sSample.m_sWidths.m_bSet)
    {
        m_cWidths = OGeomParam(m_cSchema, "width", false, EGeomParamType::Float32,
                               GeometryScope::kVertexScope, m_uiTimeSampling);
        // Curves that gain widths later have none before.
        for (std::uint32_t i = 0; i < m_cPositions.getNumSamples(); ++i)
            m_cWidths.set(nullptr, 0);
    }
    // Type, wrap, basis and the basis's step between segments.
    static const std::uint8_t c_aucSteps[] = {0, 3, 1, 1, 2, 4};
    const std::uint8_t aucBasisAndType[4] = {
        static_cast<std::uint8_t>(sSample.m_eType), static_cast<std::uint8_t>(sSample.m_eWrap),
        static_cast<std::uint8_t>(sSample.m_eBasis), c_aucSteps[static_cast<std::size_t>(sSample.m_eBasis)]};
    bool bSet = SetPositions(m_cPositions, m_cBounds, sSample.m_sPositions) &&
                (sSample.m_sVertexCounts.m_bSet ? m_cVertexCounts.set(sSample.m_sVertexCounts.m_pValues,
                                                                      sSample.m_sVertexCounts.m_nCount)
                                                : m_cVertexCounts.setFromPrevious()) &&
                m_cBasisAndType.set(aucBasisAndType);
    if (m_cWidths.valid())
        bSet = bSet && (sSample.m_sWidths.m_bSet
                            ? m_cWidths.set(sSample.m_sWidths.m_pValues, sSample.m_sWidths.m_nCount)
                            : m_cWidths.set(nullptr, 0));
    return bSet;
}

bool addMaterialAssignment(OObject cObject, const std::string& strMaterialPath,
                           const std::string& strPropertyName)
{
    OScalarProperty cAssign =
        cObject.getProperties().createScalar(strPropertyName, DataType{EPod::String, 1});
    return cAssign.valid() && cAssign.setStrings({strMaterialPath});
}
} // namespace dvabc
