#pragma once
// CAssets: the model's asset library, held by value by the model. It keeps the records of the model's
// materials (with their twelve texture maps), meshes (with three levels of detail each), roughness assets
// and masks, each under a name and an id, with one map per kind from id to list position; writes them
// into the model document; reads and writes mesh files; and completes a mesh level's quads and
// triangles. Generators and nodes ask it for the asset lists when they build their asset choices and
// their collection memberships, and for what a material stands for when they pick materials: the
// members of a material set with the season curves that govern them, its cutout meshes and its UV areas.
//
// Assets are listed in library order (the order in which they were added). A material is either a plain
// material or a set whose members name other materials of the library. Records are copied by the rules
// of their copy constructors and assignments (texture slots and query state stay with their owner).
//
// Threading: the lists belong to the user-interface thread; reading them from several threads at once is
// safe while nobody adds assets. ExpandGroup hands out the season curves, whose lookup tables build
// under the curves' own critical section, so entries may be evaluated from worker threads. QuadifyMesh
// runs its loops on the worker pool and gives the same quads on any number of threads.

#include "assets/SGenerateMap.h"
#include "assets/SMeshInfo.h"
#include "assets/STextureLoad.h"
#include "framework/CRandom.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "framework/OrlVector.h"
#include "framework/SMessageReporterObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CAssetImageCache;
class CSkin;
class CTextureStreamer;
class OrlMatrix4;
struct SOldColorAsset;
struct SOldMaterialAsset;
class OrlProperty;
class QImage;
class OrlTextScanner;
class OrlTexture;
class OrlXMLInterface;

// The translations of one import of another document: stored asset identifier to the identifier of the
// asset added for it, stored force name to the name the imported force received (and the same with
// "Forces:" before both), and the text properties naming forces that the importer rewrites afterwards.
struct SAssetImportRemap
{
    std::map<std::uint32_t, std::uint32_t> m_mapMaterials;
    std::map<std::uint32_t, std::uint32_t> m_mapMeshes;
    std::map<std::uint32_t, std::uint32_t> m_mapRoughness;
    std::map<std::uint32_t, std::uint32_t> m_mapMasks;
    std::map<std::string, std::string> m_mapForceNames;
    std::map<std::string, std::string> m_mapForcePropertyNames;
    std::vector<std::pair<OrlProperty*, std::string>> m_vForceContainerProps;
};

// Which kinds of another document an import takes, one byte each in this order: generators, node edits
// (only with generators), forces, materials, meshes, displacements (roughness assets), masks, collision
// objects and capture cameras. The library reads bytes 3 to 6; a null pointer takes every kind.
struct SImportOptions
{
    bool m_bGenerators = true;
    bool m_bNodes = true;
    bool m_bForces = true;
    bool m_bMaterials = true;
    bool m_bMeshes = true;
    bool m_bDisplacements = true;
    bool m_bMasks = true;
    bool m_bCollision = true;
    bool m_bCameras = true;
};
static_assert(sizeof(SImportOptions) == 9, "the import options are nine bytes");

// Receives the library's own notifications that assets of one kind changed (a deleted material that
// was another's back material, for instance). The model implements it and registers itself with the
// library it holds; the library never reaches the model otherwise.
class CAssetsListener
{
public:
    virtual ~CAssetsListener() = default;
    virtual void MaterialAssetsChanged(bool bGenerators, bool bOthers, bool bRedraw) = 0;
    virtual void MeshAssetsChanged(bool bGenerators, bool bOthers, bool bRedraw) = 0;
    virtual void MaskAssetsChanged(bool bGenerators, bool bOthers, bool bRedraw) = 0;
    virtual void RoughnessAssetsChanged(bool bGenerators, bool bOthers, bool bRedraw) = 0;
};

// What the library's material drawing reads of the model's current draw: the light's ambient-occlusion
// and ground-effect values, its flip-backside switch, whether the visibility lookup is being rendered
// and the draw hints. The model sets it before it draws.
struct SMaterialDrawState
{
    // The hint that makes every material draw one-sided (back faces culled).
    static constexpr std::uint32_t c_uiHintOneSided = 0x200000u;

    float m_afAoValues[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float m_afGroundValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bFlipBacksideNormals = true;
    bool m_bVisibilityLookup = false;
    std::uint32_t m_uiDrawHints = 0;
};

// Each component converted from sRGB to linear (c / 12.92 up to 0.04045, else ((c + 0.055) / 1.055)^2.4).
OrlVec3 sRgbToLinear(const OrlVec3& vecColor);

// Wrap-around bilinear interpolation over a grid of nWidth x nHeight floats stored row after row: both
// coordinates are wrapped into [0, 1), so the image tiles in both directions. No allocation, no lock.
float BilinearInterpolation(const float* pGrid, unsigned int nWidth, unsigned int nHeight, float fU,
                            float fV);

// Reads an image into a grid of values in 0..1, one a pixel, row after row: from the file at strPath
// by the channel (0 the mean of red, green and blue; 1 red, 2 green, 3 blue, 4 alpha), or, when pImage
// is given, from that picture's alpha. With fSmooth above 0 a file picture is first reduced (never below
// 32 pixels a side) and the grid is smoothed by a wrap-around Gaussian of that strength. False, with an
// empty grid and zero sizes, when nothing readable of at least 2 x 2 pixels was found; then pReason, when
// given, says why (without naming the file), and nothing is printed.
bool LoadImageIntoData(std::vector<float>& vData, unsigned int& uiWidth, unsigned int& uiHeight,
                       const std::string& strPath, int nChannel, float fSmooth, const QImage* pImage,
                       std::string* pReason = nullptr);
// Number arrays of raw geometry files: up to uiCount blank-separated numbers written one every uiStride
// bytes from pDestination (a float or an int32 member of consecutive records). Floats: an element that
// the text does not reach, or that does not start a number, is 0 and so is every later one. Integers: a
// character that starts no number reads as 0 and is consumed; the character ending a number goes with
// it; elements past the text's end keep their values.
void LoadArrayFromString(const char* szText, void* pDestination, std::size_t uiCount, std::size_t uiStride);
void LoadIntArrayFromString(const char* szText, void* pDestination, std::size_t uiCount,
                            std::size_t uiStride);

// One asset of the library as the listings give it out.
struct SAssetInfo
{
    std::string m_strName;
    // The asset's identifier: unique within its list, kept when the asset is renamed. -1 while unset.
    int m_nId = -1;
    // For an entry the add/remove dialog made by duplicating: the id of the asset whose settings the new
    // asset takes; -1 otherwise (the listings leave it so).
    int m_nDuplicateOf = -1;
};

// A named area of a material's texture: four corners in texture space.
struct SUVArea
{
    std::string m_strName;
    OrlVec2 m_avecCorners[4];
};

// The library is a display object of its model, so that an undo step can hold it like any other object.
class CAssets : public OrlDisplayObject
{
public:
    // An empty library with its built-in error and default materials and its texture streamer.
    CAssets();
    // Empties the library (deleting the material textures), then ends the streamer.
    ~CAssets() override;
    CAssets(const CAssets&) = delete;
    CAssets& operator=(const CAssets&) = delete;

    // One weighted entry of an expanded material: the material, its weight and the season curve that
    // governs it (not owned; it lives as long as the material that holds it), or none.
    struct SGroupEntry
    {
        int m_nMaterialId = 0;
        float m_fWeight = 1.0f;
        OrlBezierSpline* m_pSeasonCurve = nullptr;
    };

    // A roughness (displacement) asset; also the height data of each material. The image buffer is
    // shared by copies; the record in the library's list holds it.
    struct SRoughness : SMessageReporterObject
    {
        std::string m_strName;
        int m_nId = -1;
        std::string m_strFilename;
        int m_nChannel = 0;
        float m_fSmooth = 0.0f;
        float m_fBrightness = 0.0f;
        float m_fContrast = 0.0f;
        bool m_bNormalize = true;
        std::shared_ptr<std::vector<float>> m_pImage;
        int m_nImageWidth = 0;
        int m_nImageHeight = 0;
        // 12-byte records found in the image.
        std::vector<OrlVec3> m_vInterestPoints;
    };

    // A mask asset. The image buffer is shared by copies, like a roughness asset's.
    struct SMask : SMessageReporterObject
    {
        std::string m_strName;
        int m_nId = -1;
        bool m_bExclusive = false;
        float m_fFuzziness = 0.0f;
        int m_nType = 0;
        float m_fMinElevation = 0.0f;
        float m_fMaxElevation = 1.0f;
        float m_fMinSlope = 0.0f;
        float m_fMaxSlope = 1.0f;
        float m_fMinU = 0.0f;
        float m_fMaxU = 1.0f;
        float m_fMinV = 0.0f;
        float m_fMaxV = 1.0f;
        std::string m_strFilename;
        int m_nChannel = 0;
        float m_fAbsMinElevation = 0.0f;
        float m_fAbsMaxElevation = 50.0f;
        bool m_bUseRelative = true;
        int m_nLayer = 0;
        std::shared_ptr<std::vector<float>> m_pImage;
        int m_nImageWidth = 0;
        int m_nImageHeight = 0;
    };

    // A material asset: a plain material, or a set (m_bGroup) of members that name other materials.
    struct SMaterial : SMessageReporterObject
    {
        struct SChild
        {
            int m_nMaterialId = 0;
            float m_fWeight = 1.0f;
        };

        // One texture map of a material.
        struct SMap
        {
            // Flag bits.
            enum EFlag : unsigned
            {
                FLAG_ENABLED = 1u << 0,
                FLAG_TO_LINEAR = 1u << 1,
                FLAG_NORMALIZE = 1u << 2,
                FLAG_INVERT = 1u << 3,
                FLAG_INVERT_RED = 1u << 4,
                FLAG_INVERT_GREEN = 1u << 5,
                FLAG_INVERT_BLUE = 1u << 6
            };
            // Load-state bits.
            enum ELoadState : unsigned
            {
                LOAD_REGENERATE = 1u << 0,
                LOAD_RESULT = 1u << 1,
                LOAD_AT_ONCE = 1u << 2
            };

            SMap() = default;
            SMap(const SMap&) = default;
            // Copies the settings and the image's value range; keeps the target's image size and marks it
            // for regeneration only.
            SMap& operator=(const SMap& sOther);

            bool HasFlag(EFlag eFlag) const { return (m_uiFlags & eFlag) != 0; }
            void SetFlag(EFlag eFlag, bool bOn)
            {
                m_uiFlags = bOn ? (m_uiFlags | eFlag) : (m_uiFlags & ~eFlag);
            }

            // The constant value used when no image is enabled (scalar layers use x).
            OrlVec3 m_vecColor{0.0f, 0.0f, 0.0f};
            std::string m_strTexFilename;
            int m_nTexSource = MAP_SOURCE_RED;
            float m_fTexBrightness = 0.0f;
            float m_fTexContrast = 0.0f;
            float m_fTexSaturation = 0.0f;
            float m_fTexRed = 0.0f;
            float m_fTexGreen = 0.0f;
            float m_fTexBlue = 0.0f;
            float m_fTexMin = 0.0f;
            float m_fTexMax = 1.0f;
            unsigned m_uiFlags = FLAG_ENABLED;
            SGenerateMap m_sGenerate;
            unsigned m_uiLoadState = LOAD_REGENERATE | LOAD_AT_ONCE;
            // Lowest and highest value found in the loaded image, and a third value reported with them.
            float m_fImageMin = 0.0f;
            float m_fImageMax = 1.0f;
            float m_fImageValue = 0.5f;
            OrlVec2 m_vecTexSize{0.0f, 0.0f};
        };

        // One packed OpenGL texture of the material and its size in pixels.
        struct STextureSlot
        {
            std::uint32_t m_uiTexture = 0;
            float m_fWidth = 0.0f;
            float m_fHeight = 0.0f;
            // One colour throughout: filtered plainly whatever the anisotropy.
            bool m_bOneColour = false;
        };
        static constexpr int c_nTextureSlots = 6;

        // Sets the per-layer defaults of a new material.
        SMaterial();
        // Copies every field, texture slots and height data included (shared, not owned).
        SMaterial(const SMaterial& sOther);
        // Copies every field except the texture slots and the height data, then marks every map for
        // regeneration and a forced reload and the height data out of date.
        SMaterial& operator=(const SMaterial& sOther);

        // True when both may become one material in a combined export.
        bool CanMergeWith(const SMaterial& sOther) const;
        // Takes over the other's six texture slots (names and sizes).
        void CopyGLFrom(const SMaterial& sOther);

        std::string m_strName;
        int m_nId = -1;
        bool m_bTwoSided = false;
        // Three colour variations, red, green, blue each.
        float m_afVariations[9] = {0.28f, 0.37f, 0.0f, 0.59f, 0.72f, 0.32f, 0.46f, 0.55f, 0.46f};
        float m_fVariationAmount = 0.0f;
        float m_fUnwrapScale = 1.0f;
        std::string m_strUserData;
        // Weight of the material across the seasons; Max (always 1) unless changed.
        OrlBezierSpline m_cSeasonCurve;
        // The primary cutout mesh; -1 for none.
        int m_nCutoutMeshId = -1;
        // The back face's material; not above 0 means none.
        int m_nBackMaterialId = -1;
        float m_fBackSpacing = 0.001f;
        std::vector<int> m_vSupplementalCutoutMeshIds;
        int m_nUnwrapAction = 0;
        int m_nResolution = 0;
        int m_nAtlas = 0;
        std::string m_strAtlasName;
        std::vector<SUVArea> m_vUVAreas;
        SMap m_aMaps[MAP_COUNT];
        STextureSlot m_aTextures[c_nTextureSlots];
        // The encoded preview picture, and the streaming placeholder (RGBA bytes) with its colours.
        std::vector<std::uint8_t> m_vPreview;
        OrlVec2 m_vecPlaceholderSize{0.0f, 0.0f};
        std::vector<std::uint8_t> m_vPlaceholder;
        std::uint32_t m_uiSpecularMetal = 0xFFFFFFFFu;
        std::uint32_t m_uiSubsurface = 0xFFFFFFFFu;
        std::uint32_t m_uiNormalGloss = 0xFF8080FFu;
        bool m_bGroup = false;
        // A set whose own season curve governs every member instead of the members' curves.
        bool m_bOverrideSeason = false;
        std::vector<SChild> m_vChildren;
        SRoughness m_sHeightData;
        bool m_bHeightDataOutOfDate = true;
    };

    // A mesh asset.
    struct SMesh : SMessageReporterObject, SMeshInfo
    {
        // Three levels of detail.
        SMesh();

        int m_nId = -1;
        bool m_bFixWinding = false;
        bool m_bFlipNormals = false;
        bool m_bEmbedded = false;
        bool m_bCollection = false;
        int m_anCollectionData[2] = {0, 0};
        float m_afCollectionData[3] = {0.0f, 0.0f, 0.0f};
        // The material whose cutout this mesh gives; -1 none.
        int m_nCutoutMaterialId = -1;
        int m_nMoreLodsMeshId = -1;
        // The geometry with the LODs of the m_nMoreLodsMeshId mesh appended; made and released by the
        // library (UpdateMeshCombinedLODs), shared by copies of the record.
        std::shared_ptr<SMeshInfo> m_pCombinedLods;

        // Gives every level whose cutout is not yet made the default cutout: the texture square inset by
        // a tenth, a full mask and opaque white colours. Levels with a made cutout keep theirs.
        void InitializeCutout();
    };

    // Cutout codes that a material resolves to one of its cutout meshes.
    static constexpr int c_nAnyCutout = -10;
    static constexpr int c_nPrimaryCutout = -9;
    static constexpr int c_nSupplementalCutout = -8;

    // Appends an asset to its list; false, and nothing added, when the list already holds an asset with
    // this identifier. AddMaterialAsset adds a plain material without cutouts or UV areas.
    bool AddMaterialAsset(const std::string& strName, int nId);
    bool AddMaterial(const SMaterial& sMaterial);
    bool AddMeshAsset(const std::string& strName, int nId);
    bool AddRoughnessAsset(const std::string& strName, int nId);
    bool AddMaskAsset(const std::string& strName, int nId);

    // Each replaces the vector's contents with the list in library order.
    void GetMaterialAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetMeshAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetRoughnessAssets(std::vector<SAssetInfo>& vAssets) const;
    void GetMaskAssets(std::vector<SAssetInfo>& vAssets) const;

    // The material of that identifier; null when the library has none.
    SMaterial* FindMaterial(int nId);
    const SMaterial* FindMaterial(int nId) const;

    // Appends what a material stands for: a set its members in member order (id, member weight, and
    // the set's season curve when it overrides the seasons, else the member's, none for a member the
    // library lacks); a plain material itself with weight 1 and its curve; an id that names no material
    // one entry (0, 1, none).
    void ExpandGroup(int nMaterialId, std::vector<SGroupEntry>& vEntries);
    // The mesh that a cutout code gives for the material: code -10 with index n the n-th of the
    // primary and the supplemental cutouts (counting modulo their number + 1; the primary may be -1),
    // -9 the primary, -8 a supplemental one (index modulo their number; 0 without any). Any other
    // code, or a material the library does not hold, gives the code itself.
    int GetMaterialAssignedCutout(int nMaterialId, int nCode, unsigned int uiIndex) const;
    // Appends copies of every UV area of the material in list order (the area code is not used);
    // nothing for a material the library does not hold.
    void GetAllMaterialAssignedUVAreas(int nMaterialId, int nArea, std::vector<SUVArea>& vAreas) const;
    // Appends the name and identifier of every cutout mesh of the material that the mesh list holds:
    // the primary first, then the supplemental ones in order.
    void GetAllMeshesForMaterial(int nMaterialId, std::vector<std::string>& vNames,
                                 std::vector<int>& vIds) const;
    // The library keeps no lightmap scalars: nothing to reset.
    void ResetLightmapScalars() {}
    // --- Identity and bookkeeping ---------------------------------------------------------------------
    // The library's 16-byte class identifier: bytes bd 16 cc 34 4f a5 39 49 a3 f5 26 57 0d e5 8f f1.
    ORL_GUID GetClassID() const override;
    // "Assets": the type name, also the element name of the library in a model document.
    std::string GetType() const override;
    // Empties the four lists: frees the mask and roughness images, ends the meshes' queries and deletes
    // the materials' textures (making the main window's context current first, only when there are
    // some). The id maps, built-in materials and changed flag stay.
    void Clear();
    // Rebuilds the four maps from id to list position; a later record wins an id held twice.
    void ComputeMapping();
    // List position of an asset by id, -1 when the maps hold none.
    int MaterialPosition(int nId) const;
    int MeshPosition(int nId) const;
    int RoughnessPosition(int nId) const;
    int MaskPosition(int nId) const;

    // Record lists in library order.
    std::vector<SMaterial>& Materials() { return m_vMaterials; }
    std::vector<SMesh>& Meshes() { return m_vMeshes; }
    std::vector<SRoughness>& RoughnessAssets() { return m_vRoughness; }
    std::vector<SMask>& Masks() { return m_vMasks; }
    SMesh* FindMesh(int nId);

    // --- The library's element of a model document --------------------------------------------------
    // Writes every material, mesh, roughness asset and mask under the cursor's element. File names are
    // written relative to strFolder (the folder of the document being written); with bWithAssets each
    // named file is copied into strFolder and written by its bare name, and the record then names the
    // copy (a failed copy keeps the record's name, writes it relative and warns); with bExportData every
    // mesh's geometry is embedded. bFileSave tells a save to a file (which carries previews and
    // streaming placeholders) from an in-memory snapshot.
    void SaveSpecial(OrlXMLInterface* pXml, bool bWithAssets, bool bExportData, const std::string& strFolder,
                     bool bFileSave);
    // The text one file name is written as (see SaveSpecial); copies maps source names to the bare names
    // of their copies within one save. The name is changed to the copy's path when a copy is made.
    static std::string ConvertSaveFilename(std::string& strFileName, bool bCopy,
                                           std::map<std::string, std::string>& mapCopies,
                                           const std::string& strFolder);

    // --- Mesh files ----------------------------------------------------------------------------------
    // Reads the mesh text format (a triangle count, then one corner per line) into the LOD, welding equal
    // corners. The scanner is open, reading integers as floats with spaces and quotes as delimiters.
    static void LoadDVHFile(OrlTextScanner& cScanner, SMesh* pMesh, SMeshInfo::SLod& sLod);
    // Reads a Wavefront OBJ file into the LOD: positions, normals, texture coordinates and faces; a
    // "#Name" ending of the LOD's file name keeps only the faces of that group.
    static void LoadOBJFile(OrlTextScanner& cScanner, SMesh* pMesh, SMeshInfo::SLod& sLod);
    // Writes one LOD in file units: the mesh text format for ".dvh", Wavefront OBJ otherwise (quads when
    // bQuads). Written through a temporary file; false, with a console error, when it fails.
    static bool SaveMesh(const SMesh& sMesh, const SMeshInfo::SLod& sLod, const std::string& strPath,
                         bool bQuads);

    // --- Quads and triangles -------------------------------------------------------------------------
    // Makes the LOD carry both triangles and quads over the same surface (see the source for bKeep).
    static void EnsureBothKindsOfIndices(SMeshInfo::SLod& sLod, bool bKeep);
    // Replaces the LOD's quads by quads paired from its triangles; the triangles stay. Null does nothing.
    static void QuadifyMesh(SMeshInfo::SLod* pLod);
    // Reads the children of an "Assets" element (the cursor on it; on it again on return). Without a
    // remap (a document or an undo step) the library ends holding exactly the element's assets: emptied
    // first unless undoing, when records are reused by id and images whose file and settings did not
    // change are kept. With a remap (an import) the assets are appended under fresh ids, each entered in
    // the remap, and the references between them are translated (an id the remap lacks becomes -1).
    // pOptions picks the kinds read (null: all). Relative file names are taken against strFolder. Mesh
    // levels, roughness and mask images and every material's Custom2/Height texture load during the call;
    // the listener then hears that all four kinds changed. Damaged data is reported on the console and
    // never sizes memory beyond what the element holds.
    void LoadSpecial(OrlXMLInterface* pXml, SAssetImportRemap* pRemap,
                     const SImportOptions* pOptions = nullptr, const std::string& strFolder = std::string());
    // One text per level of detail of a mesh whose geometry is neither embedded nor found in its file:
    // the mesh's name, ": " and the file name, for levels that failed to load and whose file is missing.
    std::vector<std::string> GetUnreconciledMeshes() const;
    // Deletes every mesh marked as a legacy collection and tells the listener that meshes changed (also
    // when none was); true when any was deleted.
    bool DeleteCollections();

    // --- Mesh preparation ----------------------------------------------------------------------------
    // Gives a vertex whose binormal or tangent is shorter than 0.1 a frame built from its normal; true
    // when the vertex was changed.
    static bool CorrectBinormalTangentProblems(SMeshAssetVertex& sVertex);
    // Rescale one level of the mesh (positions and extents) between the two size conventions: every
    // level divided by its own scale (unitized) or by the first level's.
    static void UnitizeLodMesh(const SMesh& sMesh, SMeshInfo::SLod& sLod);
    static void ScaleLodMeshLikeTheFirstOne(const SMesh& sMesh, SMeshInfo::SLod& sLod);
    static void ReturnLodMeshToOriginalSize(const SMesh& sMesh, SMeshInfo::SLod& sLod);
    static void ScaleLodMeshFromOriginalLikeTheFirstOne(const SMesh& sMesh, SMeshInfo::SLod& sLod);
    // Switches the mesh's size convention; levels 2 and 3 are rescaled, nothing when it is already set.
    static void UnitizeLodMeshes(SMesh& sMesh, bool bUnitized);
    // Fills the level's distance scales (distance from the origin relative to the farthest vertex) and
    // its nearest vertex.
    static void ComputeMeshDistanceScales(SMeshInfo::SLod& sLod);
    // Recomputes the distance scales of each level whose count differs from its vertex count.
    static void UpdateVertexDistanceScalesIfNecessary(SMeshInfo& sMesh);
    // Brings the distance scales of every mesh and of its combined levels up to date (see
    // UpdateVertexDistanceScalesIfNecessary). The model calls it on its own thread before a compute, so
    // that the compute's workers find every mesh complete and only read it.
    void CompleteDistanceScales();
    // The geometry to use for a mesh: its combined levels when it has them, else its own; null for an id
    // that no mesh carries. Only reads: distance scales are as the last CompleteDistanceScales, load or
    // UpdateMeshCombinedLODs left them. Any thread, while nothing changes the library.
    const SMeshInfo* GetMesh(unsigned int uiMeshId) const;
    // Tests whether the level's texture coordinates overlap (clearing the mesh's unwrapped-UV flag when
    // they do) and copies them into the unwrapped coordinates. Runs on the worker pool; the answer does
    // not depend on the number of threads.
    static void HandleUnwrappedUVs(SMesh& sMesh, SMeshInfo::SLod& sLod);
    // Rebuilds the combined levels of every mesh that continues into other meshes (their distance scales
    // brought up to date) and releases those of the others.
    void UpdateMeshCombinedLODs();
    bool IsMeshACollection(int nMeshId) const;
    bool CollectionsInUse() const;
    void PrintCollectionTriangleCounts() const {}
    static void PrintCollectionSizes() {}
    // Appends a skin (read through the mesh-query service) to the first level of the collection mesh of
    // that id: positions relative to the collection's anchor, transformed by pTransform when given, the
    // level kept scaled to unit size. Stages 3 and 5 set the roll-back marks, or with bRollBack first cut
    // the level back to them; with bCheckStyle stages that do not suit the mesh's spine style are left
    // out; stages 7 to 10 take the skin's level-of-detail positions. Nothing for an id that names no
    // collection. A null skin still sets the marks and the anchor.
    void ContributeSkinToCollection(const CSkin* pSkin, int nMeshId, const OrlVec3& vecAnchor, int nStage,
                                    const OrlMatrix4* pTransform, bool bRollBack, bool bCheckStyle);
    // Empties every collection mesh whose id is in the set (all three levels, marks and anchor).
    void ClearDirtyCollections(const std::set<int>& setMeshIds);
    // Compiles the first level's triangles into a new OpenGL display list, owned by the caller. Needs a
    // current context.
    static unsigned int MakeDisplayListFromMesh(const SMeshInfo& sMesh);
    static bool CheckFilenameForXML(const std::string& /*strFilename*/) { return true; }

    // --- Creating and deleting assets ----------------------------------------------------------------
    // Each returns the list position of the record that now carries the name and id. Id -1 asks for a
    // fresh id from the library's own counter of the kind (starting at 1, skipping ids in use, never
    // handed out twice by one library, a cleared one included), so that a model's ids follow from what
    // was made in that model alone, whatever else the process made before. A record with
    // the same name and id is returned unchanged; a name taken under another id is made unique; a record
    // that already carries the id is renamed instead of adding one. No notification is sent.
    unsigned int MakeNewMaterial(std::string strName, int nId);
    unsigned int MakeNewMesh(std::string strName, int nId);
    unsigned int MakeNewMask(std::string strName, int nId);
    unsigned int MakeNewRoughness(std::string strName, int nId);
    // Each removes the record at a list position; a position past the end does nothing. Deleting a
    // material clears it as other materials' back material (telling the listener that mesh assets
    // changed when any did) and deletes its textures; deleting a mesh clears the cutout references of
    // plain materials that named it.
    void DeleteMaterial(unsigned int uiIndex);
    void DeleteMesh(unsigned int uiIndex);
    void DeleteMask(unsigned int uiIndex);
    void DeleteRoughness(unsigned int uiIndex);
    // Makes a material named after an image file with the file as its Color map and the companion files
    // found beside it ("_Opacity", "_Normal", "_Height" and so on) as its other maps; tells the listener
    // and returns the new material's id. bVertexDisplacement picks "_VertexDisplacement" over "_Height".
    int MakeMaterialFromFilename(const std::string& strFilename, bool bVertexDisplacement);
    // A name that no record of the list carries: the name itself, else its last word counted up when it
    // is a number, else the word "2" appended, repeated until free.
    template <typename TRecord>
    static std::string FindUniqueName(const std::string& strName, const std::vector<TRecord>& vRecords);
    // The receiver of the library's own notifications (the owning model); null for none.
    void SetListener(CAssetsListener* pListener) { m_pListener = pListener; }

    // --- Material queries (an id no material carries gives the neutral result) -----------------------
    // Appends the mesh codes a cutout code can give for the material; -3 (the simple leaf) when none.
    void GetAllMaterialAssignedCutouts(int nMaterialId, int nCode, std::vector<int>& vCodes) const;
    // Width over height of the Color (else Opacity) texture as last loaded, times the UV area's first
    // edge over its second when the area index names one. 1 when not found.
    float GetMaterialAspectRatio(int nMaterialId, int nArea) const;
    // The widest texture size of the material's maps as last loaded; (0, 0) when not found.
    OrlVec2 MaterialTextureSize(int nMaterialId) const;
    bool MaterialAssetHasDetailTextures(int /*nMaterialId*/) const { return false; }
    float GetMaterialUnwrapScale(int nMaterialId) const;
    // The back material's id with its spacing in fBackSpacing; -1 (spacing untouched) when not found.
    int GetMaterialBackMaterial(int nMaterialId, float& fBackSpacing) const;
    bool IsMaterialTwoSided(int nMaterialId) const;
    // The material's season weight at x (both clamped to [0, 1]); 1 when not found.
    float EvaluateMaterialSeasonCurve(int nMaterialId, float fX) const;
    // The box around the first levels of the material's cutout meshes; empty when there are none.
    OrlBox3 GetMeshGroupExtentsForMaterial(int nMaterialId);
    std::string GetMaterialName(int nMaterialId) const;
    void ReportAllAssets() const {}
    void ReportAsset(SMessageReporterObject* /*pObject*/) const {}

    // --- Masks, roughness and image sampling (no allocation, no lock) ---------------------------------
    // The built-in noise tile, tiled four times as often along v, as a value in [0.25, 0.75].
    static float GetNoise(float fU, float fV);
    // The roughness asset's value at (u, v); 0.5 without the asset or its image.
    float GetRoughness(int nId, float fU, float fV) const;
    const SRoughness* GetRoughness(int nId) const;
    // The material's height data at (u, v); 0.5 without the material or its height image.
    float GetMaterialRoughness(int nMaterialId, float fU, float fV) const;
    // The value of a roughness choice: -2 the noise tile, -3 the material's height data, otherwise a
    // roughness asset (so -1, no image, gives 0.5).
    float GetCompositeRoughness(int nCode, int nMaterialId, float fU, float fV) const;
    const SMask* GetMask(int nId) const;
    // The mask image's value at (u, v); 0 without an image.
    static float GetValueFromMaskImage(const SMask& sMask, float fU, float fV);
    // Roughness records keep no interest points.
    void FindRoughnessInterestPoints() {}
    // Blurs a grid in place with a normalised Gaussian of fSmooth pixels, wrapping at the edges: a
    // horizontal pass into a buffer, then a vertical pass back, each value the sum of its taps in order
    // from -radius to +radius (the same bytes on any number of threads). Nothing when fSmooth is not
    // above 0 or the grid does not match its size.
    static void SmoothImage(std::vector<float>& vImage, unsigned int uiWidth, unsigned int uiHeight,
                            float fSmooth);
    // Applies a roughness asset's brightness and contrast to its grid and, with Normalize, stretches the
    // result to [0, 1] when it spans more than 0.001.
    static void AdjustRoughness(std::vector<float>& vImage, unsigned int uiWidth, float fBrightness,
                                float fContrast, bool bNormalize);
    // Rewrites the alpha of an RGBA picture (4 bytes a pixel) from the Height map's settings.
    static void AdjustHeightAlpha(std::vector<std::uint8_t>& vPicture, unsigned int uiWidth,
                                  const SMaterial::SMap& sHeightMap);
    // The contrast factor of the roughness and height adjustments.
    static float ContrastFactor(float fContrast)
    {
        return fContrast < 0.0f ? fContrast + 1.0f : 4.0f * fContrast + 1.0f;
    }

    // --- Drawing -------------------------------------------------------------------------------------
    // Packs a map's adjustments into a 4 x 4 matrix (element (r, c) at 4 * r + c) for the shaders: the
    // normalising scale and offset, contrast factor, brightness, saturation, colour shifts, value range
    // and channel flags. A map that is not in use (disabled, failed, or without a file or generated
    // picture) gives the identity. Element (2, 0) is 1 when both bA and bB are set.
    static void PackMapToConstant(const SMaterial::SMap& sMap, float afMatrix[16], bool bA, bool bB);

    // --- Material textures ---------------------------------------------------------------------------
    // A material's twelve maps are drawn through six textures (EGlTextures), each packing a colour map
    // and an alpha map: the two layers of a slot.
    static EMapLayer SlotColorLayer(EGlTextures eSlot);
    static EMapLayer SlotAlphaLayer(EGlTextures eSlot);
    // The largest texture side a material's Resolution allows: 1 the driver's largest (999999 when it
    // tells nothing; needs a context), 2 to 6 4096 down to 256, anything else the preference
    // "preferences/m_nMaxTextureResolution" (2048 unless the user set it).
    static int MaxTextureResolution(int nResolution);
    // Requests every slot one of whose maps is marked for regeneration (the Height map's slot always
    // loaded at once) and clears the marks; asks for a material-preview redraw when it requested any.
    void EnsureMaterialMapsLoaded(SMaterial& sMaterial);
    // Requests one slot from the streamer with the slot's placeholder. A load at once, or a first
    // placeholder for a slot without a texture, is applied now: failed bits, sizes, the upload (when no
    // map failed) and, for the Height map's slot, the material's height data marked out of date and the
    // roughness notice. Needs a current context.
    void GenerateGlTexture(SMaterial& sMaterial, EGlTextures eSlot, EMapLayer eColorLayer,
                           EMapLayer eAlphaLayer);
    // Collects every finished load and applies the ones whose maps are not loaded at once; results for
    // materials that are gone are dropped; a changed anisotropy goes to the textures already made. The
    // model calls it as it prepares to draw.
    void StreamInTextures();
    // The largest anisotropy of the material textures (1 for none), held to the driver's largest when
    // applied; textures of one colour are filtered plainly. Takes effect at the next StreamInTextures.
    void SetAnisotropy(float fAnisotropy);
    float GetAnisotropy() const { return m_fAnisotropy; }
    // Sets the bound texture's anisotropy: fAnisotropy held to the driver's largest, or none for a
    // texture of one colour. Anisotropic filtering of one colour gives that colour, as plain filtering
    // does, but a software rasteriser pays for its probes all the same, without bound where a surface's
    // texture coordinates barely change across it (a leaflet's tip seen edge-on took seconds per frame).
    // A software rasteriser (see IsSoftwareRasteriser) gets at most c_fSoftwareRasteriserAnisotropy,
    // whatever the setting, and the console says so once per context: with detailed leaf pictures its
    // probes took minutes a frame at x16. Nothing without the driver's anisotropic filtering. Needs a
    // current context.
    static void FilterBoundTexture(bool bOneColour, float fAnisotropy);
    static constexpr float c_fSoftwareRasteriserAnisotropy = 1.0f;
    // Whether the current context draws through a software rasteriser: its GL_RENDERER, read once per
    // context and kept on it, names one (IsSoftwareRendererName). SetSoftwareRasteriser makes the current
    // context be taken for one or not, so that tests on a software rasteriser can check the filtering
    // that hardware gets. Need a current context.
    static bool IsSoftwareRasteriser();
    static void SetSoftwareRasteriser(bool bSoftware);
    // Mesa's llvmpipe, softpipe and swrast ("Software Rasterizer") and the Windows GDI renderer.
    static bool IsSoftwareRendererName(const char* szRenderer);
    // Marks all twelve maps of the material for regeneration and asks for a redraw (also for an id that
    // no material carries).
    void ReloadMaterialMaps(int nMaterialId);
    // Whether the streamer is working; pfFraction receives the fraction done.
    bool IsLoadingTextures(float* pfFraction = nullptr) const;
    CTextureStreamer& GetStreamer() { return *m_pStreamer; }
    // The built-in materials, outside the lists: shown for maps that failed to load, and for ids that
    // no material carries.
    SMaterial& GetErrorMaterial() { return m_sErrorMaterial; }
    SMaterial& GetDefaultMaterial() { return m_sDefaultMaterial; }

    // --- Drawing (a current context needed) ----------------------------------------------------------
    // The built-in solid textures, made by InitOpenGL.
    enum EBuiltInTexture : int
    {
        TEXTURE_WHITE = 0,
        TEXTURE_FLAT_NORMAL,
        TEXTURE_CLEAR_WHITE,
        TEXTURE_TRANSPARENT_BLACK,
        TEXTURE_BLACK,
        TEXTURE_DARK_GREY,
        TEXTURE_HALF_ALPHA_WHITE,
        TEXTURE_BUILT_IN_COUNT
    };
    // Makes the seven built-in textures and loads the lightmap grid picture.
    void InitOpenGL() override;
    unsigned int GetBuiltInTexture(EBuiltInTexture eTexture) const { return m_auiBuiltIn[eTexture]; }
    // The lightmap grid's texture; 0 when its picture could not be read.
    unsigned int GetLightmapGridTexture() const { return m_uiLightmapGrid; }
    // A new 4 x 4 texture of one colour 0xRRGGBBAA, nearest filtering, left bound.
    static unsigned int LoadSolidRGBATexture(std::uint32_t uiColor);
    // What the model sets before drawing.
    SMaterialDrawState& DrawState() { return m_sDrawState; }
    const SMaterialDrawState& DrawState() const { return m_sDrawState; }
    // Makes the material current: its six textures on units 0 to 5, culling, and its values and map
    // matrices in the shader constants. A material with a failed map draws as the error material; an id
    // that no material carries draws as the default material with the built-in textures. True when a
    // material carries the id.
    bool ApplyMaterial(int nMaterialId);
    // The neutral material of branches without one: the default material's textures with a fixed blue,
    // two-sided, without variation.
    void ApplyBranchPassThroughMaterial();
    // --- Image data, streaming and housekeeping --------------------------------------------------------
    // Reads the roughness asset's image ("Filename", "Channel", "Smooth") and applies its brightness,
    // contrast and normalisation; false, with no image and zero sizes, when the file does not load.
    bool LoadRoughness(SRoughness* pRoughness);
    // The open-dialog filter of the image files the loads read (OrlImage's Qt filter text).
    static const std::string& GetImageFilters();
    // Reads the mask's image ("Filename", "Channel", no smoothing); false as above.
    bool LoadMask(SMask* pMask);
    // The decoded pictures LoadRoughness and LoadMask keep between loads of an unchanged file (made at
    // the first request). The pictures of files that no roughness or mask record names are let go when
    // a record is deleted, at the library's Clear and before every load.
    CAssetImageCache* GetImageCache();
    // Reads a material's packed height texture back from OpenGL (current context), adjusts its alpha by
    // the Height map's settings (pMap points to that SMaterial::SMap) and stores it, smoothed by the
    // record's "Smooth", as the record's image. False, the record unchanged, without an 8-bit alpha
    // channel or on an OpenGL error.
    bool LoadRoughnessFromTexture(unsigned int uiTexture, void* pMap, SRoughness* pRoughness);
    // Reloads the height data of every material whose height data is out of date from its sixth texture;
    // each material's mark is cleared whatever the result.
    void LoadAllMaterialHeights();
    // Deletes every asset whose id is not in its kind's set, then remaps and tells the listener that all
    // four kinds changed.
    void KeepOnlyTheseAssets(std::set<unsigned int>& setMaterials, std::set<unsigned int>& setMeshes,
                             std::set<unsigned int>& setRoughness, std::set<unsigned int>& setMasks);
    // Adds what every new library holds: the mask "Terrain" under a fresh id.
    void MakeDefaultAssets();
    // True once assets were added by reading or by the user; never cleared by the library.
    bool HasChanged() const { return m_bChanged; }
    void SetChanged() { m_bChanged = true; }

    // --- Loading mesh assets --------------------------------------------------------------------------
    // Loads level nLod (0-2) of the mesh, or all three for -1, from the files the levels name (".dvh",
    // OBJ, raw XML, else an FBX scene; a "#Name" ending picks one piece), then orients, cleans, scales
    // (level 0 to radius 1; the others like level 0 unless the mesh is unitized) and completes them. An
    // embedded mesh's levels are only completed. False when a level that names a file failed (with a
    // console warning that names the file and why) or, embedded, when no level in scope holds faces.
    // Values that are not finite numbers are read as 0 with a warning. Each warning is told once among
    // the levels of the call, or of all calls that share the set of messages told, pTold.
    bool LoadMesh(SMesh* pMesh, int nLod, std::set<std::string>* pTold = nullptr);
    // The clean-up step of LoadMesh for a level just read: orients the level's vertices and faces by the
    // mesh's settings, then drops the faces that name missing vertices or have no area, the kept ones in
    // their order (turned to the normals when the mesh fixes windings), summing their tangent frames into
    // the vertices. False when no vertex or no face is left, or for a level the mesh does not have.
    static bool PrepareReadLevel(SMesh& sMesh, int nLod);
    // Reads one level from its file name alone, its quads split into triangles, without orientation,
    // scaling or clean-up; true when it holds vertices and faces. Any thread.
    static bool LoadMeshSingle(SMeshInfo::SLod* pLod);
    // Turning the mark on empties the levels (a collection's geometry is built while the tree computes);
    // turning it off loads them again. Nothing when the mark already has that value.
    void SetCollectionOnMesh(SMesh* pMesh, bool bOn);
    // Makes the mesh the material's cutout and, with bUpgradeMesh, maps the mesh's older Flip codes to the
    // current ones, points its wind up and reloads it.
    void UpgradeMeshToV8AndAssignToMaterial(int nMaterialId, int nMeshId, bool bUpgradeMesh);
    // Reads a ".dvh" file into level 0 as it is; false when the path is empty or does not open.
    static bool LoadDVHForGenericUse(const std::string& strPath, SMeshInfo& sInfo);
    // A display list of a ".dvh" file's first level (an empty list, with a console error, when it does not
    // load). Needs a current context; the caller owns the list.
    static unsigned int MakeDisplayListFromDVHFile(const std::string& strPath);
    // Appends a raw XML geometry file ("DravolithRaw") to the level: every object, or with a "#Name"
    // ending the object of that name and the objects below it. A file that does not load, or whose root
    // is another, leaves the level unchanged; faces naming missing points or vertices are dropped.
    static void LoadRawFile(SMesh* pMesh, SMeshInfo::SLod& sLod);

private:
    // Parts of LoadSpecial, one per element kind (the cursor on the element, there again on return).
    struct SLoadState;
    void LoadMaterialElement(OrlXMLInterface* pXml, SMaterial& sMaterial, const std::string& strFolder);
    void LoadMeshElement(OrlXMLInterface* pXml, SMesh& sMesh, const std::string& strFolder);
    void LoadRoughnessElement(OrlXMLInterface* pXml, SRoughness& sRoughness, bool bNormalizeDefault,
                              const std::string& strFolder);
    void LoadMaskElement(OrlXMLInterface* pXml, SMask& sMask, const std::string& strFolder);
    // An older material made current, with the colours of the first earlier colour set of its id.
    static void ConvertOlderMaterial(const SOldMaterialAsset& sOld,
                                     const std::vector<SOldColorAsset>& vColors, SMaterial& sMaterial);
    void FinishLoadSpecial(SLoadState& sState);
    // Embedded geometry of one level (the cursor on the level's element) and a mesh's cutout element.
    static void LoadEmbeddedLevel(OrlXMLInterface* pXml, SMesh& sMesh, int nLod);
    static void LoadCutout(OrlXMLInterface* pXml, SMesh& sMesh);

    // The values of a mask's or roughness asset's picture file through the image cache, reduced and
    // smoothed as LoadImageIntoData does; false with the reason (which does not name the file).
    bool LoadPictureAsset(const std::string& strPath, int nChannel, float fSmooth, std::vector<float>& vData,
                          unsigned int& uiWidth, unsigned int& uiHeight, std::string& strReason);
    // Lets the image cache go of every picture whose file no roughness or mask record names (nor the
    // path given).
    void ForgetUnusedPictures(const std::string* pAlsoKeep = nullptr);

    // Applies a load's result to the material's slot (failed bits, sizes, upload, height notice).
    void ApplyTextureLoad(SMaterial& sMaterial, STextureLoad& sLoad);
    // Deletes the slot's texture in the current context and zeroes the slot's name; with bFinish then
    // waits until OpenGL has finished.
    static void DeleteSlotTexture(SMaterial::STextureSlot& sSlot, bool bFinish);
    // Binds the texture (current context, its earlier errors cleared) and reads its first level into an
    // RGBA image; false without an 8-bit alpha channel, for a size OrlImage does not take, when the image
    // cannot be made or on an OpenGL error.
    static bool ReadTextureImage(unsigned int uiTexture, QImage& cImage);
    // Resets the map matrices to the identity and writes the light's values.
    void BeginMaterial();
    // The default material with the built-in textures, culling off.
    void ApplyDefaultMaterial();
    // Writes a material's values and map matrices into the shader constants.
    void WriteMaterialConstants(const SMaterial& sMaterial);

    std::unique_ptr<CTextureStreamer> m_pStreamer;
    // Made at the first picture load; shared only so that this header needs no complete type.
    std::shared_ptr<CAssetImageCache> m_pImageCache;
    float m_fAnisotropy = 16.0f;
    bool m_bAnisotropyChanged = false;
    SMaterial m_sErrorMaterial;
    SMaterial m_sDefaultMaterial;
    unsigned int m_auiBuiltIn[TEXTURE_BUILT_IN_COUNT] = {0, 0, 0, 0, 0, 0, 0};
    std::unique_ptr<OrlTexture> m_pLightmapGrid;
    unsigned int m_uiLightmapGrid = 0;
    SMaterialDrawState m_sDrawState;

    std::vector<SMaterial> m_vMaterials;
    std::vector<SMesh> m_vMeshes;
    std::vector<SRoughness> m_vRoughness;
    std::vector<SMask> m_vMasks;
    // The noise seeds of new materials' generated maps (MakeNewMaterial), a stream of the library's own.
    CRandom m_cNoiseSeeds;
    // The next fresh id of each kind (MakeNew*).
    int m_nNextMaterialId = 1;
    int m_nNextMeshId = 1;
    int m_nNextRoughnessId = 1;
    int m_nNextMaskId = 1;
    std::map<int, int> m_mapMaterials;
    std::map<int, int> m_mapMeshes;
    std::map<int, int> m_mapRoughness;
    std::map<int, int> m_mapMasks;
    // Receives the library's own notifications; not owned.
    CAssetsListener* m_pListener = nullptr;
    bool m_bChanged = false;
};

// Exchanges two materials by copy and assignment: texture slots and height data stay in place, and both
// materials' maps are marked for regeneration and reload.
void OrlSwap(CAssets::SMaterial& a, CAssets::SMaterial& b);
