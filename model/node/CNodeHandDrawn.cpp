// Hand-drawn nodes: the drawn stroke, its fitted control points, their edits, resampling, the start
// frame taken from the parent, and the free-hand bends.
#include "model/node/CNode.h"

#include "model/node/CNodeDocumentData.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The longest list a document may give for a stroke or a curve.
constexpr int kMaxHandDrawnPoints = 1 << 20;

// a brought into 0..1 by whole turns: values above 1 lose turns until they are at most 1, values below
// 0 gain turns until they are at least 0 (so 1 stays 1). Not finite: 0.
float WrapAnglePercent(float a)
{
    if (!std::isfinite(a))
        return 0.0f;
    // For 2.3 the excess is 1.3, rounded up to 2 turns, leaving 0.3. For 2.0 it is exactly 1,
    // leaving 1.0 rather than 0.
    if (a > 1.0f)
        return a - std::ceil(a - 1.0f);
    // -0.3 gains one turn and becomes 0.7; -2.25 gains three and becomes 0.75; -1 becomes 0.
    if (a < 0.0f)
        return a + std::ceil(-a);
    return a;
}

// Whether nIndex names an entry of a control point's list; a warning naming the node when it does not.
template <typename T>
bool HasEntry(const std::vector<T>& vList, int nIndex, const char* szWhat, const std::string& strNode)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (nIndex >= 0 && static_cast<size_t>(nIndex) < vList.size())
        return true;
    OrlWarning("Node %s: control point %d has no %s entry to edit.\n", strNode.c_str(), nIndex, szWhat);
    return false;
}

// Writes the entries as raw memory, so T must be a plain type without pointers, and its layout is
// part of the document format.
template <typename T>
void WriteList(OrlXMLInterface* pXml, const char* szCount, const char* szData, const std::vector<T>& vList)
{
    pXml->WriteInt(szCount, static_cast<int>(vList.size()));
    WriteNodeData(pXml, szData, vList.data(), vList.size() * sizeof(T));
}

// Reads a list written by WriteList; a count beyond the cap or data of another size loads an empty list
// with a warning naming the node.
template <typename T>
void ReadList(const OrlXMLInterface* pXml, const char* szCount, const char* szData, std::vector<T>& vList,
              const std::string& strNode)
{
    // Emptied first, so every early return below leaves an empty list and not the old entries.
    vList.clear();
    const int nCount = pXml->ReadInt(szCount, 0);
    if (nCount == 0)
        return;
    // Stands before the allocation, so a damaged count cannot ask for more than 1048576 entries.
    if (nCount < 0 || nCount > kMaxHandDrawnPoints)
    {
        OrlWarning("Node %s: hand-drawn %s is out of range; the list is empty.\n", strNode.c_str(), szCount);
        return;
    }
    // Read aside and swapped in at the end, so a failed read does not leave half-filled entries in
    // the caller's list.
    std::vector<T> vRead(static_cast<size_t>(nCount));
    if (ReadNodeData(pXml, szData, vRead.data(), vRead.size() * sizeof(T)) != EDataRead::OK)
    {
        OrlWarning("Node %s: hand-drawn %s is missing or does not match its count; the list is empty.\n",
                   strNode.c_str(), szData);
        return;
    }
    vList.swap(vRead);
}
} // namespace

// --- Record and start frame ------------------------------------------------------------------------------

void CNode::KillModelControlPoints()
{
    // Does nothing when the node has no model host. Methods that replace the record or change the
    // curve's points call it, so that no control points of the old curve stay behind.
    if (CNodeModelHost* pModel = GeneratorModelHost())
        pModel->KillControlPoints(this, true);
}

// The position and orientation are both input and output: they go in as the starting values and
// change only on success. Callers fill them with their fallback first and may then ignore the
// result.
bool CNode::ComputeParentAnchor(int nAnchorIndex, unsigned int uiSeedId, OrlVec3& vecPosition,
                                OrlMatrix3& matOrientation)
{
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
        return false;
    // Works on copies so that a parent that writes part of its answer and then fails does not
    // disturb the caller's values.
    OrlVec3 vecAnchor = vecPosition;
    OrlMatrix3 matAnchor = matOrientation;
    OrlMatrix3 matAttachment(true);
    float fStartDistance = 0.0f;
    float fRadiusLimit = 0.0f;
    if (!pParent->ComputeAnchorPoint(m_fAbsoluteStartPercent, m_fAngleStartPercent, nAnchorIndex, vecAnchor,
                                     matAnchor, matAttachment, fStartDistance, fRadiusLimit, nullptr,
                                     uiSeedId, m_pGenerator, true))
        return false;
    vecPosition = vecAnchor;
    matOrientation = matAnchor;
    return true;
}

// Needs an existing record. Start, frame and inverse are set in one place because the fit relies
// on the inverse belonging to the frame.
void CNode::SetHandDrawnStartFrame(const OrlVec3& vecPosition, const OrlMatrix3& matOrientation)
{
    m_pHandDrawn->m_vecStartPos = vecPosition;
    m_pHandDrawn->m_matStart = matOrientation;
    OrlMatrix3 matInverse = matOrientation;
    // Inverts the copy in place. With the identity as fallback, points are still moved relative to
    // the start but no longer turned.
    if (!matInverse.Invert())
    {
        OrlWarning("Node %s: the hand-drawn start frame cannot be inverted; its inverse is the identity.\n",
                   GetName().c_str());
        matInverse = OrlMatrix3(true);
    }
    m_pHandDrawn->m_matStartInverse = matInverse;
}

void CNode::SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                         bool /*bFlag*/)
{
    if (!bOn)
    {
        CeaseBeingHandDrawn();
        return;
    }
    // A node that is already hand-drawn keeps its record, and the new start, frame and fit are
    // ignored. StubHandDrawn, by contrast, replaces the record.
    if (m_pHandDrawn != nullptr)
        return;
    // Checked before the record is made, so a failure does not leave the node half converted; the
    // parent's size is needed below.
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        OrlWarning("Node %s has no parent node and cannot be hand-drawn.\n", GetName().c_str());
        return;
    }
    m_pHandDrawn = std::make_unique<SHandDrawnData>();
    SetHandDrawnStartFrame(vecStart, matFrame * ComputeHandDrawnStartOrientation());
    m_pHandDrawn->m_fControlPointScalar = fCurveFit;
    // Remembers the parent's size at the time of drawing, against which later control-point
    // offsets are scaled.
    m_pHandDrawn->m_fStartSizeScalar = pParent->GetEffectiveSizeScalar();
}

bool CNode::CeaseBeingHandDrawn()
{
    if (m_pHandDrawn == nullptr)
        return false;
    // The record goes first, so the node no longer counts as hand-drawn while the model drops its
    // control points.
    m_pHandDrawn.reset();
    KillModelControlPoints();
    // Turns the forces property back on, whatever it was set to before.
    if (m_pCommonProperties != nullptr && m_pCommonProperties->m_pAllowForces != nullptr)
        m_pCommonProperties->m_pAllowForces->SetAsBool(true);
    return true;
}

void CNode::SetHandDrawnWrapAroundPoint(const OrlVec3& vecPoint, float fValue, const OrlVec3& vecVector)
{
    if (m_pHandDrawn == nullptr)
        return;
    m_pHandDrawn->m_vecWrapAroundPoint = vecPoint;
    m_pHandDrawn->m_fWrapAroundValue = fValue;
    m_pHandDrawn->m_vecWrapAroundVector = vecVector;
    // Tells a set of wrap-around values from an untouched record. The values last as long as this
    // record; LoadHandDrawn builds its new one without them.
    m_pHandDrawn->m_bWrapAround = true;
}

void CNode::StubHandDrawn(const OrlVec3& vecStart, float fCurveFit, const OrlVec3& vecDirection)
{
    // Tested before anything is dropped, so a node without a parent keeps the stroke it has.
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        OrlWarning("Node %s has no parent node; no hand-drawn stub is made.\n", GetName().c_str());
        return;
    }
    KillModelControlPoints();
    m_pHandDrawn = std::make_unique<SHandDrawnData>();

    // A parent that gives no anchor leaves the stub at the start with an upright frame.
    OrlVec3 vecAnchor = vecStart;
    OrlMatrix3 matAnchor(true);
    OrlMatrix3 matAttachment(true);
    float fStartDistance = 0.0f;
    // Receives the radius limit of the anchor; the 1 stays if the parent does not supply one.
    float fWidth = 1.0f;
    pParent->ComputeAnchorPoint(m_fAbsoluteStartPercent, m_fAngleStartPercent, -1, vecAnchor, matAnchor,
                                matAttachment, fStartDistance, fWidth, nullptr, m_uiSeedId, m_pGenerator,
                                true);
    SetHandDrawnStartFrame(vecAnchor, matAnchor);
    m_pHandDrawn->m_fStartSizeScalar = pParent->GetEffectiveSizeScalar();
    const float fResampleScalar = GetResampleCurveFitScalar();
    m_pHandDrawn->m_fControlPointScalar = fResampleScalar != 0.0f ? fCurveFit / fResampleScalar : fCurveFit;

    // The simple stub, used when the parent's generator is at level 0: straight along z, three
    // times the start size, so 6 units for a size of 2.
    OrlVec3 vecStub(0.0f, 0.0f, 3.0f * m_pHandDrawn->m_fStartSizeScalar);
    const CNodeHost* pParentGenerator = CNode::HostOf(pParent->GetGenerator());
    if (pParentGenerator == nullptr || pParentGenerator->GetLevel() != 0)
    {
        // Five widths, or two widths plus a twentieth of the parent's size if that is longer.
        // Width 1 gives 12 for a parent of size 200, and 5 for one of size 20.
        const float fLength = std::max(5.0f * fWidth, 2.0f * fWidth + 0.05f * pParent->GetSize());
        OrlVec3 vecNormal = (vecAnchor - vecStart).Cross(matAnchor * OrlVec3::kUnitZ);
        // Must be of unit length, or the projection below would take away the wrong amount.
        vecNormal.Normalize();
        // Removes the part of the direction along the normal and reverses the rest, which keeps
        // the stub in the plane of the anchor's z axis and the offset from the start. With normal
        // (0, 1, 0), direction (0.6, 0.8, 0) becomes (-0.6, 0, 0).
        vecStub = -(vecDirection - vecNormal * vecNormal.Dot(vecDirection));
        vecStub.Normalize();
        vecStub = vecStub * fLength;
    }
    // On a subdivision parent the stroke begins at the given start; the start frame set above
    // still uses the anchor.
    const OrlVec3 vecOrigin = pParent->IsSubDivNode() ? vecStart : vecAnchor;
    constexpr int kStubPoints = 20;
    std::vector<OrlVec3> vPoints;
    vPoints.reserve(kStubPoints);
    // Dividing by one less than the count puts the first point on the origin and the last exactly
    // at the stub's end.
    for (int k = 0; k < kStubPoints; ++k)
        vPoints.push_back(vecOrigin +
                          vecStub * (static_cast<float>(k) / static_cast<float>(kStubPoints - 1)));
    // Comes last because the fit reads the start frame set above.
    SetHandDrawnData(vPoints, GetCurveFitForNewHandDrawnObjects(), GetPointStyleForNewHandDrawnObjects());
}

bool CNode::GetNearestHandDrawnOriginationPercents(const OrlVec3& /*vecPoint*/, float& fPercent,
                                                   float& fAnglePercent, ESeedRequirements& eRequirements,
                                                   const OrlVec3& /*vecFirstAxis*/,
                                                   const OrlVec3& /*vecSecondAxis*/,
                                                   const OrlVec3& /*vecThirdAxis*/)
{
    // Gives the answer for "no place found": both percents at -1, no seed requirement and a false
    // result.
    fPercent = -1.0f;
    fAnglePercent = -1.0f;
    eRequirements = SEED_REQUIREMENT_NONE;
    return false;
}

void CNode::ResetHandDrawn()
{
    if (m_pHandDrawn == nullptr)
        return;
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        OrlWarning("Node %s has no parent node; its hand-drawn start frame is kept.\n", GetName().c_str());
        return;
    }
    // The present frame is the fallback for both branches below.
    OrlVec3 vecStart = m_pHandDrawn->m_vecStartPos;
    OrlMatrix3 matStart = m_pHandDrawn->m_matStart;
    // In this mode the node starts where its parent does, so its percents go to 0 and the parent's
    // own start frame is taken over.
    if (m_bParentGeneration.load())
    {
        m_fAbsoluteStartPercent = 0.0f;
        SetRelativeStartPercent(0.0f);
        m_fAngleStartPercent = 0.0f;
        vecStart = pParent->GetStartPosition();
        matStart = pParent->m_matStartOrientation;
    }
    else
    {
        // The offset is made part of the stored percent, then held to the parent's length: 0.9
        // with an offset of 0.3 ends at 1.
        float fPercent = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
        fPercent = fPercent < 0.0f ? 0.0f : (fPercent > 1.0f ? 1.0f : fPercent);
        // Comes after the clamp because NaN passes both comparisons unchanged.
        if (!std::isfinite(fPercent))
            fPercent = 0.0f;
        m_fAbsoluteStartPercent = fPercent;
        SetRelativeStartPercent(fPercent);
        // The angle goes round instead of stopping at the end: 0.9 with an offset of 0.3 becomes
        // about 0.2.
        m_fAngleStartPercent = WrapAnglePercent(m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION));
        // A parent that gives no anchor keeps the frame the stroke was drawn in.
        ComputeParentAnchor(-1, m_uiSeedId, vecStart, matStart);
    }
    SetHandDrawnStartFrame(vecStart, matStart);
    // The old stroke and its curve were made for the frame just replaced, so both go.
    // SetHandDrawnData fills them again.
    m_pHandDrawn->m_vHandDrawnPoints.clear();
    m_pHandDrawn->m_cSpline.SetPoints({});
}

// --- Stroke and fit --------------------------------------------------------------------------------------

void CNode::FitHandDrawnStroke(float fCurveFit, int nStyle)
{
    // Callers must have checked that the record exists.
    SHandDrawnData& sRecord = *m_pHandDrawn;
    std::vector<OrlVec3> vLocal;
    vLocal.reserve(sRecord.m_vHandDrawnPoints.size());
    // Carries the stroke into the start frame: with the start at (1, 0, 0) and an identity frame,
    // (3, 0, 0) becomes (2, 0, 0). The stored stroke itself is not changed.
    for (const OrlVec3& vecPoint : sRecord.m_vHandDrawnPoints)
        vLocal.push_back(sRecord.m_matStartInverse * (vecPoint - sRecord.m_vecStartPos));
    const auto eStyle = static_cast<CPointSpline::EPointStyle>(nStyle);
    // The generator is tested first because the host is used without a check of its own.
    const bool bUprightStart = m_pGenerator != nullptr && GeneratorHost()->GetLevel() == 1;
    sRecord.m_cSpline.Fit(vLocal, fCurveFit, eStyle, bUprightStart);
    // Sized after the fit, which decides how many points there are. Every point gets the same
    // style, so styles set one by one do not survive a new fit.
    sRecord.m_vControlPointStyles.assign(sRecord.m_cSpline.GetPoints().size(), eStyle);
}

void CNode::SetHandDrawnData(const std::vector<OrlVec3>& vPoints, float fCurveFit, int nPointStyle)
{
    if (m_pHandDrawn == nullptr)
        return;
    // Divided out here because ResampleHandDrawn multiplies it back in: a fit of 2 with a scalar
    // of 4 is stored as 0.5 and resamples with 2. A zero scalar leaves the fit undivided.
    const float fResampleScalar = GetResampleCurveFitScalar();
    m_pHandDrawn->m_fControlPointScalar =
        fResampleScalar != 0.0f ? fCurveFit * (1.0f / fResampleScalar) : fCurveFit;
    // The stroke is kept as given, which lets it be fitted again later with other settings.
    m_pHandDrawn->m_vHandDrawnPoints = vPoints;
    FitHandDrawnStroke(m_pHandDrawn->m_fControlPointScalar, nPointStyle);
    MarkFrameAsDirty();
}

void CNode::GetHandDrawnPoints(std::vector<OrlVec3>& vPoints)
{
    // Leaves the caller's list untouched when the node is not hand-drawn.
    if (m_pHandDrawn != nullptr)
        vPoints = m_pHandDrawn->m_vHandDrawnPoints;
}

void CNode::GetHandDrawnPointsInCurrentSpace(std::vector<OrlVec3>& vPoints)
{
    if (m_pHandDrawn == nullptr)
        return;
    if (GetNodeParent() == nullptr)
    {
        OrlWarning("Node %s has no parent node; its stroke cannot be carried to the parent's frame.\n",
                   GetName().c_str());
        return;
    }
    const SHandDrawnData& sRecord = *m_pHandDrawn;
    // A parent that gives no anchor leaves the stroke where it was drawn.
    OrlVec3 vecAnchor = sRecord.m_vecStartPos;
    OrlMatrix3 matAnchor = sRecord.m_matStart;
    // Starts from the stored frame, so with a proper inverse the two transforms below cancel out
    // if the parent fails.
    ComputeParentAnchor(-1, m_uiSeedId, vecAnchor, matAnchor);
    // Cleared only after the checks, so an early return keeps what the caller passed in.
    vPoints.clear();
    vPoints.reserve(sRecord.m_vHandDrawnPoints.size());
    // Each point goes into the drawn frame and out through the parent's present one. With identity
    // frames, start (1, 0, 0) and anchor (5, 0, 0), the point (3, 0, 0) lands on (7, 0, 0).
    for (const OrlVec3& vecPoint : sRecord.m_vHandDrawnPoints)
        vPoints.push_back(matAnchor * (sRecord.m_matStartInverse * (vecPoint - sRecord.m_vecStartPos)) +
                          vecAnchor);
}

void CNode::ResampleHandDrawn()
{
    // There must be a stroke to fit again and a spine already computed from the record.
    if (m_pHandDrawn == nullptr || m_pHandDrawn->m_vHandDrawnPoints.empty() ||
        !m_pHandDrawn->m_bSpineComputed)
        return;
    KillModelControlPoints();
    SHandDrawnData& sRecord = *m_pHandDrawn;
    // Normally the old stroke is fitted again. With this flag the stroke is first redrawn from the
    // edited control points, so that the edits are not lost in the new fit.
    if (sRecord.m_bForceNewPoints)
    {
        const std::vector<OrlVec3> vControl = sRecord.m_cSpline.GetPoints();
        const size_t n = vControl.size();
        if (n < 2)
            return;
        const OrlMatrix3 matNode = m_matStartOrientation * ComputeHandDrawnStartOrientation();
        OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
        OrlMatrix3 matAnchor(true);
        // If the parent gives no anchor, the origin and the identity set above are used.
        ComputeParentAnchor(m_nAnchorIndex, 0, vecAnchor, matAnchor);
        // Offsets count only when there is one for each point; a list of another length cannot be
        // matched up and is ignored.
        const bool bOffsets = sRecord.m_vControlPointOffsets.size() == n;
        std::vector<OrlVec3> vMoved(n);
        for (size_t i = 0; i < n; ++i)
        {
            const OrlVec3 vecPoint = bOffsets ? vControl[i] + sRecord.m_vControlPointOffsets[i] : vControl[i];
            vMoved[i] = matNode * vecPoint + vecAnchor;
        }
        // The offsets are now part of the moved points; keeping them would apply them a second
        // time.
        sRecord.m_vControlPointOffsets.clear();
        CPointSpline cMoved;
        cMoved.SetPoints(vMoved);
        // Samples the moved curve with as many points as the old stroke had and overwrites that
        // stroke.
        cMoved.ComputeCurve(static_cast<int>(sRecord.m_vHandDrawnPoints.size()), sRecord.m_vHandDrawnPoints);
        // Must precede the fit below, which takes the new stroke back into this frame.
        SetHandDrawnStartFrame(vecAnchor, matAnchor * ComputeHandDrawnStartOrientation());
        // Good for one resampling; ForceNewPointsWhenResampled has to be called again for the
        // next.
        sRecord.m_bForceNewPoints = false;
    }
    FitHandDrawnStroke(sRecord.m_fControlPointScalar * GetResampleCurveFitScalar(), GetResamplePointStyle());
    MarkFrameAsDirty();
}

bool CNode::ForceNewPointsWhenResampled()
{
    if (m_pHandDrawn == nullptr)
        return false;
    // Just sets the request; nothing moves until ResampleHandDrawn runs.
    m_pHandDrawn->m_bForceNewPoints = true;
    return true;
}

// --- Control-point edits ---------------------------------------------------------------------------------

bool CNode::FitPointToMesh(OrlVec3& /*vecPoint*/, const OrlMatrix3& /*matFrame*/, float /*fRadius*/)
{
    // Reports that no fit was made and leaves the point as it was.
    return false;
}

void CNode::RecordControlPointOffset(int nIndex, const OrlVec3& vecOffset)
{
    // The entry must already exist: this edits the list but does not lengthen it.
    if (m_pHandDrawn == nullptr ||
        !HasEntry(m_pHandDrawn->m_vControlPointOffsets, nIndex, "offset", GetName()))
        return;
    // Stores the offset as if the node still had its size from drawing time. Start size 2 and
    // present size 4 give a factor of 2, so an offset of 10 is stored as 5. A zero start size is
    // left out of the ratio, and a ratio of 0 stores a zero offset.
    float fScale = GetEffectiveSizeScalar();
    if (m_pHandDrawn->m_fStartSizeScalar != 0.0f)
        fScale /= m_pHandDrawn->m_fStartSizeScalar;
    if (fScale != 0.0f)
        fScale = 1.0f / fScale;
    m_pHandDrawn->m_vControlPointOffsets[static_cast<size_t>(nIndex)] = vecOffset * fScale;
}

void CNode::RecordControlPointStyle(int nIndex, int nStyle)
{
    if (m_pHandDrawn == nullptr || !HasEntry(m_pHandDrawn->m_vControlPointStyles, nIndex, "style", GetName()))
        return;
    // Changes the record alone: the curve is not fitted again, which would reset the styles, and
    // the frame is not marked dirty here.
    m_pHandDrawn->m_vControlPointStyles[static_cast<size_t>(nIndex)] =
        static_cast<CPointSpline::EPointStyle>(nStyle);
}

int CNode::GetHighestControlPointRank() const
{
    // The last valid index, so an empty curve gives -1 just as a missing record does.
    return m_pHandDrawn != nullptr ? static_cast<int>(m_pHandDrawn->m_cSpline.GetPoints().size()) - 1 : -1;
}

void CNode::AccumulateControlPointsForDeletion(int nIndex)
{
    if (m_pHandDrawn == nullptr)
        return;
    const int n = static_cast<int>(m_pHandDrawn->m_cSpline.GetPoints().size());
    std::vector<bool>& vMarks = m_pHandDrawn->m_vbMarkedForDeletion;
    // Marks from earlier calls are kept and new places start unmarked, so several points can be
    // gathered before DeleteAccumulatedControlPoints runs.
    vMarks.resize(static_cast<size_t>(n), false);
    // Three points go at a time, so a curve of four or fewer is refused. The message is dropped
    // when there is no application object to print it.
    if (n < 5)
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning> The last two control points cannot be deleted (delete the node instead).\n");
        return;
    }
    if (nIndex < 0 || nIndex >= n)
        return;
    // Marks the point with its two neighbours, shifted inwards at the ends. Of 7 points, index 3
    // marks 2 to 4, index 0 marks 0 to 2 and index 6 marks 4 to 6.
    const int nFirst = nIndex == 0 ? 0 : (nIndex == n - 1 ? n - 3 : nIndex - 1);
    for (int i = nFirst; i < nFirst + 3; ++i)
        vMarks[static_cast<size_t>(i)] = true;
}

void CNode::AddControlPointAfter(int nIndex)
{
    if (m_pHandDrawn == nullptr)
        return;
    KillModelControlPoints();
    SHandDrawnData& sRecord = *m_pHandDrawn;
    // Edits a copy; the curve sees the new points when SetPoints is called at the end.
    std::vector<OrlVec3> vPoints = sRecord.m_cSpline.GetPoints();
    const int n = static_cast<int>(vPoints.size());
    // Offsets and styles follow the control points entry for entry.
    sRecord.m_vControlPointOffsets.resize(vPoints.size(), OrlVec3(0.0f, 0.0f, 0.0f));
    sRecord.m_vControlPointStyles.resize(vPoints.size(), static_cast<CPointSpline::EPointStyle>(0));
    // Reads the lists as they are at the time of the call, so it has to be used before Insert
    // shifts the indices.
    const auto Effective = [&](int i)
    { return vPoints[static_cast<size_t>(i)] + sRecord.m_vControlPointOffsets[static_cast<size_t>(i)]; };
    // Inserts at the same place in all three lists; otherwise the offsets and styles after it
    // would belong to the wrong points. The new entries have no offset, as their positions already
    // include those of their neighbours.
    const auto Insert = [&](int nAt, const std::vector<OrlVec3>& vNew)
    {
        const auto nOffset = static_cast<std::ptrdiff_t>(nAt);
        vPoints.insert(vPoints.begin() + nOffset, vNew.begin(), vNew.end());
        sRecord.m_vControlPointOffsets.insert(sRecord.m_vControlPointOffsets.begin() + nOffset, vNew.size(),
                                              OrlVec3(0.0f, 0.0f, 0.0f));
        sRecord.m_vControlPointStyles.insert(sRecord.m_vControlPointStyles.begin() + nOffset, vNew.size(),
                                             static_cast<CPointSpline::EPointStyle>(0));
    };
    // The gap lies between nIndex + 1 and nIndex + 2, so -1 stands for the gap after the first
    // point and the upper test keeps the second end in range.
    if (nIndex >= -1 && nIndex + 2 < n)
    {
        const int f = nIndex + 1;
        const OrlVec3 a = Effective(f);
        const OrlVec3 ab = Effective(f + 1) - a;
        // Three points go in at 0.2, 0.5 and 0.8 of the gap: ends at 0 and 10 give 2, 5 and 8.
        Insert(f + 1, {a + ab * 0.2f, a + ab * 0.5f, a + ab * 0.8f});
    }
    else if (n > 3 && nIndex >= 3 && nIndex < n)
    {
        // Near the end of the curve there is no such gap, so the curve is lengthened along the
        // line from the point three places back. With 6 there and 9 here, the new points lie at
        // 10.2, 12 and 13.8.
        const OrlVec3 p = Effective(nIndex);
        const OrlVec3 pq = p - Effective(nIndex - 3);
        Insert(n, {p + pq * 0.4f, p + pq * 1.0f, p + pq * 1.6f});
    }
    sRecord.m_cSpline.SetPoints(vPoints);
    // The marks go by index and would now point at other control points.
    sRecord.m_vbMarkedForDeletion.clear();
    ViewNotices().SelectionChanged(false);
    MarkFrameAsDirty();
}

void CNode::DeleteAccumulatedControlPoints()
{
    if (m_pHandDrawn == nullptr)
        return;
    KillModelControlPoints();
    SHandDrawnData& sRecord = *m_pHandDrawn;
    std::vector<OrlVec3> vPoints = sRecord.m_cSpline.GetPoints();
    std::vector<bool>& vMarks = sRecord.m_vbMarkedForDeletion;
    // Scan from the front; after a removal the next point has moved to the same index.
    size_t i = 0;
    while (i < vMarks.size())
    {
        // Each removal also takes the mark, so marks and points stay in step. With only 1 to 3
        // marked, the index stays at 1 for three removals and then moves on.
        if (!vMarks[i])
        {
            ++i;
            continue;
        }
        if (i < vPoints.size())
            vPoints.erase(vPoints.begin() + static_cast<std::ptrdiff_t>(i));
        // Offsets and styles may be shorter than the curve, so each list has its own bounds test.
        if (i < sRecord.m_vControlPointOffsets.size())
            sRecord.m_vControlPointOffsets.erase(sRecord.m_vControlPointOffsets.begin() +
                                                 static_cast<std::ptrdiff_t>(i));
        if (i < sRecord.m_vControlPointStyles.size())
            sRecord.m_vControlPointStyles.erase(sRecord.m_vControlPointStyles.begin() +
                                                static_cast<std::ptrdiff_t>(i));
        vMarks.erase(vMarks.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The remaining points stay where they are; the stroke is not fitted again.
    sRecord.m_cSpline.SetPoints(vPoints);
    vMarks.clear();
    MarkFrameAsDirty();
}

// --- Bends -----------------------------------------------------------------------------------------------

void CNode::ClearBends()
{
    if (m_pFreeHandData == nullptr)
        return;
    // The current index is left as it is; GetCurrentBend compares it with the empty list and
    // returns null.
    m_pFreeHandData->m_vBends.clear();
    MarkFrameAsDirty();
}

void CNode::SetBendIndex(int nIndex)
{
    if (m_pFreeHandData == nullptr)
        return;
    const int nBends = static_cast<int>(m_pFreeHandData->m_vBends.size());
    // Held at the top only: with 3 bends, 5 becomes 3. A negative index is stored as given and
    // means no current bend.
    m_pFreeHandData->m_nCurrentBendIndex = nBends == 0 ? 0 : (nIndex > nBends ? nBends : nIndex);
    MarkFrameAsDirty();
}

int CNode::GetBendIndex()
{
    return m_pFreeHandData != nullptr ? m_pFreeHandData->m_nCurrentBendIndex : 0;
}

int CNode::GetNumBends()
{
    return m_pFreeHandData != nullptr ? static_cast<int>(m_pFreeHandData->m_vBends.size()) : 0;
}

SFreeHandBend* CNode::GetCurrentBend()
{
    if (m_pFreeHandData == nullptr)
        return nullptr;
    const int nIndex = m_pFreeHandData->m_nCurrentBendIndex;
    // The index counts from 1, so 1 is the first entry and 0 means that no bend is current.
    if (nIndex < 1 || nIndex > static_cast<int>(m_pFreeHandData->m_vBends.size()))
        return nullptr;
    // Points into the list itself, so it must not be kept across a change to the number of bends.
    return &m_pFreeHandData->m_vBends[static_cast<size_t>(nIndex - 1)];
}

// --- Document record -------------------------------------------------------------------------------------

void CNode::SaveHandDrawn(OrlXMLInterface* pXml) const
{
    // No element is written for a node that is not hand-drawn, which LoadHandDrawn takes as the
    // sign to end that state.
    if (m_pHandDrawn == nullptr)
        return;
    const SHandDrawnData& sRecord = *m_pHandDrawn;
    pXml->AddAndMoveToChildNode("HandDrawn");
    WriteList(pXml, "NumHandDrawnPoints", "HandDrawnPoints", sRecord.m_vHandDrawnPoints);
    WriteList(pXml, "NumTransformedControlPoints", "TransformedControlPoints", sRecord.m_cSpline.GetPoints());
    WriteList(pXml, "NumControlPointOffsets", "ControlPointOffsets", sRecord.m_vControlPointOffsets);
    WriteList(pXml, "NumControlPointStyles", "ControlPointStyles", sRecord.m_vControlPointStyles);
    WriteNodeVector(pXml, "m_vecStartPos", sRecord.m_vecStartPos);
    WriteNodeMatrix(pXml, "m_matStart", sRecord.m_matStart);
    WriteNodeMatrix(pXml, "m_matStartInverse", sRecord.m_matStartInverse);
    pXml->WriteFloat("m_fStartSizeScalar", sRecord.m_fStartSizeScalar);
    pXml->WriteFloat("m_fControlPointScalar", sRecord.m_fControlPointScalar);
    // The start data of a hand-drawn node: no location sets them again.
    pXml->WriteFloat("m_fAbsoluteStartPercent", m_fAbsoluteStartPercent);
    pXml->WriteFloat("m_fRelativeStartPercent", m_fRelativeStartPercent);
    pXml->WriteFloat("m_fRelativeStartPercentForParentCurve", m_fRelativeStartPercentForParentCurve);
    pXml->WriteFloat("m_fAngleStartPercent", m_fAngleStartPercent);
    // Written through a signed int and cast back on loading, so a seed with the top bit set
    // appears as a negative number in the document but comes back the same.
    pXml->WriteInt("m_uiSeedId", static_cast<int>(m_uiSeedId));
    pXml->WriteFloat("m_fLocalSizeScalar", m_fLocalSizeScalar);
    pXml->WriteFloat("m_fSink", m_fSink);
    pXml->WriteFloat("m_fInheritedSizeScalar", m_fInheritedSizeScalar);
    pXml->MoveToParent();
}

void CNode::LoadHandDrawn(OrlXMLInterface* pXml)
{
    if (!pXml->MoveToChildNode("HandDrawn"))
    {
        CeaseBeingHandDrawn();
        return;
    }
    const std::string strNode = GetName();
    // Built aside from the node's present record, which stays in place until all reads are done.
    auto pRecord = std::make_unique<SHandDrawnData>();
    // The two scalars of the old record serve as defaults for a document that does not give them;
    // nothing else is carried over.
    if (m_pHandDrawn != nullptr)
    {
        pRecord->m_fStartSizeScalar = m_pHandDrawn->m_fStartSizeScalar;
        pRecord->m_fControlPointScalar = m_pHandDrawn->m_fControlPointScalar;
    }
    ReadList(pXml, "NumHandDrawnPoints", "HandDrawnPoints", pRecord->m_vHandDrawnPoints, strNode);
    // Goes through a list of its own because the curve takes its points by SetPoints. A failed
    // read gives an empty curve.
    std::vector<OrlVec3> vControl;
    ReadList(pXml, "NumTransformedControlPoints", "TransformedControlPoints", vControl, strNode);
    pRecord->m_cSpline.SetPoints(vControl);
    ReadList(pXml, "NumControlPointOffsets", "ControlPointOffsets", pRecord->m_vControlPointOffsets, strNode);
    ReadList(pXml, "NumControlPointStyles", "ControlPointStyles", pRecord->m_vControlPointStyles, strNode);
    OrlVec3 vecStart(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matStart(true);
    OrlMatrix3 matInverse(true);
    // Position and orientation count as one: if either fails, neither is used.
    const bool bFrame = ReadNodeVector(pXml, "m_vecStartPos", vecStart) == EDataRead::OK &&
                        ReadNodeMatrix(pXml, "m_matStart", matStart) == EDataRead::OK;
    const bool bInverse = ReadNodeMatrix(pXml, "m_matStartInverse", matInverse) == EDataRead::OK;
    pRecord->m_fStartSizeScalar = pXml->ReadFloat("m_fStartSizeScalar", pRecord->m_fStartSizeScalar);
    pRecord->m_fControlPointScalar = pXml->ReadFloat("m_fControlPointScalar", pRecord->m_fControlPointScalar);
    m_fAbsoluteStartPercent = pXml->ReadFloat("m_fAbsoluteStartPercent", 0.0f);
    m_fRelativeStartPercent = pXml->ReadFloat("m_fRelativeStartPercent", 0.0f);
    // Falls back to the relative percent read just above, so that read must come first.
    m_fRelativeStartPercentForParentCurve =
        pXml->ReadFloat("m_fRelativeStartPercentForParentCurve", m_fRelativeStartPercent);
    m_fAngleStartPercent = pXml->ReadFloat("m_fAngleStartPercent", 0.0f);
    m_uiSeedId = static_cast<std::uint32_t>(pXml->ReadInt("m_uiSeedId", 0));
    m_fLocalSizeScalar = pXml->ReadFloat("m_fLocalSizeScalar", 1.0f);
    m_fSink = pXml->ReadFloat("m_fSink", 0.0f);
    m_fInheritedSizeScalar = pXml->ReadFloat("m_fInheritedSizeScalar", 1.0f);
    pXml->MoveToParent();

    m_pHandDrawn = std::move(pRecord);
    // Control points shown for the old record belong to a curve that is gone.
    KillModelControlPoints();
    // The stored inverse is passed over as well, since it belongs to a frame that could not be
    // read.
    if (!bFrame)
    {
        OrlWarning("Node %s: the hand-drawn start frame is missing or damaged; the identity is used.\n",
                   strNode.c_str());
        return;
    }
    // Computes an inverse of its own, so the stored one has to be put in afterwards; the computed
    // one remains when none could be read.
    SetHandDrawnStartFrame(vecStart, matStart);
    // The stored inverse is the one the curve was made with; keep it exactly.
    if (bInverse)
        m_pHandDrawn->m_matStartInverse = matInverse;
}
