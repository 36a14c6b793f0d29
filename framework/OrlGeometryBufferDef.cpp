// The geometry buffers' layout, lists, packing and counting, without OpenGL. Every list that is packed
// holds one entry per vertex: a count that changes lays the entries out again, and an attribute given
// after some vertices fills them with its value.
#include "framework/OrlGeometryBufferDef.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps vertex attributes in separate lists, brings them to one entry per vertex and packs them
// into interleaved records, with a running total of the bytes each buffer holds. Current values
// set by the attribute calls are copied into the lists by AddVertex, while the tightly packed
// appends write whole arrays into the same lists. Both mark the lists as possibly short, and
// FillLists evens them out. Packing needs a fixed order: FillLists, then ComputeLayout, which
// decides by the filled lists what a record holds, then Pack, which relies on those offsets. The
// interleaved buffer has no lists and just records the offsets its caller gives.
std::uint64_t OrlGeometryBufferDef::m_uiTotalVertexMemory = 0;
std::uint64_t OrlGeometryBufferDef::m_uiTotalIndexMemory = 0;

namespace
{
constexpr double c_dMegabyte = 1024.0 * 1024.0;

// Adds a signed change to a total that never goes below 0.
void Adjust(std::uint64_t& ruiTotal, std::int64_t nChange)
{
    if (nChange >= 0)
    {
        ruiTotal += static_cast<std::uint64_t>(nChange);
        return;
    }
    // The drop is compared with the total before subtracting, because an unsigned total would wrap
    // round: a total of 100 with a change of −150 ends at 0.
    const std::uint64_t uiDrop = static_cast<std::uint64_t>(-nChange);
    ruiTotal = uiDrop > ruiTotal ? 0 : ruiTotal - uiDrop;
}

// Lays a list of entries of nOld floats out again as entries of nNew floats: cut, or filled from
// pFill's components nOld … nNew − 1.
void Relay(std::vector<float>& vList, int nOld, int nNew, const float* pFill)
{
    // With nOld at 0 there is no entry size to divide by, which is the state before a first count
    // is set; the caller then just records the new count.
    if (nOld == nNew || nOld <= 0 || vList.empty())
    {
        return;
    }
    // Whole entries only: a remainder shorter than nOld floats is dropped. Going from 3 to 4
    // floats, {1, 2, 3} becomes {1, 2, 3, pFill[3]}; going from 4 to 2, pFill is not read at all.
    const std::size_t nEntries = vList.size() / static_cast<std::size_t>(nOld);
    std::vector<float> vNew(nEntries * static_cast<std::size_t>(nNew));
    for (std::size_t e = 0; e < nEntries; ++e)
    {
        for (int c = 0; c < nNew; ++c)
        {
            vNew[e * static_cast<std::size_t>(nNew) + static_cast<std::size_t>(c)] =
                c < nOld ? vList[e * static_cast<std::size_t>(nOld) + static_cast<std::size_t>(c)] : pFill[c];
        }
    }
    vList.swap(vNew);
}

// Appends entries of nFloats from pValue until the list holds nEntries.
void FillTo(std::vector<float>& vList, std::size_t nEntries, int nFloats, const float* pValue)
{
    // The size is divided by nFloats, so nFloats has to be at least 1. A list that already holds
    // nEntries or more is left as it is, never cut.
    while (vList.size() / static_cast<std::size_t>(nFloats) < nEntries)
    {
        vList.insert(vList.end(), pValue, pValue + nFloats);
    }
}

// The missing w of a three-float position becomes 1, so that the point stays where it was in
// homogeneous coordinates.
const float c_afPositionFill[4] = {0.0f, 0.0f, 0.0f, 1.0f};
} // namespace

// ---- OrlGeometryBufferDef ----

OrlGeometryBufferDef::OrlGeometryBufferDef() = default;

// An offset of −1 means that the attribute is absent from the record, and a vertex size of −1 that
// no layout exists yet. The attribute lists are not touched here; ClearLists empties those.
void OrlGeometryBufferDef::ResetLayout()
{
    m_nVertexSize = -1;
    m_nPositionCount = 0;
    m_nPositionOffset = -1;
    m_nColorOffset = -1;
    m_nNormalOffset = -1;
    for (int i = 0; i < c_nLayers; ++i)
    {
        m_anTexCoordCounts[i] = 0;
        m_anTexCoordOffsets[i] = -1;
    }
}

bool OrlGeometryBufferDef::VBOsOn()
{
    return OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->VBOsActive();
}

// Only the difference from the share counted before goes into the total, so repeating a call
// changes nothing. A share going from 1000 to 400 bytes lowers the total by 600, and a call with 0
// takes the whole share off.
void OrlGeometryBufferDef::CountVertexBytes(std::int64_t nBytes)
{
    Adjust(m_uiTotalVertexMemory, nBytes - m_nCountedVertexBytes);
    m_nCountedVertexBytes = nBytes;
}

void OrlGeometryBufferDef::CountIndexBytes(std::int64_t nBytes)
{
    Adjust(m_uiTotalIndexMemory, nBytes - m_nCountedIndexBytes);
    m_nCountedIndexBytes = nBytes;
}

void OrlGeometryBufferDef::ReportMemoryUsage(const char* pszLabel)
{
    // A null label prints as an empty one. The megabyte is 1024 × 1024 bytes, so 1572864 bytes
    // print as 1.5 MB.
    OrlPrint("%s, total vertex: %.1f MB, total index: %.1f MB\n", pszLabel != nullptr ? pszLabel : "",
             static_cast<double>(m_uiTotalVertexMemory) / c_dMegabyte,
             static_cast<double>(m_uiTotalIndexMemory) / c_dMegabyte);
}

// ---- OrlImmediateModeBufferDef ----

OrlImmediateModeBufferDef::OrlImmediateModeBufferDef(unsigned int uiVertices)
{
    const std::size_t n = uiVertices;
    // Room for four floats per position and per layer entry, the most that AddVertex's own
    // positions and a layer can take, so that filling up to uiVertices does not reallocate.
    m_vPositions.reserve(4 * n);
    m_vColors.reserve(n);
    m_vNormals.reserve(3 * n);
    for (std::vector<float>& vLayer : m_avTexCoords)
    {
        vLayer.reserve(4 * n);
    }
}

std::uint32_t OrlImmediateModeBufferDef::PackColor(float fRed, float fGreen, float fBlue, float fAlpha)
{
    auto fnByte = [](float fChannel) -> std::uint32_t
    {
        // Not-a-number is caught before the clamp, since std::clamp would hand it through and its
        // conversion to an integer is undefined.
        const float fClamped = std::isnan(fChannel) ? 0.0f : std::clamp(fChannel, 0.0f, 1.0f);
        return static_cast<std::uint32_t>(fClamped * 255.0f);
    };
    // The channels (1, 0.5, 0, 1) become 255, 127, 0 and 255, which gives 0xFF007FFF.
    // DrawImmediate takes the bytes apart in the same order.
    return fnByte(fRed) | (fnByte(fGreen) << 8) | (fnByte(fBlue) << 16) | (fnByte(fAlpha) << 24);
}

void OrlImmediateModeBufferDef::TexCoord(const char* pszCall, int nLayer, int nCount, const float* pCoords)
{
    if (nLayer < 0 || nLayer >= c_nLayers)
    {
        OrlWarning(" Texture layer %d passed to %s exceeds range of [%d,%d]\n", nLayer, pszCall, 0,
                   c_nLayers - 1);
        return;
    }
    if (pCoords == nullptr)
    {
        return;
    }
    // The layer only grows here. A call with fewer coordinates than the layer has leaves the later
    // components at their earlier current values.
    if (nCount > m_anTexCoordCounts[nLayer])
    {
        // This has to come before the new coordinates are stored: SetLayerCount fills the entries
        // already in the list from the current coordinates, which must still be those from before
        // this call.
        SetLayerCount(nLayer, nCount);
    }
    for (int c = 0; c < nCount; ++c)
    {
        m_aafCurrentTexCoords[nLayer][c] = pCoords[c];
    }
    // The flag goes up only the first time the layer is given. Later calls change just the current
    // value, because from then on AddVertex appends an entry for every vertex.
    m_bListsMayBeShort = m_bListsMayBeShort || !m_abLayerGiven[nLayer];
    m_abLayerGiven[nLayer] = true;
}

void OrlImmediateModeBufferDef::SetNormal(const float* pNormal)
{
    if (pNormal == nullptr)
    {
        return;
    }
    std::copy(pNormal, pNormal + 3, m_afCurrentNormal);
    // As with a layer, only the first normal can find vertices that have no entry yet.
    m_bListsMayBeShort = m_bListsMayBeShort || !m_bNormalGiven;
    m_bNormalGiven = true;
}

void OrlImmediateModeBufferDef::SetColor(std::uint32_t uiPacked)
{
    m_uiCurrentColor = uiPacked;
    m_bListsMayBeShort = m_bListsMayBeShort || !m_bColorGiven;
    m_bColorGiven = true;
}

void OrlImmediateModeBufferDef::SetPositionCount(int nCount)
{
    // The relaying needs the old count to find the entries, so m_nPositionCount changes after it.
    Relay(m_vPositions, m_nPositionCount, nCount, c_afPositionFill);
    m_nPositionCount = nCount;
}

void OrlImmediateModeBufferDef::SetLayerCount(int nLayer, int nCount)
{
    // The old count is read here and replaced below; in the other order the entries would be cut
    // at the wrong places.
    Relay(m_avTexCoords[nLayer], m_anTexCoordCounts[nLayer], nCount, m_aafCurrentTexCoords[nLayer]);
    m_anTexCoordCounts[nLayer] = nCount;
}

int OrlImmediateModeBufferDef::CountVertices() const
{
    // The cached count answers when the position list is empty, as it is after FinishVertices has
    // moved the records to a buffer object. ClearLists sets it back to 0.
    if (m_nPositionCount >= 1 && !m_vPositions.empty())
    {
        m_nCachedVertexCount =
            static_cast<int>(m_vPositions.size() / static_cast<std::size_t>(m_nPositionCount));
    }
    return m_nCachedVertexCount;
}

int OrlImmediateModeBufferDef::NumVertices() const
{
    return CountVertices();
}

void OrlImmediateModeBufferDef::FillLists(int nVertices)
{
    const std::size_t n = static_cast<std::size_t>(std::max(nVertices, 0));
    // A list is in use when its attribute was given or when entries were appended to it. An unused
    // list stays empty, and that is how ComputeLayout knows to leave it out of the record.
    if (m_bColorGiven || !m_vColors.empty())
    {
        // The larger of the two sizes is taken because resize would otherwise cut a list that
        // holds more colours than there are vertices.
        m_vColors.resize(std::max(m_vColors.size(), n), m_uiCurrentColor);
    }
    if (m_bNormalGiven || !m_vNormals.empty())
    {
        FillTo(m_vNormals, n, 3, m_afCurrentNormal);
    }
    for (int i = 0; i < c_nLayers; ++i)
    {
        if ((m_abLayerGiven[i] || !m_avTexCoords[i].empty()) && m_anTexCoordCounts[i] > 0)
        {
            FillTo(m_avTexCoords[i], n, m_anTexCoordCounts[i], m_aafCurrentTexCoords[i]);
        }
    }
}

void OrlImmediateModeBufferDef::AddVertex(float fX, float fY, float fZ, float fW)
{
    // Positions appended with fewer floats are laid out again first, since this call adds four: an
    // earlier {1, 2, 3} becomes {1, 2, 3, 1}.
    if (m_nPositionCount < 4)
    {
        SetPositionCount(4);
    }
    if (m_vPositions.empty() && m_uiReserveAmount > 0)
    {
        Reserve(m_uiReserveAmount);
    }
    // The vertices before this one get the value of an attribute first given after them (or appended
    // for fewer vertices).
    const int nBefore = CountVertices();
    // Suppose two vertices were added without a colour and then a colour is set. FillLists(2)
    // gives both that colour, and the push below adds the third entry for the new vertex. Filling
    // after the position insert would count the new vertex too and put one entry too many in the
    // list.
    if (m_bListsMayBeShort)
    {
        FillLists(nBefore);
        m_bListsMayBeShort = false;
    }
    const float afPosition[4] = {fX, fY, fZ, fW};
    m_vPositions.insert(m_vPositions.end(), afPosition, afPosition + 4);
    if (m_nPositionCount > 4)
    {
        // Appended positions may have more than four floats; the extra components are zero, so
        // that the list still divides evenly into entries.
        m_vPositions.insert(m_vPositions.end(), static_cast<std::size_t>(m_nPositionCount - 4), 0.0f);
    }
    // Only attributes that were given get an entry here. A list that holds nothing but appended
    // entries is evened out by a later FillLists.
    if (m_bColorGiven)
    {
        m_vColors.push_back(m_uiCurrentColor);
    }
    if (m_bNormalGiven)
    {
        m_vNormals.insert(m_vNormals.end(), m_afCurrentNormal, m_afCurrentNormal + 3);
    }
    for (int i = 0; i < c_nLayers; ++i)
    {
        if (m_abLayerGiven[i])
        {
            m_avTexCoords[i].insert(m_avTexCoords[i].end(), m_aafCurrentTexCoords[i],
                                    m_aafCurrentTexCoords[i] + m_anTexCoordCounts[i]);
        }
    }
    m_nCachedVertexCount = nBefore + 1;
}

void OrlImmediateModeBufferDef::Reserve(unsigned int uiVertices)
{
    const std::size_t n = uiVertices;
    m_vPositions.reserve(n);
    m_vColors.reserve(n);
    m_vNormals.reserve(n);
    for (std::vector<float>& vLayer : m_avTexCoords)
    {
        vLayer.reserve(n);
    }
}

void OrlImmediateModeBufferDef::ClearLists()
{
    // clear() keeps the capacity, so refilling the same buffer need not allocate again.
    m_vPositions.clear();
    m_vColors.clear();
    m_vNormals.clear();
    for (std::vector<float>& vLayer : m_avTexCoords)
    {
        vLayer.clear();
    }
    m_uiCurrentColor = 0xFF000000u;
    m_afCurrentNormal[0] = 0.0f;
    m_afCurrentNormal[1] = 0.0f;
    m_afCurrentNormal[2] = 1.0f;
    for (float(&afLayer)[4] : m_aafCurrentTexCoords)
    {
        std::fill(afLayer, afLayer + 4, 0.0f);
    }
    // With the flags down, the reset values are not written into the lists of the next geometry
    // until an attribute is given again.
    m_bColorGiven = false;
    m_bNormalGiven = false;
    std::fill(m_abLayerGiven, m_abLayerGiven + c_nLayers, false);
    m_bListsMayBeShort = false;
    m_nCachedVertexCount = 0;
}

int OrlImmediateModeBufferDef::ComputeLayout()
{
    // Offsets run in the order position, colour, normal, layers. With 4 position floats, a colour,
    // a normal and a layer 0 of 2 floats they are 0, 16, 20 and 32, and the record takes 40 bytes.
    int nOffset = 0;
    m_nPositionOffset = 0;
    nOffset += 4 * m_nPositionCount;
    m_nColorOffset = -1;
    if (!m_vColors.empty())
    {
        m_nColorOffset = nOffset;
        nOffset += 4;
    }
    m_nNormalOffset = -1;
    if (!m_vNormals.empty())
    {
        m_nNormalOffset = nOffset;
        nOffset += 12;
    }
    for (int i = 0; i < c_nLayers; ++i)
    {
        m_anTexCoordOffsets[i] = -1;
        // Only the layers that are packed count in the record, so that the stride matches the records.
        if (m_anTexCoordCounts[i] > 0 && !m_avTexCoords[i].empty())
        {
            m_anTexCoordOffsets[i] = nOffset;
            nOffset += 4 * m_anTexCoordCounts[i];
        }
    }
    m_nVertexSize = nOffset;
    return nOffset;
}

void OrlImmediateModeBufferDef::Pack(std::uint8_t* pOut, int nVertices) const
{
    // Each list must hold at least nVertices entries, and the offsets must come from ComputeLayout
    // on these same lists. pOut needs nVertices × m_nVertexSize bytes.
    const std::size_t nSize = static_cast<std::size_t>(m_nVertexSize);
    const std::size_t nPositionBytes = 4 * static_cast<std::size_t>(m_nPositionCount);
    for (int v = 0; v < nVertices; ++v)
    {
        const std::size_t n = static_cast<std::size_t>(v);
        std::uint8_t* pRecord = pOut + n * nSize;
        std::memcpy(pRecord, &m_vPositions[n * static_cast<std::size_t>(m_nPositionCount)], nPositionBytes);
        if (m_nColorOffset >= 0)
        {
            std::memcpy(pRecord + m_nColorOffset, &m_vColors[n], 4);
        }
        if (m_nNormalOffset >= 0)
        {
            std::memcpy(pRecord + m_nNormalOffset, &m_vNormals[3 * n], 12);
        }
        for (int i = 0; i < c_nLayers; ++i)
        {
            if (m_anTexCoordOffsets[i] >= 0)
            {
                const std::size_t nCount = static_cast<std::size_t>(m_anTexCoordCounts[i]);
                std::memcpy(pRecord + m_anTexCoordOffsets[i], &m_avTexCoords[i][n * nCount], 4 * nCount);
            }
        }
    }
}

// ---- OrlTightlyPackedBufferDef ----

void OrlTightlyPackedBufferDef::AppendVertices(int nVertices, int nFloats, const float* pData)
{
    if (nVertices < 1 || nFloats < 1 || pData == nullptr)
    {
        return;
    }
    // The appended vertices may have no entries yet in the other lists, so the next AddVertex or
    // FinishVertices has to fill them.
    m_pImmediate->m_bListsMayBeShort = true;
    // Positions already in the list take the new float count before the array is added, so that
    // both parts share one entry size.
    m_pImmediate->SetPositionCount(nFloats);
    m_pImmediate->m_vPositions.insert(m_pImmediate->m_vPositions.end(), pData,
                                      pData + static_cast<std::size_t>(nVertices) *
                                                  static_cast<std::size_t>(nFloats));
}

void OrlTightlyPackedBufferDef::AppendNormals(int nVertices, const float* pData)
{
    if (nVertices < 1 || pData == nullptr)
    {
        return;
    }
    m_pImmediate->m_bListsMayBeShort = true;
    m_pImmediate->m_vNormals.insert(m_pImmediate->m_vNormals.end(), pData,
                                    pData + 3 * static_cast<std::size_t>(nVertices));
}

void OrlTightlyPackedBufferDef::AppendTexCoords(int nVertices, int nLayer, int nFloats, const float* pData)
{
    if (nLayer < 0 || nLayer >= OrlGeometryBufferDef::c_nLayers)
    {
        OrlWarning(" Texture layer %d passed to AppendTexCoords exceeds range of [%d,%d]\n", nLayer, 0,
                   OrlGeometryBufferDef::c_nLayers - 1);
        return;
    }
    if (nVertices <= 0 || nFloats <= 0 || pData == nullptr)
    {
        return;
    }
    m_pImmediate->m_bListsMayBeShort = true;
    // A layer keeps at most 4 floats per entry. Unlike TexCoord, this can also shrink the layer,
    // which cuts the entries already there.
    m_pImmediate->SetLayerCount(nLayer, std::min(nFloats, 4));
    const std::size_t nKept = static_cast<std::size_t>(std::min(nFloats, 4));
    std::vector<float>& vLayer = m_pImmediate->m_avTexCoords[nLayer];
    for (int v = 0; v < nVertices; ++v)
    {
        // The source advances by the full nFloats although at most 4 are kept: with 6 floats per
        // vertex, entry 1 starts at float 6 and its floats 6 to 9 are taken.
        const float* pEntry = pData + static_cast<std::size_t>(v) * static_cast<std::size_t>(nFloats);
        vLayer.insert(vLayer.end(), pEntry, pEntry + nKept);
    }
}

void OrlTightlyPackedBufferDef::AppendColors(int nColors, const unsigned int* pData)
{
    if (nColors < 1 || pData == nullptr)
    {
        return;
    }
    m_pImmediate->m_bListsMayBeShort = true;
    // These colours are taken as already packed, in the form that PackColor produces.
    m_pImmediate->m_vColors.insert(m_pImmediate->m_vColors.end(), pData, pData + nColors);
}

void OrlTightlyPackedBufferDef::AppendColors(int nColors, const float* pData)
{
    if (nColors < 1 || pData == nullptr)
    {
        return;
    }
    m_pImmediate->m_bListsMayBeShort = true;
    for (int i = 0; i < nColors; ++i)
    {
        // Four floats per colour, in the order red, green, blue, alpha.
        const float* p = pData + 4 * static_cast<std::size_t>(i);
        m_pImmediate->m_vColors.push_back(OrlImmediateModeBufferDef::PackColor(p[0], p[1], p[2], p[3]));
    }
}

// ---- OrlInterleavedBufferDef ----

int OrlInterleavedBufferDef::NumVertices() const
{
    // The count is the room set by SetMaxNumVertices, not the number of records filled so far, and
    // is held to the largest int.
    return static_cast<int>(std::min<unsigned int>(m_uiMaxVertices, 0x7fffffffu));
}

void OrlInterleavedBufferDef::SetVertexOffset(unsigned int uiCount, unsigned int uiOffset)
{
    if (uiCount != 3 && uiCount != 4)
    {
        OrlWarning(" Vertex coord count must be either 3 or 4\n");
        return;
    }
    // A refused count returns before this, so the earlier layout stays. The offset is capped
    // because a larger value would turn negative as an int and read as an absent attribute.
    m_nPositionCount = static_cast<int>(uiCount);
    m_nPositionOffset = static_cast<int>(std::min(uiOffset, 0x7fffffffu));
}

void OrlInterleavedBufferDef::SetTexCoordOffset(unsigned int uiLayer, unsigned int uiCount,
                                                unsigned int uiOffset)
{
    if (uiLayer >= static_cast<unsigned int>(c_nLayers))
    {
        OrlWarning(" Texture layer %d passed to SetTexCoordOffset exceeds range of [%d,%d]\n",
                   static_cast<int>(std::min(uiLayer, 0x7fffffffu)), 0, c_nLayers - 1);
        return;
    }
    if (uiCount < 1 || uiCount > 4)
    {
        OrlWarning(" Texture coord count must be in range of [1,4]\n");
        return;
    }
    // The count and offset are set together after both checks, so a refused call leaves the
    // layer's earlier pair in place.
    m_anTexCoordCounts[uiLayer] = static_cast<int>(uiCount);
    m_anTexCoordOffsets[uiLayer] = static_cast<int>(std::min(uiOffset, 0x7fffffffu));
}
