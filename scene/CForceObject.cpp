#include "scene/CForceObject.h"

#include "scene/CForceObjectGeometry.h"
#include "scene/SceneClassId.h"
#include "scene/SkinVertexFromMesh.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "framework/UniqueName.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
const char* const c_apTypeNames[CForceObject::FORCE_TYPE_COUNT] = {
    "Direction", "Magnet", "Gnarl",        "Twist",       "Curl",    "Planar",
    "Geometry",  "Return", "Season light", "Season wind", "Knockout"};

constexpr int c_nLargestCount = 1073741823;
// The behaviour-set columns.
constexpr unsigned int c_uiHiddenId = 0;
constexpr unsigned int c_uiName = 1;
constexpr unsigned int c_uiForce = 2;
constexpr unsigned int c_uiCollide = 3;
// The prefix of the collection-membership properties.
const char* const c_szCollections = "Mesh:Collections:";

// The colours new forces take in turn, one counter for the whole program.
const float c_aafColors[4][4] = {{0.75f, 1.0f, 1.0f, 1.0f},
                                 {1.0f, 0.88f, 0.75f, 1.0f},
                                 {0.75f, 1.0f, 0.75f, 1.0f},
                                 {1.0f, 0.75f, 1.0f, 1.0f}};
std::atomic<unsigned int> g_uiColorCounter{0};

CForceObject::SHost g_sHost;

bool Loading()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsLoading();
}

bool StartsWith(const std::string& strName, const char* szPrefix)
{
    return strName.compare(0, std::char_traits<char>::length(szPrefix), szPrefix) == 0;
}
} // namespace

void CForceObject::SetHost(const SHost& sHost)
{
    g_sHost = sHost;
}

const CForceObject::SHost& CForceObject::Host()
{
    return g_sHost;
}

unsigned int CForceObject::NextColor()
{
    const float* pfColor = c_aafColors[g_uiColorCounter.load() % 4u];
    auto fnByte = [](float f) { return static_cast<unsigned int>(std::lround(f * 255.0f)); };
    return fnByte(pfColor[0]) | fnByte(pfColor[1]) << 8 | fnByte(pfColor[2]) << 16 | fnByte(pfColor[3]) << 24;
}

CForceObject::CForceObject(CTreeModel* pModel) : m_pModel(pModel), m_pGeometry(std::make_unique<SGeometry>())
{
    CreateForceProperties();
    AddTransformProperties(true, true, true);
    m_cGeneratorList.SetTreeModel(pModel);
    UpdateBands();
    SetExtents(OrlBox3());
    m_bConstructed = true;
}

void CForceObject::CreateForceProperties()
{
    const auto fnMake = [this](const char* szName, OrlDataType eType, const char* szShown = nullptr)
    {
        OrlProperty* pProperty = CreateProperty(szName, eType, true);
        if (pProperty != nullptr && szShown != nullptr)
            pProperty->SetDisplayName(szShown);
        return pProperty;
    };
    const auto fnChoices = [](OrlProperty* pProperty, const std::vector<std::string>& vNames,
                              const std::vector<int>& vValues, int nValue)
    {
        if (pProperty == nullptr)
            return;
        pProperty->SetEnumerationNames(vNames, vValues);
        pProperty->SetAsInt(nValue);
    };
    const auto fnReal = [](OrlProperty* pProperty, double dValue, bool bNonNegative)
    {
        if (pProperty == nullptr)
            return;
        if (bNonNegative)
            pProperty->SetClamp(0.0f, FLT_MAX);
        pProperty->SetAsDouble(dValue);
    };
    const auto fnCurve = [this](const char* szName, const char* szShown, OrlBezierSpline::EPreset ePreset)
    {
        auto* pCurve = new CSplineProperty(szName, this);
        if (!AddProperty(pCurve))
        {
            delete pCurve;
            return static_cast<CSplineProperty*>(nullptr);
        }
        if (szShown != nullptr)
            pCurve->SetDisplayName(szShown);
        pCurve->m_bHasValue = false;
        pCurve->m_bHasVariance = false;
        pCurve->m_bProfileCurve = true;
        pCurve->AllocateProfileSpline()->SelectPreset(ePreset);
        return pCurve;
    };
    const std::vector<std::string> vAttenuation{"None", "Linear", "Quadratic", "Hard"};
    const std::vector<std::string> vForceActions{"Avoid", "Attract", "None"};
    const std::vector<std::string> vCollideActions{"None", "Obstruct", "Prune", "Stop"};

    m_pEnabled = fnMake("Force:Enabled", ORL_BOOLEAN);
    m_pType = fnMake("Force:Type", ORL_INTEGER);
    m_pStrength = fnMake("Force:Strength", ORL_REAL);
    m_pAlignStrength = fnMake("Force:Align strength", ORL_REAL);
    m_pColor = fnMake("Force:Color", ORL_COLOR);
    m_pIndicatorScale = fnMake("Force:Indicator scale", ORL_REAL);
    m_pNormalsProjection = fnMake("Force:Normals projection", ORL_INTEGER);
    m_pForceAction = fnMake("Mesh:Force action", ORL_INTEGER, "Behavior:Force action");
    m_pCollideAction = fnMake("Mesh:Collide action", ORL_INTEGER, "Behavior:Collide action");
    m_pKeepAction = fnMake("Mesh:Keep action", ORL_INTEGER, "Behavior:Keep action");
    m_pSource = fnMake("Mesh:Source", ORL_INTEGER, "Geometry:Source");
    m_pSelectGenerators = fnMake("Geometry:Select generators", ORL_BOOLEAN);
    m_pActions = CreateMultiPropertyGroup(
        "Behavior:Actions", {":Set %d:Hidden ID", ":Set %d:Name", ":Set %d:Force", ":Set %d:Collide"},
        {ORL_INTEGER, ORL_STRING, ORL_INTEGER, ORL_INTEGER}, true);
    m_pMesh = fnMake("Mesh:Mesh", ORL_INTEGER, "Geometry:Mesh Asset:Mesh");
    m_pIncludeInModel = fnMake("Mesh:Include in model", ORL_BOOLEAN, "Geometry:Mesh Asset:Include in model");
    m_pAmbientOccluder = fnMake("Mesh:Ambient occluder", ORL_BOOLEAN, "Geometry:Mesh Asset:Ambient occluder");
    m_pMeshColor = fnMake("Mesh:Material:Color", ORL_COLOR, "Geometry:Mesh Asset:Display color");
    m_pMaterial = fnMake("Mesh:Material:Material", ORL_INTEGER, "Geometry:Mesh Asset:Material");
    m_pLevelOfDetail = fnCurve("Mesh:Level of detail", "Geometry:Mesh Asset:Level of detail",
                               OrlBezierSpline::PRESET_LINEAR_DECAY);
    m_pLightmapScale = fnMake("Mesh:Material:Lightmap:Scale", ORL_REAL, "Geometry:Mesh Asset:Lightmap scale");
    OrlProperty* pObstruction =
        fnMake("Mesh:Obstruction distance", ORL_REAL, "Behavior:Obstruction distance");
    OrlProperty* pIterations = fnMake("Mesh:Max iterations", ORL_INTEGER, "Behavior:Max iterations");
    OrlProperty* pMaxAngle = fnMake("Mesh:Max angle", ORL_REAL, "Behavior:Max angle");
    OrlProperty* pGiveUp = fnMake("Mesh:Give up action", ORL_INTEGER, "Behavior:Give up action");
    OrlProperty* pDebug = fnMake("Behavior:Debug", ORL_INTEGER);
    m_pAttenuationType = fnMake("Attenuation:Type", ORL_INTEGER);
    m_pDistance = fnMake("Attenuation:Distance", ORL_REAL);
    m_pFalloff = fnMake("Attenuation:Falloff distance", ORL_REAL);
    m_pAlignAttenuationType = fnMake("Attenuation:Align:Type", ORL_INTEGER);
    m_pAlignDistance = fnMake("Attenuation:Align:Distance", ORL_REAL);
    m_pAlignFalloff = fnMake("Attenuation:Align:Falloff distance", ORL_REAL);
    m_pIncludeContainers = fnMake("Attenuation:Container forces:Include", ORL_STRING);
    m_pExcludeContainers = fnMake("Attenuation:Container forces:Exclude", ORL_STRING);
    m_pIndicator = fnMake("Attenuation:Indicator", ORL_INTEGER);
    m_pStartFrame = fnMake("Animation:Start frame", ORL_INTEGER);
    m_pDuration = fnMake("Animation:Duration", ORL_INTEGER);
    m_pAnimationProfile = fnCurve("Animation:Profile", nullptr, OrlBezierSpline::PRESET_MAX);
    m_pGrowthProfile = fnCurve("Animation:Growth:Lifetime %", nullptr, OrlBezierSpline::PRESET_MAX);

    if (m_pEnabled != nullptr)
        m_pEnabled->SetAsBool(true);
    std::vector<std::string> vTypeNames;
    std::vector<int> vTypeValues;
    // Geometry comes last in the choice list; every entry carries its own value.
    for (int nType : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 6})
    {
        vTypeNames.push_back(c_apTypeNames[nType]);
        vTypeValues.push_back(nType);
    }
    fnChoices(m_pType, vTypeNames, vTypeValues, FORCE_DIRECTION);
    fnReal(m_pStrength, 0.5, false);
    fnReal(m_pAlignStrength, 0.0, true);
    if (m_pColor != nullptr)
    {
        const float* pfColor = c_aafColors[g_uiColorCounter.fetch_add(1) % 4u];
        m_pColor->SetAsColor(pfColor[0], pfColor[1], pfColor[2], pfColor[3]);
    }
    fnReal(m_pIndicatorScale, 1.0, true);
    fnChoices(m_pNormalsProjection, {"Disabled", "Enabled (used by global lighting)"}, {0, 1}, 0);
    fnChoices(m_pForceAction, vForceActions, {0, 1, 2}, 2);
    fnChoices(m_pCollideAction, vCollideActions, {0, 1, 2, 3}, 0);
    fnChoices(m_pKeepAction, {"All", "Hits", "Misses"}, {0, 1, 2}, 0);
    fnChoices(m_pSource, {"Mesh asset", "Generators"}, {0, 1}, 0);
    if (m_pActions != nullptr)
    {
        std::vector<OrlVariant> vDefaults(4);
        vDefaults[c_uiHiddenId].SetDataType(ORL_INTEGER);
        vDefaults[c_uiHiddenId] = -1;
        vDefaults[c_uiName].SetDataType(ORL_STRING);
        vDefaults[c_uiForce].SetDataType(ORL_INTEGER);
        vDefaults[c_uiForce] = 1;
        vDefaults[c_uiCollide].SetDataType(ORL_INTEGER);
        vDefaults[c_uiCollide] = 1;
        m_pActions->SetChildDefaultValues(vDefaults);
        m_pActions->SetChildEnumerationNames(c_uiForce, vForceActions, {0, 1, 2}, {});
        m_pActions->SetChildEnumerationNames(c_uiCollide, vCollideActions, {0, 1, 2, 3}, {});
        m_pActions->AddPropertyGroup();
    }
    // The mesh and material choices come with the model's asset lists (MeshAssetsChanged,
    // MaterialAssetsChanged), which the model hands to a force it takes.
    if (m_pMesh != nullptr)
        m_pMesh->SetAsInt(0);
    if (m_pIncludeInModel != nullptr)
        m_pIncludeInModel->SetAsBool(false);
    if (m_pAmbientOccluder != nullptr)
        m_pAmbientOccluder->SetAsBool(false);
    if (m_pMeshColor != nullptr)
        m_pMeshColor->SetAsColor(127u | 127u << 8 | 140u << 16 | 255u << 24);
    if (m_pMaterial != nullptr)
        m_pMaterial->SetAsInt(0);
    if (m_pLevelOfDetail != nullptr)
        m_pLevelOfDetail->m_bLodCurve = true;
    fnReal(m_pLightmapScale, 1.0, true);
    fnReal(pObstruction, 0.0, false);
    if (pIterations != nullptr)
    {
        pIterations->SetClamp(1, c_nLargestCount);
        pIterations->SetAsInt(30);
    }
    if (pMaxAngle != nullptr)
    {
        pMaxAngle->SetClamp(0.0f, 1.0f);
        pMaxAngle->SetAsDouble(0.5);
    }
    fnChoices(pGiveUp, {"None", "Prune", "Stop", "Destroy"}, {0, 2, 3, 4}, 0);
    if (pDebug != nullptr)
        pDebug->SetAsInt(0);
    fnChoices(m_pAttenuationType, vAttenuation, {0, 1, 2, 3}, 0);
    fnReal(m_pDistance, 15.0, true);
    fnReal(m_pFalloff, 5.0, true);
    fnChoices(m_pAlignAttenuationType, vAttenuation, {0, 1, 2, 3}, 0);
    fnReal(m_pAlignDistance, 1.0, true);
    fnReal(m_pAlignFalloff, 0.5, true);
    fnChoices(m_pIndicator, {"Selected", "Always", "Never"}, {0, 1, 2}, 0);
    if (m_pStartFrame != nullptr)
        m_pStartFrame->SetAsInt(0);
    if (m_pDuration != nullptr)
    {
        m_pDuration->SetClamp(0, c_nLargestCount);
        m_pDuration->SetAsInt(300);
    }
}

CForceObject::~CForceObject() = default;

ORL_GUID CForceObject::GetClassID() const
{
    return MakeSceneClassId(0x4ae630e32d9cdde9ull, 0xca17f4d51502fd8cull);
}

std::string CForceObject::GetType() const
{
    return "Force";
}

void CForceObject::SetTreeModel(CTreeModel* pModel)
{
    m_pModel = pModel;
    m_cGeneratorList.SetTreeModel(pModel);
}

int CForceObject::GetForceType() const
{
    return ReadInt(m_pType, FORCE_DIRECTION);
}

bool CForceObject::DrawsWithModel() const
{
    const auto fnOn = [](OrlProperty* pProperty)
    { return pProperty != nullptr && pProperty->GetAsInt() != 0; };
    return GetForceType() == FORCE_GEOMETRY && (fnOn(m_pIncludeInModel) || fnOn(m_pAmbientOccluder));
}

bool CForceObject::IsGeneratorSource() const
{
    return ReadInt(m_pSource, 0) == 1;
}

std::string CForceObject::GetNameOfType(int nType)
{
    if (nType < 0 || nType >= FORCE_TYPE_COUNT)
    {
        return std::string();
    }
    return c_apTypeNames[nType];
}

std::string CForceObject::GetNameFromType() const
{
    return GetNameOfType(GetForceType());
}

bool CForceObject::SetName(const std::string& strName)
{
    std::string strUnique = strName;
    if (m_pModel != nullptr && g_sHost.m_pUniqueName != nullptr)
        strUnique = g_sHost.m_pUniqueName(m_pModel, strName, this);
    const bool bResult = OrlDisplayObject::SetName(strUnique);
    if (m_bConstructed && m_pModel != nullptr && g_sHost.m_pNeedsForceUpdate != nullptr)
        g_sHost.m_pNeedsForceUpdate(m_pModel);
    return bResult;
}

void CForceObject::Select(bool bSelect)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (bSelect && pApp != nullptr && static_cast<int>(pApp->GetEditMode()) == 2)
        pApp->ForceGeneratorEditing();
    OrlDisplayObject::Select(bSelect);
    if (bSelect)
        Hide(false);
}

bool CForceObject::UsesTransforms() const
{
    return !(m_nType == FORCE_GEOMETRY && m_nSource == 1);
}

bool CForceObject::ContributesToSceneExtents() const
{
    return m_nType == FORCE_GEOMETRY;
}

bool CForceObject::IsPropertyButton(OrlProperty* pProperty) const
{
    return (pProperty != nullptr && pProperty == m_pSelectGenerators) ||
           OrlDisplayObject::IsPropertyButton(pProperty);
}

void CForceObject::ButtonPressed(OrlProperty* pProperty)
{
    if (pProperty != nullptr && pProperty == m_pSelectGenerators)
    {
        m_cGeneratorList.SelectAll();
        return;
    }
    OrlDisplayObject::ButtonPressed(pProperty);
}

bool CForceObject::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
        return false;
    const std::string& strName = pProperty->GetName();
    const bool bGeometry = m_nType == FORCE_GEOMETRY;
    if (strName.find("Hidden ID") != std::string::npos)
        return false;
    if (pProperty == m_pSelectGenerators)
        return bGeometry && m_nSource == 1;
    if (pProperty == m_pForceAction || pProperty == m_pCollideAction || pProperty == m_pKeepAction)
        return false;
    if (pProperty == m_pSource)
        return bGeometry;
    if (pProperty == m_pMesh || pProperty == m_pMeshColor || pProperty == m_pMaterial ||
        pProperty == m_pIncludeInModel || pProperty == m_pAmbientOccluder || pProperty == m_pLevelOfDetail ||
        pProperty == m_pLightmapScale)
        return bGeometry && m_nSource == 0;
    if (StartsWith(strName, "Behavior:Actions"))
        return bGeometry;
    if (strName == "Mesh:Max iterations" || strName == "Mesh:Max angle" || strName == "Mesh:Give up action" ||
        strName == "Mesh:Obstruction distance")
        return false;
    if (StartsWith(strName, c_szCollections))
        return false;
    if (pProperty == m_pNormalsProjection)
        pProperty->SetGuiEditable(bGeometry);
    return true;
}

// --- Reaction to property changes -------------------------------------------------------------------------

bool CForceObject::Changed(const OrlProperty* pProperty)
{
    return pProperty != nullptr && pProperty->HasChanged();
}

void CForceObject::Calculate()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bLoading =
        Loading() || m_bFinishingLoad ||
        (m_pModel != nullptr && g_sHost.m_pLoading != nullptr && g_sHost.m_pLoading(m_pModel));
    // A restored snapshot (undo) brings its own name with its kind.
    const bool bRestoring = bLoading || (pApp != nullptr && pApp->IsUndoing());
    // 1. A document from before behaviour sets: its one pair of actions becomes the only set.
    if (!m_bFmv2 && !m_bLegacyConverted && m_pActions != nullptr)
    {
        m_bLegacyConverted = true;
        while (m_pActions->GetNumGroups() > 0)
            m_pActions->RemovePropertyGroup(-1);
        m_pActions->AddPropertyGroup();
        if (OrlProperty* pForce = BehaviorCell(0, c_uiForce))
            pForce->SetAsInt(ReadInt(m_pForceAction, 1));
        if (OrlProperty* pCollide = BehaviorCell(0, c_uiCollide))
            pCollide->SetAsInt(ReadInt(m_pCollideAction, 1));
        EnforceBehaviorIDs();
    }
    // 2.
    const bool bTransformChanged = IsTransformOutOfDate();
    OrlDisplayObject::Calculate();
    const bool bMoved = bTransformChanged || IsTransformOutOfDate();
    const int nTypeNow = ReadInt(m_pType, FORCE_DIRECTION);
    // 3.
    if (bMoved && nTypeNow == FORCE_GEOMETRY)
        m_bRayCastDirty = true;
    // 4.
    const bool bIncluded = m_pIncludeInModel != nullptr && static_cast<bool>(*m_pIncludeInModel);
    if (m_pAmbientOccluder != nullptr)
        m_pAmbientOccluder->SetGuiEditable(!bIncluded);
    if (m_pMaterial != nullptr)
        m_pMaterial->SetGuiEditable(bIncluded);
    // 5.
    const auto fnReport = [this](bool bStrength)
    {
        if (m_pModel != nullptr && g_sHost.m_pForceChanged != nullptr)
            g_sHost.m_pForceChanged(m_pModel, this, bStrength);
    };
    if (Changed(m_pAlignStrength))
        fnReport(false);
    bool bRebuildBars = false;
    bool bDisplayOnly = false;
    // 6.
    // The kind as read (a stored value outside the kinds reads as the first kind). A kind set anew renames
    // the force after it, the first kind too; a kind that differs from the cached one without a change
    // (restored with its own name) is only cached.
    const bool bTypeSet = Changed(m_pType);
    if (bTypeSet || nTypeNow != m_nType)
    {
        m_nType = nTypeNow;
        if (bTypeSet && !bRestoring && m_bConstructed)
            SetName(GetNameOfType(m_nType));
        m_bReload = true;
        m_bIndicatorDirty = true;
        m_bRayCastDirty = true;
        m_bMeshDirty = true;
        bRebuildBars = true;
    }
    // 7.
    if (Changed(m_pAttenuationType) || Changed(m_pAlignAttenuationType))
    {
        m_bIndicatorDirty = true;
        bRebuildBars = true;
    }
    // 8.
    const int nSourceNow = ReadInt(m_pSource, 0);
    if (Changed(m_pSource) || nSourceNow != m_nSource)
    {
        m_nSource = nSourceNow;
        if (m_nType == FORCE_GEOMETRY)
        {
            m_bReload = m_bIndicatorDirty = m_bRayCastDirty = m_bMeshDirty = true;
            bRebuildBars = true;
        }
    }
    // 9.
    if (Changed(m_pMesh) && m_nType == FORCE_GEOMETRY)
        m_bReload = m_bIndicatorDirty = m_bRayCastDirty = m_bMeshDirty = m_bMeshDisplayListStale = true;
    // 10.
    if (Changed(m_pMeshColor) || Changed(m_pMaterial) || Changed(m_pIncludeInModel))
    {
        if (m_pModel != nullptr && g_sHost.m_pStopHighlighting != nullptr)
            g_sHost.m_pStopHighlighting(m_pModel);
        m_bMeshDisplayListStale = true;
        RedrawActiveView();
        bDisplayOnly = true;
    }
    // 11.
    if (Changed(m_pIncludeInModel))
    {
        if (m_pModel != nullptr && g_sHost.m_pStatisticsStale != nullptr)
            g_sHost.m_pStatisticsStale(m_pModel);
        bRebuildBars = true;
    }
    // 12.
    if (Changed(m_pColor) || Changed(m_pIndicatorScale) || Changed(m_pAmbientOccluder))
        bDisplayOnly = true;
    // 13.
    if (Changed(m_pFalloff) || Changed(m_pDistance) || Changed(m_pAlignFalloff) || Changed(m_pAlignDistance))
    {
        UpdateBands();
        m_bIndicatorDirty = true;
    }
    // 14.
    bool bAssigned = false;
    if (m_pActions != nullptr && Changed(m_pActions))
    {
        if (!bLoading && m_bConstructed && m_pActions->GetNumGroups() == 0)
            m_pActions->AddPropertyGroup();
        bAssigned = EnforceBehaviorIDs();
    }
    // 15.
    if (!bLoading && m_pActions != nullptr)
    {
        for (unsigned int uiRow = 0; uiRow < m_pActions->GetNumGroups(); ++uiRow)
        {
            OrlProperty* pName = BehaviorCell(uiRow, c_uiName);
            if (!Changed(pName))
                continue;
            const std::string strName = pName->GetAsString();
            const std::string strUnique = UniqueBehaviorName(strName, static_cast<int>(uiRow));
            if (strUnique != strName)
            {
                pName->SetAsString(strUnique);
                if (pApp != nullptr)
                    pApp->RedrawPropertyBars(false, false);
            }
        }
    }
    // 16.
    const int nAttenuation = ReadInt(m_pAttenuationType, 0);
    const int nAlignAttenuation = ReadInt(m_pAlignAttenuationType, 0);
    if (m_pFalloff != nullptr)
        m_pFalloff->SetGuiEditable(nAttenuation != 0 && nAttenuation != 3);
    if (m_pDistance != nullptr)
        m_pDistance->SetGuiEditable(nAttenuation != 0);
    if (m_pIndicator != nullptr)
        m_pIndicator->SetGuiEditable(nAttenuation != 0);
    if (m_pAlignFalloff != nullptr)
        m_pAlignFalloff->SetGuiEditable(nAlignAttenuation != 0 && nAlignAttenuation != 3);
    if (m_pAlignDistance != nullptr)
        m_pAlignDistance->SetGuiEditable(nAlignAttenuation != 0);
    if (m_pMeshColor != nullptr)
        m_pMeshColor->SetGuiEditable(ReadInt(m_pMaterial, 0) == 0);
    // 17.
    if (m_bConstructed && !bDisplayOnly)
    {
        m_bMeshDisplayListStale = true;
        fnReport(Changed(m_pStrength));
    }
    // 18.
    if (Changed(m_pStartFrame) || Changed(m_pDuration) || Changed(m_pAnimationProfile) ||
        Changed(m_pGrowthProfile))
    {
        m_nStartFrame = ReadInt(m_pStartFrame, 0);
        m_nDuration = ReadInt(m_pDuration, 300);
        fnReport(false);
    }
    // 19.
    if (bAssigned)
        fnReport(false);
    if (Changed(m_pMaterial) || bRebuildBars)
        RebuildPropertyBars();
    // 20.
    if (Changed(m_pLightmapScale) && m_pModel != nullptr && g_sHost.m_pLightmapUnwrapStale != nullptr)
        g_sHost.m_pLightmapUnwrapStale(m_pModel);
    // 21.
    if (Changed(m_pNormalsProjection) && m_pModel != nullptr && g_sHost.m_pComputeGlobalLighting != nullptr)
        g_sHost.m_pComputeGlobalLighting(m_pModel);
}

void CForceObject::UpdateBands()
{
    const auto fnBand = [](OrlProperty* pDistance, OrlProperty* pFalloff, float& fInner, float& fOuter)
    {
        fOuter = ReadFloat(pDistance, fOuter);
        fInner = std::max(0.0f, fOuter - ReadFloat(pFalloff, 0.0f));
    };
    fnBand(m_pDistance, m_pFalloff, m_fInner, m_fOuter);
    fnBand(m_pAlignDistance, m_pAlignFalloff, m_fAlignInner, m_fAlignOuter);
    m_nStartFrame = ReadInt(m_pStartFrame, 0);
    m_nDuration = ReadInt(m_pDuration, 300);
}

void CForceObject::RedrawActiveView() const
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
}

void CForceObject::RebuildPropertyBars() const
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
}

// --- Behaviour sets ---------------------------------------------------------------------------------------

OrlProperty* CForceObject::BehaviorCell(unsigned int uiRow, unsigned int uiColumn) const
{
    return m_pActions != nullptr ? m_pActions->GetProperty(uiRow, uiColumn) : nullptr;
}

bool CForceObject::EnforceBehaviorIDs()
{
    if (m_pActions == nullptr)
        return false;
    const unsigned int uiRows = m_pActions->GetNumGroups();
    bool bAssigned = false;
    for (unsigned int uiRow = 0; uiRow < uiRows; ++uiRow)
    {
        OrlProperty* pId = BehaviorCell(uiRow, c_uiHiddenId);
        if (pId == nullptr)
            continue;
        const int nId = pId->GetAsInt();
        bool bRepeated = false;
        int nLargest = -1;
        for (unsigned int uiOther = 0; uiOther < uiRows; ++uiOther)
        {
            OrlProperty* pOther = uiOther != uiRow ? BehaviorCell(uiOther, c_uiHiddenId) : nullptr;
            if (pOther == nullptr)
                continue;
            const int nOther = pOther->GetAsInt();
            nLargest = std::max(nLargest, nOther);
            bRepeated = bRepeated || (uiOther < uiRow && nOther == nId);
        }
        if (nId >= 0 && !bRepeated)
            continue;
        // A set without an id, or (from a document) one whose id an earlier set has already: the earlier
        // set keeps it, as the generator curves that name it resolve to the first set.
        const int nNew = nLargest < INT_MAX ? nLargest + 1 : 0;
        pId->SetAsInt(nNew);
        if (nId < 0)
        {
            if (OrlProperty* pName = BehaviorCell(uiRow, c_uiName))
                pName->SetAsString("Behavior " + std::to_string(static_cast<long long>(nNew) + 1));
        }
        bAssigned = true;
    }
    return bAssigned;
}

std::string CForceObject::UniqueBehaviorName(const std::string& strName, int nRow) const
{
    return UniqueName(strName,
                      [&](const std::string& strCandidate)
                      {
                          const unsigned int uiRows = m_pActions != nullptr ? m_pActions->GetNumGroups() : 0u;
                          for (unsigned int uiRow = 0; uiRow < uiRows; ++uiRow)
                          {
                              OrlProperty* pName =
                                  static_cast<int>(uiRow) != nRow ? BehaviorCell(uiRow, c_uiName) : nullptr;
                              if (pName != nullptr && pName->GetAsString() == strCandidate)
                                  return true;
                          }
                          return false;
                      });
}

int CForceObject::GetBehaviorIndexFromID(int nId) const
{
    if (nId == -1)
        return 0;
    for (std::size_t i = 0; i < m_vBehaviors.size(); ++i)
    {
        if (m_vBehaviors[i].m_nHiddenId == nId)
            return static_cast<int>(i);
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<error>[INTERNAL] behavior ID not found. Please save your work and exit.\n");
    return 0;
}

void CForceObject::GetBehaviors(std::vector<SBehavior>& vBehaviors) const
{
    vBehaviors.clear();
    if (GetForceType() != FORCE_GEOMETRY || m_pActions == nullptr)
        return;
    for (unsigned int uiRow = 0; uiRow < m_pActions->GetNumGroups(); ++uiRow)
    {
        SBehavior sSet;
        sSet.m_nHiddenId = ReadInt(BehaviorCell(uiRow, c_uiHiddenId), -1);
        if (OrlProperty* pName = BehaviorCell(uiRow, c_uiName))
            sSet.m_strName = pName->GetAsString();
        sSet.m_nForceAction = ReadInt(BehaviorCell(uiRow, c_uiForce), 1);
        sSet.m_nCollideAction = ReadInt(BehaviorCell(uiRow, c_uiCollide), 1);
        vBehaviors.push_back(sSet);
    }
}

// --- Transform, assets and levels -------------------------------------------------------------------------

void CForceObject::ObjectTransformed(bool bFromParent)
{
    OrlDisplayObject::ObjectTransformed(bFromParent);
    const OrlVec3 vecScale = GetScale();
    m_bUniformScale = vecScale.x == vecScale.y && vecScale.y == vecScale.z;
    m_bRayCastDirty = true;
    if (m_pModel == nullptr)
        return;
    if (g_sHost.m_pForceMoved != nullptr)
        g_sHost.m_pForceMoved(m_pModel, this);
    if (m_nType == FORCE_GEOMETRY && !IsHidden() && m_pIncludeInModel != nullptr &&
        static_cast<bool>(*m_pIncludeInModel) && g_sHost.m_pStatisticsStale != nullptr)
        g_sHost.m_pStatisticsStale(m_pModel);
    if (ReadInt(m_pNormalsProjection, 0) == 1 && g_sHost.m_pComputeGlobalLighting != nullptr)
        g_sHost.m_pComputeGlobalLighting(m_pModel);
}

void CForceObject::SetAssetChoices(OrlProperty* pProperty, const std::vector<SAssetInfo>& vAssets)
{
    if (pProperty == nullptr)
        return;
    std::vector<std::string> vNames{"None"};
    std::vector<int> vValues{0};
    bool bListed = false;
    const int nValue = pProperty->GetAsInt();
    for (const SAssetInfo& sAsset : vAssets)
    {
        vNames.push_back(sAsset.m_strName);
        vValues.push_back(sAsset.m_nId);
        bListed = bListed || sAsset.m_nId == nValue;
    }
    pProperty->SetEnumerationNames(vNames, vValues);
    if (!bListed)
        pProperty->SetAsInt(0);
}

void CForceObject::MaterialAssetsChanged(const std::vector<SAssetInfo>& vAssets)
{
    SetAssetChoices(m_pMaterial, vAssets);
}

void CForceObject::MeshAssetsChanged(const std::vector<SAssetInfo>& vAssets)
{
    SetAssetChoices(m_pMesh, vAssets);
    if (m_nType == FORCE_GEOMETRY)
        m_bReload = m_bMeshDisplayListStale = m_bRayCastDirty = m_bMeshDirty = true;
    UpdateCollectionMemberships(this, m_vCollections, vAssets, c_szCollections);
    if (Loading())
        InvokeCalculate();
}

void CForceObject::EnableCollection(int nCollectionId)
{
    for (const SCollectionMembership& sMembership : m_vCollections)
    {
        if (sMembership.m_nId == nCollectionId && sMembership.m_pProperty != nullptr)
            sMembership.m_pProperty->SetAsBool(true);
    }
}

void CForceObject::SetLodData(int nLevels)
{
    if (nLevels != m_nLodCount)
    {
        m_nLodCount = nLevels;
        if (m_nType == FORCE_GEOMETRY)
            m_bReload = m_bMeshDisplayListStale = true;
    }
    RedrawActiveView();
}

float CForceObject::ReadFloat(OrlProperty* pProperty, float fDefault)
{
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : fDefault;
}

int CForceObject::ReadInt(OrlProperty* pProperty, int nDefault)
{
    return pProperty != nullptr ? pProperty->GetAsInt() : nDefault;
}

bool CForceObject::IsForceEnabled() const
{
    return m_pEnabled != nullptr && static_cast<bool>(*m_pEnabled);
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
        BuildMeshDL();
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
    // The lightmap scale, as the generators hand their lightmap weight.
    sChunk.m_fUnwrapValue = ReadFloat(m_pLightmapScale, 1.0f);
    sChunk.m_pUnwrapProperty = m_pLightmapScale;
    cGeometry.AddChunk(sChunk);
}

void CForceObject::BuildMeshDL()
{
    m_cMeshExtents = OrlBox3();
    const int nMesh = ReadInt(m_pMesh, 0);
    const SMeshInfo* pMesh = GetForceType() == FORCE_GEOMETRY && !IsGeneratorSource() && nMesh != 0 &&
                                     m_pModel != nullptr && Host().m_pMesh != nullptr
                                 ? Host().m_pMesh(m_pModel, nMesh)
                                 : nullptr;
    if (pMesh != nullptr && pMesh->m_vLods.empty())
        pMesh = nullptr;
    const bool bQuads = m_pModel != nullptr && Host().m_pUseQuads != nullptr && Host().m_pUseQuads(m_pModel);
    const bool bBlue =
        m_pModel != nullptr && Host().m_pWindInColors != nullptr && Host().m_pWindInColors(m_pModel);

    const auto uiCount = static_cast<std::size_t>(std::max(m_nLodCount, 1));
    const bool bCountChanged = m_vMeshLevels.size() != uiCount;
    m_vMeshLevels.resize(uiCount);
    // Once one level's vertex count changes, the kept occlusion of it and of every later level goes.
    bool bVerticesChanged = bCountChanged;
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        if (m_vMeshLevels[i] == nullptr)
            m_vMeshLevels[i] = std::make_unique<CSkin>();
        CSkin& cSkin = *m_vMeshLevels[i];
        if (pMesh == nullptr)
        {
            cSkin.Clear();
            continue;
        }
        const float t = uiCount < 2 ? 0.0f : static_cast<float>(i) / static_cast<float>(uiCount - 1);
        const float p =
            m_pLevelOfDetail != nullptr ? m_pLevelOfDetail->EvaluateProfile(t, nullptr, nullptr) : 1.0f;
        const float d = 1.0f - p;
        // A curve below 0 (or not a number) leaves the level empty: the force draws nothing there.
        if (!(d <= 1.0f))
        {
            cSkin.Clear();
            continue;
        }
        // Clamped as a float first: any curve value gives a level.
        std::size_t k = static_cast<std::size_t>(std::trunc(std::clamp(2.0f * d + 0.5f, 0.0f, 2.0f)));
        const auto fnHasVertices = [pMesh](std::size_t n)
        { return n < pMesh->m_vLods.size() && !pMesh->m_vLods[n].m_vVertices.empty(); };
        if (!fnHasVertices(k))
            k = k == 2 && fnHasVertices(1) ? 1 : 0;
        const SMeshInfo::SLod& sLod = pMesh->m_vLods[k];
        const float s = pMesh->m_fScale * pMesh->m_vLods.front().m_fOrigScale;

        const auto uiVertices = static_cast<unsigned int>(sLod.m_vVertices.size());
        bVerticesChanged = bVerticesChanged || cSkin.GetNumVertices() != uiVertices;
        cSkin.SetNumVertices(uiVertices);
        for (unsigned int v = 0; v < uiVertices; ++v)
        {
            const SMeshAssetVertex& sSource = sLod.m_vVertices[v];
            CSkinVertex& cVertex = cSkin.GetVertices()[v];
            StartSkinVertexFromMesh(sSource, s, cVertex);
            cVertex.m_sWindData.Zero();
            cVertex.m_aucColor[0] = bBlue ? 0 : 255;
            cVertex.m_aucColor[1] = bBlue ? 0 : 255;
            cVertex.m_aucColor[2] = 255;
            cVertex.m_aucColor[3] = 255;
            if (CSkinVertexExtra* pExtras = cSkin.GetExtras())
            {
                CSkinVertexExtra& cExtra = pExtras[v];
                cExtra.m_uiBoneID = 0;
                cExtra.m_afInterpolatedValues[0] = 0.0f;
                cExtra.m_afInterpolatedValues[1] = 0.0f;
                if (bVerticesChanged)
                    cExtra.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
            }
            if (i == 0)
                m_cMeshExtents.ExpandAround(cVertex.m_vecPosition);
        }
        const auto fnCopyCorners =
            [uiVertices](const std::vector<int>& vCorners, unsigned int uiCount, unsigned int* pOut)
        {
            for (unsigned int n = 0; n < uiCount; ++n)
            {
                // A corner outside the vertices (a damaged mesh) becomes the first vertex.
                const int c = vCorners[n];
                pOut[n] =
                    c >= 0 && static_cast<unsigned int>(c) < uiVertices ? static_cast<unsigned int>(c) : 0u;
            }
        };
        const auto uiIndices = static_cast<unsigned int>(sLod.m_vTriangles.size() / 3 * 3);
        cSkin.SetNumIndices(uiIndices);
        fnCopyCorners(sLod.m_vTriangles, uiIndices, cSkin.GetIndices());
        const auto uiQuadIndices = bQuads ? static_cast<unsigned int>(sLod.m_vQuads.size() / 4 * 4) : 0u;
        cSkin.SetNumQuadIndices(uiQuadIndices);
        if (uiQuadIndices > 0)
            fnCopyCorners(sLod.m_vQuads, uiQuadIndices, cSkin.GetQuadIndices());
        cSkin.ClearAmbientOcclusion(false, false);
        cSkin.SetProcessingValues(m_cMeshExtents);
    }
    SetExtents(m_cMeshExtents);
    m_bMeshDisplayListStale = false;
}

// --- Model editing commands ---

void CForceObject::GlobalScale(float fFactor)
{
    // Where the force stands and how far it reaches scale; its size only for a geometry force's mesh.
    SetTranslation(GetTranslation() * fFactor);
    for (OrlProperty* pSize : {m_pFalloff, m_pDistance, m_pAlignFalloff, m_pAlignDistance})
    {
        if (pSize != nullptr)
            pSize->SetAsDouble(pSize->GetAsDouble() * static_cast<double>(fFactor));
    }
    if (GetForceType() == FORCE_GEOMETRY)
    {
        if (OrlProperty* pUniform = GetProperty("Transform:Scale:Uniform"))
            pUniform->SetAsDouble(pUniform->GetAsDouble() * static_cast<double>(fFactor));
    }
}

void CForceObject::ResetLightmapScalars()
{
    if (m_pLightmapScale != nullptr)
        m_pLightmapScale->SetAsDouble(1.0);
}

// --- end of model editing commands ---

// --- Statistics ---

void CForceObject::UpdateStats(int nLod, unsigned int& uiAllPolygons, OrlBox3& cAllExtents,
                               unsigned int& uiSelectedPolygons, OrlBox3& cSelectedExtents)
{
    if (m_bMeshDisplayListStale)
    {
        BuildMeshDL();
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

void CForceObject::FinishLoading()
{
    m_bFinishingLoad = true;
    InvokeCalculate();
    m_bFinishingLoad = false;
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
    m_nLodCount = 1;
    m_vMeshLevels.resize(1);
    m_bFmv2 = pXml->ReadBool("fmv2", false);
    // A document without behaviour sets is converted by the next calculation, once.
    m_bLegacyConverted = false;
    m_cGeneratorList.Load(pXml);
    m_bReload = true;
    m_bMeshDisplayListStale = true;
    PropagateNodes();
}
