#pragma once
// CTreeGeometry: the compiled (export) geometry of one model. It is built with a copy of the export
// options; the model's gathering hands every generator mesh over as a chunk (AddChunk), its bones and
// collision objects likewise; Batch then sorts the chunks into a tree of batches and merges their
// vertices and polygons, and PreProcessBatchGeometryRecursive numbers the batches, finishes the vertex
// values, welds vertices into points and computes pivots and extents. Exporters read the batch tree, the
// axis conversion and the options copy.
//
// Compiled geometry stays in model space (Z up, model units); exporters apply m_mtxAxisConversion, which
// holds the axis swap, the mirrors and the effective scale.
//
// Nodes and generators are opaque handles here: the model installs an INodeHierarchy that answers
// parents, start nodes and names when batches follow the node hierarchy. Scene objects that own a mesh
// are display objects, whose names and transforms the batching reads directly.
//
// Ownership: chunks borrow their node, generator, object and skin pointers from the model, which
// outlives the geometry; batches point at chunk records of m_vecChunks, valid until the next Clear.
// Threading: gathering, batching and preprocessing run on one thread; the data-parallel loops inside
// join before returning, and their results do not depend on the number of threads. Two geometries may
// be batched and preprocessed on two threads at once: nothing here is process-wide.

#include "assets/CAssets.h"
#include "framework/EWindMode.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"
#include "geometry/SBranchWindData.h"
#include "geometry/SChunkGroup.h"
#include "geometry/SExportOptions.h"
#include "geometry/SUnwrapSettings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CBone;
class CGenerator;
class CNode;
class CSkin;
class CTreeBuffer;
class CTreeModel;
class OrlDisplayObject;
class QImage;
class QTemporaryDir;
struct SBillboardData;

// The kind of geometry a chunk holds; the labels name geometry-type batches.
enum EGeometryType : int
{
    GEOMETRY_BRANCHES = 0,
    GEOMETRY_SUBDIV_BRANCHES = 1,
    GEOMETRY_CAPS = 2,
    GEOMETRY_FRONDS = 3,
    GEOMETRY_LEAVES = 4,
    GEOMETRY_CAMERA_FACING_LEAVES = 5,
    GEOMETRY_MESHES = 6,
    GEOMETRY_UNSET = 7
};

// The wind kind of a batch, used by game exporters.
enum EWindGeometryType : int
{
    WIND_GEOMETRY_BRANCHES = 0,
    WIND_GEOMETRY_FRONDS = 1,
    WIND_GEOMETRY_LEAVES = 2,
    WIND_GEOMETRY_CAMERA_FACING_LEAVES = 3,
    WIND_GEOMETRY_BILLBOARDS = 4,
    WIND_GEOMETRY_NONE = 5
};

// "Branches" ... "Meshes" for 0..6; null otherwise.
const char* GeometryTypeLabel(int eGeometryType);
// "Branches", "Fronds", "Leaves", "CameraFacingLeaves", "Billboards" for 0..4; null otherwise.
const char* WindGeometryTypeLabel(int eWindGeometryType);

// A spine sample handed over with a branch chunk: where the spine is, its radius and its wind record.
struct SChunkSpineSample
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    SBranchWindData m_sWindData;
};

// One generator mesh, or a range of one, handed to the compiled geometry.
struct STreeGeometryChunk
{
    // The level of detail; AddChunk overwrites it with the options' GatherLod.
    int m_nLod = 0;
    // The generated node that made the chunk (an opaque handle here).
    CNode* m_pNode = nullptr;
    // The parent to use instead of the node's own when batches follow the node hierarchy.
    CNode* m_pParentNode = nullptr;
    // A scene object that owns the mesh: it names the chunk's batch and places mesh vertices.
    OrlDisplayObject* m_pObject = nullptr;
    CGenerator* m_pGenerator = nullptr;
    int m_eGeometryType = GEOMETRY_UNSET;
    // The index of the chunk within its node (ring, cap, leaf); -1 marks a blend skin split off another
    // chunk.
    int m_nSubIndex = 0;
    // Mesh asset and its level of detail, for leaf references.
    int m_nMeshId = 0;
    int m_nMeshLod = 0;
    // The mesh's index in the set shared by the models of a combined export (equal leaf shapes share
    // one); 0 until a combined export's merge sets it.
    int m_nMergedMeshIndex = 0;
    // Keeps chunks apart in unwrap grouping.
    int m_nSeparateIndex = -1;
    // The chunk's leaves belong to the second leaf wind group.
    bool m_bWindLeaf2 = false;
    // Identifiers of 1000 and above are texture variations of the identifier modulo 1000.
    int m_nMaterial = -1;
    // The unwrapped-mesh dialog's material row of m_nMaterial and of m_nBlendMaterial, where a combined
    // export's merge gave them identifiers of the shared set, which no model's library lists: the
    // position of the material in its own model's list. Unset: the geometry's library is asked.
    std::optional<int> m_nMaterialRow;
    std::optional<int> m_nBlendMaterialRow;
    // The mesh; not owned.
    CSkin* m_pSkin = nullptr;
    // [first, end) of the skin's triangle and quad index lists; -1 in the first means the whole list.
    int m_nFirstTriangleIndex = -1;
    int m_nEndTriangleIndex = -1;
    int m_nFirstQuadIndex = -1;
    int m_nEndQuadIndex = -1;
    // A leaf reference: position, rotation (axis and angle in degrees) and scale.
    OrlVec3 m_vecLeafPosition{0.0f, 0.0f, 0.0f};
    OrlVec4 m_vecLeafRotation{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fLeafScale = 1.0f;
    // The band that blends a branch into its parent, and its material; not owned.
    int m_nBlendMaterial = -1;
    CSkin* m_pBlendSkin = nullptr;
    // A property value of the generator taken for the chunk, the property and its curve (unwrapping).
    float m_fUnwrapValue = 0.0f;
    const void* m_pUnwrapProperty = nullptr;
    const void* m_pUnwrapCurve = nullptr;
    // The spine samples of the node's level of detail, exported as branch spines; not owned.
    const std::vector<SChunkSpineSample>* m_pSpine = nullptr;
    // Added to every texture coordinate of the chunk.
    OrlVec2 m_vecTexCoordOffset{0.0f, 0.0f};
    // The node's record of the exported level of detail (its kind's own type); not owned.
    const void* m_pLodRecord = nullptr;
    // The chunk is the blend skin split off another chunk.
    bool m_bBlend = false;
    int m_nBlendMaskSlot1 = -1;
    int m_nBlendMaskSlot0 = -1;
    bool m_bBlendMasks = false;
};

// A chunk's object identity: its scene object, or its node together with its sub-index. Vertices of
// chunks with one identity may share points; those of different identities never do.
struct SChunkIdentity
{
    const void* m_pOwner = nullptr;
    std::int64_t m_nSubIndex = 0;

    bool operator==(const SChunkIdentity& o) const
    {
        return m_pOwner == o.m_pOwner && m_nSubIndex == o.m_nSubIndex;
    }
    bool operator!=(const SChunkIdentity& o) const { return !(*this == o); }
    bool operator<(const SChunkIdentity& o) const
    {
        return m_pOwner != o.m_pOwner ? std::less<const void*>()(m_pOwner, o.m_pOwner)
                                      : m_nSubIndex < o.m_nSubIndex;
    }
    bool IsNull() const { return m_pOwner == nullptr && m_nSubIndex == 0; }
    static SChunkIdentity Of(const STreeGeometryChunk& sChunk);
};

// One merged vertex of a batch, in model space.
struct SExportVertex
{
    OrlVec3 m_vecLodOffset{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecAnchor{0.0f, 0.0f, 0.0f};
    // Anchor plus offset is the position.
    OrlVec3 m_vecOffset{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecNormal{0.0f, 0.0f, 1.0f};
    OrlVec3 m_vecBinormal{0.0f, 1.0f, 0.0f};
    OrlVec3 m_vecTangent{1.0f, 0.0f, 0.0f};
    // Raw from the skin; finished by preprocessing.
    float m_fAmbientOcclusion = 0.0f;
    OrlVec2 m_vecLightmapTexCoord{0.0f, 0.0f};
    OrlVec2 m_vecTexCoord{0.0f, 0.0f};
    // Laid out by the wind mode of the geometry's layout.
    float m_afWind[16] = {};
    OrlVec3 m_vecExtraPosition{0.0f, 0.0f, 0.0f};
    // The blend weight, in [0, 1].
    float m_fVertexAlpha = 1.0f;
    OrlVec3 m_vecVertexColor{1.0f, 1.0f, 1.0f};
    // The fourth vertex-colour channel; game exports fill it from their channel choices.
    float m_fVertexColorAlpha = 1.0f;
    float m_fOne = 1.0f;
    SChunkIdentity m_sObjectId;
    std::uint8_t m_eChunkGeometryType = GEOMETRY_UNSET;
    std::uint8_t m_bWindLeaf2 = 0;
    std::uint32_t m_nBoneId = 0;
    std::uint8_t m_bTwoSided = 0;

    OrlVec3 Position() const { return m_vecAnchor + m_vecOffset; }
};

// One spine sample of a batch: position, three zeros, radius, then the twelve wind values transposed
// (x of the four triples, y of the four, z of the four).
struct SExportSpineVertex
{
    float m_afValues[19] = {};
};

struct STreeGeometryBone
{
    std::uint32_t m_uiId = 0;
    std::uint32_t m_uiParentId = 0;
    CNode* m_pNode = nullptr;
    OrlVec3 m_vecStart{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecEnd{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    float m_fMass = 0.0f;
    std::vector<std::uint32_t> m_vIndices;
    // The bones whose parent this is, in ascending identifier order; filled by the export.
    std::vector<std::uint32_t> m_vecChildren;
};

// One collision object of the model.
struct STreeGeometryCollision
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    // The far end of a capsule; (0, 0, 0) unless the object gives one.
    OrlVec3 m_vecPosition2{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    std::string m_strUserData;
};

// One texture file written by an export, for the export summary.
struct STextureSummary
{
    // The material the texture belongs to; set by the caller of the texture writer.
    int m_nMaterialID = -1;
    // The file as written.
    std::string m_strFile;
    // "DDS (DXT5)", or the image format's name followed by " (RGBA)", " (RGB)" or " (Grayscale)".
    std::string m_strFormat;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

class CTreeGeometry;

// One node of the batch tree; owns its sub-batches.
struct STreeGeometryBatch
{
    static constexpr std::uint32_t c_uiNone = 0xFFFFFFFFu;

    // Four point indices, then four vertex indices; a triangle has c_uiNone in the fourth of each.
    struct SPolygon
    {
        std::uint32_t m_auiPoints[4] = {c_uiNone, c_uiNone, c_uiNone, c_uiNone};
        std::uint32_t m_auiVertices[4] = {c_uiNone, c_uiNone, c_uiNone, c_uiNone};
        bool IsTriangle() const { return m_auiPoints[3] == c_uiNone || m_auiVertices[3] == c_uiNone; }
    };

    STreeGeometryBatch() = default;
    ~STreeGeometryBatch();
    STreeGeometryBatch(const STreeGeometryBatch&) = delete;
    STreeGeometryBatch& operator=(const STreeGeometryBatch&) = delete;

    // Deletes every sub-batch and empties the batch; the name, index, group key and wind geometry type
    // stay.
    void Clear();

    // The merged vertex of skin vertex uiIndex of a chunk's skin.
    static void MakeVertex(SExportVertex& v, std::uint32_t uiIndex, const CSkin* pSkin,
                           const STreeGeometryChunk* pChunk, Dravolith::EWindMode eWindMode, bool bTwoSided,
                           bool bWithoutLightmap);
    // Copies the spine samples when the batch has none yet.
    void AddSpine(const std::vector<SChunkSpineSample>* pSpine);
    // The first material of the polygon map, else of the leaf-reference map, else -1.
    int FirstMaterial() const;
    // The number of batches in this batch's tree, itself included.
    int CountBatches() const;

    int m_nIndex = 0;
    std::string m_strName;
    // The generator ordinal (CTreeGeometry::GeneratorOrdinal) a generator batch stands for; 0 for none.
    std::uint64_t m_uiGroupKey = 0;
    OrlVec3 m_vecPivot{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecPivotRelative{0.0f, 0.0f, 0.0f};
    OrlBox3 m_boxExtents;
    OrlBox3 m_boxTotalExtents;
    std::vector<STreeGeometryBatch*> m_vecChildren;
    std::vector<STreeGeometryChunk*> m_vecChunks;
    std::vector<SExportVertex> m_vecVertices;
    std::vector<std::uint32_t> m_vecPoints;
    std::map<std::uint32_t, std::vector<SPolygon>> m_mapPolygons;
    int m_nQuads = 0;
    int m_nTriangles = 0;
    int m_nPolygons = 0;
    int m_nLeafReferences = 0;
    std::map<std::uint32_t, std::vector<STreeGeometryChunk*>> m_mapLeafReferences;
    std::vector<SExportSpineVertex> m_vecSpine;
    // The node (or object) a hierarchy batch stands for.
    const void* m_pHierarchyKey = nullptr;
    int m_eWindGeometryType = WIND_GEOMETRY_NONE;
};

// The weld key of one vertex: its object identity (none for sub-division branches, which weld by
// position alone) and its position.
struct SUniquePointKey
{
    SChunkIdentity m_sObject;
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    bool operator<(const SUniquePointKey& other) const;
};

// The polygon order of preprocessing: triangles before quads, then polygons without a transparent
// corner (vertex alpha below 1) before those with one. Reads the vertices of the batch it was made for.
struct SSortPolygonsFunctor
{
    // The number of classes of the order, and a polygon's class: 0 opaque triangle, 1 transparent
    // triangle, 2 opaque quad, 3 transparent quad.
    static constexpr int c_nKeys = 4;
    static int Key(const STreeGeometryBatch& sBatch, const STreeGeometryBatch::SPolygon& sPolygon);
    // Orders the polygons as std::stable_sort with this comparator does, reading each key once.
    static void StableSort(const STreeGeometryBatch& sBatch,
                           std::vector<STreeGeometryBatch::SPolygon>& vPolygons);

    explicit SSortPolygonsFunctor(const STreeGeometryBatch& sBatch) : m_pBatch(&sBatch) {}
    bool operator()(const STreeGeometryBatch::SPolygon& a, const STreeGeometryBatch::SPolygon& b) const;
    const STreeGeometryBatch* m_pBatch;
};

// A name not yet in setNames, entered there: blanks become underscores; a taken name loses its
// trailing digits and underscores and gets "_2", "_3" ..., the first one free.
std::string FindUniqueName(const std::string& strName, std::set<std::string>& setNames);

class CTreeGeometry
{
public:
    using MaterialMap = std::map<int, CAssets::SMaterial>;

    // How each smaller level of a DDS texture's mip chain is made from the one above.
    enum EMipHandling : int
    {
        // Every channel the mean of its 2 x 2 block.
        MIP_HANDLING_PLAIN = 0,
        // Colour the mean; alpha lifted toward the block's largest value, so thin foliage stays visible
        // in the distance.
        MIP_HANDLING_FOLIAGE_ALBEDO = 1,
        // The mean normal, renormalised; alpha the mean.
        MIP_HANDLING_NORMAL_MAP = 2
    };

    // What batching needs to know of the model's nodes and generators, which this layer cannot name.
    class INodeHierarchy
    {
    public:
        virtual ~INodeHierarchy() = default;
        // The node's parent in the tree; null at the top.
        virtual CNode* GetParentNode(CNode* pNode) const = 0;
        virtual bool IsStartNode(CNode* pNode) const = 0;
        virtual std::string GetGeneratorName(CGenerator* pGenerator) const = 0;
        // The generator that made the node; null when unknown.
        virtual CGenerator* GetNodeGenerator(CNode* /*pNode*/) const { return nullptr; }
        // The node's start position and frame (axes as columns) in model space; false when unknown.
        virtual bool GetNodePlacement(CNode* /*pNode*/, OrlVec3& /*vecPosition*/,
                                      OrlMatrix3& /*mtxFrame*/) const
        {
            return false;
        }
        // The render buffer of the generator that drew the skin (at the level, else at level 0) where the
        // skin's recorded range is that buffer's, so that its ambient occlusion can be copied back; null
        // when none does. Safe from several threads at once.
        virtual const CTreeBuffer* GetSkinBuffer(CGenerator* /*pGenerator*/, const CSkin* /*pSkin*/,
                                                 int /*nLod*/) const
        {
            return nullptr;
        }
    };

    // An empty geometry of pModel with a copy of the options; the axis conversion and effective scale
    // follow from the transform options and the application's scene unit. pAssets (the model's library)
    // serves the material preparation; eWindMode is the model's wind mode, which decides the layout of
    // every vertex's wind block. Any pointer may be null.
    explicit CTreeGeometry(CTreeModel* pModel = nullptr, const SExportOptions& sOptions = SExportOptions(),
                           const CAssets* pAssets = nullptr, Dravolith::EWindMode eWindMode = Dravolith::VFX);
    virtual ~CTreeGeometry();
    CTreeGeometry(const CTreeGeometry&) = delete;
    CTreeGeometry& operator=(const CTreeGeometry&) = delete;

    // Empties the batch tree, bones, collision objects, chunks and temporary files (deleted from disk,
    // with the geometry's temporary folder once nothing is left in it); with bAll also the materials.
    void Clear(bool bAll);
    // The path of a file the export writes for later steps (billboard images, unwrapped maps), in the
    // geometry's own temporary folder: made on first use under the system's temporary folder with a
    // name no one else has, open to this user alone, so that no other geometry or program instance
    // shares a file with it and no link planted beforehand is followed. Separators and leading dots of
    // strName become underscores. The path is entered in m_vecTemporaryFiles, so Clear deletes the
    // file; a file taken off that list stays, and so does the folder holding it. Empty when the folder
    // cannot be made.
    std::string TemporaryFilePath(const std::string& strName);

    // Appends a copy of the chunk, stamped with the options' GatherLod; drops a chunk without a
    // triangle and splits a blend skin off into a chunk of its own as the options ask. Index ranges are
    // clamped to the skin's lists.
    virtual void AddChunk(const STreeGeometryChunk& sChunk);
    // The chunk of a chunk's blend skin: its material and skin, the whole skin, no blend of its own.
    static STreeGeometryChunk BlendChunkOf(const STreeGeometryChunk& sChunk);
    // Records the bone under its identifier; a second bone with the same identifier overwrites the first.
    void AddBone(const CBone* pBone, CNode* pNode);
    virtual void AddCollisionObject(const STreeGeometryCollision& sCollision);

    // Sorts the chunks into the batch tree below the root batch and merges their geometry.
    void Batch();
    // For a model that is not used again once its geometry is compiled (a one-shot export whose
    // exporter reads the batches alone): Batch then merges the passes in waves and releases every merged
    // skin after the last wave that reads it (skins of chunks without a pass, leaf references, are kept),
    // so that the model's meshes and the compiled geometry are never all held at once. The merged
    // geometry is the same. Off by default; never for a geometry batched twice.
    void SetReleasesSkins(bool bRelease) { m_bReleasesSkins = bRelease; }
    bool ReleasesSkins() const { return m_bReleasesSkins; }
    // Numbers the batch and its sub-batches, finishes vertex values, welds points, flips V and winding
    // as asked, orders polygons and computes pivots and extents. The caller resets m_nBatchCounter and
    // m_nPolygonTotal and sets the light values first.
    void PreProcessBatchGeometryRecursive(STreeGeometryBatch* pBatch, const OrlVec3& vecParentPivot);
    // m_nBatchCounter becomes the number of batches in the tree, root included.
    void RecomputeBatchCount();
    // The wind geometry type of a chunk for the wind row of the model's wind mode (options and the
    // model's level-of-detail count decide leaves in the first two rows).
    int ComputeWindGeometryType(const STreeGeometryChunk& sChunk, int nWindRow) const;
    // The wind row that a wind mode looks wind geometry types up in.
    static int WindRow(Dravolith::EWindMode eMode);

    // Fills the material map with one record per material identifier that a chunk uses (identifiers
    // below 0 are skipped), from pMaterials, or from the asset library when pMaterials is null. An
    // identifier found in neither gets a default record carrying the identifier.
    virtual void PreProcessMaterials(const MaterialMap* pMaterials);
    // Lays out lightmap coordinates: one group per object of the highest level, each sized by its shape,
    // surface and unwrap value, packed into a square of nResolution texels (a value below 1 becomes 1),
    // and a coordinate written into every vertex's side record and the two lightmap lists. The side is
    // doubled as the group count or a failed packing needs; the side used is written back and kept as the
    // lightmap size. False (with a message) when even a side of c_nMaxLightmapSize does not hold every
    // group: no coordinates are written then.
    virtual bool ComputeLightmapUVs(int& nResolution);

    // --- Unwrap groups, packing and layout ------------------------------------------------------------
    // The chunk's group key for a pass; with bAdd the chunk is filed into its group. bGame is the
    // options' game-export flag.
    SChunkGroupKey GetUnwrapKey(STreeGeometryChunk* pChunk, bool bAdd, bool bGame, int nPass);
    // Packs the groups of atlas nAtlas into one square and grows the smaller ones into the room left;
    // their places are fractions of the square, and vecSize becomes (1, 1).
    void PackRectangles(OrlVec2& vecSize, int nAtlas);
    // The lightmap packing search at nSide texels (doubled as needed); false when no attempt up to
    // c_nMaxLightmapSize placed every group.
    bool PackRectanglesLightmap(int& nSide);
    // The layout of every group (fill mark, wrap shift, rotation, bounds and areas, drop test, vertical
    // wrapping), then its size, as the unwrap runs them once the groups are complete.
    void LayoutGroups();
    void SizeGroups();
    // Copies the manual adjustments into the groups by name; one message for each name without a group.
    void ApplyAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments);
    // The unwrapping of an export: files the chunks of the geometries of pGeometries (or of this one
    // when null) into this geometry's groups, splitting blend skins off chunks of stacked groups, lays the
    // groups out and sizes them, numbers them into UDIM tiles (1001 on, per atlas) or packs them into
    // atlases with a margin of log2(T) texels of T, applies the adjustments when given, renders every map
    // layer (RenderUnwrapped) and points the materials at the images: in a game export with
    // m_bUseAtlasMaterials every drawn material is remapped to its atlas material, otherwise every map of
    // every material names its image (GetUnwrapTexturePath), and chunks without a material record take
    // their atlas's stand-in record (c_nOneSidedAtlasMaterialId + c_nAtlasMaterialIdStep * a, named
    // base + atlas name + "_Default"). bLayoutOnly stops after the layout: nothing
    // is rendered and no material is touched. A cancelled export returns true without touching materials;
    // false, with strError naming the file, when an image cannot be rendered or written.
    bool Unwrap(const std::string& strPath, const std::vector<CTreeGeometry*>* pGeometries,
                bool bDisplacement, bool bLayoutOnly,
                const std::map<std::string, SAtlasTransform>* pAdjustments, std::string& strError);
    // The image of a material's layer: the unwrap base, the material's atlas name, "_" and the layer's
    // name (none for Color), in UDIM layouts "." and the tile ("<UDIM>" for nTile -1), then ".tif". Empty
    // before an unwrap has rendered.
    std::string GetUnwrapTexturePath(const CAssets::SMaterial* pMaterial, EMapLayer eLayer, int nTile) const;
    // The name of one unwrapped image: strStem, "_" and the layer's name (layers 1 to 11, and
    // "VertexDisplacement" for c_nDisplacementLayer), "." and the tile number when nTile is above 0, or
    // ".<UDIM>" when it is -1, then strExtension (with its dot).
    static std::string UnwrappedImageName(const std::string& strStem, int nLayer, int nTile,
                                          const std::string& strExtension);
    // Points the map at the unwrapped image strFile (its colour white), or, when that image was dropped as
    // one flat colour, gives the map that colour and no file; false then.
    bool PointMapAtUnwrappedImage(CAssets::SMaterial::SMap& sMap, const std::string& strFile) const;
    // A document's name as a part of a file name: separators and leading dots become underscores.
    static std::string FileNamePart(const std::string& strName);
    // Renders the groups of atlas nAtlas (bAtlas: one image of vecSize per layer; else one image per
    // group's tile) into the geometry's temporary folder, under the stem of strPath's file name, layers 0
    // to 11 and the vertex displacement layer when bDisplacement is set. Layers of one flat empty colour
    // are dropped, the others dilated from the opacity image. Every image is entered in
    // m_vecTemporaryFiles and the drawn materials in m_mapAtlasedMaterials. False, with strError naming
    // the file, when a map cannot be drawn or written.
    // In a capture (m_bCaptureMode) the atlas images are written beside strPath instead, under its stem
    // and in the export's texture format, and kept: they are not temporary, and the opacity image only
    // guides the dilation.
    bool RenderUnwrapped(bool bAtlas, const OrlVec2& vecSize, const std::string& strPath, int nAtlas,
                         bool bDisplacement, std::string& strError);
    // The blended-material capture (both capture flags set): the first chunk is drawn over the whole
    // image of m_vecCaptureSize at its own texture coordinates, every other chunk over it likewise, blend
    // skins through their blend values or masks, and every layer with the vertex displacement one is
    // written as RenderUnwrapped writes a capture: strPath's stem, "_" and the layer's name (none for the
    // colour), the export's texture extension. False, with strError naming the file, when the geometry is
    // not in that capture, holds nothing to draw, or an image cannot be drawn or written.
    bool RenderBlendMap(const std::string& strPath, std::string& strError);
    // Fills the transparent pixels of every image with the colour of the nearest opaque pixel of the
    // opacity image (green above 64; the capture services' streak map), all images of its size.
    static void DilateUnwrappedMaps(QImage& cOpacity, const std::vector<QImage*>& vImages);
    // Gives every pixel of a 32-bit image that the streak map (three ints a pixel, as the capture
    // services make it from an opacity of the image's size) names another pixel for that pixel's value;
    // an image of another size is left as it is. Rows run in parallel.
    static void ApplyAtlasStreakMap(QImage& cImage, const std::vector<int>& vMap);
    // Whether an unwrapped map layer (RGB32) is one flat colour within 2 of the layer's empty colour,
    // read as R * 65536 + G * 256 + B (black or white for layers that name none); the opacity is never
    // empty. Rows are tested in parallel.
    static bool IsEmptyUnwrappedLayer(const QImage& cImage, int nLayer);
    // The layer of the vertex displacement pass, after the twelve map layers.
    static constexpr int c_nDisplacementLayer = MAP_COUNT;
    // Beyond this many groups a UDIM layout asks before its tiles are rendered.
    static constexpr int c_nUdimTilesWithoutQuestion = 9998;
    // Ordinals handed out in gather order (the first chunk that names it), from 1: the identities of
    // unwrap keys. An object is a chunk's scene object, else its node with its sub-index.
    std::uint64_t GeneratorOrdinal(const STreeGeometryChunk& sChunk);
    std::uint64_t ObjectOrdinal(const STreeGeometryChunk& sChunk);
    // A chunk's texture coordinate with its wrap shift and, for unwrapped branch chunks, less the U offset
    // of its side record.
    OrlVec2 ChunkTexCoord(const STreeGeometryChunk& sChunk, unsigned int uiVertex, bool bUnwrapped) const;
    // The place of a vertex of the chunk's blend skin in the chunk's own texture space, as ChunkTexCoord
    // gives it for the chunk's skin: a branch's blend skin keeps the branch's own coordinates in the first
    // two surface values of its side record (its own coordinates are the parent's), other blend skins
    // are placed by their own coordinates.
    OrlVec2 BlendTexCoord(const STreeGeometryChunk& sChunk, unsigned int uiVertex, bool bUnwrapped) const;

    // The largest lightmap side the packing doubles up to.
    static constexpr int c_nMaxLightmapSize = 8192;
    // The bisection steps of the lightmap search: attempts bounded by count, never by time.
    static constexpr int c_nLightmapBisections = 5;

    // One message reported while laying out or packing: its model-message number and the detail.
    struct SMessage
    {
        int m_nMessage = 0;
        std::string m_strDetail;
    };
    // Model messages of the unwrap and lightmap steps.
    enum EMessage : int
    {
        // An area with a size that is not finite, or without extent, got no cell.
        MSG_UNPACKABLE_AREA = 136,
        // The lightmap did not hold every group even at the largest side.
        MSG_LIGHTMAP_TOO_LARGE = 137,
        // A chunk or group left out of the layout (no triangles, coordinates that are not finite, an
        // adjustment naming no group).
        MSG_UNWRAP_LEFT_OUT = 138
    };
    void Report(int nMessage, const std::string& strDetail);
    const std::vector<SMessage>& GetMessages() const { return m_vecMessages; }

    // --- Billboard level of detail ---------------------------------------------------------------------
    // The material identifier of the billboard material.
    static constexpr int c_nBillboardMaterialId = 9999;
    // The atlas materials that unwrapping makes for game exports, for atlas number a: the one-sided
    // c_nOneSidedAtlasMaterialId + c_nAtlasMaterialIdStep * a, the two-sided c_nTwoSidedAtlasMaterialId
    // + c_nAtlasMaterialIdStep * a.
    static constexpr int c_nOneSidedAtlasMaterialId = 12345;
    static constexpr int c_nTwoSidedAtlasMaterialId = 23456;
    static constexpr int c_nAtlasMaterialIdStep = 10;
    // The billboard level of a game export: has the cards and their images made (ExportBillboardData),
    // enters the billboard material under c_nBillboardMaterialId and, unless the export was cancelled,
    // appends the cards' batch (AddBillboardBatch), which is then the root batch's last child. Nothing is
    // added when no card was made. False, with the reason in m_strCaptureFailure, when the images could
    // not be made (no display, no framebuffer, a file that could not be written).
    bool GenerateBillboardLOD(const std::string& strName, const std::vector<EMapLayer>& vLayers);
    // The billboard cards and their images: sMaterial becomes the billboard material (identifier
    // c_nBillboardMaterialId, named strName + "_Billboard_Mat"), vBillboards the cards fitted and packed
    // (MakeBillboardCards), whose images and outlines CaptureBillboards then makes for the layers, Opacity
    // first and once. False, with no cards, when the export was cancelled before the start, no card could
    // be fitted or the images could not be made.
    bool ExportBillboardData(const std::string& strName, std::vector<EMapLayer> vLayers,
                             CAssets::SMaterial& sMaterial, std::vector<SBillboardData>& vBillboards);
    // One card per view (the options' BillboardCount side views by increasing angle around the z axis,
    // then the view from above when BillboardTopDown is on) fitted to every vertex of the batch tree, the
    // card from above moved to BillboardTopDownHeight of the tree's height; then packed into one square
    // atlas with a border of five pixels of TextureBillboardResolution inside each cell. False, with the
    // list emptied, when a card has no extent to fit (a geometry without vertices) or the resolution is
    // below one pixel.
    bool MakeBillboardCards(std::vector<SBillboardData>& vBillboards) const;
    // Appends the batch of the cards to the root batch: six vertices and four triangles of material
    // c_nBillboardMaterialId per card from its outline (a card without an outline adds nothing but keeps
    // its place in the lightmap table), wound as the axis flips ask, lightmap coordinates placed inside
    // the reference lightmap triangle (the texture coordinates when only the billboard is exported, and
    // for cards past the table's twelve entries). The cards' directions are normalised, then the list is
    // emptied.
    void AddBillboardBatch(std::vector<SBillboardData>& vBillboards);

    // The bounds of every chunk's skin in model space: the exported model's own extents.
    OrlBox3 GetChunkExtents() const;

    void SetNodeHierarchy(const INodeHierarchy* pHierarchy) { m_pHierarchy = pHierarchy; }
    // The node hierarchy installed for batching; null when none is.
    const INodeHierarchy* GetNodeHierarchy() const { return m_pHierarchy; }
    Dravolith::EWindMode GetLayoutWindMode() const { return m_eLayoutWindMode; }
    // The effective scale (also stored in the options copy's TransformScale).
    float GetScale() const { return m_sOptions.TransformScale; }

    CTreeModel* GetModel() const { return m_pModel; }
    const std::vector<STreeGeometryChunk>& GetChunks() const { return m_vecChunks; }
    const std::vector<STreeGeometryCollision>& GetCollisionObjects() const { return m_vecCollisionObjects; }
    const MaterialMap& GetMaterials() const { return m_mapMaterials; }
    int GetLightmapSize() const { return m_nLightmapSize; }

    SExportOptions m_sOptions;
    OrlMatrix3 m_mtxAxisConversion;
    int m_nBatchCounter = 0;
    int m_nPolygonTotal = 0;
    int m_nFrameCount = 1;
    STreeGeometryBatch m_sRootBatch;
    MaterialMap m_mapMaterials;
    // The export names of the materials (file-safe and unique), each with its identifier; filled by the
    // export side's material naming.
    std::map<std::string, int> m_mapMaterialsByName;
    // Materials whose names the export side has already made file-safe.
    std::set<int> m_setSanitizedMaterials;
    std::map<std::uint32_t, STreeGeometryBone> m_mapBones;
    std::vector<STreeGeometryCollision> m_vecCollisionObjects;
    std::vector<STreeGeometryChunk> m_vecChunks;
    // Materials drawn into the atlas (with their two-sided flag) and their atlas material in game
    // exports; in other unwrapped exports the remap sends a chunk without a material record to its
    // atlas's stand-in record.
    std::map<std::uint32_t, bool> m_mapAtlasedMaterials;
    std::map<int, int> m_mapMaterialRemap;
    // Files written for the export that Clear deletes.
    std::vector<std::string> m_vecTemporaryFiles;
    // The unwrapped atlas images not written because they held one flat empty colour, by the file each
    // would have been, with that colour (R * 65536 + G * 256 + B); the materials take the colour instead.
    std::map<std::string, std::uint32_t> m_mapDroppedUnwrapImages;
    std::string m_strUnwrapBase;
    int m_nLightmapSize = 0;
    // The model's number of levels of detail, written by the gathering.
    int m_nModelLodCount = 1;
    // The light's ambient-occlusion values (brightness, contrast factor, minimum, maximum) and
    // ground-effect values (amount, height, start height, height range), set before preprocessing. The
    // defaults leave the raw occlusion as it is.
    float m_afAmbientOcclusion[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float m_afGroundEffect[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // The texture files written by the export; emptied when an export starts.
    std::vector<STextureSummary> m_vecTextureSummaries;
    // Set by texture packing while it loads its source maps: linearised colour maps go back to sRGB.
    bool m_bPackingTextures = false;
    // The number of UDIM tiles the unwrapping laid out (tiles 1001 up to 1000 + this number).
    int m_nMaxTileCount = 0;
    // The unwrap groups of the last unwrap or lightmap run, in key order.
    ChunkGroupMap m_mapChunkGroups;
    // Atlas numbers by atlas name, and each material's atlas name and unwrap action
    // (CAssets::SMaterial's m_strAtlasName and m_nUnwrapAction: 0 share, 1 separate).
    std::map<std::string, int> m_mapAtlasIndex;
    std::map<int, std::string> m_mapAtlasNames;
    std::map<int, int> m_mapUnwrapActions;
    // Texture capture (geometry/CTreeGeometryCapture.h), set by the export manager's node texture exports:
    // the gathered geometry is drawn into images of the capture size in pixels rather than exported; with
    // the blend flag as well, a blended-material capture.
    bool m_bCaptureMode = false;
    bool m_bBlendCapture = false;
    OrlVec2 m_vecCaptureSize{0.0f, 0.0f};
    // Whether the unwrapped maps' drawing prints its progress to the console: each layer's name as it is
    // drawn and "Streaking maps..." before the layers are dilated. The export manager sets it for the
    // captures the model's progress flag asks it for (the branch mesh's blend bake).
    bool m_bPrintUnwrapProgress = false;
    // Why the last image capture through OpenGL (billboards, unwrapped maps) failed, naming the file or
    // what was missing (a display, a framebuffer); empty when none failed. The export that asked for the
    // images then fails with it.
    std::string m_strCaptureFailure;
    // The lightmap coordinates of the reference triangle's corners (for the billboard level).
    OrlVec2 m_avecReferenceLightmapTexCoords[3];
    // The lightmap coordinates in triangle order (one per corner) and each triangle's owner (the scene
    // object, else the node), for the model's lightmap preview.
    std::vector<OrlVec2> m_vecLightmapTexCoords;
    std::vector<const void*> m_vecLightmapOwners;
    // The unwrapped-mesh dialog's choices.
    SUnwrapSettings m_sUnwrapSettings;
    // Game exports replace the drawn materials by atlas materials.
    bool m_bUseAtlasMaterials = true;
    // The material records hold their own textures (the shared set of a combined export, whose
    // identifiers no model's library knows): the unwrapped maps take the textures on the graphics card
    // from the records alone, never from the library.
    bool m_bMaterialsCarryTextures = false;
    // Set by a whole unwrap: batching writes every texture coordinate at its group's place.
    bool m_bUnwrapPlacesTexCoords = false;
    // The maps the running unwrap renders and has rendered, for its progress.
    int m_nTotalMapsToRender = 0;
    int m_nTotalMapsRendered = 0;

protected:
    // Renders the images of the billboard atlas through OpenGL (CTreeGeometryBillboardsDraw.cpp), one
    // per layer of vLayers (Opacity first) until the export is cancelled, as TIFF files in the temporary
    // folder; fills sMaterial's maps with them and every card's outline from the opacity image. A side
    // above the context's largest texture is held to it (the cards packed again). False, with the reason
    // in m_strCaptureFailure, without a context, a framebuffer, or when an image could not be read or
    // written.
    virtual bool CaptureBillboards(const std::vector<EMapLayer>& vLayers, CAssets::SMaterial& sMaterial,
                                   std::vector<SBillboardData>& vBillboards);
    // Whether the tiles of a UDIM layout of nGroups groups (more than c_nUdimTilesWithoutQuestion) are to
    // be rendered: the question of the capture services (printed as a warning and answered Yes without a
    // window).
    virtual bool AsksToRenderManyTiles(int nGroups);
    // Draws map layer nLayer of the groups into an image of nWidth x nHeight pixels (RGB32, the first row
    // at V = 1): each group at its placement, or, for one group of a UDIM layout, over the whole image;
    // a blend skin left on a chunk (unwrapped groups keep them) is drawn over the chunk in its blend
    // material, mixed by the blend value of each corner.
    // Through the capture services' context, which it makes current; false, with a message, when there is
    // none or no framebuffer can be made. Every GL state it changes is put back.
    virtual bool DrawUnwrappedMap(const std::vector<const SChunkGroup*>& vGroups, int nLayer, int nWidth,
                                  int nHeight, bool bDisplacement, QImage& cImage, std::string& strError);
    // Writes the texture-preview constants of map layer nLayer of material nMaterialId (the default
    // material for 0 or less or one the geometry lacks) into the shared constant block, where the layer's
    // drawing reads them: the layer colour (white for the displacement layer of a displacement pass), the
    // map's adjustments packed into both layer colour matrices (with the single-channel marker for a layer
    // read from bAlpha, the slot's alpha), the normal and Custom maps' matrices, the inverse normal scale
    // and the colour variation of an export that includes variations (its colour as stored, as the
    // texture exports apply it).
    void BindMaterialMap(int nMaterialId, int nLayer, bool bAlpha, bool bDisplacement,
                         bool bDisplacementPass) const;

private:
    // The steps of Unwrap (CTreeGeometryUnwrap.cpp): the atlas numbers and material actions; the chunks
    // filed into the groups with the blend skins split off (false, with strError, when their room ran
    // out); a packed atlas's groups widened by the margin fMargin of their output size; in a game export
    // with atlas materials, the drawn materials of a geometry remapped to their atlases' (the atlases of
    // one- and two-sided ones noted) and those atlas materials stored; the stand-in records of chunks
    // without a material; and the groups, images and maps shared with the other geometries.
    void NumberUnwrapAtlases(const std::vector<CTreeGeometry*>& vGeometries, bool bCapture);
    bool FileUnwrapChunks(const std::vector<CTreeGeometry*>& vGeometries, bool bGame, std::string& strError);
    void PadAtlasGroups(int nAtlas, float fMargin);
    void RemapToAtlasMaterials(CTreeGeometry& cGeometry, bool bDrawn, std::set<int>& setOneSided,
                               std::set<int>& setTwoSided);
    void StoreAtlasMaterials(CTreeGeometry& cGeometry,
                             const std::vector<std::pair<std::string, int>>& vAtlases,
                             const std::set<int>& setOneSided, const std::set<int>& setTwoSided,
                             const std::string& strExportBase);
    void AddStandInMaterials(const std::vector<CTreeGeometry*>& vGeometries,
                             const std::vector<std::pair<std::string, int>>& vAtlases,
                             const std::string& strPath);
    void ShareUnwrapResults(const std::vector<CTreeGeometry*>& vGeometries, bool bAtlasMaterials);

    // One pass of a chunk over one of its skins; defined with the batching.
    struct SBatchPass;
    void AddChunkToTarget(STreeGeometryChunk& sChunk, STreeGeometryBatch* pTarget,
                          std::vector<SBatchPass>& vPasses);
    // The passes of a chunk merged into pTarget, in order; creates the batch's polygon list of each
    // pass's material.
    void PlanChunk(STreeGeometryChunk& sChunk, STreeGeometryBatch* pTarget, std::vector<SBatchPass>& vPasses);
    // Walks one pass's polygons: corners outside the skin drop their polygon, degenerate halves of quads
    // leave the other half as a triangle, game exports split quads. Without pOut it lists the skin
    // vertices in the order of their first corner and counts; with pOut (after the pass's places are
    // known) it writes the polygons there with batch vertex indices.
    static void CollectPass(SBatchPass& sPass, bool bGame, STreeGeometryBatch::SPolygon* pOut);
    // Writes one planned pass's vertices and polygons at its places in its batch.
    void FillPass(SBatchPass& sPass) const;
    // Merges the planned passes into their batches: each pass on its own on the team, then placed at its
    // batch's offsets in plan order.
    void MergePasses(std::vector<SBatchPass>& vPasses);
    // The stem of the unwrapped images named strName (made file-safe) in the temporary folder; empty when
    // the folder cannot be made. The stem itself names no file and is not entered in m_vecTemporaryFiles.
    std::string UnwrapTemporaryStem(const std::string& strName);
    int KnownMaterial(int nMaterial) const;
    // An unwrapped export's atlas material for a chunk's material (m_mapMaterialRemap), else the material.
    int AtlasMaterialOf(int nMaterial) const;
    bool IsTwoSided(int nMaterial) const;
    friend struct STreeGeometryBatch;

    CTreeModel* m_pModel;
    const CAssets* m_pAssets;
    const INodeHierarchy* m_pHierarchy = nullptr;
    Dravolith::EWindMode m_eLayoutWindMode;
    bool m_bReleasesSkins = false;
    // Batch names in use during one Batch call.
    std::set<std::string> m_setBatchNames;
    // Ordinals of unwrap identities, and the messages reported.
    std::map<const CGenerator*, std::uint64_t> m_mapGeneratorOrdinals;
    std::map<SChunkIdentity, std::uint64_t> m_mapObjectOrdinals;
    std::vector<SMessage> m_vecMessages;
    // The folder of TemporaryFilePath; null until first used and after Clear.
    std::unique_ptr<QTemporaryDir> m_pTemporaryDir;
    // The layout's largest extent, area and material size, read by the sizing.
    float m_fLayoutExtent = 0.001f;
    float m_fLayoutArea = 0.001f;
    float m_fLayoutMaterialSize = 1.0f;
};
