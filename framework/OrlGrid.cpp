/*
 * Puts a thin shell around an OrlGridDef that each grid creates for itself and holds in m_pDef.
 * The member functions after the destructor pass their arguments to the function of the same name
 * there and hand back its result, without checking ranges or pointers on the way, so limits and
 * side effects have to be looked up in OrlGridDef. Copying transfers settings between two such
 * objects and never shares one. AdjustAspect at the end stands apart: it is a free function that
 * works on its arguments alone and widens a box to the shape of a window.
 */
#include "framework/OrlGrid.h"

#include "framework/OrlGridDef.h"

// The new object is given this grid's address, which ties it to this one OrlGrid; handing it over
// to another grid would leave it with the wrong address.
OrlGrid::OrlGrid() : m_pDef(std::make_unique<OrlGridDef>(this)) {}

// Builds a second OrlGridDef from the source's, again with this grid's own address, so later
// changes to one grid do not go through the other's m_pDef.
OrlGrid::OrlGrid(const OrlGrid& cSource) : m_pDef(std::make_unique<OrlGridDef>(this, *cSource.m_pDef)) {}

OrlGrid& OrlGrid::operator=(const OrlGrid& cSource)
{
    // Assignment keeps the existing OrlGridDef and copies into it, so m_pDef and the grid address
    // given at construction stay valid. Assigning a grid to itself does nothing.
    if (this != &cSource)
        m_pDef->CopySettings(*cSource.m_pDef);
    return *this;
}

// Defaulted in this file because destroying the held object needs the full definition of
// OrlGridDef, which is included above.
OrlGrid::~OrlGrid() = default;

void OrlGrid::SetType(EGridType eType)
{
    m_pDef->SetType(eType);
}

// In this and the other const functions, const protects the pointer m_pDef but not the object
// behind it: the compiler would not object if a getter called something that changes the settings.
OrlGrid::EGridType OrlGrid::GetType() const
{
    return m_pDef->GetType();
}

void OrlGrid::SetDensity(float fDensity)
{
    m_pDef->SetDensity(fDensity);
}

float OrlGrid::GetDensity() const
{
    return m_pDef->GetDensity();
}

void OrlGrid::SetUnits(float fUnits)
{
    m_pDef->SetUnits(fUnits);
}

float OrlGrid::GetUnits() const
{
    return m_pDef->GetUnits();
}

void OrlGrid::SetSpacing(int nSpacing)
{
    m_pDef->SetSpacing(nSpacing);
}

int OrlGrid::GetSpacing() const
{
    return m_pDef->GetSpacing();
}

float OrlGrid::GetGridDensity() const
{
    return m_pDef->GetGridDensity();
}

void OrlGrid::SetUnitsScale(float fScale)
{
    m_pDef->SetUnitsScale(fScale);
}

float OrlGrid::GetUnitsScale() const
{
    return m_pDef->GetUnitsScale();
}

void OrlGrid::SetGridColor(const OrlVec4& vecColor)
{
    m_pDef->SetGridColor(vecColor);
}

OrlVec4 OrlGrid::GetGridColor() const
{
    return m_pDef->GetGridColor();
}

void OrlGrid::SetTransSnap(bool bOn, float fStep)
{
    m_pDef->SetTransSnap(bOn, fStep);
}

void OrlGrid::SetRotSnap(bool bOn, float fDegrees)
{
    m_pDef->SetRotSnap(bOn, fDegrees);
}

void OrlGrid::SetScaleSnap(bool bOn, float fStep)
{
    m_pDef->SetScaleSnap(bOn, fStep);
}

void OrlGrid::GetTransUnits(bool& bOn, float& fStep) const
{
    m_pDef->GetTransUnits(bOn, fStep);
}

void OrlGrid::GetRotUnits(bool& bOn, float& fDegrees) const
{
    m_pDef->GetRotUnits(bOn, fDegrees);
}

void OrlGrid::GetScaleUnits(bool& bOn, float& fStep) const
{
    m_pDef->GetScaleUnits(bOn, fStep);
}

void OrlGrid::SetClippingPlanes(float fNear, float fFar)
{
    m_pDef->SetClippingPlanes(fNear, fFar);
}

void OrlGrid::GetClippingPlanes(float& fNear, float& fFar) const
{
    m_pDef->GetClippingPlanes(fNear, fFar);
}

void OrlGrid::SetZoomThreshold(float fThreshold)
{
    m_pDef->SetZoomThreshold(fThreshold);
}

float OrlGrid::GetZoomThreshold() const
{
    return m_pDef->GetZoomThreshold();
}

void OrlGrid::EnableRendering(bool bEnable)
{
    m_pDef->EnableRendering(bEnable);
}

bool OrlGrid::IsRenderingEnabled() const
{
    return m_pDef->IsRenderingEnabled();
}

void OrlGrid::SetCuttingAllowed(bool bAllowed)
{
    m_pDef->SetCuttingAllowed(bAllowed);
}

bool OrlGrid::IsCuttingAllowed() const
{
    return m_pDef->IsCuttingAllowed();
}

void OrlGrid::SetDragging(EDragType eType)
{
    m_pDef->SetDragging(eType);
}

OrlGrid::EDragType OrlGrid::GetDragging() const
{
    return m_pDef->GetDragging();
}

void OrlGrid::New()
{
    m_pDef->New();
}

OrlBox2 OrlGrid::GetCurrentView() const
{
    return m_pDef->GetCurrentView();
}

void OrlGrid::SetCurrentView(const OrlBox2& cView)
{
    m_pDef->SetCurrentView(cView);
}

void OrlGrid::SetMapDimensions(int nWidth, int nHeight)
{
    m_pDef->SetMapDimensions(nWidth, nHeight);
}

void OrlGrid::SetViewport()
{
    m_pDef->SetViewport();
}

void OrlGrid::Setup()
{
    m_pDef->Setup();
}

float OrlGrid::GetSinglePixelScale() const
{
    return m_pDef->GetSinglePixelScale();
}

void OrlGrid::GetCoordinates(int nX, int nY, OrlVec2& vecOut) const
{
    m_pDef->GetCoordinates(nX, nY, vecOut);
}

void OrlGrid::GetWindowCoordinates(const OrlVec2& vecPoint, int& nX, int& nY) const
{
    m_pDef->GetWindowCoordinates(vecPoint, nX, nY);
}

void OrlGrid::GetProjectionInfo(OrlVec2& vecOrigin, OrlVec2& vecSize) const
{
    m_pDef->GetProjectionInfo(vecOrigin, vecSize);
}

void OrlGrid::CalcAspectRatio()
{
    m_pDef->CalcAspectRatio();
}

void OrlGrid::AdjustAspectRatio()
{
    m_pDef->AdjustAspectRatio();
}

void OrlGrid::PanGrid(int nDx, int nDy)
{
    m_pDef->PanGrid(nDx, nDy);
}

void OrlGrid::CursorZoom(int nDx, int nDy)
{
    m_pDef->CursorZoom(nDx, nDy);
}

void OrlGrid::ZoomAll(const OrlBox2& cBox)
{
    m_pDef->ZoomAll(cBox);
}

// fA and fB have the same type, so swapping them would compile without a warning; keep their
// order.
void OrlGrid::ZoomTo(const OrlBox2& cBox, float fA, float fB)
{
    m_pDef->ZoomTo(cBox, fA, fB);
}

void OrlGrid::PushView()
{
    m_pDef->PushView();
}

void OrlGrid::PopView()
{
    m_pDef->PopView();
}

bool OrlGrid::ZoomPreviousPossible() const
{
    return m_pDef->ZoomPreviousPossible();
}

void OrlGrid::MoveGrid()
{
    m_pDef->MoveGrid();
}

void OrlGrid::GoToAnchor()
{
    m_pDef->GoToAnchor();
}

void OrlGrid::SetMouseCoordinates(int nX, int nY)
{
    m_pDef->SetMouseCoordinates(nX, nY);
}

void OrlGrid::GetMouseCoordinates(OrlVec2& vecOut) const
{
    // Here the result comes back as a return value and is assigned, so vecOut is overwritten on
    // every call.
    vecOut = m_pDef->GetMouseCoordinates();
}

void OrlGrid::GetSnapPoint(OrlVec2& vecOut, bool bNoSnap) const
{
    m_pDef->GetSnapPoint(vecOut, bNoSnap);
}

void OrlGrid::GetClosestSnapPoint(OrlVec2& vecPoint) const
{
    m_pDef->GetClosestSnapPoint(vecPoint);
}

void OrlGrid::SetAnchor(int nX, int nY)
{
    m_pDef->SetAnchor(nX, nY);
}

void OrlGrid::SetZoomStart(int nX, int nY, EDragType eType)
{
    m_pDef->SetZoomStart(nX, nY, eType);
}

void OrlGrid::UpdateZoomPosition(int nX, int nY)
{
    m_pDef->UpdateZoomPosition(nX, nY);
}

// A null pOut is passed on as it is; the return value is likewise the one OrlGridDef gives.
bool OrlGrid::InitiateZoom(int nX, int nY, OrlBox2* pOut)
{
    return m_pDef->InitiateZoom(nX, nY, pOut);
}

void OrlGrid::Draw()
{
    m_pDef->Draw();
}

void OrlGrid::Draw3D()
{
    m_pDef->Draw3D();
}

void OrlGrid::DrawOverlay(bool bActive, bool bIndexed)
{
    m_pDef->DrawOverlay(bActive, bIndexed);
}

void OrlGrid::DrawReticle(float fX, float fY, float fScaleX, float fScaleY, bool bIndexed)
{
    m_pDef->DrawReticle(fX, fY, fScaleX, fScaleY, bIndexed);
}

void OrlGrid::DrawSnapCrossHairs(bool bIndexed)
{
    m_pDef->DrawSnapCrossHairs(bIndexed);
}

bool OrlGrid::Save(OrlXMLInterface* pXml)
{
    return m_pDef->Save(pXml);
}

bool OrlGrid::Load(OrlXMLInterface* pXml)
{
    return m_pDef->Load(pXml);
}

void OrlGrid::SetMoving(bool bMoving)
{
    m_pDef->SetMoving(bMoving);
}

bool OrlGrid::GetMoving() const
{
    return m_pDef->GetMoving();
}

int OrlGrid::GetInMotion() const
{
    return m_pDef->GetInMotion();
}

void OrlGrid::SetInserting(bool bInserting)
{
    m_pDef->SetInserting(bInserting);
}

bool OrlGrid::GetInserting() const
{
    return m_pDef->GetInserting();
}

void OrlGrid::Cancel()
{
    m_pDef->Cancel();
}

void OrlGrid::SetMode(int nMode)
{
    m_pDef->SetMode(nMode);
}

// Grows the box about its centre, along one axis only, until height over width equals that of the
// window; it never shrinks, so the whole input box stays inside the result.
void AdjustAspect(int nWidth, int nHeight, const OrlVec2& vecMin, const OrlVec2& vecMax, OrlVec2& vecNewMin,
                  OrlVec2& vecNewMax)
{
    vecNewMin = vecMin;
    vecNewMax = vecMax;
    // Both extents are taken before any padding, so a caller may pass the same vectors as input
    // and output, minimum for minimum and maximum for maximum.
    const float fWidth = vecMax.x - vecMin.x;
    const float fHeight = vecMax.y - vecMin.y;
    // An empty window or box has no usable ratio and would lead to a division by zero below, so
    // the box is returned unchanged. Written as !(x > 0), the test also catches NaN and inverted
    // boxes.
    if (nWidth <= 0 || nHeight <= 0 || !(fWidth > 0.0f) || !(fHeight > 0.0f))
        return;
    const float fRatio = static_cast<float>(nHeight) / static_cast<float>(nWidth);
    if (fHeight / fWidth < fRatio)
    {
        // Box too flat: a 100 by 200 window gives ratio 2, so a 10 by 10 box needs height 20; fPad
        // is 5 and y runs from -5 to 15 instead of 0 to 10.
        const float fPad = 0.5f * (fWidth * fRatio - fHeight);
        vecNewMin.y -= fPad;
        vecNewMax.y += fPad;
    }
    else
    {
        // Box too tall or already matching: a 200 by 100 window gives ratio 0.5, so a 10 by 10 box
        // needs width 20 and gets 5 on each side. With equal ratios the padding is zero, apart
        // from rounding.
        const float fPad = 0.5f * (fHeight / fRatio - fWidth);
        vecNewMin.x -= fPad;
        vecNewMax.x += fPad;
    }
}
