#pragma once
// CFbxBatchCorners: the polygons of one compiled batch as an FBX mesh stores them, polygon after polygon
// in the order of the batch's material groups. A polygon's corners are a triangle's three, or a quad's
// four less each corner after the first that repeats the point of the corner before it. Per corner the
// mesh stores its control point ("PolygonVertexIndex", each polygon's last corner as -1 - its point)
// and its vertex, which every per-corner element indexes (0 for a vertex past the batch's); per polygon
// of a group with a material, the group's material index.
//
// These numbers are not held: they are sources that the file's writer reads in stretches as it writes
// them, each stretch walked from the nearest block of polygons before it, whose first corners are
// counted once when the record is made. The batch's polygons must live unchanged while the sources are
// read. A mesh that holds its polygons takes them filled into arrays instead (FillPolygons, Fill).
//
// Threading: the sources are read on any number of threads at once; the counting and the fills are
// spread over the threads when asked (bParallel), with the same numbers either way.

#include "platform/fbx/FbxRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct STreeGeometryBatch;

class CFbxBatchCorners
{
public:
    // vMaterials: the material index of each of the batch's polygon groups in map order, -1 for a group
    // whose polygons take none (they are left out of the material indexes).
    CFbxBatchCorners(const STreeGeometryBatch& sBatch, const std::vector<int>& vMaterials, bool bParallel);
    ~CFbxBatchCorners();
    CFbxBatchCorners(const CFbxBatchCorners&) = delete;
    CFbxBatchCorners& operator=(const CFbxBatchCorners&) = delete;

    std::size_t GetPolygonCount() const { return m_nPolygons; }
    std::size_t GetCornerCount() const { return m_nCorners; }

    // The control point of every corner, each polygon's last one marked.
    const fbxsdk::CFbxInt32Source& StoredCorners() const { return m_cStoredCorners; }
    // The vertex of every corner.
    const fbxsdk::CFbxInt32Source& CornerVertices() const { return m_cCornerVertices; }
    // The material index of every polygon of a group with one.
    const fbxsdk::CFbxInt32Source& MaterialIndices() const { return m_cMaterialIndices; }

    // The corners' control points (unmarked) and each polygon's first corner, cut to the 31 bits of a
    // file's corner numbers, as a mesh holds its polygons.
    void FillPolygons(std::vector<int>& vCorners, std::vector<int>& vStarts, bool bParallel) const;
    // The numbers of a source in an array of their own.
    static void Fill(const fbxsdk::CFbxInt32Source& rSource, std::vector<int>& vValues, bool bParallel);

private:
    enum class ENumbers
    {
        STORED_CORNERS,
        CORNER_VERTICES,
        MATERIAL_INDICES
    };
    class CSource : public fbxsdk::CFbxInt32Source
    {
    public:
        CSource(const CFbxBatchCorners& rOwner, ENumbers eNumbers) : m_rOwner(rOwner), m_eNumbers(eNumbers) {}
        std::size_t GetCount() const override;
        void Copy(std::size_t nFirst, std::size_t nCount, void* pOut) const override;

    private:
        const CFbxBatchCorners& m_rOwner;
        const ENumbers m_eNumbers;
    };
    // One group with polygons (CFbxBatchCorners.cpp).
    struct SGroup;

    // Calls fVisit(polygon, number) for the polygons from number nFirst on while it answers true.
    template <class TVisit>
    void Walk(std::size_t nFirst, TVisit&& fVisit) const;
    void CopyCorners(bool bVertices, std::size_t nFirst, std::size_t nCount, void* pOut) const;
    void CopyMaterials(std::size_t nFirst, std::size_t nCount, void* pOut) const;

    std::vector<SGroup> m_vGroups;
    std::size_t m_nPolygons = 0;
    std::size_t m_nMaterialPolygons = 0;
    std::size_t m_nCorners = 0;
    std::uint32_t m_uiVertices = 0;
    // The first corner of every block of c_nBlock polygons.
    std::vector<std::size_t> m_vBlockCorners;
    CSource m_cStoredCorners{*this, ENumbers::STORED_CORNERS};
    CSource m_cCornerVertices{*this, ENumbers::CORNER_VERTICES};
    CSource m_cMaterialIndices{*this, ENumbers::MATERIAL_INDICES};
};
