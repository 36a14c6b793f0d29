/*
 * Gives tree nodes their neutral base behaviour: long runs of operations answer zero, false, null
 * or nothing until a node kind replaces them. The working parts derive values on demand, such as
 * the name from generator and position, and sizes, sink and positions from the stored placement
 * plus the node's edits, looked up through GetCommonOffsetValue. Bones, branch wind and cages are
 * found by climbing the parents. Dirty marks, deletion and size changes go the other way and are
 * handed on to the cage, the model or the generator. Ray casts need RayStartEdit first, and
 * Compute ends them when it rebuilds the node.
 */
#include "model/node/CNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SDegradation.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlString.h"
#include "framework/OrlVariant.h"
#include "geometry/CBone.h"
#include "geometry/SBranchWindData.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

const char* const c_strForceNamePrefix = "Forces:";

namespace
{
// Six significant digits without trailing zeros: 1.5 gives "1.5" and 1234567 gives "1.23457e+06".
// The text is for display and does not read back to the exact float, so two nodes very close
// together can get the same name.
std::string ShortestFloat(float fValue)
{
    char acBuffer[32];
    std::snprintf(acBuffer, sizeof(acBuffer), "%.6g", static_cast<double>(fValue));
    return acBuffer;
}

// True when the node keeps offset properties and the index names one of its kind's records. An index
// past the records is reported; a kind without offset properties ignores the value.
bool OffsetPropertyIndexInRange(CNode& cNode, unsigned int uiIndex)
{
    if (cNode.m_pOffsetProperties == nullptr)
    {
        return false;
    }
    // The offset array is a bare pointer without a length, so the number of property records
    // stands in for its size. The array must therefore hold one entry for each record of the kind.
    const size_t nRecords = cNode.GetPropertyRecs().size();
    if (uiIndex < nRecords)
    {
        return true;
    }
    OrlInternalError(cNode.GetName(), "Offset property %u is past the %zu property records.\n", uiIndex,
                     nRecords);
    return false;
}
} // namespace

// --- Framework operations that the node replaces ---------------------------------------------------------

const std::string& CNode::GetName() const
{
    // A node without a generator has no generator name to build on and is called by its kind's
    // type alone, without the position.
    if (m_pGenerator == nullptr)
    {
        const std::string strType = GetType();
        std::lock_guard<std::mutex> cLock(m_cNameMutex);
        // The cache is written only when the text differs, so a reference returned earlier keeps
        // its text and its buffer as long as the name stays the same.
        if (m_strNameCache != strType)
        {
            m_strNameCache = strType;
        }
        return m_strNameCache;
    }
    // A node at (0, 1.5, 0) whose generator is called Trunk gets the name "Trunk_node_(X:0, Y:1.5,
    // Z:0)". The name follows the start position, so it changes when the node moves and cannot
    // serve as a lasting key; GetGuid can.
    const std::string strPosition = "(X:" + ShortestFloat(m_vecStartPosition.x) +
                                    ", Y:" + ShortestFloat(m_vecStartPosition.y) +
                                    ", Z:" + ShortestFloat(m_vecStartPosition.z) + ")";
    const std::string strName = GeneratorHost()->GetName() + OrlFormatString("_node_%s", strPosition.c_str());
    std::lock_guard<std::mutex> cLock(m_cNameMutex);
    if (m_strNameCache != strName)
    {
        m_strNameCache = strName;
    }
    return m_strNameCache;
}

// Reports success but drops the name, because GetName derives the text anew at each call and has
// no place for one that was set.
bool CNode::SetName(const std::string& /*name*/)
{
    return true;
}

bool CNode::UsesTransforms() const
{
    return false;
}

bool CNode::AreChildrenHiddenWithParent() const
{
    // One of the three marks is enough. IsHidden is not among them, so merely hiding a node does
    // not hide its children through this answer.
    return m_bCulled.load() || m_bPruned.load() || m_bDeleted.load();
}

void CNode::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                   bool /*bTranslucent*/)
{
    // Nothing is drawn here. The call is reported as an error, and the generator name and position
    // in GetName tell which node it reached.
    OrlError(" INTERNAL ERROR: Node '%s' rendered directly\n", GetName().c_str());
}

// Unlike Draw3D, a request to draw the selected node directly is silently ignored.
void CNode::Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/)
{
}

// GetBranchWindData asks this of a parent before it tries the cast to CNode.
bool CNode::IsTreeNode() const
{
    return true;
}

bool CNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    // Naming the base class turns off virtual dispatch; a plain call would come straight back to
    // this function.
    return CDravolithBaseObject::IsPropertyVisible(pProperty);
}

// --- 1. Icon colours -------------------------------------------------------------------------------------

OrlVec4 CNode::GetDefaultForegroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4::kOne;
}

OrlVec4 CNode::GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4::kZero;
}

// --- 2. Kind questions -----------------------------------------------------------------------------------

bool CNode::IsBeta() const
{
    return false;
}
bool CNode::IsUnsupported() const
{
    return false;
}
bool CNode::IsBaseGenerator() const
{
    return false;
}
bool CNode::RestrictToOneChild() const
{
    return false;
}
bool CNode::IsStartNode() const
{
    return false;
}
bool CNode::IsZoneNode() const
{
    return false;
}
bool CNode::IsMeshNode() const
{
    return false;
}
bool CNode::IsStitchNode() const
{
    return false;
}
bool CNode::IsTargetNode() const
{
    return false;
}
bool CNode::IsBranchNode() const
{
    return false;
}
bool CNode::IsNodeThatGetsAnAnchor() const
{
    return false;
}
bool CNode::AreGenerationPropertiesUseless() const
{
    return false;
}
bool CNode::IsAnchorSelected() const
{
    return false;
}

// --- 3. Drawing ------------------------------------------------------------------------------------------

void CNode::GetRenderedSkins(int /*nLod*/, std::vector<CSkin*>& /*vSkins*/, bool /*bFlag*/) {}

// A kind that builds its own bones must replace GetBoneIDForPercent along with this count.
// Otherwise its children climb past it and are bound to a bone of some ancestor.
int CNode::GetNumBones(int /*nLod*/)
{
    return 0;
}

int CNode::GetNumProxies(int /*nLod*/)
{
    return 0;
}

void CNode::DrawImmediateModeIndicator(int /*nValue*/) {}
void CNode::DrawPickExtras() {}
void CNode::DrawHelperHints(int /*nValue*/, bool /*bDraw*/, float /*fFrom*/, float /*fTo*/, float /*fCentre*/,
                            float /*fReach*/, float /*fSoftness*/, CNode* /*pOther*/, unsigned int /*uiList*/,
                            bool /*bSkip*/)
{
}

// --- 4. Generator link and kind identity -----------------------------------------------------------------

void CNode::SetGenerator(CGenerator* pGenerator)
{
    m_pGenerator = pGenerator;
    // The host is looked up once and kept beside the generator pointer, so the two must change
    // together. Code that writes m_pGenerator directly would leave GeneratorHost answering for the
    // former generator.
    m_pGeneratorHost = HostOf(pGenerator);
    // A host handed over earlier does not outlive a change of generator. Call SetHost after
    // SetGenerator, since in the other order its effect is lost here.
    m_pHost = nullptr;
    m_bHandedHost = false;
}

CGenerator* CNode::GetGenerator() const
{
    return m_pGenerator;
}

void CNode::SetHost(CNodeHost* pHost)
{
    // The flag is up exactly while a host is set through here: passing null clears both the
    // pointer and the flag and so takes back an earlier handover.
    m_bHandedHost = pHost != nullptr;
    m_pHost = pHost;
}

std::string CNode::GetSelectionString(const PropertyList& /*vProperties*/)
{
    return GetType();
}

int CNode::GetVersion() const
{
    // The number steers seeding: ChildSeed in the compute driver compares it with 8. At 7 a parent
    // hands its child generators m_uiSeedId; a kind that answers 8 or more hands down
    // m_nLocationValue instead. Changing the answer therefore changes what grows from existing
    // parents.
    return 7;
}

bool CNode::DoesGeneratorMakeGeometry(const PropertyList& /*vProperties*/) const
{
    return true;
}

std::string CNode::GetSeedDisplayName(int /*nIndex*/)
{
    return std::string();
}

int CNode::GetSeedIndex() const
{
    return 0;
}

CRandom* CNode::GetRandom(int /*nIndex*/)
{
    // The base keeps no random source, so callers must expect null for whatever index they ask.
    return nullptr;
}

void CNode::BuildPropertyRecs() {}

// --- 5. Offsets and alternate values ---------------------------------------------------------------------

void CNode::SetOffsetPropertyValue(unsigned int uiIndex, const OrlVariant& cValue)
{
    if (OffsetPropertyIndexInRange(*this, uiIndex))
    {
        m_pOffsetProperties[uiIndex].SetValue(cValue);
    }
}

void CNode::SetOffsetPropertyValueAsFloat(unsigned int uiIndex, float fValue)
{
    // Shares the range check with SetOffsetPropertyValue, so a kind without offset properties
    // ignores the float and an index past the records is reported and dropped.
    if (OffsetPropertyIndexInRange(*this, uiIndex))
    {
        // Only the four value bytes change; the base keeps its data type.
        OrlVariant cValue = m_pOffsetProperties[uiIndex].GetBaseValue();
        cValue = fValue;
        // The changed copy goes back through SetValue, the same way in as for a whole variant,
        // instead of being written into the property's storage.
        m_pOffsetProperties[uiIndex].SetValue(cValue);
    }
}

void CNode::SetAltGeneratorValue(int /*nIndex*/, const OrlVariant& /*cValue*/) {}
void CNode::SetAltOffsetValue(int /*nIndex*/, const OrlVariant& /*cValue*/) {}

bool CNode::IsAltValueGenerated(int /*nIndex*/)
{
    return true;
}

int CNode::GetAltGeneratorValue(int /*nIndex*/)
{
    return 0;
}

int CNode::GetAltOffsetValue(int /*nIndex*/)
{
    return 0;
}

bool CNode::AllowDropsOnHiddenProperties() const
{
    return false;
}

void CNode::ReactToMeshDrop(const PropertyList& /*vProperties*/) const {}
void CNode::ReactToMaterialDrop(const PropertyList& /*vProperties*/) const {}

// --- 6. Start values -------------------------------------------------------------------------------------

void CNode::SetRelativeStartPercent(float fPercent)
{
    m_fRelativeStartPercent = fPercent;
    // The copy for the parent curve follows each set through here. PlaceChild relies on the two
    // being separate: for an alternate anchor it writes m_fRelativeStartPercent directly. After a
    // set to 0.4 and an alternate value of 0.7, the relative percent is 0.7 while the parent curve
    // is still read at 0.4.
    m_fRelativeStartPercentForParentCurve = fPercent;
}

float CNode::GetRelativeStartPercent() const
{
    return m_fRelativeStartPercent;
}

float CNode::GetRelativeStartPercentForParentCurve() const
{
    return m_fRelativeStartPercentForParentCurve;
}

void CNode::SetAbsoluteStartPercent(float fPercent)
{
    m_fAbsoluteStartPercent = fPercent;
}

float CNode::GetAbsoluteStartPercent() const
{
    return m_fAbsoluteStartPercent;
}

void CNode::SetAngleStartPercent(float fPercent)
{
    m_fAngleStartPercent = fPercent;
}

float CNode::GetAngleStartPercent() const
{
    return m_fAngleStartPercent;
}

void CNode::SetSink(float fSink)
{
    m_fSink = fSink;
}

float CNode::GetSink() const
{
    return m_fSink;
}

float CNode::GetEffectiveSink() const
{
    // The sink edit is added before scaling, so it shrinks with the node: a sink of 0.2, an edit
    // of 0.1 and an effective size scalar of 0.5 give 0.15.
    return (GetSink() + GetCommonOffsetValue(COMMON_SINK)) * GetEffectiveSizeScalar();
}

float CNode::GetEffectiveSeasonOffset() const
{
    return m_fEffectiveSeasonOffset;
}

float CNode::GetSeasonOffset() const
{
    return 0.0f;
}

CNode* CNode::GetRayParent()
{
    return nullptr;
}

CNode* CNode::ConfirmParent()
{
    // Answers with the node itself, so a caller can go on with the result without a null test,
    // unlike that of GetRayParent.
    return this;
}

CNode* CNode::GetWeldParent()
{
    return this;
}

void CNode::AdjustStartValues(float& /*fAbsolute*/, float& /*fRelative*/, float& /*fAngle*/) {}

bool CNode::UsesGenerationAnchors() const
{
    return false;
}

// Adds nothing and does not clear the vector either: records that the caller already holds in it
// stay.
void CNode::FillLocationVector(std::vector<SLocation>& /*vLocations*/, CGenerator* /*pGenerator*/,
                               unsigned int /*uiCount*/, float /*fFirst*/, float /*fLast*/, int /*nMode*/)
{
}

bool CNode::HandlesExtensionsInternally()
{
    return false;
}

bool CNode::ExtensionsRequireShapingAndHandling()
{
    return false;
}

bool CNode::GetShapingInfo(float& /*fStartPercent*/, float& /*fEndPercent*/, float& /*fStrength*/)
{
    // False also means that the three output values were not written. Callers must look at the
    // result before they read them.
    return false;
}

float CNode::EvaluateShapingProfile(float fX)
{
    // The identity profile: 0.25 stays 0.25, so a kind without a profile of its own leaves the
    // values unshaped.
    return fX;
}

bool CNode::CanBeStitched() const
{
    return false;
}

// Neither pointer is written, so a caller has to set both to null beforehand to recognise a kind
// without stitch skins.
void CNode::GetStitchSkin(int /*nLod*/, CSkin*& /*pFirst*/, CSkin*& /*pSecond*/) {}

bool CNode::ForceChildToOverrideExtensionUVs()
{
    return false;
}

void CNode::PrepareToBeStitched() {}
void CNode::RecoverFromBadStitch() {}

// --- 7. Sizes --------------------------------------------------------------------------------------------

float CNode::GetSize()
{
    return 0.0f;
}

float CNode::GetRadialSize()
{
    // Falls back on the kind's GetSize, as GetMeasuredSize does, so a kind that replaces GetSize
    // alone gets matching answers from both. GetAccurateSize has no such fallback and stays 0
    // until it is replaced itself.
    return GetSize();
}

float CNode::GetAccurateSize()
{
    return 0.0f;
}

float CNode::GetMeasuredSize()
{
    return GetSize();
}

float CNode::GetSizeHint()
{
    return 0.0f;
}

float CNode::GetArea()
{
    return 0.0f;
}

float CNode::GetAverageSize(CGenerator* /*pGenerator*/, const PropertyList& /*vProperties*/) const
{
    return 1.0f;
}

void CNode::SetLocalSizeScalar(float fScalar)
{
    // The new value must be stored before the next line, because GetEffectiveSizeScalar reads it.
    // In the other order the former size would be handed on.
    m_fLocalSizeScalar = fScalar;
    PropagateInheritedSizeScalar(GetEffectiveSizeScalar());
}

float CNode::GetLocalSizeScalar() const
{
    return m_fLocalSizeScalar;
}

void CNode::SetInheritedSizeScalar(float fScalar)
{
    // The comparison is exact: an equal value leaves nothing to hand on, and the propagation is
    // spared. SetLocalSizeScalar has no such test and hands its scalar on at each call.
    if (fScalar == m_fInheritedSizeScalar)
    {
        return;
    }
    m_fInheritedSizeScalar = fScalar;
    PropagateInheritedSizeScalar(GetEffectiveSizeScalar());
}

float CNode::GetEffectiveSizeScalar() const
{
    // The edit adds to the local scalar only, and the inherited one then multiplies the sum: local
    // 1.0, edit 0.2 and inherited 0.5 give 0.6. The result can be 0, for instance with an edit of
    // -1.0 on a local scalar of 1.0; ParentSizeForPlacement tests for that before it divides.
    return (m_fLocalSizeScalar + GetCommonOffsetValue(COMMON_SIZE_SCALAR)) * m_fInheritedSizeScalar;
}

float CNode::GetRelativeSizeFactor(const PropertyList& /*vProperties*/) const
{
    return 1.0f;
}

namespace
{
const std::vector<std::string>& NoPropertyNames()
{
    // One empty list lives as long as the program, because the two functions below return
    // references and a local vector would be gone by the time the caller reads it.
    static const std::vector<std::string> s_vNone;
    return s_vNone;
}
} // namespace

const std::vector<std::string>& CNode::GetUnscaledLengthProperties() const
{
    return NoPropertyNames();
}

const std::vector<std::string>& CNode::GetPerLengthProperties() const
{
    return NoPropertyNames();
}

void CNode::ComputeExtents() {}

// --- 8. Dirty marks --------------------------------------------------------------------------------------
// (MarkFrameAsDirty, which each placed child runs, is in model/tree/NodeModelLinks.cpp; MarkSkinAsDirty and
// PropagateDirtySkin, which walk the children, are in CNodeWalks.cpp.)

void CNode::MarkChildrenAsDirty()
{
    // The mark goes up before the model is asked to compute, so that a compute started by that
    // request already finds it.
    m_bChildrenDirty.store(true);
    if (IsSubDivNode())
    {
        // A sub-division node is part of what its cage computes, so the cage has to rebuild its
        // frame as well. GetCage gives null when no ancestor is a cage, and then there is nothing
        // more to mark.
        if (CNode* pCage = GetCage())
        {
            pCage->MarkFrameAsDirty();
        }
    }
    // Without a generator or a model there is nobody to ask for a compute; the mark stays up and
    // is seen by the next one that reaches the node.
    if (CNodeModelHost* pModel = GeneratorModelHost())
    {
        pModel->NeedsCompute();
    }
}

// --- 9. Snapping and blend skins -------------------------------------------------------------------------

bool CNode::IsSnapped()
{
    return false;
}

void CNode::SnapGetLoop(int /*nIndex*/, std::vector<CSkinVertex>& /*vLoop*/) {}

float CNode::SnapGetAngle(int /*nLoop*/, int /*nVertex*/, float /*fValue*/, int /*nVertexCount*/)
{
    return 0.0f;
}

void CNode::SnapStartMatching() {}
void CNode::SnapEndMatching() {}

CNode* CNode::SnapGetCaster()
{
    return nullptr;
}

float CNode::SnapMatch(const OrlVec3& /*vecPoint*/, const OrlVec3& /*vecDirection*/,
                       const OrlVec3& /*vecNormal*/, OrlVec3& /*vecOut*/)
{
    // The returned 0 comes with an untouched vecOut, which keeps whatever the caller put there.
    return 0.0f;
}

float CNode::SnapGetFalloff(float /*fValue*/)
{
    return 0.0f;
}

bool CNode::SnapRenderChildBlends()
{
    return true;
}

bool CNode::HasBlendSkin() const
{
    return false;
}

void CNode::SetUseBlendSkin(bool /*bUse*/) {}

// --- 10. Growth and compute phases -----------------------------------------------------------------------

void CNode::ComputeForGrowth() {}

CNode::SGrowthWind CNode::GetGrowthWind()
{
    return SGrowthWind();
}

// Compute calls this and then ComputeSkin, and clears the dirty marks whether or not a kind
// replaces them. A kind that replaces neither therefore counts as computed without having built
// anything.
void CNode::ComputeFrame() {}
void CNode::ComputeSkin() {}

bool CNode::BuildsBonesOrWindAnchor() const
{
    return true;
}

int CNode::GetBoneIDForPercent(float /*fPercent*/, int /*nIndex*/)
{
    // A parent that keeps this behaviour climbs on with its own position, so the answer comes from the
    // nearest ancestor whose kind has bones, at the point where the node just below it sits.
    CNode* pParent = GetNodeParent();
    // The climb ends at the top of the tree: when no ancestor's kind has bones, the answer is bone
    // 0.
    if (pParent == nullptr)
    {
        return 0;
    }
    // The sum is not clamped, unlike in GetAdjustedPosition: a start of 0.9 with a position edit
    // of 0.2 goes up as 1.1. A kind that replaces this function must cope with percents outside 0
    // to 1.
    const float fPosition = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    // This node's seed id takes the place of the index that was passed in, because the parent has
    // to tell its children apart, not its grandchildren.
    return pParent->GetBoneIDForPercent(fPosition, static_cast<int>(m_uiSeedId));
}

void CNode::ComputeSubD() {}
void CNode::GetSplitCurve(std::vector<OrlVec2>& /*vCurve*/) {}
void CNode::GetBifurcationSpots(float /*fStartPercent*/, float /*fEndPercent*/, float /*fAnglePercent*/,
                                float /*fSpreadPercent*/, std::vector<OrlVec2>& /*vSpots*/, bool /*bFlag*/)
{
}
void CNode::GetFractionalUData(float& /*fUOffset*/, float& /*fUScale*/) {}

// --- 11. Anchors for children ----------------------------------------------------------------------------

float CNode::ComputeParentCurvePercent(float fPercent, float /*fValue*/, int /*nIndex*/,
                                       CGenerator* /*pGenerator*/)
{
    // Leaves the percent as it is; the other arguments matter only to kinds that map it.
    return fPercent;
}

bool CNode::UnifyChildOrientations()
{
    return false;
}

bool CNode::ComputeApproximateSubDAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/,
                                              OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                              float& /*fStartDistance*/, unsigned int /*uiSeedId*/,
                                              CGenerator* /*pGenerator*/)
{
    return false;
}

void CNode::ProcessMeshWind(int /*nIndex*/, bool /*bFlag*/, OrlVec3& /*vecValue*/, float& /*fPrimaryWeight*/,
                            float& /*fSecondaryWeight*/, float& /*fRipple*/)
{
}

bool CNode::GetStartFrameFromPosition(float /*fPercent*/)
{
    // A percent has no frame on a kind without a course to follow, so the caller must not take the
    // start frame as updated after false.
    return false;
}

bool CNode::RayIntersects(const OrlRay& /*cRay*/, float /*fLodFraction*/, CSkinVertex& /*cVertex*/,
                          CSkinVertexExtra& /*cExtra*/, unsigned int /*uiSeedId*/, float /*fDistance*/,
                          SWeldHints* /*pHints*/, int& /*nIndex*/)
{
    return false;
}

bool CNode::RayIntersectsReverse(const OrlRay& /*cRay*/, CSkinVertex& /*cVertex*/,
                                 CSkinVertexExtra& /*cExtra*/)
{
    return false;
}

float CNode::GetRadiusLimitFromPosition(float /*fPercent*/, unsigned int /*uiSeedId*/, float& fSecondLimit)
{
    // Both limits are written, since the second one has no other way to say that there is none.
    // Negative means no limit: RadiusFromAnchorRadiusLimit turns -1 into -1, whereas a limit of
    // 0.85 stands for a parent radius of 1. Returning 0 instead would tell the child that the
    // parent has no thickness at the anchor.
    fSecondLimit = -1.0f;
    return -1.0f;
}

void CNode::GetSplitAdjustments(int& nCount, float& fScale)
{
    // One split at full scale is the neutral pair: dividing by the count or multiplying by the
    // scale changes nothing. Both are written at each call, so callers need not preset them.
    nCount = 1;
    fScale = 1.0f;
}

int CNode::GetNumExtensionSpots()
{
    return 1;
}

// The three pointers and two flags keep what the caller put in them. Set the pointers to null
// before the call; otherwise a kind without a spine looks as if it had the one asked for last.
void CNode::GetSpineInfo(int /*nIndex*/, int /*nLod*/, std::vector<CSpineVertex>*& /*pSpine*/,
                         CSkin*& /*pSkin*/, CSkin*& /*pBlendSkin*/, bool& /*bSkinny*/, bool& /*bBreak*/,
                         bool /*bFollowExtensions*/)
{
}

void CNode::GetSkewInfo(float& /*fSkewAngle*/, float& /*fSkewAmount*/) {}

bool CNode::RecomputeSkinIfParentSkinChanged() const
{
    return false;
}

bool CNode::InheritMaterialId(int /*nIndex*/, int& /*nMaterialId*/)
{
    // False leaves nMaterialId unwritten, so a caller can preset its own fallback and keep it.
    return false;
}

int CNode::InheritMeshId(int /*nIndex*/)
{
    return 0;
}

int CNode::InheritUvArea(int /*nIndex*/)
{
    // The same value that GetUvTileMaterial puts into m_nUvAreaIndex, so a kind that keeps both
    // defaults gives one consistent answer.
    return -10;
}

int CNode::GetBranchMaterialIndex()
{
    return 0;
}

int CNode::GetFrondMaterialIndex()
{
    return 0;
}

int CNode::GetCapMaterialIndex()
{
    return 0;
}

// --- 12. Wind weights and collections --------------------------------------------------------------------

void CNode::ResetWindWeightsForGenerator(const PropertyList& /*vProperties*/) {}

bool CNode::CanContributeToCollections()
{
    return true;
}

bool CNode::ShouldForceSingleThreadedCompute()
{
    return false;
}

bool CNode::ShouldCauseSingleThreadedComputeOfChildren()
{
    return false;
}

bool CNode::CausesAutoComputes() const
{
    return false;
}

OrlVec3 CNode::GetVertexColorFromPosition(float /*fPercent*/, int /*nIndex*/, bool /*bFlag*/,
                                          const OrlVec3& /*vecPosition*/)
{
    return OrlVec3::kZero;
}

// --- 13. Texture coordinates and tiles -------------------------------------------------------------------

float CNode::GetAutoGeneratedPositionPercent()
{
    return 1.0f;
}

bool CNode::HasReversedWinding()
{
    return false;
}

float CNode::GetUVAspectRatio()
{
    return 1.0f;
}

CNode::SUvAwareMaterial CNode::GetUvTileMaterial(const OrlIVec2& /*vecTile*/)
{
    SUvAwareMaterial sMaterial;
    // Id 0 is the one that the material columns call c_nNoMaterial, so the tile names no asset
    // although its weight is a full 1.
    sMaterial.m_nMaterialId = 0;
    sMaterial.m_fWeight = 1.0f;
    sMaterial.m_nUvAreaIndex = -10;
    return sMaterial;
}

bool CNode::ExtensionsRequireSeams()
{
    return false;
}

float CNode::GetLastUvSectionLength()
{
    return 1.0f;
}

bool CNode::HasUvTiles()
{
    return false;
}

bool CNode::DropMaterialOnUvTile(int /*nMaterialId*/)
{
    return false;
}

void CNode::MarkUvTileForDrop(OrlRay& /*cRay*/, int /*nMaterialId*/) {}

// --- 14. Support, collision for alignment, season and lighting -------------------------------------------

CNode* CNode::GetSupportNode()
{
    return nullptr;
}

bool CNode::MaSelfCollides()
{
    return false;
}

void CNode::CollideForAlign(const OrlVec3& /*vecPosition*/, const OrlVec3& /*vecDirection*/,
                            OrlVec3& /*vecOut*/)
{
}

bool CNode::AffectsSeason() const
{
    return true;
}

bool CNode::SupportsGlobalLighting() const
{
    return false;
}

// --- 15. Levels of detail --------------------------------------------------------------------------------

int CNode::GetNumRelativeSegments(int /*nLod*/, float /*fValue*/)
{
    return 0;
}

void CNode::GetLodSkins(std::vector<CSkin*>& /*vSkins*/) {}
void CNode::PrepareForLods(int /*nCount*/) {}
void CNode::ComputeLodSkin(int /*nLod*/, float /*fAmount*/, bool /*bDrop*/, const OrlVec3& /*vecValue*/,
                           float /*fGrowScale*/, float /*fNextGrowScale*/, bool /*bFlag*/)
{
}

float CNode::GetLodWeight()
{
    return 1.0f;
}

int CNode::GetLodGroup() const
{
    return 4;
}

bool CNode::IsLodDead(int /*nLod*/)
{
    return false;
}

bool CNode::ValidToRender() const
{
    // Asks for the position alone. Pruned, deleted or dirty nodes pass this test;
    // ContributesToBuffers is the one that holds them back.
    return m_bValidPosition.load();
}

void CNode::CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& /*vBuffers*/,
                                           std::vector<int>& /*vMaterials*/, std::vector<bool>& /*vFlags*/)
{
}

// --- 16. Edits and generator user interface --------------------------------------------------------------

void CNode::ClearNodeEditsExtra() {}

bool CNode::IsGeneratorPropertyVisible(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/)
{
    return true;
}

bool CNode::IsSeedPropertyVisible(unsigned int /*uiIndex*/, const PropertyList& /*vProperties*/)
{
    return true;
}

bool CNode::SkipPropertyForTemplate(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) const
{
    return false;
}

bool CNode::ShouldGeneratorSyncMaterials(const PropertyList& /*vProperties*/)
{
    return false;
}

int CNode::GetMaterialSyncIndex()
{
    // -1 stands for no such property, since 0 would be a valid index. The mesh, wind weight and
    // wind style index queries further down answer in the same way.
    return -1;
}

void CNode::GeneratorButtonPressed(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) {}

bool CNode::IsGeneratorPropertyButton(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/)
{
    return false;
}

void CNode::UpdateGeneratorGui(const PropertyList& /*vProperties*/) {}
void CNode::UpdateGui() {}

bool CNode::ForceNodeSaves() const
{
    return false;
}

bool CNode::IsValidForNodeManipulation() const
{
    // The hierarchy mark is left out here and is what IsValidAncestor adds, so a node can accept
    // manipulation and still not count as a valid ancestor.
    return m_bValidPosition.load() && !m_bPruned.load() && !m_bDeleted.load();
}

bool CNode::IsValidAncestor() const
{
    return m_bValidPosition.load() && m_bHierarchyValid.load() && !m_bPruned.load() && !m_bDeleted.load();
}

int CNode::GetMeshId()
{
    // Differs from InheritMeshId, which answers 0: a caller that tests for a missing mesh has to
    // know which of the two it asked.
    return -1;
}

int CNode::GetMeshPropertyIndex()
{
    return -1;
}

int CNode::GetAlignStyle()
{
    return 1;
}

float CNode::GetForceAlignValue()
{
    return 1.0f;
}

void CNode::GetAlignVectors(OrlVec3& vecAxis, OrlVec3& vecUp, int& nMode) const
{
    // Writes all three outputs whatever they held: Z as the axis, Y as up, and the mode. The
    // vectors are the fixed unit axes and do not turn with the node's start orientation.
    vecAxis = OrlVec3::kUnitZ;
    vecUp = OrlVec3::kUnitY;
    nMode = 2;
}

bool CNode::ShouldMatchAlignToBranchParent()
{
    return true;
}

// --- 17. Assets ------------------------------------------------------------------------------------------

float CNode::GetSeasonPercent(bool& /*bFlag*/, bool& /*bBlownAway*/)
{
    return 0.0f;
}

void CNode::ReportExtraAssets(std::set<int>& /*setMaterials*/, std::set<int>& /*setMeshes*/,
                              std::set<int>& /*setMasks*/, std::set<int>& /*setRoughness*/)
{
}

// --- 18. Export and old documents ------------------------------------------------------------------------

void CNode::GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& /*mapInstances*/) {}
void CNode::GatherExportData(CTreeGeometry& /*cGeometry*/) {}
void CNode::RecoverWindDataFromV8(CGenerator* /*pGenerator*/) {}

// --- 19. Collision ---------------------------------------------------------------------------------------

float CNode::GetVolume() const
{
    return 0.0f;
}

bool CNode::GetCollisionInfo(OrlVec3& /*vecCentre*/, float& /*fRadius*/, bool& /*bFlag*/,
                             OrlVec3& /*vecValue*/, float /*fValue*/)
{
    return false;
}

CNode::ECollisionSphere CNode::GetCollisionSphere() const
{
    return ECollisionSphere::NONE;
}

float CNode::GetCullScalar() const
{
    return 1.0f;
}

float CNode::GetSpreadScalar() const
{
    return 1.0f;
}

bool CNode::SupportsCollision()
{
    return false;
}

void CNode::PrepareForCollisions(std::map<OrlVec3, SBucket, OrlVec3Comparator>& /*mapBuckets*/,
                                 bool /*bRestore*/)
{
}
void CNode::InsertBranchSkins(std::set<CSkin*>& /*setSkins*/) {}

void CNode::EliminatedDuringCollision()
{
    // Raises the mark without asking CanBeKnockedOutByCollision, so the caller has to have settled
    // that. ContributesToBuffers does not read this mark; a node that should vanish from the
    // buffers needs pruning or deleting as well.
    m_bEliminatedDuringCollision.store(true);
}

bool CNode::CanBeKnockedOutByCollision()
{
    return false;
}

// --- 20. Level-of-detail values --------------------------------------------------------------------------

void CNode::ComputeLodValues(const CGenerator* /*pGenerator*/, const PropertyList& /*vProperties*/) {}

const OrlVec4* CNode::GetLodValues(const CGenerator* /*pGenerator*/) const
{
    return nullptr;
}

void CNode::AccountForHandDrawnSize() {}

// --- 21. Wind --------------------------------------------------------------------------------------------

SBranchWindData CNode::GetBranchWindData(float /*fPercent*/, int /*nAnchorIndex*/, unsigned int uiLevel,
                                         int& nCount, bool bFlag)
{
    OrlDisplayObject* pParent = GetParent();
    // The framework parent can be something other than a node, so it is asked first and cast
    // second. If either fails, the climb ends as it does at the top of the tree.
    if (pParent != nullptr && pParent->IsTreeNode())
    {
        if (CNode* pParentNode = dynamic_cast<CNode*>(pParent))
        {
            // What the caller passed is replaced by where this node sits on its parent: the
            // clamped position and the anchor index. Level, count and flag go up unchanged. For a
            // leaf on a twig on a branch, the branch is thus asked about the twig's position, not
            // the leaf's.
            return pParentNode->GetBranchWindData(GetAdjustedPosition(), m_nAnchorIndex, uiLevel, nCount,
                                                  bFlag);
        }
    }
    // Without an ancestor that knows its wind, the count must be set to 0 here, since the caller
    // passes it by reference and reads it together with the default data.
    nCount = 0;
    return SBranchWindData();
}

int CNode::GetBranchWindLevel()
{
    return -1;
}

CNode::SWindPropagationData CNode::GetWindPropagationData(int /*nLevel*/)
{
    return SWindPropagationData();
}

float CNode::AdjustWindWeight(float fWeight)
{
    // Passes the weight through unchanged, so wind painted or computed elsewhere reaches a plain
    // kind in full.
    return fWeight;
}

int CNode::GetWindOriginationLevel()
{
    return 0;
}

int CNode::GetAutoWindWeightPropertyIndex() const
{
    return -1;
}

int CNode::GetWindWeightStyleIndex() const
{
    return -1;
}

// --- 22. Kind questions for wind and materials -----------------------------------------------------------

bool CNode::IsLeaf() const
{
    return false;
}

bool CNode::IsFrond() const
{
    return false;
}

bool CNode::CanHaveChildren() const
{
    // A kind has to opt in to having children by replacing this, as it does for leaves, fronds and
    // inherited materials.
    return false;
}

bool CNode::CanHaveInheritedMaterial() const
{
    return false;
}

// --- 23. Culling and pruning -----------------------------------------------------------------------------

OrlVec4 CNode::GetPositionAndSize(bool /*bGlobal*/, bool /*bWithChildren*/)
{
    return OrlVec4::kZero;
}

// Does nothing, not even to m_bCulled, which IsCulled and AreChildrenHiddenWithParent read. A kind
// that supports culling must store the mark itself for its children to follow.
void CNode::Cull(bool /*bCull*/) {}

bool CNode::IsCulled()
{
    return m_bCulled.load();
}

void CNode::HandleNewPosition(OrlVec4 /*vecPosition*/) {}
void CNode::ResetCullPosition() {}

bool CNode::Prune(bool bPrune)
{
    // The mark is overwritten rather than only raised. PlaceChild calls this at each placement
    // with the location's flag, so a reused child that was pruned in one pass comes back when its
    // new location is not pruned. The return value is the requested state, not the former one.
    m_bPruned.store(bPrune);
    return bPrune;
}

bool CNode::ContributesToBuffers(int nSlot, int nSlotCount) const
{
    // A dirty frame or skin holds the node back too, because its geometry no longer fits its
    // values. The node returns to the buffers once Compute has cleared both marks.
    if (!m_bHierarchyValid.load() || m_bPruned.load() || m_bDeleted.load() || m_bFrameDirty.load() ||
        m_bSkinDirty.load())
    {
        return false;
    }
    const CNodeHost* pHost = GeneratorHost();
    // The null test has to stand before the host is asked whether it is hidden. A node without a
    // generator host contributes nothing, and hiding the generator removes its nodes even though
    // none of them is hidden itself.
    return IsInBufferSlot(nSlot, nSlotCount) && !IsHidden() && pHost != nullptr && !pHost->IsHidden();
}

bool CNode::IsPruned()
{
    // For a pruned node Compute normally clears all three dirty marks and stops, so it asks for no
    // further work until something marks it again.
    return m_bPruned.load();
}

// --- 24. Wind wizard -------------------------------------------------------------------------------------

bool CNode::DoesGeneratorRepresentLeaves(const PropertyList& /*vProperties*/) const
{
    return false;
}

void CNode::HandleWindWizardLeafWindGroup(const PropertyList& /*vProperties*/, int /*nGroup*/, bool /*bFlag*/)
{
}
void CNode::HandleWindWizardFrondRippleWeight(const PropertyList& /*vProperties*/, bool /*bRipple*/,
                                              bool /*bWeight*/) const
{
}

// --- 25. Automatic nodes ---------------------------------------------------------------------------------

bool CNode::IsAutoGenerated() const
{
    return false;
}

bool CNode::IsAutoGeneratedAsExtension() const
{
    return false;
}

// --- 26. Manipulator handles and selection ---------------------------------------------------------------

void CNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                     const OrlCameraDescription* /*pCamera*/)
{
    // Notes where the node's handles would begin, although the base adds none: with 12 handles
    // already in the list the start is 12. The size must be taken before a kind appends its own,
    // or the start would point past them.
    m_nManipulatorHandleStart = static_cast<int>(vHandles.size());
}

void CNode::UpdateManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                     const OrlCameraDescription* /*pCamera*/)
{
}

bool CNode::ComputeProfileHandleForPosition(const OrlVec3& /*vecPosition*/, int /*nIndex*/,
                                            float& /*fPercent*/, float& /*fValue*/)
{
    // Neither fPercent nor fValue is written when the answer is false.
    return false;
}

float CNode::GetAnchorPercentFromPosition(const OrlVec3& /*vecPosition*/)
{
    return 0.0f;
}

void CNode::ReportStolenPolygons(unsigned int /*uiFirst*/, unsigned int /*uiSecond*/) {}

bool CNode::ReactsToSelection() const
{
    return false;
}

void CNode::ReactToSelection(bool /*bSelected*/) {}

// --- 27. Hand-drawn nodes --------------------------------------------------------------------------------

bool CNode::CanConvertToHandDrawn() const
{
    return false;
}

bool CNode::CanOriginateHandDrawnObjects() const
{
    return false;
}

bool CNode::CanHandleClickPlace() const
{
    return false;
}

bool CNode::ClickPlaceUsesAnchors() const
{
    return false;
}

OrlMatrix3 CNode::ComputeHandDrawnStartOrientation()
{
    return OrlMatrix3(true);
}

void CNode::HandleGeneratorHandDrawEnable(const PropertyList& /*vProperties*/) {}

OrlPlane CNode::GetHandDrawnStartPlane() const
{
    return OrlPlane(OrlVec3::kUnitZ, OrlVec3::kZero);
}

void CNode::GetConvertToHandDrawnPoints(std::vector<OrlVec3>& /*vPoints*/) {}
void CNode::UpdateControlPoints() {}
void CNode::KillControlPoints() {}

float CNode::GetCurveFitForNewHandDrawnObjects()
{
    return 1.0f;
}

int CNode::GetPointStyleForNewHandDrawnObjects()
{
    return 1;
}

float CNode::GetResampleCurveFitScalar()
{
    return 1.0f;
}

int CNode::GetResamplePointStyle()
{
    return 1;
}

void CNode::GetAnchorDataForConversion(OrlVec3& /*vecPoint*/, float& /*fValue*/, OrlVec3& /*vecVector*/) {}

void CNode::GetErrorHints(OrlVec3& vecPosition, OrlVec3& vecDirection)
{
    vecPosition = m_vecStartPosition;
    // Multiplying the start orientation by the unit Z vector gives the direction in which the node
    // sets out, so a hint points along the node even when its skin could not be built.
    vecDirection = m_matStartOrientation * OrlVec3::kUnitZ;
}

void CNode::MatchStyles(const PropertyList& /*vFirst*/, const PropertyList& /*vSecond*/) const {}
void CNode::FitHandDrawnToMesh() {}
void CNode::SetHandDrawnGenerationData(const OrlVec3& /*vecPoint*/, const OrlVec3& /*vecDirection*/,
                                       CNode* /*pParent*/)
{
}

bool CNode::SupportsSpecialPicking()
{
    return false;
}

float CNode::GetAdjustedPosition()
{
    const float fPosition = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    // Clamps to 0 to 1, since an edit can push the position off the parent: 0.9 with an edit of
    // 0.2 gives 1, and 0.1 with an edit of -0.3 gives 0. The stored start percent is left alone,
    // so taking the edit back restores the former place.
    return fPosition < 0.0f ? 0.0f : std::min(fPosition, 1.0f);
}

float CNode::GetAdjustedAngle()
{
    // Unlike the position, the angle is neither clamped nor wrapped: 0.9 with an edit of 0.2 gives
    // 1.1.
    return m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION);
}

// --- 28. World building and scene queries ----------------------------------------------------------------

bool CNode::IsProxy() const
{
    return false;
}

float CNode::GetBroadCullRadius()
{
    return 0.0f;
}

OrlVec3 CNode::GetStartPosition() const
{
    return m_vecStartPosition;
}

bool CNode::HasValidPosition() const
{
    return m_bValidPosition.load();
}

bool CNode::AccurateCollide(CNode* /*pOther*/, float /*fValue*/)
{
    return true;
}

float CNode::GetWorldBuildingCollisionWeight()
{
    return 0.0f;
}

void CNode::GetTransformForSceneHelpers(OrlMatrix4& /*matTransform*/) {}

// --- 29. Branch wind on generators -----------------------------------------------------------------------

bool CNode::CapableOfBranchWind(const PropertyList& /*vProperties*/) const
{
    return false;
}

bool CNode::BranchWindEnabledOnGenerator(const PropertyList& /*vProperties*/)
{
    return false;
}

void CNode::SetBranchWindEnabledOnGenerator(const PropertyList& /*vProperties*/, bool /*bEnabled*/) {}
void CNode::SetBranchWindEnabledOnFrondRibs(const PropertyList& /*vProperties*/, bool /*bEnabled*/) {}

int CNode::GetWindWeightPropertyIndex() const
{
    return -1;
}

// --- 30. Camera and growth -------------------------------------------------------------------------------

void CNode::GetCameraFocusInfo(OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/) {}
void CNode::GrowthWizard(const PropertyList& /*vProperties*/, bool /*bFlag*/, int /*nValue*/) {}

CNode::SGrowthProgress CNode::GetGrowthProgress()
{
    return SGrowthProgress();
}

int CNode::GetFrameForLength(float /*fLength*/)
{
    // -1 says that no frame reaches the length, which keeps it apart from frame 0.
    return -1;
}

bool CNode::FetchGrowthStartData(float /*fPercent*/, float /*fAngle*/, int /*nAnchorIndex*/,
                                 OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                 OrlVec3& /*vecGrowth*/)
{
    // False leaves position, orientation and growth vector as the caller set them.
    return false;
}

// --- 31. Sub-division ------------------------------------------------------------------------------------

bool CNode::IsSubDivNode() const
{
    return false;
}

bool CNode::CanBeSubDivNode() const
{
    return false;
}

bool CNode::IsAffectingSubDiv(const PropertyList& /*vProperties*/) const
{
    return false;
}

bool CNode::IsSubDivCage() const
{
    return false;
}

CNode* CNode::GetCage()
{
    // Starts at the parent, so a cage is not its own cage. The walk follows node parents and stops
    // where GetNodeParent gives null.
    for (CNode* pAncestor = GetNodeParent(); pAncestor != nullptr; pAncestor = pAncestor->GetNodeParent())
    {
        if (pAncestor->IsSubDivCage())
        {
            // The nearest cage decides, even if it answers null; cages further up are not tried.
            // The base version of GetReturnCageNode gives null, so a kind that replaces
            // IsSubDivCage must replace that function too, or the nodes below it find no cage and
            // MarkChildrenAsDirty has nothing to mark.
            return pAncestor->GetReturnCageNode();
        }
    }
    return nullptr;
}

CNode* CNode::GetReturnCageNode()
{
    return nullptr;
}

bool CNode::IsSubDivLoser() const
{
    return false;
}

bool CNode::SupportsPolygonSubdivPlacement() const
{
    return false;
}

int CNode::GetNumCageQuads() const
{
    return 0;
}

void CNode::FlagAsTroubleMaker() {}

bool CNode::IsTroubleMaker()
{
    return false;
}

SBranchWindData CNode::GetWindConstructionData()
{
    return SBranchWindData();
}

std::vector<SSubDivFace>* CNode::GetFaces()
{
    // Null, not an empty list: callers must test the pointer before they walk the faces.
    return nullptr;
}

int CNode::TakeQuads(OrlVec3& /*vecPosition*/, float& /*fStartAngle*/, float& /*fParentUTiles*/,
                     const OrlMatrix3& /*matFrame*/, float /*fRadius*/, float /*fUpperSpread*/,
                     float /*fLowerSpread*/, float /*fRelaxScale*/, std::vector<CSubDivVertex>& /*vRing*/,
                     std::vector<int>& /*vQuads*/, bool /*bRectangular*/)
{
    // The ring, the quad list and the other outputs stay as passed in. As nothing was taken,
    // GiveBackQuads has nothing to return.
    return 2;
}

void CNode::GiveBackQuads(std::vector<int>& /*vQuads*/) {}

CSkin* CNode::GetSubDivSkin(int /*nSlot*/)
{
    return nullptr;
}

// --- 32. Lightmaps ---------------------------------------------------------------------------------------

void CNode::ResetGeneratorLightmapScalars(const PropertyList& /*vProperties*/) {}

// --- 33. Batching ----------------------------------------------------------------------------------------

bool CNode::IsBatched()
{
    return false;
}

void CNode::ComputeBatch() {}
void CNode::BuildBatchVertexBuffers() {}

std::string CNode::GetBatchCountMessage()
{
    return std::string();
}

void CNode::UpdateStats(unsigned int* /*pFirst*/, unsigned int* /*pSecond*/, unsigned int* /*pThird*/,
                        unsigned int* /*pFourth*/, OrlBox3& /*cFirstBox*/, OrlBox3& /*cSecondBox*/)
{
}

void CNode::DrawBatch(EDrawType /*eType*/, unsigned int& /*uiCount*/) {}
void CNode::DropMaterialOnBatch(int /*nMaterialId*/) {}
void CNode::DropMeshOnBatch(int /*nMeshId*/) {}

bool CNode::UsedBufferIndex(int /*nBuffer*/, unsigned int /*uiIndex*/, unsigned int& /*uiOut*/, int& /*nOut*/)
{
    return false;
}

void CNode::RefreshVBs() {}

int CNode::GetBatchCount()
{
    return 0;
}

void CNode::BatchUpdateRipple(float& /*fRipple*/) {}
void CNode::FillBaseTexCoordValues(STexCoordValues& /*sValues*/) {}
void CNode::FillDetailTexCoordValues(STexCoordValues& /*sValues*/) {}

// --- 34. Art-direction and shaping -----------------------------------------------------------------------

int CNode::ArtDirectorSupport()
{
    return 3;
}

bool CNode::CanBeShaped()
{
    return false;
}

bool CNode::IsUnderShapeInfluence()
{
    return false;
}

float CNode::GetShapedLength(const OrlVec3& /*vecStart*/, const OrlVec3& /*vecControl*/,
                             const OrlVec3& /*vecEnd*/, float /*fValue*/, int /*nIndex*/)
{
    return 0.0f;
}

void CNode::AnalyzeShapeControls(bool& /*bEndsHere*/, bool& bStops, bool& bForced,
                                 const PropertyList& /*vProperties*/, bool bFlag)
{
    // The three outputs are treated differently: bForced is cleared at each call, bEndsHere is not
    // touched, and bStops is at most raised.
    bForced = false;
    if (!bFlag)
    {
        // With bFlag set, bStops keeps the caller's value, so the caller must give it one before
        // the call. For example, false with the flag set stays false, and without the flag becomes
        // true.
        bStops = true;
    }
}

bool CNode::ShapingUsedAllDescendants(const PropertyList& /*vProperties*/)
{
    return false;
}

void CNode::TreeLibraryCheck(std::string& /*strReport*/, const PropertyList& /*vProperties*/) {}

bool CNode::IsShell(const PropertyList& /*vProperties*/)
{
    return false;
}

bool CNode::SupportsSceneAnchorsNoMatterWhat()
{
    return false;
}

OrlVec3 CNode::GetGizmoOffset()
{
    return OrlVec3::kZero;
}

// --- 35. Free-hand bends ---------------------------------------------------------------------------------

bool CNode::CanBeBent() const
{
    return false;
}

bool CNode::ComputeAccurateAnchorPoint(float /*fPercent*/, OrlVec3& /*vecPosition*/, int /*nIndex*/)
{
    return false;
}

float CNode::ConvertLineToPosition(OrlLine& /*cLine*/)
{
    // A percent along the node would not be negative, so -1 can stand for a line that gives no
    // position.
    return -1.0f;
}

void CNode::FreeHandBend(const OrlVec3& /*vecFrom*/, const OrlVec3& /*vecTo*/, float /*fRadius*/,
                         float /*fStrength*/)
{
}

void CNode::FreeHandTwist(const OrlVec3& /*vecPosition*/, float /*fAngle*/, float /*fRadius*/,
                          float /*fStrength*/)
{
}

void CNode::FreeHandBend(float /*fPivot*/, float /*fGrab*/, const OrlVec3& /*vecGrabAtBend*/,
                         const OrlVec3& /*vecBendPos*/, bool /*bNew*/, float /*fCurvature*/, bool /*bShift*/)
{
}

void CNode::FreeHandTwist(float /*fPivot*/, float /*fGrab*/, float /*fTwist*/, bool /*bNew*/,
                          float /*fCurvature*/)
{
}

void CNode::DrawBendBrush(float /*fStart*/, float /*fEnd*/, float /*fCurve*/, float /*fMinimum*/,
                          float /*fMaximum*/, bool /*bLine*/)
{
}

void CNode::GetAccurateLines(float /*fFrom*/, float /*fTo*/, std::vector<OrlVec3>& /*vLines*/) {}

bool CNode::SupportsBends()
{
    return false;
}

// --- 36. Paint -------------------------------------------------------------------------------------------

bool CNode::CanBePainted() const
{
    return false;
}

CSkin* CNode::GetPaintSkin(int /*nLod*/)
{
    return nullptr;
}

bool CNode::ConvertRayHitToNormalizedUV(unsigned int& /*uiTriangle*/, float& /*fU*/, float& /*fV*/,
                                        OrlVec2& /*vecUV*/, float& /*fScale*/)
{
    return false;
}

float CNode::ConvertPositionToPaintRadius(float /*fRadius*/, const OrlVec3& /*vecPosition*/,
                                          OrlVec3& /*vecOut*/)
{
    return 0.0f;
}

void CNode::AllowPaintWrapping(bool& bU, bool& bV)
{
    // Both directions are written, so a kind without wrapping needs no presets from the caller.
    bU = false;
    bV = false;
}

// --- 37. Vertex editing ----------------------------------------------------------------------------------

bool CNode::CanBeVertexEdited() const
{
    return false;
}

int CNode::GetNumEditSkins()
{
    // Goes with GetEditSkin answering null and ValidToDraw answering false. A kind that offers
    // skins for editing has to replace them together so that the count and the skins agree.
    return 0;
}

std::string CNode::GetEditSkinName(int /*nIndex*/)
{
    return std::string();
}

CSkin* CNode::GetEditSkin(int /*nIndex*/, int /*nLod*/)
{
    return nullptr;
}

OrlMatrix3 CNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    // The same frame for whichever vertex is asked: edits are expressed relative to the node's
    // start. Kinds whose frame turns along their length need an answer for each index.
    return m_matStartOrientation;
}

bool CNode::ValidToDraw(int /*nIndex*/)
{
    return false;
}

void CNode::HelperMoved(int /*nIndex*/, const OrlVec3& /*vecPosition*/) {}
void CNode::UpdateHelperOrientation(int /*nIndex*/) {}
void CNode::CancelHelper(int /*nIndex*/) {}

int CNode::GetIndexForDebug(const OrlVec3& /*vecPosition*/)
{
    return 0;
}

// --- 38. Repairs of old data -----------------------------------------------------------------------------

int CNode::RecoverCorruptedNodeEditIndex(int nIndex)
{
    // An index that needs no repair comes back as it is, so callers can pass each loaded index
    // through here.
    return nIndex;
}

void CNode::CorrectLeafOrientationBug(OrlMatrix3& /*matOrientation*/, int /*nIndex*/) {}

// --- 39. Diagnostics -------------------------------------------------------------------------------------

void CNode::Report() {}

// --- Tree navigation -------------------------------------------------------------------------------------

CNode* CNode::FindNodeByGuid(const ORL_GUID& cGuid)
{
    // The node itself is compared before its children, and each child's whole subtree before the
    // next child. The first match ends the search, while a missing identifier costs a visit to the
    // whole tree below this node.
    if (GetGuid() == cGuid)
    {
        return this;
    }
    CNode* pFound = nullptr;
    for (OrlDisplayObject* pChild : GetChildren())
    {
        // Children that are not nodes give null and are skipped, along with anything below them.
        CNode* pNode = dynamic_cast<CNode*>(pChild);
        if (pNode != nullptr && (pFound = pNode->FindNodeByGuid(cGuid)) != nullptr)
        {
            break;
        }
    }
    return pFound;
}

unsigned int CNode::GetCumulativeSeedId() const
{
    // Each step up weighs about a third of the one before: 100000, 33333, 11111 and so on. Seed
    // ids 2 for the node, 0 for its parent and 4 for its grandparent give 300000 + 33333 + 55555 =
    // 388888.
    unsigned int uiWeight = 100000;
    unsigned int uiSum = 0;
    for (const CNode* pNode = this; pNode != nullptr; pNode = pNode->GetNodeParent())
    {
        // Adding 1 lets a seed id of 0 count as well: a lone node with seed 0 gives 100000, and
        // the same node below a parent with seed 0 gives 133333. A large sum wraps around, which
        // is well defined for unsigned numbers.
        uiSum += uiWeight * (pNode->m_uiSeedId + 1u);
        // Integer division brings the weight to 1 at the eleventh node and would make it 0 at the
        // twelfth; the lower bound keeps distant ancestors in the sum. From there on the weights
        // are equal, so swapping the seeds of two such ancestors gives the same number: the result
        // is a seed, not a unique key.
        uiWeight = std::max(uiWeight / 3u, 1u);
    }
    return uiSum;
}

// --- Deletion and children -------------------------------------------------------------------------------

void CNode::Delete()
{
    // Deleting is a mark and does not free the object, so Undelete can bring the node back. The
    // mark goes up first, so whatever the calls below set off already finds the node deleted.
    m_bDeleted.store(true);
    if (m_pGenerator != nullptr)
    {
        // The model may be missing although there is a generator; then there are no control points
        // to remove, but the parent generator's nodes are still marked.
        if (CNodeModelHost* pModel = GeneratorModelHost())
        {
            pModel->KillControlPoints(this, false);
        }
        // The nodes that the parent generator made have to run their children pass again, because
        // one of the children below them has changed.
        GeneratorHost()->MarkParentGeneratorNodeChildrenAsDirty();
    }
    // Deselects the node whether or not it has a generator, so that no deleted node stays in the
    // selection.
    Select(false);
}

void CNode::Undelete()
{
    // Takes back the mark alone. The selection, the control points and the dirty marks of the
    // parent's nodes are left as Delete made them, so a caller that needs a new compute has to ask
    // for it.
    m_bDeleted.store(false);
}

// --- Common offsets --------------------------------------------------------------------------------------

float CNode::GetCommonOffsetValue(ECommonOffsets eOffset) const
{
    // The range is tested before the table is read, since a value cast from a number could lie
    // outside the enumeration.
    if (eOffset < 0 || eOffset >= COMMON_OFFSET_COUNT)
    {
        return 0.0f;
    }
    const int nIndex = m_anCommonEditIndex[eOffset];
    // A negative index means that the node has no such edit. An index past the edits, such as 3
    // with two edits left, is answered in the same way. The 0 is neutral because the sink, size,
    // position and rotation offsets are all added to their base values.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vEdits.size())
    {
        return 0.0f;
    }
    return m_vEdits[static_cast<size_t>(nIndex)].m_cOffset.GetFloat();
}

// --- Still to come ---------------------------------------------------------------------------------------
// The base behaviour of these operations comes with the node's properties, edits, hand-drawn and
// free-hand data, selection and persistence. Until then they keep the framework's behaviour or answer
// neutrally and change nothing.

bool CNode::IsElligibleForHints() const
{
    return false;
}

void CNode::FillTreeBuffers(int /*nBuffer*/, int /*nLod*/, int /*nSlot*/, int /*nSlotCount*/, bool /*bForce*/)
{
}

void CNode::CopyGeneratorMaterials(CGenerator* /*pSource*/, CGenerator* /*pTarget*/) {}

CNode* CNode::GetDeformParent()
{
    return nullptr;
}

bool CNode::GetClosestPoint(const OrlVec3& /*vecPoint*/, OrlVec3& /*vecClosest*/, float& /*fDistance*/,
                            unsigned int& /*uiTriangle*/)
{
    return false;
}

void CNode::RayStartEdit()
{
    // Starting again while a cast structure is in use would build it anew for the same skin, so
    // repeated calls are cheap. Compute calls End after it rebuilds the frame or skin, and the
    // next call here then starts from the new geometry.
    if (!m_cRayCast.IsStarted())
    {
        // The casts run against the first edit skin at the first level of detail, as the kind
        // gives it; the base version of GetEditSkin gives null.
        m_cRayCast.Start(GetEditSkin(0, 0));
    }
}

bool CNode::RayCast(const OrlRay& cRay, CRayCast::SHit& sHit) const
{
    // Does not start the structure itself, being const: call RayStartEdit before the first cast
    // and again after a compute. FLT_MAX leaves the distance unlimited, so a caller that wants a
    // reach must compare it with the hit.
    return m_cRayCast.Cast(cRay.m_vecOrigin, cRay.m_vecDirection, FLT_MAX, sHit);
}

// --- Records ---------------------------------------------------------------------------------------------
