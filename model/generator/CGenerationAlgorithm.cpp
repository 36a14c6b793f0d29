/*
 * Gives placement algorithms their common base: neutral answers for the hooks, a snapshot of the
 * inputs, shared placement arithmetic and a table that creates an algorithm by mode number.
 * ReadInputs runs on the owning thread before placement and copies curves and values; the Input
 * functions and ScaledPlacementSize then answer from that copy until DropInputs. Without a
 * snapshot, or for a property it does not hold, the Input functions fall back to the live
 * property. Count and walk limits are shared constants, and exceeding them is reported through the
 * warnings here.
 */
#include "model/generator/CGenerationAlgorithm.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SLocation.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>

namespace
{
// One creator per mode number, null until registered. The mutex guards the array for both
// RegisterMode and Create.
struct SModeTable
{
    std::mutex m_cMutex;
    std::array<CGenerationAlgorithm::Creator, CGenerationAlgorithm::c_nNumModes> m_apCreators{};
};

// Built on the first call, so a registration that runs during static initialisation finds the
// table ready whatever the order of the source files.
SModeTable& ModeTable()
{
    static SModeTable s_sTable;
    return s_sTable;
}

bool IsMode(int nMode)
{
    return nMode >= 0 && nMode < CGenerationAlgorithm::c_nNumModes;
}
} // namespace

// The inputs of placement read on the owning thread: copies of the curves, values of the others.
struct CGenerationAlgorithm::SInputs
{
    // The live property's address is the key for the lookup; the copy beside it belongs to the
    // snapshot.
    std::vector<std::pair<const CSplineProperty*, std::unique_ptr<CSplineProperty>>> m_vCurves;
    std::vector<std::pair<const OrlProperty*, int>> m_vValues;
    int m_nGenerationSeed = 0;
    // The template kind's relative size factor, from the generator's derived properties.
    float m_fSizeFactor = 1.0f;
};

CGenerationAlgorithm::CGenerationAlgorithm(CGenerator* pGenerator) : m_pGenerator(pGenerator) {}

// Defined here, where SInputs is a complete type, so that the held inputs can be destroyed.
CGenerationAlgorithm::~CGenerationAlgorithm() = default;

std::vector<OrlProperty*> CGenerationAlgorithm::GetPlacementInputs() const
{
    return {};
}

// An empty list counts as complete, so an algorithm without inputs of its own answers true. One
// null entry makes the answer false.
bool CGenerationAlgorithm::HasPlacementInputs() const
{
    const std::vector<OrlProperty*> vOwn = GetPlacementInputs();
    return std::none_of(vOwn.begin(), vOwn.end(),
                        [](const OrlProperty* pProperty) { return pProperty == nullptr; });
}

bool CGenerationAlgorithm::PlacementInputChanged() const
{
    const std::vector<OrlProperty*> vOwn = GetPlacementInputs();
    return std::any_of(vOwn.begin(), vOwn.end(),
                       [](const OrlProperty* pProperty)
                       { return pProperty != nullptr && pProperty->HasChanged(); });
}

// Concerns just the properties this algorithm lists itself; for any other it answers false and
// leaves the decision to the caller. A listed one stays visible while this algorithm is the
// current one and the placement is not overridden.
bool CGenerationAlgorithm::HidesPlacementInput(const OrlProperty* pProperty, bool bPlacementOverridden,
                                               bool bCurrent) const
{
    const std::vector<OrlProperty*> vOwn = GetPlacementInputs();
    if (pProperty == nullptr || std::find(vOwn.begin(), vOwn.end(), pProperty) == vOwn.end())
    {
        return false;
    }
    return !bCurrent || bPlacementOverridden;
}

void CGenerationAlgorithm::ReadInputs()
{
    auto pInputs = std::make_unique<SInputs>();
    std::vector<OrlProperty*> vProperties = GetPlacementInputs();
    if (m_pGenerator != nullptr)
    {
        CGenerator& cGenerator = *m_pGenerator;
        // The generator's own placement properties join those of the algorithm. Entries may be
        // null here; the loop below skips them, so null never becomes a key.
        vProperties.insert(vProperties.end(),
                           {cGenerator.m_pFirst, cGenerator.m_pLast, cGenerator.m_pSizeScalar,
                            cGenerator.m_pSink, cGenerator.m_pPruning});
        pInputs->m_nGenerationSeed = cGenerator.GetGenerationSeed();
        pInputs->m_fSizeFactor = SizeFactor();
    }
    for (OrlProperty* pProperty : vProperties)
    {
        if (pProperty == nullptr)
        {
            continue;
        }
        if (pProperty->IsSplineProperty())
        {
            const auto* pCurve = static_cast<const CSplineProperty*>(pProperty);
            // Must come before the copy, which takes the curve in the state PullData leaves it.
            pProperty->PullData();
            auto pCopy = std::make_unique<CSplineProperty>(*pCurve);
            // Not copied by assignment, but it decides how the variance draws.
            pCopy->m_nDistribution = pCurve->m_nDistribution;
            pInputs->m_vCurves.emplace_back(pCurve, std::move(pCopy));
        }
        else
        {
            // A boolean is stored as 0 or 1 through its bool conversion, so InputBool can test
            // against 0 and InputInt can return it unchanged.
            const int nValue = pProperty->GetDataType() == ORL_BOOLEAN
                                   ? static_cast<int>(static_cast<bool>(*pProperty))
                                   : pProperty->GetAsInt();
            pInputs->m_vValues.emplace_back(pProperty, nValue);
        }
    }
    // The new snapshot replaces the old one only once it is filled. Curve pointers handed out by
    // Input from the old snapshot are invalid from here on.
    m_pInputs = std::move(pInputs);
}

void CGenerationAlgorithm::DropInputs()
{
    m_pInputs.reset();
}

// Answers the snapshot's copy of a curve, which stays owned by the snapshot: a caller must not
// keep it past DropInputs or the next ReadInputs. A null argument matches no key and comes back as
// null.
CSplineProperty* CGenerationAlgorithm::Input(CSplineProperty* pLive) const
{
    if (m_pInputs != nullptr)
    {
        for (const auto& pairCurve : m_pInputs->m_vCurves)
        {
            if (pairCurve.first == pLive)
            {
                return pairCurve.second.get();
            }
        }
    }
    return pLive;
}

// Looks among the plain values only. A curve property is not recorded there, so asking for one
// reads the live property.
int CGenerationAlgorithm::InputInt(OrlProperty* pLive) const
{
    if (pLive == nullptr)
    {
        return 0;
    }
    if (m_pInputs != nullptr)
    {
        for (const auto& pairValue : m_pInputs->m_vValues)
        {
            if (pairValue.first == pLive)
            {
                return pairValue.second;
            }
        }
    }
    return pLive->GetAsInt();
}

bool CGenerationAlgorithm::InputBool(OrlProperty* pLive) const
{
    if (pLive == nullptr)
    {
        return false;
    }
    if (m_pInputs != nullptr)
    {
        for (const auto& pairValue : m_pInputs->m_vValues)
        {
            if (pairValue.first == pLive)
            {
                return pairValue.second != 0;
            }
        }
    }
    return static_cast<bool>(*pLive);
}

int CGenerationAlgorithm::InputGenerationSeed() const
{
    if (m_pInputs != nullptr)
    {
        return m_pInputs->m_nGenerationSeed;
    }
    return m_pGenerator != nullptr ? m_pGenerator->GetGenerationSeed() : 0;
}

void CGenerationAlgorithm::CreateProperties() {}

void CGenerationAlgorithm::SetDefaults() {}

void CGenerationAlgorithm::HandleCalculate()
{
    ClearHints();
}

// The base places nothing: it answers false and leaves the vector as it was.
bool CGenerationAlgorithm::FillLocationVector(unsigned int /*uiSeed*/, std::vector<SLocation>& /*vLocations*/,
                                              float /*fSize*/, CNode* /*pParent*/, float* /*pFirst*/,
                                              float* /*pLast*/)
{
    return false;
}

bool CGenerationAlgorithm::ShouldHideProperty(OrlProperty* /*pProperty*/, bool /*bPlacementOverridden*/,
                                              bool /*bCurrent*/) const
{
    return false;
}

void CGenerationAlgorithm::SetFrequency(unsigned int /*uiCount*/) {}

bool CGenerationAlgorithm::ShouldStopParentFromChangingResolution()
{
    return false;
}

void CGenerationAlgorithm::GrowthWizard() {}

void CGenerationAlgorithm::Fewer() {}

void CGenerationAlgorithm::More() {}

bool CGenerationAlgorithm::GetRayPlacedHit(int /*nIndex*/, SRayHitLocation& /*sHit*/)
{
    return false;
}

CSplineProperty* CGenerationAlgorithm::GetJumbleProperty()
{
    return nullptr;
}

CSplineProperty* CGenerationAlgorithm::GetSpreadProperty()
{
    return nullptr;
}

// Marks locations as pruned instead of erasing them, so indices and the length of the vector stay
// the same. The range runs from uiFirst up to but not including uiLast, clipped to the vector.
// Needs a generator; without a random source or a pruning curve nothing is marked.
void CGenerationAlgorithm::Prune(std::vector<SLocation>& vLocations, unsigned int uiFirst,
                                 unsigned int uiLast, CRandom* pRandom, CNode* pParent) const
{
    CSplineProperty* pPruning = Input(m_pGenerator->m_pPruning);
    if (pRandom == nullptr || pPruning == nullptr)
    {
        return;
    }
    const size_t nEnd = std::min(static_cast<size_t>(uiLast), vLocations.size());
    for (size_t i = uiFirst; i < nEnd; ++i)
    {
        SLocation& sLocation = vLocations[i];
        // Despite its name, the value is the chance to stay: at 0.7 a draw of 0.8 prunes the
        // location and a draw of 0.7 keeps it.
        const float fChance =
            m_pGenerator->EvaluatePruneCurve(pParent, pPruning, sLocation.m_fRelativeStartPercent);
        // One draw per record, pruned already or not, so the stream does not depend on earlier pruning.
        if (pRandom->GetNext() > fChance)
        {
            sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
        }
    }
}

// Finds the roll about the parent frame's third axis that brings its second axis as near to world
// up as possible, as a share of a full turn. A computed roll is centred on 1.5, so with angles up
// to 180 degrees it lies between 1 and 2; 0 therefore stands apart as "no roll", for a missing
// parent, a failed anchor point or a frame that needs no turn.
float CGenerationAlgorithm::ComputeAlignRoll(float fAbsolutePercent, CNode* pParent) const
{
    if (pParent == nullptr)
    {
        return 0.0f;
    }
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame;
    OrlMatrix3 matAttachment;
    float fStartDistance = 0.0f;
    float fRadiusLimit = 0.0f;
    if (!pParent->ComputeAnchorPoint(fAbsolutePercent, 0.0f, pParent->m_nAnchorIndex, vecPosition, matFrame,
                                     matAttachment, fStartDistance, fRadiusLimit, nullptr,
                                     pParent->m_uiSeedId, m_pGenerator, false))
    {
        return 0.0f;
    }
    const OrlVec3& vecUp = OrlVec3::kUnitZ;
    const OrlVec3 vecY = matFrame.Column(1);
    const OrlVec3 vecZ = matFrame.Column(2);
    // Already up (or no usable axis, which AngleTo answers with 0; a frame that is not finite too).
    if (!(vecY.AngleTo(vecUp) > 0.001f))
    {
        return 0.0f;
    }
    // A third axis along world up leaves no up direction across it to turn toward.
    OrlVec3 vecAcross = vecZ.Cross(vecUp);
    // Checked before Normalize, since a vector of length zero has no direction to scale.
    if (vecAcross.LengthSquared() == 0.0f)
    {
        return 0.0f;
    }
    vecAcross.Normalize();
    // This is the part of world up at right angles to the third axis. A roll about that axis can
    // turn the second axis only within this plane, so it is the best direction reachable.
    OrlVec3 vecPlaneUp = vecAcross.Cross(vecZ);
    vecPlaneUp.Normalize();
    // The angle has no sign, so both directions are tried below and compared.
    const float fRoll = vecY.AngleTo(vecPlaneUp);

    // Which way round: the turn that brings the second axis nearer to up.
    OrlMatrix3 matForward = matFrame;
    matForward.RotateZ(fRoll);
    OrlMatrix3 matBackward = matFrame;
    matBackward.RotateZ(-fRoll);
    const float fForward = vecUp.AngleTo(matForward.Column(1));
    const float fBackward = vecUp.AngleTo(matBackward.Column(1));
    // A roll of 90 degrees gives 1.75 when the forward turn ends nearer to up or both are equal,
    // and 1.25 when the backward turn does.
    const float fTurn = fForward > fBackward ? 1.0f - fRoll / 360.0f + 0.5f : fRoll / 360.0f + 1.0f + 0.5f;
    return std::isfinite(fTurn) ? fTurn : 0.0f;
}

// Relates the parent's size, with its size scalar divided out, to the average size of its
// generator's template. A size of 12 with scalar 2 gives 6; an average of 4 makes that 1.5.
// Without a template the 6 is returned as it is.
float CGenerationAlgorithm::ComputeProportionalRatio(CNode* pParent) const
{
    if (pParent == nullptr)
    {
        return 0.0f;
    }
    const float fScalar = pParent->GetEffectiveSizeScalar();
    if (fScalar == 0.0f)
    {
        return 0.0f;
    }
    const float fRatio = pParent->GetSize() / fScalar;
    CGenerator* pGenerator = pParent->GetGenerator();
    CNode* pTemplate = pGenerator != nullptr ? pGenerator->GetTemplateNode() : nullptr;
    if (pTemplate == nullptr)
    {
        return fRatio;
    }
    // The node base answers 1, which leaves the ratio as it is for kinds without an average.
    const float fAverage = pTemplate->GetAverageSize(pGenerator, pGenerator->GetDerivedProperties());
    // An average of 0 or less, or one that is not a number, cannot divide the ratio, so the
    // neutral 1 is answered.
    return fAverage > 0.0f ? fRatio / fAverage : 1.0f;
}

// Turns the parent's split curve, optionally shaped by a profile, into weights whose highest value
// is 1, and lets a spline distribute nCount spots by them. A larger fFavor raises the exponent and
// so draws the spots toward the high parts of the curve.
void CGenerationAlgorithm::GenerateSplitSpots(std::vector<float>& vSpots, float fFavor, CNode* pParent,
                                              CSplineProperty* pShape, int nCount,
                                              CSplineProperty* pPreview) const
{
    if (pParent == nullptr)
    {
        return;
    }
    std::vector<OrlVec2> vCurve;
    pParent->GetSplitCurve(vCurve);
    float fLargest = 0.0f;
    for (OrlVec2& vecPoint : vCurve)
    {
        if (pShape != nullptr)
        {
            vecPoint.y *= pShape->EvaluateProfile(vecPoint.x, nullptr, nullptr);
        }
        // Weak points drop below zero, so they cannot become the largest value.
        if (vecPoint.y < 0.1f)
        {
            vecPoint.y = -0.1f;
        }
        fLargest = std::max(fLargest, vecPoint.y);
    }
    // Reached with an empty curve or when each point fell below 0.1. Leaving here avoids a
    // division by a largest value of 0 and leaves vSpots and the preview untouched.
    if (!(fLargest > 0.0f))
    {
        return;
    }

    // Straight pieces between the points: zero handles.
    const OrlVec2 vecFlat(0.0f, 0.0f);
    OrlBezierSpline cWeights;
    OrlBezierSpline* pPreviewCurve = nullptr;
    if (pPreview != nullptr)
    {
        pPreviewCurve = pPreview->AllocateProfileSpline();
        pPreviewCurve->Clear();
    }
    for (const OrlVec2& vecPoint : vCurve)
    {
        // With points at 0.6 and 1.2 the weights become 0.5 and 1.
        const float fWeight = vecPoint.y / fLargest;
        cWeights.AddControlPoint(OrlVec2(vecPoint.x, fWeight), vecFlat, 0.0f);
        if (pPreviewCurve != nullptr)
        {
            pPreviewCurve->AddControlPoint(OrlVec2(vecPoint.x, std::pow(fWeight, 5.0f * fFavor)), vecFlat,
                                           0.0f);
        }
    }
    // A negative count becomes 0 first; converted directly to unsigned it would turn into a huge
    // number.
    cWeights.ComputeCustomDistributionWithPow(static_cast<unsigned int>(std::max(nCount, 0)), vSpots,
                                              fFavor * 10.0f);
}

// Cuts toward zero within plus or minus c_nCountLimit: 2.9 gives 2 and -2.9 gives -2. Not-a-number
// is tested first because it fails both comparisons, and converting it or a value beyond int's
// range would be undefined. Infinities end at the limits.
int CGenerationAlgorithm::TruncateCount(double dValue)
{
    if (std::isnan(dValue))
    {
        return 0;
    }
    if (dValue >= static_cast<double>(c_nCountLimit))
    {
        return c_nCountLimit;
    }
    if (dValue <= -static_cast<double>(c_nCountLimit))
    {
        return -c_nCountLimit;
    }
    return static_cast<int>(dValue);
}

int CGenerationAlgorithm::ChildCountEdit(const CNode* pParent)
{
    if (pParent == nullptr)
    {
        return 0;
    }
    // The index is checked against both ends before use, so a node without such an edit, or with
    // an index past its edits, answers 0, the same as an edit of 0.
    const int nIndex = pParent->m_anCommonEditIndex[CNode::COMMON_NUMBER_OF_CHILDREN];
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= pParent->m_vEdits.size())
    {
        return 0;
    }
    // The edit holds an integer.
    return TruncateCount(pParent->m_vEdits[static_cast<size_t>(nIndex)].m_cOffset.GetInt());
}

// The template is looked up only through a generator, so a template that is not null also proves
// the generator pointer usable below.
float CGenerationAlgorithm::SizeFactor() const
{
    const CNode* pTemplate = m_pGenerator != nullptr ? m_pGenerator->GetTemplateNode() : nullptr;
    // The node base answers 1; kinds that scale their placement answer their own factor.
    return pTemplate != nullptr ? pTemplate->GetRelativeSizeFactor(m_pGenerator->GetDerivedProperties())
                                : 1.0f;
}

float CGenerationAlgorithm::ScaledPlacementSize(float fSize) const
{
    // Workers read the factor taken with the inputs, never the live derived properties.
    return fSize * (m_pInputs != nullptr ? m_pInputs->m_fSizeFactor : SizeFactor());
}

// Cuts a request to what is left of the per-call limit. With room for 10 more locations, a request
// for 25 answers 10 and sets bCut. The flag is set but never cleared here, so a caller can pass
// the same one through several requests, starting from false, and report once.
int CGenerationAlgorithm::LimitToCallBudget(long long nCount, long long nAppended, bool& bCut)
{
    // When more than the limit has been appended already, the difference is negative; the maximum
    // turns it into no room at all.
    const long long nLeft = std::max(0LL, static_cast<long long>(c_nMaxLocationsPerCall) - nAppended);
    if (nCount > nLeft)
    {
        bCut = true;
        return static_cast<int>(nLeft);
    }
    return static_cast<int>(nCount);
}

// Works without a generator too; the name is then empty.
void CGenerationAlgorithm::ReportCutCount() const
{
    const std::string strName = m_pGenerator != nullptr ? m_pGenerator->GetName() : std::string();
    OrlWarning("Generator '%s' asks for more than %d nodes on one parent; only the first %d are placed.\n",
               strName.c_str(), c_nMaxLocationsPerCall, c_nMaxLocationsPerCall);
}

void CGenerationAlgorithm::ReportCutWalk() const
{
    const std::string strName = m_pGenerator != nullptr ? m_pGenerator->GetName() : std::string();
    OrlWarning("Generator '%s' walks more than %d steps along one parent; the walk stops there.\n",
               strName.c_str(), c_nMaxWalkSteps);
}

void CGenerationAlgorithm::ClearHints()
{
    m_bMarkNodeChildrenAsDirty = false;
    m_bMarkParentNodeChildrenAsDirty = false;
    m_bRefreshPropertyBars = false;
}

// Ignores a mode outside the table and a null creator, so a registered creator cannot be erased
// this way. Registering a mode again replaces its creator.
void CGenerationAlgorithm::RegisterMode(int nMode, Creator pCreate)
{
    if (!IsMode(nMode) || pCreate == nullptr)
    {
        return;
    }
    SModeTable& sTable = ModeTable();
    std::lock_guard<std::mutex> cLock(sTable.m_cMutex);
    sTable.m_apCreators[static_cast<size_t>(nMode)] = pCreate;
}

// Answers null only for a mode number outside the table. A valid mode without a creator, or whose
// creator returns null, gets this base class, which places nothing, so callers have an object to
// work with.
std::unique_ptr<CGenerationAlgorithm> CGenerationAlgorithm::Create(int nMode, CGenerator* pGenerator)
{
    if (!IsMode(nMode))
    {
        return nullptr;
    }
    // The creator is copied out under the lock and called after its release. One that itself calls
    // Create or RegisterMode would otherwise lock the same mutex twice.
    Creator pCreate = nullptr;
    {
        SModeTable& sTable = ModeTable();
        std::lock_guard<std::mutex> cLock(sTable.m_cMutex);
        pCreate = sTable.m_apCreators[static_cast<size_t>(nMode)];
    }
    std::unique_ptr<CGenerationAlgorithm> pAlgorithm = pCreate != nullptr ? pCreate(pGenerator) : nullptr;
    // The explicit move is required: the conditional expression would otherwise try to copy the
    // unique_ptr.
    return pAlgorithm != nullptr ? std::move(pAlgorithm) : std::make_unique<CGenerationAlgorithm>(pGenerator);
}
