/*
 * Holds the per-vertex edits of one skin: moves and rotations stored in each vertex's own base
 * frame, deletion flags and extra surface points, plus one live drag in world space. InitFromSkin
 * sizes the lists and caches the base frames, Transform sets the live drag, and the two Apply
 * methods write stored and live edits into the skin's vertices. CaptureEdits folds the drag into
 * the stored edits, weighted per vertex. Save writes the stored lists but not a drag still in
 * progress, so a capture has to come first, and Load brings the lists back.
 */
#include "geometry/CVertexEditor.h"

#include "geometry/CSkin.h"

#include "framework/OrlConsole.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const OrlVec3 c_vecDark(0.0f, 0.0f, 0.0f);
const OrlVec3 c_vecLight(1.0f, 1.0f, 1.0f);

// Bytes of one entry of each document list.
constexpr size_t c_uiMoveBytes = 3 * sizeof(float);
constexpr size_t c_uiRotationBytes = 9 * sizeof(float);
constexpr size_t c_uiCustomBytes = 2 * sizeof(float);
constexpr size_t c_uiDeletedBytes = 1;

// Reads one counted list: its count element and, for a positive count, its data element of exactly
// count x entry size bytes into vBytes. False, with a warning, when the count or the data is unusable.
bool ReadCountedBlock(const OrlXMLInterface* pXml, const char* szCount, const char* szData,
                      size_t uiEntryBytes, const std::string& strOwner, int& nCount,
                      std::vector<char>& vBytes)
{
    nCount = pXml->ReadInt(szCount, 0);
    vBytes.clear();
    const std::string strWhere = strOwner.empty() ? std::string() : " of " + strOwner;
    // The limit is checked before the count is multiplied or used as a size, so a damaged document
    // cannot ask for a huge buffer.
    if (nCount < 0 || nCount > CVertexEditor::c_nMaxDocumentEntries)
    {
        OrlWarning("Vertex edits" + strWhere + ": \"" + szCount + "\" " + std::to_string(nCount) +
                   " is not in 0.." + std::to_string(CVertexEditor::c_nMaxDocumentEntries) +
                   "; none were read.\n");
        // Load ignores the return value and sizes its lists from nCount, so each failure has to
        // leave it at 0.
        nCount = 0;
        return false;
    }
    if (nCount == 0)
    {
        return true;
    }
    const size_t uiExpected = static_cast<size_t>(nCount) * uiEntryBytes;
    const std::string strText = pXml->ReadString(szData, std::string());
    vBytes.resize(uiExpected);
    // The block must be exactly the encoding of that many bytes: longer or shorter texts are refused.
    if (!OrlXMLInterface::Base64DecodeExact(strText, vBytes.data(), static_cast<unsigned>(uiExpected)))
    {
        OrlWarning("Vertex edits" + strWhere + ": \"" + szData + "\" does not hold " +
                   std::to_string(nCount) + " entries of " + std::to_string(uiEntryBytes) +
                   " bytes; none were read.\n");
        nCount = 0;
        vBytes.clear();
        return false;
    }
    return true;
}

// Rot(a): the rotation of an axis and angle (degrees); the identity for angle 0 or no axis.
OrlMatrix3 RotationOf(const OrlVec4& vecAxisAngle, float fWeight)
{
    // The weight scales the angle and leaves the axis alone: 90 degrees at weight 0.5 turn by 45.
    const float fDegrees = vecAxisAngle.w * fWeight;
    const OrlVec3 vecAxis(vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z);
    if (fDegrees == 0.0f || vecAxis.LengthSquared() == 0.0f)
    {
        return OrlMatrix3();
    }
    return OrlMatrix3::Rotation(vecAxis, fDegrees);
}
// An orthonormalised frame with every axis: an axis that the orthonormalisation lost (a zero or
// parallel input) is made again from the others, so that the frame can be inverted when a drag is
// captured; a frame with no usable axis, or with values that are not finite, is the identity.
OrlMatrix3 CompleteFrame(const OrlMatrix3& matFrame)
{
    bool abUsable[3];
    int nUsable = 0;
    for (int c = 0; c < 3; ++c)
    {
        const float fLength = matFrame.Column(c).LengthSquared();
        // After the orthonormalisation a good axis has a squared length of about 1 and a lost one
        // about 0, so 0.5 separates them; the finite test also drops infinity.
        abUsable[c] = std::isfinite(fLength) && fLength > 0.5f;
        nUsable += abUsable[c] ? 1 : 0;
    }
    if (nUsable == 3)
    {
        return matFrame;
    }
    if (nUsable == 0)
    {
        return OrlMatrix3();
    }
    OrlVec3 avecAxes[3] = {matFrame.Column(0), matFrame.Column(1), matFrame.Column(2)};
    if (nUsable == 1)
    {
        // A second axis square to the one kept, from the world axis least along it.
        const int nKept = abUsable[0] ? 0 : abUsable[1] ? 1 : 2;
        const OrlVec3& vecKept = avecAxes[nKept];
        // The smallest component of a unit vector is at most about 0.577, so the chosen world axis
        // keeps a length of at least about 0.816 once its part along the kept axis is removed, and
        // the division below stays well away from zero. Example: kept Z = (0, 0, 1) picks world X
        // as axis 0, and the loop further down makes Y = Z x X = (0, 1, 0).
        const float afAlong[3] = {std::fabs(vecKept.x), std::fabs(vecKept.y), std::fabs(vecKept.z)};
        const int nLeast = afAlong[0] <= afAlong[1] && afAlong[0] <= afAlong[2] ? 0
                           : afAlong[1] <= afAlong[2]                           ? 1
                                                                                : 2;
        const OrlVec3 vecWorld(nLeast == 0 ? 1.0f : 0.0f, nLeast == 1 ? 1.0f : 0.0f,
                               nLeast == 2 ? 1.0f : 0.0f);
        OrlVec3 vecSecond = vecWorld - vecKept * vecWorld.Dot(vecKept);
        vecSecond = vecSecond * (1.0f / vecSecond.Length());
        const int nNext = (nKept + 1) % 3;
        avecAxes[nNext] = vecSecond;
        abUsable[nNext] = true;
    }
    // The one axis still missing completes the right-handed frame: X = Y x Z, Y = Z x X, Z = X x Y.
    for (int c = 0; c < 3; ++c)
    {
        if (!abUsable[c])
        {
            avecAxes[c] = avecAxes[(c + 1) % 3].Cross(avecAxes[(c + 2) % 3]);
        }
    }
    const OrlMatrix3 matComplete(avecAxes[0], avecAxes[1], avecAxes[2]);
    for (float f : matComplete.m_afData)
    {
        if (!std::isfinite(f))
        {
            return OrlMatrix3();
        }
    }
    return matComplete;
}
} // namespace

CVertexEditor::CVertexEditor(int nSkin, int nLod) : m_nSkinIndex(nSkin), m_nLod(nLod) {}

// Drops stored edits, custom points and deletions along with the drag, and detaches node and skin.
// InitFromSkin also calls it for an empty skin, so the numbers it was just given go back to 0 as
// well.
void CVertexEditor::Reset()
{
    m_bEdited = false;
    m_nSkinIndex = 0;
    m_nLod = 0;
    m_pNode = nullptr;
    m_pSkin = nullptr;
    m_vVertices.clear();
    m_vWireColours.clear();
    m_vDotColours.clear();
    m_vMoves.clear();
    m_vRotations.clear();
    m_vCustom.clear();
    m_vDeleted.clear();
    m_vOrientations.clear();
    m_vecLiveMove = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecLiveRotation = OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
    m_uiSelectedCount = 0;
    m_uiLastCount = 0;
    // A reset editor ignores drags until the gizmo is placed on it again.
    m_bTransformGuard = true;
    m_fMeshScale = 1.0f;
    m_bSoftSelection = false;
    m_fFalloffDistance = 0.0f;
    m_vecSelectionCentre = OrlVec3(0.0f, 0.0f, 0.0f);
    m_strTitle.clear();
    m_strValues.clear();
}

// Binds the editor to a skin and fits the lists to its vertex count. It returns true just when the
// per-vertex state was rebuilt; an unusable skin, an unchanged count and a mesh grown at its end
// all return false, so false does not mean failure.
bool CVertexEditor::InitFromSkin(CNode* pNode, CSkin* pSkin, int nSkin, int nLod)
{
    m_nSkinIndex = nSkin;
    m_nLod = nLod;
    if (pSkin == nullptr || pSkin->GetNumIndices() == 0 || pSkin->GetNumVertices() == 0)
    {
        Reset();
        return false;
    }
    m_pNode = pNode;
    m_pSkin = pSkin;
    const size_t nCount = pSkin->GetNumVertices();
    // With an unchanged count only positions and frames are refreshed; selection, edits, colours
    // and scale stay. Load sizes m_vVertices to its moves, so a skin with that many vertices comes
    // through here and keeps the loaded edits.
    if (nCount == m_vVertices.size())
    {
        CopyVertexData();
        CacheVertexOrientations();
        return false;
    }

    bool bLost = false;
    const size_t nOld = m_vMoves.size();
    // The recorded count must already equal the skin's, with no more moves than that. With 10
    // recorded and 8 moves, vertices 8 and 9 come in selected at weight 1, and 0 to 7 are
    // deselected.
    if (m_uiLastCount != 0 && m_uiLastCount == pSkin->GetNumVertices() && nCount >= nOld)
    {
        // The mesh grew at its end: the old vertices keep their edits, the new ones come selected so
        // that a drag in progress carries them along.
        m_vVertices.resize(nCount);
        m_vMoves.resize(nCount, OrlVec3(0.0f, 0.0f, 0.0f));
        m_vRotations.resize(nCount, OrlMatrix3());
        m_vDeleted.resize(nCount, 0);
        for (size_t i = 0; i < nCount; ++i)
        {
            m_vVertices[i].m_bSelected = i >= nOld;
            m_vVertices[i].m_fWeight = i >= nOld ? 1.0f : 0.0f;
        }
        // resize fills just the entries it adds; flags that already stood past nOld would
        // otherwise mark new vertices as deleted.
        std::fill(m_vDeleted.begin() + static_cast<std::ptrdiff_t>(nOld), m_vDeleted.end(), 0);
    }
    else
    {
        m_bEdited = false;
        m_vVertices.assign(nCount, SVertex());
        m_vDeleted.assign(nCount, 0);
        if (m_vMoves.size() != nCount || m_vRotations.size() != nCount)
        {
            m_vMoves.assign(nCount, OrlVec3(0.0f, 0.0f, 0.0f));
            m_vRotations.assign(nCount, OrlMatrix3());
        }
        bLost = true;
    }
    ResetColours();
    ComputeMeshScale();
    m_uiLastCount = pSkin->GetNumVertices();
    CopyVertexData();
    CacheVertexOrientations();
    return bLost;
}

void CVertexEditor::ResetColours()
{
    m_vWireColours.assign(m_vVertices.size(), c_vecDark);
    m_vDotColours.assign(m_vVertices.size(), c_vecLight);
}

// Takes the positions as the skin holds them at this moment. If one of the lists does not fit the
// skin, all moves and rotations are reset, while surviving entries of m_vVertices keep their
// selection.
void CVertexEditor::CopyVertexData()
{
    if (m_pSkin == nullptr)
    {
        return;
    }
    const size_t nCount = m_pSkin->GetNumVertices();
    if (m_vVertices.size() != nCount || m_vMoves.size() != nCount || m_vRotations.size() != nCount)
    {
        m_vVertices.resize(nCount);
        m_vMoves.assign(nCount, OrlVec3(0.0f, 0.0f, 0.0f));
        m_vRotations.assign(nCount, OrlMatrix3());
    }
    const CSkinVertex* pVertices = m_pSkin->GetVertices();
    for (size_t i = 0; i < nCount; ++i)
    {
        m_vVertices[i].m_vecPosition = pVertices[i].m_vecPosition;
    }
}

// Tangent, binormal and normal become the X, Y and Z axes of the frame. Call this while the skin
// has its unedited frames: after ApplyRotateEditsToSkin the stored rotation would already be in
// the base and be applied a second time.
void CVertexEditor::CacheVertexOrientations()
{
    if (m_pSkin == nullptr)
    {
        return;
    }
    const size_t nCount = m_pSkin->GetNumVertices();
    const CSkinVertex* pVertices = m_pSkin->GetVertices();
    m_vOrientations.resize(nCount);
    for (size_t i = 0; i < nCount; ++i)
    {
        OrlMatrix3 matFrame(pVertices[i].m_vecTangent, pVertices[i].m_vecBinormal, pVertices[i].m_vecNormal);
        matFrame.OrthoNormalize();
        m_vOrientations[i] = CompleteFrame(matFrame);
    }
}

// Estimates a typical length as the square root of the mean area of ten sampled triangles: a mean
// area of 4 gives 2. m_pSkin must be set, as it is not tested here.
void CVertexEditor::ComputeMeshScale()
{
    const size_t nTriangles = m_pSkin->GetNumIndices() / 3;
    if (nTriangles == 0)
    {
        // Indices but no whole triangle: nothing to measure.
        m_fMeshScale = 1.0f;
        return;
    }
    const unsigned int* pIndices = m_pSkin->GetIndices();
    const CSkinVertex* pVertices = m_pSkin->GetVertices();
    const size_t nVertices = m_pSkin->GetNumVertices();
    float fSum = 0.0f;
    for (size_t k = 0; k < 10; ++k)
    {
        // The stride spreads the samples over the mesh: with 100 triangles they are 0, 27, 54, 81,
        // 8 and so on. With fewer than ten triangles some repeat, and the fixed divisor still
        // matches the ten samples.
        const size_t t = (k * 127) % nTriangles;
        const unsigned int a = pIndices[3 * t];
        const unsigned int b = pIndices[3 * t + 1];
        const unsigned int c = pIndices[3 * t + 2];
        if (a >= nVertices || b >= nVertices || c >= nVertices)
        {
            continue;
        }
        const OrlVec3& p0 = pVertices[a].m_vecPosition;
        const OrlVec3& p1 = pVertices[b].m_vecPosition;
        const OrlVec3& p2 = pVertices[c].m_vecPosition;
        fSum += (p0 - p1).Cross(p2 - p1).Length() * 0.5f;
    }
    m_fMeshScale = std::sqrt(fSum / 10.0f);
}

OrlMatrix3 CVertexEditor::GetBaseTransformForVertex(int nIndex) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vOrientations.size())
    {
        return OrlMatrix3();
    }
    return m_vOrientations[static_cast<size_t>(nIndex)];
}

// Adds to the positions already in the skin rather than setting them, so a second call without
// fresh positions moves everything twice.
void CVertexEditor::ApplyEditsToSkin()
{
    if (m_pSkin == nullptr)
    {
        return;
    }
    const size_t nCount = std::min<size_t>(m_pSkin->GetNumVertices(), m_vVertices.size());
    const size_t nMoves = std::min(m_vMoves.size(), nCount);
    const size_t nFrames = std::min(m_vOrientations.size(), nMoves);
    CSkinVertex* pVertices = m_pSkin->GetVertices();
    // Stored moves in each vertex's base frame (the identity past the cached frames).
    for (size_t i = 0; i < nFrames; ++i)
    {
        OrlVec3& vecPosition = pVertices[i].m_vecPosition;
        vecPosition = vecPosition + m_vOrientations[i] * m_vMoves[i];
    }
    for (size_t i = nFrames; i < nMoves; ++i)
    {
        pVertices[i].m_vecPosition = pVertices[i].m_vecPosition + m_vMoves[i];
    }
    // The drag in progress, weighted; nothing to add while none is.
    if (m_vecLiveMove.x != 0.0f || m_vecLiveMove.y != 0.0f || m_vecLiveMove.z != 0.0f)
    {
        for (size_t i = 0; i < nCount; ++i)
        {
            OrlVec3& vecPosition = pVertices[i].m_vecPosition;
            // The live move is in world space, so no base frame is applied: (4, 0, 0) at weight
            // 0.25 adds (1, 0, 0).
            vecPosition = vecPosition + m_vecLiveMove * m_vVertices[i].m_fWeight;
        }
    }
}

void CVertexEditor::ApplyRotateEditsToSkin()
{
    if (m_pSkin == nullptr)
    {
        return;
    }
    const size_t nCount = std::min<size_t>(m_pSkin->GetNumVertices(), m_vVertices.size());
    const bool bLive = m_vecLiveRotation.w != 0.0f;
    const OrlMatrix3 matIdentity;
    CSkinVertex* pVertices = m_pSkin->GetVertices();
    for (size_t i = 0; i < nCount; ++i)
    {
        const OrlMatrix3& matBase = i < m_vOrientations.size() ? m_vOrientations[i] : matIdentity;
        // The normal is the image of the Z axis under live x base x stored: the stored rotation turns
        // the vertex within its base frame, the live one in world space.
        const OrlVec3 vecStoredZ =
            i < m_vRotations.size() ? m_vRotations[i].Column(2) : OrlVec3(0.0f, 0.0f, 1.0f);
        OrlVec3 vecNormal = matBase * vecStoredZ;
        if (bLive)
        {
            vecNormal = RotationOf(m_vecLiveRotation, m_vVertices[i].m_fWeight) * vecNormal;
        }
        CSkinVertex& sVertex = pVertices[i];
        // Two cross products make the tangent square to the new normal while keeping its old
        // direction as far as possible; the old tangent has to be read before it is overwritten. N
        // = (0, 0, 1) and T = (1, 0, 1) give B = (0, 1, 0) and T = (1, 0, 0). The results are not
        // normalised.
        const OrlVec3 vecBinormal = vecNormal.Cross(sVertex.m_vecTangent);
        sVertex.m_vecNormal = vecNormal;
        sVertex.m_vecBinormal = vecBinormal;
        sVertex.m_vecTangent = vecBinormal.Cross(vecNormal);
    }
}

// Starts nothing: it reports whether a node and a skin are attached.
bool CVertexEditor::StartManipulating() const
{
    return m_pNode != nullptr && m_pSkin != nullptr;
}

// Replaces the live drag instead of adding to it, so the caller passes the whole offset since the
// last capture each time. While the guard is set, nothing changes and false is returned.
bool CVertexEditor::Transform(const OrlVec3& vecMove, const OrlVec4& vecRotation)
{
    if (m_bTransformGuard)
    {
        return false;
    }
    m_bEdited = true;
    m_vecLiveMove = vecMove;
    m_vecLiveRotation = vecRotation;
    UpdateVertexString();
    return true;
}

// Folds the live drag into the stored edits, then clears it; leaving it set would make the next
// Apply call count the drag twice. Vertices without a positive weight are skipped.
void CVertexEditor::CaptureEdits()
{
    if (m_pSkin == nullptr)
    {
        return;
    }
    const size_t nCount = std::min({m_vVertices.size(), m_vMoves.size(), m_vRotations.size()});
    for (size_t i = 0; i < nCount; ++i)
    {
        const float fWeight = m_vVertices[i].m_fWeight;
        if (!(fWeight > 0.0f))
        {
            continue;
        }
        const OrlMatrix3 matBase = GetBaseTransformForVertex(static_cast<int>(i));
        OrlMatrix3 matInverse = matBase;
        if (!matInverse.Invert())
        {
            matInverse = OrlMatrix3();
        }
        // The weighted live move in world space, taken into the vertex's base frame; the live rotation
        // turned into the base frame so that base x stored rotation gives the frame shown in the drag.
        m_vMoves[i] = m_vMoves[i] + matInverse * (m_vecLiveMove * fWeight);
        const OrlMatrix3 matLive = RotationOf(m_vecLiveRotation, fWeight);
        m_vRotations[i] = matInverse * matLive * matBase * m_vRotations[i];
    }
    m_vecLiveMove = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecLiveRotation = OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
}

// Flags the selected vertices instead of removing them, so indices into the lists and the skin
// stay the same. Clearing selection and weight keeps a drag from moving them.
void CVertexEditor::Delete()
{
    bool bDeleted = false;
    for (size_t i = 0; i < m_vVertices.size(); ++i)
    {
        SVertex& sVertex = m_vVertices[i];
        if (!sVertex.m_bSelected)
        {
            continue;
        }
        // A document may have left the flag list shorter than the skin: it grows with zeros.
        if (i >= m_vDeleted.size())
        {
            m_vDeleted.resize(i + 1, 0);
        }
        m_vDeleted[i] = 1;
        sVertex.m_bSelected = false;
        sVertex.m_fWeight = 0.0f;
        bDeleted = true;
    }
    // Deletions are edits too: without the flag they would not be saved with the document.
    if (bDeleted)
    {
        m_bEdited = true;
    }
}

void CVertexEditor::AddCustomVertex(const OrlVec2& vecSurfacePoint)
{
    if (m_pSkin == nullptr)
    {
        return;
    }
    m_bEdited = true;
    // The place in this list identifies the point: its deletion flag is looked up at m_uiLastCount
    // plus that place, so entries must not be reordered.
    m_vCustom.push_back(vecSurfacePoint);
}

void CVertexEditor::ClearSelectedEdits()
{
    const size_t nCount = std::min({m_vVertices.size(), m_vMoves.size(), m_vRotations.size()});
    for (size_t i = 0; i < nCount; ++i)
    {
        if (m_vVertices[i].m_bSelected)
        {
            // Zero weight also takes the vertex out of a drag in progress, although it stays
            // selected.
            m_vVertices[i].m_fWeight = 0.0f;
            m_vMoves[i] = OrlVec3(0.0f, 0.0f, 0.0f);
            m_vRotations[i] = OrlMatrix3();
        }
    }
}

// Fills with zero moves and identities instead of emptying, so the list lengths keep matching the
// skin. Custom points, deletions and weights are untouched.
void CVertexEditor::ClearAllEdits()
{
    std::fill(m_vMoves.begin(), m_vMoves.end(), OrlVec3(0.0f, 0.0f, 0.0f));
    std::fill(m_vRotations.begin(), m_vRotations.end(), OrlMatrix3());
    m_vecLiveMove = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecLiveRotation = OrlVec4(0.0f, 0.0f, 0.0f, 0.0f);
}

bool CVertexEditor::IsDeleted(unsigned int uiIndex) const
{
    // An index past the flags counts as not deleted, and so does a loaded byte other than 1.
    return uiIndex < m_vDeleted.size() && m_vDeleted[uiIndex] == 1;
}

void CVertexEditor::FilloutCustomVertices(std::vector<double>& vPoints, float fScale, float fLimit) const
{
    for (size_t i = 0; i < m_vCustom.size(); ++i)
    {
        const OrlVec2& vecPoint = m_vCustom[i];
        // With m_uiLastCount 100, custom point 2 has flag 102. A deleted point appends a copy of
        // the first pair, so it still takes a slot without adding a new position; in an empty list
        // it adds nothing.
        if (IsDeleted(static_cast<unsigned int>(m_uiLastCount + i)))
        {
            if (vPoints.size() >= 2)
            {
                // Read both before appending: the append may move the list.
                const double dX = vPoints[0];
                const double dY = vPoints[1];
                vPoints.push_back(dX);
                vPoints.push_back(dY);
            }
        }
        else if (vecPoint.y < fLimit)
        {
            vPoints.push_back(static_cast<double>(vecPoint.x * fScale));
            vPoints.push_back(static_cast<double>(vecPoint.y));
        }
    }
}

bool CVertexEditor::Save(OrlXMLInterface* pXml) const
{
    if (pXml == nullptr)
    {
        return false;
    }
    bool bOk = true;
    const auto WriteBlock =
        [&](const char* szCount, const char* szData, size_t nCount, const void* pData, size_t uiEntryBytes)
    {
        // An empty list writes neither element; Load reads the missing count as 0.
        if (nCount == 0)
        {
            return;
        }
        // bOk stands last so that the write still happens after an earlier failure, and the
        // failure is remembered.
        bOk = pXml->WriteInt(szCount, static_cast<int>(nCount)) && bOk;
        bOk = pXml->WriteData(szData, static_cast<const char*>(pData),
                              static_cast<unsigned>(nCount * uiEntryBytes)) &&
              bOk;
    };
    // Each entry is the little-endian memory image of its floats: a rotation in the matrix's storage order.
    std::vector<float> vMoves;
    vMoves.reserve(m_vMoves.size() * 3);
    for (const OrlVec3& vec : m_vMoves)
    {
        vMoves.insert(vMoves.end(), {vec.x, vec.y, vec.z});
    }
    std::vector<float> vRotations;
    vRotations.reserve(m_vRotations.size() * 9);
    for (const OrlMatrix3& mat : m_vRotations)
    {
        vRotations.insert(vRotations.end(), mat.Data(), mat.Data() + 9);
    }
    std::vector<float> vCustom;
    vCustom.reserve(m_vCustom.size() * 2);
    for (const OrlVec2& vec : m_vCustom)
    {
        vCustom.insert(vCustom.end(), {vec.x, vec.y});
    }
    WriteBlock("NumEdits", "VertexMoves", m_vMoves.size(), vMoves.data(), c_uiMoveBytes);
    WriteBlock("NumRotates", "VertexRotates", m_vRotations.size(), vRotations.data(), c_uiRotationBytes);
    WriteBlock("NumCustom", "CustomVerts", m_vCustom.size(), vCustom.data(), c_uiCustomBytes);
    WriteBlock("NumDeleted", "Deleted", m_vDeleted.size(), m_vDeleted.data(), c_uiDeletedBytes);
    bOk = pXml->WriteInt("m_uiLastCount", static_cast<int>(m_uiLastCount)) && bOk;
    return bOk;
}

// Replaces the stored lists. Each block is converted before the next is read, because all share
// vBytes and FloatAt looks into whatever it holds at the time.
void CVertexEditor::Load(OrlXMLInterface* pXml, const std::string& strOwner)
{
    if (pXml == nullptr)
    {
        return;
    }
    int nCount = 0;
    std::vector<char> vBytes;
    const auto FloatAt = [&vBytes](size_t uiIndex)
    {
        float f = 0.0f;
        std::memcpy(&f, vBytes.data() + uiIndex * sizeof(float), sizeof(float));
        return f;
    };

    ReadCountedBlock(pXml, "NumEdits", "VertexMoves", c_uiMoveBytes, strOwner, nCount, vBytes);
    m_vMoves.assign(static_cast<size_t>(nCount), OrlVec3(0.0f, 0.0f, 0.0f));
    for (size_t i = 0; i < m_vMoves.size(); ++i)
    {
        m_vMoves[i] = OrlVec3(FloatAt(3 * i), FloatAt(3 * i + 1), FloatAt(3 * i + 2));
    }

    ReadCountedBlock(pXml, "NumRotates", "VertexRotates", c_uiRotationBytes, strOwner, nCount, vBytes);
    m_vRotations.assign(static_cast<size_t>(nCount), OrlMatrix3());
    for (size_t i = 0; i < m_vRotations.size(); ++i)
    {
        for (int k = 0; k < 9; ++k)
        {
            m_vRotations[i][k] = FloatAt(9 * i + static_cast<size_t>(k));
        }
    }

    ReadCountedBlock(pXml, "NumCustom", "CustomVerts", c_uiCustomBytes, strOwner, nCount, vBytes);
    m_vCustom.assign(static_cast<size_t>(nCount), OrlVec2(0.0f, 0.0f));
    for (size_t i = 0; i < m_vCustom.size(); ++i)
    {
        m_vCustom[i] = OrlVec2(FloatAt(2 * i), FloatAt(2 * i + 1));
    }

    ReadCountedBlock(pXml, "NumDeleted", "Deleted", c_uiDeletedBytes, strOwner, nCount, vBytes);
    m_vDeleted.assign(vBytes.begin(), vBytes.end());

    // A missing element keeps the current count; a negative one becomes 0 instead of wrapping to a
    // huge unsigned number.
    const int nLastCount = pXml->ReadInt("m_uiLastCount", static_cast<int>(m_uiLastCount));
    m_uiLastCount = nLastCount < 0 ? 0u : static_cast<unsigned int>(nLastCount);

    // Rotations are paired with moves by index, so a list of another length is dropped whole: 5
    // moves and 4 rotations leave 5 identities.
    if (m_vRotations.size() != m_vMoves.size())
    {
        m_vRotations.assign(m_vMoves.size(), OrlMatrix3());
    }
    m_vVertices.resize(m_vMoves.size());
    m_vWireColours.resize(m_vMoves.size(), c_vecDark);
    m_vDotColours.resize(m_vMoves.size(), c_vecLight);
    m_bEdited = true;
}
