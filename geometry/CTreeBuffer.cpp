/*
 * Gathers the polygons of many skins into one index list and one vertex array and draws them with
 * OpenGL, from buffer objects or from memory. Skins enter by immediate copy, by a pending list
 * that is copied later in one go, or as a single skin whose own vertices are used in place. Finish
 * then uploads the result, and the draw methods meet in DrawWith, which picks the source of the
 * vertices. Adding or clearing marks the uploaded copy stale, so Finish has to follow before
 * buffer objects are used again.
 */
#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"
#include "geometry/SkinParallel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlSysApp.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace
{
// Null when no context is current, which callers must test before a GL call.
QOpenGLFunctions* CurrentFunctions()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    return pContext != nullptr ? pContext->functions() : nullptr;
}

// Vertex buffer objects are core from OpenGL 1.5 on.
bool ContextHasBufferObjects()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
    {
        return false;
    }
    // The version test reads 1.5 as true through the minor number and 2.0 as true through the
    // major one; 1.4 passes only with the extension.
    const QSurfaceFormat cFormat = pContext->format();
    return cFormat.majorVersion() > 1 || cFormat.minorVersion() >= 5 ||
           pContext->hasExtension("GL_ARB_vertex_buffer_object");
}

// GL reads a pointer argument as a byte offset while a buffer object is bound, and as an address
// otherwise. For offset 16 the result is the bare number 16 in the first case and pBase + 16 in
// the second.
const void* Offset(const void* pBase, std::size_t uiOffset, bool bBufferObject)
{
    if (bBufferObject)
    {
        return reinterpret_cast<const void*>(uiOffset);
    }
    return static_cast<const unsigned char*>(pBase) + uiOffset;
}

// Point and line smoothing shape points and lines only, so filled polygons look the same without them;
// but a software rasteriser (llvmpipe) takes every primitive through its slow per-primitive stages while
// either is on, where a polygon offset then doubles the time of a large draw. Switches both off for the
// life of the object when the mode draws filled polygons, and back on after.
class CFilledPolygonSmoothing
{
public:
    explicit CFilledPolygonSmoothing(unsigned int eMode)
    {
        if (eMode != GL_TRIANGLES && eMode != GL_QUADS)
        {
            return;
        }
        // The query returns one mode for front faces and one for back faces. If either is drawn as
        // lines or points, smoothing is visible and stays as it is.
        GLint aiPolygonMode[2] = {GL_FILL, GL_FILL};
        glGetIntegerv(GL_POLYGON_MODE, aiPolygonMode);
        if (aiPolygonMode[0] != GL_FILL || aiPolygonMode[1] != GL_FILL)
        {
            return;
        }
        // Only what was on is recorded, so the destructor never enables a smoothing the caller had
        // off.
        m_bPoints = glIsEnabled(GL_POINT_SMOOTH) == GL_TRUE;
        m_bLines = glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE;
        if (m_bPoints)
        {
            glDisable(GL_POINT_SMOOTH);
        }
        if (m_bLines)
        {
            glDisable(GL_LINE_SMOOTH);
        }
    }
    ~CFilledPolygonSmoothing()
    {
        if (m_bPoints)
        {
            glEnable(GL_POINT_SMOOTH);
        }
        if (m_bLines)
        {
            glEnable(GL_LINE_SMOOTH);
        }
    }
    // A copy would switch the smoothing back on when it ended, while the first object still needs
    // it off.
    CFilledPolygonSmoothing(const CFilledPolygonSmoothing&) = delete;
    CFilledPolygonSmoothing& operator=(const CFilledPolygonSmoothing&) = delete;

private:
    bool m_bPoints = false;
    bool m_bLines = false;
};

// glBufferData takes a signed size.
bool FitsBufferSize(std::uint64_t uiBytes)
{
    // The limit matters where GLsizeiptr has 32 bits: 2147483647 bytes hold about 13 million
    // vertices of 164 bytes.
    return uiBytes <= static_cast<std::uint64_t>(std::numeric_limits<GLsizeiptr>::max());
}
} // namespace

CTreeBuffer::CTreeBuffer(unsigned int uiIndexReserve, unsigned int uiVertexReserve)
{
    m_vIndices.reserve(uiIndexReserve);
    m_vVertices.reserve(uiVertexReserve);
}

// Buffer objects can only be deleted while a context is current; without one, their names are
// merely forgotten.
CTreeBuffer::~CTreeBuffer()
{
    FreeGpuObjects();
}

// The position in this table is the attribute location. BindVertexAttributes gives name i to
// location i and BindVertexBuffer feeds location i from entry i of c_asAttributes, so both tables
// must keep the same order.
const char* const CTreeBuffer::c_aszAttributeNames[12] = {
    "in_vPosition",        "in_vNormal",  "in_vBinormal",        "in_vTangent",
    "in_vTexCoords",       "in_vLodData", "in_vBranchWindAlpha", "in_vBranchWindBeta",
    "in_vBranchWindGamma", "in_vAnchor",  "in_vPickIndex",       "in_vColor"};

// Copies the skin at once and returns the place of its first index. A null skin or one without
// vertices adds nothing and still gets the current end of the list as its answer.
unsigned int CTreeBuffer::Add(CSkin* pSkin, int nPickIndex, bool bExtraTexCoords)
{
    const unsigned int uiFirstIndex = NumIndices();
    if (pSkin == nullptr || pSkin->GetNumVertices() == 0)
    {
        return uiFirstIndex;
    }
    // A buffer that uses a skin directly has no vertices of its own to append to; it takes further
    // skins only after Clear.
    ORL_SOFT_CHECK(m_pDirectSkin == nullptr, return uiFirstIndex);
    // Pending skins already own the ranges before this one, so they must be written before
    // anything is appended behind them.
    if (!m_vPendingSkins.empty())
    {
        CopyPendingSkins({this});
    }
    // A negative index means no pick and a large one is capped at the same value. The top byte is
    // set later, outside the 24 bits that PickIndexOfPixel reads back.
    const unsigned int uiPick =
        nPickIndex < 0 ? c_uiNoPickIndex : std::min(static_cast<unsigned int>(nPickIndex), c_uiNoPickIndex);
    const unsigned int uiBase = static_cast<unsigned int>(NamedVertices());
    // The whole buffer is drawn with one primitive type and the last skin added sets it, so the
    // skins of one buffer must be all quads or all triangles.
    m_nPrimitiveType = PrimitiveOf(*pSkin);
    AppendIndices(*pSkin, uiBase);
    CSkinVertex* pOut = nullptr;
    if (m_bHoldsVertices)
    {
        m_vVertices.resize(static_cast<std::size_t>(uiBase) + pSkin->GetNumVertices());
        pOut = m_vVertices.data() + uiBase;
    }
    else
    {
        // Vertices that are not held are still counted, so that the next skin's indices start
        // after them as if they were there.
        m_uiVerticesLeftOut += pSkin->GetNumVertices();
    }
    PrepareSkin(*pSkin, pOut, m_cExtents, uiPick | 0xFF000000u, bExtraTexCoords);
    pSkin->SetBufferRange(uiFirstIndex, NumIndices(), uiBase, uiBase + pSkin->GetNumVertices());
    m_bHasExtras = bExtraTexCoords;
    ++m_nSkins;
    Invalidate();
    return uiFirstIndex;
}

// Assigns the skin its index and vertex ranges now and leaves the copying to CopyPendingSkins.
// Only the pointer is kept: until the copy the skin must stay alive, with its polygons and vertex
// count unchanged, because the ranges are computed from them here.
unsigned int CTreeBuffer::AddPending(CSkin* pSkin, int nPickIndex, bool bExtraTexCoords)
{
    const unsigned int uiFirstIndex = NumIndices();
    if (pSkin == nullptr || pSkin->GetNumVertices() == 0)
    {
        return uiFirstIndex;
    }
    ORL_SOFT_CHECK(m_pDirectSkin == nullptr, return uiFirstIndex);
    SPendingSkin sPending;
    sPending.m_pSkin = pSkin;
    // The base counts the vertices already named plus those of earlier pending skins. With 100
    // named and 50 pending the skin starts at 150, which is where its copy is written later.
    sPending.m_uiBase = static_cast<unsigned int>(NamedVertices() + m_uiPendingVertices);
    sPending.m_uiPick = (nPickIndex < 0 ? c_uiNoPickIndex
                                        : std::min(static_cast<unsigned int>(nPickIndex), c_uiNoPickIndex)) |
                        0xFF000000u;
    sPending.m_bExtraTexCoords = bExtraTexCoords;
    m_nPrimitiveType = PrimitiveOf(*pSkin);
    // The indices are only counted here (and a skin's missing vertices reported, in call order): they
    // are written with the vertices, into room taken once for all the pending skins, so that a fill of
    // many skins never holds an outgrown index list beside its larger copy.
    sPending.m_uiFirstIndex = uiFirstIndex;
    sPending.m_bDropsPolygons = CountIndices(*pSkin, sPending.m_uiIndices);
    // The pending count must grow before NumIndices() is read again below, as that second reading
    // is the end of the skin's range.
    m_uiPendingIndices += sPending.m_uiIndices;
    m_uiPendingVertices += pSkin->GetNumVertices();
    pSkin->SetBufferRange(uiFirstIndex, NumIndices(), sPending.m_uiBase,
                          sPending.m_uiBase + pSkin->GetNumVertices());
    m_vPendingSkins.push_back(sPending);
    m_bHasExtras = bExtraTexCoords;
    ++m_nSkins;
    Invalidate();
    return uiFirstIndex;
}

// Works in three steps: size all arrays on the calling thread, copy the skins, perhaps in
// parallel, then join their boxes into the extents. Null buffers and buffers with nothing pending
// are passed over.
void CTreeBuffer::CopyPendingSkins(const std::vector<CTreeBuffer*>& vBuffers)
{
    struct SCopy
    {
        CTreeBuffer* m_pBuffer = nullptr;
        // Points into the buffer's pending list, which therefore must not change until all copies
        // are done.
        const SPendingSkin* m_pPending = nullptr;
        OrlBox3 m_cBox;
    };
    std::vector<SCopy> vCopies;
    std::size_t uiCopied = 0;
    for (CTreeBuffer* pBuffer : vBuffers)
    {
        if (pBuffer == nullptr || pBuffer->m_vPendingSkins.empty())
        {
            continue;
        }
        // The arrays get their final size before any copy starts. The copies write through raw
        // pointers, and a later growth would move the memory under them.
        const std::size_t uiIndices = pBuffer->m_vIndices.size() + pBuffer->m_uiPendingIndices;
        dvskin::ReserveTouched(pBuffer->m_vIndices, uiIndices);
        pBuffer->m_vIndices.resize(uiIndices);
        pBuffer->m_uiPendingIndices = 0;
        if (pBuffer->m_bHoldsVertices)
        {
            const std::size_t uiVertices = pBuffer->m_vVertices.size() + pBuffer->m_uiPendingVertices;
            dvskin::ReserveTouched(pBuffer->m_vVertices, uiVertices);
            pBuffer->m_vVertices.resize(uiVertices);
        }
        else
        {
            pBuffer->m_uiVerticesLeftOut += pBuffer->m_uiPendingVertices;
        }
        // The total over all buffers, not the size of each, decides whether threads are worth
        // using.
        uiCopied += pBuffer->m_uiPendingVertices;
        pBuffer->m_uiPendingVertices = 0;
        for (const SPendingSkin& sPending : pBuffer->m_vPendingSkins)
        {
            vCopies.push_back(SCopy{pBuffer, &sPending, OrlBox3()});
        }
    }
    // A fill of a few small skins (most generators' in the window) is not worth waking the team. Each
    // copy stamps its skin's own vertices, so a skin pending twice makes the copies run in order.
    bool bTeam = dvskin::WorthThreads(uiCopied);
    if (bTeam)
    {
        std::vector<const CSkin*> vSkins;
        vSkins.reserve(vCopies.size());
        for (const SCopy& sCopy : vCopies)
        {
            vSkins.push_back(sCopy.m_pPending->m_pSkin);
        }
        // Sorting puts equal pointers side by side, so one pass over neighbours finds a skin that
        // is pending twice, even in two different buffers.
        std::sort(vSkins.begin(), vSkins.end());
        bTeam = std::adjacent_find(vSkins.begin(), vSkins.end()) == vSkins.end();
    }
    // Each copy writes only its own slice of the indices, its own slice of the vertices and its
    // own box, so distinct skins need no lock between them.
    const auto fnCopy = [&](std::size_t i)
    {
        SCopy& sCopy = vCopies[i];
        const SPendingSkin& sPending = *sCopy.m_pPending;
        CTreeBuffer& cBuffer = *sCopy.m_pBuffer;
        CSkinVertex* pOut =
            cBuffer.m_bHoldsVertices ? cBuffer.m_vVertices.data() + sPending.m_uiBase : nullptr;
        WriteIndices(*sPending.m_pSkin, sPending.m_uiBase, sPending.m_bDropsPolygons,
                     cBuffer.m_vIndices.data() + sPending.m_uiFirstIndex);
        PrepareSkin(*sPending.m_pSkin, pOut, sCopy.m_cBox, sPending.m_uiPick, sPending.m_bExtraTexCoords);
    };
    if (bTeam)
    {
        dvskin::ParallelForEach(vCopies.size(), fnCopy);
    }
    else
    {
        for (std::size_t i = 0; i < vCopies.size(); ++i)
        {
            fnCopy(i);
        }
    }
    // The boxes joined in the order of the adds: std::min and std::max keep the earlier value on ties
    // as the point-by-point growth does, so the extents are the same bit for bit.
    for (const SCopy& sCopy : vCopies)
    {
        OrlBox3& cExtents = sCopy.m_pBuffer->m_cExtents;
        for (int i = 0; i < 3; ++i)
        {
            cExtents.m_vecMin[i] = std::min(cExtents.m_vecMin[i], sCopy.m_cBox.m_vecMin[i]);
            cExtents.m_vecMax[i] = std::max(cExtents.m_vecMax[i], sCopy.m_cBox.m_vecMax[i]);
        }
    }
    // The lists are emptied last because every SCopy refers to an entry in them.
    for (CTreeBuffer* pBuffer : vBuffers)
    {
        if (pBuffer != nullptr)
        {
            pBuffer->m_vPendingSkins.clear();
        }
    }
}

// Makes the buffer show one skin without copying its vertices: only the indices are stored here,
// with base 0, and the vertices are prepared inside the skin. The skin must outlive this use. The
// pick index is passed on as given, without the cap and the top byte that Add applies.
void CTreeBuffer::AddAndUseDirectly(CSkin* pSkin, std::uint32_t uiPickIndex, bool bExtraTexCoords)
{
    // Whatever was held or pending is dropped first, since a direct skin cannot share the buffer
    // with others.
    Clear();
    if (pSkin == nullptr)
    {
        return;
    }
    m_pDirectSkin = pSkin;
    m_nPrimitiveType = PrimitiveOf(*pSkin);
    AppendIndices(*pSkin, 0);
    pSkin->ProcessSkinForRendering(pSkin->GetVertices(), m_cExtents, uiPickIndex, bExtraTexCoords);
    ExpandExtents(*pSkin, pSkin->GetVertices(), m_cExtents);
    pSkin->SetBufferRange(0, NumIndices(), 0, pSkin->GetNumVertices());
    m_bHasExtras = bExtraTexCoords;
    m_nSkins = 1;
}

// Quads win only when the skin has both a count and a list for them; in any other case it is taken
// as triangles.
int CTreeBuffer::PrimitiveOf(const CSkin& cSkin)
{
    return cSkin.GetNumQuadIndices() > 0 && cSkin.GetQuadIndices() != nullptr ? c_nQuads : c_nTriangles;
}

namespace
{
// A skin's polygons as a buffer takes them: its quads when it has quads, else its triangles.
struct SSkinPolygons
{
    // Borrowed from the skin, so this struct is valid only while the skin's index list stays put.
    const unsigned int* m_pIndices;
    unsigned int m_uiCorners;
    unsigned int m_uiPolygons;
    bool m_bQuads;
};

SSkinPolygons PolygonsOf(const CSkin& cSkin, bool bQuads)
{
    const unsigned int uiCorners = bQuads ? 4 : 3;
    // The division ignores an unfinished polygon at the end: 10 triangle indices give 3 triangles
    // and the tenth index is not used.
    return SSkinPolygons{bQuads ? cSkin.GetQuadIndices() : cSkin.GetIndices(), uiCorners,
                         (bQuads ? cSkin.GetNumQuadIndices() : cSkin.GetNumIndices()) / uiCorners, bQuads};
}

// Valid indices run from 0 to uiVertices - 1, so in a skin of 8 vertices an index of 8 already
// marks the polygon as bad.
bool NamesMissingVertex(const SSkinPolygons& sPolygons, unsigned int p, unsigned int uiVertices)
{
    const unsigned int* pPolygon = sPolygons.m_pIndices + static_cast<std::size_t>(sPolygons.m_uiCorners) * p;
    return std::any_of(pPolygon, pPolygon + sPolygons.m_uiCorners,
                       [&](unsigned int i) { return i >= uiVertices; });
}
} // namespace

// Finds how many indices WriteIndices will write, and returns whether it must drop polygons. Five
// quads of which one names a missing vertex give 4 * 4 = 16 and true. Both methods must use the
// same test, or the room taken and the indices written would differ.
bool CTreeBuffer::CountIndices(const CSkin& cSkin, std::size_t& uiIndices)
{
    const SSkinPolygons sPolygons = PolygonsOf(cSkin, PrimitiveOf(cSkin) == c_nQuads);
    const unsigned int uiVertices = cSkin.GetNumVertices();
    unsigned int uiDropped = 0;
    for (unsigned int p = 0; p < sPolygons.m_uiPolygons; ++p)
    {
        uiDropped += NamesMissingVertex(sPolygons, p, uiVertices) ? 1 : 0;
    }
    if (uiDropped > 0)
    {
        OrlWarning("A skin with %u vertices names vertices it does not have; %u %s are left out\n",
                   uiVertices, uiDropped, sPolygons.m_bQuads ? "quads" : "triangles");
    }
    uiIndices = static_cast<std::size_t>(sPolygons.m_uiPolygons - uiDropped) * sPolygons.m_uiCorners;
    return uiDropped > 0;
}

// Writes the skin's indices moved up by uiBase: with base 100 the triangle 0 1 2 becomes 100 101
// 102. pOut must have room for the count from CountIndices, and bDropsPolygons must be the answer
// it gave for the same skin.
void CTreeBuffer::WriteIndices(const CSkin& cSkin, unsigned int uiBase, bool bDropsPolygons,
                               unsigned int* pOut)
{
    const SSkinPolygons sPolygons = PolygonsOf(cSkin, PrimitiveOf(cSkin) == c_nQuads);
    // CountIndices has found every polygon good, so the list is copied without testing the corners
    // again.
    if (!bDropsPolygons)
    {
        const std::size_t uiCount = static_cast<std::size_t>(sPolygons.m_uiPolygons) * sPolygons.m_uiCorners;
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            pOut[i] = uiBase + sPolygons.m_pIndices[i];
        }
        return;
    }
    const unsigned int uiVertices = cSkin.GetNumVertices();
    for (unsigned int p = 0; p < sPolygons.m_uiPolygons; ++p)
    {
        if (NamesMissingVertex(sPolygons, p, uiVertices))
        {
            continue;
        }
        const unsigned int* pPolygon =
            sPolygons.m_pIndices + static_cast<std::size_t>(sPolygons.m_uiCorners) * p;
        for (unsigned int k = 0; k < sPolygons.m_uiCorners; ++k)
        {
            *pOut++ = uiBase + pPolygon[k];
        }
    }
}

void CTreeBuffer::AppendIndices(const CSkin& cSkin, unsigned int uiBase)
{
    const SSkinPolygons sPolygons = PolygonsOf(cSkin, PrimitiveOf(cSkin) == c_nQuads);
    // Room grows by doubling: a buffer filled from thousands of skins would otherwise move all of its
    // indices on every skin.
    const std::size_t uiHeld = m_vIndices.size();
    // An upper bound that includes polygons which may yet be dropped; the exact count comes from
    // CountIndices below.
    const std::size_t uiNeeded =
        uiHeld + static_cast<std::size_t>(sPolygons.m_uiPolygons) * sPolygons.m_uiCorners;
    if (uiNeeded > m_vIndices.capacity())
    {
        // With a capacity of 1000 and a need of 1200, room for 2000 is taken, so the following
        // skins fit without another move.
        m_vIndices.reserve(std::max(uiNeeded, 2 * m_vIndices.capacity()));
    }
    std::size_t uiIndices = 0;
    const bool bDropsPolygons = CountIndices(cSkin, uiIndices);
    m_vIndices.resize(uiHeld + uiIndices);
    // The address is taken after the resize, which may have moved the list.
    WriteIndices(cSkin, uiBase, bDropsPolygons, m_vIndices.data() + uiHeld);
}

// Prepares the skin's vertices, in pOut when there is one and otherwise in the skin itself, and
// grows cBox around them. The box is grown last because it reads the prepared positions.
void CTreeBuffer::PrepareSkin(CSkin& cSkin, CSkinVertex* pOut, OrlBox3& cBox, std::uint32_t uiPick,
                              bool bExtraTexCoords)
{
    // Left out, the vertices are prepared in the skin alone, which keeps its own binormals: the copy's
    // are the only ones the extra texture coordinates replace.
    CSkinVertex* pPrepared = pOut != nullptr ? pOut : cSkin.GetVertices();
    cSkin.ProcessSkinForRendering(pPrepared, cBox, uiPick, pOut != nullptr && bExtraTexCoords);
    ExpandExtents(cSkin, pPrepared, cBox);
}

// A change of mode empties the buffer, since one vertex numbering cannot mix skins that are held
// with skins that are left out. Setting the current mode again leaves the content alone.
void CTreeBuffer::SetHoldsVertices(bool bHold)
{
    if (bHold == m_bHoldsVertices)
    {
        return;
    }
    Clear();
    m_bHoldsVertices = bHold;
    if (!bHold)
    {
        // Clear keeps the capacity; swapping with an empty vector gives the memory back.
        std::vector<CSkinVertex>().swap(m_vVertices);
    }
}

void CTreeBuffer::ExpandExtents(const CSkin& cSkin, const CSkinVertex* pVertices, OrlBox3& cBox)
{
    // Only relative positions are offsets from their anchors. Skins with anchors of their own (leaf
    // meshes, fins, batched leaves) hold absolute positions and their anchors are the points they sway
    // about: adding those would count every vertex twice as far from the origin.
    const bool bRelative = cSkin.HasRelativePositions();
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const CSkinVertex& cVertex = pVertices[i];
        // For a relative skin, position (1, 0, 0) with anchor (10, 0, 0) grows the box to (11, 0,
        // 0); for an absolute one the anchor is ignored.
        cBox.ExpandAround(bRelative ? cVertex.m_vecPosition + cVertex.m_vecAnchor : cVertex.m_vecPosition);
    }
}

// Collapses the vertices from uiFirst up to but not including uiEnd onto the origin, so polygons
// built only from them cover no area while the indices keep their places. An end beyond the array
// is cut back. A skin used directly is not touched.
void CTreeBuffer::ZeroVertexPositions(unsigned int uiFirst, unsigned int uiEnd)
{
    const std::size_t uiStop = std::min<std::size_t>(uiEnd, m_vVertices.size());
    for (std::size_t i = uiFirst; i < uiStop; ++i)
    {
        m_vVertices[i].m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    }
    if (uiFirst < uiStop)
    {
        // The uploaded copy still has the old positions, so drawing reads from memory until Finish
        // uploads again.
        m_bUploaded = false;
    }
}

// Counts vertices that can be read now: pending ones and those left out are not included.
unsigned int CTreeBuffer::NumVertices() const
{
    return m_pDirectSkin != nullptr ? m_pDirectSkin->GetNumVertices()
                                    : static_cast<unsigned int>(m_vVertices.size());
}

// The pointer into the buffer's own array holds only until skins are added or the buffer is
// cleared.
CSkinVertex* CTreeBuffer::GetVertexData()
{
    if (m_pDirectSkin != nullptr)
    {
        return m_pDirectSkin->GetVertices();
    }
    return m_vVertices.empty() ? nullptr : m_vVertices.data();
}

const CSkinVertex* CTreeBuffer::GetVertexData() const
{
    if (m_pDirectSkin != nullptr)
    {
        return m_pDirectSkin->GetVertices();
    }
    return m_vVertices.empty() ? nullptr : m_vVertices.data();
}

// Forgets all skins, including pending ones that were never copied. The vectors keep their
// capacity and the buffer objects keep their names, so a refill can reuse both.
void CTreeBuffer::Clear()
{
    m_vVertices.clear();
    m_vPendingSkins.clear();
    m_uiPendingVertices = 0;
    m_uiPendingIndices = 0;
    m_uiVerticesLeftOut = 0;
    m_vIndices.clear();
    m_cExtents.MakeEmpty();
    m_pDirectSkin = nullptr;
    m_nSkins = 0;
    m_uiHiddenPolygons = 0;
    m_uiProxyCount = 0;
    m_uiBoneCount = 0;
    m_uiContributionCount = 0;
    Invalidate();
}

// Marks the uploaded copies stale and drops the line list, which is derived from the indices. It
// makes no GL call and so needs no context.
void CTreeBuffer::Invalidate()
{
    m_bUploaded = false;
    m_uiUploadedIndices = 0;
    m_uiUploadedVertexBytes = 0;
    m_vLineIndices.clear();
    m_bLinesBuilt = false;
    m_bLinesUploaded = false;
}

bool CTreeBuffer::VBOsActive()
{
    return OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->VBOsActive();
}

// Called after the last add. With buffer objects off it only clears the upload state, and drawing
// then reads the arrays in memory.
void CTreeBuffer::Finish()
{
    if (VBOsActive())
    {
        FinishVBOs();
        return;
    }
    m_bUploaded = false;
    m_uiUploadedIndices = 0;
    m_uiUploadedVertexBytes = 0;
}

// Fills one buffer object, creating it on first use, and reports a failure to the application. A
// context must be current: the callers check this, the method does not.
bool CTreeBuffer::Upload(unsigned int eTarget, unsigned int& ruiBuffer, std::uint64_t uiBytes,
                         const void* pData)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    // A size glBufferData cannot take is more than any driver can hold.
    GLenum eError = GL_OUT_OF_MEMORY;
    if (FitsBufferSize(uiBytes))
    {
        if (ruiBuffer == 0)
        {
            pF->glGenBuffers(1, &ruiBuffer);
        }
        pF->glBindBuffer(eTarget, ruiBuffer);
        // Errors left by earlier GL calls would otherwise be taken for a failure of this upload.
        OrlDiscardGlErrors();
        pF->glBufferData(eTarget, static_cast<GLsizeiptr>(uiBytes), pData, GL_STATIC_DRAW);
        eError = glGetError();
        pF->glBindBuffer(eTarget, 0);
        // A code set by a test replaces the real result, even after a successful upload.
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
        OrlSysApp::m_pOrlSysApp->NotifyThatVBOsFailed(strReason);
    }
    else
    {
        OrlError("%s", strReason.c_str());
    }
    return false;
}

bool CTreeBuffer::FinishVBOs()
{
    // The state is reset before any early return, so a failed or skipped upload leaves the buffer
    // drawing from memory.
    m_bUploaded = false;
    m_uiUploadedIndices = 0;
    m_uiUploadedVertexBytes = 0;
    if (CurrentFunctions() == nullptr || !ContextHasBufferObjects() || Empty())
    {
        return false;
    }
    // The sizes are computed in 64 bits: 30 million vertices of 164 bytes are 4920000000 bytes,
    // which would wrap in 32.
    const std::uint64_t uiIndexBytes = std::uint64_t{m_vIndices.size()} * sizeof(unsigned int);
    const std::uint64_t uiVertexBytes = std::uint64_t{NumVertices()} * sizeof(CSkinVertex);
    // The vertices are not tried once the indices failed: the application has been told and has turned
    // buffer objects off.
    if (!Upload(GL_ELEMENT_ARRAY_BUFFER, m_uiIndexBuffer, uiIndexBytes, m_vIndices.data()) ||
        !Upload(GL_ARRAY_BUFFER, m_uiVertexBuffer, uiVertexBytes, GetVertexData()))
    {
        return false;
    }
    m_uiUploadedIndices = m_vIndices.size();
    m_uiUploadedVertexBytes = uiVertexBytes;
    m_bUploaded = true;
    return true;
}

// Uploads the vertices again after they were changed in place and leaves the index object alone.
// It does nothing unless a full upload by Finish is still valid. If it fails, the buffer goes back
// to drawing from memory.
void CTreeBuffer::RefreshVB()
{
    if (!m_bUploaded || m_uiVertexBuffer == 0 || Empty() || CurrentFunctions() == nullptr)
    {
        return;
    }
    const std::uint64_t uiVertexBytes = std::uint64_t{NumVertices()} * sizeof(CSkinVertex);
    if (!Upload(GL_ARRAY_BUFFER, m_uiVertexBuffer, uiVertexBytes, GetVertexData()))
    {
        m_bUploaded = false;
        m_uiUploadedIndices = 0;
        m_uiUploadedVertexBytes = 0;
        return;
    }
    m_uiUploadedVertexBytes = uiVertexBytes;
}

// The application's setting is asked at each use, so switching buffer objects off takes effect on
// the next draw without another Finish.
bool CTreeBuffer::DrawsFromBufferObjects() const
{
    return m_bUploaded && m_uiVertexBuffer != 0 && VBOsActive();
}

unsigned int CTreeBuffer::PrimitiveMode() const
{
    if (m_bLineList)
    {
        return GL_LINES;
    }
    return m_nPrimitiveType == c_nQuads ? GL_QUADS : GL_TRIANGLES;
}

void CTreeBuffer::DrawIndexed(EColourSource eColour)
{
    if (IndexPointer() == nullptr)
    {
        // A null IndexPointer stands for the index object, so the count is the one recorded at
        // upload.
        DrawWith(m_uiIndexBuffer, static_cast<unsigned int>(m_uiUploadedIndices), nullptr, eColour,
                 PrimitiveMode());
    }
    else
    {
        DrawWith(0, static_cast<unsigned int>(m_vIndices.size()), m_vIndices.data(), eColour,
                 PrimitiveMode());
    }
}

// Builds the outline edges of the polygons on first use and keeps them until Invalidate. Triangle
// 7 8 9 becomes the pairs 7 8, 8 9 and 7 9. An edge shared by two polygons appears twice.
const std::vector<unsigned int>& CTreeBuffer::LineIndices()
{
    if (m_bLinesBuilt)
    {
        return m_vLineIndices;
    }
    m_vLineIndices.clear();
    // Twice the size is exact for whole polygons: 3 corners make 6 line indices and 4 corners make
    // 8.
    m_vLineIndices.reserve(m_vIndices.size() * 2);
    if (m_nPrimitiveType == c_nQuads)
    {
        for (std::size_t i = 0; i + 4 <= m_vIndices.size(); i += 4)
        {
            const unsigned int* p = &m_vIndices[i];
            m_vLineIndices.insert(m_vLineIndices.end(), {p[0], p[1], p[1], p[2], p[2], p[3], p[3], p[0]});
        }
    }
    else
    {
        for (std::size_t i = 0; i + 3 <= m_vIndices.size(); i += 3)
        {
            const unsigned int* p = &m_vIndices[i];
            m_vLineIndices.insert(m_vLineIndices.end(), {p[0], p[1], p[1], p[2], p[0], p[2]});
        }
    }
    m_bLinesBuilt = true;
    return m_vLineIndices;
}

void CTreeBuffer::DrawAsLines(EColourSource eColour)
{
    // A buffer that is already a line list is refused, because LineIndices would cut its pairs
    // into triangles or quads.
    if (m_bLineList || Empty() || !HasCurrentContext())
    {
        return;
    }
    const std::vector<unsigned int>& vLines = LineIndices();
    if (vLines.empty())
    {
        return;
    }
    // The list is uploaded at the first line draw rather than in Finish, so a buffer never shown
    // as lines spends no GPU memory on it.
    if (!m_bLinesUploaded && VBOsActive() && ContextHasBufferObjects())
    {
        m_bLinesUploaded = Upload(GL_ELEMENT_ARRAY_BUFFER, m_uiLineIndexBuffer,
                                  std::uint64_t{vLines.size()} * sizeof(unsigned int), vLines.data());
    }
    // While buffer objects are off, or when the list could not be uploaded, it is drawn from memory.
    const bool bFromObject = m_bLinesUploaded && VBOsActive();
    DrawWith(bFromObject ? m_uiLineIndexBuffer : 0, static_cast<unsigned int>(vLines.size()),
             bFromObject ? nullptr : vLines.data(), eColour, GL_LINES);
}

// Draws a chosen part of this buffer through the caller's own index list. When a buffer object is
// given it takes precedence and the pointer is ignored. The indices must refer to this buffer's
// vertices.
void CTreeBuffer::DrawIndexedInRange(unsigned int uiIndexBuffer, unsigned int uiIndexCount,
                                     const unsigned int* pClientIndices, EColourSource eColour)
{
    if (uiIndexBuffer == 0 && pClientIndices == nullptr)
    {
        return;
    }
    DrawWith(uiIndexBuffer, uiIndexCount, pClientIndices, eColour, PrimitiveMode());
}

// The common end of the draw methods: sets up the vertex arrays, draws, and releases what it
// bound. Vertices and indices choose their source separately, so indices from memory can be drawn
// with vertices from a buffer object.
void CTreeBuffer::DrawWith(unsigned int uiIndexBuffer, unsigned int uiIndexCount, const unsigned int* pClient,
                           EColourSource eColour, unsigned int eMode)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr || uiIndexCount == 0 || NumVertices() == 0)
    {
        return;
    }
    const bool bVertexObject = DrawsFromBufferObjects();
    const void* pBase = GetVertexData();
    // The pointer calls below take their source from the buffer bound when they are made. Binding
    // 0 makes them read plain addresses, as Offset assumes.
    pF->glBindBuffer(GL_ARRAY_BUFFER, bVertexObject ? m_uiVertexBuffer : 0);
    const GLsizei nStride = sizeof(CSkinVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, nStride, Offset(pBase, offsetof(CSkinVertex, m_vecPosition), bVertexObject));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, nStride, Offset(pBase, offsetof(CSkinVertex, m_vecNormal), bVertexObject));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, nStride, Offset(pBase, offsetof(CSkinVertex, m_fU), bVertexObject));
    if (eColour != COLOUR_CURRENT)
    {
        // For picking, the four bytes of the pick index are sent as the colour, and
        // PickIndexOfPixel turns a pixel read back into the index.
        const std::size_t uiColour =
            eColour == COLOUR_PICK ? offsetof(CSkinVertex, m_uiPickIndex) : offsetof(CSkinVertex, m_aucColor);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, nStride, Offset(pBase, uiColour, bVertexObject));
    }

    // A bound program reads the twelve attributes, not the fixed-function arrays (only the position
    // would reach it, through attribute 0).
    GLint iProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
    const bool bProgram = iProgram != 0;
    if (bProgram)
    {
        BindVertexBuffer();
        pF->glBindBuffer(GL_ARRAY_BUFFER, bVertexObject ? m_uiVertexBuffer : 0);
    }

    // The element array is released afterwards, so that later client-array draws read their indices
    // from memory.
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
    {
        // The inner scope ends right after the draw, so the smoothing state is restored before the
        // rest of the clean-up.
        const CFilledPolygonSmoothing cSmoothing(eMode);
        // With an index object bound, null means the start of that object.
        glDrawElements(eMode, static_cast<GLsizei>(uiIndexCount), GL_UNSIGNED_INT,
                       uiIndexBuffer != 0 ? nullptr : pClient);
    }

    if (bProgram)
    {
        UnBindVertexBuffer();
    }
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

namespace
{
// One vertex attribute: number of components, their type and the byte offset in the vertex. The
// offsets in the table must follow the layout of CSkinVertex: location 3 has three floats, 12
// bytes from 48, so location 4 starts at 60.
struct SAttribute
{
    GLint m_nSize;
    GLenum m_eType;
    std::size_t m_uiOffset;
};

// Locations 0-11 over the 164-byte skin vertex.
const SAttribute c_asAttributes[12] = {
    {4, GL_FLOAT, 0},   {4, GL_FLOAT, 16},  {4, GL_FLOAT, 32},          {3, GL_FLOAT, 48},
    {4, GL_FLOAT, 60},  {4, GL_FLOAT, 76},  {4, GL_FLOAT, 92},          {4, GL_FLOAT, 108},
    {4, GL_FLOAT, 124}, {4, GL_FLOAT, 140}, {4, GL_UNSIGNED_BYTE, 156}, {4, GL_UNSIGNED_BYTE, 160}};
} // namespace

// Points the twelve generic attributes at the vertices and leaves them enabled, so
// UnBindVertexBuffer must follow the draw. Returns false, with nothing enabled, when there is no
// context or no vertex.
bool CTreeBuffer::BindVertexBuffer() const
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr || NumVertices() == 0)
    {
        return false;
    }
    const bool bVertexObject = DrawsFromBufferObjects();
    const void* pBase = GetVertexData();
    pF->glBindBuffer(GL_ARRAY_BUFFER, bVertexObject ? m_uiVertexBuffer : 0);
    for (GLuint uiLocation = 0; uiLocation < 12; ++uiLocation)
    {
        const SAttribute& sAttribute = c_asAttributes[uiLocation];
        pF->glEnableVertexAttribArray(uiLocation);
        // Byte attributes are normalised, so a shader sees 255 as 1.0; floats pass unchanged.
        pF->glVertexAttribPointer(uiLocation, sAttribute.m_nSize, sAttribute.m_eType,
                                  sAttribute.m_eType == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(sizeof(CSkinVertex)),
                                  Offset(pBase, sAttribute.m_uiOffset, bVertexObject));
    }
    // Each attribute remembers the buffer it was set up with, so the binding can be released here.
    pF->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void CTreeBuffer::UnBindVertexBuffer()
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr)
    {
        return;
    }
    for (GLuint uiLocation = 0; uiLocation < 12; ++uiLocation)
    {
        pF->glDisableVertexAttribArray(uiLocation);
    }
}

// Pairs with IndexPointer: whichever source is active, the caller passes that pointer to
// glDrawElements after this call. Binding 0 makes GL read the indices from memory.
bool CTreeBuffer::BindIndexBuffer() const
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr || NumIndices() == 0)
    {
        return false;
    }
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexPointer() == nullptr ? m_uiIndexBuffer : 0);
    return true;
}

const unsigned int* CTreeBuffer::IndexPointer() const
{
    return DrawsFromBufferObjects() && m_uiIndexBuffer != 0 ? nullptr : m_vIndices.data();
}

void CTreeBuffer::UnBindIndexBuffer()
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF != nullptr)
    {
        pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

// Has to run before the program is linked, since attribute locations set later count only from the
// next link.
void CTreeBuffer::BindVertexAttributes(unsigned int uiProgram)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr)
    {
        return;
    }
    for (GLuint uiLocation = 0; uiLocation < 12; ++uiLocation)
    {
        pF->glBindAttribLocation(uiProgram, uiLocation, c_aszAttributeNames[uiLocation]);
    }
}

// Appends the indices from uiStart up to but not including uiEnd. A range that is empty or runs
// past the end adds nothing at all, rather than being cut short. Indices of pending skins are not
// there until they are copied.
void CTreeBuffer::AddIndicesInRange(std::vector<unsigned int>& vList, unsigned int uiStart,
                                    unsigned int uiEnd) const
{
    if (uiStart >= uiEnd || uiEnd > m_vIndices.size())
    {
        return;
    }
    vList.insert(vList.end(), m_vIndices.begin() + uiStart, m_vIndices.begin() + uiEnd);
}

unsigned int CTreeBuffer::GetPolygonCount() const
{
    const unsigned int uiPolygons = NumIndices() / (m_nPrimitiveType == c_nTriangles ? 3u : 4u);
    // The comparison keeps the unsigned subtraction from wrapping: 12 polygons with 15 hidden give
    // 0.
    return uiPolygons > m_uiHiddenPolygons ? uiPolygons - m_uiHiddenPolygons : 0u;
}

// Uploads a caller's own index list. Unlike Upload, it hands a failure back as text and does not
// notify the application. After a failed upload ruiBuffer is 0, which the caller can take as the
// sign to draw from memory.
bool CTreeBuffer::UploadIndexList(unsigned int& ruiBuffer, const std::vector<unsigned int>& vList,
                                  std::string& strError, unsigned int eErrorForTest)
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF == nullptr)
    {
        strError = "No OpenGL context is current\n";
        return false;
    }
    if (ruiBuffer == 0)
    {
        pF->glGenBuffers(1, &ruiBuffer);
    }
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ruiBuffer);
    OrlDiscardGlErrors();
    const std::size_t uiBytes = vList.size() * sizeof(unsigned int);
    pF->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBytes), vList.data(), GL_STATIC_DRAW);
    GLenum eError = glGetError();
    if (eErrorForTest != 0)
    {
        eError = static_cast<GLenum>(eErrorForTest);
    }
    pF->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (eError == GL_NO_ERROR)
    {
        return true;
    }
    // The buffer holds the previous list or nothing: it goes, so that the list draws from memory.
    pF->glDeleteBuffers(1, &ruiBuffer);
    ruiBuffer = 0;
    strError = OrlBufferUploadFailureText(eError, uiBytes);
    return false;
}

void CTreeBuffer::FreeBufferObject(unsigned int& ruiBuffer)
{
    // A buffer that was never made asks nothing of the context: a buffer dropped after the GUI application
    // is gone (a document kept to the end of a program without a window) has none to ask.
    if (ruiBuffer == 0)
        return;
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF != nullptr)
    {
        pF->glDeleteBuffers(1, &ruiBuffer);
    }
    // Cleared with or without a context, so a second call does nothing and a later upload makes a
    // new object.
    ruiBuffer = 0;
}

// Puts the index together from red, green and blue, lowest byte first, and ignores alpha. Index
// 300 is drawn as the bytes 44, 1, 0 on a little-endian machine and comes back as 44 + 1 * 256 =
// 300.
unsigned int CTreeBuffer::PickIndexOfPixel(const unsigned char* pRgba)
{
    return static_cast<unsigned int>(pRgba[0]) | (static_cast<unsigned int>(pRgba[1]) << 8) |
           (static_cast<unsigned int>(pRgba[2]) << 16);
}

void CTreeBuffer::BlendOverAddingAlpha()
{
    QOpenGLFunctions* pF = CurrentFunctions();
    if (pF != nullptr)
    {
        glEnable(GL_BLEND);
        pF->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    }
}

bool CTreeBuffer::HasCurrentContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

// The arrays in memory stay, so the buffer can still be drawn from them or uploaded again by
// Finish.
void CTreeBuffer::FreeGpuObjects()
{
    FreeBufferObject(m_uiVertexBuffer);
    FreeBufferObject(m_uiIndexBuffer);
    FreeBufferObject(m_uiLineIndexBuffer);
    m_bUploaded = false;
}
