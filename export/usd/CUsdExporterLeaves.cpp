/*
 * Writes leaves that refer to library meshes as USD point instancing. ExportLeafRefMeshes makes
 * one Mesh prim under LeafMeshes for each mesh, level and material key it can resolve, and records
 * its path in m_vPrototypes and its position there in m_mapPrototypeIndices. ExportLeafReferences
 * then turns the leaf chunks of one batch into positions, orientations, scales and prototype
 * indices on a PointInstancer. It finds prototypes only through that map, so the meshes must be
 * exported first: a leaf whose key has no entry is counted and left out.
 */
#include "export/usd/CUsdExporter.h"

#include "assets/CAssets.h"
#include "export/usd/CUsdExporterHierarchy.h"
#include "framework/OrlConsole.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "platform/usd/UsdLayer.h"
#include "platform/usd/UsdValue.h"

#include <cmath>
#include <string>
#include <vector>

using dvusd::CUsdPrim;

namespace
{
// The rotation of a column-vector matrix as (w, x, y, z), w not negative.
void QuaternionOf(const double a[3][3], double adOut[4])
{
    // The branch is chosen so that s, the divisor, stays well away from zero. The identity has
    // trace 3, so s = 4 and w = 1; a half turn about x has diagonal (1, -1, -1) and trace -1, so
    // the second branch gives s = 4, x = 1 and w = 0.
    double w, x, y, z;
    const double dTrace = a[0][0] + a[1][1] + a[2][2];
    if (dTrace > 0.0)
    {
        const double s = 2.0 * std::sqrt(dTrace + 1.0);
        w = 0.25 * s;
        x = (a[2][1] - a[1][2]) / s;
        y = (a[0][2] - a[2][0]) / s;
        z = (a[1][0] - a[0][1]) / s;
    }
    else if (a[0][0] > a[1][1] && a[0][0] > a[2][2])
    {
        const double s = 2.0 * std::sqrt(1.0 + a[0][0] - a[1][1] - a[2][2]);
        w = (a[2][1] - a[1][2]) / s;
        x = 0.25 * s;
        y = (a[0][1] + a[1][0]) / s;
        z = (a[0][2] + a[2][0]) / s;
    }
    else if (a[1][1] > a[2][2])
    {
        const double s = 2.0 * std::sqrt(1.0 + a[1][1] - a[0][0] - a[2][2]);
        w = (a[0][2] - a[2][0]) / s;
        x = (a[0][1] + a[1][0]) / s;
        y = 0.25 * s;
        z = (a[1][2] + a[2][1]) / s;
    }
    else
    {
        // Reached when z has the largest diagonal entry, ties included.
        const double s = 2.0 * std::sqrt(1.0 + a[2][2] - a[0][0] - a[1][1]);
        w = (a[1][0] - a[0][1]) / s;
        x = (a[0][2] + a[2][0]) / s;
        y = (a[1][2] + a[2][1]) / s;
        z = 0.25 * s;
    }
    // Rounding leaves the length slightly off 1, so it is divided out. A quaternion and its
    // negation are the same rotation, which is why the sign can be flipped freely to keep w from
    // being negative.
    const double dLength = std::sqrt(w * w + x * x + y * y + z * z);
    const double dSign = w < 0.0 ? -1.0 : 1.0;
    const double d = dLength > 0.0 ? dSign / dLength : 0.0;
    adOut[0] = w * d;
    adOut[1] = x * d;
    adOut[2] = y * d;
    adOut[3] = z * d;
}
} // namespace

// May be called again as new keys turn up: it only appends, so indices handed out earlier stay
// valid. The meshes keep the asset's own axes and size; the axis conversion and the scale come in
// per leaf, through the instancer.
void CTreeGeometryUSDExporter::ExportLeafRefMeshes(CUsdPrim& cRoot)
{
    CUsdPrim* pFolder = cRoot.FindChild("LeafMeshes");
    CUsdPrim& cFolder = pFolder != nullptr ? *pFolder : cRoot.DefineChild("LeafMeshes", "");
    CTreeModel* pModel = m_pGeometry->GetModel();
    CAssets* pAssets = pModel != nullptr ? pModel->GetAssets() : nullptr;
    const bool bColors = pModel == nullptr || pModel->ComputeVertexColors();

    // The keys this call adds, in key order, each with the first chunk that has it.
    for (const auto& [sKey, pChunk] : FirstLeafReferenceChunks(m_pGeometry->m_vecChunks))
    {
        // Failed keys are remembered as well as exported ones, so a missing mesh is warned about
        // once and not on each call.
        if (m_mapPrototypeIndices.count(sKey) != 0 || m_mapMissingMeshes.count(sKey) != 0)
            continue;
        const CAssets::SMesh* pRecord = pAssets != nullptr ? pAssets->FindMesh(sKey.m_nMesh) : nullptr;
        // A non-null pMesh implies that pRecord is non-null too, so the code after the next test
        // reads the record's name without checking again.
        const SMeshInfo* pMesh =
            pRecord != nullptr ? pAssets->GetMesh(static_cast<unsigned int>(sKey.m_nMesh)) : nullptr;
        // With three levels, only 0, 1 and 2 pass.
        if (pMesh == nullptr || sKey.m_nLod < 0 ||
            static_cast<std::size_t>(sKey.m_nLod) >= pMesh->m_vLods.size())
        {
            OrlWarning("USD export: the leaf references of mesh asset %d, level %d are left out: the model's "
                       "asset library has no such mesh level.\n",
                       sKey.m_nMesh, sKey.m_nLod);
            m_mapMissingMeshes[sKey] = true;
            continue;
        }
        const SMeshInfo::SLod& sLod = pMesh->m_vLods[static_cast<std::size_t>(sKey.m_nLod)];
        // A material number the geometry does not know still yields a name: 7 becomes
        // "Material_7".
        const auto itMaterial = m_pGeometry->m_mapMaterials.find(sKey.m_nMaterial);
        const std::string strMaterial = itMaterial != m_pGeometry->m_mapMaterials.end()
                                            ? itMaterial->second.m_strName
                                            : "Material_" + std::to_string(sKey.m_nMaterial);
        CUsdPrim& cMesh = cFolder.DefineChild(strMaterial + "_" + CleanLeafMeshName(pRecord->m_strName) +
                                                  "_lod" + std::to_string(sKey.m_nLod),
                                              "Mesh");
        cMesh.SetMetadata("instanceable", "true");
        cMesh.SetMetadata("hidden", "true");

        // The mesh is written once for all leaves of the key, so the first chunk's unwrap group
        // and texture offset stand for all of them.
        SChunkGroup sGroup;
        const bool bGroup = FindLeafUnwrapGroup(*m_pGeometry, *pChunk, sGroup);
        const std::size_t uiVertices = sLod.m_vVertices.size();
        // Sized in full beforehand so that each loop pass writes only its own slots and the passes
        // can run in parallel: vertex 2 fills points 6, 7 and 8 and texture coordinates 4 and 5.
        std::vector<float> vPoints(3 * uiVertices);
        std::vector<float> vNormals(3 * uiVertices);
        std::vector<float> vTexCoords(2 * uiVertices);
        std::vector<float> vColors(bColors ? 3 * uiVertices : 0);
        const long long nVertices = static_cast<long long>(uiVertices);
        const OrlVec2 vecOffset = pChunk->m_vecTexCoordOffset;
        // A level of a few thousand vertices is copied faster than threads start.
#pragma omp parallel for schedule(static) if (nVertices > 65536)
        for (long long i = 0; i < nVertices; ++i)
        {
            const auto u = static_cast<std::size_t>(i);
            const SMeshAssetVertex& sVertex = sLod.m_vVertices[u];
            for (int k = 0; k < 3; ++k)
            {
                // Reads the components by index from x, which relies on x, y and z lying next to
                // each other in memory.
                vPoints[3 * u + k] = (&sVertex.m_vecPosition.x)[k];
                vNormals[3 * u + k] = (&sVertex.m_vecNormal.x)[k];
                if (bColors)
                    vColors[3 * u + k] = (&sVertex.m_vecColor.x)[k];
            }
            // The offset is added before the group places the coordinate; without a group the
            // asset's coordinates go out unchanged, with no offset.
            const OrlVec2 vecUv =
                bGroup ? PlaceTexCoord(sGroup, sVertex.m_vecTexCoords + vecOffset) : sVertex.m_vecTexCoords;
            vTexCoords[2 * u] = vecUv.x;
            vTexCoords[2 * u + 1] = vecUv.y;
        }

        // The triangles, then the quads (one whose last two corners are equal is a triangle); a face
        // naming a vertex the level does not hold is dropped.
        std::vector<std::int32_t> vCounts;
        std::vector<std::int32_t> vIndices;
        std::size_t uiDropped = 0;
        // Checks all corners before appending any, so a dropped face leaves nothing behind and the
        // counts always add up to the number of indices.
        const auto fnFace = [&](const int* pCorners, int nCorners)
        {
            for (int k = 0; k < nCorners; ++k)
            {
                if (pCorners[k] < 0 || static_cast<std::size_t>(pCorners[k]) >= uiVertices)
                {
                    ++uiDropped;
                    return;
                }
            }
            vIndices.insert(vIndices.end(), pCorners, pCorners + nCorners);
            vCounts.push_back(nCorners);
        };
        // An incomplete triple at the end is ignored: seven entries give two triangles.
        for (std::size_t i = 0; i + 3 <= sLod.m_vTriangles.size(); i += 3)
            fnFace(&sLod.m_vTriangles[i], 3);
        // Corners 4, 5, 6, 6 are written as the triangle 4, 5, 6.
        for (std::size_t i = 0; i + 4 <= sLod.m_vQuads.size(); i += 4)
            fnFace(&sLod.m_vQuads[i], sLod.m_vQuads[i + 2] == sLod.m_vQuads[i + 3] ? 3 : 4);
        if (uiDropped != 0)
            OrlWarning("USD export: %zu faces of mesh asset \"%s\", level %d name vertices it does not have; "
                       "they are left out.\n",
                       uiDropped, pRecord->m_strName.c_str(), sKey.m_nLod);
        // Taken before vCounts is moved away below; the material subset still needs it.
        const std::int32_t nFaces = static_cast<std::int32_t>(vCounts.size());

        cMesh.Attribute("faceVertexCounts", "int[]").SetDefault(dvusd::IntNumbers(std::move(vCounts)));
        cMesh.Attribute("faceVertexIndices", "int[]").SetDefault(dvusd::IntNumbers(std::move(vIndices)));
        cMesh.Attribute("normals", "normal3f[]").SetDefault(dvusd::FloatNumbers(std::move(vNormals), 3));
        cMesh.Attribute("normals", "normal3f[]").SetInterpolation("vertex");
        cMesh.Attribute("points", "point3f[]").SetDefault(dvusd::FloatNumbers(std::move(vPoints), 3));
        dvusd::SUsdAttribute& sSt = cMesh.Attribute("primvars:st", "texCoord2f[]");
        sSt.SetDefault(dvusd::FloatNumbers(std::move(vTexCoords), 2));
        sSt.SetInterpolation("vertex");
        if (bColors)
        {
            dvusd::SUsdAttribute& sColor = cMesh.Attribute("primvars:color", "color3f[]");
            sColor.SetDefault(dvusd::FloatNumbers(std::move(vColors), 3));
            sColor.SetInterpolation("vertex");
        }
        // A game engine binds its leaf meshes itself; the plain stage binds them to their material.
        if (!m_bGame)
        {
            CUsdPrim& cSubset = cMesh.DefineChild(strMaterial + "SG", "GeomSubset");
            cSubset.Attribute("elementType", "token", true).SetDefault("\"face\"");
            cSubset.Attribute("familyName", "token", true).SetDefault("\"materialBind\"");
            // The subset covers the whole mesh, so it lists each written face from 0 to nFaces -
            // 1; dropped faces have no number.
            std::vector<std::int32_t> vFaces(static_cast<std::size_t>(nFaces));
            for (std::int32_t n = 0; n < nFaces; ++n)
                vFaces[static_cast<std::size_t>(n)] = n;
            cSubset.Attribute("indices", "int[]").SetDefault(dvusd::IntNumbers(std::move(vFaces)));
            // The binding is made only if the material is already in m_mapMaterials now, since
            // later calls skip this key. Otherwise the subset stays unbound.
            const auto itPrim = m_mapMaterials.find(sKey.m_nMaterial);
            if (itPrim != m_mapMaterials.end())
            {
                cSubset.ApplySchema("MaterialBindingAPI");
                cSubset.SetRelationship("material:binding", itPrim->second);
            }
        }
        // The size before the append is the new path's position: with two prototypes present, this
        // one gets index 2. The two statements must keep this order.
        m_mapPrototypeIndices[sKey] = static_cast<int>(m_vPrototypes.size());
        m_vPrototypes.push_back(cMesh.GetPath());
    }
}

// Builds four parallel arrays with one entry per leaf that is kept, so a leaf must be rejected
// before its first append. sData.m_pPrim must be set, as the instancer is defined beneath it.
void CTreeGeometryUSDExporter::ExportLeafReferences(const STreeGeometryBatch& sBatch, SMeshData& sData)
{
    const SExportOptions& sOptions = m_sOptions;
    const OrlMatrix3& mtx = m_pGeometry->m_mtxAxisConversion;
    // The export transform without its scale: each row carries the scale of its export axis.
    double adTurn[3][3];
    for (int r = 0; r < 3; ++r)
    {
        // Dividing by the row length leaves pure direction: a row (0, 0, 2) becomes (0, 0, 1). A
        // row of zeros stays zero instead of dividing by zero.
        const double dLength = std::sqrt(static_cast<double>(mtx(r, 0)) * mtx(r, 0) +
                                         static_cast<double>(mtx(r, 1)) * mtx(r, 1) +
                                         static_cast<double>(mtx(r, 2)) * mtx(r, 2));
        for (int c = 0; c < 3; ++c)
            adTurn[r][c] = dLength > 0.0 ? static_cast<double>(mtx(r, c)) / dLength : 0.0;
    }
    // Positions are relative to the batch pivot, except with AnimationGrowth, where they stay
    // relative to the model's origin.
    const OrlVec3 vecPivot = sOptions.AnimationGrowth ? OrlVec3(0.0f, 0.0f, 0.0f) : sBatch.m_vecPivot;
    std::vector<float> vPositions;
    std::vector<float> vScales;
    // The orientations at half precision, formatted as tuples of four.
    std::vector<float> vOrientations;
    std::vector<std::int32_t> vIndices;
    // An upper bound for the reservations, as null chunks and leaves without a prototype are
    // counted too.
    std::size_t uiReferences = 0;
    for (const auto& [uiMaterial, vChunks] : sBatch.m_mapLeafReferences)
        uiReferences += vChunks.size();
    vPositions.reserve(3 * uiReferences);
    vScales.reserve(3 * uiReferences);
    vOrientations.reserve(4 * uiReferences);
    vIndices.reserve(uiReferences);
    std::size_t uiLeftOut = 0;
    // The prototype of the last key looked up: neighbouring leaves mostly share it.
    SRefKey sLastKey{0, 0, -1};
    // A failed lookup is cached as -1 just like a found index, so a run of leaves with the same
    // missing mesh costs one search.
    int nLastIndex = -1;
    for (const auto& [uiMaterial, vChunks] : sBatch.m_mapLeafReferences)
    {
        for (std::size_t uiChunk = 0; uiChunk < vChunks.size(); ++uiChunk)
        {
            const STreeGeometryChunk* pChunk = vChunks[uiChunk];
            // The chunks lie apart in memory: the lines of one a few leaves ahead are asked for now.
            constexpr std::size_t c_uiAhead = 8;
            // Only a hint to the processor, with no effect on the result; the last eight chunks of
            // each material have nothing further ahead to fetch.
            if (uiChunk + c_uiAhead < vChunks.size() && vChunks[uiChunk + c_uiAhead] != nullptr)
            {
                const char* pAhead = reinterpret_cast<const char*>(vChunks[uiChunk + c_uiAhead]);
                __builtin_prefetch(pAhead);
                __builtin_prefetch(pAhead + 64);
                __builtin_prefetch(pAhead + 128);
            }
            // These are passed over without being counted as left out.
            if (pChunk == nullptr || !IsLeafReferenceChunk(*pChunk))
                continue;
            const SRefKey sKey = SLeafRefKey::Of(*pChunk);
            if (!(sKey == sLastKey))
            {
                const auto itIndex = m_mapPrototypeIndices.find(sKey);
                nLastIndex = itIndex != m_mapPrototypeIndices.end() ? itIndex->second : -1;
                sLastKey = sKey;
            }
            if (nLastIndex < 0)
            {
                ++uiLeftOut;
                continue;
            }
            // The pivot is taken off in model space, then the full matrix, scale included,
            // converts the difference.
            const OrlVec3 vecPosition = mtx * (pChunk->m_vecLeafPosition - vecPivot);
            vPositions.insert(vPositions.end(), {vecPosition.x, vecPosition.y, vecPosition.z});

            // The leaf's turn (row i the image of axis i), its rows taken into export axes: the columns
            // of the turn in export space.
            const OrlVec4& vecRotation = pChunk->m_vecLeafRotation;
            // The rotation holds an axis in x, y, z and an angle in degrees in w. The axis is
            // brought to unit length because the matrix below assumes it; a zero axis with angle 0
            // still gives the identity.
            double x = vecRotation.x;
            double y = vecRotation.y;
            double z = vecRotation.z;
            const double dAxis = std::sqrt(x * x + y * y + z * z);
            if (dAxis > 0.0)
            {
                x /= dAxis;
                y /= dAxis;
                z /= dAxis;
            }
            const double dAngle = static_cast<double>(vecRotation.w) * (M_PI / 180.0);
            const double s = std::sin(dAngle);
            const double c = std::cos(dAngle);
            const double t = 1.0 - c;
            // For 90 degrees about z, c = 0, s = 1 and t = 1, so the rows are (0, 1, 0), (-1, 0,
            // 0) and (0, 0, 1): x turns to y, and y to -x.
            const double adRows[3][3] = {{c + t * x * x, t * x * y + s * z, t * x * z - s * y},
                                         {t * x * y - s * z, c + t * y * y, t * y * z + s * x},
                                         {t * x * z + s * y, t * y * z - s * x, c + t * z * z}};
            double a[3][3];
            for (int i = 0; i < 3; ++i)
            {
                // This is adTurn times the transpose of adRows, giving the column-vector form
                // QuaternionOf expects. With no axis change, the example above gets (0, 1, 0) as
                // its first column.
                for (int r = 0; r < 3; ++r)
                    a[i][r] = adTurn[i][0] * adRows[r][0] + adTurn[i][1] * adRows[r][1] +
                              adTurn[i][2] * adRows[r][2];
            }
            // A flipping export transform is a mirror: the turn of its negation with a negative scale.
            const double dDet = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
            // Puts back the size that was divided out of adTurn, as one factor for all three axes.
            float fScale = sOptions.TransformScale * pChunk->m_fLeafScale;
            // A quaternion cannot hold a mirror. Negating all nine entries flips the determinant's
            // sign: diag(1, 1, -1) becomes diag(-1, -1, 1), a half turn about z, and the scale -s
            // turns it back into (s, s, -s). This must happen before QuaternionOf.
            if (dDet < 0.0)
            {
                for (auto& adRow : a)
                    for (double& d : adRow)
                        d = -d;
                fScale = -fScale;
            }
            double adQuat[4];
            QuaternionOf(a, adQuat);
            // Rounded to half precision because the attribute is quath[], whose real part comes
            // first, as in adQuat.
            for (const double d : adQuat)
                vOrientations.push_back(dvusd::RoundToHalf(static_cast<float>(d)));
            vScales.insert(vScales.end(), {fScale, fScale, fScale});
            vIndices.push_back(nLastIndex);
        }
    }
    // Limited to frame 0 so that an animation does not repeat the warning on every frame.
    if (uiLeftOut != 0 && m_nFrame == 0)
        OrlWarning(
            "USD export: %zu leaf references of the batch \"%s\" have no leaf mesh and are left out.\n",
            uiLeftOut, sBatch.m_strName.c_str());
    if (vIndices.empty())
        return;
    // Defined only once there is a leaf to place, and kept in sData so that later frames write to
    // the same prim.
    if (sData.m_pInstancer == nullptr)
        sData.m_pInstancer = &sData.m_pPrim->DefineChild("LeafReferences", "PointInstancer");
    CUsdPrim& cInstancer = *sData.m_pInstancer;
    cInstancer.Attribute("orientations", "quath[]")
        .SetDefault(dvusd::FloatNumbers(std::move(vOrientations), 4));
    cInstancer.Attribute("positions", "point3f[]").SetDefault(dvusd::FloatNumbers(std::move(vPositions), 3));
    cInstancer.Attribute("protoIndices", "int[]").SetDefault(dvusd::IntNumbers(std::move(vIndices)));
    // USD applies an instance's scale first, then its orientation, then its position, which is why
    // the mirror can sit in the scale.
    cInstancer.Attribute("scales", "float3[]").SetDefault(dvusd::FloatNumbers(std::move(vScales), 3));
    // protoIndices count into this list, so it must be the whole of m_vPrototypes in its own
    // order, even if the batch uses few of them.
    cInstancer.SetRelationshipTargets("prototypes", m_vPrototypes);
}
