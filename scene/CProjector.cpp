// The projector as a scene object: its settings, which of them each shape shows, its per-generator boxes,
// the base test and the targets and blockers of a cast, and the snapshot the cast reads.

#include "scene/CProjector.h"

#include "scene/SceneClassId.h"
#include "scene/SceneProperties.h"

#include "framework/CStringValidator.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <QString>

#include <cfloat>
#include <cstdio>
#include <memory>
#include <set>

namespace
{
CProjector::SHost g_sProjectorHost;

// Two generators named "Leaf" in the base group give "Ray Casting:Base Generators:Leaf" and then
// the same name with " (2)". The loop tests the numbered names too, so it also steps past a
// generator that is itself called "Leaf (2)".
std::string BoxName(const char* szGroup, const std::string& strGenerator, std::set<std::string>& setUsed)
{
    // A repeated generator name gets " (2)", " (3)", ... after it.
    const std::string strBase = std::string("Ray Casting:") + szGroup + ":" + strGenerator;
    std::string strName = strBase;
    for (int n = 2; setUsed.count(strName) != 0; ++n)
        strName = strBase + " (" + std::to_string(n) + ")";
    setUsed.insert(strName);
    return strName;
}

// A property pointer is null when the container refused to create it. The fallbacks that
// PrepareForCompute passes here and to ReadInt repeat the starting values of
// CreateProjectorProperties, so change both places together.
float ReadFloat(OrlProperty* pProperty, float fDefault)
{
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : fDefault;
}

int ReadInt(OrlProperty* pProperty, int nDefault)
{
    return pProperty != nullptr ? pProperty->GetAsInt() : nDefault;
}

// The projectors pick generators by name case-sensitively with wildcards; an empty filter picks none.
std::shared_ptr<const CStringValidator> MakeNameFilter(const std::string& strFilter)
{
    if (strFilter.empty())
        return nullptr;
    return std::make_shared<const CStringValidator>(QString::fromStdString(strFilter), true, true);
}

bool Changed(const OrlProperty* pProperty)
{
    return pProperty != nullptr && pProperty->HasChanged();
}
} // namespace

void CProjector::SetHost(const SHost& sHost)
{
    g_sProjectorHost = sHost;
}

const CProjector::SHost& CProjector::Host()
{
    return g_sProjectorHost;
}

CProjector::CProjector(CTreeModel* pModel) : m_pModel(pModel)
{
    SetName("Projector");
    CreateProjectorProperties();
    AddTransformProperties(true, true, false);
    SetExtents(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(-1.0f, -1.0f, -1.0f)));
    // This comes last because it reads the properties and the transform made above; a new
    // projector thus has a usable snapshot before the model first prepares it.
    PrepareForCompute();
}

CProjector::~CProjector() = default;

ORL_GUID CProjector::GetClassID() const
{
    return MakeSceneClassId(0x47C8EDB493BBE1BDull, 0x34AA220077867EB2ull);
}

void CProjector::CreateProjectorProperties()
{
    const auto fnMake = [this](const char* szName, OrlDataType eType)
    { return CreateProperty(szName, eType, true); };
    const auto fnReal = [this](const char* szName, float fDefault, float fMin, float fMax)
    { return MakeRealSetting(*this, szName, fDefault, fMin, fMax); };
    const auto fnChoice = [this](const char* szName, const std::vector<std::string>& vNames)
    { return MakeChoiceSetting(*this, szName, vNames); };
    // Choices are read back as positions in their lists and compared as plain numbers: status 1 is
    // disabled, style 1 is the filter, blockers 1 is all available. The shape names must also keep
    // the order of EType, so reordering a list changes what stored settings mean.
    m_pStatus = fnChoice("Settings:Status", {"Enabled", "Disabled (reset)"});
    m_pIconScale = fnReal("Settings:Icon scale", 1.0f, 0.0f, FLT_MAX);
    m_pShapeType = fnChoice("Shape:Type", {"Disk", "Rectangle", "Sphere", "Cylinder", "Capsule", "Spot"});
    m_pAbsolute = fnMake("Ray Casting:Count:Absolute", ORL_INTEGER);
    if (m_pAbsolute != nullptr)
    {
        m_pAbsolute->SetClamp(0, 0x3FFFFFFF);
        m_pAbsolute->SetAsInt(10);
    }
    m_pRelative = fnReal("Ray Casting:Count:+ Relative", 0.0f, 0.0f, FLT_MAX);
    m_pDistance = fnReal("Ray Casting:Attributes:Distance", 20.0f, 0.0f, FLT_MAX);
    m_pDirection = fnChoice("Ray Casting:Attributes:Direction", {"Away", "Towards"});
    m_pAngleThreshold = fnReal("Ray Casting:Attributes:Angle threshold", 0.0f, -1.0f, 1.0f);
    m_pFuzziness = fnReal("Ray Casting:Attributes:Fuzziness", 0.0f, 0.0f, 1.0f);
    m_pBlockers = fnChoice("Ray Casting:Attributes:Blockers", {"None", "All available"});
    m_pTargetStyle = fnChoice("Ray Casting:Target Generators:Style", {"List", "Filter"});
    m_pTargetFilter = fnMake("Ray Casting:Target Generators:Filter", ORL_STRING);
    m_pBaseStyle = fnChoice("Ray Casting:Base Generators:Style", {"List", "Filter"});
    m_pBaseFilter = fnMake("Ray Casting:Base Generators:Filter", ORL_STRING);
    m_pRadius = fnReal("Shape:Radius", 5.0f, 0.0f, FLT_MAX);
    m_pLength = fnReal("Shape:Length", 5.0f, 0.0f, FLT_MAX);
    m_pWidth = fnReal("Shape:Width", 10.0f, 0.0f, FLT_MAX);
    m_pHeight = fnReal("Shape:Height", 4.0f, 0.0f, FLT_MAX);
    m_pAngle = fnReal("Shape:Angle", 0.25f, 0.0f, 1.0f);
}

// Besides answering, the query sets whether the property can be edited. The status itself is left
// out of that, so that a disabled projector can be enabled again.
bool CProjector::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
        return false;
    // A disabled projector shows its settings read-only.
    if (pProperty != m_pStatus)
        pProperty->SetGuiEditable(ReadInt(m_pStatus, 0) == 0);
    if (pProperty == m_pRadius)
        return m_eType == PROJECTOR_DISK;
    if (pProperty == m_pWidth || pProperty == m_pHeight)
        return m_eType == PROJECTOR_RECTANGLE;
    if (pProperty == m_pLength)
        return m_eType == PROJECTOR_CYLINDER || m_eType == PROJECTOR_CAPSULE;
    if (pProperty == m_pAngle)
        return m_eType == PROJECTOR_SPOT;
    const std::string strName = pProperty->GetName();
    // In list style a group hides just its filter text. In filter style it hides its boxes and
    // keeps the style and the filter: with the target style at 1, "Ray Casting:Target
    // Generators:Leaf" disappears, while a name without "Target Generators:" passes this test and
    // is left to the base group's test.
    const auto fnGroup = [&](OrlProperty* pStyle, OrlProperty* pFilter, const char* szGroup)
    {
        if (ReadInt(pStyle, 0) == 0)
            return pProperty != pFilter;
        return pProperty == pStyle || pProperty == pFilter || strName.find(szGroup) == std::string::npos;
    };
    return fnGroup(m_pTargetStyle, m_pTargetFilter, "Target Generators:") &&
           fnGroup(m_pBaseStyle, m_pBaseFilter, "Base Generators:");
}

// The snapshot flag holds back the model notification alone; the redraw is requested in either
// case.
void CProjector::DirtyTheModel()
{
    // A reaction settled by the snapshot belongs to the compute that takes it.
    if (!m_bSnapshotting && m_pModel != nullptr && Host().m_pProjectorChanged != nullptr)
        Host().m_pProjectorChanged(m_pModel, this);
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
}

void CProjector::Calculate()
{
    // The change flags are collected before the base class's Calculate runs. These four properties
    // decide which others are shown or editable, so a change to one of them also needs the
    // property bars redrawn at the end.
    const bool bShape = Changed(m_pShapeType);
    const bool bBars = bShape || Changed(m_pTargetStyle) || Changed(m_pBaseStyle) || Changed(m_pStatus);
    if (bShape)
    {
        const int nType = ReadInt(m_pShapeType, 0);
        // A value outside the list falls back to the disk, so m_eType holds a real shape: 5 gives
        // the spot, while 6, equal to PROJECTOR_TYPE_COUNT, gives the disk.
        m_eType = nType >= 0 && nType < PROJECTOR_TYPE_COUNT ? static_cast<EType>(nType) : PROJECTOR_DISK;
    }
    // The model is told after m_eType is updated, so a host that looks at the projector during the
    // call sees the new shape.
    DirtyTheModel();
    OrlDisplayObject::Calculate();
    if (bBars && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
}

void CProjector::ObjectTransformed(bool bFromParent)
{
    // Moving or turning the projector changes where its rays run, so the model is notified just as
    // for a changed setting.
    DirtyTheModel();
    OrlDisplayObject::ObjectTransformed(bFromParent);
}

void CProjector::GlobalScale(float fFactor)
{
    SetTranslation(GetTranslation() * fFactor);
    const auto dFactor = static_cast<double>(fFactor);
    for (OrlProperty* pSize : {m_pDistance, m_pRadius, m_pLength, m_pWidth, m_pHeight})
    {
        if (pSize != nullptr)
            pSize->SetAsDouble(pSize->GetAsDouble() * dFactor);
    }
    // Area grows with the square of the factor, so the density shrinks by it. With factor 2 a disk
    // of radius 5 becomes radius 10 with four times the area, and a density of 8 becomes 2, which
    // leaves their product unchanged. The factor must not be zero, as it is divided by here. The
    // absolute count and the angle do not depend on size and stay as they are.
    if (m_pRelative != nullptr)
        m_pRelative->SetAsDouble(m_pRelative->GetAsDouble() / (dFactor * dFactor));
}

// Both groups are rebuilt from nothing, which deletes the old box properties; pointers taken
// earlier from GetTargetBoxes or GetBaseBoxes must not be used afterwards.
void CProjector::RefreshGeneratorProperties()
{
    const auto fnRebuild = [this](std::map<ORL_GUID, OrlProperty*>& mapBoxes, const char* szGroup, bool bBase)
    {
        // The ticks are saved by identifier before the properties holding them are deleted. A
        // renamed or moved generator finds its tick again, and one that has gone is dropped with
        // this map.
        std::map<ORL_GUID, bool> mapTicks;
        for (auto& sEntry : mapBoxes)
        {
            mapTicks[sEntry.first] = sEntry.second->GetAsInt() != 0;
            DeleteProperty(sEntry.second);
        }
        mapBoxes.clear();
        std::vector<CGenerator*> vGenerators;
        if (m_pModel != nullptr && Host().m_pGenerators != nullptr)
            Host().m_pGenerators(m_pModel, vGenerators);
        // Without a name, an identifier or the base test no box can be made, and the group stays
        // empty.
        if (Host().m_pName == nullptr || Host().m_pGuid == nullptr || Host().m_pIsBase == nullptr)
            return;
        std::set<std::string> setUsed;
        for (const CGenerator* pGenerator : vGenerators)
        {
            const bool bIsBase = Host().m_pIsBase(pGenerator);
            const bool bIsStart = Host().m_pIsStart != nullptr && Host().m_pIsStart(pGenerator);
            // The base group takes Base generators. The target group takes the rest except the
            // start generator, so no generator gets a box in both groups.
            if (bBase ? !bIsBase : (bIsBase || bIsStart))
                continue;
            const ORL_GUID& cGuid = Host().m_pGuid(pGenerator);
            OrlProperty* pBox =
                CreateProperty(BoxName(szGroup, Host().m_pName(pGenerator), setUsed), ORL_BOOLEAN, true);
            // A refused property is left out of the map, so the maps hold no null pointers; the
            // loops that read the ticks rely on that and do not test for null.
            if (pBox == nullptr)
                continue;
            auto it = mapTicks.find(cGuid);
            // A generator without a saved tick, such as a newly added one, starts unticked.
            pBox->SetAsBool(it != mapTicks.end() && it->second);
            mapBoxes[cGuid] = pBox;
        }
    };
    fnRebuild(m_mapTargetGeneratorProperties, "Target Generators", false);
    fnRebuild(m_mapBaseGeneratorProperties, "Base Generators", true);
}

void CProjector::PrepareForCompute()
{
    // Reading a property settles a pending reaction: it runs here, on the GUI thread, not in the cast, and
    // the compute about to run already takes its values.
    m_bSnapshotting = true;
    SSettings& s = m_sSettings;
    s.m_nStatus = ReadInt(m_pStatus, 0);
    s.m_eType = m_eType;
    s.m_nAbsolute = ReadInt(m_pAbsolute, 10);
    s.m_dRelative = m_pRelative != nullptr ? m_pRelative->GetAsDouble() : 0.0;
    s.m_fDistance = ReadFloat(m_pDistance, 20.0f);
    s.m_nDirection = ReadInt(m_pDirection, 0);
    s.m_fAngleThreshold = ReadFloat(m_pAngleThreshold, 0.0f);
    s.m_fFuzziness = ReadFloat(m_pFuzziness, 0.0f);
    s.m_nBlockers = ReadInt(m_pBlockers, 0);
    s.m_nTargetStyle = ReadInt(m_pTargetStyle, 0);
    s.m_strTargetFilter = m_pTargetFilter != nullptr ? m_pTargetFilter->GetAsString() : std::string();
    s.m_nBaseStyle = ReadInt(m_pBaseStyle, 0);
    s.m_strBaseFilter = m_pBaseFilter != nullptr ? m_pBaseFilter->GetAsString() : std::string();
    s.m_fRadius = ReadFloat(m_pRadius, 5.0f);
    s.m_fLength = ReadFloat(m_pLength, 5.0f);
    s.m_fWidth = ReadFloat(m_pWidth, 10.0f);
    s.m_fHeight = ReadFloat(m_pHeight, 4.0f);
    s.m_fAngle = ReadFloat(m_pAngle, 0.25f);
    // The shape is taken a second time because one of the reads above may have run a pending
    // Calculate, which replaces m_eType. Without this the snapshot could pair the old shape with
    // new sizes.
    s.m_eType = m_eType;
    s.m_mapTargets.clear();
    for (auto& sEntry : m_mapTargetGeneratorProperties)
        s.m_mapTargets[sEntry.first] = sEntry.second->GetAsInt() != 0;
    s.m_mapBases.clear();
    for (auto& sEntry : m_mapBaseGeneratorProperties)
        s.m_mapBases[sEntry.first] = sEntry.second->GetAsInt() != 0;
    // The filters are compiled from the strings just stored, so they match the snapshot that
    // FeedsGenerator and BuildTargetGenerators read.
    m_pBaseValidator = MakeNameFilter(s.m_strBaseFilter);
    m_pTargetValidator = MakeNameFilter(s.m_strTargetFilter);
    OrlMatrix4 matTransform;
    GetTransform(matTransform);
    for (int i = 0; i < 16; ++i)
        s.m_afTransform[i] = matTransform[i];
    // Cleared after the last property and transform read, since a reaction settled by any of them
    // would otherwise report a change to the model that is about to compute.
    m_bSnapshotting = false;
}

// Answers from the snapshot, so an edit counts from the next PrepareForCompute on. In list style a
// generator without an entry in the box map is not fed, the same as an unticked one; in filter
// style the boxes are ignored and the name decides.
bool CProjector::FeedsGenerator(const CGenerator* pGenerator) const
{
    const SSettings& s = m_sSettings;
    if (s.m_nStatus == 1 || pGenerator == nullptr)
        return false;
    if (s.m_nBaseStyle == 0)
    {
        if (Host().m_pGuid == nullptr)
            return false;
        auto it = s.m_mapBases.find(Host().m_pGuid(pGenerator));
        return it != s.m_mapBases.end() && it->second;
    }
    return m_pBaseValidator != nullptr && Host().m_pName != nullptr &&
           m_pBaseValidator->Check(QString::fromStdString(Host().m_pName(pGenerator)));
}

// Sorts the active generators into targets and blockers by two tests, chosen and ready for the
// pass. pGenerator is the one being cast for and serves here just to receive the message.
void CProjector::BuildTargetGenerators(CGenerator* pGenerator, int nPass)
{
    const SSettings& s = m_sSettings;
    m_nNumTargets = 0;
    m_vTargetGenerators.clear();
    std::vector<CGenerator*> vBlockers;
    const bool bBlockers = s.m_nBlockers == 1;
    std::vector<CGenerator*> vActive;
    if (m_pModel != nullptr && Host().m_pActiveGenerators != nullptr)
        Host().m_pActiveGenerators(m_pModel, vActive);
    bool bReported = false;
    for (CGenerator* pCandidate : vActive)
    {
        // A hidden generator is skipped before either test, so it neither receives nor blocks rays
        // and causes no message, even when its box is ticked.
        if (pCandidate == nullptr || (Host().m_pIsHidden != nullptr && Host().m_pIsHidden(pCandidate)))
            continue;
        bool bChosen = false;
        if (s.m_nTargetStyle == 1)
        {
            bChosen = m_pTargetValidator != nullptr && Host().m_pName != nullptr &&
                      m_pTargetValidator->Check(QString::fromStdString(Host().m_pName(pCandidate)));
        }
        else if (Host().m_pGuid != nullptr)
        {
            auto it = s.m_mapTargets.find(Host().m_pGuid(pCandidate));
            bChosen = it != s.m_mapTargets.end() && it->second;
        }
        const bool bReady = Host().m_pReadyFor != nullptr && Host().m_pReadyFor(pCandidate, nPass);
        if (bChosen && bReady)
        {
            m_vTargetGenerators.push_back(pCandidate);
        }
        else if (bChosen)
        {
            // A chosen generator that is not ready is left out altogether and does not become a
            // blocker instead. The flag limits the message to one per call, however many targets
            // are late.
            if (!bReported && Host().m_pReport != nullptr)
                Host().m_pReport(pGenerator, MSG_PASS_TOO_LATE);
            bReported = true;
        }
        else if (bBlockers && bReady)
        {
            vBlockers.push_back(pCandidate);
        }
    }
    // The count is taken before the blockers are appended, so an index below m_nNumTargets means a
    // target. With 2 targets and 3 blockers the list holds 5 entries, the count is 2, and indices
    // 2 to 4 are blockers.
    m_nNumTargets = static_cast<int>(m_vTargetGenerators.size());
    m_vTargetGenerators.insert(m_vTargetGenerators.end(), vBlockers.begin(), vBlockers.end());
}

std::vector<std::size_t> CProjector::PreviewRayIndices(std::size_t n)
{
    // Integer division keeps the step at 1 up to n = 199, which gives 199 indices, the largest
    // possible result. At n = 200 the step becomes 2 and 100 indices remain; n = 250 gives 125.
    // For n = 0 the result is empty.
    const std::size_t uiStep = n > 100 ? n / 100 : 1;
    std::vector<std::size_t> vIndices;
    for (std::size_t i = 0; i < n; i += uiStep)
        vIndices.push_back(i);
    return vIndices;
}
