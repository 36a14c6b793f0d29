// The public geometry buffers: each operation forwards to the implementation objects
// (OrlGeometryBufferDef.cpp for the lists and layout, OrlGeometryBufferDraw.cpp for OpenGL).
#include "framework/OrlGeometryBuffer.h"

#include "framework/OrlGeometryBufferDef.h"

#include <algorithm>
#include <climits>

// ---- OrlGeometryBuffer ----

OrlGeometryBuffer::OrlGeometryBuffer(std::unique_ptr<OrlGeometryBufferDef> pDef)
    : m_pGeometryDef(std::move(pDef))
{
}

// Defined here because the header only declares OrlGeometryBufferDef, and the unique_ptr needs the
// complete type to delete it. The other kinds' destructors stand in this file for the same reason
// where they own such an object.
OrlGeometryBuffer::~OrlGeometryBuffer() = default;

// The header declares this pure, so each kind must override it; this body runs only when a kind
// calls it by its qualified name. The same holds for NumVertices.
void OrlGeometryBuffer::FinishVertices()
{
    m_pGeometryDef->FinishVertices();
}

int OrlGeometryBuffer::NumVertices() const
{
    return m_pGeometryDef->NumVertices();
}

// OrlInterleavedBuffer does not override this, so immediate drawing of its indices ends here.
bool OrlGeometryBuffer::DrawImmediateIndexed(EPrimitiveType /*ePrimitive*/, int /*nFirst*/,
                                             int /*nCount*/) const
{
    return false;
}

// The index is not compared with the vertex count here, so indices may be added before their
// vertices.
void OrlGeometryBuffer::AddIndex(unsigned int uiIndex)
{
    m_pGeometryDef->m_vPendingIndices.push_back(uiIndex);
}

// Keeps the low 32 bits: -1 becomes 4294967295. A plain int argument fits this overload and the
// unsigned one equally well and does not compile; callers write 5u or 5L.
void OrlGeometryBuffer::AddIndex(long lIndex)
{
    m_pGeometryDef->m_vPendingIndices.push_back(static_cast<std::uint32_t>(lIndex));
}

// Negative indices wrap as in AddIndex(long).
void OrlGeometryBuffer::AddIndices(const int* pIndices, int nCount)
{
    if (pIndices == nullptr || nCount <= 0)
    {
        return;
    }
    std::vector<std::uint32_t>& v = m_pGeometryDef->m_vPendingIndices;
    for (int i = 0; i < nCount; ++i)
    {
        v.push_back(static_cast<std::uint32_t>(pIndices[i]));
    }
}

// The array must not lie in the pending list itself, because the insertion may move that list
// while reading from it.
void OrlGeometryBuffer::AddIndices(const unsigned int* pIndices, unsigned int uiCount)
{
    if (pIndices == nullptr || uiCount == 0)
    {
        return;
    }
    m_pGeometryDef->m_vPendingIndices.insert(m_pGeometryDef->m_vPendingIndices.end(), pIndices,
                                             pIndices + uiCount);
}

void OrlGeometryBuffer::AddIndices(const long* pIndices, long lCount)
{
    if (pIndices == nullptr || lCount <= 0)
    {
        return;
    }
    std::vector<std::uint32_t>& v = m_pGeometryDef->m_vPendingIndices;
    for (long i = 0; i < lCount; ++i)
    {
        v.push_back(static_cast<std::uint32_t>(pIndices[i]));
    }
}

// Pending indices hide the finished ones and are not added to them: with 36 finished and 1 pending
// the answer is 1, not 37.
int OrlGeometryBuffer::NumIndices() const
{
    const OrlGeometryBufferDef& d = *m_pGeometryDef;
    if (!d.m_vPendingIndices.empty())
    {
        // Clamped because a larger count would not fit the int result.
        return static_cast<int>(std::min<std::size_t>(d.m_vPendingIndices.size(), INT_MAX));
    }
    return d.m_nFinishedIndexCount;
}

// Looks at indices only: a buffer filled with vertices for DrawArrays, without indices, counts as
// empty.
bool OrlGeometryBuffer::Empty() const
{
    return NumIndices() == 0;
}

int OrlGeometryBuffer::VertexSize() const
{
    return m_pGeometryDef->m_nVertexSize;
}

void OrlGeometryBuffer::Clear()
{
    m_pGeometryDef->Clear();
}

// ---- OrlImmediateModeBuffer ----

OrlImmediateModeBuffer::OrlImmediateModeBuffer(unsigned int uiVertices)
    : OrlImmediateModeBuffer(std::make_unique<OrlImmediateModeBufferDef>(uiVertices))
{
}

// The base takes ownership first, so pDef is already null when m_pImmediateDef is set; the pointer
// is therefore fetched back through GeometryDef. The cast holds because the parameter's type
// admits no other kind of object.
OrlImmediateModeBuffer::OrlImmediateModeBuffer(std::unique_ptr<OrlImmediateModeBufferDef> pDef)
    : OrlGeometryBuffer(std::move(pDef)),
      m_pImmediateDef(static_cast<OrlImmediateModeBufferDef*>(&GeometryDef()))
{
}

OrlImmediateModeBuffer::~OrlImmediateModeBuffer() = default;

// This and the following forms differ only in how many floats they hand on; all end in the one
// TexCoord of the implementation, which gets the layer, the count and the values.
void OrlImmediateModeBuffer::TexCoord1(int nLayer, float fS)
{
    const float af[1] = {fS};
    m_pImmediateDef->TexCoord("TexCoord1", nLayer, 1, af);
}

void OrlImmediateModeBuffer::TexCoord2(int nLayer, float fS, float fT)
{
    const float af[2] = {fS, fT};
    m_pImmediateDef->TexCoord("TexCoord2", nLayer, 2, af);
}

void OrlImmediateModeBuffer::TexCoord2v(int nLayer, const float* pCoords)
{
    m_pImmediateDef->TexCoord("TexCoord2v", nLayer, 2, pCoords);
}

void OrlImmediateModeBuffer::TexCoord3(int nLayer, float fS, float fT, float fR)
{
    const float af[3] = {fS, fT, fR};
    m_pImmediateDef->TexCoord("TexCoord3", nLayer, 3, af);
}

void OrlImmediateModeBuffer::TexCoord3v(int nLayer, const float* pCoords)
{
    m_pImmediateDef->TexCoord("TexCoord3v", nLayer, 3, pCoords);
}

void OrlImmediateModeBuffer::TexCoord4(int nLayer, float fS, float fT, float fR, float fQ)
{
    const float af[4] = {fS, fT, fR, fQ};
    m_pImmediateDef->TexCoord("TexCoord4", nLayer, 4, af);
}

void OrlImmediateModeBuffer::TexCoord4v(int nLayer, const float* pCoords)
{
    m_pImmediateDef->TexCoord("TexCoord4v", nLayer, 4, pCoords);
}

void OrlImmediateModeBuffer::Normal(float fX, float fY, float fZ)
{
    const float af[3] = {fX, fY, fZ};
    m_pImmediateDef->SetNormal(af);
}

void OrlImmediateModeBuffer::Normalv(const float* pNormal)
{
    m_pImmediateDef->SetNormal(pNormal);
}

// The alpha is set as well, not kept: Color3 after a Color4 with alpha 0.5 makes the following
// vertices opaque again.
void OrlImmediateModeBuffer::Color3(float fRed, float fGreen, float fBlue)
{
    m_pImmediateDef->SetColor(OrlImmediateModeBufferDef::PackColor(fRed, fGreen, fBlue, 1.0f));
}

// A null pointer leaves the current colour as it was, so the next vertices repeat the earlier one.
void OrlImmediateModeBuffer::Color3v(const float* pColor)
{
    if (pColor != nullptr)
    {
        Color3(pColor[0], pColor[1], pColor[2]);
    }
}

void OrlImmediateModeBuffer::Color4(float fRed, float fGreen, float fBlue, float fAlpha)
{
    m_pImmediateDef->SetColor(OrlImmediateModeBufferDef::PackColor(fRed, fGreen, fBlue, fAlpha));
}

void OrlImmediateModeBuffer::Color4v(const float* pColor)
{
    if (pColor != nullptr)
    {
        Color4(pColor[0], pColor[1], pColor[2], pColor[3]);
    }
}

// Takes the value as it is, without the packing step of the float forms.
void OrlImmediateModeBuffer::Color4(unsigned int uiPacked)
{
    m_pImmediateDef->SetColor(uiPacked);
}

void OrlImmediateModeBuffer::Vertex3(float fX, float fY, float fZ)
{
    m_pImmediateDef->AddVertex(fX, fY, fZ, 1.0f);
}

// A null pointer appends no vertex, so each later vertex gets a number one lower than a caller
// counting its calls expects, and indices must allow for that.
void OrlImmediateModeBuffer::Vertex3v(const float* pPosition)
{
    if (pPosition != nullptr)
    {
        m_pImmediateDef->AddVertex(pPosition[0], pPosition[1], pPosition[2], 1.0f);
    }
}

void OrlImmediateModeBuffer::Vertex4(float fX, float fY, float fZ, float fW)
{
    m_pImmediateDef->AddVertex(fX, fY, fZ, fW);
}

void OrlImmediateModeBuffer::Vertex4v(const float* pPosition)
{
    if (pPosition != nullptr)
    {
        m_pImmediateDef->AddVertex(pPosition[0], pPosition[1], pPosition[2], pPosition[3]);
    }
}

void OrlImmediateModeBuffer::FinishVertices()
{
    m_pImmediateDef->FinishVertices();
}

int OrlImmediateModeBuffer::NumVertices() const
{
    return m_pImmediateDef->NumVertices();
}

bool OrlImmediateModeBuffer::DrawImmediateIndexed(EPrimitiveType ePrimitive, int nFirst, int nCount) const
{
    return m_pImmediateDef->DrawImmediate(ePrimitive, nFirst, nCount);
}

// The second step drops the collected attributes. Without it the old vertices would stay ahead of
// the next filling, and its indices, counted from 0, would point at them.
void OrlImmediateModeBuffer::Clear()
{
    m_pImmediateDef->Clear();
    m_pImmediateDef->ClearLists();
}

// Only stores the number, whereas Reserve acts at once; it has to be set before the first vertex
// to matter for that filling.
void OrlImmediateModeBuffer::SetReserveAmount(unsigned int uiVertices)
{
    m_pImmediateDef->m_uiReserveAmount = uiVertices;
}

void OrlImmediateModeBuffer::Reserve(unsigned int uiVertices)
{
    m_pImmediateDef->Reserve(uiVertices);
}

// ---- OrlTightlyPackedBuffer ----

OrlTightlyPackedBuffer::OrlTightlyPackedBuffer(unsigned int uiVertices)
    : OrlImmediateModeBuffer(uiVertices),
      m_pPackedDef(std::make_unique<OrlTightlyPackedBufferDef>(&ImmediateDef()))
{
}

// The packed object holds a pointer to the implementation object that the base owns. C++ destroys
// this class's members before its bases, so the pointer does not outlive its target.
OrlTightlyPackedBuffer::~OrlTightlyPackedBuffer() = default;

// Appends to the same implementation object that Vertex3 and the other single-vertex calls fill,
// so the inherited FinishVertices, NumVertices and Clear serve this kind too.
void OrlTightlyPackedBuffer::AppendVertices(int nVertices, int nFloats, const float* pData)
{
    m_pPackedDef->AppendVertices(nVertices, nFloats, pData);
}

void OrlTightlyPackedBuffer::AppendNormals(int nVertices, const float* pData)
{
    m_pPackedDef->AppendNormals(nVertices, pData);
}

// Three ints in a row are easily swapped: 100 pairs on layer 1 are (100, 1, 2, pData), with 200
// floats in pData.
void OrlTightlyPackedBuffer::AppendTexCoords(int nVertices, int nLayer, int nFloats, const float* pData)
{
    m_pPackedDef->AppendTexCoords(nVertices, nLayer, nFloats, pData);
}

void OrlTightlyPackedBuffer::AppendColors(int nColors, const unsigned int* pData)
{
    m_pPackedDef->AppendColors(nColors, pData);
}

// The count is in colours, not floats: 10 colours need 40 floats here, but 10 numbers in the
// packed form.
void OrlTightlyPackedBuffer::AppendColors(int nColors, const float* pData)
{
    m_pPackedDef->AppendColors(nColors, pData);
}

// ---- OrlInterleavedBuffer ----

OrlInterleavedBuffer::OrlInterleavedBuffer(bool bDynamic)
    : OrlGeometryBuffer(std::make_unique<OrlInterleavedBufferDef>(bDynamic)),
      m_pInterleavedDef(static_cast<OrlInterleavedBufferDef*>(&GeometryDef()))
{
}

OrlInterleavedBuffer::~OrlInterleavedBuffer() = default;

// The layout is kept in signed ints, where −1 marks an unknown size. Without the clamp 4294967295
// would typically turn into that −1.
void OrlInterleavedBuffer::SetStride(unsigned int uiBytes)
{
    m_pInterleavedDef->m_nVertexSize =
        static_cast<int>(std::min(uiBytes, static_cast<unsigned int>(INT_MAX)));
}

void OrlInterleavedBuffer::SetVertexOffset(unsigned int uiCount, unsigned int uiOffset)
{
    m_pInterleavedDef->SetVertexOffset(uiCount, uiOffset);
}

void OrlInterleavedBuffer::SetTexCoordOffset(unsigned int uiLayer, unsigned int uiCount,
                                             unsigned int uiOffset)
{
    m_pInterleavedDef->SetTexCoordOffset(uiLayer, uiCount, uiOffset);
}

// Counted in bytes from the start of a record: after a position of three floats the normal is at
// 12. Clamped as in SetStride.
void OrlInterleavedBuffer::SetNormalOffset(unsigned int uiOffset)
{
    m_pInterleavedDef->m_nNormalOffset =
        static_cast<int>(std::min(uiOffset, static_cast<unsigned int>(INT_MAX)));
}

void OrlInterleavedBuffer::SetColorOffset(unsigned int uiOffset)
{
    m_pInterleavedDef->m_nColorOffset =
        static_cast<int>(std::min(uiOffset, static_cast<unsigned int>(INT_MAX)));
}

// The room is the count times the stride, so 1000 records of 32 bytes take 32000 bytes; this is
// why the stride comes first.
void OrlInterleavedBuffer::SetMaxNumVertices(unsigned int uiVertices)
{
    m_pInterleavedDef->SetMaxNumVertices(uiVertices);
}

// The offset is in bytes, not records: with a stride of 32, replacing records from number 10 on
// takes an offset of 320.
void OrlInterleavedBuffer::SetBuffer(const void* pData, unsigned int uiVertices, unsigned int uiByteOffset)
{
    m_pInterleavedDef->SetBuffer(pData, uiVertices, uiByteOffset);
}

// Must exist because the base's version is pure, and lets code that handles every kind alike call
// it here too.
void OrlInterleavedBuffer::FinishVertices() {}

// Not the number of records set so far: after SetMaxNumVertices(100) and a SetBuffer of 10 records
// the answer is still 100.
int OrlInterleavedBuffer::NumVertices() const
{
    return m_pInterleavedDef->NumVertices();
}

// With the maximum at 0 there is no room left, so SetMaxNumVertices must be called again before
// SetBuffer accepts records.
void OrlInterleavedBuffer::Clear()
{
    m_pInterleavedDef->Clear();
    m_pInterleavedDef->m_uiMaxVertices = 0;
}
