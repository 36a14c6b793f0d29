#pragma once
// CSkin: the mesh of one generated node (a branch level of detail, a blend skin, a cap, a frond, a leaf
// card, an edit skin, a collision or substitute skin). Every generator kind builds its geometry into
// skins; render buffers copy them for drawing, export gathers them, ray queries and forces read them and
// documents store some of them (the "%sSkin" element and the binary ".skd" file).
//
// Storage grows only. The vertices and their side records share one block: capacity x 164 bytes of
// CSkinVertex followed by capacity x CSkinVertexExtra. Sizing allocates only when a count exceeds the
// capacity, at exactly the requested size, and discards the old contents; a new block starts with the
// SetDefaultValues records and new index arrays with zeros, so that no word a filler leaves alone is
// indeterminate. Lowering a count keeps the storage and its contents.
//
// Positions are absolute unless the relative flag is set: then positions and LOD positions are relative
// to the skin's anchor. Skins whose vertices carry their own anchors (leaves, cards, fins, fronds) set
// the own-anchors flag.
//
// Threading: a skin belongs to the thread that computes its node. Queries only read and may run
// concurrently; everything that changes a skin needs exclusive use (the writable accessors count as
// changes: they clear the kept-positions mark). Some operations run data-parallel
// loops on the OpenMP pool (one vertex per iteration, no locks); started inside a parallel region they
// run on the calling thread alone. Their results do not depend on the number of threads.

#include "geometry/CSkinVertex.h"

#include "framework/EWindMode.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTessellationScratch;
class CTreeBuffer;
class OrlCameraDescription;
class OrlMatrix4;
class OrlXMLInterface;
struct OrlPlane;
struct SSkinComputationData;

class CSkin
{
public:
    // Flag bits.
    static constexpr std::uint8_t c_ucWindExtrasLoaded = 0x01;
    static constexpr std::uint8_t c_ucStripParity = 0x08;
    static constexpr std::uint8_t c_ucRelativePositions = 0x10;
    static constexpr std::uint8_t c_ucOwnAnchors = 0x40;
    // A strip position that holds no index yet.
    static constexpr unsigned int c_uiNoStripIndex = 0xFFFFFFFFu;

    CSkin();
    // Constructs empty, then assigns, and takes the other's UV tile.
    CSkin(const CSkin& other);
    // A deep copy of the other skin's vertices, extras, triangle and quad indices (each freed here when
    // the other has none), its anchor, kept occlusion, strip state and flags. The buffer index range
    // becomes 0; the render buffer links, buffer vertex range, processing box, indices per instance, UV
    // tile and allocated vertex count stay this skin's.
    CSkin& operator=(const CSkin& other);
    ~CSkin();
    // What operator= takes from the other skin beside its records: its anchor, kept occlusion, strip
    // state and copied flags, the buffer index range 0, and the computation data made anew over this
    // skin's own triangles when the other has some (dropped otherwise). The vertices, extras and indices
    // stay this skin's.
    void CopySettingsFrom(const CSkin& other);

    // --- Sizing (grow-only) ---
    // Grows the block when n exceeds the capacity; the vertex count and the allocated vertex count
    // become n.
    void SetNumVertices(unsigned int n);
    void SetNumIndices(unsigned int n);
    void SetNumQuadIndices(unsigned int n);
    // Counts to 0; with bFree the storage is released too.
    void ClearVertices(bool bFree);
    void ClearIndices(bool bFree);
    void ClearQuadIndices(bool bFree);
    // The three counts to 0 (storage kept) and the buffer range to 0.
    void Clear();
    // Lowers the vertex count by n, not below 0.
    void DecrementVertices(unsigned int n);
    // Lowers the vertex count to n; a larger n is an internal error and changes nothing.
    void SetNumVerticesActuallyUsed(unsigned int n);

    // --- Access ---
    unsigned int GetNumVertices() const { return m_uiNumVertices; }
    unsigned int GetNumIndices() const { return m_uiNumIndices; }
    unsigned int GetNumQuadIndices() const { return m_uiNumQuadIndices; }
    unsigned int GetVertexCapacity() const { return m_uiVertexCapacity; }
    unsigned int GetAllocatedVertexCount() const { return m_uiAllocatedVertices; }
    // Null while no storage exists. The writable forms (here and of the indices below) may be written
    // through: they clear the kept-positions mark (see PositionsAreKept), so that a reader who only reads
    // takes the const forms.
    CSkinVertex* GetVertices()
    {
        ForgetKeptPositions();
        return m_pVertices;
    }
    const CSkinVertex* GetVertices() const { return m_pVertices; }
    CSkinVertexExtra* GetExtras()
    {
        ForgetKeptPositions();
        return m_pExtras;
    }
    const CSkinVertexExtra* GetExtras() const { return m_pExtras; }
    unsigned int* GetIndices()
    {
        ForgetKeptPositions();
        return m_pIndices.get();
    }
    const unsigned int* GetIndices() const { return m_pIndices.get(); }
    // Whether the three corners of the triangle that starts at index uiFirst name vertices of the skin.
    // Walks over the triangles skip one that does not instead of reading past the vertices.
    bool TriangleInRange(unsigned int uiFirst) const
    {
        const unsigned int* pCorners = m_pIndices.get() + uiFirst;
        return pCorners[0] < m_uiNumVertices && pCorners[1] < m_uiNumVertices &&
               pCorners[2] < m_uiNumVertices;
    }
    unsigned int* GetQuadIndices()
    {
        ForgetKeptPositions();
        return m_pQuadIndices.get();
    }
    const unsigned int* GetQuadIndices() const { return m_pQuadIndices.get(); }
    // Index count / 3.
    unsigned int GetNumTriangles() const { return m_uiNumIndices / 3; }
    // Quads when the skin has them, else triangles.
    unsigned int GetPolygonCount() const;
    std::uint8_t GetFlags() const { return m_ucFlags; }
    bool HasRelativePositions() const { return (m_ucFlags & c_ucRelativePositions) != 0; }
    bool HasOwnAnchors() const { return (m_ucFlags & c_ucOwnAnchors) != 0; }
    void SetOwnAnchors(bool bOwn);
    const OrlVec3& GetAnchor() const { return m_vecAnchor; }
    const std::vector<OrlVec4>& GetKeptAmbientOcclusion() const { return m_vKeptOcclusion; }
    // The batched-leaf generator records the index count of one leaf here.
    unsigned int GetIndicesPerInstance() const { return m_uiIndicesPerInstance; }
    void SetIndicesPerInstance(unsigned int uiCount) { m_uiIndicesPerInstance = uiCount; }
    // The whole-number texture tile whose pieces the skin holds; (0, 0) by default.
    OrlIVec2 GetUVTile() const { return OrlIVec2(m_nUVTileU, m_nUVTileV); }
    void SetUVTile(const OrlIVec2& vecTile);

    // --- Simple whole-skin edits ---
    bool NeedsBranchBlending() const { return false; }
    void ComputeJunctionDistances(const std::vector<OrlVec3>& /*vPoints*/) {}
    // Writes the bone ID into every extra record in use.
    void SetBoneID(std::uint32_t uiBoneID);
    // Writes v into the LOD value of every vertex in use (stitch blend skins).
    void SetBlendValues(float fValue);
    void CopyPosToLodData();
    void CopySpinePosToLodData();
    // The skin's anchor; bRelative sets or clears the relative-positions flag.
    void SetPositionOffset(const OrlVec3& vecAnchor, bool bRelative);
    void SetProcessingValues(const OrlBox3& cBox) { m_cProcessingBox = cBox; }
    const OrlBox3& GetProcessingValues() const { return m_cProcessingBox; }
    // The vertices (extras untouched).
    void CopyVertices(const std::vector<CSkinVertex>& vVertices);
    // The triangle indices; the quad count becomes 0 (its array kept).
    void CopyIndices(const std::vector<unsigned int>& vIndices);
    // The other skin's triangle and quad indices, each only when both counts are equal and not 0.
    void CopyIndices(const CSkin& other);
    // Quads (a, b, c, d) as triangles (a, b, c), (a, c, d); bKeep also keeps them as quads, otherwise
    // the quad array is freed.
    void CopyQuadIndices(const std::vector<unsigned int>& vQuads, bool bKeep);

    // --- Anchors ---
    // Own-anchor skins only: each vertex's anchor is added to its position; the relative flag clears.
    void EmbedOffsets();
    // Relative skins only: the anchor is subtracted from positions and LOD positions (flag unchanged).
    void RemoveOffsets();
    // Unless the vertices carry their own anchors, the skin's anchor goes into every vertex's anchor.
    void ProcessPositionOffsetsForEngine();
    // Subtracts a non-zero offset from every position and LOD position.
    void Sink(const OrlVec3& vecOffset);

    // --- Ambient occlusion and positions ---
    // Puts the kept occlusion (as read from a document) back into the extra records: when it has exactly
    // one entry per vertex each vertex takes its own, otherwise every vertex gets (0, 0, 0, 1); then
    // either flag empties the kept occlusion. Without kept occlusion, bResetWhenNoneKept resets every
    // vertex to (0, 0, 0, 1). Nothing without storage.
    void ClearAmbientOcclusion(bool bResetWhenNoneKept, bool bDropKept);
    // Copies position, occlusion (position w), normal, wind extras and wind record back from the render
    // buffer that holds the skin, over the skin's buffer vertex range clamped to both vertex counts.
    // The arguments have no effect.
    void CopyAmbientOcclusionFromTreeBuffer(const OrlVec4& vecFirst, const OrlVec4& vecSecond);
    // Copies the occlusion (position w) alone back from the given buffer, which drew the skin, over the
    // same range; the skin's positions, normals and wind stay as the skin computed them.
    void CopyOcclusionFromTreeBuffer(const CTreeBuffer& cBuffer);
    // Every position becomes its extra record's kept position, and the skin is marked as holding them.
    // A marked skin is left as it is without being read.
    void RestorePositions();
    // The mark: every position in use holds its extra record's kept position, bit for bit, and neither
    // a vertex, an extra record, an index nor a count has changed since they were restored. Only
    // RestorePositions sets it; the writable accessors and every member that may write a position, a kept
    // position, an index or a count (sizing, copying, loading, moving, zeroing, adding vertices, strips,
    // winding) clear it.
    bool PositionsAreKept() const { return m_bPositionsKept; }
    // A box a caller took of the restored positions while the mark holds (its collision bounds), kept
    // with the skin until the mark clears: KeepBox stores it only while the mark holds, and GetKeptBox
    // gives it back while it is kept.
    void KeepBox(const OrlBox3& cBox)
    {
        if (m_bPositionsKept)
        {
            m_cKeptBox = cBox;
            m_bBoxKept = true;
        }
    }
    bool GetKeptBox(OrlBox3& cBox) const
    {
        if (m_bBoxKept)
        {
            cBox = m_cKeptBox;
        }
        return m_bBoxKept;
    }
    // A mark of the skin as it is now, for readers that keep what they made of its positions, indices and
    // counts: never 0, and the same at each call until a writable accessor or a member that clears the
    // kept-positions mark runs (the same writers), after which the next call gives a mark this skin has not
    // given before. A position written through a pointer taken before the mark is not seen.
    std::uint64_t TakeChangeMark() const;
    // Whether the mark is one that TakeChangeMark gives now (false for 0).
    bool StillHasChangeMark(std::uint64_t uiMark) const
    {
        return uiMark != 0 && __atomic_load_n(&m_uiChangeMark, __ATOMIC_RELAXED) == uiMark;
    }
    // Position, normal, wind extras and wind record of every vertex a triangle uses become 0.
    void ZeroForCollision();

    // --- Surface edits ---
    // Second and third index of each triangle, second and fourth of each quad, swapped.
    void ReverseWinding();
    // Normals negated and the winding reversed (nothing without vertices and triangles).
    void Invert();
    // Maps (u, v) bilinearly onto the quadrilateral with corners for (0, 0), (1, 0), (1, 1), (0, 1).
    void ApplyUVArea(const OrlVec2 avecCorners[4]);
    // Appends vertices (with default extra records) and indices, which already count from the start of
    // the enlarged vertex array; existing vertices and extras survive.
    void AddTriangles(const std::vector<CSkinVertex>& vVertices, const std::vector<unsigned int>& vIndices);

    // --- Export ---
    // Copies of the vertices in use (the anchor added to positions of relative skins) and of the
    // triangle indices; nothing when either count is 0.
    void GetExportData(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices) const;
    // The same with pointers to the skin's own vertices, valid until the skin is resized or destroyed.
    void GetExportData(std::vector<const CSkinVertex*>& vVertices, std::vector<unsigned int>& vIndices) const;

    // --- Extents ---
    // Grows the box by every vertex a triangle names (anchor added for relative skins), skipping
    // positions with a NaN coordinate; the second form transforms each point by the matrix first.
    void AddExtents(OrlBox3& cBox) const;
    void AddExtents(OrlBox3& cBox, const OrlMatrix4& matTransform) const;
    // AddExtents for a skin whose triangles name every one of its vertices (a grid of rings joined
    // whole), with the same bits: the vertices are visited in their own order instead of the triangles'.
    void AddExtentsOfNamedVertices(OrlBox3& cBox) const;

    // --- Triangle strips ---
    // Size the index array first, then StartNewStrip before each strip, ReportNextStripIndex for each
    // index (writing at the cursor, which advances by 3 per triangle) and FinalizeStrips with the final
    // cursor. Strip (s0, s1, s2, s3) gives (s0, s1, s2), (s3, s2, s1); degenerate triangles are skipped
    // but keep the alternation.
    void StartNewStrip();
    inline void ReportNextStripIndex(unsigned int& uiCursor, unsigned int uiIndex);
    // A whole strip at once: the same triangles and state as StartNewStrip and one ReportNextStripIndex
    // for each of the uiCount indices.
    void AddStrip(unsigned int& uiCursor, const unsigned int* pIndices, std::size_t uiCount);
    void FinalizeStrips(unsigned int uiCount);

    // --- Rendering ---
    // Prepares every vertex in use and copies it to pDestination[i] (which may be the skin's own
    // vertices): the skin's anchor into the vertex anchor (unless own anchors), the occlusion into the
    // position's w and the pick index, all written into the skin's own vertex too; with bExtraTexCoords
    // the copy's binormal becomes (extra u, extra v, 0). A set, valid processing box grows cBox. Runs
    // data-parallel.
    void ProcessSkinForRendering(CSkinVertex* pDestination, OrlBox3& cBox, std::uint32_t uiPickIndex,
                                 bool bExtraTexCoords);
    // Where the render buffer placed the skin's indices and vertices (written by the buffer).
    void SetBufferRange(unsigned int uiFirstIndex, unsigned int uiEndIndex, unsigned int uiFirstVertex,
                        unsigned int uiEndVertex);
    unsigned int GetBufferFirstIndex() const { return m_uiBufferFirstIndex; }
    unsigned int GetBufferEndIndex() const { return m_uiBufferEndIndex; }
    unsigned int GetBufferFirstVertex() const { return m_uiBufferFirstVertex; }
    unsigned int GetBufferEndVertex() const { return m_uiBufferEndVertex; }
    // The buffer that holds the skin; the owner of both sets and clears the links, the skin owns neither.
    void SetRenderBuffer(CTreeBuffer* pBuffer, CTreeBuffer* pSecond);
    CTreeBuffer* GetRenderBuffer() const { return m_pRenderBuffer; }
    CTreeBuffer* GetSecondRenderBuffer() const { return m_pSecondRenderBuffer; }

    // --- Debug drawing (immediate-mode OpenGL into the current context) ---
    // Normal (blue), tangent (red) and binormal (green) lines from every used vertex, of the
    // application's normal size times fLengthScale times the vector's length, at the application's
    // display scaling as line width. The first float is not used.
    void DrawExtras(float fUnused, bool bAddAnchor, const OrlMatrix4* pTransform, bool bIgnoreOwnAnchors,
                    float fLengthScale) const;
    // One point per triangle index with all twelve vertex attributes.
    void DrawPoints() const;
    // The triangles with back-face culling on (left on); bAllAttributes gives all twelve attributes,
    // otherwise only the position.
    void DrawSolidTrianglesImmediateMode(bool bAllAttributes) const;
    // Red lines from every position along 3 x the extra record's velocity.
    void DrawVelocities(float fUnused, bool bAddAnchor) const;

    // --- Normals, tangents and sides ---
    // Blends normals, binormals and tangents toward the area-weighted directions of the triangles around
    // each vertex by the amount (clamped to 0..1, NaN as 1); bFlipTangent negates the tangent after.
    void SmoothNormals(float fAmount, bool bFlipTangent);
    // Sets them to those directions outright (zero for vertices no triangle uses).
    void ComputeSmoothNormals();
    // As SmoothNormals, with the normal directions summed per position, so that vertices split along a
    // seam shade alike.
    void SmoothNormalsNoSeams(float fAmount, bool bFlipTangent);
    // Rebuilds tangents and binormals against the existing normals.
    void ComputeTangents();
    // Turns triangles of indices uiStart to uiEnd (0: the index count) whose face disagrees with their
    // vertex normals by more than 90 degrees. Whole-range mode (ranges longer than one triangle) flips
    // every triangle of the range when at least half of them disagree and at least one does. pResult,
    // when given, says whether anything was flipped.
    void FixWindingForNormals(bool bWholeRange, bool* pResult, unsigned int uiStart, unsigned int uiEnd);
    // Doubles the skin in place: a second copy of every vertex with its normal negated, and of every
    // triangle and quad with reversed winding.
    void MakeTwoSided();
    // Makes this skin the back side of cSource: a copy with negated normals and reversed winding. A
    // positive thickness also moves the source's vertices out and this skin's in, by half of it each,
    // along the area-weighted face normal.
    void CreateBackSkin(CSkin& cSource, float fThickness);

    // --- Document form ---
    // Writes the "<prefix>Skin" element under the cursor and leaves the cursor where it was: with bFull
    // the geometry (absolute positions, normals, frames, texture coordinates, LOD positions, occlusion,
    // bone IDs, wind values 0-3, with bWindExtras the wind extras, and the triangle indices), otherwise
    // the occlusion form. The last flag has no effect.
    void Save(bool bFull, OrlXMLInterface* pXml, const std::string& strPrefix, int nMaterial,
              bool bWindExtras, bool bUnused) const;
    // The occlusion form: the vertex count and one byte of occlusion per vertex.
    void SaveCompressedAO(OrlXMLInterface* pXml, const std::string& strPrefix) const;
    // Reads the "<prefix>Skin" (else "<second prefix>Skin") element: always its occlusion into the kept
    // occlusion, with bFull also its geometry. Counts are checked against the data present and indices
    // against the vertices; a broken element is reported and leaves the skin as it was. Returns false
    // when no element was found, when a full load finds no geometry or the element is broken.
    bool Load(OrlXMLInterface* pXml, const std::string& strPrefix, const std::string& strSecondPrefix,
              bool bFull);

    // --- Binary skin file (".skd") ---
    // The vertex count, the vertices in use, the index count and the triangle indices, written through a
    // temporary file. False, with a console message, when the file cannot be written or the skin names a
    // vertex it does not have.
    bool SaveBinarySkin(const std::string& strPath) const;
    // Reads a file of exactly 8 + 164 n + 4 m bytes whose indices all lie below n; the extra records are
    // zeroed and take the occlusion from each position's w. False, with a console message and the skin
    // as it was, for anything else.
    bool LoadBinarySkin(const std::string& strPath);

    // --- Ray and closest-point queries (linear scans; they only read the skin) ---
    // The nearest one-sided hit from the start index on (hits behind the origin never count), filling the
    // interpolated position, normal, binormal, tangent, texture coordinates, colour, wind values 2, 5, 8
    // and 11 and the extra's interpolated values; every other output field keeps the caller's value. With
    // bStop the search ends at the first hit nearer than fAccept. A facing limit below 1 counts only
    // triangles whose mean corner normal has a dot product below it with the direction. bAddAnchor adds
    // the skin's anchor to the corners and the result.
    bool RayIntersects(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra, float& fDistance,
                       float fAccept, unsigned int uiStart, bool bAddAnchor, bool bStop,
                       float fFacingLimit) const;
    // The nearest hit on a triangle seen from its back (corners taken in reverse order).
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                              bool bAddAnchor) const;
    // The output of RayIntersectsReverse for its hit at weights fU and fV (of the reversed corners 1
    // and 2) on the triangle at index position uiIndex: searches that find that hit themselves fill the
    // same fields with the same bits.
    void InterpolateReverseHit(unsigned int uiIndex, float fU, float fV, bool bAddAnchor,
                               CSkinVertex& cVertex, CSkinVertexExtra& cExtra) const;
    // The hit RayIntersectsReverse interpolates: the index position of its triangle and its weights (of
    // the reversed corners 1 and 2); false, with the outputs kept, where it finds none.
    bool FindReverseHit(const OrlRay& cRay, bool bAddAnchor, unsigned int& uiIndex, float& fU,
                        float& fV) const;
    // Of InterpolateReverseHit's output only the vertex (the extra is not read), with the same bits.
    void InterpolateReverseHitVertex(unsigned int uiIndex, float fU, float fV, bool bAddAnchor,
                                     CSkinVertex& cVertex) const;
    // Of InterpolateReverseHit's output only the position and the texture coordinates, with the same
    // bits, for a caller that reads nothing else.
    void InterpolateReverseHitPoint(unsigned int uiIndex, float fU, float fV, bool bAddAnchor,
                                    OrlVec3& vecPosition, float& fTexU, float& fTexV) const;
    // The nearest hit with its point and the triangle's plane normal.
    bool RayIntersects(const OrlRay& cRay, OrlVec3& vecPoint, OrlVec3& vecNormal, float& fDistance) const;
    // The triangle at index position uiIndex alone; no hit when the ray runs along its plane normal.
    bool IntersectsSingleTriangle(unsigned int uiIndex, const OrlRay& cRay, OrlVec3& vecPoint,
                                  OrlVec3& vecNormal, float& fDistance) const;
    // Prints an internal error; there is no spatial index.
    bool RayIntersectsOctree(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                             float& fDistance, bool bAddAnchor) const;
    // The index position of the triangle closest to the point (0xFFFFFFFF when none; the distance is then
    // the square root of FLT_MAX). Without bBothSides, triangles whose plane has the point behind it are
    // skipped. Uses the computation data when it matches the triangles, otherwise the same scan without
    // it; it never builds the data, so concurrent queries are safe.
    unsigned int FindClosestTriangle(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                     bool bBothSides) const;
    unsigned int FindClosestTriangleBruteForce(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                               bool bBothSides) const;
    // Prints an internal error and returns 0.
    unsigned int FindClosestTriangleOctree(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                           bool bBothSides) const;
    // Returns 0xFFFFFFFF and writes nothing.
    unsigned int FindClosestTriangleTest(const OrlVec3& vecPoint, OrlVec3& vecClosest,
                                         float& fDistance) const;
    // Builds or refreshes the per-triangle planes and edges. Call it after changing the triangles and
    // before the skin is shared between threads.
    void PrecomputeComputationData();
    // True when the computation data exists and has one entry per triangle.
    bool HasComputationData() const;
    float ComputeSurfaceArea() const;
    // The window-space area of the triangles that pass the cull mode (GL_BACK, GL_FRONT or none) and
    // project with depths in [0, 1]; 0 without a camera.
    float ComputeScreenArea(const OrlCameraDescription* pCamera, unsigned int uiCullMode) const;
    // The bounding sphere (centre, radius) of all vertices around their mean.
    void ComputeCollisionInfo(OrlVec4& vecSphere) const;
    void DrawOctree() const {}

    // --- Polygon structure ---
    // Splits the worst-shaped eligible triangles (a corner with LOD value above -0.5) until their number
    // has grown by the factor.
    void Tesselate(float fGrowth);
    // The same, working in the lists of cScratch, which keep their room for the caller's next call.
    void Tesselate(float fGrowth, CTessellationScratch& cScratch);
    // Pairs triangles that share an edge into quads, best rectangles first; unpaired triangles become
    // degenerate quads (third corner repeated). Equal input gives equal quads on any thread count.
    void Quadify();
    // One skin per whole-number texture tile that the triangles cover, with coordinates moved into the
    // tile. The list's skins are reused in order, missing ones created and surplus ones destroyed.
    void CutUVSeams(float fTolerance, Dravolith::EWindMode eWindMode, std::vector<CSkin*>& vOut) const;

    // --- Export optimisation ---
    // Appends the triangles with area and the quads (folded quads as triangle-quads) to the arrays,
    // emitting each vertex once through the remap, in order of first use.
    void OptimizeForExport(std::vector<CSkinVertex>& vVertices, std::vector<CSkinVertexExtra>& vExtras,
                           std::vector<unsigned int>& vIndices, std::vector<unsigned int>& vQuadIndices,
                           std::map<int, int>& mapRemap) const;
    // Cuts triangles that cross whole-number texture coordinates and then wraps every coordinate into
    // [0, 1). A skin without such triangles stays unchanged.
    void Ensure01UVs();

private:
    // Whether the skin's recorded buffer vertex range can be read from the buffer, with the number of
    // vertices to copy (the range clamped to both vertex counts).
    bool BufferVerticesToCopy(const CTreeBuffer& cBuffer, unsigned int& uiCount) const;

private:
    // A strip being written: the index array, the cursor, the last two indices and the winding.
    struct SStripState
    {
        unsigned int* m_pIndices;
        std::size_t m_uiCapacity;
        unsigned int m_uiCursor;
        unsigned int m_uiLast;
        unsigned int m_uiPrevious;
        bool m_bParity;
    };
    static inline void StripStep(SStripState& sState, unsigned int uiIndex);
    void StoreStripState(const SStripState& sState)
    {
        m_uiLastStripIndex = sState.m_uiLast;
        m_uiPreviousStripIndex = sState.m_uiPrevious;
        m_ucFlags = static_cast<std::uint8_t>(sState.m_bParity ? (m_ucFlags | c_ucStripParity)
                                                               : (m_ucFlags & ~c_ucStripParity));
    }
    // Reports a strip that runs past the index array; its triangle is dropped.
    static void ReportStripOverflow();
    // The triangle's plane normal from the computation data when it matches, else computed.
    OrlVec3 TriangleNormal(unsigned int uiIndex) const;

    // Clears the kept-positions mark and the kept box with it, and the change mark; each written only when set, so that readers of
    // a writable skin do not each write the skin's record. The accesses are atomic (relaxed): readers on
    // several threads may take one skin's writable accessors at once, and each then clears the mark.
    void ForgetKeptPositions()
    {
        if (__atomic_load_n(&m_bPositionsKept, __ATOMIC_RELAXED))
        {
            __atomic_store_n(&m_bBoxKept, false, __ATOMIC_RELAXED);
            __atomic_store_n(&m_bPositionsKept, false, __ATOMIC_RELAXED);
        }
        if (__atomic_load_n(&m_uiChangeMark, __ATOMIC_RELAXED) != 0)
        {
            __atomic_store_n(&m_uiChangeMark, std::uint64_t{0}, __ATOMIC_RELAXED);
        }
    }
    // Allocates a block of exactly uiCapacity vertices and extras filled with the default records, or, for
    // a caller that constructs every record before anything reads them, not filled.
    void AllocateVertexBlock(unsigned int uiCapacity, bool bFill = true);
    // The end of a tessellation: the vertex records of the scratch (those made and those still to make,
    // from vertex uiOriginal on) and its kept and split triangles become the skin's.
    void StoreTessellation(unsigned int uiOriginal, const CTessellationScratch& cScratch);
    void CopyFrom(const CSkin& other);
    // The position as drawn and exported: with the anchor added when the skin is relative.
    OrlVec3 AbsolutePosition(const CSkinVertex& cVertex) const;

    // Gives a vertex block up: to the thread's few kept blocks, for the next skin of the same size, or
    // back to the heap.
    struct SBlockRelease
    {
        // Value-initialised (0) in an empty pointer.
        std::size_t m_uiBytes;
        void operator()(unsigned char* pBlock) const;
    };
    std::unique_ptr<unsigned char[], SBlockRelease> m_pBlock;
    CSkinVertex* m_pVertices = nullptr;
    CSkinVertexExtra* m_pExtras = nullptr;
    std::unique_ptr<unsigned int[]> m_pIndices;
    std::unique_ptr<unsigned int[]> m_pQuadIndices;
    unsigned int m_uiNumVertices = 0;
    unsigned int m_uiVertexCapacity = 0;
    unsigned int m_uiNumIndices = 0;
    unsigned int m_uiIndexCapacity = 0;
    unsigned int m_uiNumQuadIndices = 0;
    unsigned int m_uiQuadIndexCapacity = 0;
    OrlVec3 m_vecAnchor{0.0f, 0.0f, 0.0f};
    std::vector<OrlVec4> m_vKeptOcclusion;
    unsigned int m_uiLastStripIndex = c_uiNoStripIndex;
    unsigned int m_uiPreviousStripIndex = c_uiNoStripIndex;
    OrlBox3 m_cProcessingBox;
    unsigned int m_uiBufferFirstIndex = 0;
    unsigned int m_uiBufferEndIndex = 0;
    unsigned int m_uiBufferFirstVertex = 0;
    unsigned int m_uiBufferEndVertex = 0;
    CTreeBuffer* m_pRenderBuffer = nullptr;
    CTreeBuffer* m_pSecondRenderBuffer = nullptr;
    unsigned int m_uiIndicesPerInstance = 0;
    std::int32_t m_nUVTileU = 0;
    std::int32_t m_nUVTileV = 0;
    unsigned int m_uiAllocatedVertices = 0;
    std::uint8_t m_ucFlags = c_ucStripParity;
    // The box is kept only while the mark is set.
    bool m_bPositionsKept = false;
    bool m_bBoxKept = false;
    // The change mark given last, 0 once a writer has run since; and the last mark this skin gave (the
    // next is one more, so that a mark is never given twice; a copy does not take either).
    mutable std::uint64_t m_uiChangeMark = 0;
    mutable std::uint64_t m_uiChangeMarksGiven = 0;
    OrlBox3 m_cKeptBox;
    std::unique_ptr<SSkinComputationData> m_pComputationData;
};

// One strip index with the strip's state in the arguments, shared by ReportNextStripIndex and AddStrip:
// the third index on turns the winding and writes a triangle unless it is degenerate.
inline void CSkin::StripStep(SStripState& sState, unsigned int uiIndex)
{
    if (sState.m_uiLast == c_uiNoStripIndex)
    {
        sState.m_uiLast = uiIndex;
        return;
    }
    if (sState.m_uiPrevious == c_uiNoStripIndex)
    {
        sState.m_uiPrevious = sState.m_uiLast;
        sState.m_uiLast = uiIndex;
        return;
    }
    sState.m_bParity = !sState.m_bParity;
    if (uiIndex != sState.m_uiLast && uiIndex != sState.m_uiPrevious &&
        sState.m_uiLast != sState.m_uiPrevious)
    {
        if (static_cast<std::size_t>(sState.m_uiCursor) + 3 > sState.m_uiCapacity)
        {
            ReportStripOverflow();
            return;
        }
        unsigned int* pTriangle = sState.m_pIndices + sState.m_uiCursor;
        pTriangle[0] = sState.m_bParity ? uiIndex : sState.m_uiPrevious;
        pTriangle[1] = sState.m_uiLast;
        pTriangle[2] = sState.m_bParity ? sState.m_uiPrevious : uiIndex;
        sState.m_uiCursor += 3;
    }
    sState.m_uiPrevious = sState.m_uiLast;
    sState.m_uiLast = uiIndex;
}

// Called once per strip index by every mesh kind: inline, so that the common case costs a few compares.
inline void CSkin::ReportNextStripIndex(unsigned int& uiCursor, unsigned int uiIndex)
{
    SStripState sState{m_pIndices.get(),   m_uiIndexCapacity,      uiCursor,
                       m_uiLastStripIndex, m_uiPreviousStripIndex, (m_ucFlags & c_ucStripParity) != 0};
    StripStep(sState, uiIndex);
    uiCursor = sState.m_uiCursor;
    StoreStripState(sState);
}

// One-sided ray-triangle test (corners counter-clockwise as seen from the origin): 1 on a hit with the
// ray parameter and the weights of corners 1 and 2, else 0. Hits behind the origin count here.
int IntersectsTriangle(const float* pOrigin, const float* pDirection, const float* pCorner0,
                       const float* pCorner1, const float* pCorner2, float* pT, float* pU, float* pV);

// The older 164-byte vertex record of binary skin files; position with w, normal, binormal, tangent and
// texture coordinates lie where the current record has them.
struct COldSkinVertex
{
    float m_afWords[41];
};

static_assert(sizeof(COldSkinVertex) == 164, "the older vertex record is 164 bytes too");

// The current record of an older one: every word 0 but the position with w, normal, binormal, tangent and
// texture coordinates.
void FixOldSkinVertex(const COldSkinVertex* pOld, CSkinVertex* pNew);
// Converts a binary skin file of older records into the current form, in place through a temporary file.
// The file is checked as LoadBinarySkin checks it; false, with a console message, when it cannot be read,
// is malformed or cannot be written (the file then stays as it was).
bool FixBinarySkin(const std::string& strPath);

// The value in the base (2 to 36) as text into pBuffer, '-' first for negative values; an empty string
// for any other base. Returns pBuffer, which must hold 34 characters.
char* itoa(int nValue, char* pBuffer, int nBase);
