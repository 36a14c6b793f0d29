#pragma once
// CFlare: one root-flare lobe of a branch. Around the branch the lobe covers the angles within its
// half-width of its centre; along the branch it fades out over its height. Distance answers how much the
// lobe widens the surface at one angle and one distance along the branch. The spine generator multiplies
// its ring radius by 1 plus the sum over its lobes; the sub-division generator moves its vertices out by
// a scaled sum.
//
// A plain value type; Distance keeps no state and may run on any thread.

#include <vector>

class CNode;
class COffsetProperty;
class OrlBezierSpline;

class CFlare
{
public:
    // The widening of the lobe at fAngle (radians, plus fTurns whole turns) and fPosition (the caller's
    // length unit from the branch's start): with e the angle's distance from the centre (wrapped into
    // 0..pi), w the half-width, s the position and H the height,
    //     m_fLength x ((1 - e/w) P_across(e/w) - fBias) x (1 - s/H) P_along(s/H)
    // for e < w and s < H, else 0; a height or half-width of 0, or a value that is not finite, gives 0.
    // P is a property's profile (the node's edited curve plus the generator's curve, else the generator's
    // curve; the along value read at s/H clamped to 0..1); a null property shapes nothing (P = 1), and a
    // null node has no edited curves.
    float Distance(float fAngle, float fPosition, const COffsetProperty* pAcrossProperty,
                   OrlBezierSpline* pAcrossCurve, const COffsetProperty* pAlongProperty,
                   OrlBezierSpline* pAlongCurve, const CNode* pNode, float fBias, float fTurns) const;

    // What a node's lobes are made from: their number, the seed of their stream, the generator's curve
    // values and variances of the length, width and height, the node's own length and height, its raw edit
    // of the width, its effective size scalar and the balance between even and random spacing.
    struct SLobeSettings
    {
        int m_nNumber = 0;
        unsigned int m_uiSeed = 0;
        float m_fLengthValue = 0.0f;
        float m_fLengthVariance = 0.0f;
        float m_fWidthValue = 0.0f;
        float m_fWidthVariance = 0.0f;
        float m_fHeightValue = 0.0f;
        float m_fHeightVariance = 0.0f;
        float m_fNodeLength = 0.0f;
        float m_fNodeHeight = 0.0f;
        float m_fWidthEdit = 0.0f;
        float m_fScalar = 1.0f;
        float m_fBalance = 1.0f;
    };
    // The lobes, vLobes emptied first (nothing for a number of 0 or less). One stream from the seed: a
    // rotation of the whole set, one spacing value per lobe, then each lobe's width, height and length;
    // the centres lie at the balance between even steps of a turn and the sorted spacing values, turned by
    // the rotation and kept within one turn. A negative height is 0.
    // At most c_nMaxLobes lobes are made, whatever the number asks.
    static constexpr int c_nMaxLobes = 1024;
    static void MakeLobes(const SLobeSettings& sSettings, std::vector<CFlare>& vLobes);
    // The settings of cNode's nNumber lobes with the node's own values read from its kind's REC_FLARES_*
    // records (the seed, length, height, raw width edit and balance) and its effective size scalar; the
    // kind adds the generator's curve values.
    template <class Kind>
    static SLobeSettings NodeLobeSettings(const Kind& cNode, int nNumber);

    // Centre angle around the branch, radians.
    float m_fAngle = 0.0f;
    // Angular half-width, radians.
    float m_fHalfWidth = 0.0f;
    // How far along the branch from its start the lobe reaches.
    float m_fHeight = 0.0f;
    // The lobe's strength, which scales the whole result.
    float m_fLength = 0.0f;
};

template <class Kind>
CFlare::SLobeSettings CFlare::NodeLobeSettings(const Kind& cNode, int nNumber)
{
    SLobeSettings sSettings;
    sSettings.m_nNumber = nNumber;
    sSettings.m_uiSeed = static_cast<unsigned int>(cNode.RecordSeed(Kind::REC_FLARES_SEED));
    sSettings.m_fNodeLength = cNode.RecordFloat(Kind::REC_FLARES_LENGTH);
    sSettings.m_fNodeHeight = cNode.RecordFloat(Kind::REC_FLARES_HEIGHT);
    sSettings.m_fWidthEdit =
        cNode.m_acOffsetProperties[Kind::REC_FLARES_WIDTH].GetRawPropertyValueAsFloat(cNode.m_vEdits);
    sSettings.m_fScalar = cNode.GetEffectiveSizeScalar();
    sSettings.m_fBalance = cNode.RecordFloat(Kind::REC_FLARES_BALANCE);
    return sSettings;
}
