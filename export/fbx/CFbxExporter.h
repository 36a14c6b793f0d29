#pragma once
// CTreeGeometryFBXExporter: writes the compiled geometry of one model as a binary FBX file through the
// platform FBX layer. One scene node per batch of the batch tree with a mesh per batch (polygons grouped
// by material, layer elements "material", "normal", "uv0", "color" and "blend_ao"), Phong materials with
// file textures, an optional skeleton of start and end nodes per bone with skin clusters, leaf-reference
// instances sharing one placeholder mesh per material, and branch spines as open cubic NURBS curves.
// Beside the file it writes the material side file (".dvmat") and the materials' texture files, which the
// file textures name, and with wind animation the vertex caches of the meshes and spines (PC2 or the
// XML-described channel cache) in "<file>_fpc/<batch>/", which vertex cache deformers of the scene play.
//
// The scene is written only when the batch walk ran to its end, and the file and its material side file
// take their places together (CExportTransaction) only when both were written: a failed or cancelled
// export leaves every older file at their paths as it was. The file carries a fixed creation time, so repeated exports of
// one model give the same bytes.
//
// Threading: runs on the GUI thread, which alone makes and connects the FBX layer's objects; the meshes'
// arrays are then filled on all cores, each array by one thread, so the file is the same on any number
// of threads.

#include "export/core/CTreeGeometryExporter.h"
#include "framework/OrlVector.h"
#include "framework/UninitialisedAllocator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct STreeGeometryBatch;
struct STreeGeometryBone;

namespace fbxsdk
{
class FbxAxisSystem;
class FbxCache;
class FbxCluster;
class FbxNurbsCurve;
class FbxManager;
class FbxMesh;
class FbxNode;
class FbxProperty;
class FbxScene;
class FbxSurfacePhong;
} // namespace fbxsdk

namespace Dravolith
{
class CWindStateMgr;
}

class CExportTransaction;
class CFbxBatchCorners;
struct SPackedTexture;

class CTreeGeometryFBXExporter : public CTreeGeometryExporter
{
public:
    // Identifier of the material that polygons without a material use.
    static constexpr std::uint32_t c_uiDefaultMaterial = 0xFFFFFFFFu;

    CTreeGeometryFBXExporter();
    ~CTreeGeometryFBXExporter() override;

    std::string GetExtension() const override { return "fbx"; }
    std::string GetName() const override { return "    Autodesk FBX"; }
    // The scene is built from the batches, bones and materials alone.
    bool ReadsBatchesOnly() const override { return true; }
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override;

    // One exported bone: its record and the skeleton nodes at its start and end.
    struct SBone
    {
        const STreeGeometryBone* m_pBone = nullptr;
        fbxsdk::FbxNode* m_pStartNode = nullptr;
        fbxsdk::FbxNode* m_pEndNode = nullptr;
    };

protected:
    // The game variant (bGame): a static scene of the levels of detail that GroupingLod chooses, the game
    // material file with packed textures, the "lightmap" coordinates on layer 2, vertex colours with their
    // alpha, a rigid skin and, for batches without polygons, the node that FBXRootObject asks for.
    explicit CTreeGeometryFBXExporter(bool bGame);

    bool ExportFile() override;
    // The wind manager that the animation of the caches starts from; null for the model's own.
    virtual const Dravolith::CWindStateMgr* WindSource() const { return nullptr; }

    // The materials of the scene and the files that go with them (in cFiles): the material side file and
    // textures, or for game scenes the game material file and packed textures; false, with a message
    // naming the file, when one cannot be made or when cancelled.
    bool MakeSceneMaterials(CExportTransaction& cFiles);
    // The game material file and one Phong per game material with its packed textures.
    bool MakeGameMaterials(CExportTransaction& cFiles);

    // A file texture of strFile named strName, on "uv0", connected to the material's property.
    static void ConnectFileTexture(fbxsdk::FbxScene* pScene, const std::string& strName,
                                   const std::string& strFile, fbxsdk::FbxProperty& rProperty);

    const bool m_bGame;
    fbxsdk::FbxScene* m_pScene = nullptr;
    std::map<std::uint32_t, fbxsdk::FbxSurfacePhong*> m_mapMaterials;

private:
    // The clusters of one mesh by their link node, and in the order they were made: the skin takes them
    // in that order, which does not depend on where the nodes happen to lie in memory.
    struct ClusterMap
    {
        std::map<fbxsdk::FbxNode*, fbxsdk::FbxCluster*> m_mapByLink;
        std::vector<std::pair<fbxsdk::FbxNode*, fbxsdk::FbxCluster*>> m_vInOrder;
    };

    // The export proper; the scene exists and is torn down by the caller.
    bool WriteScene();
    void MakeSceneInfo();

    // Phong materials with file textures, and "Default" under c_uiDefaultMaterial.
    void MakeMaterials();
    // The skeleton of a bone and its descendants below the parent's nodes (null for a root bone).
    void MakeBonesRecursive(const STreeGeometryBone* pBone, const STreeGeometryBone* pParent,
                            fbxsdk::FbxNode* pParentStart, fbxsdk::FbxNode* pParentEnd,
                            std::set<std::uint32_t>& setVisited);
    // The skin weights of control point uiIndex at vecPosition for the vertex's bone (0 = none).
    void AssociateVertexToSkin(const OrlVec3& vecPosition, std::uint32_t uiBoneId, std::uint32_t uiIndex,
                               ClusterMap& mapClusters);
    // The bone that a vertex of bone 0 is weighted to: the root of the lowest-numbered bone's chain.
    std::uint32_t FallbackBone() const;
    fbxsdk::FbxCluster* ClusterOf(fbxsdk::FbxNode* pNode, ClusterMap& mapClusters);

    struct SMeshFill;
    // Floats of a mesh's points or normals, each written once after the store is sized: sizing leaves
    // them unset, so that their pages are first touched by the threads that fill them.
    using CFloatStore = std::vector<float, SUninitialisedAllocator<float>>;
    // The objects of the whole batch tree, then the meshes' arrays (on all cores); false when cancelled.
    bool ExportBatches();
    // The node, mesh, leaf references and spine of one batch, then its sub-batches; false when
    // cancelled. Meshes get their objects, materials and skin here, their arrays later from vFills.
    bool ExportBatchRecursive(const STreeGeometryBatch* pBatch, fbxsdk::FbxNode* pParent,
                              std::vector<SMeshFill>& vFills);
    void ExportMesh(const STreeGeometryBatch& sBatch, fbxsdk::FbxNode* pNode, const OrlVec3& vecOrigin,
                    std::vector<SMeshFill>& vFills);
    // Control points, per-vertex values and polygons of a mesh; bParallel spreads its loops over the
    // threads.
    void FillMesh(const SMeshFill& sFill, bool bParallel) const;
    // Makes the mesh's texture coordinates, colours, blend and occlusion views of its batch's vertices;
    // false when an element refuses them.
    static bool ViewVertexFields(const SMeshFill& sFill, bool bAlpha);
    // Stores the mesh's normals as floats in the target's axes and makes its normal element view them;
    // false, with nothing viewed, when a converted normal is not the floats it came from.
    bool FloatNormals(const SMeshFill& sFill, bool bParallel) const;
    // The same for the mesh's points, which the mesh then views.
    bool FloatPoints(const SMeshFill& sFill, bool bParallel) const;
    void ExportLeafReferences(const STreeGeometryBatch& sBatch, fbxsdk::FbxNode* pNode,
                              const OrlVec3& vecOrigin);
    // The curve made.
    fbxsdk::FbxNurbsCurve* ExportSpine(const STreeGeometryBatch& sBatch, fbxsdk::FbxNode* pParent,
                                       const OrlVec3& vecOrigin);
    fbxsdk::FbxSurfacePhong* MaterialOf(std::uint32_t uiMaterial);

    // Vertex caches (wind animation). One cache of a batch: its mesh points or its spine's control
    // points.
    struct SCache
    {
        const STreeGeometryBatch* m_pBatch = nullptr;
        fbxsdk::FbxCache* m_pCache = nullptr;
        OrlVec3 m_vecOrigin;
        bool m_bSpine = false;
    };
    // Whether the export writes caches, and whether its animation options can run; false, with the
    // reason in strMessage, before anything is written.
    bool CheckCacheOptions(std::string& strMessage);
    // The cache objects and deformers of a batch (pMesh and pCurve null when not made).
    void MakeBatchCaches(const STreeGeometryBatch& sBatch, fbxsdk::FbxMesh* pMesh,
                         fbxsdk::FbxNurbsCurve* pCurve, const OrlVec3& vecOrigin);
    // The frames of every cache through the transaction's files, the points converted to pTarget (null
    // for none); false, with a message naming the file, when one cannot be written or when cancelled.
    bool WriteCaches(CExportTransaction& cFiles, const fbxsdk::FbxAxisSystem* pTarget);
    // Removes the cache folders this export made, where they stayed empty.
    void RemoveMadeFolders();

    bool m_bCaches = false;
    std::int32_t m_nCacheFrames = 0;
    std::vector<SCache> m_vCaches;
    std::vector<std::string> m_vMadeFolders;
    // The batches' cache folder names in use, in lower case (folders differ on any file system).
    std::set<std::string> m_setCacheNames;

    fbxsdk::FbxManager* m_pManager = nullptr;
    bool m_bAnimate = false;
    std::uint32_t m_uiProgress = 0;
    std::uint32_t m_uiProgressTotal = 0;
    std::map<std::uint32_t, SBone> m_mapBones;
    fbxsdk::FbxNode* m_pSkeletonRoot = nullptr;
    // The axis system the scene is converted into before it is written, or null.
    const fbxsdk::FbxAxisSystem* m_pTargetAxes = nullptr;
    // The normals and points of still meshes as floats in the target's axes, which their elements and
    // meshes view until the scene is written.
    std::vector<CFloatStore> m_vNormalStores;
    std::vector<CFloatStore> m_vPointStores;
    // The corners of still meshes, which their polygon records and index elements read from the
    // batches as the scene is written.
    std::vector<std::shared_ptr<const CFbxBatchCorners>> m_vCorners;
};

// The game variant of the format (CFbxGameExporter.cpp), registered for game exports with its identity
// of the roster. No animation, cache, leaf reference or spine is written.
class CTreeGeometryFBXGameExporter : public CTreeGeometryFBXExporter
{
public:
    CTreeGeometryFBXGameExporter();

    bool IsGameExporter() const override { return true; }
    std::string GetName() const override;
    int GetWantedWindAlgorithm() const override;
    bool GameExportGroupByWindGeometryType() const override;
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override;

    // Connects the packed outputs of a material to its Phong: output 0 as the diffuse texture, or its
    // colour when it names no file; output 1 as the normal map when it names a file. Outputs past the
    // second, and unused ones, give nothing.
    static void ConnectPackedTextures(fbxsdk::FbxScene* pScene, fbxsdk::FbxSurfacePhong* pPhong,
                                      const std::vector<SPackedTexture>& vPacked);
};
