#include "scene/CForceObject.h"

#include "scene/SceneScale.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace
{
const char* const c_apTypeNames[CForceObject::FORCE_TYPE_COUNT] = {
    "Direction", "Magnet", "Gnarl",        "Twist",       "Curl",    "Planar",
    "Geometry",  "Return", "Season light", "Season wind", "Knockout"};

// The class identifier, given as two 64-bit halves laid out in memory order (low byte first).
ORL_GUID MakeClassId(std::uint64_t uiFirst, std::uint64_t uiSecond)
{
    std::uint8_t auiBytes[16];
    for (int i = 0; i < 8; ++i)
    {
        auiBytes[i] = static_cast<std::uint8_t>(uiFirst >> (8 * i));
        auiBytes[8 + i] = static_cast<std::uint8_t>(uiSecond >> (8 * i));
    }
    ORL_GUID cGuid;
    cGuid.m_uData1 = static_cast<std::uint32_t>(auiBytes[0]) | static_cast<std::uint32_t>(auiBytes[1]) << 8 |
                     static_cast<std::uint32_t>(auiBytes[2]) << 16 |
                     static_cast<std::uint32_t>(auiBytes[3]) << 24;
    cGuid.m_uData2 = static_cast<std::uint16_t>(auiBytes[4] | auiBytes[5] << 8);
    cGuid.m_uData3 = static_cast<std::uint16_t>(auiBytes[6] | auiBytes[7] << 8);
    for (int i = 0; i < 8; ++i)
    {
        cGuid.m_aData4[i] = auiBytes[8 + i];
    }
    return cGuid;
}

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}
} // namespace

CForceObject::CForceObject()
{
    m_pEnabled = CreateProperty("Force:Enabled", ORL_BOOLEAN, true);
    m_pType = CreateProperty("Force:Type", ORL_INTEGER, true);
    m_pStrength = CreateProperty("Force:Strength", ORL_REAL, true);
    m_pAlignStrength = CreateProperty("Force:Align strength", ORL_REAL, true);
    m_pMesh = CreateProperty("Mesh:Mesh", ORL_INTEGER, true);
    m_pIncludeInModel = CreateProperty("Mesh:Include in model", ORL_BOOLEAN, true);
    m_pMaterial = CreateProperty("Mesh:Material:Material", ORL_INTEGER, true);

    m_pGrowthProfile = new CSplineProperty("Animation:Growth:Lifetime %", this);
    if (AddProperty(m_pGrowthProfile))
    {
        m_pGrowthProfile->m_bHasValue = false;
        m_pGrowthProfile->m_bProfileCurve = true;
        m_pGrowthProfile->AllocateProfileSpline();
    }
    else
    {
        delete m_pGrowthProfile;
        m_pGrowthProfile = nullptr;
    }

    AddTransformProperties(true, true, true);

    if (m_pType != nullptr)
    {
        std::vector<std::string> vNames;
        std::vector<int> vValues;
        // Geometry comes last in the choice list; every entry carries its own value.
        for (int nType : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 6})
        {
            vNames.push_back(c_apTypeNames[nType]);
            vValues.push_back(nType);
        }
        m_pType->SetEnumerationNames(vNames, vValues);
        m_pType->SetAsInt(FORCE_DIRECTION);
    }
    if (m_pEnabled != nullptr)
    {
        m_pEnabled->SetAsBool(true);
    }
    if (m_pStrength != nullptr)
    {
        m_pStrength->SetAsDouble(0.5);
    }
    if (m_pAlignStrength != nullptr)
    {
        m_pAlignStrength->SetClamp(0.0f, FLT_MAX);
        m_pAlignStrength->SetAsDouble(0.0);
    }
    if (m_pMesh != nullptr)
    {
        m_pMesh->SetAsInt(0);
    }
    if (m_pIncludeInModel != nullptr)
    {
        m_pIncludeInModel->SetAsBool(false);
    }
    if (m_pMaterial != nullptr)
    {
        m_pMaterial->SetAsInt(0);
    }
}

CForceObject::~CForceObject() = default;

ORL_GUID CForceObject::GetClassID() const
{
    return MakeClassId(0x4ae630e32d9cdde9ull, 0xca17f4d51502fd8cull);
}

std::string CForceObject::GetType() const
{
    return "Force";
}

int CForceObject::GetForceType() const
{
    return ReadInt(m_pType, FORCE_DIRECTION);
}

std::string CForceObject::GetNameOfType(int nType)
{
    if (nType < 0 || nType >= FORCE_TYPE_COUNT)
    {
        return std::string();
    }
    return c_apTypeNames[nType];
}

void CForceObject::InitForCompute()
{
    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    m_vecPosition = matTransform * OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecAxis = Normalized(matTransform * OrlVec3(0.0f, 0.0f, -1.0f) - m_vecPosition);
    // Behaviour sets are not kept yet: a Geometry force has none to choose from.
    m_vBehaviors.clear();
}

void CForceObject::Compute(bool bAlign, int /*nAxis*/, float fStrength, const OrlVec3& /*vecOrigin*/,
                           const OrlMatrix3& /*matFrame*/, const OrlVec3& /*vecPosition*/,
                           const OrlMatrix3& /*matGrowth*/, const OrlVec3& vecReference,
                           const OrlVec3& /*vecPrevious*/, OrlVec3& vecOut, int /*nBehavior*/) const
{
    vecOut = OrlVec3(0.0f, 0.0f, 0.0f);
    if (!IsForceEnabled() || (fStrength == 0.0f && !bAlign))
    {
        return;
    }
    const float k = bAlign ? fStrength : fStrength * ReadFloat(m_pStrength, 0.0f);
    const int nType = GetForceType();
    switch (nType)
    {
        case FORCE_DIRECTION:
        case FORCE_SEASON_WIND:
            vecOut = m_vecAxis * k;
            break;
        case FORCE_KNOCKOUT:
        {
            const float fThreshold = k >= 1.0f ? 0.0f : (k <= 0.0f ? 1.0f : 1.0f - k);
            if (fThreshold < (m_vecAxis.Dot(vecReference) + 1.0f) * 0.5f)
            {
                vecOut = OrlVec3(1.0f, 0.0f, 0.0f);
            }
            break;
        }
        case FORCE_MAGNET:
        case FORCE_GNARL:
        case FORCE_TWIST:
        case FORCE_CURL:
        case FORCE_PLANAR:
        case FORCE_GEOMETRY:
        case FORCE_RETURN:
        case FORCE_SEASON_LIGHT:
            // Not evaluated yet: no effect.
            break;
        default:
            OrlInternalError("'" + GetName() + "'", "Invalid force type.\n");
            break;
    }
}

bool CForceObject::MaShouldWarnAboutPasses(const CGenerator* /*pGenerator*/) const
{
    return false;
}

void CForceObject::MaGetGenerators(std::vector<CGenerator*>& /*vGenerators*/) const {}

int CForceObject::GetMeshId() const
{
    return GetForceType() == FORCE_GEOMETRY ? ReadInt(m_pMesh, 0) : -1;
}

float CForceObject::EvaluateLocalGrowthProfile(float fGrowth) const
{
    OrlBezierSpline* pProfile = m_pGrowthProfile != nullptr ? m_pGrowthProfile->GetProfileSpline() : nullptr;
    if (pProfile == nullptr)
    {
        return 1.0f;
    }
    const float x = std::isnan(fGrowth) ? 0.0f : std::fmin(std::fmax(fGrowth, 0.0f), 1.0f);
    return pProfile->Evaluate(x);
}

float CForceObject::ReadFloat(OrlProperty* pProperty, float fDefault)
{
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : fDefault;
}

bool CForceObject::IsForceEnabled() const
{
    return m_pEnabled != nullptr && static_cast<bool>(*m_pEnabled);
}

int CForceObject::ReadInt(OrlProperty* pProperty, int nDefault)
{
    return pProperty != nullptr ? pProperty->GetAsInt() : nDefault;
}

// --- Containers (location filling) ---

bool CForceObject::IsPointInContainer(const OrlVec3& /*vecPoint*/, float& /*fAmount*/) const
{
    return false;
}

void CForceObject::GatherContainers(const std::vector<CForceObject*>& vForces, const std::string& strNames,
                                    std::vector<CForceObject*>& vOut, const CForceObject* pLeaveOut)
{
    std::vector<std::string> vPieces;
    size_t nStart = 0;
    while (nStart <= strNames.size())
    {
        const size_t nEnd = std::min(strNames.find(' ', nStart), strNames.size());
        if (nEnd > nStart)
        {
            vPieces.push_back(strNames.substr(nStart, nEnd - nStart));
        }
        nStart = nEnd + 1;
    }
    for (CForceObject* pForce : vForces)
    {
        if (pForce == nullptr || pForce == pLeaveOut || pForce->GetForceType() != FORCE_GEOMETRY)
        {
            continue;
        }
        const std::string& strName = pForce->GetName();
        if (std::any_of(vPieces.begin(), vPieces.end(),
                        [&](const std::string& strPiece)
                        { return strName.find(strPiece) != std::string::npos; }))
        {
            vOut.push_back(pForce);
        }
    }
}

// --- Export and mesh buffers ---

bool CForceObject::IsShownModelGeometry()
{
    return GetForceType() == FORCE_GEOMETRY && !IsHidden() && m_pIncludeInModel != nullptr &&
           static_cast<bool>(*m_pIncludeInModel);
}

void CForceObject::GatherExportData(CTreeGeometry& cGeometry)
{
    if (cGeometry.m_sOptions.GroupingOnlySelected && !IsSelected())
    {
        return;
    }
    if (!IsShownModelGeometry())
    {
        return;
    }
    const int nMaterial = ReadInt(m_pMaterial, 0);
    if (nMaterial < 1)
    {
        return;
    }
    if (m_bMeshDisplayListStale)
    {
        RebuildMeshBuffers();
    }
    const int nLod = cGeometry.m_sOptions.GatherLod;
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vMeshLevels.size())
    {
        return;
    }
    CSkin* pSkin = m_vMeshLevels[static_cast<std::size_t>(nLod)].get();
    if (pSkin == nullptr || pSkin->GetNumIndices() < 3)
    {
        return;
    }
    STreeGeometryChunk sChunk;
    sChunk.m_pObject = this;
    sChunk.m_eGeometryType = 6;
    sChunk.m_nMaterial = nMaterial;
    sChunk.m_pSkin = pSkin;
    cGeometry.AddChunk(sChunk);
}

void CForceObject::RebuildMeshBuffers()
{
    m_bMeshDisplayListStale = false;
}

// --- Model editing commands ---

void CForceObject::GlobalScale(float fFactor)
{
    ScaleSceneObject(*this, fFactor);
}

void CForceObject::ResetLightmapScalars()
{
    if (OrlProperty* pWeight = GetProperty("Lightmap:Weight"))
    {
        pWeight->SetAsDouble(1.0);
    }
}

// --- end of model editing commands ---

// --- Statistics ---

void CForceObject::UpdateStats(int nLod, unsigned int& uiAllPolygons, OrlBox3& cAllExtents,
                               unsigned int& uiSelectedPolygons, OrlBox3& cSelectedExtents)
{
    if (m_bMeshDisplayListStale)
    {
        RebuildMeshBuffers();
    }
    if (!IsShownModelGeometry() || nLod < 0 || static_cast<std::size_t>(nLod) >= m_vMeshLevels.size())
    {
        return;
    }
    const CSkin* pMesh = m_vMeshLevels[static_cast<std::size_t>(nLod)].get();
    if (pMesh == nullptr)
    {
        return;
    }
    const unsigned int uiTriangles = pMesh->GetNumIndices() / 3;
    OrlBox3 cMeshExtents;
    if (uiTriangles > 0)
    {
        OrlMatrix4 matTransform;
        GetTransform(matTransform);
        const CSkinVertex* pVertices = pMesh->GetVertices();
        for (unsigned int i = 0; i < pMesh->GetNumVertices(); ++i)
        {
            cMeshExtents.ExpandAround(matTransform * pVertices[i].m_vecPosition);
        }
    }
    const auto fnAdd = [&](unsigned int& uiPolygons, OrlBox3& cExtents)
    {
        uiPolygons += uiTriangles;
        if (cMeshExtents.IsValid())
        {
            cExtents.ExpandAround(cMeshExtents.m_vecMin);
            cExtents.ExpandAround(cMeshExtents.m_vecMax);
        }
    };
    fnAdd(uiAllPolygons, cAllExtents);
    if (IsSelected())
    {
        fnAdd(uiSelectedPolygons, cSelectedExtents);
    }
}

void CForceObject::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    pXml->WriteBool("fmv2", true);
    m_cGeneratorList.Save(pXml);
}

void CForceObject::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    m_bFmv2 = pXml->ReadBool("fmv2", false);
    m_cGeneratorList.Load(pXml);
}

// --- Collision and obstruction of growing spines ---------------------------------------------------------------
// No geometry force kind builds a mesh to test against yet: every contact test answers "no effect".

void CForceObject::SObstruct::BuildSuperScene()
{
    m_bSceneBuilt = !m_vObstructingForces.empty();
}

void CForceObject::SObstruct::Init(unsigned int uiSeed, unsigned int uiSecondSeed)
{
    m_uiSeed = uiSeed;
    m_uiSecondSeed = uiSecondSeed;
    m_fBounce = 0.0f;
    m_bKeptFailure = false;
}

void CForceObject::SObstruct::EndSuperScene()
{
    m_bSceneBuilt = false;
}

int CForceObject::Collide(const OrlVec3& /*vecReference*/, const OrlVec3& /*vecPosition*/,
                          OrlVec3& /*vecDirection*/, float /*fStep*/, float /*fRadiusHere*/,
                          float /*fRadiusNext*/, float /*fDistance*/, int /*nBehavior*/, bool& bHit,
                          bool& /*bTookPart*/)
{
    bHit = false;
    return COLLISION_NONE;
}

int CForceObject::MaCollideObstruct(const OrlVec3& /*vecReference*/, const OrlVec3& /*vecPosition*/,
                                    OrlVec3& /*vecDirection*/, float /*fStep*/, float /*fRadiusHere*/,
                                    float /*fRadiusNext*/, float /*fDistance*/, SObstruct* /*pRecord*/,
                                    bool& bHit, bool& bTooBent, OrlVec3* /*pContact*/)
{
    bHit = false;
    bTooBent = false;
    return COLLISION_NONE;
}

bool CForceObject::MaPointInside(const OrlVec3& /*vecPoint*/, float /*fStep*/)
{
    return false;
}

bool CForceObject::NipIt(const OrlVec3& /*vecPosition*/, const OrlVec3& /*vecDirection*/, float /*fLength*/,
                         float /*fRadius*/, bool /*bFlag*/, OrlVec3* /*pHit*/, OrlVec3* /*pNormal*/)
{
    return false;
}

bool CForceObject::RayIntersects(const OrlVec3& /*vecStart*/, const OrlVec3& /*vecDirection*/,
                                 OrlVec3& /*vecHit*/, OrlVec3& /*vecNormal*/, float& /*fDistance*/,
                                 bool /*bFlag*/)
{
    return false;
}
