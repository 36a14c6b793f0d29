#pragma once
// The framework's general containers for drawing indexed geometry with OpenGL vertex and index buffer
// objects. OrlGeometryBuffer holds the indices, the GL buffer objects, the layout of one vertex record
// and the binding and drawing; three kinds fill it:
// - OrlImmediateModeBuffer collects vertices one at a time in the manner of GL immediate mode (a current
//   colour, normal and texture coordinates, then a vertex) and packs them into one interleaved buffer;
// - OrlTightlyPackedBuffer does the same from whole attribute arrays;
// - OrlInterleavedBuffer takes records that the caller has interleaved, with a layout the caller declares.
//
// Usage: fill the vertices, FinishVertices, add the indices, FinishIndices, then draw any number of
// times; Clear before filling again. Whether buffer objects are used is the application's answer
// (OrlSysApp::VBOsActive), asked again by every operation: while they are off the buffers keep their data
// in main memory and draw it through GL immediate mode or client arrays. A failed upload is reported to
// the application (OrlSysApp::NotifyThatVBOsFailed), which then switches them off for the run; the
// buffer keeps its data in main memory and goes on drawing it. Process-wide totals count the bytes the
// buffers hold (OrlGeometryBufferDef::ReportMemoryUsage).
//
// Contracts kept whatever the input: every list that is packed or drawn holds one entry per vertex (an
// attribute first given after some vertices fills them with its value; a layer's coordinates widened
// by a later call are widened for the vertices before); immediate drawing skips indices past the vertex
// count; indexed drawing never reads past the index list; an interleaved buffer never writes past the
// room of its maximum vertex count. Each refusal prints its one console line.
//
// Generic vertex attributes when the application draws with shaders: 0 position, 2 normal, 3 colour,
// 8 + n texture layer n.
//
// Threading: buffers are filled, finished and drawn on the thread that holds the GL context; the
// packing scratch and the two totals are process-wide and unguarded.

#include <memory>

class OrlGeometryBufferDef;
class OrlImmediateModeBufferDef;
class OrlTightlyPackedBufferDef;
class OrlInterleavedBufferDef;

// The primitives of DrawIndexed and DrawArrays, in the order of their GL modes.
enum EPrimitiveType : int
{
    PRIMITIVE_POINTS = 0,
    PRIMITIVE_LINE_STRIP = 1,
    PRIMITIVE_LINE_LOOP = 2,
    PRIMITIVE_LINES = 3,
    PRIMITIVE_TRIANGLE_STRIP = 4,
    PRIMITIVE_TRIANGLE_FAN = 5,
    PRIMITIVE_TRIANGLES = 6,
    PRIMITIVE_QUAD_STRIP = 7,
    PRIMITIVE_QUADS = 8
};

// Bytes per finished index: 1, 2 or 4. INDEX_SIZE_NONE until FinishIndices.
enum EIndexSize : int
{
    INDEX_SIZE_NONE = -1,
    INDEX_SIZE_8 = 0,
    INDEX_SIZE_16 = 1,
    INDEX_SIZE_32 = 2
};

class OrlGeometryBuffer
{
public:
    // The number of texture layers a record can carry.
    static constexpr int c_nTextureLayers = 8;

    virtual ~OrlGeometryBuffer();
    OrlGeometryBuffer(const OrlGeometryBuffer&) = delete;
    OrlGeometryBuffer& operator=(const OrlGeometryBuffer&) = delete;

    // Packs and uploads the vertices (the base's own does nothing).
    virtual void FinishVertices() = 0;
    // The vertex count (the base's own answers 0).
    virtual int NumVertices() const = 0;
    // Draws the pending indices from first on (count −1: all) through GL immediate mode, while buffer
    // objects are off. The base draws nothing and answers false.
    virtual bool DrawImmediateIndexed(EPrimitiveType ePrimitive, int nFirst = 0, int nCount = -1) const;

    // Appends to the pending indices, each converted to 32 bits; a count of 0 or less, or no array,
    // appends nothing.
    void AddIndex(unsigned int uiIndex);
    void AddIndex(long lIndex);
    void AddIndices(const int* pIndices, int nCount);
    void AddIndices(const unsigned int* pIndices, unsigned int uiCount);
    void AddIndices(const long* pIndices, long lCount);
    // Uploads the pending indices into an index buffer of the given size (8- and 16-bit indices are
    // truncated to that width). Does nothing while buffer objects are off or when none is pending.
    void FinishIndices(EIndexSize eSize);
    // The pending count while indices are pending, else the finished count.
    int NumIndices() const;
    bool Empty() const;
    // Bytes per vertex record; −1 until known.
    int VertexSize() const;

    // Bind for drawing: the vertex records as generic attribute arrays (shaders in use) or fixed-function
    // arrays, from the vertex buffer or from main memory; the index buffer. False when there is nothing
    // to bind. BindVertexBuffer pushes the client vertex-array state, which UnBindVertexBuffer pops.
    bool BindVertexBuffer() const;
    bool BindIndexBuffer();
    static void UnBindVertexBuffer();
    static void UnBindIndexBuffer();

    // Draws nCount indices (−1: all) from nFirst on, clamped to the indices there are; bBind and bUnbind
    // bind before and unbind after. True only when there was nothing to draw.
    bool DrawIndexed(EPrimitiveType ePrimitive, int nFirst, int nCount, bool bBind, bool bUnbind) const;
    // Draws nCount vertices from nFirst on without indices, clamped to the vertices there are; true when
    // drawn or when there was nothing to draw.
    bool DrawArrays(EPrimitiveType ePrimitive, int nFirst, int nCount, bool bBind, bool bUnbind) const;

    // Deletes the GL buffers and empties the buffer.
    virtual void Clear();

    // The implementation object, for the kinds and for tests that look at the layout.
    OrlGeometryBufferDef& GeometryDef() const { return *m_pGeometryDef; }

protected:
    // The kinds give their implementation object, which the base owns.
    explicit OrlGeometryBuffer(std::unique_ptr<OrlGeometryBufferDef> pDef);

private:
    std::unique_ptr<OrlGeometryBufferDef> m_pGeometryDef;
};

class OrlImmediateModeBuffer : public OrlGeometryBuffer
{
public:
    // Reserves room for uiVertices vertices in every list.
    explicit OrlImmediateModeBuffer(unsigned int uiVertices = 0);
    ~OrlImmediateModeBuffer() override;

    // Set the first N current coordinates of a layer (0 to 7; another layer prints a warning and changes
    // nothing); the layer's count becomes at least N and the layer is given.
    void TexCoord1(int nLayer, float fS);
    void TexCoord2(int nLayer, float fS, float fT);
    void TexCoord2v(int nLayer, const float* pCoords);
    void TexCoord3(int nLayer, float fS, float fT, float fR);
    void TexCoord3v(int nLayer, const float* pCoords);
    void TexCoord4(int nLayer, float fS, float fT, float fR, float fQ);
    void TexCoord4v(int nLayer, const float* pCoords);
    void Normal(float fX, float fY, float fZ);
    void Normalv(const float* pNormal);
    // The current colour from channels in 0 to 1 (clamped; alpha 1 for the three-channel forms) or
    // packed (red in the lowest byte).
    void Color3(float fRed, float fGreen, float fBlue);
    void Color3v(const float* pColor);
    void Color4(float fRed, float fGreen, float fBlue, float fAlpha);
    void Color4v(const float* pColor);
    void Color4(unsigned int uiPacked);
    // Append a vertex at (x, y, z, 1) or (x, y, z, w) with the current attributes that were given.
    void Vertex3(float fX, float fY, float fZ);
    void Vertex3v(const float* pPosition);
    void Vertex4(float fX, float fY, float fZ, float fW);
    void Vertex4v(const float* pPosition);

    void FinishVertices() override;
    int NumVertices() const override;
    bool DrawImmediateIndexed(EPrimitiveType ePrimitive, int nFirst = 0, int nCount = -1) const override;
    // Also empties every list and resets the current state.
    void Clear() override;

    // The room the first vertex of an empty buffer reserves in every list.
    void SetReserveAmount(unsigned int uiVertices);
    void Reserve(unsigned int uiVertices);

    OrlImmediateModeBufferDef& ImmediateDef() const { return *m_pImmediateDef; }

private:
    explicit OrlImmediateModeBuffer(std::unique_ptr<OrlImmediateModeBufferDef> pDef);

    // Owned by the base.
    OrlImmediateModeBufferDef* m_pImmediateDef;
};

class OrlTightlyPackedBuffer : public OrlImmediateModeBuffer
{
public:
    explicit OrlTightlyPackedBuffer(unsigned int uiVertices = 0);
    ~OrlTightlyPackedBuffer() override;

    // nVertices positions of nFloats floats each (nothing for either below 1); the position count
    // becomes nFloats.
    void AppendVertices(int nVertices, int nFloats, const float* pData);
    // nVertices normals of 3 floats.
    void AppendNormals(int nVertices, const float* pData);
    // nVertices coordinates of nFloats floats on a layer (0 to 7, else a warning); the layer's count
    // becomes nFloats.
    void AppendTexCoords(int nVertices, int nLayer, int nFloats, const float* pData);
    // nColors packed colours, or colours of four floats each (red, green, blue, alpha).
    void AppendColors(int nColors, const unsigned int* pData);
    void AppendColors(int nColors, const float* pData);

private:
    std::unique_ptr<OrlTightlyPackedBufferDef> m_pPackedDef;
};

class OrlInterleavedBuffer : public OrlGeometryBuffer
{
public:
    // bDynamic chooses GL_DYNAMIC_DRAW over GL_STATIC_DRAW for the vertex buffer.
    explicit OrlInterleavedBuffer(bool bDynamic = false);
    ~OrlInterleavedBuffer() override;

    // The record layout: bytes per record, and the byte offsets of its elements.
    void SetStride(unsigned int uiBytes);
    // uiCount floats per position: 3 or 4, else a warning and the layout stays.
    void SetVertexOffset(unsigned int uiCount, unsigned int uiOffset);
    // uiCount floats (1 to 4) on a layer (0 to 7), else a warning and the layout stays.
    void SetTexCoordOffset(unsigned int uiLayer, unsigned int uiCount, unsigned int uiOffset);
    void SetNormalOffset(unsigned int uiOffset);
    void SetColorOffset(unsigned int uiOffset);
    // Makes room for uiVertices zero-filled records (the stride must be set first); a count whose room
    // would pass 4 GiB is refused.
    void SetMaxNumVertices(unsigned int uiVertices);
    // Copies uiVertices records to the byte offset; refused (with its message) without data, without a
    // stride, or when they would not fit in the room of the maximum vertex count.
    void SetBuffer(const void* pData, unsigned int uiVertices, unsigned int uiByteOffset);

    // Does nothing: the records are uploaded as they are set.
    void FinishVertices() override;
    // The maximum vertex count.
    int NumVertices() const override;
    // Also sets the maximum to 0.
    void Clear() override;

    OrlInterleavedBufferDef& InterleavedDef() const { return *m_pInterleavedDef; }

private:
    // Owned by the base.
    OrlInterleavedBufferDef* m_pInterleavedDef;
};
