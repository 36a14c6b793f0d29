// Spine colours: every sample of a branch LOD carries an RGBA8 colour (red in the lowest byte) that the
// ring pass copies into its ring vertices. With the model's vertex colours on it is the artist's gradient
// of the "Vertex Color" records, each channel set or offset from the parent's colour; with them off it is
// opaque white, except in the engine wind mode, whose colour channels carry wind values. Children of every
// kind ask a branch for its colour where they sit to continue it.

#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeHost.h"

#include <cmath>

namespace
{
constexpr int c_nStyleOffsetFromParent = 1;
constexpr std::uint32_t c_uiOpaque = 0xFF000000u;

float Clamp01(float f)
{
    if (!(f > 0.0f))
    {
        return 0.0f;
    }
    return f >= 1.0f ? 1.0f : f;
}

std::uint32_t PackColor(float r, float g, float b)
{
    return CBranchNode::ColorChannelToByte(r) | (CBranchNode::ColorChannelToByte(g) << 8) |
           (CBranchNode::ColorChannelToByte(b) << 16) | c_uiOpaque;
}

OrlVec3 UnpackColor(std::uint32_t uiColor)
{
    return OrlVec3(static_cast<float>(uiColor & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 8) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 16) & 0xFFu) / 255.0f);
}
} // namespace

std::uint32_t CBranchNode::ColorChannelToByte(float fChannel)
{
    if (fChannel >= 1.0f)
    {
        return 255u;
    }
    if (!(fChannel > 0.0f))
    {
        return 0u;
    }
    return static_cast<std::uint32_t>(std::trunc(fChannel * 255.0f + 0.5f));
}

void CBranchNode::ComputeSpineVertexColors(SLod& sLod)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CNodeModelHost* pModel = GetModelHost();
    const bool bArtistColors = pModel == nullptr || pModel->ComputeVertexColors();
    CNode* pParent = GetNodeParent();
    const auto ParentColor = [&]()
    {
        return pParent != nullptr
                   ? pParent->GetVertexColorFromPosition(GetAdjustedPosition(), m_nAnchorIndex,
                                                         m_bExtension.load(), m_vecStartPosition)
                   : OrlVec3::kZero;
    };

    if (bArtistColors)
    {
        const float fRed = RecordFloat(REC_VERTEX_COLOR_RED_VALUE);
        const float fGreen = RecordFloat(REC_VERTEX_COLOR_GREEN_VALUE);
        const float fBlue = RecordFloat(REC_VERTEX_COLOR_BLUE_VALUE);
        const bool bRedOffset = RecordEnumeration(REC_VERTEX_COLOR_RED_STYLE) == c_nStyleOffsetFromParent;
        const bool bGreenOffset = RecordEnumeration(REC_VERTEX_COLOR_GREEN_STYLE) == c_nStyleOffsetFromParent;
        const bool bBlueOffset = RecordEnumeration(REC_VERTEX_COLOR_BLUE_STYLE) == c_nStyleOffsetFromParent;
        OrlVec3 vecOffset(0.0f, 0.0f, 0.0f);
        if (bRedOffset || bGreenOffset || bBlueOffset)
        {
            const OrlVec3 vecParent = ParentColor();
            vecOffset = OrlVec3(bRedOffset ? vecParent.x : 0.0f, bGreenOffset ? vecParent.y : 0.0f,
                                bBlueOffset ? vecParent.z : 0.0f);
        }
        for (CSpineVertex& sSample : vSamples)
        {
            const float s = sSample.m_fPercent;
            const float r = Clamp01(fRed * RecordProfile(REC_VERTEX_COLOR_RED_VALUE, s) + vecOffset.x);
            const float g = Clamp01(fGreen * RecordProfile(REC_VERTEX_COLOR_GREEN_VALUE, s) + vecOffset.y);
            const float b = Clamp01(fBlue * RecordProfile(REC_VERTEX_COLOR_BLUE_VALUE, s) + vecOffset.z);
            sSample.m_uiColor = PackColor(r, g, b);
        }
        return;
    }

    if (ModelWindMode() != Dravolith::ENGINE)
    {
        for (CSpineVertex& sSample : vSamples)
        {
            sSample.m_uiColor = 0xFFFFFFFFu;
        }
        return;
    }

    // The engine mode: red 0, green the level-1 hidden value or the parent's, blue the parent's fading to 0
    // by the wind weight.
    const OrlVec3 vecParent = ParentColor();
    if (!RecordBool(REC_WIND_ENGINE_APPLY))
    {
        const std::uint32_t uiColor = PackColor(vecParent.x, vecParent.y, vecParent.z);
        for (CSpineVertex& sSample : vSamples)
        {
            sSample.m_uiColor = uiColor;
        }
        return;
    }
    const float fGreen = m_nWindLevel == 1 ? RecordFloat(REC_VERTEX_COLOR_HIDDEN_GREEN) : vecParent.y;
    const float fWeight = RecordFloat(REC_WIND_ENGINE_WEIGHT);
    for (CSpineVertex& sSample : vSamples)
    {
        const float w = fWeight * RecordProfile(REC_WIND_ENGINE_WEIGHT, sSample.m_fPercent);
        const float fBlue = vecParent.z + (0.0f - vecParent.z) * w;
        sSample.m_uiColor = PackColor(0.0f, fGreen, fBlue);
    }
}

OrlVec3 CBranchNode::GetVertexColorFromPosition(float fPercent, int /*nIndex*/, bool bExtension,
                                                const OrlVec3& /*vecPosition*/)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (vSamples.empty())
    {
        CNode* pParent = GetNodeParent();
        return pParent != nullptr
                   ? pParent->GetVertexColorFromPosition(GetAbsoluteStartPercent(), m_nAnchorIndex,
                                                         m_bExtension.load(), m_vecStartPosition)
                   : OrlVec3::kZero;
    }
    if (bExtension)
    {
        return UnpackColor(vSamples.back().m_uiColor);
    }
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    if (!FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr, false, false))
    {
        return OrlVec3::kZero;
    }
    const OrlVec3 a = UnpackColor(pLower->m_uiColor);
    const OrlVec3 b = UnpackColor(pUpper->m_uiColor);
    return a + (b - a) * t;
}
