/*
 * Turns leaf references and batch spines into Alembic objects. The reference meshes have to be
 * written first, because that pass fills the mesh collection, the name list and the refused keys
 * that the pass over each batch's references reads. That second pass makes either one transform
 * per leaf or one point cloud per material, both from the same placement calculation. Spines are
 * written frame by frame into a curve object the caller hands in, with empty samples filling the
 * frames it missed. A failing step leaves its reason in m_strError and returns false, and objects
 * written before it are not taken back.
 */
#include "export/alembic/CAlembicExporter.h"

#include "export/alembic/AlembicSampleArrays.h"
#include "export/core/CTreeGeometryAnimation.h"
#include "framework/OrlFinite.h"
#include "framework/OrlString.h"
#include "framework/UninitialisedAllocator.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/alembic/AbcArchive.h"
#include "platform/alembic/AbcGeom.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <vector>

namespace
{
// Arrays whose every element the team writes, left unset when made.
template <typename T>
using TFilled = std::vector<T, SUninitialisedAllocator<T>>;

// The placement of a leaf reference in export axes: the chunk's turn and scale followed by the export
// transform, as rows of a matrix that points (row vectors) are multiplied by; and its position.
struct SPlacement
{
    float m_afRows[9] = {};
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
};

// The turn is applied first and the export matrix second, and the product is written transposed
// because the readers multiply row vectors. The leaf's scale touches the rows only, never the
// position. With no turn, an identity export matrix, scale 2, leaf position (5, 0, 0) and origin
// (1, 0, 0), the rows become (2, 0, 0), (0, 2, 0), (0, 0, 2) and the position (4, 0, 0).
SPlacement Placement(const STreeGeometryChunk& sChunk, const OrlMatrix3& mtxExport, const OrlVec3& vecOrigin)
{
    SPlacement sOut;
    OrlMatrix3 mtxTurn;
    const OrlVec4& vecRotation = sChunk.m_vecLeafRotation;
    mtxTurn.Rotate(OrlVec3(vecRotation.x, vecRotation.y, vecRotation.z), vecRotation.w);
    // Columns of the product are the images of the asset's axes; they are the rows written.
    const OrlMatrix3 mtx = mtxExport * mtxTurn;
    const float fScale = sChunk.m_fLeafScale;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sOut.m_afRows[3 * r + c] = mtx(c, r) * fScale;
    // The origin is subtracted before the export matrix is applied, so vecOrigin has to be given
    // in model axes and not in export axes.
    sOut.m_vecPosition = mtxExport * (sChunk.m_vecLeafPosition - vecOrigin);
    return sOut;
}

bool IsFinite(const SPlacement& s)
{
    // The leading :: is needed: inside this namespace the plain name would find the SPlacement
    // overload and hide the one for vectors.
    bool bFinite = ::IsFinite(s.m_vecPosition);
    for (const float f : s.m_afRows)
        bFinite = bFinite && std::isfinite(f);
    return bFinite;
}

// The reference mesh of a placement: a reference of no written mesh (an identifier of 0 or less, a kind
// other than a leaf) takes the first.
std::uint32_t MeshIndex(const std::map<SLeafRefKey, std::int32_t>& mapIndex, const STreeGeometryChunk& sChunk)
{
    // The number found is later used as an index into m_vRefNames, so the map has to number the
    // meshes in the order in which ExportLeafRefMeshes adds their names. The fallback 0 is a
    // usable index only when at least one name exists, which the caller checks before it calls.
    const auto it = mapIndex.find(SLeafRefKey::Of(sChunk));
    return it != mapIndex.end() ? static_cast<std::uint32_t>(it->second) : 0u;
}
} // namespace

// Makes one mesh per collected leaf reference under a common group and remembers its name and
// object. It belongs before ExportLeafReferences, which takes mesh names, indices and refused keys
// from the members set here. After a failure those members hold just the meshes finished so far.
bool CTreeGeometryAlembicExporter::ExportLeafRefMeshes(dvabc::OObject& cTop, std::set<std::string>& setTop)
{
    m_mapRefObjects.clear();
    m_vRefNames.clear();
    CTreeModel* pModel = m_pGeometry->GetModel();
    // Colours are left out only when a model is present and declines them; a geometry without a
    // model gets them.
    const bool bColors = pModel == nullptr || pModel->ComputeVertexColors();
    m_sLeafMeshes = CollectLeafReferenceMeshes(
        *m_pGeometry, pModel != nullptr ? pModel->GetAssets() : nullptr, "Alembic export");
    dvabc::OXform cGroup(cTop, UniqueName("LeafMeshes", setTop));
    if (!cGroup.valid())
    {
        m_strError = "the object \"LeafMeshes\" could not be made.";
        return false;
    }
    // These names have to differ only among the children of the group, so they get a set of their
    // own and leave setTop to the top-level objects.
    std::set<std::string> setNames;
    for (const SLeafReferenceMesh& sRef : m_sLeafMeshes.m_vMeshes)
    {
        const std::string strName = UniqueName(ObjectName(sRef.m_strName), setNames);
        auto pMesh = std::make_unique<dvabc::OPolyMesh>(cGroup.getObject(), strName);
        if (!pMesh->valid())
        {
            m_strError = "the leaf mesh \"" + strName + "\" could not be made.";
            return false;
        }
        const std::vector<SMeshAssetVertex>& vVertices = sRef.m_pLod->m_vVertices;
        const auto nVertices = static_cast<long long>(vVertices.size());
        const auto nTriangles = static_cast<long long>(sRef.m_vTriangles.size() / 3);
        // The arrays get their full size before the loops, so that each iteration writes slots
        // found from its own index and the threads need no lock. Vertex 4, for example, owns
        // floats 12 to 14 of the points and 8 to 9 of the texture coordinates.
        std::vector<float> vPoints(3 * vVertices.size());
        std::vector<float> vNormals(3 * vVertices.size());
        std::vector<float> vColors(3 * vVertices.size());
        std::vector<float> vTexCoords(2 * vVertices.size());
        std::vector<std::int32_t> vIndices(sRef.m_vTriangles.size());
        std::vector<std::int32_t> vCounts(static_cast<std::size_t>(nTriangles), 3);
#pragma omp parallel for schedule(static) if (nVertices >= dvabcexport::c_nTeamFrom)
        for (long long i = 0; i < nVertices; ++i)
        {
            const auto u = static_cast<std::size_t>(i);
            const SMeshAssetVertex& sVertex = vVertices[u];
            const OrlVec2 vecUv = sRef.TexCoord(sVertex.m_vecTexCoords);
            for (std::size_t k = 0; k < 3; ++k)
            {
                vPoints[3 * u + k] = sVertex.m_vecPosition[static_cast<int>(k)];
                vNormals[3 * u + k] = sVertex.m_vecNormal[static_cast<int>(k)];
                vColors[3 * u + k] = sVertex.m_vecColor[static_cast<int>(k)];
            }
            vTexCoords[2 * u] = vecUv.x;
            vTexCoords[2 * u + 1] = vecUv.y;
        }
        // Corners in the reverse winding.
#pragma omp parallel for schedule(static) if (nTriangles >= dvabcexport::c_nTeamFrom)
        for (long long j = 0; j < nTriangles; ++j)
        {
            const auto u = static_cast<std::size_t>(j);
            // The first corner stays and the other two change places, so a triangle (0, 1, 2) is
            // written as (0, 2, 1). The vertex arrays keep their order, which is why the values
            // per vertex need no matching change.
            vIndices[3 * u] = sRef.m_vTriangles[3 * u];
            vIndices[3 * u + 1] = sRef.m_vTriangles[3 * u + 2];
            vIndices[3 * u + 2] = sRef.m_vTriangles[3 * u + 1];
        }
        if (bColors)
        {
            dvabc::OGeomParam cColor(pMesh->getArbGeomParams(), "color", true, dvabc::EGeomParamType::C3f,
                                     dvabc::GeometryScope::kVaryingScope, 0);
            if (!cColor.set(vColors.data(), vVertices.size()))
            {
                m_strError = "the colours of the leaf mesh \"" + strName + "\" could not be written.";
                return false;
            }
        }
        dvabc::SPolyMeshSample sSample;
        sSample.m_sPositions.Set(vPoints);
        sSample.m_sFaceIndices.Set(vIndices);
        sSample.m_sFaceCounts.Set(vCounts);
        sSample.m_sNormals.Set(vNormals);
        sSample.m_eNormalScope = dvabc::GeometryScope::kVaryingScope;
        sSample.m_sUVs.Set(vTexCoords);
        sSample.m_eUVScope = dvabc::GeometryScope::kVaryingScope;
        if (!pMesh->set(sSample))
        {
            m_strError = "the leaf mesh \"" + strName + "\" could not be written.";
            return false;
        }
        // One face set per material of the export: the mesh's own holds every triangle, the others the
        // first alone.
        std::vector<std::int32_t> vAll(static_cast<std::size_t>(nTriangles));
        for (std::size_t j = 0; j < vAll.size(); ++j)
            vAll[j] = static_cast<std::int32_t>(j);
        // A mesh without triangles gets an empty list, since face 0 would not exist. As an
        // example, take a mesh of four triangles whose key names material 3, in an export with
        // materials 3 and 7: the set of material 3 holds {0, 1, 2, 3} and the set of material 7
        // holds {0}.
        const std::vector<std::int32_t> vFirst =
            nTriangles > 0 ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{};
        std::set<std::string> setSets;
        for (const auto& [nMaterial, sMaterial] : m_pGeometry->m_mapMaterials)
        {
            const std::string strSet = ObjectName(sMaterial.m_strName + "SG");
            // The names are compared after ObjectName has been applied, because that is the form
            // the face sets carry. The set starts empty for each mesh, so the same material may
            // appear again under the next one.
            if (!setSets.insert(strSet).second)
            {
                m_strError = "two materials of the export are both named \"" + sMaterial.m_strName + "\".";
                return false;
            }
            dvabc::OFaceSet& cSet = pMesh->createFaceSet(strSet);
            // The order matters: the material is assigned only to a valid face set, and the faces
            // are written only once the assignment has succeeded.
            if (!cSet.valid() ||
                !dvabc::addMaterialAssignment(cSet.getObject(), "/Materials/" + sMaterial.m_strName) ||
                !cSet.set(nMaterial == sRef.m_sKey.m_nMaterial ? vAll : vFirst))
            {
                m_strError = "the face set \"" + strSet + "\" of the leaf mesh \"" + strName +
                             "\" could not be written.";
                return false;
            }
        }
        // Name and object are recorded only after the mesh and all its face sets are written. The
        // name's place in the list is what the points of a cloud refer to, so names must not be
        // sorted or skipped here. The map takes ownership of the mesh, and pMesh is empty
        // afterwards.
        m_vRefNames.push_back(strName);
        m_mapRefObjects[sRef.m_sKey] = std::move(pMesh);
    }
    return true;
}

// Works through the batch's references one material at a time: drops those without a mesh,
// computes the placements in parallel, checks them, and then writes a group of transforms or a
// point cloud. The archive is touched only from the serial parts of the function; the parallel
// loops just fill arrays.
bool CTreeGeometryAlembicExporter::ExportLeafReferences(const STreeGeometryBatch& sBatch,
                                                        dvabc::OObject& cParent,
                                                        std::set<std::string>& setChildren)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    const bool bExtras = sOptions.CacheExtraAttributes;
    // Any setting other than particles leads to one transform object per leaf.
    const bool bParticles = sOptions.CacheAlembicLeafRefs == SExportOptions::ALEMBIC_LEAF_REF_PARTICLES;
    const std::string strBatch = ObjectName(sBatch.m_strName);
    std::vector<std::string> vPaths;
    if (bExtras)
    {
        for (const CExportHierarchy::SEntry& sEntry : m_cHierarchy.m_vEntries)
            vPaths.push_back(sEntry.m_strPath);
    }
    for (const auto& entry : sBatch.m_mapLeafReferences)
    {
        // Named, not bound: the parallel loop below reads the list, and a structured binding cannot be
        // captured there.
        const auto uiMaterial = entry.first;
        const auto& vChunks = entry.second;
        // A material the export does not know takes the default material's (empty) name; the map is
        // only read.
        const auto itMaterial = m_pGeometry->m_mapMaterials.find(static_cast<int>(uiMaterial));
        const std::string strMaterial =
            itMaterial != m_pGeometry->m_mapMaterials.end() ? itMaterial->second.m_strName : std::string();
        const std::string strPrefix = strBatch + "_" + ObjectName(strMaterial);
        // References without a mesh to show are left out; the others keep their list order. When none is
        // left out (no key was refused and no entry is empty), the list is placed as it is.
        const std::set<SLeafRefKey>& setRefused = m_sLeafMeshes.m_setRefused;
        const bool bAll =
            setRefused.empty() && std::find(vChunks.begin(), vChunks.end(), nullptr) == vChunks.end();
        std::vector<const STreeGeometryChunk*> vKept;
        if (!bAll)
        {
            const auto nChunks = static_cast<long long>(vChunks.size());
            // One byte per reference, not a vector of bool: neighbouring bits of the latter share
            // a byte, and threads writing them side by side would overwrite each other's results.
            TFilled<std::uint8_t> vKeep(vChunks.size());
#pragma omp parallel for schedule(static) if (nChunks >= dvabcexport::c_nTeamFrom)
            for (long long i = 0; i < nChunks; ++i)
            {
                const STreeGeometryChunk* pChunk = vChunks[static_cast<std::size_t>(i)];
                vKeep[static_cast<std::size_t>(i)] =
                    pChunk != nullptr && setRefused.count(SLeafRefKey::Of(*pChunk)) == 0 ? 1 : 0;
            }
            vKept.reserve(vChunks.size());
            // The kept pointers are gathered serially so that they stay in list order. Flags of 1,
            // 0, 1 leave the first and the third reference, at places 0 and 1.
            for (std::size_t i = 0; i < vChunks.size(); ++i)
            {
                if (vKeep[i] != 0)
                    vKept.push_back(vChunks[i]);
            }
        }
        // This points into vChunks or vKept without copying, so neither list may change while the
        // placements are being computed and written. From here on no pointer in it is null.
        const STreeGeometryChunk* const* ppPlaced = bAll ? vChunks.data() : vKept.data();
        const std::size_t uiCount = bAll ? vChunks.size() : vKept.size();
        // Leaving before UniqueName is called means that a material with nothing to show makes no
        // empty group and uses up no name in setChildren.
        if (uiCount == 0)
            continue;
        const std::string strGroup = UniqueName(strPrefix + "_Group", setChildren);
        // The reference mesh of each point (MeshIndex).
        const bool bMeshes = bParticles && !m_vRefNames.empty();
        // The vector stays empty unless points with mesh names are written, and the code that
        // makes the keys uses that emptiness as its test.
        std::vector<std::uint32_t> vMeshes(bMeshes ? uiCount : 0);
        const std::map<SLeafRefKey, std::int32_t>& mapIndex = m_sLeafMeshes.m_mapIndex;
        const auto nCount = static_cast<long long>(uiCount);
        // Relative to the batch's pivot, or in model space like the points of a growing tree, whose
        // transforms stay at rest.
        const OrlVec3 vecOrigin = sOptions.AnimationGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : sBatch.m_vecPivot;
        int nNonFinite = 0;
        // The instances' placements; a point cloud's go straight into its arrays instead, in pieces, each
        // with the box of its points, joined in order.
        TFilled<SPlacement> vPlacements(bParticles ? 0 : uiCount);
        TFilled<std::uint64_t> vIds(bParticles ? uiCount : 0);
        TFilled<float> vPositions(bParticles ? 3 * uiCount : 0);
        TFilled<float> vTransforms(bParticles ? 9 * uiCount : 0);
        // The division rounds up so that a last, partly filled piece gets a box too. If a piece
        // held 100 points, 250 references would give (250 + 99) / 100 = 3 boxes.
        std::vector<dvabcexport::SBox> vBoxes(
            bParticles ? (uiCount + dvabcexport::c_nBoxPoints - 1) / dvabcexport::c_nBoxPoints : 0);
        if (bParticles)
        {
            const auto nPieces = static_cast<long long>(vBoxes.size());
#pragma omp parallel for schedule(static) reduction(+ : nNonFinite) if (nPieces > 1)
            // The pieces have a fixed size that does not depend on the number of threads, so the
            // boxes are cut and joined the same way on every machine. Each piece writes only its
            // own box and its own range of the arrays. With 100 points to a piece and 250
            // references, the last piece runs from 200 up to, but not including, 250.
            for (long long p = 0; p < nPieces; ++p)
            {
                dvabcexport::SBox& sBox = vBoxes[static_cast<std::size_t>(p)];
                const std::size_t uiEnd =
                    std::min(uiCount, static_cast<std::size_t>(p + 1) * dvabcexport::c_nBoxPoints);
                for (std::size_t u = static_cast<std::size_t>(p) * dvabcexport::c_nBoxPoints; u < uiEnd; ++u)
                {
                    const SPlacement s = Placement(*ppPlaced[u], mtx, vecOrigin);
                    nNonFinite += IsFinite(s) ? 0 : 1;
                    // The id is the place in the list of kept references. It starts again at 0 for
                    // each material, so it tells points apart only within one cloud.
                    vIds[u] = u;
                    // The box grows by the leaf's position alone; the extent of the mesh shown
                    // there is not part of it.
                    sBox.Add(s.m_vecPosition);
                    vPositions[3 * u] = s.m_vecPosition.x;
                    vPositions[3 * u + 1] = s.m_vecPosition.y;
                    vPositions[3 * u + 2] = s.m_vecPosition.z;
                    for (std::size_t k = 0; k < 9; ++k)
                        vTransforms[9 * u + k] = s.m_afRows[k];
                    if (bMeshes)
                        vMeshes[u] = MeshIndex(mapIndex, *ppPlaced[u]);
                }
            }
        }
        else
        {
#pragma omp parallel for schedule(static) reduction(+ : nNonFinite) if (nCount >= dvabcexport::c_nTeamFrom)
            for (long long i = 0; i < nCount; ++i)
            {
                const auto u = static_cast<std::size_t>(i);
                vPlacements[u] = Placement(*ppPlaced[u], mtx, vecOrigin);
                nNonFinite += IsFinite(vPlacements[u]) ? 0 : 1;
            }
        }
        // The loops only count bad placements, because a parallel loop cannot be left with a
        // return. The test comes before the group or cloud of this material is made, so no object
        // is started for placements that would be refused.
        if (nNonFinite != 0)
        {
            m_strError = "leaf references of the batch \"" + sBatch.m_strName +
                         "\" hold placements that are "
                         "not numbers.";
            return false;
        }
        std::vector<std::uint32_t> vEntries;
        std::vector<std::uint16_t> vLevels;
        if (bExtras)
        {
            // This loop stays serial because HierarchyIndex may add an entry to m_cHierarchy. For
            // the same reason the level is looked up after the call, and by index.
            for (std::size_t u = 0; u < uiCount; ++u)
            {
                const STreeGeometryChunk* pChunk = ppPlaced[u];
                const std::int32_t nEntry = HierarchyIndex(SChunkIdentity::Of(*pChunk));
                vEntries.push_back(static_cast<std::uint32_t>(nEntry));
                vLevels.push_back(static_cast<std::uint16_t>(
                    m_cHierarchy.m_vEntries[static_cast<std::size_t>(nEntry)].m_nLevel));
            }
            // The default entry may just have been made.
            vPaths.clear();
            for (const CExportHierarchy::SEntry& sEntry : m_cHierarchy.m_vEntries)
                vPaths.push_back(sEntry.m_strPath);
        }

        if (!bParticles)
        {
            dvabc::OXform cGroup(cParent, strGroup);
            if (!cGroup.valid())
            {
                m_strError = "the object \"" + strGroup + "\" could not be made.";
                return false;
            }
            // The instances' names differ in their numbers alone: none can be a sibling's.
            // One name filled again for each instance: its prefix and number.
            std::string strName = strBatch + "_" + ObjectName(strMaterial) + "_Instance_";
            const std::size_t nPrefix = strName.size();
            for (std::size_t i = 0; i < uiCount; ++i)
            {
                char acNumber[24];
                // 24 characters are enough for the largest 64-bit number, which has 20 digits, so
                // the conversion cannot run out of room and its error code needs no test. It
                // writes no terminating zero, hence the append with an explicit end.
                const std::to_chars_result sNumber = std::to_chars(acNumber, acNumber + sizeof(acNumber), i);
                // Cutting back to the prefix removes the previous number first; without it,
                // instance 1 would end in "01" instead of "1".
                strName.resize(nPrefix);
                strName.append(acNumber, sNumber.ptr);
                dvabc::OXform cInstance(cGroup.getObject(), strName, dvabc::OXform::ENewName::kKnownNew);
                if (!cInstance.valid())
                {
                    m_strError = "the object \"" + strName + "\" could not be made.";
                    return false;
                }
                cInstance.setTimeSampling(m_uiTimeSampling);
                if (bExtras)
                {
                    dvabc::OCompoundProperty cParams = cInstance.getArbGeomParams();
                    const auto eConstant = dvabc::GeometryScope::kConstantScope;
                    dvabc::OGeomParam cPath(cParams, "hierarchy", true, dvabc::EGeomParamType::String,
                                            eConstant, m_uiTimeSampling);
                    dvabc::OGeomParam cLevel(cParams, "hierarchy_level", false, dvabc::EGeomParamType::UInt16,
                                             eConstant, m_uiTimeSampling);
                    // All instances pass the same list of paths and differ in the single index
                    // that picks their own entry from it.
                    if (!cPath.setStrings(vPaths, {vEntries[i]}) || !cLevel.set(&vLevels[i], 1))
                    {
                        m_strError = "the hierarchy of \"" + strName + "\" could not be written.";
                        return false;
                    }
                }
                const SPlacement& s = vPlacements[i];
                // A 4 by 4 matrix for row vectors: the turn and scale fill the upper left 3 by 3
                // part, and the position goes into the last row, elements 12 to 14. Row 1, column
                // 2 is element 5 of the placement and element 6 here. The last column keeps its
                // zeros except for the final 1.
                double adMatrix[16] = {};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        adMatrix[4 * r + c] = static_cast<double>(s.m_afRows[3 * r + c]);
                adMatrix[12] = static_cast<double>(s.m_vecPosition.x);
                adMatrix[13] = static_cast<double>(s.m_vecPosition.y);
                adMatrix[14] = static_cast<double>(s.m_vecPosition.z);
                adMatrix[15] = 1.0;
                dvabc::XformSample sSample;
                sSample.setMatrix(adMatrix);
                if (!cInstance.set(sSample))
                {
                    m_strError = "the placement of \"" + strName + "\" could not be written.";
                    return false;
                }
            }
            // The rest of the loop body is for point clouds only, whose arrays are empty in this
            // mode.
            continue;
        }

        dvabc::OPoints cPoints(cParent, strGroup);
        if (!cPoints.valid())
        {
            m_strError = "the object \"" + strGroup + "\" could not be made.";
            return false;
        }
        cPoints.setTimeSampling(m_uiTimeSampling);
        const auto eVarying = dvabc::GeometryScope::kVaryingScope;
        dvabc::OCompoundProperty cParams = cPoints.getArbGeomParams();
        dvabc::OGeomParam cTransform(cParams, "transform", false, dvabc::EGeomParamType::M33f, eVarying,
                                     m_uiTimeSampling);
        const dvabcexport::SBox sBounds = dvabcexport::Join(vBoxes);
        dvabc::SPointsSample sSample;
        sSample.m_sPositions.Set(vPositions.data(), vPositions.size());
        sSample.m_sIds.Set(vIds.data(), vIds.size());
        // The sample refers to the array inside sBounds, so sBounds has to live until the sample
        // has been written.
        sSample.m_pBounds = sBounds.m_adBox;
        dvabc::SSampleKey sTransformKey;
        dvabc::SSampleKey sMeshKey;
        // The transforms' key, of the largest array, is made behind while the points and their ids (whose
        // keys the team makes first) are written.
        dvabcexport::CKeysBehind cTransformKey(
            {{vTransforms.data(), vTransforms.size() * sizeof(float), &sTransformKey}});
        // These keys are written straight into the sample, so MakeKeys has to come before the
        // sample is handed to cPoints.
        std::vector<dvabcexport::SKeyJob> vJobs = {
            {vPositions.data(), vPositions.size() * sizeof(float), &sSample.m_sPositions.m_sKey},
            {vIds.data(), vIds.size() * sizeof(std::uint64_t), &sSample.m_sIds.m_sKey}};
        if (!vMeshes.empty())
            vJobs.push_back({vMeshes.data(), vMeshes.size() * sizeof(std::uint32_t), &sMeshKey});
        dvabcexport::MakeKeys(vJobs);
        bool bSet = cPoints.set(sSample);
        // The wait happens even when writing the points has failed, since the work behind still
        // uses local variables that a return would destroy. Only after it may sTransformKey be
        // read.
        cTransformKey.Wait();
        bSet = bSet && cTransform.set(vTransforms.data(), uiCount, {}, sTransformKey, dvabc::SSampleKey());
        if (bSet && bExtras)
        {
            dvabc::OGeomParam cPath(cParams, "hierarchy", true, dvabc::EGeomParamType::String, eVarying,
                                    m_uiTimeSampling);
            dvabc::OGeomParam cLevel(cParams, "hierarchy_level", false, dvabc::EGeomParamType::UInt16,
                                     eVarying, m_uiTimeSampling);
            bSet = cPath.setStrings(vPaths, vEntries) && cLevel.set(vLevels.data(), vLevels.size());
        }
        // In this mode a non-empty name list means that vMeshes was filled above, with one index
        // per point. Without any reference mesh the cloud is written with no "mesh" property at
        // all.
        if (bSet && !m_vRefNames.empty())
        {
            dvabc::OGeomParam cMesh(cParams, "mesh", true, dvabc::EGeomParamType::String, eVarying,
                                    m_uiTimeSampling);
            bSet = sMeshKey.m_bSet ? cMesh.setStrings(m_vRefNames, vMeshes, sMeshKey)
                                   : cMesh.setStrings(m_vRefNames, vMeshes);
        }
        if (!bSet)
        {
            m_strError = "the point cloud \"" + strGroup + "\" could not be written.";
            return false;
        }
    }
    return true;
}

// Adds samples without any curve until the object holds uiSamples of them. A curve made at frame 3
// has none yet and gets three, at indices 0 to 2, so the caller's next sample lands at index 3. An
// object that already holds enough is left alone.
bool CTreeGeometryAlembicExporter::PadSpine(dvabc::OCurves& cCurves, std::uint32_t uiSamples)
{
    static const std::vector<float> c_vNone;
    static const std::vector<std::int32_t> c_vNoCounts;
    dvabc::SCurvesSample sEmpty;
    sEmpty.m_sPositions.Set(c_vNone);
    sEmpty.m_sVertexCounts.Set(c_vNoCounts);
    while (cCurves.getNumSamples() < uiSamples)
    {
        if (!cCurves.set(sEmpty))
        {
            m_strError = "an empty sample of a spine curve could not be written.";
            return false;
        }
    }
    return true;
}

// The caller keeps cCurves from frame to frame. An invalid one is created here, named and given
// its hierarchy entry; later calls only add samples. For sample index and frame to agree, a batch
// should be exported once per frame, in rising order.
bool CTreeGeometryAlembicExporter::ExportSpine(const STreeGeometryBatch& sBatch, dvabc::OObject& cParent,
                                               dvabc::OCurves& cCurves, std::set<std::string>& setChildren)
{
    const SExportOptions& sOptions = m_pGeometry->m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    if (!cCurves.valid())
    {
        const std::string strName = UniqueName(ObjectName(sBatch.m_strName) + "_Spine", setChildren);
        cCurves = dvabc::OCurves(cParent, strName);
        if (!cCurves.valid())
        {
            m_strError = "the spine of the batch \"" + sBatch.m_strName + "\" could not be made.";
            return false;
        }
        cCurves.setTimeSampling(m_uiTimeSampling);
        if (sOptions.CacheExtraAttributes)
        {
            // The entry of the chunk whose spine the batch took.
            SChunkIdentity sOwner;
            for (const STreeGeometryChunk* pChunk : sBatch.m_vecChunks)
            {
                if (pChunk != nullptr && pChunk->m_pSpine != nullptr && !pChunk->m_pSpine->empty())
                {
                    sOwner = SChunkIdentity::Of(*pChunk);
                    break;
                }
            }
            // The index is fetched before the paths are copied, because the call may add an entry
            // and the index would then lie beyond the end of an older copy.
            const std::int32_t nEntry = HierarchyIndex(sOwner);
            std::vector<std::string> vPaths;
            for (const CExportHierarchy::SEntry& sEntry : m_cHierarchy.m_vEntries)
                vPaths.push_back(sEntry.m_strPath);
            const std::uint16_t uiLevel = static_cast<std::uint16_t>(
                m_cHierarchy.m_vEntries[static_cast<std::size_t>(nEntry)].m_nLevel);
            dvabc::OCompoundProperty cParams = cCurves.getArbGeomParams();
            const auto eConstant = dvabc::GeometryScope::kConstantScope;
            dvabc::OGeomParam cPath(cParams, "hierarchy", true, dvabc::EGeomParamType::String, eConstant,
                                    m_uiTimeSampling);
            dvabc::OGeomParam cLevel(cParams, "hierarchy_level", false, dvabc::EGeomParamType::UInt16,
                                     eConstant, m_uiTimeSampling);
            // Written only when the curve object is made, so the hierarchy has one sample however
            // many frames the spine gets.
            if (!cPath.setStrings(vPaths, {static_cast<std::uint32_t>(nEntry)}) || !cLevel.set(&uiLevel, 1))
            {
                m_strError =
                    "the hierarchy of the spine of \"" + sBatch.m_strName + "\" could not be written.";
                return false;
            }
        }
    }
    // A curve first reached at a later frame (or missing from some frames of a growth) holds nothing at
    // the frames before, so that its sample index is the frame like every other object's.
    if (!PadSpine(cCurves, static_cast<std::uint32_t>(m_nFrame)))
        return false;

    const std::size_t uiCount = sBatch.m_vecSpine.size();
    std::vector<OrlVec3> vAnimated;
    // The loop below reads one animated point for each point of sBatch.m_vecSpine, so a successful
    // ComputeSpine has to deliver at least that many.
    if (!m_pAnimation->ComputeSpine(sBatch, vAnimated))
    {
        m_strError = "the spine of the batch \"" + sBatch.m_strName + "\" could not be computed.";
        return false;
    }
    // Growing spines stay in model space; the others are relative to the batch's pivot.
    const OrlVec3 vecOrigin = sOptions.AnimationGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : sBatch.m_vecPivot;
    const float fScale = m_pGeometry->GetScale();
    std::vector<float> vPoints(3 * uiCount);
    std::vector<float> vWidths(uiCount);
    const auto nCount = static_cast<long long>(uiCount);
    int nNonFinite = 0;
#pragma omp parallel for schedule(static) reduction(+ : nNonFinite) if (nCount >= dvabcexport::c_nTeamFrom)
    for (long long i = 0; i < nCount; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        const OrlVec3 vec = mtx * (vAnimated[u] - vecOrigin);
        vPoints[3 * u] = vec.x;
        vPoints[3 * u + 1] = vec.y;
        vPoints[3 * u + 2] = vec.z;
        // Positions come from the animation, but widths come from the batch's stored spine. A
        // width is a length and not a point, so it takes the export's scale factor and does not
        // pass through the matrix.
        vWidths[u] = fScale * sBatch.m_vecSpine[u].m_afValues[6];
        // A point counts once even if both its position and its width are bad; only whether the
        // total is zero matters.
        nNonFinite += IsFinite(vec) && std::isfinite(vWidths[u]) ? 0 : 1;
    }
    if (nNonFinite != 0)
    {
        m_strError = "the spine of the batch \"" + sBatch.m_strName + "\" holds values that are not numbers.";
        return false;
    }
    // All points form a single curve. A spine without points is thus written as one curve of
    // length 0, unlike the samples from PadSpine, which hold no curve.
    const std::vector<std::int32_t> vCounts = {static_cast<std::int32_t>(uiCount)};
    dvabc::SCurvesSample sSample;
    sSample.m_sPositions.Set(vPoints);
    sSample.m_sVertexCounts.Set(vCounts);
    sSample.m_eType = dvabc::CurveType::kLinear;
    sSample.m_eWrap = dvabc::CurvePeriodicity::kNonPeriodic;
    sSample.m_sWidths.Set(vWidths);
    if (!cCurves.set(sSample))
    {
        m_strError = "the spine of the batch \"" + sBatch.m_strName + "\" could not be written.";
        return false;
    }
    return true;
}
