// The leaf's skin pass: a card of four vertices made from the node's properties (it faces the camera when
// drawn), or a level of a mesh asset laid out in the frame the node turns, with their lighting, wind and
// level data; and the rule by which a level of detail drops the leaf.
#include "generators/kind/KindVectors.h"
#include "generators/kind/MeshLevels.h"
#include "generators/kind/SkinWriteAhead.h"
#include "generators/leaf/CLeafMeshNode.h"
#include "generators/leaf/CLeafNode.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SBranchWindData.h"
#include "model/node/CNodeHost.h"
#include "scene/CForceObject.h"

#include "framework/CRandom.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using dvkind::Normalized;

// A value that is not a number passes through unchanged, because both comparisons with it are
// false and std::max and std::min then return their first operand.
float ClampTo(float f, float fLow, float fHigh)
{
    return std::min(std::max(f, fLow), fHigh);
}

// Z is the world's up axis; the card frame, the alignment, the hang and the fallback normal all
// measure against it.
const OrlVec3 c_vecUp(0.0f, 0.0f, 1.0f);

// Id -3 gives the model's default leaf mesh and a positive id an asset. Id 0, the card, and the
// other negative ids give null, as does a missing model, so a mesh that is not null implies a
// model that is not null.
const SMeshInfo* MeshOfId(int nMeshId, CNodeModelHost* pModel)
{
    if (pModel == nullptr)
    {
        return nullptr;
    }
    if (nMeshId == -3)
    {
        return &pModel->GetDefaultLeafMesh();
    }
    return nMeshId > 0 ? pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nMeshId)) : nullptr;
}

// The last answer of a function of one key, kept for the next equal key (equal bits give equal answers):
// neighbouring vertices often share their distance scale or their normal.
template <class Key>
struct TLastAnswer
{
    // One object must serve one function of the key alone: the answer is stored under the key's
    // bits, so anything else the function reads must stay the same between calls. The comparison
    // is bitwise, so 0.0 and -0.0 count as different keys.
    template <class Compute>
    float Get(const Key& key, const Compute& fCompute)
    {
        if (!m_bSet || std::memcmp(&key, &m_key, sizeof(Key)) != 0)
        {
            // Without this flag a first key of all zero bits would match the initial m_key and
            // return 0 without ever calling fCompute.
            m_bSet = true;
            m_key = key;
            m_fAnswer = fCompute(key);
        }
        return m_fAnswer;
    }
    bool m_bSet = false;
    Key m_key{};
    float m_fAnswer = 0.0f;
};

// The axis and angle of the frame with its X and Y axes reversed.
OrlVec4 HalfTurnAxisAngle(const OrlMatrix3& M)
{
    // Reversing two columns is a half turn about the third, so the matrix stays a rotation and has
    // an axis and angle. Reversing only one would make it a mirror, which has none.
    OrlMatrix3 matHalfTurn = M;
    matHalfTurn.SetColumn(0, M.Column(0) * -1.0f);
    matHalfTurn.SetColumn(1, M.Column(1) * -1.0f);
    return matHalfTurn.ConvertToAxisAngle();
}

// The turn that takes direction n, of length fLength, a fraction k of the way onto direction dv; false
// for directions that give no axis.
bool TurnToward(const OrlVec3& n, float fLength, const OrlVec3& dv, float k, OrlMatrix3& matTurn)
{
    // The cross product is zero when the directions are parallel or opposite or when one is zero.
    // The negated comparison also catches a length that is not a number.
    const OrlVec3 vecAxis = n.Cross(dv);
    if (!(vecAxis.LengthSquared() > 0.0f))
    {
        // matTurn is left unwritten here, so a caller may read it only after true.
        return false;
    }
    // The angle is in degrees, as Rotation takes it: directions 90 degrees apart with k = 0.5 give
    // a turn of 45 degrees.
    matTurn = OrlMatrix3::Rotation(Normalized(vecAxis), k * n.AngleToWithLength(dv, fLength));
    return true;
}
} // namespace

// --- Skin pass -----------------------------------------------------------------------------------------

void CLeafNode::ComputeSkin()
{
    // Cleared first and set again only at the end of ComputeManufacturedLeafCard or
    // ComputeLeafMesh. A leaf without a valid position, a dropped leaf and a mesh without levels
    // therefore all end with the flag false.
    m_bHasSkin.store(false);
    if (!m_bValidPosition.load())
    {
        SetActualExtents();
        return;
    }
    // The leaf keeps exactly one level. When there is already one, its CSkin object is reused by
    // the next pass instead of being allocated again.
    if (m_vLods.size() != 1)
    {
        m_vLods.clear();
        m_vLods.resize(1);
    }
    OrlMatrix3 M(true);
    OrlVec3 vecNormal(0.0f, 0.0f, 0.0f);
    OrlVec3 vecUp(0.0f, 0.0f, 0.0f);
    OrlVec3 vecRight(0.0f, 0.0f, 0.0f);
    const int nMeshId = GetMeshId();
    SLod& sLod = m_vLods[0];
    // Only id 0 is a card. In both branches the Basics call comes first, since it sets the width,
    // height and flip members that the second call reads.
    if (nMeshId == 0)
    {
        ComputeManufacturedLeafCardBasics(vecNormal, vecUp, vecRight);
        ComputeManufacturedLeafCard(sLod, 0.0f, vecNormal, vecUp, vecRight);
        // A card's frame stays the identity: its turn is the same for every card.
        static const OrlVec4 s_vecCardTurn = HalfTurnAxisAngle(OrlMatrix3(true));
        m_vecAxisAngle = s_vecCardTurn;
    }
    else
    {
        ComputeLeafMeshBasics(nMeshId, M, vecNormal, vecUp, vecRight);
        ComputeLeafMesh(nMeshId, sLod, 0.0f, M, vecNormal, vecUp, vecRight);
        m_vecAxisAngle = HalfTurnAxisAngle(M);
    }
    // A card writes its LOD positions with its corners.
    if (nMeshId != 0 && !sLod.m_bDropped && sLod.m_pSkin != nullptr)
    {
        CSkinVertex* pVertices = sLod.m_pSkin->GetVertices();
        for (unsigned int i = 0; i < sLod.m_pSkin->GetNumVertices(); ++i)
        {
            // This has to follow ComputeLeafMesh, because jitter moves the vertices there and the
            // LOD position must copy the final one.
            SetGrowLodData(m_vecStartPosition, pVertices[i], sLod.m_pSkin.get(), 0.0f, 1.0f);
        }
    }
    SetActualExtents();
}

// A leaf does not morph between levels, so the LOD position equals the position; the start, the
// skin and the two fractions play no part.
void CLeafNode::SetGrowLodData(const OrlVec3& /*vecStart*/, CSkinVertex& cVertex, CSkin* /*pSkin*/,
                               float /*fFirst*/, float /*fSecond*/)
{
    cVertex.m_vecLodPosition = cVertex.m_vecPosition;
}

// A leaf takes its wind from the point on the parent where it is attached. Without a parent it
// gets a default SBranchWindData. The value left in nLevel is not used.
SBranchWindData CLeafNode::ParentWind()
{
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr)
    {
        return SBranchWindData();
    }
    int nLevel = 0;
    return pParent->GetBranchWindData(m_fAbsoluteStartPercent, m_nAnchorIndex, m_uiSeedId, nLevel,
                                      m_bExtension.load());
}

// Turns a record's float into a repeatable random seed: the value times 2^31, cut to an integer,
// of which the low 32 bits are kept. 0.5 gives 1073741824, 1.0 gives 0x80000000, and -0.5 wraps to
// 0xC0000000.
unsigned int CLeafNode::OffsetSeed(float fOffset)
{
    // Scaling by a power of two in double is exact, so no bits of the float are lost before the
    // cut.
    const double dScaled = static_cast<double>(fOffset) * 2147483648.0;
    // The bound lies just below 2^63, beyond which the cast to a signed 64-bit integer is
    // undefined. The negated form sends a value that is not a number the same way.
    if (!(std::fabs(dScaled) < 9.0e18))
    {
        return 0x80000000u;
    }
    return static_cast<unsigned int>(static_cast<std::uint64_t>(static_cast<std::int64_t>(dScaled)));
}

// --- Cards ---------------------------------------------------------------------------------------------

void CLeafNode::ComputeManufacturedLeafCardBasics(OrlVec3& vecNormal, OrlVec3& vecUp, OrlVec3& vecRight)
{
    // The members set here are the input of ComputeManufacturedLeafCard. The width follows from
    // the height: a size of 4 with a size scalar of 1 and an aspect ratio of 0.5 gives a card 4
    // high and 2 wide.
    m_bFacing = true;
    m_fHeight = RecordFloat(REC_SIZE) * GetEffectiveSizeScalar();
    m_fWidth = RecordFloat(REC_ASPECT_RATIO) * m_fHeight;
    m_fPivotX = RecordFloat(REC_PIVOT_X);
    m_fPivotY = RecordFloat(REC_PIVOT_Y);

    // The outward direction from the start position is blended with m_vecDirection: local
    // smoothing 0 keeps m_vecDirection, 1 takes the outward direction. The second Normalized is
    // needed because a blend of two unit vectors is shorter than one.
    OrlVec3 d = Normalized(m_vecPosition - m_vecStartPosition);
    d = Normalized(m_vecDirection + (d - m_vecDirection) * RecordFloat(REC_LOCAL_SMOOTHING));
    OrlVec3 vecAnchor;
    if (ComputeGlobalSmoothingAnchor(vecAnchor))
    {
        const OrlVec3 g = Normalized(m_vecPosition - vecAnchor);
        // This blend is not normalized, so the length test below can see how far the two
        // directions cancel. At right angles with smoothing 0.5 the squared length is 0.5 and the
        // normal stands; opposite directions give 0 and the normal becomes up.
        vecNormal = d + (g - d) * RecordFloat(REC_GLOBAL_SMOOTHING);
    }
    else
    {
        vecNormal = d;
    }
    if (vecNormal.LengthSquared() < 0.1f)
    {
        vecNormal = c_vecUp;
    }
    // The cross product shrinks as the normal nears the vertical. For a unit normal within about
    // 18 degrees of it the squared length falls below 0.1, and the Y axis takes the place of up so
    // that the right axis stays well defined.
    vecRight = vecNormal.Cross(c_vecUp);
    if (vecRight.LengthSquared() < 0.1f)
    {
        vecRight = vecNormal.Cross(OrlVec3(0.0f, 1.0f, 0.0f));
    }
    vecRight.Normalize();
    // Built from the right axis and the normal, so it is at right angles to both even when the
    // normal leans.
    vecUp = Normalized(vecRight.Cross(vecNormal));
    m_bFlipped = IsFlipped();
    if (m_bFlipped)
    {
        // The pivot is mirrored along with the texture's U, so the same point of the image stays
        // on the leaf's position.
        m_fPivotX = -m_fPivotX;
    }
}

// Fills the level's skin from the members that ComputeManufacturedLeafCardBasics set, so it must
// run after it. vecNormal can change here: without card smoothing it comes back ranged.
void CLeafNode::ComputeManufacturedLeafCard(SLod& sLod, float fLodValue, OrlVec3& vecNormal, OrlVec3& vecUp,
                                            OrlVec3& vecRight)
{
    if (IsDropped(fLodValue))
    {
        sLod.m_bDropped = true;
        // A dropped level releases its skin, and m_bHasSkin keeps the false that ComputeSkin gave
        // it.
        sLod.m_pSkin.reset();
        return;
    }
    sLod.m_bDropped = false;
    const float fOcclusion = ClampTo(1.0f - RecordFloat(REC_DIMMING), 0.0f, 1.0f);
    // Jitter is a depth in proportion to the width: width 4 and jitter 0.4 give 1.6, so a corner
    // whose card offset is 0.5 moves 0.8 along Z.
    const float J = RecordFloat(REC_CARD_JITTER) * m_fWidth;
    const SBranchWindData sWind = ParentWind();
    if (sLod.m_pSkin == nullptr)
    {
        sLod.m_pSkin = std::make_unique<CSkin>();
    }
    CSkin& cSkin = *sLod.m_pSkin;
    // Card smoothing is a fraction of a right angle: 0.5 bends each corner's frame by 45 degrees.
    const float s = RecordFloat(REC_CARD_SMOOTHING) * 90.0f;
    OrlBezierSpline* const pRangeCurve = GeneratorRangeCurve();
    // A flat card has one normal for all corners, ranged once here. A smoothed card has its corner
    // frames ranged in SmoothedRangedCardFrames instead, so ranging here as well would apply the
    // curve twice.
    if (s == 0.0f)
    {
        vecNormal = GetRangedNormal(vecNormal, pRangeCurve);
    }
    const float W = ClampTo(RecordFloat(REC_WIND_SCALAR), -10.0f, 10.0f);
    const float fWindY = PackNormalizedFloat(m_matStartOrientation.Column(2));
    // Packed after the ranging above, so a flat card stores its ranged normal and a smoothed card
    // the normal before bending.
    const float fWindZ = PackNormalizedFloat(vecNormal);

    cSkin.SetPositionOffset(m_vecPosition, false);
    // The counts are set before the vertex, extra and index pointers are taken, because the arrays
    // are written through those pointers up to these counts.
    cSkin.SetNumVertices(4);
    cSkin.SetNumIndices(6);
    // Both triangles share the diagonal from corner 0 to corner 2 and run round in the same
    // direction as the quad 0, 1, 2, 3.
    const unsigned int auiTriangles[6] = {0, 1, 2, 0, 2, 3};
    std::copy(auiTriangles, auiTriangles + 6, cSkin.GetIndices());
    const CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes())
    {
        cSkin.SetNumQuadIndices(4);
        const unsigned int auiQuad[4] = {0, 1, 2, 3};
        std::copy(auiQuad, auiQuad + 4, cSkin.GetQuadIndices());
    }
    else
    {
        cSkin.ClearQuadIndices(true);
    }

    // The pivot shifts the corners the opposite way, which puts the pivot point on m_vecPosition.
    // With height 4 and a Y pivot of 0.15 the shift is -0.6, so the corners lie at 1.4 and -2.6
    // instead of 2 and -2.
    const float px = -m_fPivotX * m_fWidth;
    const float py = -m_fPivotY * m_fHeight;
    const float w = m_fWidth;
    const float h = m_fHeight;
    // Seeded from card offset B, so r is the same each time the skin is made from the same value.
    // All four corners carry it.
    CRandom cRandom(OffsetSeed(RecordFloat(REC_CARD_OFFSET_B)));
    const float r = cRandom.GetNext();
    // The corners lie along the world's X and Y axes, not along vecRight and vecUp, which matches
    // the identity frame a card keeps. The order is +X+Y, -X+Y, -X-Y, +X-Y; afU, afV and the axes
    // in SmoothedCardRows depend on it.
    const OrlVec3 avecOffsets[4] = {{w / 2.0f + px, h / 2.0f + py, RecordFloat(REC_CARD_OFFSET_A) * J},
                                    {-w / 2.0f + px, h / 2.0f + py, RecordFloat(REC_CARD_OFFSET_B) * J},
                                    {-w / 2.0f + px, -h / 2.0f + py, RecordFloat(REC_CARD_OFFSET_C) * J},
                                    {w / 2.0f + px, -h / 2.0f + py, RecordFloat(REC_CARD_OFFSET_D) * J}};
    const float afU[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float afV[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    // Each corner's normal, tangent and binormal: the card's own, or with card smoothing the corner's
    // frame bent outward from the card's centre, ranged all together; worked out before the corners are
    // written, so that each corner's record is written once.
    OrlVec3 avecFrames[12];
    if (s != 0.0f)
    {
        SmoothedRangedCardFrames(vecRight, vecUp, vecNormal, s, pRangeCurve, avecFrames);
    }
    else
    {
        // The tangent turns round with U, which a flipped card writes as 1 - U below.
        const OrlVec3 vecTangent = m_bFlipped ? vecRight * -1.0f : vecRight;
        for (int i = 0; i < 4; ++i)
        {
            // Three vectors a corner, in the order normal, tangent, binormal: corner 2's binormal
            // is at 3 * 2 + 2 = 8. SmoothedRangedCardFrames fills the same layout.
            avecFrames[3 * i] = vecNormal;
            avecFrames[3 * i + 1] = vecTangent;
            avecFrames[3 * i + 2] = vecUp;
        }
    }
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    for (int i = 0; i < 4; ++i)
    {
        CSkinVertex& v = pVertices[i];
        v.m_vecPosition = m_vecPosition + avecOffsets[i];
        // A card has no level-of-detail morph: its LOD position is its position (SetGrowLodData).
        v.m_vecLodPosition = v.m_vecPosition;
        v.m_vecNormal = avecFrames[3 * i];
        v.m_vecBinormal = avecFrames[3 * i + 2];
        v.m_vecTangent = avecFrames[3 * i + 1];
        v.m_fBinormalW = r;
        v.m_fU = m_bFlipped ? 1.0f - afU[i] : afU[i];
        v.m_fV = afV[i];
        v.m_fWindExtraX = W;
        v.m_fWindExtraY = fWindY;
        v.m_fWindExtraZ = fWindZ;
        v.m_sWindData = sWind;
        // Every corner stores the leaf's position rather than its own, so the four share one
        // anchor.
        v.m_vecAnchor = m_vecPosition;
        v.m_fLodValue = 1.0f;
        v.m_aucColor[0] = v.m_aucColor[1] = v.m_aucColor[2] = v.m_aucColor[3] = 0;
        CSkinVertexExtra& e = pExtras[i];
        // Dimming is stored as what remains: 0.25 gives 0.75, and 0 leaves the value at 1.
        e.m_vecAmbientOcclusion.w = fOcclusion;
        e.m_afInterpolatedValues[0] = 0.0f;
        e.m_afInterpolatedValues[1] = 0.0f;
        // A card has no second texture layout of its own, so the extra coordinates repeat the
        // first, flip included.
        e.m_afExtraTexCoords[0] = v.m_fU;
        e.m_afExtraTexCoords[1] = v.m_fV;
    }
    cSkin.ClearAmbientOcclusion(false, pModel != nullptr && pModel->IsAmbientOcclusionRequested());
    // Set last, once all four corners are complete.
    m_bHasSkin.store(true);
}

namespace
{
// The card smoothing's turned frames side by side: aavRows[g][r] holds row r (x, y, z) of the four
// corners' normal (g = 0), tangent (g = 1) and binormal (g = 2).
void SmoothedCardRows(const OrlVec3& vecRight, const OrlVec3& vecUp, const OrlVec3& vecNormal, float fDegrees,
                      __m128 aavRows[3][3])
{
    // Corner i's frame is R_i T, T = (right, up, normal) and R_i the turn by the corner's angle about its
    // axis (OrlMatrix3::Rotation); the four corners side by side, one a lane, each lane with Rotation's
    // elements and the product's sums in their order, so that every corner gets the bits of its own turn.
    const OrlVec3 vecDiagonal = Normalized(vecRight + vecUp);
    // Each axis lies in the card at right angles to the line from the centre to its corner, so the
    // turn tips the normal toward that corner. Corner 0 lies toward right plus up and turns about
    // right minus up. Corners 1 and 3 share an axis, which is why corner 3 turns by the negative
    // angle.
    const OrlVec3 avecAxes[4] = {Normalized(vecRight - vecUp), vecDiagonal, Normalized(vecUp - vecRight),
                                 vecDiagonal};
    // Three corners turn by fDegrees, the fourth by -fDegrees.
    const float fRadians = fDegrees * kOrlDegreesToRadians;
    const float fBack = -fDegrees * kOrlDegreesToRadians;
    const float fCos = std::cos(fRadians);
    const float fSin = std::sin(fRadians);
    const float fBackCos = std::cos(fBack);
    const float fBackSin = std::sin(fBack);
    const __m128 c = _mm_setr_ps(fCos, fCos, fCos, fBackCos);
    const __m128 sn = _mm_setr_ps(fSin, fSin, fSin, fBackSin);
    // t is 1 - cos, the factor of the axis products in the axis-angle rotation formula used below.
    const __m128 t = _mm_sub_ps(_mm_set1_ps(1.0f), c);
    const __m128 x = _mm_setr_ps(avecAxes[0].x, avecAxes[1].x, avecAxes[2].x, avecAxes[3].x);
    const __m128 y = _mm_setr_ps(avecAxes[0].y, avecAxes[1].y, avecAxes[2].y, avecAxes[3].y);
    const __m128 z = _mm_setr_ps(avecAxes[0].z, avecAxes[1].z, avecAxes[2].z, avecAxes[3].z);
    const auto Mul = [](__m128 a, __m128 b) { return _mm_mul_ps(a, b); };
    const auto Add = [](__m128 a, __m128 b) { return _mm_add_ps(a, b); };
    const auto Sub = [](__m128 a, __m128 b) { return _mm_sub_ps(a, b); };
    const __m128 tx = Mul(t, x);
    const __m128 ty = Mul(t, y);
    const __m128 tz = Mul(t, z);
    // Rotation's elements, R(row, column).
    const __m128 R00 = Add(Mul(tx, x), c);
    const __m128 R10 = Add(Mul(tx, y), Mul(sn, z));
    const __m128 R20 = Sub(Mul(tx, z), Mul(sn, y));
    const __m128 R01 = Sub(Mul(tx, y), Mul(sn, z));
    const __m128 R11 = Add(Mul(ty, y), c);
    const __m128 R21 = Add(Mul(ty, z), Mul(sn, x));
    const __m128 R02 = Add(Mul(tx, z), Mul(sn, y));
    const __m128 R12 = Sub(Mul(ty, z), Mul(sn, x));
    const __m128 R22 = Add(Mul(tz, z), c);
    // R_i times a column of T, each row's sum in the product's order, negated (times -1, as the column's
    // own form is) for bNegate, into the rows of group g.
    const auto Turned = [&](const OrlVec3& v, bool bNegate, int g)
    {
        const __m128 vx = _mm_set1_ps(v.x);
        const __m128 vy = _mm_set1_ps(v.y);
        const __m128 vz = _mm_set1_ps(v.z);
        const __m128 avRows[3] = {Add(Add(Mul(R00, vx), Mul(R01, vy)), Mul(R02, vz)),
                                  Add(Add(Mul(R10, vx), Mul(R11, vy)), Mul(R12, vz)),
                                  Add(Add(Mul(R20, vx), Mul(R21, vy)), Mul(R22, vz))};
        for (int r = 0; r < 3; ++r)
        {
            // Multiplying by -1 gives the same bits as negating the vector first would, the sign
            // of a zero aside from nothing else.
            aavRows[g][r] = bNegate ? Mul(avRows[r], _mm_set1_ps(-1.0f)) : avRows[r];
        }
    };
    Turned(vecNormal, false, 0);
    // The tangent comes from the reversed up axis and the binormal from the reversed right axis;
    // the group numbers fix where each lands in avecFrames.
    Turned(vecUp, true, 1);
    Turned(vecRight, true, 2);
}
} // namespace

// Gives the bent frames without the range curve. It turns the layout round, from one coordinate of
// four corners per register to one whole vector per corner.
void CLeafNode::SmoothedCardFrames(const OrlVec3& vecRight, const OrlVec3& vecUp, const OrlVec3& vecNormal,
                                   float fDegrees, OrlVec3 avecFrames[12])
{
    __m128 aavRows[3][3];
    SmoothedCardRows(vecRight, vecUp, vecNormal, fDegrees, aavRows);
    for (int g = 0; g < 3; ++g)
    {
        // _mm_store_ps needs an address aligned to 16 bytes, so alignas must stay.
        alignas(16) float afRows[3][4];
        for (int r = 0; r < 3; ++r)
        {
            _mm_store_ps(afRows[r], aavRows[g][r]);
        }
        for (int i = 0; i < 4; ++i)
        {
            avecFrames[3 * i + g] = OrlVec3(afRows[0][i], afRows[1][i], afRows[2][i]);
        }
    }
}

// Like SmoothedCardFrames, but all three vectors of every corner go through the range curve, not
// the normal alone.
void CLeafNode::SmoothedRangedCardFrames(const OrlVec3& vecRight, const OrlVec3& vecUp,
                                         const OrlVec3& vecNormal, float fDegrees,
                                         OrlBezierSpline* pGeneratorCurve, OrlVec3 avecFrames[12]) const
{
    __m128 aavRows[3][3];
    SmoothedCardRows(vecRight, vecUp, vecNormal, fDegrees, aavRows);
    // The heights, min(max(0.5 z + 0.5, 0), 1) as GetRangedNormal takes them (a height that is not a
    // number stays one: the lanes keep the second operand where one is not a number), group by group;
    // the curve reads each height alone, so their order is free.
    alignas(16) float afValues[12];
    const __m128 vHalf = _mm_set1_ps(0.5f);
    for (int g = 0; g < 3; ++g)
    {
        const __m128 vHeight = _mm_add_ps(_mm_mul_ps(vHalf, aavRows[g][2]), vHalf);
        // A Z of -1 gives height 0, a level vector 0.5 and an upright one 1.
        _mm_store_ps(afValues + 4 * g, _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), vHeight)));
    }
    // The twelve heights are replaced in place by the curve's values, so afValues means something
    // else after this call.
    RangeCurveValues(afValues, 12, pGeneratorCurve);
    for (int g = 0; g < 3; ++g)
    {
        alignas(16) float afX[4];
        alignas(16) float afY[4];
        _mm_store_ps(afX, aavRows[g][0]);
        _mm_store_ps(afY, aavRows[g][1]);
        float afOutX[4];
        float afOutY[4];
        float afOutZ[4];
        // Needs the unranged X and Y together with the curve's values of the same group, four
        // corners at a time.
        RangedFour(afX, afY, afValues + 4 * g, afOutX, afOutY, afOutZ);
        for (int i = 0; i < 4; ++i)
        {
            avecFrames[3 * i + g] = OrlVec3(afOutX[i], afOutY[i], afOutZ[i]);
        }
    }
}

// --- Meshes --------------------------------------------------------------------------------------------

void CLeafNode::ComputeLeafMeshBasics(int nMeshId, OrlMatrix3& M, OrlVec3& vecNormal, OrlVec3& vecUp,
                                      OrlVec3& vecRight)
{
    const int nMode = RecordEnumeration(REC_ORIENTATION);
    m_bFacing = nMode == ORIENT_CAMERA_FACING;
    float fSize = RecordFloat(REC_SIZE);
    // The actual size is the distance of the farthest vertex of the mesh's first level from its
    // origin, and it replaces the Size record. The default mesh, a missing mesh and a mesh without
    // levels keep the record.
    if (nMeshId != -3 && RecordBool(REC_USE_ACTUAL_SIZE))
    {
        const SMeshInfo* pMesh = MeshOfId(nMeshId, GetModelHost());
        if (pMesh != nullptr && !pMesh->m_vLods.empty())
        {
            float fRadius = 0.0f;
            for (const SMeshAssetVertex& sVertex : pMesh->m_vLods[0].m_vVertices)
            {
                fRadius = std::max(fRadius, sVertex.m_vecPosition.Length());
            }
            fSize = fRadius;
        }
    }
    // A mesh has one scale for all axes. ComputeLeafMesh reads it as m_fWidth, and the jitter and
    // the distance thresholds are measured in it too.
    m_fWidth = m_fHeight = fSize * GetEffectiveSizeScalar();
    m_bFlipped = IsFlipped();
    const OrlMatrix3& F = m_matStartOrientation;
    M = F;

    bool bMirror = false;
    if (RecordBool(REC_UNIFY_ORIENTATION))
    {
        OrlMatrix3 U = F;
        // The leaf's own angle, a fraction of a full turn, is taken back out of the frame: 0.25
        // turns it back by 90 degrees.
        U.RotateZ(-GetAdjustedAngle() * 360.0f);
        if (m_nLocationMode == 0)
        {
            bMirror = false;
        }
        else if (m_nLocationMode == 1)
        {
            bMirror = true;
        }
        else
        {
            // Outside location modes 0 and 1 the side is read from the frame: the leaf is mirrored
            // when the X axis before its angle points against its present Y axis.
            bMirror = U.Column(0).Dot(M.Column(1)) < 0.0f;
        }
    }

    if (nMode == ORIENT_CAMERA_FACING)
    {
        // The start orientation is dropped, and alignment and hang with it. The up, out and right
        // rotations below still apply.
        M = OrlMatrix3(true);
    }
    else if (nMode == ORIENT_SKY_SENSITIVE)
    {
        ComputeSkySensitiveLeafOrientation(M, m_vecPosition);
    }
    else
    {
        // Alignment: the Y axis turned about Z toward the highest direction across the leaf.
        const float kAlign = RecordFloat(REC_ALIGNMENT);
        const OrlVec3 y = M.Column(1);
        // A Y axis already upright needs no turn; the limit is a thousandth of a degree.
        if (kAlign != 0.0f && y.AngleTo(c_vecUp) > 0.001f)
        {
            const OrlVec3 z = M.Column(2);
            // c is level and at right angles to Z, so c x Z is the steepest upward direction
            // across the leaf. For Z = (1, 0, 0) it is (0, 0, 1).
            const OrlVec3 c = Normalized(z.Cross(c_vecUp));
            const OrlVec3 d = Normalized(c.Cross(z));
            // AngleTo gives no sign, so the turn is tried both ways and the one that ends nearer
            // to up is kept. With 90 degrees and alignment 0.5 the candidates are +45 and -45.
            const float fAlpha = y.AngleTo(d);
            OrlMatrix3 A = M;
            A.RotateZ(kAlign * fAlpha);
            OrlMatrix3 B = M;
            B.RotateZ(-kAlign * fAlpha);
            M = B.Column(1).AngleTo(c_vecUp) < A.Column(1).AngleTo(c_vecUp) ? B : A;
        }
        // Hang: the out axis toward the sky.
        const float kHang = RecordFloat(REC_HANG);
        const OrlVec3 z = M.Column(2);
        const float fTheta = z.AngleTo(c_vecUp);
        if (kHang != 0.0f && fTheta > 0.001f)
        {
            // The axis is a world direction, so the turn is multiplied from the left. A level Z
            // axis with hang 0.5 rises by 45 degrees, half of its 90 to the sky.
            M.MultiplyLeft(OrlMatrix3::Rotation(Normalized(z.Cross(c_vecUp)), kHang * fTheta));
        }
    }
    // Mirroring reverses the out and right rotations but not the up rotation. A record of 0.25
    // turns by 45 degrees, or by -45 on a mirrored leaf.
    const float fHalfTurn = bMirror ? -180.0f : 180.0f;
    // The three rotations do not commute, so changing their order X, Z, Y would change the pose of
    // leaves that use more than one.
    M.RotateX(RecordFloat(REC_UP_ROTATION) * 180.0f);
    M.RotateZ(RecordFloat(REC_OUT_ROTATION) * fHalfTurn);
    M.RotateY(RecordFloat(REC_RIGHT_ROTATION) * fHalfTurn);

    if (nMode != ORIENT_SKY_SENSITIVE && !m_vForceOffsetProperties.empty())
    {
        // Every force is given the same frame and Z axis from before the forces, so none sees
        // another's effect and the results can simply be added.
        const OrlMatrix3 M0 = M;
        const OrlVec3 z = M.Column(2);
        // The sum starts at the present Z axis, so when the forces add nothing the leaf is not
        // turned.
        OrlVec3 vecSum = z;
        for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
        {
            // Links without a force, links not enabled for this node and season lights do not bend
            // the leaf.
            if (sLink.m_pForce == nullptr || !sLink.IsEnabled(this, false) ||
                sLink.m_pForce->GetForceType() == CForceObject::FORCE_SEASON_LIGHT)
            {
                continue;
            }
            OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
            sLink.m_pForce->Compute(false, 1, sLink.ComputeStrength(1.0f, this, -1.0f), m_vecStartPosition,
                                    M0, m_vecStartPosition, M, z, F.Column(2), vecOut, 0);
            vecSum = vecSum + vecOut;
        }
        vecSum.Normalize();
        const float fPhi = z.AngleTo(vecSum);
        // A smaller angle gives no dependable axis from the cross product, and there is nothing
        // left to turn.
        if (fPhi > 1e-7f)
        {
            M.MultiplyLeft(OrlMatrix3::Rotation(Normalized(z.Cross(vecSum)), fPhi));
            // Takes out the rounding the product leaves, so the columns read below are at right
            // angles and of unit length.
            M.OrthoNormalize();
        }
    }
    // Read only after all turns, so the three vectors describe the final frame.
    vecNormal = M.Column(2);
    vecRight = M.Column(0);
    vecUp = M.Column(1);
}

// Maps f to steps of a half, rounded: 0 gives step 0, 0.25 and 0.5 give 1, 0.75 and 1 give 2. The
// result is -1 when there is no mesh or it has no levels.
int CLeafNode::ChooseMeshLevel(const SMeshInfo* pMesh, float f)
{
    if (pMesh == nullptr || pMesh->m_vLods.empty())
    {
        return -1;
    }
    // Clamping before the cast keeps the value within an int even when f is huge or infinite.
    const int n = static_cast<int>(std::floor(ClampTo(2.0f * f + 0.5f, -4.0f, 4.0f)));
    if (n <= 0)
    {
        return 0;
    }
    return dvkind::ThreeLevelsDown(pMesh, std::min(n, 2));
}

// Needs the final frame M and the size and flip members from ComputeLeafMeshBasics. It places the
// vertices first and then runs the smoothing passes, which read the finished positions.
void CLeafNode::ComputeLeafMesh(int nMeshId, SLod& sLod, float fLodValue, OrlMatrix3& M,
                                OrlVec3& /*vecNormal*/, OrlVec3& /*vecUp*/, OrlVec3& /*vecRight*/)
{
    if (IsDropped(fLodValue))
    {
        sLod.m_bDropped = true;
        sLod.m_pSkin.reset();
        return;
    }
    sLod.m_bDropped = false;
    if (sLod.m_pSkin == nullptr)
    {
        sLod.m_pSkin = std::make_unique<CSkin>();
    }
    CNodeModelHost* pModel = GetModelHost();
    const SMeshInfo* pMesh = MeshOfId(nMeshId, pModel);
    // A mesh index of 1 with a profile of 1 gives f = 0 and so the first level; smaller products
    // move toward the coarser steps.
    const float f = 1.0f - RecordProfile(REC_MESH_INDEX, fLodValue) * RecordFloat(REC_MESH_INDEX);
    // A level of 0 or more also proves that pMesh and pModel are not null, which the code below
    // relies on.
    const int nLevel = ChooseMeshLevel(pMesh, f);
    if (nLevel < 0)
    {
        // A mesh without levels is no mesh.
        sLod.m_pSkin->Clear();
        // Leaves an empty skin that is not marked as dropped, with m_bHasSkin still false.
        return;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
    const float fOcclusion = ClampTo(1.0f - RecordFloat(REC_DIMMING), 0.0f, 1.0f);
    const SBranchWindData sWind = ParentWind();

    CSkin& cSkin = *sLod.m_pSkin;
    // This sizes the skin for the chosen level. The loop below reads one source vertex for each
    // skin vertex, so the two counts must agree, and the pointers are taken only afterwards.
    CLeafMeshNode::SetupSkinForMesh(cSkin, *pMesh, nLevel, pModel->UseQuadsOnFrondsAndMeshes(), m_bFlipped);
    cSkin.SetPositionOffset(m_vecPosition, false);

    const float W = RecordFloat(REC_WIND_SCALAR);
    const float fWindY = PackNormalizedFloat(M * pMesh->m_vecWind);
    const bool bRippleIsNormal = pMesh->m_bRippleDirectionIsNormal;
    // The ripple direction is one value for the whole mesh, unless the mesh uses its normals for
    // it; then each vertex packs its own in the loop.
    const float fRipple = bRippleIsNormal ? 0.0f : PackNormalizedFloat(M * pMesh->m_vecRippleDir);
    const float fOffsetA = RecordFloat(REC_CARD_OFFSET_A);
    CRandom cSecond(OffsetSeed(RecordFloat(REC_CARD_OFFSET_B)));
    const float r = cSecond.GetNext();
    const float J = RecordFloat(REC_MESH_JITTER) * m_fWidth;
    const float s = m_fWidth;

    CLeafMeshNode::SProfileCurves sWindCurve;
    // The curves are looked up once before the loop and then evaluated at each vertex's distance
    // scale.
    sWindCurve.m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, REC_WIND_SCALAR);
    sWindCurve.m_pNode = m_acOffsetProperties[REC_WIND_SCALAR].GetNodeCurve(m_vEdits);
    CLeafMeshNode::SProfileCurves sJitterCurve;
    sJitterCurve.m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, REC_MESH_JITTER);
    sJitterCurve.m_pNode = m_acOffsetProperties[REC_MESH_JITTER].GetNodeCurve(m_vEdits);
    CLeafMeshNode::SProfileCurves sDimmingCurve;
    sDimmingCurve.m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, REC_DIMMING);
    sDimmingCurve.m_pNode = m_acOffsetProperties[REC_DIMMING].GetNodeCurve(m_vEdits);

    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    const unsigned int uiCount = cSkin.GetNumVertices();
    const float fMirror = m_bFlipped ? -1.0f : 1.0f;
    TLastAnswer<float> sWindAt;
    TLastAnswer<float> sJitterAt;
    TLastAnswer<float> sDimmingAt;
    TLastAnswer<OrlVec3> sPackedNormal;
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        dvkind::FetchSkinRecordsAhead(pVertices, pExtras, i, uiCount);
        const SMeshAssetVertex& sSource = sLevel.m_vVertices[i];
        // A vertex without a distance scale counts as 1, the end of the profile curves.
        const float t = i < sLevel.m_vDistanceScales.size() ? sLevel.m_vDistanceScales[i] : 1.0f;
        // A flipped leaf is mirrored in the mesh's own X, before M turns it, so the mirror plane
        // goes round with the leaf.
        const OrlVec3 q(sSource.m_vecPosition.x * fMirror, sSource.m_vecPosition.y, sSource.m_vecPosition.z);
        CSkinVertex& v = pVertices[i];
        OrlVec3 vecPosition = M * (q * s);
        // A vertex practically on the leaf's position is lifted by a thousandth of the width, so
        // that, before jitter, it does not coincide with m_vecAnchor.
        if (vecPosition.Length() < 0.001f * m_fWidth)
        {
            vecPosition.z += 0.001f * m_fWidth;
        }
        const auto Mirrored = [fMirror](const OrlVec3& vec)
        { return OrlVec3(vec.x * fMirror, vec.y, vec.z); };
        v.m_vecNormal = M * Mirrored(sSource.m_vecNormal);
        v.m_vecBinormal = M * Mirrored(sSource.m_vecBinormal);
        v.m_vecTangent = M * Mirrored(sSource.m_vecTangent);
        if (J != 0.0f)
        {
            // Equal positions give equal jitter.
            const double dKey = std::fabs(static_cast<double>(q.x + q.y + q.z)) * 1000.0 * fOffsetA;
            // The seed is the absolute coordinate sum times 1000 times card offset A, modulo 9999:
            // a sum of 1.5 with offset 0.5 gives 750. The bound keeps the cast within an int, and
            // a sum that is not a number falls to seed 0.
            const unsigned int uiKey =
                dKey < 2.0e9 ? static_cast<unsigned int>(static_cast<int>(dKey) % 9999) : 0u;
            CRandom cFirst(uiKey);
            // A draw from 0 to 1 becomes -1 to 1 times J, so the vertex moves either way along its
            // normal. The normal is still the mesh's own here, as the smoothing comes later.
            vecPosition =
                vecPosition + v.m_vecNormal * ((2.0f * cFirst.GetNext() - 1.0f) * J) *
                                  sJitterAt.Get(t, [&](float x) { return sJitterCurve.Evaluate(x); });
        }
        v.m_vecAnchor = m_vecPosition;
        v.m_vecPosition = vecPosition + m_vecPosition;
        v.m_fU = sSource.m_vecTexCoords.x;
        v.m_fV = sSource.m_vecTexCoords.y;
        v.m_fWindExtraX =
            ClampTo(sWindAt.Get(t, [&](float x) { return sWindCurve.Evaluate(x); }) * W, -10.0f, 10.0f);
        v.m_fWindExtraY = fWindY;
        // Packed before the smoothing passes, so the ripple follows the mesh's normal and not the
        // smoothed one.
        v.m_fWindExtraZ = bRippleIsNormal ? sPackedNormal.Get(v.m_vecNormal, [](const OrlVec3& n)
                                                              { return PackNormalizedFloat(n); })
                                          : fRipple;
        v.m_sWindData = sWind;
        v.m_fBinormalW = r;
        v.m_aucColor[0] = v.m_aucColor[1] = v.m_aucColor[2] = v.m_aucColor[3] = 0;
        v.m_fLodValue = 1.0f;
        CSkinVertexExtra& e = pExtras[i];
        e.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
        // The dimming curve fades between no dimming and the full amount: dimming 0.4 where the
        // curve is 0.5 gives 1 - 0.4 * 0.5 = 0.8.
        e.m_vecAmbientOcclusion.w =
            1.0f +
            (fOcclusion - 1.0f) * sDimmingAt.Get(t, [&](float x) { return sDimmingCurve.Evaluate(x); });
        e.m_afInterpolatedValues[0] = 0.0f;
        e.m_afInterpolatedValues[1] = 0.0f;
        e.m_vecVelocity = OrlVec3(0.0f, 0.0f, 0.0f);
        e.m_afExtraTexCoords[0] = sSource.m_vecTexCoords2.x;
        e.m_afExtraTexCoords[1] = sSource.m_vecTexCoords2.y;
    }

    // Every vertex's frame turned a fraction k toward a direction of its own, the normal then ranged (the
    // range curve taken once for all vertices, as GetRangedNormal reads it).
    CLeafMeshNode::SProfileCurves sRangeCurve;
    sRangeCurve.m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, REC_RANGE);
    sRangeCurve.m_pNode = m_acOffsetProperties[REC_RANGE].GetNodeCurve(m_vEdits);
    const auto Ranged = [&sRangeCurve](const OrlVec3& n)
    { return RangedNormal(n, sRangeCurve.Evaluate(ClampTo(0.5f * n.z + 0.5f, 0.0f, 1.0f))); };
    // One smoothing pass. Direction supplies a vertex's target, or false to leave the vertex
    // alone. Each pass starts from the normals the one before left and ranges its result again, so
    // the order local, global, puffiness affects the outcome.
    const auto TurnAll = [&](float k, const auto& Direction)
    {
        // Neighbouring vertices often share their normal and direction (a flat leaf): the turn and the
        // ranged normal of the last pair serve again, which gives the same bits as computing them anew.
        bool bLast = false;
        // A pair that gives no axis is remembered too, so its neighbours are skipped without
        // trying the turn again.
        bool bLastTurns = false;
        // The last normal's length: a flat leaf's normals are one direction while the directions differ.
        bool bLength = false;
        OrlVec3 vecLengthNormal;
        float fLength = 0.0f;
        OrlVec3 vecLastNormal;
        OrlVec3 vecLastDirection;
        OrlVec3 vecLastRanged;
        OrlMatrix3 R;
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            CSkinVertex& v = pVertices[i];
            OrlVec3 dv;
            if (!Direction(v, dv))
            {
                continue;
            }
            // Both the normal and the direction must match, since the turn depends on the two
            // together; k is fixed for the pass.
            if (!bLast || std::memcmp(&v.m_vecNormal, &vecLastNormal, sizeof(OrlVec3)) != 0 ||
                std::memcmp(&dv, &vecLastDirection, sizeof(OrlVec3)) != 0)
            {
                bLast = true;
                vecLastNormal = v.m_vecNormal;
                vecLastDirection = dv;
                if (!bLength || std::memcmp(&v.m_vecNormal, &vecLengthNormal, sizeof(OrlVec3)) != 0)
                {
                    bLength = true;
                    vecLengthNormal = v.m_vecNormal;
                    fLength = v.m_vecNormal.Length();
                }
                bLastTurns = TurnToward(v.m_vecNormal, fLength, dv, k, R);
                if (bLastTurns)
                {
                    vecLastRanged = Ranged(R * v.m_vecNormal);
                }
            }
            if (!bLastTurns)
            {
                continue;
            }
            // Normal and direction equal the stored pair, so the stored normal is right. The
            // binormal and tangent may differ between such vertices and are turned one by one,
            // with R still holding that pair's turn.
            v.m_vecNormal = vecLastRanged;
            v.m_vecBinormal = R * v.m_vecBinormal;
            v.m_vecTangent = R * v.m_vecTangent;
        }
    };
    const OrlVec3& S = m_vecStartPosition;
    const bool bPerVertex = RecordBool(REC_PER_VERTEX_SMOOTHING);
    const float fSkip = 0.001f * m_fWidth;
    // Local smoothing: away from the start position.
    const float kLocal = RecordFloat(REC_LOCAL_SMOOTHING);
    if (kLocal > 0.0f && (bPerVertex || (m_vecPosition - S).LengthSquared() > fSkip))
    {
        const OrlVec3 d = Normalized(m_vecPosition - S);
        TurnAll(kLocal,
                [&](const CSkinVertex& v, OrlVec3& dv)
                {
                    // Per vertex, each normal opens away from the start position by itself.
                    // Otherwise all share d, and TurnAll can reuse one turn for equal normals.
                    dv = bPerVertex ? Normalized(v.m_vecPosition - S) : d;
                    return !(bPerVertex && dv.LengthSquared() < fSkip);
                });
    }
    // Global smoothing: away from the global anchor.
    const float kGlobal = RecordFloat(REC_GLOBAL_SMOOTHING);
    OrlVec3 c;
    // Without an anchor the pass is left out and the normals stay as local smoothing made them.
    if (kGlobal > 0.0f && ComputeGlobalSmoothingAnchor(c))
    {
        const OrlVec3 g = Normalized(m_vecPosition - c);
        if (bPerVertex || g.LengthSquared() > fSkip)
        {
            TurnAll(kGlobal,
                    [&](const CSkinVertex& v, OrlVec3& dv)
                    {
                        dv = bPerVertex ? Normalized(v.m_vecPosition - c) : g;
                        return !(bPerVertex && dv.LengthSquared() < fSkip);
                    });
        }
    }
    // Puffiness: away from the centre of the leaf's vertices.
    const float kPuff = RecordFloat(REC_PUFFINESS);
    if (kPuff > 0.0f && uiCount > 0)
    {
        OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            vecCentre = vecCentre + pVertices[i].m_vecPosition;
        }
        // The mean of the final positions, jitter included; the test for a count above zero guards
        // this division.
        vecCentre = vecCentre * (1.0f / static_cast<float>(uiCount));
        TurnAll(kPuff,
                [&](const CSkinVertex& v, OrlVec3& dv)
                {
                    // A vertex exactly at the centre has no outward direction and keeps its frame.
                    if (v.m_vecPosition == vecCentre)
                    {
                        return false;
                    }
                    dv = Normalized(v.m_vecPosition - vecCentre);
                    return true;
                });
    }
    cSkin.ClearAmbientOcclusion(false, pModel->IsAmbientOcclusionRequested());
    m_bHasSkin.store(true);
}

// --- Levels of detail ----------------------------------------------------------------------------------

float CLeafNode::DropFraction(float fSizeFraction, float fPositionInfluence, float fSizeInfluence,
                              float fFuzziness)
{
    // Position influence 0.5, size influence 1, fuzziness 0.75 and size fraction 0.75 give g =
    // 0.75 + 0.25 + 0.5 = 1.5, which wraps to 0.5.
    const float fRest = 1.0f - fPositionInfluence;
    const float g = fFuzziness + (fSizeFraction - fRest) * fSizeInfluence + fRest;
    if (!std::isfinite(g))
    {
        return 0.0f;
    }
    // floor rounds down for negative values too, so -0.25 wraps to 0.75.
    const float fWrapped = g - std::floor(g);
    // For a tiny negative g the subtraction rounds to exactly 1, which is returned as 0 to keep
    // the result below 1.
    return fWrapped < 1.0f ? fWrapped : 0.0f;
}

// Override 1 keeps the leaf at every level, and override 2 drops it at level value 1 whatever its
// share. Otherwise the leaf goes when its share is below the need.
bool CLeafNode::DropRule(int nKeepOverride, float fLodValue, float fKeepAtFraction, float fKeepValue,
                         float fKeepAtLevel)
{
    if (nKeepOverride == 1)
    {
        return false;
    }
    if (nKeepOverride == 2 && fLodValue == 1.0f)
    {
        return true;
    }
    const float fKeepAt = ClampTo(fKeepAtFraction, 0.0f, 1.0f);
    // The need equals (1 - fKeepValue) * (1 - fKeepAtLevel). With a keep value of 0.25 it is 0.75
    // where the curve is 0, 0.375 at 0.5 and 0 at 1, so a leaf with share 0.5 is dropped only in
    // the first of these.
    const float fNeed = std::max(0.0f, 1.0f - ((1.0f - fKeepValue) * fKeepAtLevel + fKeepValue));
    return fKeepAt < fNeed;
}

// Gives the largest (x) and smallest (y) leaf size that IsDropped compares with, or null without a
// generator or template node.
const OrlVec4* CLeafNode::LodBasis()
{
    if (m_pGenerator == nullptr)
    {
        return nullptr;
    }
    // The basis stays at its address while its generator lives, which the serial names.
    const std::uint64_t uiSerial = GetHost()->GetSerial();
    // A null result is never taken from the store, so it is looked up again on the next call.
    if (m_pLodBasis != nullptr && m_uiLodBasisSerial == uiSerial)
    {
        return m_pLodBasis;
    }
    const CNode* pTemplate = GetHost()->GetTemplateNode();
    const OrlVec4* pBasis = pTemplate != nullptr ? pTemplate->GetLodValues(m_pGenerator) : nullptr;
    m_pLodBasis = pBasis;
    m_uiLodBasisSerial = uiSerial;
    return pBasis;
}

// Two calls of DropRule: the first with the lowest possible share, to find levels where no leaf
// can go, the second with this leaf's own share.
bool CLeafNode::IsDropped(float fLodValue)
{
    float a = 1.0f;
    if (const OrlVec4* pBasis = LodBasis())
    {
        const float fMax = pBasis->x;
        const float fMin = pBasis->y;
        if (fMax != fMin)
        {
            // 0 for the largest leaf and 1 for the smallest: size 3 between 2 and 4 gives 0.5.
            // When all sizes are equal the division is skipped and the fraction stays 1.
            a = 1.0f - (RecordFloat(REC_SIZE) - fMin) / (fMax - fMin);
        }
    }
    const int nOverride = m_acOffsetProperties[REC_KEEP_OVERRIDE].GetRawPropertyValueAsInt(m_vEdits);
    // RecordProfile(REC_LOD_KEEP, x) at both places with the generator's curve taken once.
    const COffsetProperty& cKeep = m_acOffsetProperties[REC_LOD_KEEP];
    OrlBezierSpline* const pKeepCurve = dvkind::GeneratorProfileCurve(GetHost(), REC_LOD_KEEP);
    const float fKeepValue = RecordFloat(REC_LOD_KEEP);
    const float fKeepAtLevel = cKeep.EvaluateProfile(fLodValue, pKeepCurve, m_vEdits);
    // The rule drops a leaf only where its keep share, taken within 0..1, falls below what the level
    // needs: a leaf with the least share kept (mostly so at the first level) keeps every leaf, and the
    // share at the leaf's own fraction decides nothing.
    if (!DropRule(nOverride, fLodValue, 0.0f, fKeepValue, fKeepAtLevel))
    {
        // Leaving here saves the work of the leaf's own fraction and its curve evaluation.
        return false;
    }
    const float g = DropFraction(a, RecordFloat(REC_POSITION_INFLUENCE), RecordFloat(REC_SIZE_INFLUENCE),
                                 RecordFloat(REC_FUZZINESS));
    return DropRule(nOverride, fLodValue, cKeep.EvaluateProfile(ClampTo(g, 0.0f, 1.0f), pKeepCurve, m_vEdits),
                    fKeepValue, fKeepAtLevel);
}

// Frees the skins but keeps the level entries, so ComputeSkin can fill the same level again.
void CLeafNode::ClearLeafCards()
{
    for (SLod& sLod : m_vLods)
    {
        sLod.m_pSkin.reset();
    }
}

// A level holds its card or its mesh in the same m_pSkin, so both are cleared the same way.
void CLeafNode::ClearLeafMeshes()
{
    ClearLeafCards();
}
