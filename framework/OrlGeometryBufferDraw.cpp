// The geometry buffers' OpenGL side: uploads with their failure report, the deletion of buffer objects,
// binding, indexed and array drawing, and GL immediate-mode drawing while buffer objects are off. Every
// call needs a current context; deletion without one forgets the names (the context takes its objects
// with it).
// The entry points past GL 1.1 (buffer objects, generic attributes) are declared with the GL headers.
#define GL_GLEXT_PROTOTYPES
#include "framework/OrlGeometryBufferDef.h"

#include "framework/OrlConsole.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlSysApp.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
// Moves packed vertices and indices into OpenGL buffer objects and draws from them, or from main
// memory when buffer objects are off. Finishing goes through Upload, which reports a failure to
// the application; since that can switch buffer objects off, callers ask VBOsOn again afterwards
// and keep a copy in main memory. Drawing binds the vertex records first, through generic
// attributes or the fixed-function arrays, and BindVertexBuffer and UnBindVertexBuffer have to
// pair up because one pushes client state and the other pops it. Attribute numbers are shared by
// every drawing path: 0 position, 2 normal, 3 colour, 8 and up the texture layers.
constexpr GLenum c_aePrimitiveModes[] = {GL_POINTS,    GL_LINE_STRIP,     GL_LINE_LOOP,
                                         GL_LINES,     GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,
                                         GL_TRIANGLES, GL_QUAD_STRIP,     GL_QUADS};

// Guards the lookup in c_aePrimitiveModes, which is indexed by the enum value itself; the table
// has to keep the enum's order.
bool IsValidPrimitive(EPrimitiveType ePrimitive)
{
    return ePrimitive >= PRIMITIVE_POINTS && ePrimitive <= PRIMITIVE_QUADS;
}

// FinishIndices records whatever size it is given, so the value has to be checked before a draw
// uses it.
bool IsValidIndexSize(EIndexSize eSize)
{
    return eSize == INDEX_SIZE_8 || eSize == INDEX_SIZE_16 || eSize == INDEX_SIZE_32;
}

int IndexBytes(EIndexSize eSize)
{
    // Any other value also reads as 4 bytes, so DrawIndexed asks IsValidIndexSize first.
    return eSize == INDEX_SIZE_8 ? 1 : eSize == INDEX_SIZE_16 ? 2 : 4;
}

GLenum IndexType(EIndexSize eSize)
{
    return eSize == INDEX_SIZE_8    ? GL_UNSIGNED_BYTE
           : eSize == INDEX_SIZE_16 ? GL_UNSIGNED_SHORT
                                    : GL_UNSIGNED_INT;
}

bool HasContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

bool ShadersInUse()
{
    // Without an application the answer is true, and the arrays are bound as generic attributes.
    return OrlSysApp::m_pOrlSysApp == nullptr || OrlSysApp::m_pOrlSysApp->ShadersInUse();
}

int MaxVertexAttributes()
{
    // Starting at 0 means that a query that writes nothing leaves no attribute for the texture
    // layers, rather than an undefined number.
    GLint nMost = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &nMost);
    return nMost;
}

// The records' start: an offset into the bound buffer object, or an address in main memory.
const void* At(const std::uint8_t* pBase, int nOffset)
{
    // A null base stands for a bound buffer object, where GL reads the pointer argument as a byte
    // offset.
    if (pBase == nullptr)
    {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(nOffset));
    }
    return pBase + nOffset;
}

// The packing scratch, reused from call to call: it grows to the largest vertex image seen.
std::vector<std::uint8_t>& WholeBuffer()
{
    // The content is good only until the next packing, and the vector may be longer than the
    // current image, so users must go by their own byte count and not by its size.
    static std::vector<std::uint8_t> s_vWholeBuffer;
    return s_vWholeBuffer;
}

// [first, first + count) within nTotal; count −1 means all from first. False when nothing is left.
bool ClampRange(int& rnFirst, int& rnCount, int nTotal)
{
    // All is first taken as nTotal and then cut below: first 4 and count −1 of 10 give a count of
    // 10, then 6.
    if (rnCount == -1)
    {
        rnCount = nTotal;
    }
    // A negative start moves to 0 without shortening the count, so first −2 with count 5 becomes 0
    // with 5.
    rnFirst = std::max(rnFirst, 0);
    if (rnFirst >= nTotal || rnCount <= 0)
    {
        return false;
    }
    // Subtracting from the total avoids the sum first + count, which could overflow an int.
    rnCount = std::min(rnCount, nTotal - rnFirst);
    return true;
}
} // namespace

// ---- OrlGeometryBufferDef ----

OrlGeometryBufferDef::~OrlGeometryBufferDef()
{
    DeleteBuffer(m_uiVertexBuffer);
    DeleteBuffer(m_uiIndexBuffer);
    // The shares come off the totals with or without a context, so a destroyed buffer never stays
    // counted.
    CountVertexBytes(0);
    CountIndexBytes(0);
}

void OrlGeometryBufferDef::DeleteBuffer(unsigned int& ruiBuffer)
{
    // glIsBuffer is asked only with a context current. The name is forgotten in every case, so a
    // second call does nothing.
    if (ruiBuffer != 0 && HasContext() && glIsBuffer(ruiBuffer))
    {
        glDeleteBuffers(1, &ruiBuffer);
    }
    ruiBuffer = 0;
}

void OrlGeometryBufferDef::Clear()
{
    // The index binding is released before the buffer behind it is deleted.
    if (HasContext() && VBOsOn())
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Deleted whatever the switch says now: a later finish makes new ones.
    DeleteBuffer(m_uiVertexBuffer);
    DeleteBuffer(m_uiIndexBuffer);
    ResetLayout();
    // Counting 0 removes this buffer's earlier share from the process-wide total.
    CountVertexBytes(0);
    CountIndexBytes(0);
    m_vPendingIndices.clear();
    // clear() alone would keep the capacity; this asks for the memory back as well.
    m_vPendingIndices.shrink_to_fit();
    // A count of 0 makes DrawIndexed return early until FinishIndices runs again.
    m_nFinishedIndexCount = 0;
    m_eIndexSize = INDEX_SIZE_NONE;
    m_vClientVertexData.clear();
    m_vClientVertexData.shrink_to_fit();
}

bool OrlGeometryBufferDef::Upload(unsigned int eTarget, unsigned int& ruiBuffer, const void* pData,
                                  std::uint64_t uiBytes, unsigned int eUsage)
{
    // A missing context is not reported as a failure, so buffer objects stay switched on for later
    // uploads.
    if (!HasContext())
    {
        return false;
    }
    // A size glBufferData cannot take is more than any driver can hold.
    GLenum eError = GL_OUT_OF_MEMORY;
    if (uiBytes <= static_cast<std::uint64_t>(std::numeric_limits<GLsizeiptr>::max()))
    {
        if (ruiBuffer == 0)
        {
            // The name is written back to the caller's field, which then owns the buffer object
            // until DeleteBuffer.
            glGenBuffers(1, &ruiBuffer);
        }
        glBindBuffer(eTarget, ruiBuffer);
        // Errors left by earlier GL calls are dropped, so that glGetError below speaks for
        // glBufferData alone.
        OrlDiscardGlErrors();
        glBufferData(eTarget, static_cast<GLsizeiptr>(uiBytes), pData, eUsage);
        eError = glGetError();
        // Unbound on success and on failure alike; with a buffer left bound, a later pointer into
        // main memory would be read as an offset.
        glBindBuffer(eTarget, 0);
        if (m_eUploadErrorForTest != 0)
        {
            eError = m_eUploadErrorForTest;
        }
    }
    if (eError == GL_NO_ERROR)
    {
        return true;
    }
    const std::string strReason = OrlBufferUploadFailureText(eError, uiBytes);
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        // This can switch buffer objects off for the whole application, which is why the callers
        // check VBOsOn after an upload as well as the result.
        OrlSysApp::m_pOrlSysApp->NotifyThatVBOsFailed(strReason);
    }
    return false;
}

// ---- OrlImmediateModeBufferDef ----

void OrlImmediateModeBufferDef::FinishVertices()
{
    // While buffer objects are off the lists stay and are drawn from directly.
    if (!VBOsOn() || !HasContext())
    {
        return;
    }
    // Counting here also stores the number in m_nCachedVertexCount. It has to happen before the
    // lists are dropped at the end, since NumVertices answers from the cache afterwards.
    const int nVertices = CountVertices();
    if (nVertices == 0)
    {
        return;
    }
    if (m_nPositionCount < 1)
    {
        OrlWarning(" CEktImmediateModeBuffer::FinishVertices, m_nMaxCoordSize < 1, cannot run sanity test\n");
        return;
    }
    // Short lists are filled before the layout is computed, because ComputeLayout includes exactly
    // the lists that are not empty and Pack reads one entry per vertex from each.
    FillLists(nVertices);
    const int nSize = ComputeLayout();
    // Both factors are widened first, so the product cannot overflow an int: 100 million vertices
    // of 40 bytes are 4000000000 bytes.
    const std::uint64_t uiBytes = static_cast<std::uint64_t>(nVertices) * static_cast<std::uint64_t>(nSize);
    std::vector<std::uint8_t>& vWhole = WholeBuffer();
    try
    {
        // The scratch only grows; a smaller image reuses the front part of it.
        if (vWhole.size() < uiBytes)
        {
            vWhole.resize(uiBytes);
        }
    }
    catch (const std::exception&)
    {
        OrlError(" OrlImmediateModeBuffer::FinishVertices() - no room to pack %d vertices of %d bytes\n",
                 nVertices, nSize);
        // The vertex buffer of an earlier finish has not been deleted yet at this point, and the
        // lists stay filled.
        return;
    }
    Pack(vWhole.data(), nVertices);
    // A buffer finished again replaces its earlier records.
    DeleteBuffer(m_uiVertexBuffer);
    const bool bUploaded = Upload(GL_ARRAY_BUFFER, m_uiVertexBuffer, vWhole.data(), uiBytes, GL_STATIC_DRAW);
    // The bytes count after a failed upload too, since the same records are then held in main
    // memory.
    CountVertexBytes(static_cast<std::int64_t>(uiBytes));
    if (!bUploaded || !VBOsOn())
    {
        // The failure switched buffer objects off: the records stay in main memory, and the lists stay
        // for immediate drawing.
        m_vClientVertexData.assign(vWhole.begin(), vWhole.begin() + static_cast<std::ptrdiff_t>(uiBytes));
        return;
    }
    // The data now lives in the vertex buffer.
    m_vPositions = std::vector<float>();
    // Assigning a new vector releases the storage, which clear() would keep.
    m_vColors = std::vector<std::uint32_t>();
    m_vNormals = std::vector<float>();
    for (std::vector<float>& vLayer : m_avTexCoords)
    {
        vLayer = std::vector<float>();
    }
}

bool OrlImmediateModeBufferDef::DrawImmediate(EPrimitiveType ePrimitive, int nFirst, int nCount) const
{
    // Only pending indices are drawn here; FinishIndices empties them once they are in a buffer
    // object.
    if (m_vPendingIndices.empty())
    {
        return true;
    }
    if (!ClampRange(nFirst, nCount,
                    static_cast<int>(std::min<std::size_t>(m_vPendingIndices.size(), 0x7fffffff))))
    {
        return true;
    }
    const std::size_t nVertices = static_cast<std::size_t>(CountVertices());
    const int nMostAttributes = MaxVertexAttributes();
    // An unknown primitive is drawn as triangles here, while DrawIndexed reports it and draws
    // nothing.
    const GLenum eMode = IsValidPrimitive(ePrimitive) ? c_aePrimitiveModes[ePrimitive] : GL_TRIANGLES;
    glBegin(eMode);
    for (int k = nFirst; k < nFirst + nCount; ++k)
    {
        const std::size_t c = m_vPendingIndices[static_cast<std::size_t>(k)];
        // An index past the vertices names no vertex.
        if (c >= nVertices)
        {
            continue;
        }
        // Layer n goes to attribute 8 + n. With 16 attributes all eight layers fit; with 12 only
        // layers 0 to 3 are sent.
        for (int n = 0; n < c_nLayers && 8 + n < nMostAttributes; ++n)
        {
            const std::vector<float>& vLayer = m_avTexCoords[n];
            const std::size_t nLayerCount = static_cast<std::size_t>(std::max(m_anTexCoordCounts[n], 0));
            // The lists may be uneven, because FinishVertices leaves them unfilled while buffer
            // objects are off. For index 3 of a layer of 2 floats, the list must hold at least 8
            // floats. Without an entry the attribute keeps the value it was last set to.
            if (vLayer.empty() || nLayerCount == 0 || (c + 1) * nLayerCount > vLayer.size())
            {
                continue;
            }
            const float* p = &vLayer[c * nLayerCount];
            switch (nLayerCount)
            {
                case 1:
                    glVertexAttrib1fv(static_cast<GLuint>(8 + n), p);
                    break;
                case 2:
                    glVertexAttrib2fv(static_cast<GLuint>(8 + n), p);
                    break;
                case 3:
                    glVertexAttrib3fv(static_cast<GLuint>(8 + n), p);
                    break;
                case 4:
                    glVertexAttrib4fv(static_cast<GLuint>(8 + n), p);
                    break;
                default:
                    break;
            }
        }
        // The same bound for three-float normals: index c needs floats 3c to 3c + 2.
        if ((c + 1) * 3 <= m_vNormals.size())
        {
            glVertexAttrib3fv(2, &m_vNormals[3 * c]);
        }
        if (c < m_vColors.size())
        {
            // The reverse of PackColor, red from the lowest byte: 0xFF007FFF gives 1, about 0.498,
            // 0 and 1.
            const std::uint32_t u = m_vColors[c];
            glVertexAttrib4f(
                3, static_cast<float>(u & 0xFF) / 255.0f, static_cast<float>((u >> 8) & 0xFF) / 255.0f,
                static_cast<float>((u >> 16) & 0xFF) / 255.0f, static_cast<float>((u >> 24) & 0xFF) / 255.0f);
        }
        // Attribute 0 comes last: it emits the vertex.
        const std::size_t nCoords = static_cast<std::size_t>(std::max(m_nPositionCount, 0));
        // A position of 3 floats gets w = 1 from GL. Other counts than 3 and 4 emit no vertex.
        if ((c + 1) * nCoords <= m_vPositions.size())
        {
            if (nCoords == 3)
            {
                glVertexAttrib3fv(0, &m_vPositions[3 * c]);
            }
            else if (nCoords == 4)
            {
                glVertexAttrib4fv(0, &m_vPositions[4 * c]);
            }
        }
    }
    glEnd();
    return true;
}

// ---- OrlInterleavedBufferDef ----

void OrlInterleavedBufferDef::SetMaxNumVertices(unsigned int uiVertices)
{
    // Set before the call to SetBuffer below, which checks its range and sizes its storage by this
    // maximum.
    m_uiMaxVertices = uiVertices;
    if (VBOsOn() && m_uiVertexBuffer == 0 && HasContext())
    {
        glGenBuffers(1, &m_uiVertexBuffer);
    }
    // The room is counted in bytes, so the stride has to be known before this call.
    if (m_nVertexSize <= 0)
    {
        OrlError(" OrlInterleavedBuffer::SetMaxNumVertices(), vertex size not yet set\n");
        OrlError(" OrlInterleavedBuffer::SetBuffer() called before vertex size specified\n");
        return;
    }
    const std::uint64_t uiBytes =
        static_cast<std::uint64_t>(uiVertices) * static_cast<std::uint64_t>(m_nVertexSize);
    std::vector<std::uint8_t> vZeros;
    try
    {
        // The throw sends a refused size down the same path as a failed allocation. 100 million
        // vertices of 48 bytes are 4800000000 bytes, above the limit of 4294967296, and are
        // refused.
        if (uiBytes > c_uiMostRoomBytes)
        {
            throw std::length_error("no room");
        }
        vZeros.assign(uiBytes, 0);
        if (!VBOsOn())
        {
            // Assigning overwrites the whole copy, so records set earlier are replaced by zeros.
            m_vClientVertexData.assign(uiBytes, 0);
        }
    }
    catch (const std::exception&)
    {
        OrlError(" OrlInterleavedBuffer::SetMaxNumVertices() - no room for %u vertices of %d bytes\n",
                 uiVertices, m_nVertexSize);
        // With a maximum of 0, SetBuffer turns away any records until a new maximum is accepted.
        m_uiMaxVertices = 0;
        return;
    }
    // Offset 0 with exactly the full room makes SetBuffer create the storage in one upload, filled
    // with zeros.
    SetBuffer(vZeros.data(), uiVertices, 0);
    // SetBuffer does not count anything itself. The share is the room reserved here, however many
    // records are set later.
    CountVertexBytes(static_cast<std::int64_t>(uiBytes));
}

void OrlInterleavedBufferDef::SetBuffer(const void* pData, unsigned int uiVertices, unsigned int uiByteOffset)
{
    if (pData == nullptr)
    {
        OrlError(" NULL buffer passed to OrlInterleavedBuffer::SetBuffer()\n");
        return;
    }
    if (m_nVertexSize <= 0)
    {
        OrlError(" OrlInterleavedBuffer::SetBuffer() called before vertex size specified\n");
        return;
    }
    const std::uint64_t uiSize = static_cast<std::uint64_t>(m_nVertexSize);
    // With a maximum of 10 records of 32 bytes the room is 320 bytes. At byte offset 16, 9 records
    // end at 304 and fit, while 10 would end at 336 and are refused.
    const std::uint64_t uiBytes = static_cast<std::uint64_t>(uiVertices) * uiSize;
    // Bytes, not records: an offset off the stride must not carry the last record past the room.
    if (static_cast<std::uint64_t>(uiByteOffset) + uiBytes >
        static_cast<std::uint64_t>(m_uiMaxVertices) * uiSize)
    {
        OrlError(
            " OrlInterleavedBuffer::SetBuffer() - too many vertices + offset, greater than [%d] specified\n",
            static_cast<int>(std::min<unsigned int>(m_uiMaxVertices, 0x7fffffffu)));
        return;
    }
    if (VBOsOn() && HasContext())
    {
        bool bStored = true;
        // An offset writes into storage that already exists and leaves the other records alone.
        // The storage itself comes from a call at offset 0, as SetMaxNumVertices makes.
        if (uiByteOffset != 0)
        {
            if (m_uiVertexBuffer == 0)
            {
                glGenBuffers(1, &m_uiVertexBuffer);
            }
            glBindBuffer(GL_ARRAY_BUFFER, m_uiVertexBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uiByteOffset),
                            static_cast<GLsizeiptr>(uiBytes), pData);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        else
        {
            // The storage keeps the room of the maximum, so that records set later at an offset fit.
            const std::uint64_t uiRoom = static_cast<std::uint64_t>(m_uiMaxVertices) * uiSize;
            const GLenum eUsage = m_bDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
            if (uiBytes < uiRoom)
            {
                // A null pointer reserves the full room without content. Only the records given
                // are then written, and what lies behind them is undefined until it is set.
                bStored = Upload(GL_ARRAY_BUFFER, m_uiVertexBuffer, nullptr, uiRoom, eUsage);
                if (bStored)
                {
                    glBindBuffer(GL_ARRAY_BUFFER, m_uiVertexBuffer);
                    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(uiBytes), pData);
                    glBindBuffer(GL_ARRAY_BUFFER, 0);
                }
            }
            else
            {
                bStored = Upload(GL_ARRAY_BUFFER, m_uiVertexBuffer, pData, uiBytes, eUsage);
            }
        }
        // Both are asked: the upload may have failed, and its report may have switched buffer
        // objects off. In either case the records go on to main memory.
        if (bStored && VBOsOn())
        {
            return;
        }
    }
    // In main memory (also after a failed upload, so that nothing is lost), with room for the maximum.
    const std::size_t nRoom = static_cast<std::size_t>(static_cast<std::uint64_t>(m_uiMaxVertices) * uiSize);
    try
    {
        // The copy grows but is not cleared, so records set earlier at other offsets survive.
        if (m_vClientVertexData.size() < nRoom)
        {
            m_vClientVertexData.resize(nRoom, 0);
        }
    }
    catch (const std::exception&)
    {
        OrlError(" OrlInterleavedBuffer::SetBuffer() - no room for %u vertices of %d bytes\n",
                 m_uiMaxVertices, m_nVertexSize);
        return;
    }
    // The range check above keeps offset plus bytes within nRoom, and the copy holds at least
    // nRoom bytes by now.
    std::memcpy(m_vClientVertexData.data() + uiByteOffset, pData, static_cast<std::size_t>(uiBytes));
}

// ---- OrlGeometryBuffer: indices, binding and drawing ----

void OrlGeometryBuffer::FinishIndices(EIndexSize eSize)
{
    OrlGeometryBufferDef& d = *m_pGeometryDef;
    // While buffer objects are off the indices stay pending, which is where DrawImmediate reads
    // them.
    if (!OrlGeometryBufferDef::VBOsOn() || d.m_vPendingIndices.empty() || !HasContext())
    {
        return;
    }
    const std::size_t nCount = d.m_vPendingIndices.size();
    // Recorded before the size is examined, so that DrawIndexed can tell an invalid size and
    // report it.
    d.m_eIndexSize = eSize;
    // Kept apart from the pending list, because that list is emptied after a successful upload and
    // drawing still needs the count.
    d.m_nFinishedIndexCount = static_cast<int>(std::min<std::size_t>(nCount, 0x7fffffff));
    std::vector<std::uint8_t> vBytes;
    switch (eSize)
    {
        case INDEX_SIZE_8:
            vBytes.resize(nCount);
            for (std::size_t i = 0; i < nCount; ++i)
            {
                // Only the low 8 bits are kept, so 300 would become 44. The caller has to choose a
                // size that holds its largest index.
                vBytes[i] = static_cast<std::uint8_t>(d.m_vPendingIndices[i]);
            }
            break;
        case INDEX_SIZE_16:
            vBytes.resize(2 * nCount);
            for (std::size_t i = 0; i < nCount; ++i)
            {
                // Here the low 16 bits are kept: 65535 is the largest index that survives, and
                // 70000 would become 4464.
                const std::uint16_t u = static_cast<std::uint16_t>(d.m_vPendingIndices[i]);
                std::memcpy(&vBytes[2 * i], &u, 2);
            }
            break;
        case INDEX_SIZE_32:
            vBytes.resize(4 * nCount);
            // The pending indices are already 32-bit and are copied as one block.
            std::memcpy(vBytes.data(), d.m_vPendingIndices.data(), 4 * nCount);
            break;
        default:
            OrlError(" Invalid switch/case in CEktGeometryBuffer::FinishIndices()");
            break;
    }
    // Indices finished again replace the earlier ones.
    OrlGeometryBufferDef::DeleteBuffer(d.m_uiIndexBuffer);
    const bool bUploaded =
        d.Upload(GL_ELEMENT_ARRAY_BUFFER, d.m_uiIndexBuffer, vBytes.data(), vBytes.size(), GL_STATIC_DRAW);
    // The share is the converted size: 1000 indices of 16 bits count as 2000 bytes.
    d.CountIndexBytes(static_cast<std::int64_t>(vBytes.size()));
    // After a failure the pending indices stay, for drawing from main memory.
    if (bUploaded && OrlGeometryBufferDef::VBOsOn())
    {
        d.m_vPendingIndices = std::vector<std::uint32_t>();
    }
}

bool OrlGeometryBuffer::BindVertexBuffer() const
{
    const OrlGeometryBufferDef& d = *m_pGeometryDef;
    if (NumIndices() == 0 || !HasContext())
    {
        return false;
    }
    // The buffer object while buffer objects are on and there is one, else the records in memory.
    const bool bBufferObject = OrlGeometryBufferDef::VBOsOn() && d.m_uiVertexBuffer != 0;
    // Every refusal comes before the push below. A result of false therefore means that nothing
    // was pushed, and UnBindVertexBuffer must not be called for it.
    if ((!bBufferObject && d.m_vClientVertexData.empty()) || d.m_nVertexSize <= 0)
    {
        return false;
    }
    // Saves the enabled arrays and their pointers, so that UnBindVertexBuffer can restore them all
    // with one pop.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // For records in main memory 0 is bound, or GL would take their addresses for offsets into
    // whatever buffer was bound before.
    glBindBuffer(GL_ARRAY_BUFFER, bBufferObject ? d.m_uiVertexBuffer : 0);
    const std::uint8_t* pBase = bBufferObject ? nullptr : d.m_vClientVertexData.data();
    const GLsizei nStride = d.m_nVertexSize;
    const bool bPosition = d.m_nPositionOffset >= 0 && d.m_nPositionCount > 0;
    // The two ways differ in their GL calls but read the same records, stride and offsets.
    if (ShadersInUse())
    {
        if (bPosition)
        {
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, d.m_nPositionCount, GL_FLOAT, GL_FALSE, nStride,
                                  At(pBase, d.m_nPositionOffset));
        }
        if (d.m_nColorOffset >= 0)
        {
            glEnableVertexAttribArray(3);
            // Normalising maps the colour bytes 0 to 255 onto 0 to 1, as DrawImmediate does by
            // dividing.
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, nStride, At(pBase, d.m_nColorOffset));
        }
        if (d.m_nNormalOffset >= 0)
        {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, nStride, At(pBase, d.m_nNormalOffset));
        }
        const int nMostAttributes = MaxVertexAttributes();
        // Layers whose attribute number would pass the driver's limit are left out, just as in
        // DrawImmediate.
        for (int n = 0; n < OrlGeometryBufferDef::c_nLayers && 8 + n < nMostAttributes; ++n)
        {
            if (d.m_anTexCoordOffsets[n] >= 0 && d.m_anTexCoordCounts[n] > 0)
            {
                glEnableVertexAttribArray(static_cast<GLuint>(8 + n));
                glVertexAttribPointer(static_cast<GLuint>(8 + n), d.m_anTexCoordCounts[n], GL_FLOAT, GL_FALSE,
                                      nStride, At(pBase, d.m_anTexCoordOffsets[n]));
            }
        }
        return true;
    }
    if (bPosition)
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(d.m_nPositionCount, GL_FLOAT, nStride, At(pBase, d.m_nPositionOffset));
    }
    if (d.m_nColorOffset >= 0)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, nStride, At(pBase, d.m_nColorOffset));
    }
    if (d.m_nNormalOffset >= 0)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, nStride, At(pBase, d.m_nNormalOffset));
    }
    // Starts at 1 so that the first unit is still served when the query writes nothing.
    GLint nUnits = 1;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &nUnits);
    for (int n = 0; n < OrlGeometryBufferDef::c_nLayers && n < std::max(nUnits, 1); ++n)
    {
        if (d.m_anTexCoordOffsets[n] >= 0 && d.m_anTexCoordCounts[n] > 0)
        {
            // The texture coordinate pointer belongs to the active client unit, so the unit is
            // chosen before its array is enabled and set.
            glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + n));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(d.m_anTexCoordCounts[n], GL_FLOAT, nStride,
                              At(pBase, d.m_anTexCoordOffsets[n]));
        }
    }
    // Unit 0 is made active again, so that later texture coordinate calls do not land on the last
    // layer's unit.
    glClientActiveTexture(GL_TEXTURE0);
    return true;
}

bool OrlGeometryBuffer::BindIndexBuffer()
{
    const OrlGeometryBufferDef& d = *m_pGeometryDef;
    if (NumIndices() == 0)
    {
        return false;
    }
    // With buffer objects off there is nothing to bind, and that counts as success.
    if (!OrlGeometryBufferDef::VBOsOn())
    {
        return true;
    }
    if (d.m_uiIndexBuffer == 0 || !HasContext())
    {
        return false;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.m_uiIndexBuffer);
    return true;
}

void OrlGeometryBuffer::UnBindVertexBuffer()
{
    if (!HasContext())
    {
        return;
    }
    if (OrlGeometryBufferDef::VBOsOn())
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Takes back the state pushed by BindVertexBuffer. Call it once for each bind that answered
    // true; an extra pop would underflow GL's stack or take off another caller's state.
    glPopClientAttrib();
}

void OrlGeometryBuffer::UnBindIndexBuffer()
{
    if (HasContext() && OrlGeometryBufferDef::VBOsOn())
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

bool OrlGeometryBuffer::DrawIndexed(EPrimitiveType ePrimitive, int nFirst, int nCount, bool bBind,
                                    bool bUnbind) const
{
    const OrlGeometryBufferDef& d = *m_pGeometryDef;
    // With buffer objects off, bBind and bUnbind play no part.
    if (!OrlGeometryBufferDef::VBOsOn())
    {
        return DrawImmediateIndexed(ePrimitive, nFirst, nCount);
    }
    // Without finished indices there is nothing to draw, and no binding is changed.
    if (d.m_nFinishedIndexCount <= 0 || !HasContext())
    {
        return true;
    }
    if (!ClampRange(nFirst, nCount, d.m_nFinishedIndexCount))
    {
        return true;
    }
    // When the caller binds for itself, the vertices are taken as bound.
    bool bVerticesBound = !bBind;
    if (bBind)
    {
        bVerticesBound = BindVertexBuffer();
        const_cast<OrlGeometryBuffer*>(this)->BindIndexBuffer();
    }
    const bool bSizeValid = IsValidIndexSize(d.m_eIndexSize);
    // Both checks report on their own and neither returns, so that the unbinding at the end still
    // takes place.
    if (!IsValidPrimitive(ePrimitive))
    {
        OrlError(" Invalid primitive switch/case in CEktGeometryBuffer::DrawIndexed()\n");
    }
    if (!bSizeValid)
    {
        OrlError(" Invalid index type switch/case in CEktGeometryBuffer::DrawIndexed() - FinishIndices() not "
                 "called?\n");
    }
    if (IsValidPrimitive(ePrimitive) && bSizeValid && bVerticesBound)
    {
        const GLenum eMode = c_aePrimitiveModes[ePrimitive];
        if (d.m_uiIndexBuffer != 0)
        {
            // The indices come from our index buffer, whoever bound what before.
            GLint nBound = 0;
            // The index buffer bound before is remembered and put back after the draw, so a
            // caller's own binding outlasts this call.
            glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &nBound);
            if (static_cast<GLuint>(nBound) != d.m_uiIndexBuffer)
            {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.m_uiIndexBuffer);
            }
            // GL wants the start in bytes: first index 6 with 16-bit indices is offset 12.
            glDrawElements(
                eMode, nCount, IndexType(d.m_eIndexSize),
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(nFirst) *
                                              static_cast<std::uintptr_t>(IndexBytes(d.m_eIndexSize))));
            if (static_cast<GLuint>(nBound) != d.m_uiIndexBuffer)
            {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(nBound));
            }
        }
        else
        {
            // The pending indices, still 32-bit, within their count.
            int nPendingCount = nCount;
            int nPendingFirst = nFirst;
            // The range was cut to the finished count before; it is cut again here because the
            // pending list may be shorter or empty.
            if (ClampRange(nPendingFirst, nPendingCount,
                           static_cast<int>(std::min<std::size_t>(d.m_vPendingIndices.size(), 0x7fffffff))))
            {
                // With 0 bound, GL reads the pointer below as an address in main memory.
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                glDrawElements(eMode, nPendingCount, GL_UNSIGNED_INT,
                               d.m_vPendingIndices.data() + nPendingFirst);
            }
        }
    }
    if (bUnbind)
    {
        // If BindVertexBuffer refused, nothing was pushed and so nothing may be popped.
        if (bVerticesBound)
        {
            UnBindVertexBuffer();
        }
        UnBindIndexBuffer();
    }
    return false;
}

bool OrlGeometryBuffer::DrawArrays(EPrimitiveType ePrimitive, int nFirst, int nCount, bool bBind,
                                   bool bUnbind) const
{
    // A count of −1 does not mean all vertices here, as it does in DrawIndexed; any count below 1
    // draws nothing.
    if (nCount < 1 || !HasContext())
    {
        return true;
    }
    const int nVertices = NumVertices();
    // A vertex count of 0 leaves the range as the caller gave it, since NumVertices answers 0 in
    // the base hook. The draw below then only keeps the start from being negative.
    if (nVertices > 0 && !ClampRange(nFirst, nCount, nVertices))
    {
        return true;
    }
    const bool bBound = bBind ? BindVertexBuffer() : true;
    bool bResult = bBound;
    if (!IsValidPrimitive(ePrimitive))
    {
        OrlError(" Invalid switch/case in CEktGeometryBuffer::DrawArrays()");
        bResult = false;
    }
    else if (bBound)
    {
        glDrawArrays(c_aePrimitiveModes[ePrimitive], std::max(nFirst, 0), nCount);
    }
    // The pop happens after a bind made here that succeeded, or below for a bind the caller made.
    // A bind that failed here matches neither case.
    if (bUnbind && bBind && bBound)
    {
        UnBindVertexBuffer();
    }
    else if (bUnbind && !bBind)
    {
        UnBindVertexBuffer();
    }
    return bResult;
}
