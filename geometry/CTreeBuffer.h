#pragma once
// CTreeBuffer: one render buffer of a generator. It gathers the skins of many nodes that share a render
// stage and a material into one array of 164-byte skin vertices and one index list, stamps every vertex
// with the pick index of the node it came from (drawn as a colour when picking nodes), and draws them
// with OpenGL 2.1 at stride 164: from vertex buffer objects once uploaded, from client arrays otherwise.
// A buffer can also draw one skin's own arrays without a copy (AddAndUseDirectly).
//
// Fixed-function drawing takes the position, normal, texture coordinates and colour (or pick colour)
// of the vertices; shader programs take all twelve attributes (BindVertexAttributes, BindVertexBuffer).
//
// Filling and counting make no OpenGL call, so a buffer works without a context; only Finish (upload),
// the drawing members, UploadIndexList and the destructor (freeing what was uploaded) touch OpenGL, and
// only while a context is current.
//
// Threading: a buffer is filled by one thread at a time; drawing and uploading belong to the thread
// whose OpenGL context is current.

#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <string>
#include <vector>

class CSkin;

class CTreeBuffer
{
public:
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

    // The names of the twelve vertex attributes, bound to locations 0 to 11 in this order.
    static const char* const c_aszAttributeNames[12];

    // Appends the skin's quads (when it has quads) or triangles with their indices offset by the
    // vertices held, and its vertices prepared by CSkin::ProcessSkinForRendering; every vertex carries
    // nPickIndex (clamped to three bytes, a negative index reads as no index) in its lowest three bytes
    // and 255 in its highest. bExtraTexCoords puts the extra texture coordinates into the binormal. The
    // skin records where its indices and vertices went. Returns the position of the skin's first index
    // in the buffer. A null or empty skin adds nothing; polygons that name vertices the skin does not
    // have are dropped and reported once per call. Extents grow by the drawn positions (anchor added
    // for relative and own-anchor skins).
    unsigned int Add(CSkin* pSkin, int nPickIndex, bool bExtraTexCoords);
    // Makes the buffer draw the skin's own vertices (prepared in place with pick index 0) with a copy of
    // its indices, replacing what the buffer held. The skin must outlive its use here (until Clear or
    // the next AddAndUseDirectly).
    void AddAndUseDirectly(CSkin* pSkin, bool bExtraTexCoords);
    // Empties vertices, indices and extents and ends the direct use of a skin; keeps the GPU objects and
    // the counters of contributions.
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

    // Enables the twelve vertex attribute arrays and points them at the vertices, stride 164: locations
    // 0-2 four floats at bytes 0, 16, 32; 3 three floats at 48; 4-9 four floats at 60, 76, 92, 108, 124,
    // 140; 10 and 11 four normalised unsigned bytes at 156 and 160. From the vertex buffer object once
    // uploaded, else from the vertices in memory. Needs a current context.
    void BindVertexBuffer() const;
    // Disables the twelve attribute arrays.
    static void UnbindVertexBuffer();
    // Binds the attribute names to locations 0-11 of the GLSL program (before it is linked).
    static void BindVertexAttributes(unsigned int uiProgram);

    unsigned int NumIndices() const { return static_cast<unsigned int>(m_vIndices.size()); }
    // The vertex count of the skin drawn directly, else of the buffer's own copy.
    unsigned int NumVertices() const;
    // Indices / 3 for triangles, / 4 for quads.
    unsigned int GetPolygonCount() const;
    // The buffer's own vertex copy (empty while it draws a skin directly).
    const std::vector<CSkinVertex>& GetVertices() const { return m_vVertices; }
    // The vertices drawn: the direct skin's or the own copy; null when there are none.
    const CSkinVertex* GetVertexData() const;
    const CSkin* GetDirectSkin() const { return m_pDirectSkin; }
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
    // The last Add put the extra texture coordinates into the binormals.
    bool m_bHasExtras = false;

private:
    void DrawWith(unsigned int uiIndexBuffer, unsigned int uiIndexCount, const unsigned int* pClient,
                  EColourSource eColour);
    void FreeGpuObjects();
    // Appends the skin's polygons offset by uiBase, leaving out those that name missing vertices.
    void AppendIndices(const CSkin& cSkin, unsigned int uiBase);
    // Grows the extents by the drawn positions of the vertices.
    void ExpandExtents(const CSkin& cSkin, const CSkinVertex* pVertices);

    std::vector<CSkinVertex> m_vVertices;
    CSkin* m_pDirectSkin = nullptr;
    std::vector<unsigned int> m_vIndices;
    unsigned int m_uiVertexBuffer = 0;
    unsigned int m_uiIndexBuffer = 0;
    bool m_bUploaded = false;
    static bool s_bUseVertexBufferObjects;
};
