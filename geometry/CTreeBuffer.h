#pragma once
// CTreeBuffer: one render buffer of a generator. It gathers the skins of many nodes that share a render
// stage and a material into one vertex array and one triangle-index list, stamps every vertex with the
// pick index of the node it came from (drawn as a colour when picking nodes), and draws them with
// OpenGL 2.1: from vertex buffer objects once uploaded, from client arrays otherwise.
//
// Filling and counting make no OpenGL call, so a buffer works without a context; only Finish (upload),
// the drawing members, UploadIndexList and the destructor (freeing what was uploaded) touch OpenGL, and
// only while a context is current.
//
// Threading: a buffer is filled by one thread at a time; drawing and uploading belong to the thread
// whose OpenGL context is current.

#include "framework/OrlPrimitives.h"

#include <string>
#include <vector>

class CSkin;

class CTreeBuffer
{
public:
    // One vertex as drawn: position, normal, texture coordinates, the skin's vertex colour, the pick
    // colour (the node's pick index in the lowest three bytes, red first, alpha 255) and, for animation,
    // the vertex tangent as extra texture coordinates.
    struct SVertex
    {
        float m_afPosition[3];
        float m_afNormal[3];
        float m_afTexCoord[2];
        unsigned char m_aucColour[4];
        unsigned char m_aucPick[4];
        float m_afExtra[3];
    };

    // What the colour of drawn vertices comes from.
    enum EColourSource
    {
        COLOUR_CURRENT, // the current OpenGL colour
        COLOUR_VERTEX,  // each vertex's own colour
        COLOUR_PICK     // each vertex's pick colour
    };

    static constexpr int c_nTriangles = 4; // primitive type of triangle lists (GL_TRIANGLES)
    static constexpr int c_nQuads = 7;     // primitive type of quad lists (GL_QUADS)
    // The largest pick index a vertex can carry (three bytes); also what the background reads as.
    static constexpr unsigned int c_uiNoPickIndex = 0xffffffu;

    // Reserves room for the given numbers of indices and vertices.
    explicit CTreeBuffer(unsigned int uiIndexReserve = 1024, unsigned int uiVertexReserve = 1024);
    // Frees the GPU objects when a context is current (without one they are left to the context).
    ~CTreeBuffer();
    CTreeBuffer(const CTreeBuffer&) = delete;
    CTreeBuffer& operator=(const CTreeBuffer&) = delete;

    // Appends the skin's vertices and triangles; every vertex carries nPickIndex (clamped to three
    // bytes; a negative index reads as no index). bAnimation keeps the extra coordinates. Returns the
    // position of the skin's first index in the buffer. A null or empty skin adds nothing; indices that
    // point past the skin's vertices are dropped with their triangle and reported once per call.
    unsigned int Add(const CSkin* pSkin, int nPickIndex, bool bAnimation);
    // Empties vertices, indices and extents; keeps the GPU objects and the counters of contributions.
    void Clear();
    // Ends a fill: uploads vertices and indices when vertex buffer objects are in use and a context is
    // current; otherwise drawing uses client arrays.
    void Finish();

    // Draw every triangle (needs a current context; nothing without one or without indices).
    void DrawIndexed(EColourSource eColour = COLOUR_CURRENT);
    // The same with the polygons drawn as lines.
    void DrawAsLines(EColourSource eColour = COLOUR_CURRENT);
    // Draws uiIndexCount indices of a separate index list over this buffer's vertices: from the GPU
    // index buffer uiIndexBuffer, or, when that is 0, from pClientIndices.
    void DrawIndexedInRange(unsigned int uiIndexBuffer, unsigned int uiIndexCount,
                            const unsigned int* pClientIndices = nullptr,
                            EColourSource eColour = COLOUR_CURRENT);
    // Appends this buffer's indices at positions uiStart (inclusive) to uiEnd (exclusive) to vList;
    // positions past the end are ignored.
    void AddIndicesInRange(std::vector<unsigned int>& vList, unsigned int uiStart, unsigned int uiEnd) const;

    unsigned int NumIndices() const { return static_cast<unsigned int>(m_vIndices.size()); }
    unsigned int NumVertices() const { return static_cast<unsigned int>(m_vVertices.size()); }
    // Indices / 3 for triangles, / 4 for quads.
    unsigned int GetPolygonCount() const;
    const std::vector<SVertex>& GetVertices() const { return m_vVertices; }
    const std::vector<unsigned int>& GetIndices() const { return m_vIndices; }
    // True once Finish uploaded the current content.
    bool IsUploaded() const { return m_bUploaded; }

    // Uploads vList into the GPU index buffer ruiBuffer (made when 0) as static data. Needs a current
    // context. Returns false with a message in strError when OpenGL reports an error (out of memory:
    // "OpenGL failed to allocate %.1f MB of video RAM\n").
    static bool UploadIndexList(unsigned int& ruiBuffer, const std::vector<unsigned int>& vList,
                                std::string& strError);
    // Frees a GPU buffer object (one made by UploadIndexList) and sets the name to 0 (only with a
    // context).
    static void FreeBufferObject(unsigned int& ruiBuffer);
    // The pick index that an RGBA pixel read back carries (its lowest three bytes).
    static unsigned int PickIndexOfPixel(const unsigned char* pRgba);
    // Whether Finish uploads to vertex buffer objects (when the context has them); on by default.
    static void SetUseVertexBufferObjects(bool bUse) { s_bUseVertexBufferObjects = bUse; }
    static bool GetUseVertexBufferObjects() { return s_bUseVertexBufferObjects; }
    // Blending for overlays: colour by source alpha over the destination, alpha added (needs a context).
    static void BlendOverAddingAlpha();
    // True when an OpenGL context is current on this thread.
    static bool HasCurrentContext();

    int m_eRenderStage = 0;
    OrlBox3 m_cExtents;
    int m_nPrimitiveType = c_nTriangles;
    unsigned int m_uiProxyCount = 0;
    unsigned int m_uiBoneCount = 0;
    unsigned int m_uiContributionCount = 0;
    bool m_bStage16 = false;
    // The extra coordinates are kept (the last Add asked for animation).
    bool m_bHasExtras = false;

private:
    void DrawWith(unsigned int uiIndexBuffer, unsigned int uiIndexCount, const unsigned int* pClient,
                  EColourSource eColour);
    void FreeGpuObjects();

    std::vector<SVertex> m_vVertices;
    std::vector<unsigned int> m_vIndices;
    unsigned int m_uiVertexBuffer = 0;
    unsigned int m_uiIndexBuffer = 0;
    bool m_bUploaded = false;
    static bool s_bUseVertexBufferObjects;
};
