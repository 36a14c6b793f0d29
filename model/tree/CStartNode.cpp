/*
 * Implements a tree's root node as a flat horizontal disc, sunk below the origin, from which child
 * nodes start. ComputeFrame turns the property records into the effective radius and builds two
 * skins, a line outline and a filled fan. The anchor, size and hand-drawing queries then work from
 * that stored radius, which Load also restores, while sink and roll are read fresh from the
 * records at each call. Anchor points and their inverse, the nearest-origination lookup, share one
 * angle convention in which roll adds half a turn per unit. An optional return cage node, owned
 * here, receives the generator, frame and drawing calls as well.
 */
#include "model/tree/CStartNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CSkin.h"
#include "geometry/SBranchWindData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
// The views' draw flag for zones and meshes without wind: only then do strokes start on the disc.
constexpr unsigned int c_uiDrawZones = 512;

// The disc's frame at every vertex and ray hit: up normal, binormal along Y, tangent along X.
void SetDiscFrame(CSkinVertex& cVertex)
{
    // Only the frame and the texture coordinates are written. Position and colour remain the
    // caller's business, so a vertex filled by RayIntersects keeps the colour it came with.
    cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    cVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    cVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    cVertex.m_fU = 0.0f;
    cVertex.m_fV = 0.0f;
}

// A colour record's byte: int(x 255 + 0.5) cut to its low 8 bits; 0 for values no int can hold.
std::uint8_t ColorByte(float fValue)
{
    // Worked in double so that the range test below is exact. 1.0 gives 255.5 and then 255; 0.5
    // gives 128. Values above 1 wrap instead of saturating: 2.0 gives 510, whose low byte is 254.
    const double dScaled = static_cast<double>(fValue) * 255.0 + 0.5;
    // Written as a negated range test so that NaN, which fails both comparisons, also ends at 0;
    // converting such a value to int would be undefined.
    if (!(dScaled > -2147483648.0 && dScaled < 2147483648.0))
    {
        return 0;
    }
    return static_cast<std::uint8_t>(static_cast<unsigned int>(static_cast<int>(dScaled)) & 0xFFu);
}

// The property's value clamped to its range.
float ClampedValue(OrlProperty& cProperty)
{
    float fMin = 0.0f;
    float fMax = 0.0f;
    cProperty.GetClamp(fMin, fMax);
    // The upper bound is applied last, so it wins if the two bounds ever cross.
    return std::min(std::max(static_cast<float>(cProperty.GetAsDouble()), fMin), fMax);
}
} // namespace

// Ten segments per unit of radius on top of a base of 32, held between the class's minimum and
// maximum. A radius of 1.57 gives 15.7, cut to 15, so 47 segments before the minimum is applied.
int CStartNode::RingSegments(float fRadius)
{
    const float fTenR = 10.0f * fRadius;
    // Not finite, negative or small radii take the minimum; the comparison keeps the conversion in range.
    if (!(fTenR > 0.0f))
    {
        return c_nMinRingSegments;
    }
    // Compared as floats before any conversion, so a huge or infinite radius never reaches the
    // cast. At the threshold itself the formula below would give the same maximum, so the count
    // does not jump.
    if (fTenR >= static_cast<float>(c_nMaxRingSegments - 32))
    {
        return c_nMaxRingSegments;
    }
    return std::max(static_cast<int>(fTenR) + 32, c_nMinRingSegments);
}

// Fills the record array with the kind's defaults. Record i takes its default from entry i of the
// kind's table, so the table must hold at least NUM_RECORDS entries in the same order.
CStartNode::CStartNode() : m_pStartOffsetProperties(new COffsetProperty[NUM_RECORDS])
{
    const std::vector<SPropertyRec>& vRecs = KindTables().m_vPropertyRecs;
    for (unsigned int i = 0; i < NUM_RECORDS; ++i)
    {
        // String records are left as constructed; the default is copied for the other types only.
        if (vRecs[i].m_eDataType != ORL_STRING)
        {
            m_pStartOffsetProperties[i].SetValue(vRecs[i].m_cDefault);
        }
    }
    // The base class's pointer refers to the array owned by m_pStartOffsetProperties, so it must
    // not be freed separately or used after this node is gone.
    m_pOffsetProperties = m_pStartOffsetProperties.get();
    // The cage comes from a maker registered with the model services. Without one the pointer
    // stays null, which is why each use of the cage below tests it first.
    if (const SModelServices::ReturnCageMaker pMaker = ModelServices().m_pReturnCageMaker; pMaker != nullptr)
    {
        m_pReturnCageNode = pMaker(SUBD_LEVEL, SUBD_RELAX);
    }
}

// The cage is released in the destructor body, while the record array and the other members still
// exist.
CStartNode::~CStartNode()
{
    m_pReturnCageNode.reset();
}

// --- Identity ----------------------------------------------------------------------------------------------

ORL_GUID CStartNode::ClassId()
{
    return ORL_GUID{0x1D80ED0Cu, 0xBDC0u, 0x48A7u, {0x82, 0x8D, 0x1D, 0x6D, 0xF3, 0x25, 0xD6, 0xB2}};
}

ORL_GUID CStartNode::GeneratorGuid()
{
    return ORL_GUID{0xC61B68C2u, 0x9775u, 0x4696u, {0xB7, 0x3B, 0x20, 0x2A, 0xED, 0x75, 0xAB, 0x80}};
}

const char* CStartNode::TypeName()
{
    return "Tree";
}

// --- Small answers -----------------------------------------------------------------------------------------

void CStartNode::Select(bool /*bSelect*/) {}

void CStartNode::Calculate()
{
    CNode::Calculate();
}

bool CStartNode::IsPropertyVisible(OrlProperty* /*pProperty*/) const
{
    return false;
}

bool CStartNode::AreChildrenHiddenWithParent() const
{
    return false;
}

bool CStartNode::IsStartNode() const
{
    return true;
}

bool CStartNode::IsZoneNode() const
{
    return true;
}

float CStartNode::GetSize()
{
    // The small offset keeps the size above zero for a disc of radius zero.
    return 0.001f + m_fRadius;
}

float CStartNode::GetSizeHint()
{
    return 0.5f;
}

// Reads the radius from the given property list, not from this node's records, so neither the
// node's edits nor its size scalar enter. An empty list or a null entry gives 0; any other list
// must reach index SHAPE_RADIUS.
float CStartNode::GetAverageSize(CGenerator* /*pGenerator*/, const PropertyList& vProperties) const
{
    if (vProperties.empty() || vProperties[SHAPE_RADIUS] == nullptr)
    {
        return 0.0f;
    }
    return ClampedValue(*vProperties[SHAPE_RADIUS]);
}

SBranchWindData CStartNode::GetBranchWindData(float /*fPercent*/, int /*nAnchorIndex*/,
                                              unsigned int /*uiLevel*/, int& nCount, bool /*bFlag*/)
{
    // The start node supplies no wind data: the count is zeroed so that the caller does not read a
    // stale one.
    nCount = 0;
    return SBranchWindData();
}

bool CStartNode::CanContributeToCollections()
{
    return false;
}

bool CStartNode::AffectsSeason() const
{
    return false;
}

bool CStartNode::IsValid(bool /*bCheckAncestors*/)
{
    return true;
}

bool CStartNode::CanHaveChildren() const
{
    return true;
}

bool CStartNode::IsSeedPropertyVisible(unsigned int /*uiIndex*/, const PropertyList& /*vProperties*/)
{
    return false;
}

int CStartNode::ArtDirectorSupport()
{
    return 0;
}

bool CStartNode::CanOriginateHandDrawnObjects() const
{
    return true;
}

bool CStartNode::UnifyChildOrientations()
{
    return RecordBool(SHAPE_UNIFY_CHILD_ORIENTATIONS);
}

// The arguments play no part: the whole node has one colour, taken from the same records as the
// disc's in ComputeFrame, but as floats and not as bytes.
OrlVec3 CStartNode::GetVertexColorFromPosition(float /*fPercent*/, int /*nIndex*/, bool /*bFlag*/,
                                               const OrlVec3& /*vecPosition*/)
{
    const CTreeModel* pModel = Model();
    if (pModel != nullptr && pModel->ComputeVertexColors())
    {
        return OrlVec3(RecordFloat(VERTEX_COLOR_RED), RecordFloat(VERTEX_COLOR_GREEN),
                       RecordFloat(VERTEX_COLOR_BLUE));
    }
    return OrlVec3(0.0f, 0.0f, 0.0f);
}

// --- Record values -----------------------------------------------------------------------------------------

float CStartNode::RecordFloat(unsigned int uiRecord) const
{
    return m_pStartOffsetProperties[uiRecord].GetAsFloat(m_vEdits);
}

int CStartNode::RecordInt(unsigned int uiRecord) const
{
    // A record with enumeration names must be read as an enumeration; the others are read as plain
    // integers.
    if (!KindTables().m_vPropertyRecs[uiRecord].m_vEnumerationNames.empty())
    {
        return m_pStartOffsetProperties[uiRecord].GetAsEnumeration(m_vEdits, false);
    }
    return m_pStartOffsetProperties[uiRecord].GetAsInt(m_vEdits);
}

bool CStartNode::RecordBool(unsigned int uiRecord) const
{
    return m_pStartOffsetProperties[uiRecord].GetAsBool(m_vEdits);
}

CTreeModel* CStartNode::Model() const
{
    return GetModel();
}

// --- Frame
// ---------------------------------------------------------------------------------------------------

void CStartNode::ComputeFrame()
{
    m_bValidPosition.store(true);
    m_nComputeMarker = 0;
    // Set first because the ring size, GetSize and the anchor queries depend on it. Until
    // ComputeFrame runs again, those queries keep answering with the old radius even if the record
    // has changed.
    m_fRadius = RecordFloat(SHAPE_RADIUS) * GetEffectiveSizeScalar();
    const float fRadius = m_fRadius;
    const float fSink = RecordFloat(SHAPE_SINK);
    const float fRoll = RecordFloat(SHAPE_ROLL);
    const unsigned int u = static_cast<unsigned int>(RingSegments(fRadius));
    // The disc's colour: the vertex-colour records while the model computes vertex colours, else black.
    std::uint8_t aucColor[4] = {0, 0, 0, 255};
    const CTreeModel* pModel = Model();
    if (pModel != nullptr && pModel->ComputeVertexColors())
    {
        aucColor[0] = ColorByte(RecordFloat(VERTEX_COLOR_RED));
        aucColor[1] = ColorByte(RecordFloat(VERTEX_COLOR_GREEN));
        aucColor[2] = ColorByte(RecordFloat(VERTEX_COLOR_BLUE));
    }

    // For u segments the outline holds u + 1 ring vertices plus the centre, and u lines plus one
    // spoke. The fill holds the ring vertices only, and u - 1 triangles. With u = 64 that is 66
    // vertices and 130 indices, then 65 vertices and 189 indices. The loops below write exactly
    // these counts, so change them together.
    m_cOutlineSkin.SetNumVertices(u + 2);
    m_cOutlineSkin.SetNumIndices(2 * (u + 1));
    m_cFillSkin.SetNumVertices(u + 1);
    m_cFillSkin.SetNumIndices(3 * u - 3);

    CSkinVertex* pOutline = m_cOutlineSkin.GetVertices();
    CSkinVertex* pFill = m_cFillSkin.GetVertices();
    // The loop includes u: the last vertex lies a full turn after the first, so the lines can run
    // from i to i + 1 without wrapping the index.
    for (unsigned int i = 0; i <= u; ++i)
    {
        // Roll counts in half turns: a roll of 0.5 starts the ring at a quarter turn.
        // ComputeAnchorPoint adds the same shift, so children turn with the ring.
        const float fTheta = c_fTwoPi * (static_cast<float>(i) / static_cast<float>(u) + 0.5f * fRoll);
        CSkinVertex& cVertex = pOutline[i];
        cVertex.m_vecPosition =
            m_matStartOrientation * OrlVec3(fRadius * std::cos(fTheta), fRadius * std::sin(fTheta), -fSink);
        SetDiscFrame(cVertex);
        std::copy(std::begin(aucColor), std::end(aucColor), cVertex.m_aucColor);
        pFill[i] = cVertex;
    }
    CSkinVertex& cCentre = pOutline[u + 1];
    cCentre.m_vecPosition = OrlVec3(0.0f, 0.0f, -fSink);
    SetDiscFrame(cCentre);
    std::copy(std::begin(aucColor), std::end(aucColor), cCentre.m_aucColor);

    unsigned int* pLines = m_cOutlineSkin.GetIndices();
    for (unsigned int i = 0; i < u; ++i)
    {
        pLines[2 * i] = i;
        pLines[2 * i + 1] = i + 1;
    }
    // The last line joins the centre to ring vertex 0, so its direction shows the roll, which the
    // round outline alone would hide.
    pLines[2 * u] = u + 1;
    pLines[2 * u + 1] = 0;

    unsigned int* pTriangles = m_cFillSkin.GetIndices();
    for (unsigned int a = 0; a + 1 < u; ++a)
    {
        // A fan around ring vertex u instead of the centre, which the fill skin does not contain.
        pTriangles[3 * a] = u;
        pTriangles[3 * a + 1] = a;
        pTriangles[3 * a + 2] = a + 1;
    }

    if (m_pReturnCageNode != nullptr)
    {
        m_pReturnCageNode->ComputeFrame();
    }
}

// Maps polar fractions to a point on the disc: fPercent runs from the centre to the radius,
// fAnglePercent around it. With radius 2, roll 0, fPercent 0.5 and fAnglePercent 0.25, the point
// is (0, 1, -sink) and the rotation is 180 degrees. It succeeds for any input and does not clamp
// the fractions.
bool CStartNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int /*nAnchorIndex*/,
                                    OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                    OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                    float& fRadiusLimit, SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                    CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    const float fRoll = RecordFloat(SHAPE_ROLL);
    const float fPhi = c_fTwoPi * fAnglePercent + c_fPi * fRoll;
    const float fDistance = m_fRadius * fPercent;
    vecPosition = OrlVec3(std::cos(fPhi) * fDistance, std::sin(fPhi) * fDistance, -RecordFloat(SHAPE_SINK));
    // A quarter turn ahead of the direction from the centre.
    matOrientation =
        OrlMatrix3::Rotation(OrlVec3(0.0f, 0.0f, 1.0f), 360.0f * fAnglePercent + 90.0f + 180.0f * fRoll);
    matAttachmentFrame = matOrientation;
    fStartDistance = 0.0f;
    fRadiusLimit = -1.0f;
    return true;
}

bool CStartNode::FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                                      OrlMatrix3& matOrientation, OrlVec3& /*vecGrowth*/)
{
    OrlMatrix3 matScratch;
    float fScratchWidth = 0.0f;
    float fScratchExtra = 0.0f;
    // Forwards to ComputeAnchorPoint and drops the outputs this caller has no use for; vecGrowth
    // is left untouched.
    return ComputeAnchorPoint(fPercent, fAngle, nAnchorIndex, vecPosition, matOrientation, matScratch,
                              fScratchWidth, fScratchExtra, nullptr, 0, nullptr, false);
}

OrlPlane CStartNode::GetHandDrawnStartPlane() const
{
    return OrlPlane(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, -RecordFloat(SHAPE_SINK)));
}

bool CStartNode::GetNearestHandDrawnOriginationPercents(
    const OrlVec3& vecPoint, float& fPercent, float& fAnglePercent, ESeedRequirements& eRequirements,
    const OrlVec3& /*vecFirstAxis*/, const OrlVec3& /*vecSecondAxis*/, const OrlVec3& /*vecThirdAxis*/)
{
    eRequirements = SEED_REQUIREMENT_NONE;
    const float fSink = RecordFloat(SHAPE_SINK);
    // Adding the sink measures from the disc's centre at (0, 0, -sink). The distance is
    // three-dimensional, so height above the disc counts too.
    const float fDistance = (vecPoint + OrlVec3(0.0f, 0.0f, fSink)).Length();
    const CTreeModel* pModel = Model();
    // The strict comparison also protects the division below: with a radius of zero no distance
    // passes.
    if (pModel != nullptr && (pModel->GetDrawFlags() & c_uiDrawZones) != 0 && fDistance < m_fRadius)
    {
        fPercent = fDistance / m_fRadius;
        // Undoes the start orientation and the roll, so that the angle found is the one
        // ComputeAnchorPoint expects before it adds the roll again.
        OrlMatrix3 matToDisc = m_matStartOrientation;
        matToDisc.RotateZ(180.0f * RecordFloat(SHAPE_ROLL));
        matToDisc.Invert();
        const OrlVec3 vecLocal = matToDisc * vecPoint;
        // The result lies between -0.5 and 0.5 and is not shifted to start at 0: a local direction
        // of (0, -1) gives -0.25, the same direction as 0.75.
        fAnglePercent = std::atan2(vecLocal.y, vecLocal.x) / c_fTwoPi;
        return true;
    }
    // On failure the percent is -1, which no successful lookup returns, since a distance is never
    // negative.
    fPercent = -1.0f;
    fAnglePercent = 0.0f;
    return false;
}

// Tests the unbounded plane at sink depth, without comparing the hit with the radius. The vertex
// is written only on a hit.
bool CStartNode::RayIntersects(const OrlRay& cRay, float /*fLodFraction*/, CSkinVertex& cVertex,
                               CSkinVertexExtra& /*cExtra*/, unsigned int /*uiSeedId*/, float /*fDistance*/,
                               SWeldHints* /*pHints*/, int& /*nIndex*/)
{
    OrlVec3 vecHit;
    float fParameter = 0.0f;
    if (!GetHandDrawnStartPlane().IsRayIntersecting(cRay, vecHit, fParameter))
    {
        return false;
    }
    cVertex.m_vecPosition = vecHit;
    SetDiscFrame(cVertex);
    return true;
}

bool CStartNode::RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra)
{
    int nIndex = 0;
    const OrlRay cReversed(cRay.m_vecOrigin, -cRay.m_vecDirection);
    // The reversed ray is tried first and the given one only if that misses, so swapping the two
    // calls could change which hit is reported.
    return RayIntersects(cReversed, 0.0f, cVertex, cExtra, 0, 0.0f, nullptr, nIndex) ||
           RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, 0.0f, nullptr, nIndex);
}

// --- Cage forwarding
// -----------------------------------------------------------------------------------------

void CStartNode::SetGenerator(CGenerator* pGenerator)
{
    // Node and cage must share one generator, so a change reaches both here.
    CNode::SetGenerator(pGenerator);
    if (m_pReturnCageNode != nullptr)
    {
        m_pReturnCageNode->SetGenerator(pGenerator);
    }
}

bool CStartNode::IsSubDivCage() const
{
    return true;
}

CNode* CStartNode::GetReturnCageNode()
{
    return m_pReturnCageNode.get();
}

int CStartNode::GetNumCageQuads() const
{
    // Without a cage the count is 0, although IsSubDivCage still answers true.
    return m_pReturnCageNode != nullptr ? m_pReturnCageNode->GetNumCageQuads() : 0;
}

void CStartNode::DrawImmediateModeExtras(bool bFlag, int nValue, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera)
{
    if (m_pReturnCageNode != nullptr)
    {
        m_pReturnCageNode->DrawImmediateModeExtras(bFlag, nValue, eHints, pCamera);
    }
    CNode::DrawImmediateModeExtras(bFlag, nValue, eHints, pCamera);
}

// --- Persistence and scaling
// ---------------------------------------------------------------------------------

void CStartNode::Save(OrlXMLInterface* pXml)
{
    // The base part is written before the null test, so it is called even without an interface.
    CNode::Save(pXml);
    if (pXml == nullptr)
    {
        return;
    }
    pXml->WriteFloat("m_fRadius", m_fRadius);
    pXml->WriteBool("LOD_enabled", RecordBool(LOD_ENABLED));
    pXml->WriteFloat("LOD_near", RecordFloat(LOD_NEAR));
    pXml->WriteFloat("LOD_far", RecordFloat(LOD_FAR));
    pXml->WriteFloat("LOD_BB_start", RecordFloat(LOD_BILLBOARD_START));
    pXml->WriteFloat("LOD_BB_end", RecordFloat(LOD_BILLBOARD_END));
    pXml->WriteBool("GeometryEmbedded", RecordBool(FILE_EMBED_GEOMETRY));
    // The saved position is restored after the tree info, so the caller's cursor is where it was,
    // whether or not the child nodes could be added.
    pXml->PushPosition();
    if (pXml->AddAndMoveToChildNode("TreeInfo"))
    {
        for (const auto& sEntry : m_mapTreeInfo)
        {
            if (pXml->AddAndMoveToChildNode("Item"))
            {
                pXml->WriteStringAttribute("Key", sEntry.first);
                pXml->WriteStringAttribute("Value", sEntry.second);
                pXml->MoveToParent();
            }
        }
    }
    pXml->PopPosition();
}

void CStartNode::Load(OrlXMLInterface* pXml)
{
    if (pXml != nullptr)
    {
        m_fRadius = pXml->ReadFloat("m_fRadius", 0.0f);
        // Cleared before the lookup, so a document without tree info leaves the map empty and does
        // not keep entries from an earlier load.
        m_mapTreeInfo.clear();
        pXml->PushPosition();
        if (pXml->MoveToChildNode("TreeInfo") && pXml->MoveToFirstChildNode())
        {
            do
            {
                if (pXml->GetNodeName() != "Item")
                {
                    // In a do-while loop this jumps to the condition, which moves on to the next
                    // sibling, so foreign nodes are skipped without looping forever.
                    continue;
                }
                const std::string strKey = pXml->ReadStringAttribute("Key", std::string());
                const std::string strValue = pXml->ReadStringAttribute("Value", std::string());
                // Entries with an empty key or value are dropped; if a key repeats, the later
                // entry wins.
                if (!strKey.empty() && !strValue.empty())
                {
                    m_mapTreeInfo[strKey] = strValue;
                }
            } while (pXml->MoveToNextSibling());
        }
        pXml->PopPosition();
    }
    // Runs last, after the position is restored, so the base reads from the node the caller was
    // on; it is also called when the interface is null.
    CNode::Load(pXml);
}

void CStartNode::GlobalScale(float fFactor, const std::string& strUndoLabel)
{
    if (m_pGenerator != nullptr)
    {
        // The size scalar scales only as a curve; the radius follows through it.
        const OrlProperty* pSize = m_pGenerator->GetProperty("Generation:Size scalar");
        if (pSize != nullptr && pSize->IsSplineProperty())
        {
            m_pGenerator->ScalePropertyValue("Generation:Size scalar", fFactor);
        }
        // These are scaled directly because the size scalar does not reach them here: ComputeFrame
        // multiplies only the radius by it and uses the sink as it stands.
        for (const char* pName : {"Shape:Sink", "Level of Detail:Near", "Level of Detail:Far",
                                  "Level of Detail:Billboard start", "Level of Detail:Billboard end"})
        {
            m_pGenerator->ScalePropertyValue(pName, fFactor);
        }
    }
    CNode::GlobalScale(fFactor, strUndoLabel);
}
