#include "generators/kind/SeasonMaterials.h"
#include "generators/kind/SkinVertexColumns.h"
#include "generators/kind/SkinWriteAhead.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CVertexEditor.h"
#include "scene/CWindStateMgr.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
constexpr float c_fTwoPi = 2.0f * 3.1415927f;
constexpr float c_fDegrees = 57.295776f;

// An identity frame turned about its own Y or X axis.
OrlMatrix3 TurnY(float fDegrees)
{
    OrlMatrix3 matTurn(true);
    matTurn.RotateY(fDegrees);
    return matTurn;
}

OrlMatrix3 TurnX(float fDegrees)
{
    OrlMatrix3 matTurn(true);
    matTurn.RotateX(fDegrees);
    return matTurn;
}

// Whether the two values have the same bits (compared as words, so the values stay in registers).
bool SameBits(float a, float b)
{
    std::uint32_t uiA = 0;
    std::uint32_t uiB = 0;
    std::memcpy(&uiA, &a, sizeof(float));
    std::memcpy(&uiB, &b, sizeof(float));
    return uiA == uiB;
}

// A profile's value kept for the last input it was asked for: the vertices of one row of a mesh share
// their distance scale. The input is compared by its bits, so a value is only ever reused for the very
// input it was taken at.
class CKeptProfileValue
{
public:
    explicit CKeptProfileValue(const CLeafMeshNode::SProfileCurves& sCurves) : m_sCurves(sCurves) {}
    float Evaluate(float fX)
    {
        if (!m_bHolds || !SameBits(fX, m_fX))
        {
            m_fValue = m_sCurves.Evaluate(fX);
            m_fX = fX;
            m_bHolds = true;
        }
        return m_fValue;
    }

private:
    const CLeafMeshNode::SProfileCurves& m_sCurves;
    bool m_bHolds = false;
    float m_fX = 0.0f;
    float m_fValue = 0.0f;
};

// The ripple directions of a mesh level's vertices packed from their surface normals four vertices at a
// time, each lane with PackNormalizedFloat's operations: the builder hands each vertex's normal in as it
// goes, and every fourth one packs the group into its vertices' wind extra z; Finish packs the rest one
// at a time.
class CRipplePacker
{
public:
    explicit CRipplePacker(CSkinVertex* pVertices) : m_pVertices(pVertices) {}
    void Add(std::size_t i, __m128 vecNormal)
    {
        m_avecNormals[i % 4] = vecNormal;
        if (i % 4 != 3)
        {
            return;
        }
        __m128 r0 = m_avecNormals[0];
        __m128 r1 = m_avecNormals[1];
        __m128 r2 = m_avecNormals[2];
        __m128 r3 = m_avecNormals[3];
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        alignas(16) float afPacked[4];
        _mm_store_ps(afPacked, dvcolumns::PackNormalized(dvcolumns::SVec4x3{r0, r1, r2}));
        for (std::size_t j = 0; j < 4; ++j)
        {
            m_pVertices[i - 3 + j].m_fWindExtraZ = afPacked[j];
        }
    }
    // The vertices after the last full group of uiCount.
    void Finish(std::size_t uiCount)
    {
        for (std::size_t i = uiCount - uiCount % 4; i < uiCount; ++i)
        {
            m_pVertices[i].m_fWindExtraZ = PackNormalizedFloat(m_pVertices[i].m_vecNormal);
        }
    }

private:
    CSkinVertex* m_pVertices;
    __m128 m_avecNormals[4];
};

// --- Frames in registers -------------------------------------------------------------------------------
// A 3 x 3 frame as its three columns, one component to a lane (the fourth lane unused, 0), and vectors
// likewise. Every lane does the scalar operations of OrlMatrix3 in their order: a product sums the first
// column's term and the second's, then the third's, so the results are bit for bit those of OrlMatrix3.
struct SColumns3
{
    __m128 m_c0;
    __m128 m_c1;
    __m128 m_c2;
};

__m128 Lanes(float x, float y, float z)
{
    return _mm_setr_ps(x, y, z, 0.0f);
}

__m128 Lanes(const OrlVec3& vec)
{
    return Lanes(vec.x, vec.y, vec.z);
}

SColumns3 ColumnsOf(const OrlMatrix3& mat)
{
    return {Lanes(mat[0], mat[1], mat[2]), Lanes(mat[3], mat[4], mat[5]), Lanes(mat[6], mat[7], mat[8])};
}

// OrlMatrix3::operator*(OrlVec3).
__m128 Transform(const SColumns3& mat, __m128 vec)
{
    const __m128 x = _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 y = _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(mat.m_c0, x), _mm_mul_ps(mat.m_c1, y)), _mm_mul_ps(mat.m_c2, z));
}

// OrlMatrix3::operator*(OrlMatrix3): column c of the product is a times column c of b.
SColumns3 Multiply(const SColumns3& a, const SColumns3& b)
{
    return {Transform(a, b.m_c0), Transform(a, b.m_c1), Transform(a, b.m_c2)};
}

// OrlMatrix3::RotateY by the angle of cosine fCos and sine fSin: column 2 turns toward column 0.
void RotateColumnsY(SColumns3& mat, float fCos, float fSin)
{
    const __m128 c = _mm_set1_ps(fCos);
    const __m128 s = _mm_set1_ps(fSin);
    const __m128 a = mat.m_c2;
    const __m128 b = mat.m_c0;
    mat.m_c2 = _mm_add_ps(_mm_mul_ps(a, c), _mm_mul_ps(b, s));
    mat.m_c0 = _mm_sub_ps(_mm_mul_ps(b, c), _mm_mul_ps(a, s));
}

OrlVec3 ToVec3(__m128 vec)
{
    alignas(16) float af[4];
    _mm_store_ps(af, vec);
    return OrlVec3(af[0], af[1], af[2]);
}

// The three lanes into a record's vector.
void Store(OrlVec3& vecOut, __m128 vec)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(&vecOut.x), vec);
    _mm_store_ss(&vecOut.z, _mm_movehl_ps(vec, vec));
}

// A mesh level's corner numbers of polygons of uiCorners corners into a skin's, copied as they are (an int
// and its unsigned conversion share their bits), or for a flipped leaf with each polygon's corners after
// the first in reverse order, as ReverseWinding would turn them after the copy. A last incomplete polygon
// is copied as it is.
void CopyCorners(const int* pSource, std::size_t uiCount, std::size_t uiCorners, bool bFlipped,
                 unsigned int* pOut)
{
    static_assert(sizeof(int) == sizeof(unsigned int), "corner numbers are copied as words");
    std::size_t k = 0;
    if (bFlipped)
    {
        for (; k + uiCorners <= uiCount; k += uiCorners)
        {
            pOut[k] = static_cast<unsigned int>(pSource[k]);
            for (std::size_t j = 1; j < uiCorners; ++j)
            {
                pOut[k + j] = static_cast<unsigned int>(pSource[k + uiCorners - j]);
            }
        }
    }
    if (k < uiCount)
    {
        std::memcpy(pOut + k, pSource + k, (uiCount - k) * sizeof(unsigned int));
    }
}

// The vertex noise of vertices uiFirst..uiEnd of a mesh level (at most c_uiNoiseBlock of them) into pOut:
// the source points (turned by the cross turn when there is one) scaled by fScale and moved into the noise
// field.
constexpr std::size_t c_uiNoiseBlock = 128;

void VertexNoise(const SMeshInfo::SLod& sLevel, std::size_t uiFirst, std::size_t uiEnd,
                 const OrlMatrix3* pCross, float fScale, const CNoise& cNoise, float* pOut)
{
    float afX[c_uiNoiseBlock];
    float afY[c_uiNoiseBlock];
    float afZ[c_uiNoiseBlock];
    for (std::size_t j = uiFirst; j < uiEnd; ++j)
    {
        const OrlVec3& vecSource = sLevel.m_vVertices[j].m_vecPosition;
        const OrlVec3 vecPoint = pCross != nullptr ? *pCross * vecSource : vecSource;
        afX[j - uiFirst] = fScale * vecPoint.x + 1000.0f;
        afY[j - uiFirst] = fScale * vecPoint.y + 1000.0f;
        afZ[j - uiFirst] = fScale * vecPoint.z + 1000.0f;
    }
    cNoise.m_cFastNoise.GetNoise(afX, afY, afZ, static_cast<int>(uiEnd - uiFirst), pOut);
}

// The key of the vertices' own profiles a build takes: the vertex amount's with vertex noise, the wind
// weight's with wind curves and the cross profile's with a cross curve.
CLeafMeshNode::SKeptProfiles::SKey ProfilesKey(const CLeafMeshNode::SDNA& sDna, bool bNoise, bool bCross)
{
    using SKept = CLeafMeshNode::SKeptProfiles;
    SKept::SKey sKey;
    const CLeafMeshNode::SProfileCurves* apCurves[3] = {bNoise ? &sDna.m_sVertexAmountCurves : nullptr,
                                                        sDna.m_bWindCurves ? &sDna.m_sWeightCurves : nullptr,
                                                        bCross ? &sDna.m_sCrossCurves : nullptr};
    const unsigned int auiBits[3] = {SKept::PROFILE_AMOUNT, SKept::PROFILE_WEIGHT, SKept::PROFILE_CROSS};
    for (int k = 0; k < 3; ++k)
    {
        if (apCurves[k] != nullptr)
        {
            sKey.m_uiProfiles |= auiBits[k];
            sKey.m_auiRevisions[2 * k] = OrlBezierSpline::RevisionOf(apCurves[k]->m_pGenerator);
            sKey.m_auiRevisions[2 * k + 1] = OrlBezierSpline::RevisionOf(apCurves[k]->m_pNode);
        }
    }
    return sKey;
}

// The profiles the key takes at every vertex of the level into the keep, as the builder takes them: the
// amount and the weight at the vertex's distance scale (0 past the scales), the cross at |x|.
void KeepProfiles(const SMeshInfo::SLod& sLevel, std::size_t uiCount,
                  const CLeafMeshNode::SKeptProfiles::SKey& sKey, const CLeafMeshNode::SDNA& sDna,
                  CLeafMeshNode::SKeptProfiles& sKept)
{
    using SKept = CLeafMeshNode::SKeptProfiles;
    const auto Fill = [&](unsigned int uiProfile, std::vector<float>& vValues, auto&& fnValue)
    {
        if ((sKey.m_uiProfiles & uiProfile) == 0)
        {
            vValues.clear();
            return;
        }
        vValues.resize(uiCount);
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            vValues[i] = fnValue(i);
        }
    };
    const auto Scale = [&sLevel](std::size_t i)
    { return i < sLevel.m_vDistanceScales.size() ? sLevel.m_vDistanceScales[i] : 0.0f; };
    CKeptProfileValue cAmount(sDna.m_sVertexAmountCurves);
    CKeptProfileValue cWeight(sDna.m_sWeightCurves);
    Fill(SKept::PROFILE_AMOUNT, sKept.m_vAmounts, [&](std::size_t i) { return cAmount.Evaluate(Scale(i)); });
    Fill(SKept::PROFILE_WEIGHT, sKept.m_vWeights, [&](std::size_t i) { return cWeight.Evaluate(Scale(i)); });
    Fill(SKept::PROFILE_CROSS, sKept.m_vCrosses,
         [&](std::size_t i)
         { return sDna.m_sCrossCurves.Evaluate(std::fabs(sLevel.m_vVertices[i].m_vecPosition.x)); });
    sKept.m_pLevel = &sLevel;
    sKept.m_uiCount = uiCount;
    sKept.m_sKey = sKey;
}

// The turns worked out for one height along a leaf (its bits, and the side of the leaf it lies on), kept
// while the next vertices share it.
struct SHeightTurns
{
    bool Holds(float fHeight, bool bPositive) const
    {
        return m_bSet && m_bPositive == bPositive && std::memcmp(&fHeight, &m_fHeight, sizeof(float)) == 0;
    }
    void Keep(float fHeight, bool bPositive)
    {
        m_bSet = true;
        m_fHeight = fHeight;
        m_bPositive = bPositive;
    }

    bool m_bSet = false;
    bool m_bPositive = false;
    float m_fHeight = 0.0f;
    float m_fBentY = 0.0f;
    float m_fBentZ = 0.0f;
    SColumns3 m_sTurn;
    SColumns3 m_sFrameTurn;
};
} // namespace

// --- Skin pass -----------------------------------------------------------------------------------------

void CLeafMeshNode::ComputeSkin()
{
    m_bWindingFlipped = false;
    m_bHasSkin.store(false);
    m_bEliminatedDuringCollision.store(false);
    CNodeModelHost* pModel = GetModelHost();

    // The season's material and mesh.
    const auto [nMaterial, nCutout] = dvkind::SeasonMaterial(*this, REC_TYPE);
    m_nMaterialId = nMaterial;
    bool bValid = m_bValidPosition.load();
    if (nMaterial == -9)
    {
        bValid = false;
    }
    CRandom cPick(GetCumulativeSeedId() + static_cast<unsigned int>(m_nLocationValue));
    const float fPick = cPick.GetNext();
    int nMesh = -3;
    if (pModel != nullptr)
    {
        nMesh = pModel->GetAssets()->GetMaterialAssignedCutout(nMaterial, nCutout,
                                                               static_cast<unsigned int>(1000.0f * fPick));
    }
    m_nMeshId = nMesh < 1 ? -3 : nMesh;

    bool bGone = false;
    bool bOnTheGround = false;
    m_fSeasonPercent = GetSeasonPercent(bOnTheGround, bGone);
    m_bOnTheGround = bOnTheGround;
    if (bGone)
    {
        bValid = false;
    }
    m_afVertexColor[0] = m_afVertexColor[1] = m_afVertexColor[2] = 0.0f;

    if (bValid && !ComputeLeafMeshBasics(m_matLeafFrame, m_fSeasonPercent, m_vecUp))
    {
        bValid = false;
    }
    if (bValid)
    {
        m_sLod0.m_bDead = false;
        ComputeLeafMesh(m_nMeshId, m_sLod0, 0.0f, m_matLeafFrame, m_fSeasonPercent, m_vecUp,
                        OrlVec3(0.0f, 0.0f, 0.0f));
        const bool bKilled = RecordEnumeration(REC_GEOMETRY_KILL_ACTION) == 2 && AccurateKill();
        SetActualExtents();
        if (bKilled)
        {
            m_bValidPosition.store(false);
            Clear(m_sLod0);
        }
    }
    else
    {
        m_bValidPosition.store(false);
        Clear(m_sLod0);
    }
    m_bHasSkin.store(true);
    if (m_pGrowth != nullptr)
    {
        m_pGrowth->m_bActive = IsValid(false);
    }
}

void CLeafMeshNode::ComputeLeafMesh(int nMeshId, SLod& sLod, float fLodValue, const OrlMatrix3& matFrame,
                                    float fSeasonPercent, const OrlVec3& vecUp, const OrlVec3& vecMotion)
{
    Clear(sLod);
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr)
    {
        return;
    }
    const SMeshInfo* pMesh = MeshOf(nMeshId, *pModel);
    // A mesh without levels is no mesh: the leaf stays empty.
    if (pMesh == nullptr || pMesh->m_vLods.empty())
    {
        return;
    }
    const Dravolith::EWindMode eWindMode = pModel->GetWindStateMgr().GetMode();

    SDNA sDna;
    GatherWind(sDna, *pMesh, matFrame, eWindMode);
    sDna.m_fSize = m_fLeafSize;
    sDna.m_bUseActualSize = RecordBool(REC_USE_ACTUAL_SIZE);
    sDna.m_bUseQuads = pModel->UseQuadsOnFrondsAndMeshes();
    const bool bFixWinding = RecordBool(REC_FIX_WINDING);
    if (bFixWinding)
    {
        sDna.m_fSize *= pMesh->m_fScale;
    }
    sDna.m_vecPositionOffset = m_vecLeafPosition - sDna.m_vecWindAnchor;
    sDna.m_nVertexSeed = RecordSeed(REC_VERTEX_SEED);
    sDna.m_fVertexAmount = RecordFloat(REC_VERTEX_AMOUNT) * m_fLeafSize;
    sDna.m_sVertexAmountCurves = ProfileCurves(REC_VERTEX_AMOUNT);
    sDna.m_fVertexNoise = RecordFloat(REC_VERTEX_NOISE);
    if (m_pGrowth != nullptr && &sLod == &m_sLod0)
    {
        sDna.m_pKeptNoise = &m_pGrowth->m_sVertexNoise;
        sDna.m_pKeptProfiles = &m_pGrowth->m_sVertexProfiles;
        sDna.m_pKeptFolds = &m_pGrowth->m_sVertexFolds;
        sDna.m_bTakeKept = m_bGrowing;
    }
    sDna.m_fHeight = RecordFloat(REC_HEIGHT);
    sDna.m_sHeightCurves = ProfileCurves(REC_HEIGHT);
    sDna.m_fReferenceRoughness = 0.0f;

    float fCurl = RecordFloat(REC_CURL);
    float fFold = RecordFloat(REC_FOLD);
    float fTwist = RecordFloat(REC_TWIST);
    const float fSeasonCurl = RecordFloat(REC_SEASON_CURL);
    const float fSeasonFold = RecordFloat(REC_SEASON_FOLD);
    if (fSeasonCurl != 0.0f || fSeasonFold != 0.0f || fFold != 0.0f || fCurl != 0.0f)
    {
        fCurl += fSeasonCurl * RecordProfile(REC_SEASON_CURL, fSeasonPercent);
        fFold += fSeasonFold * RecordProfile(REC_SEASON_FOLD, fSeasonPercent);
        if (m_bOnTheGround)
        {
            const float fKeep = 1.0f - RecordFloat(REC_SEASON_FLATTEN);
            fCurl *= fKeep;
            fTwist *= fKeep;
            fFold *= fKeep;
        }
    }
    if (m_bGrowing && m_pGrowth != nullptr)
    {
        fCurl += m_pGrowth->m_fCurl;
        fFold += m_pGrowth->m_fFold;
    }
    sDna.m_fCurl = fCurl;
    sDna.m_fFold = fFold;
    sDna.m_fTwist = fTwist;
    sDna.m_sFoldCurves = ProfileCurves(REC_FOLD);
    sDna.m_sTwistCurves = ProfileCurves(REC_TWIST);

    sDna.m_bMirrored = m_bFlipped || (m_bReversedFacing && RecordEnumeration(REC_INITIAL_ORIENTATION) == 1 &&
                                      m_nAnchorIndex == -1);
    sDna.m_bCross = RecordBool(REC_CROSS);
    sDna.m_vecMotion = vecMotion;
    sDna.m_afScale[0] = RecordFloat(REC_SCALE_X);
    sDna.m_afScale[1] = RecordFloat(REC_SCALE_Y);
    sDna.m_afScale[2] = RecordFloat(REC_SCALE_Z);
    sDna.m_bFallen = m_bOnTheGround;
    GatherColors(sDna, pModel->ComputeVertexColors(), eWindMode);
    sDna.m_fGrowthRate = m_bGrowing ? GrowthRate(pModel->GetTimelineData().m_fLeafRate) : 0.0f;
    sDna.m_fSmooth = RecordFloat(REC_LIGHT_SMOOTH);

    const float fMeshIndexValue = RecordProfile(REC_LOD_MESH_INDEX, fLodValue);
    int nMeshLod = GetMeshIndex(pMesh, pMesh->m_bSimpleMesh, fMeshIndexValue);
    if (sDna.m_fHeight != 0.0f && nMeshLod >= 0 && static_cast<std::size_t>(nMeshLod) < pMesh->m_vLods.size())
    {
        const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)];
        if (sLevel.m_nNearestVertex >= 0 &&
            static_cast<std::size_t>(sLevel.m_nNearestVertex) < sLevel.m_vVertices.size())
        {
            const OrlVec2& vecUv =
                sLevel.m_vVertices[static_cast<std::size_t>(sLevel.m_nNearestVertex)].m_vecTexCoords;
            sDna.m_fReferenceRoughness = pModel->GetCompositeRoughness(-3, m_nMaterialId, vecUv.x, vecUv.y);
        }
    }
    const bool bCard = nMeshLod == -2 || nMeshId == -3;
    if (nMeshLod == -2)
    {
        pMesh = &pModel->GetDefaultMesh();
        nMeshLod = 0;
    }
    sLod.m_nMeshLod = nMeshLod;
    if (bCard)
    {
        sDna.m_afScale[0] *= pModel->GetAssets()->GetMaterialAspectRatio(m_nMaterialId, -10);
    }
    if (static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return;
    }

    CSkin& cFront = sLod.m_cFrontSkin;
    SetupSkinForMesh(cFront, *pMesh, nMeshLod, sDna.m_bUseQuads, m_bFlipped);
    cFront.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    cFront.SetOwnAnchors(true);
    ComputeSkinFromMesh(*pMesh, 0, cFront, fLodValue, nMeshLod, matFrame, sDna, pModel->ComputeVertexColors(),
                        m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf(), eWindMode, pModel,
                        static_cast<unsigned int>(m_nMaterialId));

    ComputeLightingNormals(sLod, *pMesh, nMeshLod, sDna);

    if (bFixWinding)
    {
        bool bFlipped = false;
        cFront.FixWindingForNormals(true, &bFlipped, 0, cFront.GetNumIndices());
        if (fLodValue == 0.0f)
        {
            m_bWindingFlipped = bFlipped;
        }
    }

    float fSpacing = 0.0f;
    m_nBackMaterialId = pModel->GetAssets()->GetMaterialBackMaterial(m_nMaterialId, fSpacing);
    if (m_nBackMaterialId > 0)
    {
        m_bHasBackMaterial = true;
        sLod.m_cBackSkin.CreateBackSkin(cFront, fSpacing);
    }

    const unsigned int uiCount = cFront.GetNumVertices();
    if (m_bOnTheGround && uiCount > 0)
    {
        CSkinVertex* pVertices = cFront.GetVertices();
        float fLowest = -FLT_MAX;
        unsigned int uiLowest = 0;
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            const float fDepth = (-vecUp).Dot(pVertices[i].m_vecPosition);
            if (fDepth > fLowest)
            {
                fLowest = fDepth;
                uiLowest = i;
            }
        }
        const OrlVec3 vecShift = sDna.m_vecWindAnchor - pVertices[uiLowest].m_vecPosition;
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            pVertices[i].m_vecPosition = pVertices[i].m_vecPosition + vecShift;
            pVertices[i].m_vecAnchor = pVertices[i].m_vecAnchor + vecShift;
        }
    }

    CSkin* apSkins[2] = {&cFront, &sLod.m_cBackSkin};
    for (int nSkin = 0; nSkin < 2; ++nSkin)
    {
        CVertexEditor* pEditor = GetVertexEditor(nSkin, nMeshLod, true);
        if (pEditor == nullptr)
        {
            continue;
        }
        if (pEditor->InitFromSkin(this, apSkins[nSkin], nSkin, nMeshLod))
        {
            ReportNewMessage(static_cast<EMessage>(103));
        }
        pEditor->ApplyEditsToSkin();
        pEditor->ApplyRotateEditsToSkin();
    }
}

bool CLeafMeshNode::SKeptNoise::Holds(const SMeshInfo::SLod* pLevel, std::size_t uiCount, int nSeed,
                                      float fScale, bool bCross) const
{
    return pLevel != nullptr && m_pLevel == pLevel && m_uiCount == uiCount && m_vValues.size() == uiCount &&
           m_nSeed == nSeed && SameBits(m_fScale, fScale) && m_bCross == bCross;
}

void CLeafMeshNode::SKeptNoise::Keep(const SMeshInfo::SLod* pLevel, std::size_t uiCount, int nSeed,
                                     float fScale, bool bCross)
{
    m_pLevel = pLevel;
    m_uiCount = uiCount;
    m_nSeed = nSeed;
    m_fScale = fScale;
    m_bCross = bCross;
}

bool CLeafMeshNode::SKeptProfiles::SKey::operator==(const SKey& sOther) const
{
    return m_uiProfiles == sOther.m_uiProfiles &&
           std::equal(std::begin(m_auiRevisions), std::end(m_auiRevisions),
                      std::begin(sOther.m_auiRevisions));
}

bool CLeafMeshNode::SKeptFolds::SKey::operator==(const SKey& sOther) const
{
    return m_uiFold == sOther.m_uiFold && m_uiScaleX == sOther.m_uiScaleX &&
           m_bMirrored == sOther.m_bMirrored && m_auiRevisions[0] == sOther.m_auiRevisions[0] &&
           m_auiRevisions[1] == sOther.m_auiRevisions[1];
}

CLeafMeshNode::SKeptFolds::SVertex* CLeafMeshNode::SKeptFolds::Take(const SMeshInfo::SLod* pLevel,
                                                                    std::size_t uiCount, const SKey& sKey)
{
    if (pLevel == nullptr || m_pLevel != pLevel || m_uiCount != uiCount || !(m_sKey == sKey) ||
        m_vVertices.size() != uiCount)
    {
        m_vVertices.assign(uiCount, SVertex());
        m_pLevel = pLevel;
        m_uiCount = uiCount;
        m_sKey = sKey;
    }
    return m_vVertices.data();
}

bool CLeafMeshNode::SKeptProfiles::Holds(const SMeshInfo::SLod* pLevel, std::size_t uiCount,
                                         const SKey& sKey) const
{
    return pLevel != nullptr && m_pLevel == pLevel && m_uiCount == uiCount && m_sKey == sKey;
}

float CLeafMeshNode::SProfileCurves::Evaluate(float fX) const
{
    if (m_pNode != nullptr)
    {
        return m_pNode->Evaluate(fX, m_pGenerator);
    }
    return m_pGenerator != nullptr ? m_pGenerator->Evaluate(fX) : 1.0f;
}

CLeafMeshNode::SProfileCurves CLeafMeshNode::ProfileCurves(int nRecord) const
{
    SProfileCurves sCurves;
    sCurves.m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, nRecord);
    sCurves.m_pNode = m_acOffsetProperties[nRecord].GetNodeCurve(m_vEdits);
    return sCurves;
}

const SMeshInfo* CLeafMeshNode::MeshOf(int nMeshId, const CNodeModelHost& cModel)
{
    if (nMeshId == -3)
    {
        return &cModel.GetDefaultMesh();
    }
    return nMeshId >= 0
               ? const_cast<CNodeModelHost&>(cModel).GetAssets()->GetMesh(static_cast<unsigned int>(nMeshId))
               : nullptr;
}

void CLeafMeshNode::SetupSkinForMesh(CSkin& cSkin, const SMeshInfo& sMesh, int nMeshLod, bool bQuads,
                                     bool bFlipped)
{
    if (nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= sMesh.m_vLods.size())
    {
        cSkin.Clear();
        return;
    }
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[static_cast<std::size_t>(nMeshLod)];
    cSkin.SetNumVertices(static_cast<unsigned int>(sLevel.m_vVertices.size()));
    const std::size_t uiIndices = sLevel.m_vTriangles.size();
    cSkin.SetNumIndices(static_cast<unsigned int>(uiIndices));
    CopyCorners(sLevel.m_vTriangles.data(), uiIndices, 3, bFlipped, cSkin.GetIndices());
    if (bQuads)
    {
        const std::size_t uiQuadIndices = sLevel.m_vQuads.size();
        cSkin.SetNumQuadIndices(static_cast<unsigned int>(uiQuadIndices));
        CopyCorners(sLevel.m_vQuads.data(), uiQuadIndices, 4, bFlipped, cSkin.GetQuadIndices());
    }
    else
    {
        cSkin.ClearQuadIndices(true);
    }
}

namespace
{
// What every vertex of one leaf skin reads: the DNA, the size and scales, the turns made once (the cross
// turn, the curl's tilt, the leaf frame) and the values kept in the DNA's keeps.
struct SLeafSkinShape
{
    SLeafSkinShape(const CLeafMeshNode::SDNA& sDna, const SMeshInfo::SLod& sLevel)
        : m_sDna(sDna), m_sLevel(sLevel), m_vecSizeMirror(_mm_setzero_ps())
    {
    }

    const CLeafMeshNode::SDNA& m_sDna;
    const SMeshInfo::SLod& m_sLevel;
    float m_fSize = 1.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fScaleZ = 1.0f;
    bool m_bRotations = false;
    float m_fMirror = 1.0f;
    bool m_bHeight = false;
    const CNodeModelHost* m_pModel = nullptr;
    unsigned int m_uiMaterialId = 0;
    OrlMatrix3 m_matCross{true};
    SColumns3 m_sCurlTilt;
    SColumns3 m_sFrame;
    SColumns3 m_sIdentity;
    __m128 m_vecSizeMirror;
    bool m_bNoise = false;
    const float* m_pKeptNoise = nullptr;
    bool m_bCrossCurves = false;
    const float* m_pKeptAmounts = nullptr;
    const float* m_pKeptWeights = nullptr;
    const float* m_pKeptCrosses = nullptr;
    CLeafMeshNode::SKeptFolds::SVertex* m_pKeptFolds = nullptr;
};

// The noise of every vertex into the DNA's keep (unless it holds them), or none without a keep.
const float* KeptNoise(const SMeshInfo::SLod& sLevel, std::size_t uiCount, const OrlMatrix3* pCross,
                       const CNoise& cNoise, CLeafMeshNode::SDNA& sDna)
{
    if (sDna.m_fVertexAmount == 0.0f || sDna.m_pKeptNoise == nullptr)
    {
        return nullptr;
    }
    const float f = sDna.m_fVertexNoise;
    CLeafMeshNode::SKeptNoise& sKept = *sDna.m_pKeptNoise;
    if (!sDna.m_bTakeKept || !sKept.Holds(&sLevel, uiCount, sDna.m_nVertexSeed, f, sDna.m_bCross))
    {
        sKept.m_vValues.resize(uiCount);
        for (std::size_t i = 0; i < uiCount; i += c_uiNoiseBlock)
        {
            VertexNoise(sLevel, i, std::min(uiCount, i + c_uiNoiseBlock), pCross, f, cNoise,
                        sKept.m_vValues.data() + i);
        }
        sKept.Keep(&sLevel, uiCount, sDna.m_nVertexSeed, f, sDna.m_bCross);
    }
    return sKept.m_vValues.data();
}

// The profiles of each vertex alone from the DNA's keep (made unless it holds them); none without a keep,
// and the vertices work them out one by one.
void TakeKeptProfiles(std::size_t uiCount, CLeafMeshNode::SDNA& sDna, SLeafSkinShape& sShape)
{
    if (sDna.m_pKeptProfiles == nullptr || !(sShape.m_bNoise || sDna.m_bWindCurves))
    {
        return;
    }
    CLeafMeshNode::SKeptProfiles& sKept = *sDna.m_pKeptProfiles;
    const CLeafMeshNode::SKeptProfiles::SKey sKey = ProfilesKey(sDna, sShape.m_bNoise, sShape.m_bCrossCurves);
    if (!sDna.m_bTakeKept || !sKept.Holds(&sShape.m_sLevel, uiCount, sKey))
    {
        KeepProfiles(sShape.m_sLevel, uiCount, sKey, sDna, sKept);
    }
    sShape.m_pKeptAmounts = sShape.m_bNoise ? sKept.m_vAmounts.data() : nullptr;
    sShape.m_pKeptWeights = sDna.m_bWindCurves ? sKept.m_vWeights.data() : nullptr;
    sShape.m_pKeptCrosses = sShape.m_bCrossCurves ? sKept.m_vCrosses.data() : nullptr;
}

// The kept folds of the vertices (the skin pass keeps them anew); none without a keep or a fold.
CLeafMeshNode::SKeptFolds::SVertex* TakeKeptFolds(std::size_t uiCount, CLeafMeshNode::SDNA& sDna,
                                                  const SLeafSkinShape& sShape)
{
    if (sDna.m_pKeptFolds == nullptr || sDna.m_fFold == 0.0f)
    {
        return nullptr;
    }
    CLeafMeshNode::SKeptFolds::SKey sKey;
    std::memcpy(&sKey.m_uiFold, &sDna.m_fFold, sizeof(float));
    std::memcpy(&sKey.m_uiScaleX, &sShape.m_fScaleX, sizeof(float));
    sKey.m_bMirrored = sDna.m_bMirrored;
    sKey.m_auiRevisions[0] = OrlBezierSpline::RevisionOf(sDna.m_sFoldCurves.m_pGenerator);
    sKey.m_auiRevisions[1] = OrlBezierSpline::RevisionOf(sDna.m_sFoldCurves.m_pNode);
    CLeafMeshNode::SKeptFolds& sKept = *sDna.m_pKeptFolds;
    if (!sDna.m_bTakeKept)
    {
        sKept.m_pLevel = nullptr;
    }
    return sKept.Take(&sShape.m_sLevel, uiCount, sKey);
}

// The fold of vertex i (at p before scaling, q after) across the leaf: q moved toward the fold's target
// and the frame M turned with it. The fold's values are kept per vertex by its x.
void FoldLeafVertex(const SLeafSkinShape& sShape, std::size_t i, const OrlVec3& p, OrlVec3& q, SColumns3& M)
{
    const CLeafMeshNode::SDNA& sDna = sShape.m_sDna;
    CLeafMeshNode::SKeptFolds::SVertex* pKeptFolds = sShape.m_pKeptFolds;
    const bool bPositive = p.x > 0.0f;
    std::uint32_t uiX = 0;
    std::memcpy(&uiX, &p.x, sizeof(float));
    CLeafMeshNode::SKeptFolds::SVertex sFold;
    if (pKeptFolds != nullptr && pKeptFolds[i].m_bSet && pKeptFolds[i].m_uiX == uiX)
    {
        sFold = pKeptFolds[i];
    }
    else
    {
        const float F = sDna.m_fFold;
        const float fAcross = std::fabs(p.x) * sShape.m_fScaleX;
        const float fTheta = c_fTwoPi * fAcross * F;
        const float R = 1.0f / (c_fTwoPi * F);
        sFold.m_fWeight = sDna.m_sFoldCurves.Evaluate(fAcross);
        sFold.m_fTargetX = (bPositive ? R : -R) * std::sin(fTheta);
        sFold.m_fTargetZ = R - R * std::cos(fTheta);
        float fPhi = (bPositive ? -fTheta : fTheta) * c_fDegrees;
        if (sDna.m_bMirrored)
        {
            fPhi = -fPhi;
        }
        // OrlMatrix3::RotateY's sine and cosine.
        const float fRadians = fPhi * sFold.m_fWeight * kOrlDegreesToRadians;
        sFold.m_fCos = std::cos(fRadians);
        sFold.m_fSin = std::sin(fRadians);
        if (pKeptFolds != nullptr)
        {
            sFold.m_bSet = true;
            sFold.m_uiX = uiX;
            pKeptFolds[i] = sFold;
        }
    }
    const float w = sFold.m_fWeight;
    const float fThickness = q.z;
    q.x += (sFold.m_fTargetX - q.x) * w;
    q.z += (sFold.m_fTargetZ - q.z) * w;
    RotateColumnsY(M, sFold.m_fCos, sFold.m_fSin);
    q = q + ToVec3(Transform(M, Lanes(0.0f, 0.0f, (bPositive ? 0.95f : 1.0f) * fThickness)));
}

// The curl along the leaf: q bent around the curl's radius and the frame M turned with it. A row's
// vertices share their height and so their turn, which sCurl keeps.
void CurlLeafVertex(const SLeafSkinShape& sShape, const OrlVec3& p, OrlVec3& q, SColumns3& M,
                    SHeightTurns& sCurl)
{
    const bool bPositive = p.y > 0.0f;
    if (!sCurl.Holds(q.y, bPositive))
    {
        const float k = sShape.m_sDna.m_fCurl;
        const float fTheta = c_fTwoPi * std::fabs(q.y) * k;
        const float R = 1.0f / (c_fTwoPi * k);
        sCurl.Keep(q.y, bPositive);
        sCurl.m_fBentY = (bPositive ? R : -R) * std::sin(fTheta);
        sCurl.m_fBentZ = R - R * std::cos(fTheta);
        sCurl.m_sTurn = ColumnsOf(TurnX(-45.0f * k + (bPositive ? fTheta : -fTheta) * c_fDegrees));
    }
    const SColumns3& sBeta = sCurl.m_sTurn;
    q = ToVec3(_mm_add_ps(Transform(sShape.m_sCurlTilt, Lanes(q.x, sCurl.m_fBentY, sCurl.m_fBentZ)),
                          Transform(sBeta, Lanes(0.0f, 0.0f, q.z))));
    M = Multiply(M, sBeta);
}

// The twist about the leaf's length at height p.y (kept in sTwist for the row), of q and of the frame M.
void TwistLeafVertex(const SLeafSkinShape& sShape, const OrlVec3& p, __m128& vecQ, SColumns3& M,
                     SHeightTurns& sTwist)
{
    const CLeafMeshNode::SDNA& sDna = sShape.m_sDna;
    if (!sTwist.Holds(p.y, false))
    {
        const float fTurn = sDna.m_sTwistCurves.Evaluate(p.y) * sDna.m_fTwist * 90.0f;
        sTwist.Keep(p.y, false);
        sTwist.m_sTurn = ColumnsOf(TurnY(fTurn));
        sTwist.m_sFrameTurn = sDna.m_bMirrored ? ColumnsOf(TurnY(-fTurn)) : sTwist.m_sTurn;
    }
    vecQ = Transform(sTwist.m_sTurn, vecQ);
    M = Multiply(M, sTwist.m_sFrameTurn);
}

// The vertex's colour: the DNA's colour values along their profiles with the mesh's contribution, or the
// engine's wind weight and base colour, or white.
void SetLeafVertexColor(const CLeafMeshNode::SDNA& sDna, const SMeshAssetVertex& sSource,
                        float fDistanceScale, float fWeightProfile, bool bVertexColors,
                        Dravolith::EWindMode eWindMode, CKeptProfileValue (&acColors)[3],
                        CKeptProfileValue& cContribution, CSkinVertex& sVertex)
{
    if (bVertexColors)
    {
        float afColor[3];
        for (int c = 0; c < 3; ++c)
        {
            afColor[c] =
                sDna.m_afColorBase[c] + sDna.m_afColorValues[c] * acColors[c].Evaluate(fDistanceScale);
        }
        const float k = sDna.m_fMeshContribution;
        if (k > 0.0f)
        {
            const float fShare = cContribution.Evaluate(fDistanceScale);
            for (int c = 0; c < 3; ++c)
            {
                const float fMesh = (&sSource.m_vecColor.x)[c];
                afColor[c] += sDna.m_bMeshAdd ? fShare * fMesh * k : (fShare * fMesh - afColor[c]) * k;
            }
        }
        for (int c = 0; c < 3; ++c)
        {
            sVertex.m_aucColor[c] = CLeafMeshNode::ColorByte(afColor[c]);
        }
    }
    else if (eWindMode == Dravolith::ENGINE)
    {
        sVertex.m_aucColor[0] =
            CLeafMeshNode::ColorByte(std::min(10.0f, std::max(-10.0f, sDna.m_fWindWeight * fWeightProfile)));
        for (int c = 1; c < 3; ++c)
        {
            sVertex.m_aucColor[c] = static_cast<std::uint8_t>(
                static_cast<unsigned int>(static_cast<int>(sDna.m_afColorBase[c] * 255.0f + 0.5f)) & 0xFFu);
        }
    }
    else
    {
        sVertex.m_aucColor[0] = sVertex.m_aucColor[1] = sVertex.m_aucColor[2] = 255;
    }
    sVertex.m_aucColor[3] = 255;
}

// The extra record and the vertex's final position: P (in the leaf frame, about its anchor) moved to the
// wind anchor and the position offset, the growth motion out along P.
void PlaceLeafVertex(const CLeafMeshNode::SDNA& sDna, const SMeshAssetVertex& sSource, const OrlVec3& P,
                     CSkinVertex& sVertex, CSkinVertexExtra& sExtra)
{
    sExtra.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
    sExtra.m_afInterpolatedValues[0] = 0.0f;
    sExtra.m_afInterpolatedValues[1] = 0.0f;
    OrlVec3 vecGrowth = sDna.m_vecMotion;
    if (sDna.m_fGrowthRate > 0.0f)
    {
        OrlVec3 vecOut = P;
        vecOut.Normalize();
        vecGrowth = vecGrowth + vecOut * sDna.m_fGrowthRate;
    }
    sExtra.m_vecVelocity = vecGrowth;
    sExtra.m_afExtraTexCoords[0] = sSource.m_vecUnwrappedTexCoords.x;
    sExtra.m_afExtraTexCoords[1] = sSource.m_vecUnwrappedTexCoords.y;
    sExtra.m_afMoreGeneratorValues[0] = sDna.m_fHalf;
    const OrlVec3 vecFinal = P + sDna.m_vecWindAnchor + sDna.m_vecPositionOffset;
    sVertex.m_vecPosition = vecFinal;
    sVertex.m_vecLodPosition = vecFinal;
    sVertex.m_vecAnchor = sDna.m_vecWindAnchor;
    sExtra.m_vecKeptPosition = vecFinal;
}
} // namespace

void CLeafMeshNode::ComputeSkinFromMesh(const SMeshInfo& sMesh, unsigned int uiFirstVertex, CSkin& cSkin,
                                        float /*fLodValue*/, int nMeshLod, const OrlMatrix3& matFrame,
                                        SDNA& sDna, bool bVertexColors, bool /*bTopologicalLeaf*/,
                                        Dravolith::EWindMode eWindMode, const CNodeModelHost* pModel,
                                        unsigned int uiMaterialId)
{
    if (nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= sMesh.m_vLods.size())
    {
        return;
    }
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[static_cast<std::size_t>(nMeshLod)];
    const std::size_t uiCount = sLevel.m_vVertices.size();
    if (uiCount == 0)
    {
        return;
    }
    if (static_cast<std::size_t>(uiFirstVertex) + uiCount > cSkin.GetNumVertices())
    {
        OrlSoftCheck(false, __FILE__, __LINE__, "a leaf skin holds fewer vertices than its mesh level");
        return;
    }
    SLeafSkinShape sShape(sDna, sLevel);
    sShape.m_fSize = sDna.m_fSize;
    if (sDna.m_bUseActualSize)
    {
        sShape.m_fSize *= sMesh.m_bUnitized ? sLevel.m_fOrigScale : sMesh.m_vLods[0].m_fOrigScale;
    }
    const float fSize = sShape.m_fSize;
    sShape.m_fScaleX = sDna.m_afScale[0];
    sShape.m_fScaleY = sDna.m_afScale[1];
    sShape.m_fScaleZ = sDna.m_afScale[2];
    sShape.m_bRotations = sDna.m_fFold != 0.0f || sDna.m_fCurl != 0.0f || sDna.m_fTwist != 0.0f;
    sShape.m_fMirror = sDna.m_bMirrored ? -1.0f : 1.0f;
    const float fMirror = sShape.m_fMirror;
    sShape.m_bHeight = sDna.m_fHeight != 0.0f && pModel != nullptr;
    sShape.m_pModel = pModel;
    sShape.m_uiMaterialId = uiMaterialId;

    // The noise source and the turns that are the same for every vertex are made once.
    CNoise cNoise(2, 0.8f);
    cNoise.m_cFastNoise.SetSeed(sDna.m_nVertexSeed);
    sShape.m_matCross = TurnY(90.0f);
    sShape.m_sCurlTilt = ColumnsOf(TurnX(-45.0f * sDna.m_fCurl));
    sShape.m_sFrame = ColumnsOf(matFrame);
    sShape.m_sIdentity = ColumnsOf(OrlMatrix3(true));
    sShape.m_vecSizeMirror = _mm_setr_ps(fMirror, 1.0f, 1.0f, 1.0f);
    const bool bGames = eWindMode == Dravolith::SDK;
    const float fWindLimit = bGames ? 1.0f : 10.0f;
    const float fWindFloor = bGames ? 0.0f : -10.0f;
    const bool bRippleIsNormal = sMesh.m_bRippleDirectionIsNormal;
    const float fRipple = bRippleIsNormal ? 0.0f : PackNormalizedFloat(matFrame * sMesh.m_vecRippleDir);

    CSkinVertex* pVertices = cSkin.GetVertices() + uiFirstVertex;
    CSkinVertexExtra* pExtras = cSkin.GetExtras() + uiFirstVertex;
    // The vertex noise of a block of vertices at once (the noise source gives the same values either way),
    // or of all of them into the DNA's keep, or taken from there.
    float afNoise[c_uiNoiseBlock];
    sShape.m_bNoise = sDna.m_fVertexAmount != 0.0f;
    const bool bNoise = sShape.m_bNoise;
    const OrlMatrix3* pCross = sDna.m_bCross ? &sShape.m_matCross : nullptr;
    sShape.m_pKeptNoise = KeptNoise(sLevel, uiCount, pCross, cNoise, sDna);
    const float* pKeptNoise = sShape.m_pKeptNoise;
    sShape.m_bCrossCurves = sDna.m_bWindCurves && sDna.m_sCrossCurves.IsSet();
    TakeKeptProfiles(uiCount, sDna, sShape);
    sShape.m_pKeptFolds = TakeKeptFolds(uiCount, sDna, sShape);
    // The curl and the twist of a vertex depend on its height along the leaf alone, which the vertices of
    // one row of a mesh share: each keeps the turns of the last height it met.
    SHeightTurns sCurl;
    SHeightTurns sTwist;
    CKeptProfileValue cVertexAmount(sDna.m_sVertexAmountCurves);
    CKeptProfileValue cWindWeight(sDna.m_sWeightCurves);
    CRipplePacker cRipples(pVertices);
    CKeptProfileValue acColors[3] = {CKeptProfileValue(sDna.m_asColorCurves[0]),
                                     CKeptProfileValue(sDna.m_asColorCurves[1]),
                                     CKeptProfileValue(sDna.m_asColorCurves[2])};
    CKeptProfileValue cContribution(sDna.m_sContributionCurves);
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        dvkind::FetchSkinRecordsAhead(pVertices, pExtras, i, uiCount);
        const std::size_t uiInBlock = i % c_uiNoiseBlock;
        if (bNoise && pKeptNoise == nullptr && uiInBlock == 0)
        {
            VertexNoise(sLevel, i, std::min(uiCount, i + c_uiNoiseBlock), pCross, sDna.m_fVertexNoise, cNoise,
                        afNoise);
        }
        const SMeshAssetVertex& sSource = sLevel.m_vVertices[i];
        const float fDistanceScale = i < sLevel.m_vDistanceScales.size() ? sLevel.m_vDistanceScales[i] : 0.0f;
        OrlVec3 p = sSource.m_vecPosition;
        OrlVec3 n = sSource.m_vecNormal;
        OrlVec3 b = sSource.m_vecBinormal;
        OrlVec3 t = sSource.m_vecTangent;
        if (sDna.m_bCross)
        {
            p = sShape.m_matCross * p;
            n = sShape.m_matCross * n;
            b = sShape.m_matCross * b;
            t = sShape.m_matCross * t;
        }
        if (bNoise)
        {
            const float fAmount = sShape.m_pKeptAmounts != nullptr ? sShape.m_pKeptAmounts[i]
                                                                   : cVertexAmount.Evaluate(fDistanceScale);
            const float v =
                (pKeptNoise != nullptr ? pKeptNoise[i] : afNoise[uiInBlock]) * cNoise.m_fAmplitude;
            p = p + n * (v * sDna.m_fVertexAmount * fAmount);
        }
        OrlVec3 q(p.x * sShape.m_fScaleX, p.y * sShape.m_fScaleY, p.z * sShape.m_fScaleZ);
        SColumns3 M = sShape.m_sIdentity;
        if (sShape.m_bHeight)
        {
            const float r =
                pModel->GetCompositeRoughness(-3, static_cast<int>(uiMaterialId), sSource.m_vecTexCoords.x,
                                              sSource.m_vecTexCoords.y) -
                sDna.m_fReferenceRoughness;
            q = q + n * (sDna.m_fHeight * r * sDna.m_sHeightCurves.Evaluate(fDistanceScale));
        }
        if (sDna.m_fFold != 0.0f)
        {
            FoldLeafVertex(sShape, i, p, q, M);
        }
        if (sDna.m_fCurl != 0.0f)
        {
            CurlLeafVertex(sShape, p, q, M, sCurl);
        }
        __m128 vecQ = Lanes(q);
        if (sDna.m_fTwist != 0.0f)
        {
            TwistLeafVertex(sShape, p, vecQ, M, sTwist);
        }
        // q * fSize, then its x by the mirror (the other lanes by 1, which keeps them).
        vecQ = _mm_mul_ps(_mm_mul_ps(vecQ, _mm_set1_ps(fSize)), sShape.m_vecSizeMirror);
        OrlVec3 P = ToVec3(Transform(sShape.m_sFrame, vecQ));
        if (P.Length() < 0.001f * sDna.m_fSize)
        {
            P.z += 0.001f * sDna.m_fSize;
        }
        __m128 vecN = Lanes(n.x * fMirror, n.y, n.z);
        __m128 vecB = Lanes(b.x * fMirror, b.y, b.z);
        __m128 vecT = Lanes(t.x * fMirror, t.y, t.z);
        if (sShape.m_bRotations)
        {
            vecN = Transform(M, vecN);
            vecB = Transform(M, vecB);
            vecT = Transform(M, vecT);
        }
        CSkinVertex& sVertex = pVertices[i];
        CSkinVertexExtra& sExtra = pExtras[i];
        const __m128 vecFrameNormal = Transform(sShape.m_sFrame, vecN);
        Store(sVertex.m_vecNormal, vecFrameNormal);
        Store(sVertex.m_vecBinormal, Transform(sShape.m_sFrame, vecB));
        Store(sVertex.m_vecTangent, Transform(sShape.m_sFrame, vecT));
        sVertex.m_fU = sSource.m_vecTexCoords.x;
        sVertex.m_fV = sSource.m_vecTexCoords.y;
        // Wind: the weight with its profiles, the packed directions, the random value, the parent's record.
        float fWeightProfile = 1.0f;
        if (sDna.m_bWindCurves)
        {
            fWeightProfile = sShape.m_pKeptWeights != nullptr ? sShape.m_pKeptWeights[i]
                                                              : cWindWeight.Evaluate(fDistanceScale);
        }
        float fWeight = sDna.m_fWindWeight * fWeightProfile;
        if (sShape.m_bCrossCurves)
        {
            fWeight +=
                sDna.m_fWindWeight * (sShape.m_pKeptCrosses != nullptr
                                          ? sShape.m_pKeptCrosses[i]
                                          : sDna.m_sCrossCurves.Evaluate(std::fabs(sSource.m_vecPosition.x)));
        }
        sVertex.m_fWindExtraX = std::min(fWindLimit, std::max(fWindFloor, fWeight));
        sVertex.m_fLodValue = 1.0f;
        sVertex.m_fWindExtraY = sDna.m_fWindDirection;
        sVertex.m_fBinormalW = sDna.m_fWindRandom;
        sVertex.m_sWindData = sDna.m_sParentWind;
        if (bGames)
        {
            sVertex.m_sWindData.m_afData[3] += sDna.m_afPropagation[0] * fSize * fDistanceScale;
            sVertex.m_sWindData.m_afData[7] += sDna.m_afPropagation[1] * fSize * fDistanceScale;
        }
        if (bRippleIsNormal)
        {
            cRipples.Add(i, vecFrameNormal);
        }
        else
        {
            sVertex.m_fWindExtraZ = fRipple;
        }
        SetLeafVertexColor(sDna, sSource, fDistanceScale, fWeightProfile, bVertexColors, eWindMode, acColors,
                           cContribution, sVertex);
        PlaceLeafVertex(sDna, sSource, P, sVertex, sExtra);
    }
    if (bRippleIsNormal)
    {
        cRipples.Finish(uiCount);
    }
}
