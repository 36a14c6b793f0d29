#pragma once
// CTreeBuffer: one render buffer of a generator. It gathers the skins of many nodes that share a render
// stage and a material into one array of 164-byte skin vertices and one index list, stamps every vertex
// with the pick index of the node it came from (drawn as a colour when picking nodes), and draws them
// with OpenGL 2.1 at stride 164: from vertex buffer objects once uploaded, from client arrays otherwise.
// A buffer can also draw one skin's own arrays without a copy (AddAndUseDirectly). A buffer of a model
// that is never drawn can leave its vertices out (SetHoldsVertices): it then prepares every skin in place
// and keeps the indices, ranges, counts and extents alone.
//
// Whether buffer objects are used is the application's answer (OrlSysApp::VBOsActive), asked at every
// upload and draw: a tree window that conserves graphics card memory, or a failed upload earlier in the
// run, makes every buffer draw from memory. An upload that fails is reported to the application
// (OrlSysApp::NotifyThatVBOsFailed: the size for out of memory, the GLU text for any other error) and
// leaves the buffer drawing from memory, so that nothing is lost.
//
// Fixed-function drawing takes the position, normal, texture coordinates and colour (or pick colour)
// of the vertices; shader programs take all twelve attributes (BindVertexAttributes, BindVertexBuffer).
//
// Filling and counting make no OpenGL call, so a buffer works without a context; only Finish (upload),
// RefreshVB, the drawing and binding members, UploadIndexList and the destructor (freeing what was
// uploaded) touch OpenGL, and only while a context is current.
//
// Threading: a buffer is filled by one thread at a time; drawing and uploading belong to the thread
// whose OpenGL context is current.

#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"

#include <cstddef>
#include <cstdint>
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
    // for relative and own-anchor skins). Each skin added counts in SkinCount. The primitive type
    // becomes the skin's (quads or triangles): a buffer holds skins of one kind.
    unsigned int Add(CSkin* pSkin, int nPickIndex, bool bExtraTexCoords);
    // Add in two halves, for a fill of many skins: the ranges, counts and primitive type are taken here,
    // in call order (NumIndices counts the pending skins' indices), while the indices' and vertices'
    // copy, the vertices' preparation and the growth of the extents wait for CopyPendingSkins. Until
    // then the indices and vertices of the pending skins are not held (GetIndices and NumVertices leave
    // them out). An Add copies the buffer's pending skins first; Clear and AddAndUseDirectly
    // forget them.
    unsigned int AddPending(CSkin* pSkin, int nPickIndex, bool bExtraTexCoords);
    // Prepares and copies the pending skins of the buffers, skin by skin on the team, and grows each
    // buffer's extents by them in the order they were added: the vertices, ranges and extents are those
    // of one Add after another, bit for bit. A skin pending more than once (its vertices are stamped on
    // each copy) makes the copies run one after another in order.
    static void CopyPendingSkins(const std::vector<CTreeBuffer*>& vBuffers);
    // Makes the buffer draw the skin's own vertices (prepared in place, each carrying uiPickIndex as it is
    // given: the batches pass 0) with a copy of its indices, replacing what the buffer held. The skin must
    // outlive its use here (until Clear or the next AddAndUseDirectly).
    void AddAndUseDirectly(CSkin* pSkin, std::uint32_t uiPickIndex, bool bExtraTexCoords);
    // Whether the buffer holds a copy of its skins' vertices (the default), which drawing, the collision
    // chunks and the ambient occlusion read. A buffer that does not prepares each added skin in place (its
    // own vertices take the anchor, occlusion and pick index, its binormals stay) and takes its indices,
    // ranges, primitive type, counts and extents exactly as with the copy, but holds no vertex: NumVertices
    // is 0, so it draws nothing, while its indices name the vertices left out. A change empties the buffer
    // (Clear); leaving the vertices out also frees their room.
    void SetHoldsVertices(bool bHold);
    bool HoldsVertices() const { return m_bHoldsVertices; }
    // Empties vertices, indices and extents, ends the direct use of a skin and zeroes the counters
    // (skins, hidden polygons, the owner's statistics, the upload counts); keeps the GPU objects, the
    // primitive type and the line-list flag.
    void Clear();
    // Ends a fill: uploads vertices and indices (FinishVBOs) when the application has buffer objects
    // in use; otherwise drawing uses client arrays.
    void Finish();
    // Uploads vertices and indices into the buffer objects (made when there are none), each with one
    // glBufferData of the data whose error is checked. Without a context, buffer objects or content,
    // or after a failed upload (reported, see the top), the buffer draws from memory. Returns whether
    // the content is uploaded.
    bool FinishVBOs();
    // Uploads the vertices again after the owner changed them in place (same count); nothing unless the
    // content is uploaded. A failure is reported as for FinishVBOs and the buffer draws from memory.
    void RefreshVB();

    // Draw every polygon, or every pair of indices as a line when the buffer is a line list (needs a
    // current context; nothing without one or without indices).
    void DrawIndexed(EColourSource eColour = COLOUR_CURRENT);
    // Draws the edges of the polygons as lines: from the wireframe pair list (LineIndices), kept in a
    // buffer object of its own while buffer objects are in use. A line list draws nothing here.
    void DrawAsLines(EColourSource eColour = COLOUR_CURRENT);
    // Draws uiIndexCount indices of a separate index list over this buffer's vertices, as lines for a
    // line list: from the GPU index buffer uiIndexBuffer, or, when that is 0, from pClientIndices.
    void DrawIndexedInRange(unsigned int uiIndexBuffer, unsigned int uiIndexCount,
                            const unsigned int* pClientIndices = nullptr,
                            EColourSource eColour = COLOUR_CURRENT);
    // Appends this buffer's indices at positions uiStart (inclusive) to uiEnd (exclusive) to vList;
    // nothing when uiStart is not below uiEnd or uiEnd is past the index count.
    void AddIndicesInRange(std::vector<unsigned int>& vList, unsigned int uiStart, unsigned int uiEnd) const;
    // The wireframe pair list, built from the indices when first asked for after a change: (a, b),
    // (b, c), (a, c) for each triangle, (a, b), (b, c), (c, d), (d, a) for each quad; twice as many
    // entries as indices. Makes no OpenGL call.
    const std::vector<unsigned int>& LineIndices();

    // Enables the twelve vertex attribute arrays and points them at the vertices, stride 164: locations
    // 0-2 four floats at bytes 0, 16, 32; 3 three floats at 48; 4-9 four floats at 60, 76, 92, 108, 124,
    // 140; 10 and 11 four normalised unsigned bytes at 156 and 160. From the vertex buffer object while
    // the content is uploaded and buffer objects are in use, else from the vertices in memory. Returns
    // false (binding nothing) without a current context or vertices.
    bool BindVertexBuffer() const;
    // Disables the twelve attribute arrays.
    static void UnBindVertexBuffer();
    // Binds the index buffer object as the element array while vertices are drawn from buffer objects,
    // else releases the element array so that indices are read from memory; IndexPointer then says what
    // glDrawElements takes. Returns false (binding nothing) without a current context or indices.
    bool BindIndexBuffer() const;
    // The indices argument of glDrawElements after BindIndexBuffer: null (the buffer object's start) or
    // the indices in memory.
    const unsigned int* IndexPointer() const;
    // Releases the element array.
    static void UnBindIndexBuffer();
    // Binds the attribute names to locations 0-11 of the GLSL program (before it is linked).
    static void BindVertexAttributes(unsigned int uiProgram);

    // The indices held and those of the pending skins, which CopyPendingSkins writes.
    unsigned int NumIndices() const
    {
        return static_cast<unsigned int>(m_vIndices.size() + m_uiPendingIndices);
    }
    // The vertex count of the skin drawn directly, else of the buffer's own copy.
    unsigned int NumVertices() const;
    // True when there are no indices or no vertices to draw.
    bool Empty() const { return NumIndices() == 0 || NumVertices() == 0; }
    // Indices / 3 for triangles, / 4 for quads, less the hidden polygons (never below 0).
    unsigned int GetPolygonCount() const;
    // The skins added since construction or the last Clear (one for a skin drawn directly).
    int SkinCount() const { return m_nSkins; }
    // Sets the positions of the own copy's vertices uiFirst..uiEnd (exclusive) to (0, 0, 0), within the
    // copy's size (a range past it is cut there). Marks the content for a new upload.
    void ZeroVertexPositions(unsigned int uiFirst, unsigned int uiEnd);
    // The buffer's own vertex copy (empty while it draws a skin directly).
    const std::vector<CSkinVertex>& GetVertices() const { return m_vVertices; }
    // The vertices drawn: the direct skin's or the own copy; null when there are none.
    const CSkinVertex* GetVertexData() const;
    // The same vertices for changes in place (the ambient occlusion); RefreshVB uploads them again.
    CSkinVertex* GetVertexData();
    const CSkin* GetDirectSkin() const { return m_pDirectSkin; }
    const std::vector<unsigned int>& GetIndices() const { return m_vIndices; }
    // True while the current content is in the buffer objects (Finish uploaded it and no upload failed).
    bool IsUploaded() const { return m_bUploaded; }
    // What the last upload put into the buffer objects (0 when nothing is uploaded).
    std::uint64_t UploadedIndices() const { return m_uiUploadedIndices; }
    std::uint64_t UploadedVertexBytes() const { return m_uiUploadedVertexBytes; }

    // Uploads vList into the GPU index buffer ruiBuffer (made when 0) as static data. Needs a current
    // context. Returns false with a message in strError when OpenGL reports an error (out of memory:
    // "OpenGL failed to allocate %.1f MB of video RAM\n", else the GLU text); the buffer is then deleted
    // and ruiBuffer is 0, so that drawing takes the list from memory. eErrorForTest, when not 0, stands
    // for the driver's answer (tests that cannot make the driver fail).
    static bool UploadIndexList(unsigned int& ruiBuffer, const std::vector<unsigned int>& vList,
                                std::string& strError, unsigned int eErrorForTest = 0);
    // Frees a GPU buffer object (one made by UploadIndexList) and sets the name to 0 (only with a
    // context).
    static void FreeBufferObject(unsigned int& ruiBuffer);
    // The pick index that an RGBA pixel read back carries (its lowest three bytes).
    static unsigned int PickIndexOfPixel(const unsigned char* pRgba);
    // Blending for overlays: colour by source alpha over the destination, alpha added (needs a context).
    static void BlendOverAddingAlpha();
    // True when an OpenGL context is current on this thread.
    static bool HasCurrentContext();
    // Whether the application has buffer objects in use (false without an application).
    static bool VBOsActive();

    // Test seam: the uploads of this buffer report eGlError (GL_OUT_OF_MEMORY, say) after their
    // glBufferData as if OpenGL had answered it; 0 lets OpenGL answer.
    void SetUploadErrorForTest(unsigned int eGlError) { m_eUploadErrorForTest = eGlError; }

    int m_eRenderStage = 0;
    OrlBox3 m_cExtents;
    int m_nPrimitiveType = c_nTriangles;
    // The owner's statistics, added to by the owner and zeroed by Clear.
    unsigned int m_uiProxyCount = 0;
    unsigned int m_uiBoneCount = 0;
    unsigned int m_uiContributionCount = 0;
    // Polygons the owner does not show; GetPolygonCount leaves them out. Zeroed by Clear.
    unsigned int m_uiHiddenPolygons = 0;
    // The indices are pairs drawn as lines (the owner's line-drawing stage), not polygons.
    bool m_bLineList = false;
    bool m_bStage16 = false;
    // The last Add put the extra texture coordinates into the binormals.
    bool m_bHasExtras = false;

private:
    void DrawWith(unsigned int uiIndexBuffer, unsigned int uiIndexCount, const unsigned int* pClient,
                  EColourSource eColour, unsigned int eMode);
    // True when vertices are drawn from the vertex buffer object.
    bool DrawsFromBufferObjects() const;
    // GL_LINES for a line list, else the primitive type's mode.
    unsigned int PrimitiveMode() const;
    // The content changed: nothing uploaded, the wireframe list to be built again.
    void Invalidate();
    void FreeGpuObjects();
    // Puts uiBytes of pData into the buffer object ruiBuffer (made when 0) bound to eTarget, with one
    // glBufferData; reports a failure to the application and returns false.
    bool Upload(unsigned int eTarget, unsigned int& ruiBuffer, std::uint64_t uiBytes, const void* pData);
    // Quads when the skin has quads, else triangles.
    static int PrimitiveOf(const CSkin& cSkin);
    // Appends the skin's polygons offset by uiBase, leaving out those that name missing vertices.
    void AppendIndices(const CSkin& cSkin, unsigned int uiBase);
    // The indices AppendIndices would append for the skin (in uiIndices), reporting its polygons that
    // name missing vertices as it does; true when there are such polygons.
    static bool CountIndices(const CSkin& cSkin, std::size_t& uiIndices);
    // Writes what AppendIndices appends to pOut, which has room for CountIndices' count; bDropsPolygons
    // is CountIndices' answer.
    static void WriteIndices(const CSkin& cSkin, unsigned int uiBase, bool bDropsPolygons,
                             unsigned int* pOut);
    // Grows cBox by the drawn positions of the vertices.
    static void ExpandExtents(const CSkin& cSkin, const CSkinVertex* pVertices, OrlBox3& cBox);
    // Prepares the skin's vertices into pOut (with the extra texture coordinates when asked), or in the
    // skin alone when pOut is null, and grows cBox by them.
    static void PrepareSkin(CSkin& cSkin, CSkinVertex* pOut, OrlBox3& cBox, std::uint32_t uiPick,
                            bool bExtraTexCoords);
    // The vertices the indices name: those held and those left out (pending ones aside).
    std::size_t NamedVertices() const { return m_vVertices.size() + m_uiVerticesLeftOut; }

    // A skin added by AddPending: where its vertices go and what they are stamped with.
    struct SPendingSkin
    {
        CSkin* m_pSkin = nullptr;
        unsigned int m_uiBase = 0;
        std::uint32_t m_uiPick = 0;
        bool m_bExtraTexCoords = false;
        // Where its indices go, how many there are, and whether some of its polygons are left out.
        std::size_t m_uiFirstIndex = 0;
        std::size_t m_uiIndices = 0;
        bool m_bDropsPolygons = false;
    };

    std::vector<CSkinVertex> m_vVertices;
    std::vector<SPendingSkin> m_vPendingSkins;
    // The vertices of the pending skins, which follow those held or left out.
    std::size_t m_uiPendingVertices = 0;
    // The indices of the pending skins, which follow those held.
    std::size_t m_uiPendingIndices = 0;
    // The vertices of the skins added while the buffer holds none.
    std::size_t m_uiVerticesLeftOut = 0;
    bool m_bHoldsVertices = true;
    CSkin* m_pDirectSkin = nullptr;
    std::vector<unsigned int> m_vIndices;
    std::vector<unsigned int> m_vLineIndices;
    unsigned int m_uiVertexBuffer = 0;
    unsigned int m_uiIndexBuffer = 0;
    unsigned int m_uiLineIndexBuffer = 0;
    std::uint64_t m_uiUploadedIndices = 0;
    std::uint64_t m_uiUploadedVertexBytes = 0;
    int m_nSkins = 0;
    unsigned int m_eUploadErrorForTest = 0;
    bool m_bUploaded = false;
    bool m_bLinesBuilt = false;
    bool m_bLinesUploaded = false;
};
