#pragma once
// Geometry over the archive layer (AbcArchive.h), laid out as the public schema documentation describes:
// typed geometry parameters (values, optionally with indices, and a scope), transforms holding a
// translation, polygon meshes with their face sets, and the material assignment of an object. Each
// schema is an object whose metadata names it and a compound of its properties (".xform", ".geom",
// ".faceset"); the sampled properties are made on the first sample, with the schema's time sampling.

#include "platform/alembic/AbcArchive.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dvabc
{
enum class GeometryScope
{
    kConstantScope,
    kUniformScope,
    kVaryingScope,
    kVertexScope,
    kFacevaryingScope,
};

// "con", "uni", "var", "vtx", "fvr".
const char* GeometryScopeName(GeometryScope eScope);

// The kinds of geometry parameter values the exporters write.
enum class EGeomParamType
{
    C3f,
    N3f,
    V2f,
    V3f,
    M33f,
    M44f,
    Float32,
    UInt16,
    Int32,
    String,
};

// The key of a sample made beforehand (OArrayProperty::setKeyed); unset, the archive makes it.
struct SSampleKey
{
    SDigest m_aKey{};
    bool m_bSet = false;
    void Set(const SDigest& aKey)
    {
        m_aKey = aKey;
        m_bSet = true;
    }
};

// A geometry parameter: an array property of the values, or, when indexed, a compound of ".vals" and
// ".indices" (uint32); its metadata tells its scope and value type.
class OGeomParam
{
public:
    OGeomParam() = default;
    OGeomParam(const OCompoundProperty& cParent, const std::string& strName, bool bIndexed,
               EGeomParamType eType, GeometryScope eScope, std::uint32_t uiTimeSampling);
    bool valid() const { return m_cValues.valid(); }

    // One sample: nValues values of the type (three floats each for the vector kinds, 16 per matrix),
    // and, for an indexed parameter, the indices.
    bool set(const void* pValues, std::size_t nValues, const std::vector<std::uint32_t>& vIndices = {});
    // The same with the keys of the values and indices, where set, made beforehand.
    bool set(const void* pValues, std::size_t nValues, const std::vector<std::uint32_t>& vIndices,
             const SSampleKey& sValuesKey, const SSampleKey& sIndicesKey);
    bool setStrings(const std::vector<std::string>& vValues, const std::vector<std::uint32_t>& vIndices = {});
    bool setStrings(const std::vector<std::string>& vValues, const std::vector<std::uint32_t>& vIndices,
                    const SSampleKey& sIndicesKey);
    std::uint32_t getNumSamples() const { return m_cValues.getNumSamples(); }

private:
    bool SetIndices(const std::vector<std::uint32_t>& vIndices, const SSampleKey& sKey);

    bool m_bIndexed = false;
    OArrayProperty m_cValues;
    OArrayProperty m_cIndices;
};

// One translation, or one whole 4 x 4 matrix (row by row, points as row vectors: the translation is
// the last row).
struct XformSample
{
    double m_adTranslation[3] = {0.0, 0.0, 0.0};
    double m_adMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool m_bMatrix = false;
    void setTranslation(double dX, double dY, double dZ)
    {
        m_adTranslation[0] = dX;
        m_adTranslation[1] = dY;
        m_adTranslation[2] = dZ;
        m_bMatrix = false;
    }
    void setMatrix(const double adMatrix[16])
    {
        for (int i = 0; i < 16; ++i)
            m_adMatrix[i] = adMatrix[i];
        m_bMatrix = true;
    }
};

// What every schema object holds: its object, the schema compound in it, the time sampling of its
// samples (set before the first) and the compound of the arbitrary geometry parameters, made on first
// use.
class OSchemaObject
{
public:
    bool valid() const { return m_cObject.valid(); }
    OObject& getObject() { return m_cObject; }
    // Before the first sample.
    void setTimeSampling(std::uint32_t uiTimeSampling) { m_uiTimeSampling = uiTimeSampling; }
    OCompoundProperty getArbGeomParams();

protected:
    OObject m_cObject;
    OCompoundProperty m_cSchema;
    std::uint32_t m_uiTimeSampling = 0;
    OCompoundProperty m_cArbGeomParams;
};

// A transform of one operation, a translation or a matrix, chosen by its first sample; a later sample
// of the other kind is refused.
class OXform : public OSchemaObject
{
public:
    // kKnownNew: the caller knows no sibling holds the name (OObject::createNewChild).
    enum class ENewName
    {
        kLookUp,
        kKnownNew
    };
    OXform() = default;
    OXform(const OObject& cParent, const std::string& strName, ENewName eNewName = ENewName::kLookUp);
    bool set(const XformSample& sSample);
    std::uint32_t getNumSamples() const { return m_cVals.getNumSamples(); }

private:
    bool m_bMatrix = false;
    OScalarProperty m_cOps;
    OScalarProperty m_cVals;
    OScalarProperty m_cNotIdentity;
};

// A sample's array: nothing set leaves the property's earlier samples as they are.
template <typename T>
struct TSampleArray
{
    const T* m_pValues = nullptr;
    std::size_t m_nCount = 0;
    bool m_bSet = false;
    // The key of the values, when made beforehand (set after Set).
    SSampleKey m_sKey;
    void Set(const T* pValues, std::size_t nCount)
    {
        m_pValues = pValues;
        m_nCount = nCount;
        m_bSet = true;
        // A key made for earlier values does not hold for these.
        m_sKey = SSampleKey();
    }
    void Set(const std::vector<T>& vValues) { Set(vValues.data(), vValues.size()); }
};

class OFaceSet : public OSchemaObject
{
public:
    OFaceSet() = default;
    bool set(const std::vector<std::int32_t>& vFaces);
    std::uint32_t getNumSamples() const { return m_cFaces.getNumSamples(); }

private:
    friend class OPolyMesh;
    OArrayProperty m_cFaces;
};

struct SPolyMeshSample
{
    // Three floats per point, normal and velocity, two per texture coordinate.
    TSampleArray<float> m_sPositions;
    TSampleArray<float> m_sVelocities;
    TSampleArray<std::int32_t> m_sFaceIndices;
    TSampleArray<std::int32_t> m_sFaceCounts;
    TSampleArray<float> m_sNormals;
    std::vector<std::uint32_t> m_vNormalIndices;
    TSampleArray<float> m_sUVs;
    std::vector<std::uint32_t> m_vUVIndices;
    // The texture coordinates are indexed by m_vNormalIndices (m_vUVIndices is not read): a mesh whose
    // two index lists are the same holds the list once.
    bool m_bUVsShareNormalIndices = false;
    // The keys of the index lists, when made beforehand.
    SSampleKey m_sNormalIndicesKey;
    SSampleKey m_sUVIndicesKey;
    // The positions' bounds (min x, y, z, max x, y, z of the points as doubles, the first of equal values
    // kept), when the caller has them; otherwise the mesh computes them.
    const double* m_pBounds = nullptr;
    GeometryScope m_eNormalScope = GeometryScope::kFacevaryingScope;
    GeometryScope m_eUVScope = GeometryScope::kFacevaryingScope;
};

class OPolyMesh : public OSchemaObject
{
public:
    OPolyMesh() = default;
    OPolyMesh(const OObject& cParent, const std::string& strName);
    // Positions, face indices and counts are needed in the first sample; later samples may set the
    // positions (and velocities) alone. Normals and UVs are indexed when their indices are given.
    bool set(const SPolyMeshSample& sSample);
    std::uint32_t getNumSamples() const { return m_cPositions.getNumSamples(); }

    bool hasFaceSet(const std::string& strName) const { return m_mapFaceSets.count(strName) != 0; }
    OFaceSet& getFaceSet(const std::string& strName) { return m_mapFaceSets.at(strName); }
    OFaceSet& createFaceSet(const std::string& strName);

private:
    OArrayProperty m_cPositions;
    OArrayProperty m_cVelocities;
    OArrayProperty m_cFaceIndices;
    OArrayProperty m_cFaceCounts;
    OScalarProperty m_cBounds;
    OGeomParam m_cNormals;
    OGeomParam m_cUVs;
    std::map<std::string, OFaceSet> m_mapFaceSets;
};

struct SPointsSample
{
    TSampleArray<float> m_sPositions;
    TSampleArray<std::uint64_t> m_sIds;
    TSampleArray<float> m_sVelocities;
    // The positions' bounds, as SPolyMeshSample's.
    const double* m_pBounds = nullptr;
};

// A point cloud: positions, ids and optional velocities in every sample.
class OPoints : public OSchemaObject
{
public:
    OPoints() = default;
    OPoints(const OObject& cParent, const std::string& strName);
    bool set(const SPointsSample& sSample);
    std::uint32_t getNumSamples() const { return m_cPositions.getNumSamples(); }

private:
    OArrayProperty m_cPositions;
    OArrayProperty m_cIds;
    OArrayProperty m_cVelocities;
    OScalarProperty m_cBounds;
    OCompoundProperty m_cArbGeomParams;
};

enum class CurveType : std::uint8_t
{
    kCubic,
    kLinear,
};

enum class CurvePeriodicity : std::uint8_t
{
    kNonPeriodic,
    kPeriodic,
};

enum class BasisType : std::uint8_t
{
    kNoBasis,
    kBezierBasis,
    kBsplineBasis,
    kCatmullromBasis,
    kHermiteBasis,
    kPowerBasis,
};

struct SCurvesSample
{
    TSampleArray<float> m_sPositions;
    // The number of points of each curve.
    TSampleArray<std::int32_t> m_sVertexCounts;
    CurveType m_eType = CurveType::kLinear;
    CurvePeriodicity m_eWrap = CurvePeriodicity::kNonPeriodic;
    BasisType m_eBasis = BasisType::kNoBasis;
    // One width per point (vertex scope) or none.
    TSampleArray<float> m_sWidths;
};

// Curves: positions, the points per curve and the type, wrap and basis in every sample; a sample
// without counts repeats the earlier ones. An empty sample (no points, no counts) stands for a frame
// before the curves exist. The widths ("width", a float parameter) are made by the first sample that
// has them; the samples before, and later ones without, hold none.
class OCurves : public OSchemaObject
{
public:
    OCurves() = default;
    OCurves(const OObject& cParent, const std::string& strName);
    bool set(const SCurvesSample& sSample);
    std::uint32_t getNumSamples() const { return m_cPositions.getNumSamples(); }

private:
    OArrayProperty m_cPositions;
    OArrayProperty m_cVertexCounts;
    OScalarProperty m_cBasisAndType;
    OScalarProperty m_cBounds;
    OGeomParam m_cWidths;
    OCompoundProperty m_cArbGeomParams;
};

// The material path of an object, as a string property of its own compound.
bool addMaterialAssignment(OObject cObject, const std::string& strMaterialPath,
                           const std::string& strPropertyName = ".material.assign");
} // namespace dvabc
