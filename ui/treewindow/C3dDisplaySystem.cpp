/*
 * Runs a 3D window of four view slots, where each slot has its own grid, view grid, camera record
 * and projection. The layout decides which slots are visible and where, and ActiveSlot supplies
 * the slot that the "Current" queries and setters work on. Grid settings go to that slot or to all
 * four, depending on m_bApplyToAll. Clip distances are derived from the scene extents and pushed
 * into the camera records, which the projections refer to. Save and Load carry clip planes,
 * projection types, grids, projections and the active slot through XML, and Load replaces unusable
 * values with defaults.
 */
#include "ui/treewindow/C3dDisplaySystem.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "render/camera/CCamera.h"
#include "render/camera/CFrustumView.h"
#include "render/camera/CPlaneProjection.h"
#include "render/camera/CSceneCameraProjection.h"
#include "render/camera/CViewGrid.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

// These three tables are indexed by slot and hold the XML names that Save writes and Load looks
// up. Changing a string makes existing documents lose that entry; changing the order assigns it to
// another view.
const char* const C3dDisplaySystem::c_apszTypeNames[PT_COUNT] = {"PT_UPPER_LEFT", "PT_LOWER_LEFT",
                                                                 "PT_UPPER_RIGHT", "PT_LOWER_RIGHT"};
const char* const C3dDisplaySystem::c_apszGridNames[PT_COUNT] = {"Grid_Upper_Left", "Grid_Lower_Left",
                                                                 "Grid_Upper_Right", "Grid_Lower_Right"};
const char* const C3dDisplaySystem::c_apszProjectionNames[PT_COUNT] = {
    "Projection_Upper_Left", "Projection_Lower_Left", "Projection_Upper_Right", "Projection_Lower_Right"};

// The pick state is static and therefore shared by all display systems in the process.
bool C3dDisplaySystem::m_bForcePickRebuild = true;
QOpenGLFramebufferObject* C3dDisplaySystem::m_pPickBuffer = nullptr;
const C3dDisplaySystem* C3dDisplaySystem::m_pPickObject = nullptr;

namespace
{
// The projection each slot starts with.
constexpr CProjection::EType c_aeDefaultTypes[C3dDisplaySystem::PT_COUNT] = {
    CProjection::XY_PLANE, CProjection::XZ_PLANE, CProjection::PERSPECTIVE, CProjection::YZ_PLANE};

// A stored value read as text: absent, a number, or something else.
enum class EStored
{
    // Being absent is not an error in itself: the output keeps the value the caller put there.
    MISSING,
    NUMBER,
    NOT_A_NUMBER
};

// The stored value's text as a number: fnParse reads it (strtol or strtof, telling where it stopped),
// white space may follow it, and fnAccept says whether the parsed value is one the caller takes.
template <typename TOut, typename FParse, typename FAccept>
EStored ReadStoredNumber(const OrlXMLInterface& cXml, const char* pszName, TOut& out, FParse fnParse,
                         FAccept fnAccept)
{
    if (!cXml.HasData(pszName))
        return EStored::MISSING;
    const std::string strText = cXml.ReadString(pszName, std::string());
    const char* pBegin = strText.c_str();
    char* pEnd = nullptr;
    // strtol and strtof set errno on overflow but do not clear it on success, so a leftover ERANGE
    // would make a good value look bad.
    errno = 0;
    const auto value = fnParse(pBegin, &pEnd);
    while (pEnd != nullptr && (*pEnd == ' ' || *pEnd == '\t' || *pEnd == '\n' || *pEnd == '\r'))
        ++pEnd;
    // The whole text has to be consumed: "12 " gives 12, while "12abc" stops at the "a" and is
    // refused.
    if (pEnd == pBegin || pEnd == nullptr || *pEnd != '\0' || !fnAccept(value))
        return EStored::NOT_A_NUMBER;
    // Written only on success, so callers can preset a default and read over it.
    out = static_cast<TOut>(value);
    return EStored::NUMBER;
}

EStored ReadStoredInt(const OrlXMLInterface& cXml, const char* pszName, int& nOut)
{
    // The acceptance test runs right after the parse, while errno still belongs to it. The range
    // check matters where long is 64 bits wide: 3000000000 parses without ERANGE but does not fit
    // an int.
    return ReadStoredNumber(
        cXml, pszName, nOut, [](const char* pBegin, char** ppEnd) { return std::strtol(pBegin, ppEnd, 10); },
        [](long nValue) { return errno != ERANGE && nValue >= INT32_MIN && nValue <= INT32_MAX; });
}

EStored ReadStoredFloat(const OrlXMLInterface& cXml, const char* pszName, float& fOut)
{
    // strtof also reads "inf" and "nan", and returns infinity for something like "1e99"; the
    // isfinite test refuses all of these.
    return ReadStoredNumber(
        cXml, pszName, fOut, [](const char* pBegin, char** ppEnd) { return std::strtof(pBegin, ppEnd); },
        [](float fValue) { return std::isfinite(fValue); });
}
} // namespace

C3dDisplaySystem::C3dDisplaySystem()
{
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        auto pGrid = std::make_unique<OrlGrid>();
        pGrid->SetCuttingAllowed(false);
        pGrid->New();
        pGrid->SetDensity(1.0f);
        pGrid->SetSpacing(10);
        pGrid->SetMapDimensions(100, 100);
        pGrid->CalcAspectRatio();
        pGrid->SetTransSnap(false, 1.0f);
        pGrid->SetRotSnap(false, 5.0f);
        pGrid->SetScaleSnap(false, 0.1f);
        pGrid->SetZoomThreshold(0.0f);
        // The view grid is given a plain pointer to the grid. Moving the unique_ptr on the next
        // line changes the owner but not the address, so that pointer stays valid.
        m_apViewGrids[nSlot] = std::make_unique<CViewGrid>(pGrid.get());
        m_apGrids[nSlot] = std::move(pGrid);
        m_apCameraDescriptions[nSlot] = std::make_unique<OrlCameraDescription>();
        // Has to come last in the slot, because MakeProjection picks up the view grid and camera
        // record stored just above. A null camera is fine here, as no default type is
        // CAMERA_OBJECT.
        m_apProjections[nSlot] = MakeProjection(nSlot, c_aeDefaultTypes[nSlot], nullptr);
    }
    // Runs after the loop, when every slot has its projection.
    ZoomAll(true);
}

C3dDisplaySystem::~C3dDisplaySystem()
{
    // The projections refer to their slot's grid and record, so they go first.
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        m_apProjections[nSlot].reset();
        m_apViewGrids[nSlot].reset();
        m_apGrids[nSlot].reset();
        m_apCameraDescriptions[nSlot].reset();
    }
    // The flag outlives this object, so it is raised for whichever display system picks next.
    m_bForcePickRebuild = true;
}

// Creates a projection bound to the slot's view grid and camera record without storing it; putting
// it in place is up to the caller. nSlot is used as an index unchecked, so it must be valid.
std::unique_ptr<CProjection> C3dDisplaySystem::MakeProjection(int nSlot, CProjection::EType eType,
                                                              Orl3dCamera* pCamera) const
{
    CViewGrid* pGrid = m_apViewGrids[nSlot].get();
    OrlCameraDescription* pRecord = m_apCameraDescriptions[nSlot].get();
    switch (eType)
    {
        case CProjection::PERSPECTIVE:
        // The deprecated type is still accepted and becomes an ordinary perspective view.
        case CProjection::DEPRECATED_FBX_CAMERA:
            return std::make_unique<CPerspective>(pGrid, pRecord);
        case CProjection::XY_PLANE:
            return std::make_unique<CXYPlane>(pGrid, pRecord);
        case CProjection::XZ_PLANE:
            return std::make_unique<CXZPlane>(pGrid, pRecord);
        case CProjection::YZ_PLANE:
            return std::make_unique<CYZPlane>(pGrid, pRecord);
        case CProjection::CAMERA_OBJECT:
            // This is the only case that uses pCamera.
            return std::make_unique<CCamera>(pCamera, pGrid, pRecord);
        case CProjection::SCENE_CAMERA:
            return std::make_unique<CSceneCameraProjection>(pGrid, pRecord);
    }
    // Reached when eType holds a number outside the enumerators, which a cast from a stored
    // integer can produce. Callers have to expect null.
    return nullptr;
}

// Sends the text to the owner if there is one, otherwise to the application console with an
// "<error>" prefix. With neither, the message is dropped.
void C3dDisplaySystem::ReportError(const std::string& strText) const
{
    if (m_pOwner != nullptr)
    {
        m_pOwner->PrintError(strText);
        return;
    }
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->PrintToConsole("<error>" + strText);
}

int C3dDisplaySystem::ActiveSlot() const
{
    // Any index outside the four slots, such as -1, becomes the upper right one, so callers can
    // index the slot arrays with the result directly.
    return m_nActiveViewport >= 0 && m_nActiveViewport < PT_COUNT ? m_nActiveViewport : PT_UPPER_RIGHT;
}

OrlGrid* C3dDisplaySystem::GetGrid(int nSlot) const
{
    // An invalid slot gives null. The grid remains owned by this object, so callers must not
    // delete it.
    return nSlot >= 0 && nSlot < PT_COUNT ? m_apGrids[nSlot].get() : nullptr;
}

OrlCameraDescription* C3dDisplaySystem::GetCameraDescription(int nSlot) const
{
    return nSlot >= 0 && nSlot < PT_COUNT ? m_apCameraDescriptions[nSlot].get() : nullptr;
}

CViewGrid* C3dDisplaySystem::GetViewGrid(int nSlot) const
{
    return nSlot >= 0 && nSlot < PT_COUNT ? m_apViewGrids[nSlot].get() : nullptr;
}

// Swaps in a new projection and returns the old one, so the caller decides how long that lives,
// for example to copy settings from it. A bad slot or a null projection changes nothing and
// returns null; a projection passed with a bad slot is destroyed.
std::unique_ptr<CProjection> C3dDisplaySystem::ReplaceProjection(int nSlot,
                                                                 std::unique_ptr<CProjection> pProjection)
{
    if (nSlot < 0 || nSlot >= PT_COUNT || pProjection == nullptr)
        return nullptr;
    std::unique_ptr<CProjection> pOld = std::move(m_apProjections[nSlot]);
    m_apProjections[nSlot] = std::move(pProjection);
    // A new projection does not know the scene yet, so it receives the extents that were computed
    // last.
    m_apProjections[nSlot]->SetExtents(m_cExtents);
    return pOld;
}

CProjection* C3dDisplaySystem::GetProjection(int nSlot) const
{
    return nSlot >= 0 && nSlot < PT_COUNT ? m_apProjections[nSlot].get() : nullptr;
}

// --- Window events --------------------------------------------------------------------------------------

void C3dDisplaySystem::WindowCreated() {}

// Moves everything time-driven one step forward and returns whether something changed.
bool C3dDisplaySystem::Advance()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const float fTime = pApp != nullptr ? static_cast<float>(pApp->GetTime()) : 0.0f;
    const bool bNodes = m_cNodeManipulator.Advance(fTime);
    // While an analog manipulation runs, it alone drives the views: the projections are not
    // advanced, and the result is true regardless of what the node manipulator reported.
    if (m_cManipulator.IsAnalogManipulating())
    {
        m_cManipulator.Advance();
        return true;
    }
    bool bChanged = false;
    // Advance stands on the left of the || so that it is called for every projection; the other
    // way round, the first change would stop the remaining ones from advancing.
    for (auto& pProjection : m_apProjections)
        bChanged = pProjection->Advance() || bChanged;
    return bChanged || bNodes;
}

// --- Layout -----------------------------------------------------------------------------------------------

void C3dDisplaySystem::SetLayout(ELayout eLayout)
{
    const ELayout eWas = m_eLayout;
    m_ePreviousLayout = eWas;
    m_eLayout = eLayout;
    // Asking for the layout already in use would make the previous layout equal to the current
    // one. A different one is recorded instead: one view for a multi-view layout, four views for
    // the single view, so going back still leads somewhere else.
    if (eLayout == eWas)
    {
        if (eLayout != LAYOUT_ONE_VIEW)
        {
            m_ePreviousLayout = LAYOUT_ONE_VIEW;
            m_nActiveViewport = PT_UPPER_RIGHT;
        }
        else
        {
            m_ePreviousLayout = LAYOUT_FOUR_VIEWS;
            m_nSingleViewport = m_nActiveViewport;
        }
    }
    else if (eLayout != LAYOUT_ONE_VIEW)
    {
        // The upper right slot appears in each multi-view layout that GetLayoutViews builds, so
        // making it active guarantees that the active view is visible.
        m_nActiveViewport = PT_UPPER_RIGHT;
    }
    else
    {
        // Remembers which slot fills the window. Going from four views to one with the lower left
        // active leaves that slot showing.
        m_nSingleViewport = m_nActiveViewport;
    }
    m_bViewChanged = true;
}

// Turns the splitter fractions into pixels, cutting off decimals. With a width of 1000, a fraction
// of 0.5 and a half width of 2, the centre is 500, "after" is 502 and "before" is 498.
void C3dDisplaySystem::ComputeSplitterDimensions(OrlIVec2& vecCentre, OrlIVec2& vecAfter,
                                                 OrlIVec2& vecBefore) const
{
    vecCentre = OrlIVec2(static_cast<int>(static_cast<float>(m_uiWidth) * m_fSplitterX),
                         static_cast<int>(static_cast<float>(m_uiHeight) * m_fSplitterY));
    const int nHalf = m_usSplitterHalfWidth;
    vecAfter = OrlIVec2(vecCentre.x + nHalf, vecCentre.y + nHalf);
    vecBefore = OrlIVec2(vecCentre.x - nHalf, vecCentre.y - nHalf);
}

C3dDisplaySystem::SSplitter C3dDisplaySystem::GetSplitter() const
{
    SSplitter sSplitter;
    ComputeSplitterDimensions(sSplitter.m_vecCentre, sSplitter.m_vecAfter, sSplitter.m_vecBefore);
    return sSplitter;
}

float C3dDisplaySystem::GetSplitterHeight() const
{
    // Only these two layouts have a horizontal splitter; the others get half the window height.
    if (m_eLayout == LAYOUT_FOUR_VIEWS || m_eLayout == LAYOUT_OVER_UNDER)
        return static_cast<float>(GetSplitter().m_vecCentre.y);
    return 0.5f * static_cast<float>(m_uiHeight);
}

// Returns the visible slots with their rectangles as x, y, width and height. In the multi-view
// layouts the upper views start above the splitter's y and the lower ones at 0, so y counts from
// the bottom of the window.
std::vector<C3dDisplaySystem::SViewRect> C3dDisplaySystem::GetLayoutViews(ELayout eLayout) const
{
    const int nW = static_cast<int>(m_uiWidth);
    const int nH = static_cast<int>(m_uiHeight);
    // Handled before the size check, so a single view gets its rectangle even in a tiny window.
    if (eLayout == LAYOUT_ONE_VIEW)
        return {SViewRect{ActiveSlot(), 0, 0, nW, nH}};
    // Too small to divide around a splitter: no views are returned, and callers must cope with an
    // empty list.
    if (m_uiWidth <= 10 || m_uiHeight <= 10)
        return {};
    const SSplitter sSplitter = GetSplitter();
    // One more pixel is left free on either side of the splitter. With the centre at 500, a half
    // width of 2 and a window 1000 wide, the right view starts at 503 and the left one is 497
    // wide, so both have the same width.
    const OrlIVec2 vecA(sSplitter.m_vecAfter.x + 1, sSplitter.m_vecAfter.y + 1);
    const OrlIVec2 vecB(sSplitter.m_vecBefore.x - 1, sSplitter.m_vecBefore.y - 1);
    switch (eLayout)
    {
        case LAYOUT_FOUR_VIEWS:
            return {SViewRect{PT_UPPER_RIGHT, vecA.x, vecA.y, nW - vecA.x, nH - vecA.y},
                    SViewRect{PT_UPPER_LEFT, 0, vecA.y, vecB.x, nH - vecA.y},
                    SViewRect{PT_LOWER_LEFT, 0, 0, vecB.x, vecB.y},
                    SViewRect{PT_LOWER_RIGHT, vecA.x, 0, nW - vecA.x, vecB.y}};
        case LAYOUT_OVER_UNDER:
            return {SViewRect{PT_UPPER_RIGHT, 0, vecA.y, nW, nH - vecA.y},
                    SViewRect{PT_LOWER_RIGHT, 0, 0, nW, vecB.y}};
        case LAYOUT_SIDE_BY_SIDE:
            return {SViewRect{PT_UPPER_RIGHT, vecA.x, 0, nW - vecA.x, nH},
                    SViewRect{PT_UPPER_LEFT, 0, 0, vecB.x, nH}};
        case LAYOUT_ONE_VIEW:
            // Already answered above; the case keeps the switch complete.
            break;
    }
    return {};
}

// --- Settings ---------------------------------------------------------------------------------------------

template <typename Fn>
void C3dDisplaySystem::ForAddressedGrids(Fn fn)
{
    // Without apply-to-all only the active slot's grid is changed. The setters below go through
    // this function, so the choice is made in one place.
    if (!m_bApplyToAll)
    {
        fn(*m_apGrids[ActiveSlot()]);
        return;
    }
    for (auto& pGrid : m_apGrids)
        fn(*pGrid);
}

void C3dDisplaySystem::SetCurrentGridLinesType(OrlGrid::EGridType eType)
{
    ForAddressedGrids([eType](OrlGrid& cGrid) { cGrid.SetType(eType); });
}

void C3dDisplaySystem::SetCurrentGridRendering(bool bRender)
{
    ForAddressedGrids([bRender](OrlGrid& cGrid) { cGrid.EnableRendering(bRender); });
}

bool C3dDisplaySystem::GetCurrentGridRendering() const
{
    // Reads the active slot even when setters address all grids, so the other grids may differ
    // from the answer.
    return m_apGrids[ActiveSlot()]->IsRenderingEnabled();
}

void C3dDisplaySystem::SetCurrentSnapsPerTick(int nSpacing)
{
    ForAddressedGrids([nSpacing](OrlGrid& cGrid) { cGrid.SetSpacing(nSpacing); });
}

// A grid takes the on/off state and the units of a snap in one call, so the half that is not given
// is read from the active grid and written back with the new one. With apply-to-all, that half
// reaches the other grids too: if the active grid is off at 1.0 and another is at 5.0, switching
// on sets both to on at 1.0.
void C3dDisplaySystem::SetCurrentSnap(void (OrlGrid::*fnGet)(bool&, float&) const,
                                      void (OrlGrid::*fnSet)(bool, float), std::optional<bool> oOn,
                                      std::optional<float> oUnits)
{
    bool bWasOn = false;
    float fWasUnits = 0.0f;
    (m_apGrids[ActiveSlot()].get()->*fnGet)(bWasOn, fWasUnits);
    const bool bOn = oOn.value_or(bWasOn);
    const float fUnits = oUnits.value_or(fWasUnits);
    ForAddressedGrids([fnSet, bOn, fUnits](OrlGrid& cGrid) { (cGrid.*fnSet)(bOn, fUnits); });
}

void C3dDisplaySystem::SetCurrentTransSnap(bool bOn)
{
    SetCurrentSnap(&OrlGrid::GetTransUnits, &OrlGrid::SetTransSnap, bOn, std::nullopt);
}

void C3dDisplaySystem::SetCurrentTransSnapUnits(float fUnits)
{
    // nullopt stands for "leave as it is", so changing the units does not switch snapping on.
    SetCurrentSnap(&OrlGrid::GetTransUnits, &OrlGrid::SetTransSnap, std::nullopt, fUnits);
}

void C3dDisplaySystem::SetCurrentRotSnap(bool bOn)
{
    SetCurrentSnap(&OrlGrid::GetRotUnits, &OrlGrid::SetRotSnap, bOn, std::nullopt);
}

void C3dDisplaySystem::SetCurrentRotSnapUnits(float fUnits)
{
    SetCurrentSnap(&OrlGrid::GetRotUnits, &OrlGrid::SetRotSnap, std::nullopt, fUnits);
}

void C3dDisplaySystem::SetCurrentScaleSnap(bool bOn)
{
    SetCurrentSnap(&OrlGrid::GetScaleUnits, &OrlGrid::SetScaleSnap, bOn, std::nullopt);
}

void C3dDisplaySystem::SetCurrentScaleSnapUnits(float fUnits)
{
    SetCurrentSnap(&OrlGrid::GetScaleUnits, &OrlGrid::SetScaleSnap, std::nullopt, fUnits);
}

// Copies the active grid's snap values into m_sSnap. This is a snapshot: it has to be taken again
// after the active slot or its grid settings change.
void C3dDisplaySystem::UpdateSnapSettings()
{
    const OrlGrid& cGrid = *m_apGrids[ActiveSlot()];
    cGrid.GetTransUnits(m_sSnap.m_bTransOn, m_sSnap.m_fTransUnits);
    cGrid.GetRotUnits(m_sSnap.m_bRotOn, m_sSnap.m_fRotUnits);
    cGrid.GetScaleUnits(m_sSnap.m_bScaleOn, m_sSnap.m_fScaleUnits);
}

void C3dDisplaySystem::SetGridLinesColor(const OrlVec4& vecColor)
{
    // Colours every grid whatever m_bApplyToAll says, unlike the setters above.
    for (auto& pGrid : m_apGrids)
        pGrid->SetGridColor(vecColor);
}

void C3dDisplaySystem::SetBackgroundColor(const OrlVec4& vecColor)
{
    m_cBackgroundColor = vecColor;
    const float afColor[4] = {vecColor.x, vecColor.y, vecColor.z, vecColor.w};
    // The four components go into consecutive entries of the global shader constants, in the order
    // x, y, z, w. That array is shared, so the last colour set applies to whoever reads it.
    for (int i = 0; i < 4; ++i)
        g_cShaderConstants[CShaderConstants::c_nBackgroundColor + i] = afColor[i];
}

void C3dDisplaySystem::SetRender3dIcons(OrlCameraDescription::E3dIconStyle eStyle)
{
    m_e3dIconStyle = eStyle;
    Set3dIconStates();
}

void C3dDisplaySystem::Set3dIconScale(float fScale)
{
    m_f3dIconScale = fScale;
    Set3dIconStates();
}

void C3dDisplaySystem::Set3dIconStates()
{
    for (auto& pRecord : m_apCameraDescriptions)
    {
        pRecord->m_e3dIconStyle = m_e3dIconStyle;
        pRecord->m_f3dIconScale = m_f3dIconScale;
        // The icon size grows with the scene through the far distance. A far clip of 1200 and a
        // scale of 1 give 12, and a scale of 0.5 gives 6.
        pRecord->m_f3dIconSize = m_fFarClip * 0.01f * m_f3dIconScale;
    }
}

void C3dDisplaySystem::UpdateClippingPlanes()
{
    for (auto& pRecord : m_apCameraDescriptions)
    {
        // Automatic mode applies the user's scale factors to the computed distances, leaving
        // m_fNearClip and m_fFarClip untouched so that repeated calls do not add up. Manual mode
        // uses its own two values as they are.
        if (m_bAutomaticClipping)
        {
            pRecord->m_fNearPlane = m_fNearClip * m_fNearScale;
            pRecord->m_fFarPlane = m_fFarClip * m_fFarScale;
        }
        else
        {
            pRecord->m_fNearPlane = m_fManualNear;
            pRecord->m_fFarPlane = m_fManualFar;
        }
    }
}

void C3dDisplaySystem::ComputeClippingPlanes()
{
    // An empty scene has no size to derive planes from, so the previous extents and distances stay
    // in use.
    if (m_vObjects.empty())
        return;
    m_cExtents = ComputeExtents();
    const float fDiagonal = (m_cExtents.m_vecMax - m_cExtents.m_vecMin).Length();
    // Both distances follow the diagonal of the bounding box, which fixes their ratio at 12000. A
    // diagonal of 50 gives a near plane of 0.05 and a far plane of 600.
    m_fNearClip = 0.001f * fDiagonal;
    m_fFarClip = 12.0f * fDiagonal;
    UpdateClippingPlanes();
}

// --- Queries ----------------------------------------------------------------------------------------------

OrlCameraDescription* C3dDisplaySystem::GetCurrentCameraDescription() const
{
    return m_apCameraDescriptions[ActiveSlot()].get();
}

CProjection::EType C3dDisplaySystem::GetCurrentProjectionType() const
{
    return m_apProjections[ActiveSlot()]->GetType();
}

Orl3dCamera* C3dDisplaySystem::GetActiveViewportCamera() const
{
    return m_apProjections[ActiveSlot()]->GetCamera();
}

Orl3dCamera* C3dDisplaySystem::GetActiveViewportCameraIfPerspective() const
{
    const CProjection& cProjection = *m_apProjections[ActiveSlot()];
    // Plane views, camera objects and scene cameras give null here, so callers must check;
    // GetActiveViewportCamera makes no such distinction by type.
    return cProjection.GetType() == CProjection::PERSPECTIVE ? cProjection.GetCamera() : nullptr;
}

// --- Persistence ------------------------------------------------------------------------------------------

void C3dDisplaySystem::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
        return;
    // Saves the distances before scaling, since the scale is applied again in
    // UpdateClippingPlanes.
    pXml->WriteFloat("Near_Clip", m_fNearClip);
    pXml->WriteFloat("Far_Clip", m_fFarClip);
    if (pXml->AddAndMoveToChildNode("Projection_Types"))
    {
        // Types are stored as plain integers, which makes the numeric values of CProjection::EType
        // part of the document format.
        for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
            pXml->WriteInt(c_apszTypeNames[nSlot], static_cast<int>(m_apProjections[nSlot]->GetType()));
        // Each child node entered must be left again, or the nodes that follow would end up nested
        // inside it.
        pXml->MoveToParent();
    }
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        if (pXml->AddAndMoveToChildNode(c_apszGridNames[nSlot]))
        {
            m_apGrids[nSlot]->Save(pXml);
            pXml->MoveToParent();
        }
    }
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        if (pXml->AddAndMoveToChildNode(c_apszProjectionNames[nSlot]))
        {
            m_apProjections[nSlot]->Save(pXml);
            pXml->MoveToParent();
        }
    }
    pXml->WriteInt("Current_Projection", m_nActiveViewport);
}

void C3dDisplaySystem::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
        return;
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;

    // Clip planes: each must be a finite positive number and near must lie before far.
    float fNear = 0.1f;
    float fFar = 100.0f;
    // A missing value keeps its default without being an error. The pair is still checked
    // together: a stored near of 200 with no far fails, because 200 is not below the default 100.
    const EStored eNear = ReadStoredFloat(*pXml, "Near_Clip", fNear);
    const EStored eFar = ReadStoredFloat(*pXml, "Far_Clip", fFar);
    if (eNear == EStored::NOT_A_NUMBER || eFar == EStored::NOT_A_NUMBER || !(fNear > 0.0f) ||
        !(fFar > 0.0f) || !(fNear < fFar))
    {
        ReportError(
            OrlFormatString("The stored clip planes (\"Near_Clip\" %s, \"Far_Clip\" %s) cannot be used; the "
                            "defaults 0.1 and 100 are kept.\n",
                            pXml->ReadString("Near_Clip", "missing").c_str(),
                            pXml->ReadString("Far_Clip", "missing").c_str()));
        // Both are reset even if just one was bad, because the good one may not fit with the
        // other's default.
        fNear = 0.1f;
        fFar = 100.0f;
    }
    m_fNearClip = fNear;
    m_fFarClip = fFar;

    const bool bUndoing = pApp != nullptr && pApp->IsUndoing();
    // During an undo the projections are kept and not replaced by type, though their settings are
    // still loaded further down.
    if (!bUndoing)
    {
        if (pXml->MoveToChildNode("Projection_Types"))
        {
            int anTypes[PT_COUNT];
            for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
            {
                // Preset because ReadStoredInt leaves the value alone when the entry is missing or
                // unreadable.
                anTypes[nSlot] = c_aeDefaultTypes[nSlot];
                if (ReadStoredInt(*pXml, c_apszTypeNames[nSlot], anTypes[nSlot]) == EStored::NOT_A_NUMBER)
                {
                    ReportError(OrlFormatString("The stored projection type \"%s\" is not a number; the view "
                                                "keeps type %d.\n",
                                                c_apszTypeNames[nSlot],
                                                static_cast<int>(c_aeDefaultTypes[nSlot])));
                }
            }
            pXml->MoveToParent();
            // The types are applied after all of them are read and the cursor is back at the
            // parent. This has to precede the loading of the projection nodes, so that each node
            // is read by a projection of the chosen type.
            for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
                ChangeProjection(static_cast<EProjectionType>(nSlot),
                                 static_cast<CProjection::EType>(anTypes[nSlot]));
        }
        else
        {
            ReportError("Failed to locate node 'Projection_Types'\n");
        }
    }

    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        // A missing grid node is reported, and the grid keeps its current settings.
        if (pXml->MoveToChildNode(c_apszGridNames[nSlot]))
        {
            m_apGrids[nSlot]->Load(pXml);
            pXml->MoveToParent();
        }
        else
        {
            ReportError(OrlFormatString("Failed to locate node '%s'\n", c_apszGridNames[nSlot]));
        }
    }

    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        if (pXml->MoveToChildNode(c_apszProjectionNames[nSlot]))
        {
            // The result is held until the cursor has returned to the parent. A projection that
            // refuses its stored data is then replaced by a perspective view.
            const bool bTaken = m_apProjections[nSlot]->Load(pXml);
            pXml->MoveToParent();
            if (!bTaken)
                ChangeProjection(static_cast<EProjectionType>(nSlot), CProjection::PERSPECTIVE);
        }
        else
        {
            ReportError(OrlFormatString("Failed to locate node '%s'\n", c_apszProjectionNames[nSlot]));
        }
    }

    // A document without this entry makes the upper right view active, with no message.
    int nCurrent = PT_UPPER_RIGHT;
    const EStored eCurrent = ReadStoredInt(*pXml, "Current_Projection", nCurrent);
    // Numbers that name no slot, such as 4 or -1, are reported and replaced like text that is no
    // number.
    if (eCurrent == EStored::NOT_A_NUMBER || nCurrent < 0 || nCurrent >= PT_COUNT)
    {
        ReportError(OrlFormatString("The stored \"Current_Projection\" (%s) names no view; view %d is made "
                                    "active.\n",
                                    pXml->ReadString("Current_Projection", std::string()).c_str(),
                                    static_cast<int>(PT_UPPER_RIGHT)));
        nCurrent = PT_UPPER_RIGHT;
    }
    m_nActiveViewport = nCurrent;
    // Set along with the active slot so that the single-view layout shows the loaded view and not
    // the one used before.
    m_nSingleViewport = nCurrent;
}
