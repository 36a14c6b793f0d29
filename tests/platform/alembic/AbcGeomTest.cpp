/*
 * Builds small Alembic archives in memory with the dvabc writer classes, closes them and reads the
 * bytes back to check names, metadata, sample counts and values. Each test opens an archive on a
 * memory output, creates objects under the top object or a transform, and hands in samples through
 * set. Where the result is read back, the archive is closed first, then Read parses the bytes and
 * Values decodes one sample of a property. Other tests compare whole files byte for byte, to show
 * that keys, bounds or shared index lists given by the caller do not change what is written. The
 * rest check input that the writer has to refuse.
 */
#include "platform/alembic/AbcGeom.h"

#include "tests/support/readers/AlembicReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace dvabc;

// Uses EXPECT and returns the result because a fatal gtest assertion needs a function returning
// void. Callers wrap the call in ASSERT_TRUE, so a test stops here instead of searching an archive
// that did not open.
bool Read(const std::string& strBytes, dvreaders::CAlembicArchive& cRead)
{
    std::string strError;
    const bool bRead = cRead.Open(std::vector<unsigned char>(strBytes.begin(), strBytes.end()), strError);
    EXPECT_TRUE(bRead) << strError;
    return bRead;
}

// Returns an empty vector when the property is null or its sample cannot be read, after recording
// a test failure. An empty result on its own therefore means an empty sample only if no failure
// was recorded.
template <typename T>
std::vector<T> Values(const dvreaders::SAlembicProperty* pProperty, std::uint32_t uiSample)
{
    std::vector<T> vOut;
    std::string strError;
    EXPECT_NE(pProperty, nullptr);
    if (pProperty != nullptr)
    {
        EXPECT_TRUE(pProperty->Values(uiSample, vOut, strError)) << strError;
    }
    return vOut;
}

TEST(AbcGeom, XformTranslationsPerSample)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    ASSERT_TRUE(cArchive.open(cOutput));
    const std::uint32_t uiTime = cArchive.addTimeSampling({1.0 / 24.0, 0.0});
    OXform cXform(cArchive.getTop(), "Trunk");
    cXform.setTimeSampling(uiTime);
    // The samples are (0, 0, -0.5), (1, 2, -0.5) and (2, 4, -0.5). The values differ from sample
    // to sample while the kind of operation stays the same, which is what the checks on .vals and
    // .ops below rely on.
    for (int i = 0; i < 3; ++i)
    {
        XformSample sSample;
        sSample.setTranslation(i, 2.0 * i, -0.5);
        ASSERT_TRUE(cXform.set(sSample));
    }
    ASSERT_TRUE(cArchive.close()) << cArchive.getError();
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(cOutput.GetBytes(), cRead));
    const dvreaders::SAlembicObject* pTrunk = cRead.Find("/Trunk");
    ASSERT_NE(pTrunk, nullptr);
    EXPECT_EQ(pTrunk->m_strSchema, "AbcGeom_Xform_v3");
    EXPECT_EQ(pTrunk->Property(".xform")->m_sMetadata.Value("schema"), "AbcGeom_Xform_v3");
    const dvreaders::SAlembicProperty* pVals = pTrunk->Property(".xform/.vals");
    ASSERT_NE(pVals, nullptr);
    EXPECT_EQ(pVals->m_uiSampleCount, 3u);
    EXPECT_EQ(pVals->m_uiTimeSampling, uiTime);
    // Sample 2 was written with i = 2, so it reads 2, 2.0 * 2 = 4 and the fixed -0.5.
    EXPECT_EQ(Values<double>(pVals, 2), (std::vector<double>{2.0, 4.0, -0.5}));
    const dvreaders::SAlembicProperty* pOps = pTrunk->Property(".xform/.ops");
    EXPECT_EQ(pOps->m_uiSampleCount, 3u);
    // All three samples hold the same operation, so the property counts three samples but stores
    // the bytes once. Sample 1 still has to resolve to that one stored block.
    EXPECT_EQ(pOps->m_vStored.size(), 1u);
    EXPECT_EQ(Values<std::uint8_t>(pOps, 1), std::vector<std::uint8_t>{0x10});
    // The property is expected because the translations are not the identity; XformMatrixSample
    // checks that it is absent for an identity matrix.
    EXPECT_NE(pTrunk->Property(".xform/.isNotConstantIdentity"), nullptr);
}

// Digests the raw bytes of the values with seed 0. The size is in bytes, so 15 floats are hashed
// as 60 bytes. The keyed files can equal the plain ones only if this is the digest the writer
// would make itself.
template <typename T>
SSampleKey KeyOf(const std::vector<T>& vValues)
{
    SSampleKey sKey;
    sKey.Set(Murmur3x64_128(vValues.data(), vValues.size() * sizeof(T), 0));
    return sKey;
}

// A quad and a triangle, with indexed normals and UVs, colours and strings as parameters, two face sets
// with material assignments; then a sample of positions only. bKeyed hands in every array's key and the
// positions' bounds made beforehand.
std::string WriteMesh(bool bKeyed = false)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    cArchive.open(cOutput);
    // One sampling index serves the mesh, its parameters and its face sets. The transform above
    // the mesh is given neither a sampling nor a sample.
    const std::uint32_t uiTime = cArchive.addTimeSampling({1.0 / 30.0, 0.0});
    OXform cXform(cArchive.getTop(), "Branches");
    OPolyMesh cMesh(cXform.getObject(), "Branches_Shape");
    cMesh.setTimeSampling(uiTime);
    OCompoundProperty cArb = cMesh.getArbGeomParams();
    // The flag true makes an indexed parameter, read back as a compound with a .vals child.
    // hierarchy_level below passes false and reads back as a plain array property.
    OGeomParam cBlend(cArb, "blend_ao", true, EGeomParamType::C3f, GeometryScope::kFacevaryingScope, uiTime);
    OGeomParam cKind(cArb, "geom_type", true, EGeomParamType::String, GeometryScope::kUniformScope, uiTime);
    OGeomParam cLevel(cArb, "hierarchy_level", false, EGeomParamType::UInt16, GeometryScope::kUniformScope,
                      uiTime);

    // Five points. The quad uses points 3, 2, 1, 0 and the triangle 4, 2, 1, so the counts 4 + 3
    // match the 7 face indices. Index lists with one entry per face corner need 7 entries as well.
    const std::vector<float> vP = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0};
    const std::vector<std::int32_t> vIndices = {3, 2, 1, 0, 4, 2, 1};
    const std::vector<std::int32_t> vCounts = {4, 3};
    const std::vector<float> vN = {0, 0, 1, 0, 0, -1};
    const std::vector<float> vUV = {0, 0, 1, 1};
    SPolyMeshSample sFull;
    sFull.m_sPositions.Set(vP);
    sFull.m_sFaceIndices.Set(vIndices);
    sFull.m_sFaceCounts.Set(vCounts);
    sFull.m_sNormals.Set(vN);
    // The four corners of the quad take normal 0 and the three of the triangle take normal 1.
    sFull.m_vNormalIndices = {0, 0, 0, 0, 1, 1, 1};
    sFull.m_sUVs.Set(vUV);
    sFull.m_vUVIndices = {0, 1, 0, 1, 0, 1, 0};
    // Five points with three components each make 15 floats.
    const std::vector<float> vVelocities(15, 0.0f);
    sFull.m_sVelocities.Set(vVelocities);
    // Minimum corner first, then maximum. The largest x is 2, from the fifth point, the largest y
    // is 1, and z is 0 throughout. The numbers must equal the bounds the writer finds itself, or
    // the keyed file would differ from the plain one.
    const double adBounds[6] = {0, 0, 0, 2, 1, 0};
    if (bKeyed)
    {
        // The keys go in after the Set calls above, since Set drops a key that is already there.
        // The index lists are plain vectors in the sample, so their keys have fields of their own.
        sFull.m_sPositions.m_sKey = KeyOf(vP);
        sFull.m_sFaceIndices.m_sKey = KeyOf(vIndices);
        sFull.m_sFaceCounts.m_sKey = KeyOf(vCounts);
        sFull.m_sNormals.m_sKey = KeyOf(vN);
        sFull.m_sNormalIndicesKey = KeyOf(sFull.m_vNormalIndices);
        sFull.m_sUVs.m_sKey = KeyOf(vUV);
        sFull.m_sUVIndicesKey = KeyOf(sFull.m_vUVIndices);
        sFull.m_sVelocities.m_sKey = KeyOf(vVelocities);
        sFull.m_pBounds = adBounds;
    }
    EXPECT_TRUE(cMesh.set(sFull)) << cArchive.getError();
    // The count passed to set is in elements, not floats: these three floats are 1 colour. Seven
    // zero indices then give that colour to all seven face corners.
    const std::vector<float> vBlend = {0.5f, 1.0f, 0.0f};
    const std::vector<std::uint32_t> vBlendIndices = {0, 0, 0, 0, 0, 0, 0};
    if (bKeyed)
        EXPECT_TRUE(cBlend.set(vBlend.data(), 1, vBlendIndices, KeyOf(vBlend), KeyOf(vBlendIndices)));
    else
        EXPECT_TRUE(cBlend.set(vBlend.data(), 1, vBlendIndices));
    // Uniform scope has one entry per face: the quad is "Branch" and the triangle is "Leaf".
    EXPECT_TRUE(cKind.setStrings({"Branch", "Leaf"}, {0, 1}));
    const std::uint16_t auiLevels[] = {1, 2};
    EXPECT_TRUE(cLevel.set(auiLevels, 2));
    for (const char* pszMaterial : {"Bark", "Green"})
    {
        const std::string strName = std::string(pszMaterial) + "SG";
        EXPECT_FALSE(cMesh.hasFaceSet(strName));
        OFaceSet& cSet = cMesh.createFaceSet(strName);
        cSet.setTimeSampling(uiTime);
        EXPECT_TRUE(addMaterialAssignment(cSet.getObject(), std::string("/Materials/") + pszMaterial));
        // BarkSG takes both faces and GreenSG an empty list, so a face set without faces is
        // covered too.
        EXPECT_TRUE(
            cSet.set(pszMaterial[0] == 'B' ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{}));
        EXPECT_TRUE(cMesh.hasFaceSet(strName));
        // Compares addresses: getFaceSet has to give back the very object that createFaceSet
        // returned, not an equal one.
        EXPECT_EQ(&cMesh.getFaceSet(strName), &cSet);
    }

    std::vector<float> vMoved = vP;
    vMoved[0] = 5.0f;
    SPolyMeshSample sPositions;
    // Topology, normals and texture coordinates are left out of this second sample. The writer has
    // to accept that, because the first sample supplied them.
    sPositions.m_sPositions.Set(vMoved);
    sPositions.m_sVelocities.Set(vVelocities);
    // Point 0 moved from x = 0 to x = 5, which raises the maximum x from 2 to 5. The minimum stays
    // 0 because the fourth point (0, 1, 0) still lies there.
    const double adMoved[6] = {0, 0, 0, 5, 1, 0};
    if (bKeyed)
    {
        // A key made for other values is dropped by Set.
        sPositions.m_sPositions.m_sKey = KeyOf(vP);
        // Without this second Set the sample would carry the key of vP with the values of vMoved.
        // The byte comparison with the plain file shows whether the wrong key survived.
        sPositions.m_sPositions.Set(vMoved);
        sPositions.m_pBounds = adMoved;
    }
    EXPECT_TRUE(cMesh.set(sPositions));
    EXPECT_TRUE(cArchive.close()) << cArchive.getError();
    return cOutput.GetBytes();
}

TEST(AbcGeom, PolyMeshWithParametersAndFaceSets)
{
    const std::string strBytes = WriteMesh();
    // Two plain runs must agree first, or the comparison with the keyed run would say nothing.
    // Using == inside EXPECT_TRUE keeps a failure from printing two binary files.
    EXPECT_TRUE(strBytes == WriteMesh());
    // Keys and bounds made beforehand write the same bytes.
    EXPECT_TRUE(strBytes == WriteMesh(true));
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    const dvreaders::SAlembicObject* pMesh = cRead.Find("/Branches/Branches_Shape");
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->m_strSchema, "AbcGeom_PolyMesh_v1");
    EXPECT_EQ(pMesh->m_sMetadata.Value("schemaBaseType"), "AbcGeom_GeomBase_v1");

    const dvreaders::SAlembicProperty* pP = pMesh->Property(".geom/P");
    ASSERT_NE(pP, nullptr);
    EXPECT_EQ(pP->m_uiSampleCount, 2u);
    EXPECT_EQ(pP->m_sMetadata.Value("interpretation"), "point");
    EXPECT_EQ(Values<float>(pP, 1)[0], 5.0f);
    EXPECT_EQ(Values<float>(pP, 0)[0], 0.0f);
    const dvreaders::SAlembicProperty* pIndices = pMesh->Property(".geom/.faceIndices");
    EXPECT_EQ(pIndices->m_uiSampleCount, 2u);
    // The second mesh sample gave no indices, so it repeats the first: two samples counted, one
    // block stored, and sample 1 reads the full list.
    EXPECT_EQ(pIndices->m_vStored.size(), 1u);
    EXPECT_EQ(Values<std::int32_t>(pIndices, 1), (std::vector<std::int32_t>{3, 2, 1, 0, 4, 2, 1}));
    EXPECT_EQ(Values<std::int32_t>(pMesh->Property(".geom/.faceCounts"), 0),
              (std::vector<std::int32_t>{4, 3}));
    EXPECT_EQ(Values<double>(pMesh->Property(".geom/.selfBnds"), 1), (std::vector<double>{0, 0, 0, 5, 1, 0}));
    EXPECT_EQ(pMesh->Property(".geom/.velocities")->m_uiSampleCount, 2u);

    const dvreaders::SAlembicProperty* pN = pMesh->Property(".geom/N");
    ASSERT_NE(pN, nullptr);
    EXPECT_EQ(pN->m_eKind, dvreaders::EAlembicPropertyKind::Compound);
    EXPECT_EQ(pN->m_sMetadata.Value("geoScope"), "fvr");
    EXPECT_EQ(pN->m_sMetadata.Value("interpretation"), "normal");
    // Unlike the face indices, normals left out of the second mesh sample are not repeated as a
    // sample, so the count stays at 1.
    EXPECT_EQ(pMesh->Property(".geom/N/.vals")->m_uiSampleCount, 1u);
    EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(".geom/N/.indices"), 0),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Values<float>(pMesh->Property(".geom/uv/.vals"), 0), (std::vector<float>{0, 0, 1, 1}));
    // Two floats per element, so {0, 0, 1, 1} is two texture coordinates.
    EXPECT_EQ(pMesh->Property(".geom/uv/.vals")->m_uiExtent, 2u);

    const dvreaders::SAlembicProperty* pBlend = pMesh->Property(".geom/.arbGeomParams/blend_ao");
    ASSERT_NE(pBlend, nullptr);
    EXPECT_EQ(pBlend->m_sMetadata.Value("interpretation"), "rgb");
    EXPECT_EQ(Values<float>(pMesh->Property(".geom/.arbGeomParams/blend_ao/.vals"), 0),
              (std::vector<float>{0.5f, 1.0f, 0.0f}));
    std::vector<std::string> vKinds;
    std::string strError;
    ASSERT_TRUE(pMesh->Property(".geom/.arbGeomParams/geom_type/.vals")->Strings(0, vKinds, strError));
    EXPECT_EQ(vKinds, (std::vector<std::string>{"Branch", "Leaf"}));
    EXPECT_EQ(pMesh->Property(".geom/.arbGeomParams/geom_type")->m_sMetadata.Value("geoScope"), "uni");
    const dvreaders::SAlembicProperty* pLevel = pMesh->Property(".geom/.arbGeomParams/hierarchy_level");
    // The parameter was made without indices, so the values sit directly in the named property and
    // there is no .vals below it.
    EXPECT_EQ(pLevel->m_eKind, dvreaders::EAlembicPropertyKind::Array);
    EXPECT_EQ(Values<std::uint16_t>(pLevel, 0), (std::vector<std::uint16_t>{1, 2}));

    ASSERT_EQ(pMesh->m_vChildren.size(), 2u);
    const dvreaders::SAlembicObject* pBark = pMesh->Child("BarkSG");
    ASSERT_NE(pBark, nullptr);
    EXPECT_EQ(pBark->m_strSchema, "AbcGeom_FaceSet_v1");
    EXPECT_EQ(Values<std::int32_t>(pBark->Property(".faceset/.faces"), 0), (std::vector<std::int32_t>{0, 1}));
    std::vector<std::string> vAssign;
    ASSERT_TRUE(pBark->Property(".material.assign")->Strings(0, vAssign, strError)) << strError;
    EXPECT_EQ(vAssign, std::vector<std::string>{"/Materials/Bark"});
    // The empty face list has to be present and readable as zero faces; a missing property would
    // fail inside Values.
    EXPECT_TRUE(Values<std::int32_t>(pMesh->Child("GreenSG")->Property(".faceset/.faces"), 0).empty());
}

// Texture coordinates indexed by the normals' index list write the bytes of the same mesh given an equal
// copy of it; the mesh's own texture-coordinate list is then not read, and the reader finds the list.
TEST(AbcGeom, TextureCoordinatesSharingTheNormalsIndicesWriteTheBytesOfACopy)
{
    // Writes the same two triangles in every variant. bShared chooses between pointing the texture
    // coordinates at the normals' list and giving them an equal copy; bKeyed adds the digests of
    // the index lists.
    const auto fnWrite = [](bool bShared, bool bKeyed)
    {
        COgawaMemoryOutput cOutput;
        OArchive cArchive;
        cArchive.open(cOutput);
        OXform cXform(cArchive.getTop(), "Leaves");
        OPolyMesh cMesh(cXform.getObject(), "Leaves_Shape");
        const std::vector<float> vP = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const std::vector<std::int32_t> vIndices = {0, 1, 2, 0, 2, 3};
        const std::vector<std::int32_t> vCounts = {3, 3};
        const std::vector<float> vN = {0, 0, 1, 0, 0, -1, 0, 1, 0};
        // Three coordinate pairs stand against three normals, so the indices 0 to 2 of a common
        // list are valid for both.
        const std::vector<float> vUV = {0, 0, 1, 0, 1, 1};
        SPolyMeshSample sSample;
        sSample.m_sPositions.Set(vP);
        sSample.m_sFaceIndices.Set(vIndices);
        sSample.m_sFaceCounts.Set(vCounts);
        sSample.m_sNormals.Set(vN);
        sSample.m_vNormalIndices = {0, 1, 2, 2, 1, 0};
        sSample.m_sUVs.Set(vUV);
        // A shared list leaves the texture coordinates' own list unread, whatever it holds.
        sSample.m_vUVIndices = bShared ? std::vector<std::uint32_t>{7} : sSample.m_vNormalIndices;
        // The lone 7 names none of the three pairs and is too short for six corners, so a writer
        // that read it could not produce the bytes of the copy.
        sSample.m_bUVsShareNormalIndices = bShared;
        if (bKeyed)
        {
            sSample.m_sNormalIndicesKey = KeyOf(sSample.m_vNormalIndices);
            // One key serves both lists in either case: the list is the same one when shared, and
            // a copy with equal values has the same digest.
            sSample.m_sUVIndicesKey = sSample.m_sNormalIndicesKey;
        }
        EXPECT_TRUE(cMesh.set(sSample)) << cArchive.getError();
        EXPECT_TRUE(cArchive.close()) << cArchive.getError();
        return cOutput.GetBytes();
    };
    for (const bool bKeyed : {false, true})
    {
        const std::string strBytes = fnWrite(true, bKeyed);
        EXPECT_TRUE(strBytes == fnWrite(false, bKeyed)) << bKeyed;
        dvreaders::CAlembicArchive cRead;
        ASSERT_TRUE(Read(strBytes, cRead));
        const dvreaders::SAlembicObject* pMesh = cRead.Find("/Leaves/Leaves_Shape");
        ASSERT_NE(pMesh, nullptr);
        // The reader needs no knowledge of the sharing: the texture coordinates have their own
        // .indices property, holding the normals' six entries.
        EXPECT_EQ(Values<std::uint32_t>(pMesh->Property(".geom/uv/.indices"), 0),
                  (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 0}));
    }
}

// Positions alone are enough for a later sample, as WriteMesh shows, but the first one has no
// earlier faces to repeat, so set has to return false.
TEST(AbcGeom, MeshNeedsTopologyInItsFirstSample)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    ASSERT_TRUE(cArchive.open(cOutput));
    OPolyMesh cMesh(cArchive.getTop(), "m");
    const std::vector<float> vP = {0, 0, 0};
    SPolyMeshSample sSample;
    sSample.m_sPositions.Set(vP);
    EXPECT_FALSE(cMesh.set(sSample));
}

// The names clash although the types differ, a transform and a mesh. The first object stays valid,
// the second is invalid from its construction, and close fails with the name in the error text.
TEST(AbcGeom, SiblingNamedLikeAnObjectIsRefused)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    ASSERT_TRUE(cArchive.open(cOutput));
    OXform cFirst(cArchive.getTop(), "B_Shape");
    OPolyMesh cSecond(cArchive.getTop(), "B_Shape");
    EXPECT_TRUE(cFirst.valid());
    EXPECT_FALSE(cSecond.valid());
    EXPECT_FALSE(cArchive.close());
    EXPECT_NE(cArchive.getError().find("B_Shape"), std::string::npos) << cArchive.getError();
}
} // namespace

namespace
{
TEST(AbcGeom, PointsAndCurvesReadBack)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    ASSERT_TRUE(cArchive.open(cOutput));
    const std::uint32_t uiTime = cArchive.addTimeSampling({0.04, 0.0});
    OPoints cPoints(cArchive.getTop(), "Leaves");
    cPoints.setTimeSampling(uiTime);
    OCurves cCurves(cArchive.getTop(), "B_Spine");
    cCurves.setTimeSampling(uiTime);
    const std::vector<float> vP = {0, 0, 0, 0, 1, 0, 0, 2, 1};
    for (int nFrame = 0; nFrame < 2; ++nFrame)
    {
        SPointsSample sPoints;
        sPoints.m_sPositions.Set(vP);
        const std::vector<std::uint64_t> vIds = {7, 8, 9};
        sPoints.m_sIds.Set(vIds);
        ASSERT_TRUE(cPoints.set(sPoints));
        SCurvesSample sCurves;
        sCurves.m_sPositions.Set(vP);
        const std::vector<std::int32_t> vCounts = {3};
        // The vertex counts are given in frame 0 only. Frame 1 has to repeat them, so nVertices
        // reads back with two samples and the value 3 at sample 1.
        if (nFrame == 0)
            sCurves.m_sVertexCounts.Set(vCounts);
        ASSERT_TRUE(cCurves.set(sCurves));
    }
    ASSERT_TRUE(cArchive.close()) << cArchive.getError();
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(cOutput.GetBytes(), cRead));
    const dvreaders::SAlembicObject* pPoints = cRead.Find("Leaves");
    EXPECT_EQ(pPoints->m_strSchema, "AbcGeom_Points_v1");
    EXPECT_EQ(Values<std::uint64_t>(pPoints->Property(".geom/.pointIds"), 1),
              (std::vector<std::uint64_t>{7, 8, 9}));
    // Here the positions were handed in for both frames, not left out. Equal values are still
    // stored once.
    EXPECT_EQ(pPoints->Property(".geom/P")->m_vStored.size(), 1u);
    const dvreaders::SAlembicObject* pCurves = cRead.Find("B_Spine");
    EXPECT_EQ(pCurves->m_strSchema, "AbcGeom_Curve_v2");
    const dvreaders::SAlembicProperty* pCounts = pCurves->Property(".geom/nVertices");
    EXPECT_EQ(pCounts->m_uiSampleCount, 2u);
    EXPECT_EQ(Values<std::int32_t>(pCounts, 1), std::vector<std::int32_t>{3});
    // The curve sample sets no basis or type, so these four bytes are what the writer records by
    // default.
    EXPECT_EQ(Values<std::uint8_t>(pCurves->Property(".geom/curveBasisAndType"), 0),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    // No bounds were given, so the writer finds them from the points (0, 0, 0), (0, 1, 0) and (0,
    // 2, 1): minimum (0, 0, 0), maximum (0, 2, 1).
    EXPECT_EQ(Values<double>(pCurves->Property(".geom/.selfBnds"), 0),
              (std::vector<double>{0, 0, 0, 0, 2, 1}));
}
// A point cloud with a parameter and indexed strings, its keys and bounds made beforehand or not: the
// same bytes.
std::string WritePoints(bool bKeyed)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    cArchive.open(cOutput);
    OPoints cPoints(cArchive.getTop(), "Leaves");
    OCompoundProperty cArb = cPoints.getArbGeomParams();
    OGeomParam cTurn(cArb, "transform", false, EGeomParamType::M33f, GeometryScope::kVaryingScope, 0);
    OGeomParam cMesh(cArb, "mesh", true, EGeomParamType::String, GeometryScope::kVaryingScope, 0);
    const std::vector<float> vP = {0, -1, 0, 0, 1, 0, 3, 2, 1};
    const std::vector<std::uint64_t> vIds = {0, 1, 2};
    // Three 3x3 matrices of nine floats make 27 floats, passed to set as 3 elements.
    std::vector<float> vTurns(27, 0.5f);
    // One index per point into the strings {"a", "b"}: the points get b, a, b.
    const std::vector<std::uint32_t> vMeshes = {1, 0, 1};
    SPointsSample sPoints;
    sPoints.m_sPositions.Set(vP);
    sPoints.m_sIds.Set(vIds);
    // Over the points (0, -1, 0), (0, 1, 0) and (3, 2, 1) the minimum is (0, -1, 0) and the
    // maximum (3, 2, 1).
    const double adBounds[6] = {0, -1, 0, 3, 2, 1};
    if (bKeyed)
    {
        sPoints.m_sPositions.m_sKey = KeyOf(vP);
        sPoints.m_sIds.m_sKey = KeyOf(vIds);
        sPoints.m_pBounds = adBounds;
    }
    EXPECT_TRUE(cPoints.set(sPoints));
    // The parameter has no indices, so the keyed call passes an empty list and a default key in
    // their place.
    EXPECT_TRUE(bKeyed ? cTurn.set(vTurns.data(), 3, {}, KeyOf(vTurns), SSampleKey())
                       : cTurn.set(vTurns.data(), 3));
    EXPECT_TRUE(bKeyed ? cMesh.setStrings({"a", "b"}, vMeshes, KeyOf(vMeshes))
                       : cMesh.setStrings({"a", "b"}, vMeshes));
    EXPECT_TRUE(cArchive.close()) << cArchive.getError();
    return cOutput.GetBytes();
}

TEST(AbcGeom, PointsWithKeysAndBoundsMadeBeforehandWriteTheSameBytes)
{
    const std::string strBytes = WritePoints(false);
    EXPECT_TRUE(strBytes == WritePoints(true));
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(strBytes, cRead));
    // strBytes comes from the run without bounds, so this checks the bounds the writer worked out,
    // including the negative minimum.
    EXPECT_EQ(Values<double>(cRead.Find("Leaves")->Property(".geom/.selfBnds"), 0),
              (std::vector<double>{0, -1, 0, 3, 2, 1}));
}

// A matrix transform stores its 16 values row by row under the matrix operation; a translation sample
// after a matrix one is refused.
TEST(AbcGeom, XformMatrixSample)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    ASSERT_TRUE(cArchive.open(cOutput));
    OXform cXform(cArchive.getTop(), "Instance");
    // Row by row, with the translation (1, 2, 3) in the last row. The upper 3x3 part turns by 90
    // degrees about z and scales by 2.
    const double adMatrix[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    XformSample sSample;
    sSample.setMatrix(adMatrix);
    ASSERT_TRUE(cXform.set(sSample));
    XformSample sTranslation;
    sTranslation.setTranslation(1.0, 0.0, 0.0);
    // The operations of a transform are fixed by its first sample. The refused sample does not
    // spoil the archive, since close still succeeds below.
    EXPECT_FALSE(cXform.set(sTranslation));
    OXform cStill(cArchive.getTop(), "Still");
    const double adIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Reuses the sample object, so setMatrix has to replace the earlier matrix; anything left of
    // it would keep cStill from being the identity.
    sSample.setMatrix(adIdentity);
    ASSERT_TRUE(cStill.set(sSample));
    ASSERT_TRUE(cArchive.close()) << cArchive.getError();
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(cOutput.GetBytes(), cRead));
    const dvreaders::SAlembicObject* pInstance = cRead.Find("/Instance");
    ASSERT_NE(pInstance, nullptr);
    EXPECT_EQ(Values<std::uint8_t>(pInstance->Property(".xform/.ops"), 0), std::vector<std::uint8_t>{0x30});
    EXPECT_EQ(pInstance->Property(".xform/.vals")->m_uiExtent, 16u);
    EXPECT_EQ(Values<double>(pInstance->Property(".xform/.vals"), 0),
              std::vector<double>(adMatrix, adMatrix + 16));
    EXPECT_NE(pInstance->Property(".xform/.isNotConstantIdentity"), nullptr);
    // For a transform that is always the identity the property is left out altogether, so its
    // absence carries the meaning.
    EXPECT_EQ(cRead.Find("/Still")->Property(".xform/.isNotConstantIdentity"), nullptr);
}

// Curves that first exist at the third sample: two empty samples (no points, no counts, no widths),
// then points with one width each in vertex scope.
TEST(AbcGeom, CurvesWithWidthsAfterEmptySamples)
{
    COgawaMemoryOutput cOutput;
    OArchive cArchive;
    ASSERT_TRUE(cArchive.open(cOutput));
    const std::uint32_t uiTime = cArchive.addTimeSampling({0.04, 0.0});
    OCurves cCurves(cArchive.getTop(), "B_Spine");
    cCurves.setTimeSampling(uiTime);
    const std::vector<float> vNone;
    const std::vector<std::int32_t> vNoCounts;
    for (int i = 0; i < 2; ++i)
    {
        SCurvesSample sEmpty;
        // Set with an empty vector counts as given, with no values. That differs from not calling
        // Set, which leaves the array out of the sample.
        sEmpty.m_sPositions.Set(vNone);
        sEmpty.m_sVertexCounts.Set(vNoCounts);
        ASSERT_TRUE(cCurves.set(sEmpty));
    }
    const std::vector<float> vP = {0, 0, 0, 0, 0, 1};
    const std::vector<std::int32_t> vCounts = {2};
    const std::vector<float> vWidths = {0.5f, 0.25f};
    SCurvesSample sSample;
    sSample.m_sPositions.Set(vP);
    sSample.m_sVertexCounts.Set(vCounts);
    // Widths appear for the first time in the third sample, one for each of the two points.
    sSample.m_sWidths.Set(vWidths);
    ASSERT_TRUE(cCurves.set(sSample));
    ASSERT_TRUE(cArchive.close()) << cArchive.getError();
    dvreaders::CAlembicArchive cRead;
    ASSERT_TRUE(Read(cOutput.GetBytes(), cRead));
    const dvreaders::SAlembicObject* pCurves = cRead.Find("B_Spine");
    ASSERT_NE(pCurves, nullptr);
    const dvreaders::SAlembicProperty* pWidths = pCurves->Property(".geom/width");
    ASSERT_NE(pWidths, nullptr);
    EXPECT_EQ(pWidths->m_sMetadata.Value("geoScope"), "vtx");
    // Only one sample had widths, yet three are counted: the writer has to fill in empty samples
    // for the two before it, so that the widths stay in step with the positions.
    ASSERT_EQ(pWidths->m_uiSampleCount, 3u);
    ASSERT_EQ(pCurves->Property(".geom/P")->m_uiSampleCount, 3u);
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(Values<float>(pCurves->Property(".geom/P"), i).empty());
        EXPECT_TRUE(Values<std::int32_t>(pCurves->Property(".geom/nVertices"), i).empty());
        EXPECT_TRUE(Values<float>(pWidths, i).empty());
    }
    EXPECT_EQ(Values<float>(pWidths, 2), vWidths);
    EXPECT_EQ(Values<std::int32_t>(pCurves->Property(".geom/nVertices"), 2), vCounts);
}
} // namespace
