// Texture coordinates of the branch skin: the settings record of one skin pass (tile count around the
// branch, V style, anchor, twist, and what an extension takes from its parent), V along the spine, U and
// V on every ring vertex, the V of the weld region, the V tolerance of tiled branches, the radial count
// rounded to the U tiles, and the conversion of a ray hit into a normalised surface position.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/SpineInfo.h"

#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"

#include "geometry/SkinParallel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
// V per unit of length of the relative V style.
constexpr float c_fRelativeVRate = 0.075f;

// V_RELATIVE is not tested by name: a style that is neither 0 nor 1 ends in the last else of the V
// loops in LayOutSpineV, where V grows by length times scale times c_fRelativeVRate.
enum EVStyle
{
    V_ABSOLUTE = 0,
    V_RELATIVE_KEEP_ASPECT = 1,
    V_RELATIVE = 2
};

// UV_FREE has no test of its own. A value other than the two locked ones leaves the U and V
// settings of the record as they were read.
enum EUvStyle
{
    UV_FREE = 0,
    UV_U_LOCKED = 1,
    UV_LOCKED = 2
};

// The first and last U of the tip ring of a parent's skin; false when the skin has no such ring.
bool TipRingU(const std::vector<CSpineVertex>* pSamples, const CSkin* pSkin, float& fFirstU, float& fLastU,
              float& fLastV)
{
    // The outputs are written only on success, so callers set them beforehand and use the return
    // value to tell a real U of 0 from a missing ring.
    if (pSamples == nullptr || pSamples->empty() || pSkin == nullptr || pSkin->GetNumVertices() == 0)
    {
        return false;
    }
    const CSpineVertex& sTip = pSamples->back();
    // The start is widened to 64 bits so that adding the count cannot overflow before the range
    // test. A count below 1 has to be refused as well, because the last index would then lie
    // before the first.
    const long long nFirst = sTip.m_nBranchVertexStart;
    const long long nLast = nFirst + sTip.m_nBranchVertexCount - 1;
    if (sTip.m_nBranchVertexCount < 1 || nFirst < 0 ||
        nLast >= static_cast<long long>(pSkin->GetNumVertices()))
    {
        return false;
    }
    fFirstU = pSkin->GetVertices()[nFirst].m_fU;
    fLastU = pSkin->GetVertices()[nLast].m_fU;
    fLastV = pSkin->GetVertices()[nLast].m_fV;
    return true;
}
// The spine samples and branch skin of a parent at one of its extension spots.
void ParentSpine(CNode& cParent, int nSpot, std::vector<CSpineVertex>*& pSamples, CSkin*& pSkin)
{
    // Both pointers may come back null; TipRingU tests them before it reads anything.
    const dvkind::SSpineInfo sParent = dvkind::SpineInfoOf(&cParent, nSpot, 0);
    pSamples = sParent.m_pSpine;
    pSkin = sParent.m_pSkin;
}

// For an extension (bExtension) with a parent: the parent's spine samples at spot nSpot when they are there
// with a branch skin; null otherwise.
std::vector<CSpineVertex>* ExtensionParentSamples(CNode* pParent, int nSpot, bool bExtension)
{
    if (!bExtension || pParent == nullptr)
    {
        return nullptr;
    }
    // Samples count only together with a skin. LayOutSpineV and ComputeBranchTexCoords both ask
    // through this function, so they agree on whether there is a parent V to continue from.
    const dvkind::SSpineInfo sParent = dvkind::SpineInfoOf(pParent, nSpot, 0);
    return sParent.m_pSpine != nullptr && !sParent.m_pSpine->empty() && sParent.m_pSkin != nullptr
               ? sParent.m_pSpine
               : nullptr;
}
} // namespace

// --- The settings record -----------------------------------------------------------------------------------------

void CBranchNode::FillBaseTexCoordValues(STexCoordValues& sValues)
{
    // A size scalar of 0 gives k = 0 instead of a division by zero. The relative U share then
    // vanishes and the tile count comes from m_nUAbsolute alone.
    const float fScalar = GetEffectiveSizeScalar();
    const float k = fScalar != 0.0f ? 1.0f / fScalar : 0.0f;

    sValues.m_eExtensionStyle = RecordEnumeration(REC_UV_OVERRIDE_V_FOR_EXTENSIONS);
    sValues.m_nUAbsolute = RecordInt(REC_UV_U_ABSOLUTE);
    sValues.m_fU = RecordFloat(REC_UV_U_RELATIVE);
    sValues.m_fUOffset = RecordFloat(REC_UV_U_OFFSET);
    sValues.m_fUTwist = RecordFloat(REC_UV_U_TWIST);
    // With the random flip enabled, it is the branches whose m_bFlipped is false that get the
    // negated twist.
    if (RecordBool(REC_UV_U_TWIST_RANDOM_FLIP) && !m_bFlipped)
    {
        sValues.m_fUTwist = -sValues.m_fUTwist;
    }
    sValues.m_bTwistFlag = true;
    sValues.m_fRadius = m_fRadius;

    const int nVStyle = RecordEnumeration(REC_UV_V_STYLE);
    sValues.m_bVAbsolute = nVStyle == V_ABSOLUTE;
    sValues.m_fVScale = RecordFloat(REC_UV_V_SCALE);
    // The offset is stored negated, so a positive setting lowers V along the branch.
    sValues.m_fVOffset = -RecordFloat(REC_UV_V_OFFSET);
    sValues.m_bVKeepAspect = nVStyle == V_RELATIVE_KEEP_ASPECT;

    if (RecordBool(REC_UV_FRACTIONAL_ENABLE))
    {
        // In automatic mode the tile width of the parent is kept by scaling its U span with the
        // ratio of the radii. A parent of radius 2 with a span of 1 gives a branch of radius 0.5
        // the factor 1 * (0.5 / 2) = 0.25. A parent radius that stays 0 leaves the factor at 1.
        float m = 1.0f;
        CNode* pParent = GetNodeParent();
        if (RecordBool(REC_UV_FRACTIONAL_AUTO) && pParent != nullptr)
        {
            float r = 0.0f;
            float s = 0.0f;
            pParent->GetFractionalUData(r, s);
            if (r > 0.0f)
            {
                m = s * (m_fRadius / r);
            }
        }
        // The fractional count is neither rounded nor clamped: a branch may show part of a tile
        // around its girth.
        sValues.m_fU = RecordFloat(REC_UV_FRACTIONAL_VALUE) * m;
        sValues.m_fUTileCount = sValues.m_fU;
    }
    else
    {
        // The relative share grows with the square root of the unscaled radius, and the sum is
        // rounded to a whole number. With an absolute count of 1, a relative U of 2 and k *
        // m_fRadius = 0.25 it is floor(1 + 2 * 0.5 + 0.5) = 2. The clamp keeps at least one tile,
        // and at most as many as a ring may have vertices.
        const double dRoot = k * m_fRadius > 0.0f ? std::sqrt(static_cast<double>(k * m_fRadius)) : 0.0;
        const double dTiles = std::floor(static_cast<double>(sValues.m_nUAbsolute) +
                                         static_cast<double>(sValues.m_fU) * dRoot + 0.5);
        sValues.m_fUTileCount =
            static_cast<float>(std::clamp(dTiles, 1.0, static_cast<double>(c_nMaxRingVertices)));
        if (dTiles > static_cast<double>(c_nMaxRingVertices))
        {
            OrlPrint("<warning>Branch U tile count capped at %d.\n", c_nMaxRingVertices);
        }
    }

    // An anchor value other than 0 lays V out from the far end. LayOutSpineV then walks its
    // samples backwards and expects the scale to carry this changed sign.
    sValues.m_bVAnchorStart = RecordEnumeration(REC_UV_V_ANCHOR) == 0;
    if (!sValues.m_bVAnchorStart)
    {
        sValues.m_fVScale = -sValues.m_fVScale;
    }

    // The locked styles come after the tile count and the anchor because they overwrite both
    // results: one tile around, no twist, no offset, and for UV_LOCKED a V scale of 1 even where
    // the anchor had just negated it.
    const int nUvStyle = RecordEnumeration(REC_UV_STYLE);
    if (nUvStyle == UV_U_LOCKED || nUvStyle == UV_LOCKED)
    {
        sValues.m_fUTwist = 0.0f;
        sValues.m_fUOffset = 0.0f;
        sValues.m_fU = 1.0f;
        sValues.m_fUTileCount = 1.0f;
        if (nUvStyle == UV_LOCKED)
        {
            sValues.m_fVScale = 1.0f;
            sValues.m_fVOffset = 0.0f;
            if (RecordBool(REC_MATCH_ONE_V_TILE))
            {
                // With one V tile matched, V itself is taken from the percentages. Keeping the
                // aspect still matters, because it makes LayOutSpineV derive m_fUvAspectRatio from
                // the girth.
                sValues.m_bVKeepAspect = true;
            }
        }
    }
    // UvAdjustSegments rounds the ring so that tile borders fall on vertices. An offset or twist
    // would shift U on the ring and move the borders between vertices again.
    if (RecordInt(REC_UV_TILING_STYLE) != 0 && RecordBool(REC_UV_TILING_OPTIMIZE_SEGMENTS))
    {
        sValues.m_fUOffset = 0.0f;
        sValues.m_fUTwist = 0.0f;
    }

    // Cutout meshes cut along U: offset and twist would move them off their places.
    CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && RecordBool(REC_FEATURES_MESH_ENABLED))
    {
        std::vector<int> vCutouts;
        pModel->GetAssets()->GetAllMaterialAssignedCutouts(static_cast<int>(m_uiMaterialId), -10, vCutouts);
        if (!vCutouts.empty() && vCutouts.front() != -3)
        {
            // The message is reported only when a non-zero setting is really being dropped.
            if (sValues.m_fUOffset != 0.0f || sValues.m_fUTwist != 0.0f)
            {
                ReportNewMessage(static_cast<EMessage>(MSG_U_OFFSET_TWIST_DISABLED));
            }
            sValues.m_fUOffset = 0.0f;
            sValues.m_fUTwist = 0.0f;
        }
    }

    CNode* pParent = GetNodeParent();
    // From here on, the record is adjusted to the parent. A branch that is no extension, or has no
    // parent, keeps its own settings as they stand.
    if (!m_bExtension.load() || pParent == nullptr)
    {
        return;
    }
    std::vector<CSpineVertex>* pSamples = nullptr;
    CSkin* pSkin = nullptr;
    ParentSpine(*pParent, m_nExtensionSpotIndex, pSamples, pSkin);
    float fFirstU = 0.0f;
    float fLastU = 0.0f;
    float fLastV = 0.0f;
    const bool bTip = TipRingU(pSamples, pSkin, fFirstU, fLastU, fLastV);
    switch (sValues.m_eExtensionStyle)
    {
        case 0:
        {
            // The parent overwrites the record, so the U span and offset of its tip ring have to
            // be set after this call. Where the parent is itself a branch, it also puts its own
            // extension style into the record, and the test below reads that value.
            pParent->FillBaseTexCoordValues(sValues);
            sValues.m_fUTileCount = bTip ? fLastU - fFirstU : 1.0f;
            sValues.m_fUOffset = bTip ? fFirstU : 0.0f;
            const float fParentSize = pParent->GetSize();
            if (sValues.m_bVAbsolute && sValues.m_eExtensionStyle == 0 && fParentSize > 0.0f)
            {
                // An absolute scale is V per whole branch, so it is converted to keep the same V
                // per length. A scale of 2 on a parent of size 10 becomes 2 / 10 * 5 = 1 on an
                // extension of size 5.
                sValues.m_fVScale = sValues.m_fVScale / fParentSize * GetSize();
            }
            break;
        }
        // The extension keeps its own tiling and is only shifted, so that its U and V offsets
        // start from the tip ring of the parent. Without such a ring its own offsets stand.
        case 1:
            if (bTip)
            {
                sValues.m_fUOffset += fFirstU;
                sValues.m_fVOffset += fLastV;
            }
            break;
        case 2:
        {
            // Here U comes from the parent and V stays the branch's own. The parent fills a
            // separate record, so that its V scale, V style and V offset cannot overwrite those
            // already in sValues; only the fields copied below are taken over.
            STexCoordValues sParent;
            pParent->FillBaseTexCoordValues(sParent);
            sValues.m_fU = sParent.m_fU;
            sValues.m_bUIsCount = sParent.m_bUIsCount;
            sValues.m_bUOffsetFlag = sParent.m_bUOffsetFlag;
            std::copy(std::begin(sParent.m_afRange0), std::end(sParent.m_afRange0),
                      std::begin(sValues.m_afRange0));
            sValues.m_fUTwist = sParent.m_fUTwist;
            sValues.m_bTwistFlag = sParent.m_bTwistFlag;
            sValues.m_fRadius = sParent.m_fRadius;
            sValues.m_fUTileCount = sParent.m_fUTileCount;
            sValues.m_nUAbsolute = sParent.m_nUAbsolute;
            std::copy(std::begin(sParent.m_afRange2), std::end(sParent.m_afRange2),
                      std::begin(sValues.m_afRange2));
            if (bTip)
            {
                // The U offset is replaced by that of the ring, while V is added to the branch's
                // own offset, which stays adjustable.
                sValues.m_fUOffset = fFirstU;
                sValues.m_fVOffset += fLastV;
            }
            break;
        }
        default:
            break;
    }
}

// Ring vertices get U by k / (count - 1), so count - 1 must be a multiple of the tile count for
// tile borders to meet vertices. With 3 tiles a request of 8 becomes 3 * ((8 + 1) / 3) + 1 = 10,
// which leaves 9 gaps, 3 to each tile. Extensions keep the count they were given.
int CBranchNode::UvAdjustSegments(int nSegments, const STexCoordValues& sValues)
{
    // A weld ring is made before the skin pass has made the tile data: the tiling style says whether the
    // branch will have it, so the weld and the rings agree from the first build on.
    const bool bTiles = m_pUvCutData != nullptr || RecordInt(REC_UV_TILING_STYLE) > 0;
    if (m_bExtension.load() || !bTiles || !RecordBool(REC_UV_TILING_OPTIMIZE_SEGMENTS))
    {
        return nSegments;
    }
    // Adding a half makes the later cast round to the nearest count. The range test comes before
    // the cast because converting a float that does not fit an int is undefined; a NaN fails both
    // comparisons and counts as one tile.
    const float fTiles = sValues.m_fUTileCount + 0.5f;
    // A tile count taken from a parent's ring may be anything: only a sane one rounds the segments.
    const int n =
        fTiles >= 1.0f && fTiles <= static_cast<float>(c_nMaxRingVertices) ? static_cast<int>(fTiles) : 1;
    if (n > 1)
    {
        return n * ((nSegments + n / 2) / n) + 1;
    }
    return nSegments;
}

float CBranchNode::GetUVAspectRatio()
{
    return m_fUvAspectRatio;
}

// Tiled extensions divide by this length in LayOutSpineV. A branch without tile data reports 1,
// which amounts to one V per unit of length.
float CBranchNode::GetLastUvSectionLength()
{
    return m_pUvCutData != nullptr ? m_pUvCutData->m_fLastUvSectionLength : 1.0f;
}

// Reads the first ring of LOD 0, so the answer depends on this branch's skin having its U already.
// Without samples both outputs are left as the caller set them.
void CBranchNode::GetFractionalUData(float& fRadius, float& fUSpan)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    if (vSamples.empty())
    {
        return;
    }
    fRadius = m_fRadius;
    const CSpineVertex& sFirst = vSamples.front();
    const long long nFirst = sFirst.m_nBranchVertexStart;
    const long long nLast = nFirst + sFirst.m_nBranchVertexCount - 1;
    if (sFirst.m_nBranchVertexCount > 0 && nFirst >= 0 &&
        nLast < static_cast<long long>(cSkin.GetNumVertices()))
    {
        fUSpan = cSkin.GetVertices()[nLast].m_fU - cSkin.GetVertices()[nFirst].m_fU;
    }
}

// --- U and V -----------------------------------------------------------------------------------------------------

void CBranchNode::LayOutSpineV(SLod& sLod, const STexCoordValues& sValues, bool bTiles)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const int n = static_cast<int>(vSamples.size());
    // Reset before the early return, so that a LOD without samples leaves a neutral ratio rather
    // than the one of an earlier layout.
    m_fUvAspectRatio = 1.0f;

    // An extension whose parent hands it its coordinates, or whose style asks for its own, is textured
    // as a branch of its own.
    const bool bExtensionOnEntry = m_bExtension.load();
    CNode* pParent = GetNodeParent();
    // Below, bExtension means that V is inherited from the parent, which is narrower than being an
    // extension. An extension that is textured on its own takes the same paths as an ordinary
    // branch and starts at m_fVOffset, which may already hold the tip V of the parent.
    const bool bExtension = bExtensionOnEntry && pParent != nullptr && sValues.m_eExtensionStyle <= 0 &&
                            !pParent->ExtensionsRequireShapingAndHandling();
    std::vector<CSpineVertex>* pParentSamples =
        ExtensionParentSamples(pParent, m_nExtensionSpotIndex, bExtensionOnEntry);
    const bool bParentSpine = pParentSamples != nullptr;
    const float fPe = bParentSpine ? pParentSamples->back().m_fBaseV : 0.0f;

    if (n == 0)
    {
        return;
    }
    const auto D = [&vSamples](int i) { return vSamples[static_cast<std::size_t>(i)].m_fLength; };
    const auto P = [&vSamples](int i) { return vSamples[static_cast<std::size_t>(i)].m_fPercent; };
    const auto R = [&vSamples](int i) { return vSamples[static_cast<std::size_t>(i)].m_fRadius; };
    // Measured between the first and last samples, since the first one need not lie at length 0.
    const float L = D(n - 1) - D(0);

    CNodeModelHost* pModel = GetModelHost();
    const float A = pModel != nullptr
                        ? pModel->GetAssets()->GetMaterialAspectRatio(static_cast<int>(m_uiMaterialId),
                                                                      bTiles ? m_nInheritedMaterialSlot : -10)
                        : 1.0f;
    float S = sValues.m_fVScale;
    const float O = sValues.m_fVOffset;
    // The pinch is given in thousandths: a setting of 50 gives a factor of 0.95.
    const float q = 1.0f - RecordFloat(REC_UV_V_PINCH) / 1000.0f;
    float fSkew = RecordFloat(REC_UV_V_SKEW_CORRECTION);
    float fMaxRadius = m_fMaxRadius;

    if (bExtension && bParentSpine && pParentSamples->size() > 1)
    {
        // V has to keep running in the parent's direction across the joint, or the texture would
        // turn back at the first ring of the extension. The sign of the scale is therefore matched
        // to the rise of V along the parent.
        const float fParentRise = pParentSamples->back().m_fBaseV - pParentSamples->front().m_fBaseV;
        if ((fParentRise < 0.0f && S > 0.0f) || (fParentRise > 0.0f && S < 0.0f))
        {
            S = -S;
        }
    }

    // V density.
    float T = 1.0f;
    float fLref = L;
    if (bExtension)
    {
        // The parent replaces both the skew strength and the reference radius, so that the
        // correction runs on over the joint without a jump.
        pParent->GetSkewInfo(fMaxRadius, fSkew);
        if (bTiles)
        {
            // A tiled extension continues the length of its parent's last tile.
            fLref = pParent->GetLastUvSectionLength();
        }
        else
        {
            T = pParent->GetUVAspectRatio() * S;
            fLref = pParent->GetAccurateSize();
        }
        // A parent without length gives no density to continue, so one V per unit of length is
        // used and the division stays defined.
        if (fLref == 0.0f)
        {
            T = 1.0f;
            fLref = 1.0f;
        }
    }
    else if (sValues.m_bVKeepAspect)
    {
        // One tile is as wide as the girth divided by the tile count, and that width over the
        // material aspect is its length along V. A girth of 6 with 2 tiles and an aspect of 0.5
        // gives 3 / 0.5 = 6, so a branch 12 long at scale 1 gets T = 2. With skew correction the
        // largest radius is the reference instead of the base one.
        const float K = c_fTwoPi * (fSkew > 0.0f ? m_fMaxRadius : m_fRadius);
        const float fTileWidth =
            sValues.m_fUTileCount > 0.0f && A > 0.0f ? (K / sValues.m_fUTileCount) / A : 0.0f;
        // A branch without girth keeps one V tile per length instead of an endless rate.
        T = fTileWidth > 0.0f ? S * L / fTileWidth : S;
        fLref = L != 0.0f ? L : 1.0f;
    }
    if (fLref == 0.0f)
    {
        fLref = 1.0f;
    }
    // Extensions read this value through GetUVAspectRatio, so a parent has to be laid out before
    // them. For an untiled extension it is a first value, replaced after the V loops by the ratio
    // at its own end where that can be computed.
    m_fUvAspectRatio = bExtension || bTiles ? T : (sValues.m_bVAnchorStart ? T : -T);

    const float fSkewScale = sValues.m_bVKeepAspect && fSkew > 0.0f ? 1.0f : 0.0f;
    std::vector<float> vSkewProfile;
    if (fSkewScale != 0.0f)
    {
        vSkewProfile.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            vSkewProfile[static_cast<std::size_t>(i)] = RecordProfile(REC_UV_V_SKEW_CORRECTION, P(i));
        }
    }
    // Enlarges a V step where the ring is thinner than the reference radius, and corrects it for
    // the slant between two rings. With reference radius 1, radii 0.6 and 0.4, and g = 0.15, the
    // slant length h is 0.25 and m is 0.5, so a full correction gives (1 / 0.5) * (0.25 / 0.15) =
    // 3.33. A profile of 0 leaves the factor at 1.
    const auto SkewFactor = [&](int i, float g)
    {
        if (fSkewScale == 0.0f || i == 0)
        {
            return 1.0f;
        }
        const float a = R(i);
        const float b = R(i - 1);
        const float h = std::sqrt((a - b) * (a - b) + g * g);
        const float m = (a + b) * 0.5f;
        // A pair of rings without girth has no mean radius to divide by and keeps its plain step.
        if (m <= 0.0f)
        {
            return 1.0f;
        }
        const float c = vSkewProfile[static_cast<std::size_t>(i)];
        if (b >= a && g > 0.0f)
        {
            return c * fSkew * ((fMaxRadius / m) * (h / g) - 1.0f) + 1.0f;
        }
        if (a > b && h > 0.0f)
        {
            return c * fSkew * ((fMaxRadius / m) * (g / h) - 1.0f) + 1.0f;
        }
        return 1.0f;
    };

    std::vector<float> vV(static_cast<std::size_t>(n), 0.0f);
    if (RecordBool(REC_MATCH_ONE_V_TILE))
    {
        float w0 = 0.0f;
        float fSpan = 1.0f;
        // An extension of a stitch parent shares the tile with it and fills what is left. If the
        // parent ends at V 0.7, the middle of the extension gets 0.5 * 0.3 + 0.7 = 0.85 before the
        // pinch.
        if (bExtension && pParent->IsStitchNode())
        {
            w0 = fPe;
            fSpan = 1.0f - fPe;
        }
        for (int i = 0; i < n; ++i)
        {
            vV[static_cast<std::size_t>(i)] = q * std::clamp(P(i) * fSpan + w0, 0.0f, 1.0f);
            vSamples[static_cast<std::size_t>(i)].m_fBaseV = vV[static_cast<std::size_t>(i)];
        }
    }
    else if (!bExtension && !sValues.m_bVAnchorStart)
    {
        // Runs from the tip back, since each V is built on that of the next sample. The relative
        // styles give the tip exactly the offset; the absolute one gives it its percentage plus
        // the offset, whatever the scale is.
        for (int i = n - 1; i >= 0; --i)
        {
            const float fVp = i == n - 1 ? O : vV[static_cast<std::size_t>(i + 1)];
            const float g = i == n - 1 ? 0.0f : D(i + 1) - D(i);
            float v = 0.0f;
            if (sValues.m_bVAbsolute)
            {
                v = (P(i) - P(n - 1)) * S + P(n - 1) + O;
            }
            else if (sValues.m_bVKeepAspect)
            {
                v = fVp + SkewFactor(i, g) * (g / fLref) * T;
            }
            else
            {
                v = fVp - g * S * c_fRelativeVRate;
            }
            vV[static_cast<std::size_t>(i)] = v;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            // An inheriting extension starts at the last spine V of its parent, other branches at
            // the offset. The first step is D(0), so a spine that does not begin at length 0 has
            // that distance counted in the relative styles.
            const float fVp = i == 0 ? (bExtension ? fPe : O) : vV[static_cast<std::size_t>(i - 1)];
            const float g = i == 0 ? D(0) : D(i) - D(i - 1);
            float v = 0.0f;
            if (sValues.m_bVAbsolute)
            {
                v = RecordProfile(REC_UV_V_SCALE, P(i)) * P(i) * sValues.m_fVScale + O +
                    (bExtension ? fPe : 0.0f);
            }
            else if (sValues.m_bVKeepAspect)
            {
                v = fVp + SkewFactor(i, g) * (g / fLref) * T;
            }
            else
            {
                // With a scale of 1 a step of 10 units adds 10 * 0.075 = 0.75 to V, whatever the
                // girth or the material is.
                v = fVp + g * S * c_fRelativeVRate;
            }
            // The pinch compounds: each step is taken from the already pinched V below it.
            if (i > 0)
            {
                // In the relative styles, raw steps of 1 from V 0 with q = 0.9 give 0.9, then (0.9
                // + 1) * 0.9 = 1.71, then 2.439. The first sample is the fixed point and keeps its
                // V, so the joint to a parent is not moved by the pinch.
                v = (v - vV[0]) * q + vV[0];
            }
            vV[static_cast<std::size_t>(i)] = v;
        }
    }
    // The one-tile case has already written m_fBaseV and leaves m_fBaseVUnadjusted alone.
    if (!RecordBool(REC_MATCH_ONE_V_TILE))
    {
        for (int i = 0; i < n; ++i)
        {
            vSamples[static_cast<std::size_t>(i)].m_fBaseV = vV[static_cast<std::size_t>(i)];
            vSamples[static_cast<std::size_t>(i)].m_fBaseVUnadjusted = vV[static_cast<std::size_t>(i)];
        }
    }
    if (bExtension && !bTiles)
    {
        // The aspect of the extension's own end; a one-sample LOD measures its single ring.
        const float fEndRadius = n > 1 ? (R(n - 1) + R(n - 2)) * 0.5f : R(n - 1);
        const float fTileWidth = sValues.m_fUTileCount > 0.0f && A > 0.0f
                                     ? (fEndRadius * c_fTwoPi / sValues.m_fUTileCount) / A
                                     : 0.0f;
        if (fTileWidth > 0.0f)
        {
            m_fUvAspectRatio = S * (fLref / fTileWidth);
        }
    }
    if (bTiles && m_pUvCutData != nullptr)
    {
        // Stores the length of one tile at the base radius, which tiled extensions fetch through
        // GetLastUvSectionLength. Without usable girth, tile count or aspect it falls back to 1.
        const float fTileWidth =
            sValues.m_fUTileCount > 0.0f ? m_fRadius * c_fTwoPi / sValues.m_fUTileCount : 0.0f;
        m_pUvCutData->m_fLastUvSectionLength = A > 0.0f && fTileWidth > 0.0f ? fTileWidth / A : 1.0f;
    }
    // Comes last because it reads or shifts the finished m_fBaseV values.
    ApplyGrowthV(vSamples);
}

// Only the spine samples get V here; the ring vertices receive theirs later in
// ComputeBranchTexCoords, which does not lay the spine out again once tile data is there.
void CBranchNode::ComputeBranchVCoords(SLod& sLod, const STexCoordValues& sValues)
{
    LayOutSpineV(sLod, sValues, true);
}

// Works in two modes that depend on each other: a pass that is not growing records the V at the
// tip, and later growing passes shift by a share of it. With a recorded V of 4 and a radius scale
// of 0.25 the shift is 0.75 * 4 = 3, and it reaches 0 when the scale reaches 1. It adds to the
// stored values, so it may run only once per layout.
void CBranchNode::ApplyGrowthV(std::vector<CSpineVertex>& vSamples)
{
    if (m_bGrowing)
    {
        if (m_pGrowth == nullptr || !RecordBool(REC_GROWTH_ANIMATE_TEXTURE))
        {
            return;
        }
        // The texture slides out with the growing tip: the ungrown share of the full V is added.
        const float fShift = (1.0f - GetGrowthProgress().m_fRadiusScale) * m_fGrowthFullV;
        for (CSpineVertex& sSample : vSamples)
        {
            sSample.m_fBaseV += fShift;
            sSample.m_fBaseVUnadjusted += fShift;
        }
        return;
    }
    if (m_pGrowth != nullptr)
    {
        m_fGrowthFullV = vSamples.empty() ? 0.0f : vSamples.back().m_fBaseV;
    }
}

// The order of the steps matters: spine V, then ring U and V, then the weld V, then displacement,
// which may read the texture coordinates, and last the copies for seam, LOD and U range, which
// need the final values.
void CBranchNode::ComputeBranchTexCoords(SLod& sLod, const STexCoordValues& sValues, bool bNoDisplacement,
                                         bool bVOnly)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    if (m_pUvCutData == nullptr)
    {
        LayOutSpineV(sLod, sValues, false);
    }
    else if (m_pUvCutData->m_bPatchwork)
    {
        m_fUvAspectRatio = 1.0f;
        // The samples of a patchwork branch carry their V, laid out along the tiles; a branch of one
        // tiled material had its V laid out (and shifted by growth) with its whole-tile samples.
        ApplyGrowthV(vSamples);
    }
    const int n = static_cast<int>(vSamples.size());
    if (n == 0)
    {
        return;
    }
    const bool bExtensionOnEntry = m_bExtension.load();
    CNode* pParent = GetNodeParent();
    std::vector<CSpineVertex>* pParentSamples =
        ExtensionParentSamples(pParent, m_nExtensionSpotIndex, bExtensionOnEntry);
    const bool bParentSpine = pParentSamples != nullptr;
    const float fPe = bParentSpine ? pParentSamples->back().m_fBaseV : 0.0f;
    std::vector<float> vV(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        vV[static_cast<std::size_t>(i)] = vSamples[static_cast<std::size_t>(i)].m_fBaseV;
    }

    // U and V on the ring vertices.
    const float E = bExtensionOnEntry && bParentSpine ? fPe : 0.0f;
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    const long long nVertices = cSkin.GetNumVertices();
    // Every access to a ring below depends on this test. The sum is made in 64 bits so that a
    // large start index cannot wrap and pass.
    const auto RingValid = [nVertices](const CSpineVertex& sSample)
    {
        return sSample.m_nBranchVertexCount > 0 && sSample.m_nBranchVertexStart >= 0 &&
               static_cast<long long>(sSample.m_nBranchVertexStart) + sSample.m_nBranchVertexCount <=
                   nVertices;
    };
    for (int i = 0; i < n; ++i)
    {
        const CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
        if (!RingValid(sSample))
        {
            continue;
        }
        const int c = sSample.m_nBranchVertexCount;
        const float v = vV[static_cast<std::size_t>(i)];
        for (int k = 0; k < c; ++k)
        {
            CSkinVertex& cVertex = pVertices[sSample.m_nBranchVertexStart + k];
            if (!bVOnly)
            {
                // The last vertex of a ring gets the fraction 1, so it lies one full tile count
                // after the first in U although the two share a position. For vertex 4 of 9 with 2
                // tiles, offset 0.25, twist 0.5 and v - E = 1, U is 0.5 * 2 + 0.25 + 0.5 = 1.75.
                const float fFraction = c > 1 ? static_cast<float>(k) / static_cast<float>(c - 1) : 0.0f;
                cVertex.m_fU =
                    fFraction * sValues.m_fUTileCount + sValues.m_fUOffset + sValues.m_fUTwist * (v - E);
            }
            cVertex.m_fV = v;
        }
    }
    // This skips more than displacement: the weld V, the LOD positions, the wind data, the seam
    // copy and the stored U range are not written either.
    if (bNoDisplacement)
    {
        return;
    }

    // The weld region continues the V gradient of the weld ring down to the parent.
    if (m_bWelded && m_pWeldData != nullptr)
    {
        // The gradient is measured between the weld ring and the next one above it, so both have
        // to exist and be valid; otherwise the V values from the spine stay in place.
        const int w = m_pWeldData->m_nWeldSamples;
        if (w >= 1 && w + 1 < n && RingValid(vSamples[static_cast<std::size_t>(w)]) &&
            RingValid(vSamples[static_cast<std::size_t>(w + 1)]))
        {
            const CSpineVertex& sW = vSamples[static_cast<std::size_t>(w)];
            const CSpineVertex& sN = vSamples[static_cast<std::size_t>(w + 1)];
            // The two rings may differ in vertex count, and only vertices present in both can be
            // paired.
            const int c = std::min(sW.m_nBranchVertexCount, sN.m_nBranchVertexCount);
            double dSum = 0.0;
            int nPairs = 0;
            for (int k = 0; k < c; ++k)
            {
                const CSkinVertex& a = pVertices[sW.m_nBranchVertexStart + k];
                const CSkinVertex& b = pVertices[sN.m_nBranchVertexStart + k];
                const float fDistance = a.m_vecPosition.DistanceTo(b.m_vecPosition);
                // Coinciding vertices have no gradient and would divide by zero; they are left out
                // of the mean.
                if (fDistance > 0.0f)
                {
                    dSum += static_cast<double>((b.m_fV - a.m_fV) / fDistance);
                    ++nPairs;
                }
            }
            const float G = nPairs > 0 ? static_cast<float>(dSum / nPairs) : 0.0f;
            // Goes downwards because each ring takes V from the ring above it, which must already
            // be corrected.
            for (int i = w - 1; i >= 0; --i)
            {
                const CSpineVertex& sHere = vSamples[static_cast<std::size_t>(i)];
                const CSpineVertex& sAbove = vSamples[static_cast<std::size_t>(i + 1)];
                if (!RingValid(sHere) || !RingValid(sAbove))
                {
                    continue;
                }
                const int cHere = std::min(sHere.m_nBranchVertexCount, sAbove.m_nBranchVertexCount);
                for (int k = 0; k < cHere; ++k)
                {
                    CSkinVertex& cLow = pVertices[sHere.m_nBranchVertexStart + k];
                    const CSkinVertex& cHigh = pVertices[sAbove.m_nBranchVertexStart + k];
                    // Using the real distance to each vertex keeps the texture from stretching
                    // where the weld spreads unevenly. With V 2 above, a distance of 0.5 and G =
                    // 0.4 the lower vertex gets 1.8. Positions are not yet displaced here, so
                    // relief does not enter the distance.
                    cLow.m_fV = cHigh.m_fV - cHigh.m_vecPosition.DistanceTo(cLow.m_vecPosition) * G;
                }
            }
        }
    }

    // The vertex pass: displacement, LOD positions, wind data, and the seam vertex laid on the first.
    SDisplacementRec sDisplacement;
    bool bDisplace = false;
    // A LOD marked as having features gets no displacement in this pass; its LOD positions, wind
    // data and seam are still written below.
    if (!sLod.m_bHasFeatures)
    {
        PrepareForDisplacement(sDisplacement, bExtensionOnEntry, false);
        // An extension goes through the displacement even if the amounts found here are 0.
        bDisplace = bExtensionOnEntry || sDisplacement.m_fAmount != 0.0f ||
                    sDisplacement.m_fLengthAmount != 0.0f || sDisplacement.m_fFineAmount != 0.0f;
        // Image relief read through the texture coordinates of a tiled branch is applied by the tile step.
        if (bDisplace && sDisplacement.m_nSource != -2 && sDisplacement.m_eMapping == 0 &&
            sDisplacement.m_bTiled)
        {
            m_bDisplaced = true;
        }
    }
    SDisplacementExtras sExtras = PrepareDisplacementExtras();
    bDisplace = bDisplace || (!sLod.m_bHasFeatures && sExtras.m_pPaint != nullptr);
    // A sub-division branch keeps its skin: what displacement would do to LOD 0 is summed per vertex.
    // The sums are kept (SSubDData) per skin vertex and per vertex of the ring taken from the parent,
    // which carries none.
    const bool bSubDivision = m_bSubDivision && &sLod == &m_cLod0 && m_pSubDData != nullptr;
    const bool bTakenRing = bSubDivision && !m_pSubDData->m_vTakenVertices.empty();
    // This points at the vector itself and not at its elements, so the assign below may reallocate
    // without leaving it stale.
    sExtras.m_pSubDSums = bSubDivision ? &m_pSubDData->m_vVertexTexValues : nullptr;
    if (bSubDivision)
    {
        m_pSubDData->m_vVertexTexValues.assign(static_cast<std::size_t>(nVertices),
                                               OrlVec3(0.0f, 0.0f, 0.0f));
        if (!bTakenRing)
        {
            m_pSubDData->m_vRingTexValues.clear();
        }
        // Rounds to whole tiles, either from U as a count or from U times the root of the radius:
        // radius 0.25 and U 5 give floor(2.5 + 0.5) = 3. U may be negative, hence the clamp on
        // both sides; 0 and non-finite results become one tile.
        const double dTiles =
            sValues.m_bUIsCount
                ? std::floor(static_cast<double>(sValues.m_fU) + 0.5)
                : std::floor(std::sqrt(std::max(0.0, static_cast<double>(sValues.m_fRadius))) *
                                 static_cast<double>(sValues.m_fU) +
                             0.5);
        m_pSubDData->m_fUTiles =
            dTiles != 0.0 && std::isfinite(dTiles)
                ? static_cast<float>(std::clamp(dTiles, -static_cast<double>(c_nMaxRingVertices),
                                                static_cast<double>(c_nMaxRingVertices)))
                : 1.0f;
    }
    if (bTakenRing)
    {
        const std::size_t uiTaken = m_pSubDData->m_vTakenVertices.size();
        std::vector<OrlVec3>& vRing = m_pSubDData->m_vRingTexValues;
        vRing.resize(uiTaken);
        // Only as many entries as the first ring has vertices without its seam vertex are cleared.
        // Entries beyond that which already existed keep their values through the resize.
        const std::size_t uiZeroed = std::min(
            uiTaken, static_cast<std::size_t>(std::max(0, vSamples.front().m_nBranchVertexCount - 1)));
        std::fill(vRing.begin(), vRing.begin() + static_cast<std::ptrdiff_t>(uiZeroed),
                  OrlVec3(0.0f, 0.0f, 0.0f));
    }
    // A value of -1 means no weld and makes both weld tests in the loop fail.
    const int nWeld = m_bWelded && m_pWeldData != nullptr ? m_pWeldData->m_nWeldSamples : -1;
    // Where the vertices of a ring sample the relief noise around the branch, once for each vertex count.
    std::map<int, std::vector<float>> mapReliefPoints;
    // The map is filled completely before the threads start. Inside the loop it is only searched
    // with find, because an insertion from several threads would be a data race.
    if (bDisplace && sDisplacement.m_nSource == -2)
    {
        for (const CSpineVertex& sSample : vSamples)
        {
            const int c = sSample.m_nBranchVertexCount;
            if (RingValid(sSample) && mapReliefPoints.count(c) == 0)
            {
                RingReliefPoints(sDisplacement, c, mapReliefPoints[c]);
            }
        }
    }
    // Small skins are not worth the threads; every sample writes only its own ring either way.
    const int nThreads = LoopThreadCount();
    // A call from inside another parallel region runs on its own thread instead of opening a
    // nested team.
    const bool bParallel = nThreads > 1 && n > 1 &&
                           static_cast<std::size_t>(nVertices) >= dvskin::c_uiParallelThreshold &&
                           omp_in_parallel() == 0;
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel num_threads(nThreads) if (bParallel)
    {
        // Each thread's room for the relief noise of a ring, and the noise's lattice planes that its rings
        // share, kept from ring to ring.
        std::vector<float> vReliefScratch;
        CValueNoiseRings cReliefRings;
#pragma omp for schedule(static)
        for (int i = 0; i < n; ++i)
        {
            // An OpenMP loop cannot be left with break, so after a failure the remaining samples
            // are passed over one by one.
            if (cErrors.HasFailed())
            {
                continue;
            }
            try
            {
                const CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
                if (!RingValid(sSample))
                {
                    continue;
                }
                const int c = sSample.m_nBranchVertexCount;
                const int nFirst = sSample.m_nBranchVertexStart;
                SDisplacementLocalRec sLocal;
                sLocal.m_vSpinePos = sSample.m_vPosition;
                sLocal.m_fPercent = sSample.m_fPercent;
                sLocal.m_fDistance = sSample.m_fLength;
                sLocal.m_fWeight = sSample.m_fDisplacementScale;
                sLocal.m_vAxis = sSample.m_mFrame.Column(2);
                if (nWeld > 0 && i <= nWeld)
                {
                    sLocal.m_bBelowWeld = true;
                    // Runs from 0 at the ring on the parent to 1 at the weld ring: with 4 weld
                    // samples, ring 1 gets 0.25.
                    sLocal.m_fWeldFraction = static_cast<float>(i) / static_cast<float>(nWeld);
                }
                // The first ring of a welded branch is not displaced, so that it stays where it
                // joins the parent.
                const bool bDisplaceRing = bDisplace && !(nWeld >= 0 && i == 0);
                const float* pRelief = nullptr;
                if (bDisplaceRing)
                {
                    const auto it = mapReliefPoints.find(c);
                    pRelief = it != mapReliefPoints.end()
                                  ? RingReliefNoise(sDisplacement, sLocal, sExtras, c, vReliefScratch,
                                                    it->second.data(), &cReliefRings)
                                  : RingReliefNoise(sDisplacement, sLocal, sExtras, c, vReliefScratch);
                }
                if (bDisplaceRing)
                {
                    DisplaceRing(pVertices, nFirst, c, sDisplacement, sLocal, sExtras, pRelief);
                }
                for (int k = 0; k < c; ++k)
                {
                    CSkinVertex& cVertex = pVertices[nFirst + k];
                    // Taken after the displacement, so that the LOD position starts out equal to
                    // the final one.
                    cVertex.m_vecLodPosition = cVertex.m_vecPosition;
                    cVertex.m_sWindData = sSample.m_sWindData;
                }
                // Copying the first vertex onto the last closes the ring exactly, even if
                // displacement moved the two differently. U is left out on purpose: the last
                // vertex must keep the end of the tile range.
                if (c > 1)
                {
                    const CSkinVertex& cFirst = pVertices[nFirst];
                    CSkinVertex& cSeam = pVertices[nFirst + c - 1];
                    cSeam.m_vecPosition = cFirst.m_vecPosition;
                    cSeam.m_vecLodPosition = cFirst.m_vecLodPosition;
                    cSeam.m_fV = cFirst.m_fV;
                }
                // Every vertex carries the U range of its ring, which lets
                // ConvertRayHitToNormalizedUV undo tiling, offset and twist without looking up the
                // ring.
                const float fFirstU = pVertices[nFirst].m_fU;
                const float fLastU = pVertices[nFirst + c - 1].m_fU;
                for (int k = 0; k < c; ++k)
                {
                    pExtras[nFirst + k].m_afInterpolatedValues[0] = fFirstU;
                    pExtras[nFirst + k].m_afInterpolatedValues[1] = fLastU;
                }
            }
            catch (...)
            {
                // An exception must not leave an OpenMP region. It is kept here and thrown again
                // after the region has ended.
                cErrors.KeepCurrent();
            }
        }
    }
    cErrors.Rethrow();
}

void CBranchNode::UvApplyVTolerance(SLod& sLod)
{
    const float t = RecordFloat(REC_UV_TILING_V_TOLERANCE);
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    // Written as a negation so that a NaN tolerance also ends here, as zero and negative ones do.
    if (!(t > 0.0f) || vSamples.size() <= 4)
    {
        return;
    }
    std::size_t i = 2;
    while (i + 2 < vSamples.size())
    {
        const float v = vSamples[i].m_fBaseV;
        // Only samples exactly on a whole V, which is a tile border, are kept at the cost of a
        // neighbour; negative whole values pass the test too.
        if (std::fmod(v, 1.0f) == 0.0f)
        {
            // With a tolerance of 0.05 a sample at V 1.97 is removed in favour of the border at
            // 2.0, which avoids a very thin strip of faces beside it.
            if (std::fabs(vSamples[i - 1].m_fBaseV - v) <= t)
            {
                vSamples.erase(vSamples.begin() + static_cast<std::ptrdiff_t>(i - 1));
                --i;
                continue;
            }
            if (i + 1 < vSamples.size() && std::fabs(vSamples[i + 1].m_fBaseV - v) <= t)
            {
                vSamples.erase(vSamples.begin() + static_cast<std::ptrdiff_t>(i + 1));
                // The index stays put, so that the sample that moved up into the gap is tested
                // against the same border.
                continue;
            }
        }
        ++i;
    }
}

// --- Ray hits ----------------------------------------------------------------------------------------------------

bool CBranchNode::ConvertRayHitToNormalizedUV(unsigned int& uiIndex, float& fB1, float& fB2, OrlVec2& vecUV,
                                              float& fAspect)
{
    CSkin* pSkin = GetPaintSkin(0);
    // uiIndex is the position of the triangle's first entry in the index list, not a triangle
    // number. The first comparison also refuses values so large that adding 2 would wrap round to
    // a small index.
    if (pSkin == nullptr || uiIndex >= pSkin->GetNumIndices() || uiIndex + 2 >= pSkin->GetNumIndices())
    {
        return false;
    }
    // The weights sum to 1: fB1 belongs to the second corner, fB2 to the third, and the first
    // takes the rest.
    const float afWeights[3] = {1.0f - fB1 - fB2, fB1, fB2};
    float fU = 0.0f;
    float fV = 0.0f;
    for (unsigned int c = 0; c < 3; ++c)
    {
        const unsigned int uiVertex = pSkin->GetIndices()[uiIndex + c];
        if (uiVertex >= pSkin->GetNumVertices())
        {
            return false;
        }
        const CSkinVertex& cVertex = pSkin->GetVertices()[uiVertex];
        const CSkinVertexExtra& cExtra = pSkin->GetExtras()[uiVertex];
        const float fStart = cExtra.m_afInterpolatedValues[0];
        const float fRange = cExtra.m_afInterpolatedValues[1] - fStart;
        // A ring whose first and last U are equal, such as one with a single vertex, has no range
        // to normalise by, so the hit is refused.
        if (fRange == 0.0f)
        {
            return false;
        }
        // Maps U to its place around the ring: with a range from 0.25 to 2.25, a U of 1.25 becomes
        // (1.25 - 0.25) / 2 = 0.5. V does not come from the texture coordinates but from the
        // stored surface value.
        float fNormalized = (cVertex.m_fU - fStart) / fRange;
        if (m_bMirrored.load())
        {
            fNormalized = 1.0f - fNormalized;
        }
        fU += afWeights[c] * fNormalized;
        fV += afWeights[c] * cExtra.m_afSurfaceValues[1];
    }
    if (m_bBroken && m_fSpineLength > 0.0f)
    {
        // For a broken branch V is rescaled by the ratio of m_fLength to the length of the spine.
        fV *= m_fLength / m_fSpineLength;
    }
    // This is written before the last checks, so vecUV may have changed even when the function
    // returns false.
    vecUV = OrlVec2(fU, fV);
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (vSamples.empty())
    {
        return false;
    }
    // V is taken as a position in the sample list, so with 11 samples a V of 0.37 gives 3.7 and
    // sample 3. The range is tested before the cast, and a value outside it uses the first sample.
    const float fSample = static_cast<float>(vSamples.size() - 1) * fV;
    const int j =
        fSample >= 0.0f && fSample < static_cast<float>(vSamples.size()) ? static_cast<int>(fSample) : 0;
    const float fRadius =
        vSamples[j >= 0 && static_cast<std::size_t>(j) < vSamples.size() ? static_cast<std::size_t>(j) : 0]
            .m_fRadius;
    // Length over girth at the hit: a length of 10 and a radius of 0.5 give 10 / 3.14 = 3.18. A
    // sample without radius yields 0, which is reported as a failed conversion.
    fAspect = fRadius > 0.0f ? m_fLength / (fRadius * c_fTwoPi) : 0.0f;
    return fAspect > 0.0f;
}
