#pragma once
// The implementation objects of the geometry buffers (framework/OrlGeometryBuffer.h), created and
// deleted with them: OrlGeometryBufferDef (every buffer: GL names, record layout, indices, the copy in
// main memory, the counted bytes), OrlImmediateModeBufferDef (the attribute lists and the current
// state of an immediate-mode or tightly packed buffer), OrlTightlyPackedBufferDef (the whole-array
// appends, over the immediate-mode lists) and OrlInterleavedBufferDef (the caller's records).
//
// The filling and packing make no OpenGL call (OrlGeometryBufferDef.cpp); uploads, binding and drawing
// need a current context (OrlGeometryBufferDraw.cpp). Every byte count is 64-bit.
//
// Threading: GUI thread only; the packing scratch and the two totals are process-wide and unguarded.

#include "framework/OrlGeometryBuffer.h"

#include <cstdint>
#include <vector>

class OrlGeometryBufferDef
{
public:
    static constexpr int c_nLayers = OrlGeometryBuffer::c_nTextureLayers;

    OrlGeometryBufferDef();
    // Deletes the GL buffers when a context is current, and takes the counted bytes off the totals.
    virtual ~OrlGeometryBufferDef();
    OrlGeometryBufferDef(const OrlGeometryBufferDef&) = delete;
    OrlGeometryBufferDef& operator=(const OrlGeometryBufferDef&) = delete;

    // The hooks behind the base class's own FinishVertices and NumVertices: nothing, and 0.
    virtual void FinishVertices() {}
    virtual int NumVertices() const { return 0; }

    // Deletes the GL buffers (with a context current), resets the layout, takes the counted bytes off
    // the totals and empties the indices and the copy in main memory.
    void Clear();
    void ResetLayout();

    // Whether the application has buffer objects in use now; false without an application.
    static bool VBOsOn();
    // Creates (when ruiBuffer is 0) and fills a buffer object of eTarget with uiBytes from pData; false
    // after reporting a failure to the application. Leaves eTarget unbound.
    bool Upload(unsigned int eTarget, unsigned int& ruiBuffer, const void* pData, std::uint64_t uiBytes,
                unsigned int eUsage);
    // Deletes a buffer object that GL still knows (with a context current) and forgets its name.
    static void DeleteBuffer(unsigned int& ruiBuffer);
    // Makes this buffer's share of a total nBytes, adjusting the total by the difference.
    void CountVertexBytes(std::int64_t nBytes);
    void CountIndexBytes(std::int64_t nBytes);

    // "%s, total vertex: %.1f MB, total index: %.1f MB\n" with the label and both totals.
    static void ReportMemoryUsage(const char* pszLabel);

    // Process-wide bytes held by all buffers.
    static std::uint64_t m_uiTotalVertexMemory;
    static std::uint64_t m_uiTotalIndexMemory;

    unsigned int m_uiVertexBuffer = 0;
    unsigned int m_uiIndexBuffer = 0;
    // Bytes per record (the stride); −1 until set.
    int m_nVertexSize = -1;
    int m_nPositionCount = 0;
    int m_anTexCoordCounts[c_nLayers] = {};
    int m_nPositionOffset = -1;
    int m_nColorOffset = -1;
    int m_nNormalOffset = -1;
    int m_anTexCoordOffsets[c_nLayers] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<std::uint32_t> m_vPendingIndices;
    // Any int: FinishIndices records what it is given.
    EIndexSize m_eIndexSize = INDEX_SIZE_NONE;
    int m_nFinishedIndexCount = 0;
    // The records in main memory while buffer objects are off.
    std::vector<std::uint8_t> m_vClientVertexData;
    std::int64_t m_nCountedVertexBytes = 0;
    std::int64_t m_nCountedIndexBytes = 0;
    // A GL error that the next uploads take as theirs (tests of the failure path); 0 for none.
    unsigned int m_eUploadErrorForTest = 0;
};

class OrlImmediateModeBufferDef : public OrlGeometryBufferDef
{
public:
    explicit OrlImmediateModeBufferDef(unsigned int uiVertices);

    void FinishVertices() override;
    int NumVertices() const override;

    // Sets the first nCount current coordinates of a layer; pszCall names the call in the warning for
    // a layer outside 0 to 7.
    void TexCoord(const char* pszCall, int nLayer, int nCount, const float* pCoords);
    void SetNormal(const float* pNormal);
    void SetColor(std::uint32_t uiPacked);
    void AddVertex(float fX, float fY, float fZ, float fW);
    bool DrawImmediate(EPrimitiveType ePrimitive, int nFirst, int nCount) const;
    // Empties every list and resets the current state, after the geometry's own Clear.
    void ClearLists();
    void Reserve(unsigned int uiVertices);

    // The number of floats a position takes; existing positions are laid out again for the new count
    // (cut or filled with 0, 0, 0, 1), so that the list stays one entry per vertex.
    void SetPositionCount(int nCount);
    // The same for a layer's coordinates (filled with the layer's current coordinates).
    void SetLayerCount(int nLayer, int nCount);
    // The vertex count by the positions.
    int CountVertices() const;
    // Fills every list in use up to nVertices entries with its current value.
    void FillLists(int nVertices);
    // Computes the record layout of the lists into the geometry fields and answers the record size.
    int ComputeLayout();
    // Packs nVertices records of the computed layout into pOut.
    void Pack(std::uint8_t* pOut, int nVertices) const;

    // Packs a colour of channels in 0 to 1 (clamped; not a number reads 0): each × 255, cut toward
    // zero, red in the lowest byte.
    static std::uint32_t PackColor(float fRed, float fGreen, float fBlue, float fAlpha);

    std::vector<float> m_vPositions;
    std::vector<std::uint32_t> m_vColors;
    std::vector<float> m_vNormals;
    std::vector<float> m_avTexCoords[c_nLayers];
    std::uint32_t m_uiCurrentColor = 0xFF000000u;
    float m_afCurrentNormal[3] = {0.0f, 0.0f, 1.0f};
    float m_aafCurrentTexCoords[c_nLayers][4] = {};
    bool m_bColorGiven = false;
    bool m_bNormalGiven = false;
    bool m_abLayerGiven[c_nLayers] = {};
    // Set when an attribute is first given or appended: a list may hold fewer entries than there are
    // vertices, and the next vertex fills it first.
    bool m_bListsMayBeShort = false;
    mutable int m_nCachedVertexCount = 0;
    unsigned int m_uiReserveAmount = 0;
};

// The whole-array appends of a tightly packed buffer, over its immediate-mode lists.
class OrlTightlyPackedBufferDef
{
public:
    explicit OrlTightlyPackedBufferDef(OrlImmediateModeBufferDef* pImmediate) : m_pImmediate(pImmediate) {}

    void AppendVertices(int nVertices, int nFloats, const float* pData);
    void AppendNormals(int nVertices, const float* pData);
    void AppendTexCoords(int nVertices, int nLayer, int nFloats, const float* pData);
    void AppendColors(int nColors, const unsigned int* pData);
    void AppendColors(int nColors, const float* pData);

    OrlImmediateModeBufferDef* m_pImmediate;
};

class OrlInterleavedBufferDef : public OrlGeometryBufferDef
{
public:
    // The most bytes a maximum vertex count makes room for (4 GiB): a larger count is refused before
    // anything is allocated.
    static constexpr std::uint64_t c_uiMostRoomBytes = std::uint64_t(1) << 32;

    explicit OrlInterleavedBufferDef(bool bDynamic) : m_bDynamic(bDynamic) {}

    int NumVertices() const override;

    void SetVertexOffset(unsigned int uiCount, unsigned int uiOffset);
    void SetTexCoordOffset(unsigned int uiLayer, unsigned int uiCount, unsigned int uiOffset);
    void SetMaxNumVertices(unsigned int uiVertices);
    void SetBuffer(const void* pData, unsigned int uiVertices, unsigned int uiByteOffset);

    bool m_bDynamic;
    unsigned int m_uiMaxVertices = 0;
};
