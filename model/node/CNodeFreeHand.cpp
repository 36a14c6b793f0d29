// Free-hand data of a node: paint layers, the brush that paints them, and their document form.
//
// A dab covers the texels within r of the hit along u and rv along v (rv = r / the kind's uv scale).
// Its weight is 1 inside 1 - falloff of the brush and falls off smoothly to 0 at its edge. "+/-" adds
// weight x strength; "Set" and "Smooth" move a texel by k = 3 x weight x strength (clamped to 0..1) of
// the way to the target: the brush value for "Set", the weighted mean of the covered texels (plus the
// brush value) for "Smooth". Wrapping sides take the texels past one edge from the other.
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include "model/node/CNodeDocumentData.h"
#include "model/node/CNodeRecords.h"

#include "framework/OrlConsole.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

namespace
{
// The side of the layers that painting makes.
constexpr int kPaintSide = 1024;
// The most bends a document may give.
constexpr int kMaxBends = 10000;

// One dab resolved to whole texels of a single layer. PaintLayer fills it once and
// ForEachBrushTexel reads it, so the two passes of a smoothing dab cover exactly the same texels.
struct SBrush
{
    // Centre texel and reach along u and v.
    int nCentreU = 0;
    int nCentreV = 0;
    int nReachU = 0;
    int nReachV = 0;
    // Share of the reach over which the weight fades, in 0..1: 0 gives a hard edge, 1 fades all
    // the way from the centre.
    float fFalloff = 0.0f;
    bool bWrapU = false;
    bool bWrapV = false;
};

// A texel index past an edge taken from the other side when that side wraps; -1 when it lies outside.
int WrapIndex(int nIndex, int nSize, bool bWrap)
{
    if (nIndex >= 0 && nIndex < nSize)
        return nIndex;
    // Callers treat -1 as "skip this texel", so a brush that hangs over an edge that does not wrap
    // is simply cut off there.
    if (!bWrap)
        return -1;
    // One layer size is added or taken away once, not repeatedly. With a size of 1024, -3 becomes
    // 1021 and 1030 becomes 6, while -1030 becomes -6 and is rejected below.
    const int nWrapped = nIndex < 0 ? nIndex + nSize : nIndex - nSize;
    return nWrapped >= 0 && nWrapped < nSize ? nWrapped : -1;
}

// Expects a distance of at most 1, which ForEachBrushTexel ensures before it calls this.
float BrushWeight(float fDistance, float fFalloff)
{
    const float fInner = 1.0f - fFalloff;
    // Also keeps the division below away from a zero falloff: the inner part then reaches 1, so
    // every distance up to 1 returns here.
    if (fDistance <= fInner)
        return 1.0f;
    const float t = (fDistance - fInner) / fFalloff;
    // A logistic curve over t in 0..1. With falloff 0.5 and distance 0.75, t is 0.5 and the weight
    // 0.5; the ends come to about 0.9975 and 0.0025, so the joins are close but not exact.
    return 1.0f - 1.0f / (1.0f + std::exp(-(12.0f * t - 6.0f)));
}

// Calls fnTexel(texel, weight) for every texel the brush covers. The distance is measured from the
// unwrapped index, so the brush is as wide across a wrapping edge as anywhere else.
template <typename F>
void ForEachBrushTexel(SFreeHandPaint& sLayer, const SBrush& sBrush, F&& fnTexel)
{
    // The extra 1 keeps the outermost texel on each axis inside the brush: with a reach of 3 the
    // offsets 0 to 3 give distances 0, 0.25, 0.5 and 0.75. It also keeps the divisor above zero.
    const float fReachU = static_cast<float>(sBrush.nReachU + 1);
    const float fReachV = static_cast<float>(sBrush.nReachV + 1);
    for (int i = sBrush.nCentreU - sBrush.nReachU; i <= sBrush.nCentreU + sBrush.nReachU; ++i)
    {
        const int nU = WrapIndex(i, sLayer.m_nWidth, sBrush.bWrapU);
        if (nU < 0)
            continue;
        const float fDu = static_cast<float>(sBrush.nCentreU - i) / fReachU;
        for (int j = sBrush.nCentreV - sBrush.nReachV; j <= sBrush.nCentreV + sBrush.nReachV; ++j)
        {
            const int nV = WrapIndex(j, sLayer.m_nHeight, sBrush.bWrapV);
            if (nV < 0)
                continue;
            const float fDv = static_cast<float>(sBrush.nCentreV - j) / fReachV;
            const float fDistance = std::sqrt(fDu * fDu + fDv * fDv);
            // The loops walk a rectangle; this cuts it to an ellipse. With both reaches 3, offset
            // (2, 3) lies at about 0.90 and stays, while (3, 3) lies at about 1.06 and is dropped.
            if (fDistance > 1.0f)
                continue;
            // The texel goes out by reference, so the callback may change it in place or just read
            // it, as the first pass of "Smooth" does.
            fnTexel(sLayer.m_pData[sLayer.Index(nU, nV)], BrushWeight(fDistance, sBrush.fFalloff));
        }
    }
}

// One dab on one layer; fTarget is the value that "Set" moves towards and "Smooth" starts its sum with.
void PaintLayer(SFreeHandPaint& sLayer, const OrlVec2& vecUV, float fScale, float fRadius, float fFalloff,
                float fStrength, float fTarget, bool bWrapU, bool bWrapV, CNode::EPaintOps eOp)
{
    const int nWidth = sLayer.m_nWidth;
    const int nHeight = sLayer.m_nHeight;
    // A layer that was not allocated is left alone; Paint allocates a layer before it dabs on it.
    if (sLayer.m_pData == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    // Reaches are bounded (twice the layer) before the conversion: a brush cannot cover more than it.
    const float fLimit = 2.0f * static_cast<float>(std::max(nWidth, nHeight));
    // The radius is a share of the shorter side: 0.05 on a 1024 layer gives 51.2, cut to 51 texels
    // below.
    const float fReachU = std::min(static_cast<float>(std::min(nWidth, nHeight)) * fRadius, fLimit);
    SBrush sBrush;
    sBrush.nReachU = static_cast<int>(fReachU);
    // The scale divides the reach along v, so it must be above zero, which Paint ensures. A reach
    // of 51 with scale 2 gives 26; with scale 0.001 the quotient of about 51000 is held to 2048 on
    // a 1024 layer, which keeps the conversion to int in range.
    sBrush.nReachV = static_cast<int>(std::min(static_cast<float>(sBrush.nReachU) / fScale + 0.5f, fLimit));
    // A brush smaller than one texel on either axis paints nothing: a radius of 0.0009 on 1024
    // texels gives 0.92, cut to 0. A small negative radius ends here too.
    if (sBrush.nReachU <= 0 || sBrush.nReachV <= 0)
        return;
    // Rounds to the nearest texel: on 1024 texels 0.5 gives 512 and 1 gives 1023. The coordinates
    // must already be in 0..1, as Paint clamps them, so that the centre is a valid index.
    sBrush.nCentreU = static_cast<int>(static_cast<float>(nWidth - 1) * vecUV.x + 0.5f);
    sBrush.nCentreV = static_cast<int>(static_cast<float>(nHeight - 1) * vecUV.y + 0.5f);
    sBrush.fFalloff = fFalloff;
    sBrush.bWrapU = bWrapU;
    sBrush.bWrapV = bWrapV;

    // Adding has no target and no clamp, so repeated dabs build up without limit and a negative
    // strength lowers the layer.
    if (eOp == CNode::PAINT_OP_ADD)
    {
        ForEachBrushTexel(sLayer, sBrush,
                          [&](float& fTexel, float fWeight) { fTexel += fWeight * fStrength; });
        return;
    }
    // An operation not handled here leaves the texels as they are.
    if (eOp != CNode::PAINT_OP_SMOOTH && eOp != CNode::PAINT_OP_SET)
        return;
    // The mean needs a pass of its own before any texel moves; in a single pass each texel would
    // be drawn towards a mean that depends on the order of the visits.
    if (eOp == CNode::PAINT_OP_SMOOTH)
    {
        // The brush value enters the sum but adds no weight. Two texels of weight 1 holding 2 and
        // 4 give 3 with a brush value of 0, and 6.5 / 2 = 3.25 with 0.5.
        float fSum = fTarget;
        float fWeights = 0.0f;
        ForEachBrushTexel(sLayer, sBrush,
                          [&](float& fTexel, float fWeight)
                          {
                              fSum += fWeight * fTexel;
                              fWeights += fWeight;
                          });
        // Without any weight the sum is still the plain brush value, which is used as it is rather
        // than divided by zero.
        fTarget = fWeights > 0.0f ? fSum / fWeights : fSum;
    }
    ForEachBrushTexel(sLayer, sBrush,
                      [&](float& fTexel, float fWeight)
                      {
                          // The clamp stops a strong brush from overshooting. At strength 0.5 and
                          // full weight 1.5 becomes 1 and the texel lands on the target; at weight
                          // 0.1 it moves 0.15 of the way. A negative strength gives 0 and moves
                          // nothing.
                          const float k = std::clamp(3.0f * fWeight * fStrength, 0.0f, 1.0f);
                          fTexel += k * (fTarget - fTexel);
                      });
}

bool AllFinite(std::initializer_list<float> lValues)
{
    return std::all_of(lValues.begin(), lValues.end(), [](float f) { return std::isfinite(f); });
}

float Clamp01(float f)
{
    // Anything not finite becomes 0, even positive infinity. A plain clamp would let NaN through,
    // and it would then reach conversions to an integer index.
    return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
}

// Ties a layer to its element name, so saving and loading walk one table and cannot disagree on
// names or miss a layer that the other handles.
struct SLayerName
{
    // Pointer to member: it picks the layer out of whichever record is at hand, as in
    // sData.*pLayer.
    SFreeHandPaint CNode::SFreeHandData::*pLayer;
    // Part of the document format; a changed name would leave the layers of existing documents
    // unread.
    const char* szElement;
};

// The five layers in document order.
const SLayerName kLayers[] = {{&CNode::SFreeHandData::m_sPaintDisplacement, "PaintDisplacement"},
                              {&CNode::SFreeHandData::m_sPaintVertices, "PaintVertices"},
                              {&CNode::SFreeHandData::m_sPaintRed, "PaintRed"},
                              {&CNode::SFreeHandData::m_sPaintGreen, "PaintGreen"},
                              {&CNode::SFreeHandData::m_sPaintBlue, "PaintBlue"}};
} // namespace

// --- Layers ----------------------------------------------------------------------------------------------

float SFreeHandPaint::Lookup(float u, float v) const
{
    // A layer that was not painted reads as 0 everywhere.
    if (m_pData == nullptr || m_nWidth <= 0 || m_nHeight <= 0)
        return 0.0f;
    // Texel 0 sits at coordinate 0 and the last texel at 1, the same mapping the brush centre
    // uses. On 1024 texels u = 0.5 gives 511.5, an even mix of texels 511 and 512.
    const float fU = static_cast<float>(m_nWidth - 1) * Clamp01(u);
    const float fV = static_cast<float>(m_nHeight - 1) * Clamp01(v);
    const int i = static_cast<int>(fU);
    const int j = static_cast<int>(fV);
    // At u = 1 the first index is already the last texel, so its neighbour is held there instead
    // of running past the data; its weight is 0 in that case. The layer does not wrap here.
    const int i1 = std::min(i + 1, m_nWidth - 1);
    const int j1 = std::min(j + 1, m_nHeight - 1);
    const float fWu = fU - static_cast<float>(i);
    const float fWv = fV - static_cast<float>(j);
    // Blends along u in the two neighbouring rows, then between those rows along v.
    const float fLow = m_pData[Index(i, j)] * (1.0f - fWu) + m_pData[Index(i1, j)] * fWu;
    const float fHigh = m_pData[Index(i, j1)] * (1.0f - fWu) + m_pData[Index(i1, j1)] * fWu;
    return fLow * (1.0f - fWv) + fHigh * fWv;
}

CNode::SFreeHandData& CNode::FreeHandData()
{
    // Made on first use, so merely calling this gives the node a record. Code that just wants to
    // look tests m_pFreeHandData for null instead.
    if (m_pFreeHandData == nullptr)
        m_pFreeHandData = std::make_unique<SFreeHandData>();
    return *m_pFreeHandData;
}

void CNode::ClearFreehand()
{
    // Drops bends, paint layers and vertex editors together. Pointers handed out by GetCurrentBend
    // or GetVertexEditor dangle afterwards.
    m_pFreeHandData.reset();
    MarkFrameAsDirty();
}

// --- Brush -----------------------------------------------------------------------------------------------

void CNode::Paint(unsigned int uiTriangle, float fB1, float fB2, float fRadius, float fFalloff,
                  float fStrength, float fValue, const OrlVec3& vecColor, int nChannels, EPaintTarget eTarget,
                  EPaintOps eOp)
{
    if (GetPaintSkin(0) == nullptr)
        return;
    // Tested before FreeHandData is called, so a rejected brush does not leave an empty record on
    // the node.
    if (!AllFinite({fB1, fB2, fRadius, fFalloff, fStrength, fValue, vecColor.x, vecColor.y, vecColor.z}))
    {
        OrlWarning("Paint on node " + GetName() + " ignored: the brush has values that are not finite.\n");
        return;
    }
    SFreeHandData& sData = FreeHandData();
    bool bWrapU = false;
    bool bWrapV = false;
    AllowPaintWrapping(bWrapU, bWrapV);
    OrlVec2 vecUV(0.0f, 0.0f);
    float fScale = 1.0f;
    // Without a texture position there is nothing to paint: no layer is allocated and the frame is
    // not marked dirty.
    if (!ConvertRayHitToNormalizedUV(uiTriangle, fB1, fB2, vecUV, fScale))
        return;
    vecUV = OrlVec2(Clamp01(vecUV.x), Clamp01(vecUV.y));
    // Written as a negated comparison so that NaN is caught along with zero and negative scales;
    // PaintLayer divides by this value.
    if (!(fScale > 0.0f) || !std::isfinite(fScale))
        fScale = 1.0f;
    // Keeps the full-weight part of the brush between 0 and 1, as BrushWeight needs.
    fFalloff = Clamp01(fFalloff);

    // Holds all that the layers share in one stroke, so a caller names just the layer and the
    // value it moves towards.
    const auto Dab = [&](SFreeHandPaint& sLayer, float fTarget)
    { PaintLayer(sLayer, vecUV, fScale, fRadius, fFalloff, fStrength, fTarget, bWrapU, bWrapV, eOp); };
    if (eTarget == PAINT_TARGET_DISPLACEMENT || eTarget == PAINT_TARGET_VERTICES)
    {
        SFreeHandPaint& sLayer =
            eTarget == PAINT_TARGET_DISPLACEMENT ? sData.m_sPaintDisplacement : sData.m_sPaintVertices;
        // Keeps the texels when the layer already has this size, so each dab builds on the last. A
        // layer of any other size starts again from zeros.
        sLayer.Allocate(kPaintSide);
        Dab(sLayer, fValue);
    }
    else if (eTarget == PAINT_TARGET_COLOR)
    {
        SFreeHandPaint* apLayers[] = {&sData.m_sPaintRed, &sData.m_sPaintGreen, &sData.m_sPaintBlue};
        // All three colour layers are made even when the mask picks one, so they exist together at
        // one size.
        for (int c = 0; c < 3; ++c)
            apLayers[c]->Allocate(kPaintSide);
        for (int c = 0; c < 3; ++c)
        {
            // Bit 0 selects red, bit 1 green and bit 2 blue, so a mask of 5 paints red and blue
            // and leaves green alone.
            if ((nChannels & (1 << c)) != 0)
                Dab(*apLayers[c], vecColor[c]);
        }
    }
    MarkFrameAsDirty();
}

// --- Document form ---------------------------------------------------------------------------------------

void CNode::SavePaint(OrlXMLInterface* pXml, const SFreeHandPaint& sLayer)
{
    pXml->WriteInt("m_nWidth", sLayer.m_nWidth);
    pXml->WriteInt("m_nHeight", sLayer.m_nHeight);
    // The sides are widened before they are multiplied so that the product is not formed in int. A
    // layer without data counts 0 values.
    const size_t nCount = sLayer.m_pData != nullptr && sLayer.m_nWidth > 0 && sLayer.m_nHeight > 0
                              ? static_cast<size_t>(sLayer.m_nWidth) * static_cast<size_t>(sLayer.m_nHeight)
                              : 0;
    WriteNodeData(pXml, "m_pData", sLayer.m_pData.get(), nCount * sizeof(float));
}

bool CNode::LoadPaint(OrlXMLInterface* pXml, SFreeHandPaint& sLayer, const char* szElement)
{
    // The present size is the default, so an element that gives no size is read as data for a
    // layer as large as the current one.
    const int nWidth = pXml->ReadInt("m_nWidth", sLayer.m_nWidth);
    const int nHeight = pXml->ReadInt("m_nHeight", sLayer.m_nHeight);
    const std::string strWhere = std::string("Paint layer ") + szElement + " of node " + GetName();
    if (nWidth <= 0 || nHeight <= 0)
    {
        if (nWidth != 0 || nHeight != 0)
            OrlWarning(strWhere + " has no valid size; it was not read.\n");
        // A size of 0 x 0 is a valid empty layer and counts as success, yet the layer in hand
        // stays as it is. Something like 5 x 0 warns and fails.
        return nWidth == 0 && nHeight == 0;
    }
    // Square because Allocate makes nothing else. Checking the cap here bounds the allocation
    // below before a damaged document can ask for a huge one.
    if (nWidth != nHeight || nWidth > SFreeHandPaint::kMaxSide)
    {
        OrlWarning(strWhere + " is " + std::to_string(nWidth) + " x " + std::to_string(nHeight) +
                   "; only square layers of at most " + std::to_string(SFreeHandPaint::kMaxSide) +
                   " texels a side are read.\n");
        return false;
    }
    const size_t nCount = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    // Left unfilled on purpose of the read that follows: the buffer is kept only if that read
    // succeeds. Reading aside also leaves the old layer whole on failure.
    std::unique_ptr<float[]> pData(new float[nCount]);
    if (ReadNodeData(pXml, "m_pData", pData.get(), nCount * sizeof(float)) != EDataRead::OK)
    {
        OrlWarning(strWhere + ": its data is missing or does not hold " + std::to_string(nWidth) + " x " +
                   std::to_string(nHeight) + " values; it was not read.\n");
        return false;
    }
    // Size and data change together, after the last step that can fail, so Index always matches
    // the buffer.
    sLayer.m_nWidth = nWidth;
    sLayer.m_nHeight = nHeight;
    sLayer.m_pData = std::move(pData);
    return true;
}

void CNode::SaveFreeHandBendsAndPaint(OrlXMLInterface* pXml) const
{
    if (m_pFreeHandData == nullptr)
        return;
    const SFreeHandData& sData = *m_pFreeHandData;
    // No element is written for an empty list; the loader clears the list and the index first, so
    // absence reads back as no bends.
    if (!sData.m_vBends.empty())
    {
        pXml->AddAndMoveToChildNode("Bends");
        pXml->WriteInt("m_nCurrentBendIndex", sData.m_nCurrentBendIndex);
        for (const SFreeHandBend& sBend : sData.m_vBends)
        {
            // The order of the elements is the order of the list, which the saved current index
            // relies on.
            pXml->AddAndMoveToChildNode("Bend");
            pXml->WriteFloat("m_fPivot", sBend.m_fPivot);
            pXml->WriteFloat("m_fGrab", sBend.m_fGrab);
            WriteNodeMatrix(pXml, "m_matStartWhenApplied", sBend.m_matStartWhenApplied);
            WriteNodeMatrix(pXml, "m_matInverseWhenApplied", sBend.m_matInverseWhenApplied);
            WriteNodeVector(pXml, "m_vecStartPos", sBend.m_vecStartPos);
            WriteNodeVector(pXml, "m_vecGrabAtBend", sBend.m_vecGrabAtBend);
            WriteNodeVector(pXml, "m_vecBendPos", sBend.m_vecBendPos);
            pXml->WriteFloat("m_fCurvature", sBend.m_fCurvature);
            WriteNodeMatrix(pXml, "m_matPivotWhenApplied", sBend.m_matPivotWhenApplied);
            WriteNodeMatrix(pXml, "m_matPivotInverseWhenApplied", sBend.m_matPivotInverseWhenApplied);
            WriteNodeVector(pXml, "m_vecPivotPosWhenApplied", sBend.m_vecPivotPosWhenApplied);
            pXml->WriteFloat("m_fTwist", sBend.m_fTwist);
            pXml->WriteBool("m_bTwist", sBend.m_bTwist);
            pXml->WriteBool("m_bShift", sBend.m_bShift);
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
    }
    for (const SLayerName& sName : kLayers)
    {
        const SFreeHandPaint& sLayer = sData.*sName.pLayer;
        // Layers that were not painted are left out. On loading, displacement and vertices then
        // end up empty, while a colour layer keeps what it had.
        if (sLayer.m_pData == nullptr)
            continue;
        pXml->AddAndMoveToChildNode(sName.szElement);
        SavePaint(pXml, sLayer);
        pXml->MoveToParent();
    }
}

namespace
{
// Reads a matrix or vector of a bend; a missing or damaged one keeps the record's value.
template <typename T>
void ReadBendValue(const OrlXMLInterface* pXml, const char* szName, T& value, bool& bDamaged)
{
    EDataRead eRead;
    // Chosen at compile time, so each type is compiled against its own reader alone.
    if constexpr (std::is_same_v<T, OrlMatrix3>)
        eRead = ReadNodeMatrix(pXml, szName, value);
    else
        eRead = ReadNodeVector(pXml, szName, value);
    // The flag is only ever raised, so one damaged value among many bends is remembered and the
    // caller warns once per node.
    bDamaged = bDamaged || eRead != EDataRead::OK;
}
} // namespace

void CNode::LoadFreeHandBendsAndPaint(OrlXMLInterface* pXml)
{
    SFreeHandData& sData = FreeHandData();
    sData.m_vBends.clear();
    sData.m_nCurrentBendIndex = 0;
    // The colour layers keep what the element does not replace; these two always come from it.
    sData.m_sPaintDisplacement.Allocate(0);
    sData.m_sPaintVertices.Allocate(0);
    if (pXml->MoveToChildNode("Bends"))
    {
        const int nCurrent = pXml->ReadInt("m_nCurrentBendIndex", 0);
        bool bDamaged = false;
        // Remembered because the climb after the loop must match this descent. If no "Bend" was
        // entered, climbing anyway would leave "Bends" one level too early.
        const bool bInBend = pXml->MoveToChildNode("Bend");
        for (bool bMore = bInBend; bMore; bMore = pXml->MoveToNextSibling())
        {
            if (pXml->GetNodeName() == "Bend")
            {
                // Checked before each bend is read. Leaving the loop early still stands at the
                // level of the siblings, so the climb below is the same.
                if (static_cast<int>(sData.m_vBends.size()) >= kMaxBends)
                {
                    OrlWarning("Node " + GetName() +
                               " has more bends than can be read; the rest are dropped.\n");
                    break;
                }
                SFreeHandBend sBend;
                // A bend read from a document starts unplaced.
                sBend.m_fPivot = -1.0f;
                sBend.m_fGrab = -1.0f;
                sBend.m_fPivot = pXml->ReadFloat("m_fPivot", sBend.m_fPivot);
                sBend.m_fGrab = pXml->ReadFloat("m_fGrab", sBend.m_fGrab);
                ReadBendValue(pXml, "m_matStartWhenApplied", sBend.m_matStartWhenApplied, bDamaged);
                ReadBendValue(pXml, "m_matInverseWhenApplied", sBend.m_matInverseWhenApplied, bDamaged);
                ReadBendValue(pXml, "m_vecStartPos", sBend.m_vecStartPos, bDamaged);
                ReadBendValue(pXml, "m_vecGrabAtBend", sBend.m_vecGrabAtBend, bDamaged);
                ReadBendValue(pXml, "m_vecBendPos", sBend.m_vecBendPos, bDamaged);
                sBend.m_fCurvature = pXml->ReadFloat("m_fCurvature", sBend.m_fCurvature);
                ReadBendValue(pXml, "m_matPivotWhenApplied", sBend.m_matPivotWhenApplied, bDamaged);
                ReadBendValue(pXml, "m_matPivotInverseWhenApplied", sBend.m_matPivotInverseWhenApplied,
                              bDamaged);
                ReadBendValue(pXml, "m_vecPivotPosWhenApplied", sBend.m_vecPivotPosWhenApplied, bDamaged);
                sBend.m_fTwist = pXml->ReadFloat("m_fTwist", sBend.m_fTwist);
                sBend.m_bTwist = pXml->ReadBool("m_bTwist", sBend.m_bTwist);
                sBend.m_bShift = pXml->ReadBool("m_bShift", sBend.m_bShift);
                sData.m_vBends.push_back(sBend);
            }
        }
        if (bInBend)
            pXml->MoveToParent();
        pXml->MoveToParent();
        if (bDamaged)
            OrlWarning("Node " + GetName() +
                       ": some bend values are missing or damaged; defaults are used.\n");
        const int nBends = static_cast<int>(sData.m_vBends.size());
        // Clamped here because the count is known only now. The index runs from 0, no bend, to the
        // number of bends: with 3 bends a stored 7 becomes 3 and -2 becomes 0.
        sData.m_nCurrentBendIndex = std::clamp(nCurrent, 0, nBends);
    }
    for (const SLayerName& sName : kLayers)
    {
        // The cursor has not moved when the element is missing, so there is no level to climb.
        if (!pXml->MoveToChildNode(sName.szElement))
            continue;
        // The result is not needed: a bad layer has already warned and kept its old content, and
        // the other layers are still read.
        LoadPaint(pXml, sData.*sName.pLayer, sName.szElement);
        pXml->MoveToParent();
    }
}

// --- Vertex edits ----------------------------------------------------------------------------------------

namespace
{
// The most edit skins and levels of detail a document's editor table may claim.
constexpr int c_nMaxEditSkins = 64;
constexpr int c_nMaxEditLods = 64;

using EditorRow = std::vector<std::unique_ptr<CVertexEditor>>;

// Gives every row the same length. Editors inside the new size survive; those beyond it are
// destroyed with their edits.
void SizeEditorTable(std::vector<EditorRow>& vTable, int nRows, int nLods)
{
    vTable.resize(static_cast<size_t>(nRows));
    for (EditorRow& vRow : vTable)
        vRow.resize(static_cast<size_t>(nLods));
}
} // namespace

void CNode::PrepareToBeVertexEdited()
{
    const int nSkins = GetNumEditSkins();
    if (nSkins <= 0)
        return;
    const CNodeModelHost* pModel = GetModelHost();
    // A node without a model host gets a single level of detail. A host with none gives empty
    // rows, for which GetVertexEditor returns null.
    const int nLods = pModel != nullptr ? std::max(pModel->GetNumLods(), 0) : 1;
    // Must come before GetVertexEditor is asked to create anything, since that method does not
    // grow the table.
    SizeEditorTable(FreeHandData().m_vVertexEditors, nSkins, nLods);
}

CVertexEditor* CNode::GetVertexEditor(int nSkin, int nLod, bool bCreate)
{
    if (m_pFreeHandData == nullptr || nSkin < 0 || nLod < 0)
        return nullptr;
    std::vector<EditorRow>& vTable = m_pFreeHandData->m_vVertexEditors;
    // The row is checked first because the second test already indexes with it.
    if (static_cast<size_t>(nSkin) >= vTable.size() || static_cast<size_t>(nLod) >= vTable[nSkin].size())
        return nullptr;
    std::unique_ptr<CVertexEditor>& pEditor = vTable[nSkin][nLod];
    // Editors are made on demand, so an empty slot means that nobody has asked for one there. The
    // table owns the editor; the returned pointer is borrowed and lasts until its slot is replaced
    // or dropped.
    if (pEditor == nullptr && bCreate)
    {
        pEditor = std::make_unique<CVertexEditor>(nSkin, nLod);
        pEditor->InitFromSkin(this, GetEditSkin(nSkin, nLod), nSkin, nLod);
    }
    return pEditor.get();
}

void CNode::SaveVertexEdits(OrlXMLInterface* pXml) const
{
    if (m_pFreeHandData == nullptr || m_pFreeHandData->m_vVertexEditors.empty())
        return;
    const std::vector<EditorRow>& vTable = m_pFreeHandData->m_vVertexEditors;
    // The first row stands for all, as SizeEditorTable gives them one length. The list is known
    // not to be empty here.
    const size_t nLods = vTable.front().size();
    pXml->AddAndMoveToChildNode("VertexEdits");
    pXml->WriteInt("NumSkins", static_cast<int>(vTable.size()));
    pXml->WriteInt("NumLods", static_cast<int>(nLods));
    pXml->AddAndMoveToChildNode("Editors");
    for (size_t nSkin = 0; nSkin < vTable.size(); ++nSkin)
    {
        for (size_t nLod = 0; nLod < nLods && nLod < vTable[nSkin].size(); ++nLod)
        {
            const CVertexEditor* pEditor = vTable[nSkin][nLod].get();
            // Just the edited ones are written; a slot left empty on loading can be made afresh
            // from the skin.
            if (pEditor == nullptr || !pEditor->IsEdited())
                continue;
            pXml->AddAndMoveToChildNode("Editor");
            // Since slots are skipped, the position in the list says nothing, so each editor
            // carries its own indices.
            pXml->WriteInt("Skin", static_cast<int>(nSkin));
            pXml->WriteInt("Lod", static_cast<int>(nLod));
            pEditor->Save(pXml);
            pXml->MoveToParent();
        }
    }
    pXml->MoveToParent();
    pXml->MoveToParent();
}

void CNode::LoadVertexEdits(OrlXMLInterface* pXml)
{
    if (!pXml->MoveToChildNode("VertexEdits"))
        return;
    int nSkins = pXml->ReadInt("NumSkins", 0);
    int nLods = pXml->ReadInt("NumLods", 0);
    if (nSkins < 0 || nSkins > c_nMaxEditSkins || nLods < 0 || nLods > c_nMaxEditLods)
    {
        OrlWarning("Vertex edits of node " + GetName() + " claim " + std::to_string(nSkins) + " skins and " +
                   std::to_string(nLods) + " levels of detail; none were read.\n");
        // Falling back to 0 x 0 rather than returning lets the resize below empty the table.
        nSkins = 0;
        nLods = 0;
    }
    std::vector<EditorRow>& vTable = FreeHandData().m_vVertexEditors;
    SizeEditorTable(vTable, nSkins, nLods);
    if (nSkins > 0 && nLods > 0 && pXml->MoveToChildNode("Editors"))
    {
        // Saves the place at "Editors" so that the cursor returns there wherever the sibling walk
        // ends, and the climbs below stay matched.
        pXml->PushPosition();
        for (bool bMore = pXml->MoveToFirstChildNode(); bMore; bMore = pXml->MoveToNextSibling())
        {
            if (pXml->GetNodeName() != "Editor")
                continue;
            // The default of -1 makes a missing index fail the range check below instead of
            // passing as skin 0.
            const int nSkin = pXml->ReadInt("Skin", -1);
            const int nLod = pXml->ReadInt("Lod", -1);
            if (nSkin < 0 || nSkin >= nSkins || nLod < 0 || nLod >= nLods)
            {
                OrlWarning("Vertex edits of node " + GetName() + " for skin " + std::to_string(nSkin) +
                           " at level of detail " + std::to_string(nLod) + " lie outside its " +
                           std::to_string(nSkins) + " x " + std::to_string(nLods) +
                           " editors; they were skipped.\n");
                continue;
            }
            // Built in full before it takes the slot, whose former editor is then destroyed.
            auto pEditor = std::make_unique<CVertexEditor>(nSkin, nLod);
            pEditor->Load(pXml, "node " + GetName());
            vTable[nSkin][nLod] = std::move(pEditor);
        }
        pXml->PopPosition();
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

void CNode::SFreeHandData::SPaint::Allocate(int n)
{
    // Same size means the texels are kept, which lets Paint call this on every dab. A size of 0
    // has no data and falls through to the reset.
    if (n == m_nWidth && n == m_nHeight && m_pData != nullptr)
    {
        return;
    }
    m_pData.reset();
    // A negative size counts as 0 and leaves an empty layer.
    m_nWidth = std::max(n, 0);
    m_nHeight = m_nWidth;
    if (m_nWidth > 0)
    {
        // The trailing parentheses set every texel to 0; without them the first dab would build on
        // undefined values.
        m_pData.reset(new float[static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight)]());
    }
}
