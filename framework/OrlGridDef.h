#pragma once
// OrlGridDef: the implementation object of an OrlGrid, created and deleted with it. It holds the grid's
// settings, its boxes and the stack of previous views, and does the view arithmetic (OrlGridDef.cpp) and
// the drawing (OrlGridDraw.cpp).
//
// Every proposed view goes through RestrictView and every set or loaded one through IsValidView, which
// refuse a box that is not valid, so that the view box never makes a pixel conversion divide by zero. The lattice is computed by LatticeCoordinates,
// which bounds its count before it loops.
//
// Threading: GUI thread only; the reticle's turning angle is shared by every grid without a lock.

#include "framework/OrlGrid.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <vector>

class OrlGridDef
{
public:
    // pOwner: the public grid (not owned).
    explicit OrlGridDef(OrlGrid* pOwner);
    // Every member but the owner and the view stack.
    OrlGridDef(OrlGrid* pOwner, const OrlGridDef& cSource);
    virtual ~OrlGridDef();
    OrlGridDef(const OrlGridDef&) = delete;
    OrlGridDef& operator=(const OrlGridDef&) = delete;
    // Every member but the owner and the view stack, which stays as it is.
    void CopySettings(const OrlGridDef& cSource);

    // A box the view can take: no value NaN or infinite, min strictly below max in x and y, and a finite
    // width and height.
    static bool IsValidView(const OrlBox2& cBox);
    // The lattice coordinates of one axis over [fMin, fMax]: the multiples of fStep from the first one
    // above fMin (at fMin itself when fMin is a negative multiple) while they are at most fMax. False,
    // with vOut empty, when the step is not a positive number, an end is not finite, or the axis would
    // get more than OrlGrid::c_nMaxLinesPerAxis coordinates.
    static bool LatticeCoordinates(float fMin, float fMax, float fStep, std::vector<float>& vOut);
    // Grows the box about its centre to height / width = fRatio (never shrinks it); false, with the box
    // put back, when the result would not be valid.
    static bool GrowToAspect(OrlBox2& cBox, float fRatio);

    OrlGrid* GetOwner() const { return m_pOwner; }

    // Settings.
    void SetType(OrlGrid::EGridType eType) { m_eGridType = eType; }
    OrlGrid::EGridType GetType() const { return m_eGridType; }
    void SetDensity(float fDensity);
    float GetDensity() const { return m_fDensity; }
    void SetUnits(float fUnits);
    float GetUnits() const { return m_fUnits; }
    void SetSpacing(int nSpacing);
    int GetSpacing() const { return m_nSpacing; }
    float GetGridDensity() const { return m_fGridDensity; }
    void SetUnitsScale(float fScale);
    float GetUnitsScale() const { return m_fUnitsScale; }
    void SetGridColor(const OrlVec4& vecColor) { m_vecGridColor = vecColor; }
    const OrlVec4& GetGridColor() const { return m_vecGridColor; }
    void SetTransSnap(bool bOn, float fStep);
    void SetRotSnap(bool bOn, float fDegrees);
    void SetScaleSnap(bool bOn, float fStep);
    void GetTransUnits(bool& bOn, float& fStep) const;
    void GetRotUnits(bool& bOn, float& fDegrees) const;
    void GetScaleUnits(bool& bOn, float& fStep) const;
    void SetClippingPlanes(float fNear, float fFar);
    void GetClippingPlanes(float& fNear, float& fFar) const;
    void SetZoomThreshold(float fThreshold) { m_fZoomThreshhold = fThreshold; }
    float GetZoomThreshold() const { return m_fZoomThreshhold; }
    void EnableRendering(bool bEnable) { m_bEnableRendering = bEnable; }
    bool IsRenderingEnabled() const { return m_bEnableRendering; }
    void SetCuttingAllowed(bool bAllowed) { m_bCuttingAllowed = bAllowed; }
    bool IsCuttingAllowed() const { return m_bCuttingAllowed; }
    void SetDragging(OrlGrid::EDragType eType) { m_eDragging = eType; }
    OrlGrid::EDragType GetDragging() const { return m_eDragging; }

    // View.
    void New();
    const OrlBox2& GetCurrentView() const { return m_cView; }
    void SetCurrentView(const OrlBox2& cView);
    void SetMapDimensions(int nWidth, int nHeight);
    void SetViewport();
    void Setup();
    float GetSinglePixelScale() const;
    void GetCoordinates(int nX, int nY, OrlVec2& vecOut) const;
    void GetWindowCoordinates(const OrlVec2& vecPoint, int& nX, int& nY) const;
    void GetProjectionInfo(OrlVec2& vecOrigin, OrlVec2& vecSize) const;
    void CalcAspectRatio();
    void AdjustAspectRatio();
    void PanGrid(int nDx, int nDy);
    void CursorZoom(int nDx, int nDy);
    void ZoomAll(const OrlBox2& cBox);
    void ZoomTo(const OrlBox2& cBox, float fA, float fB);
    void PushView();
    void PopView();
    bool ZoomPreviousPossible() const { return !m_vViewStack.empty(); }
    void MoveGrid();
    void GoToAnchor();

    // Mouse and rubber band.
    void SetMouseCoordinates(int nX, int nY);
    const OrlVec2& GetMouseCoordinates() const { return m_vecMouse; }
    void GetSnapPoint(OrlVec2& vecOut, bool bNoSnap) const;
    void GetClosestSnapPoint(OrlVec2& vecPoint) const;
    void SetAnchor(int nX, int nY);
    void SetZoomStart(int nX, int nY, OrlGrid::EDragType eType);
    void UpdateZoomPosition(int nX, int nY);
    bool InitiateZoom(int nX, int nY, OrlBox2* pOut);

    // Drawing (OrlGridDraw.cpp).
    void Draw();
    void Draw3D();
    void DrawOverlay(bool bActive, bool bIndexed);
    void DrawReticle(float fX, float fY, float fScaleX, float fScaleY, bool bIndexed);
    void DrawSnapCrossHairs(bool bIndexed);

    virtual bool Save(OrlXMLInterface* pXml);
    virtual bool Load(OrlXMLInterface* pXml);

    void SetMoving(bool bMoving) { m_bMoving = bMoving; }
    bool GetMoving() const { return m_bMoving; }
    int GetInMotion() const { return m_nInMotion; }
    void SetInserting(bool bInserting) { m_bInserting = bInserting; }
    bool GetInserting() const { return m_bInserting; }
    void Cancel() { m_bInserting = false; }
    void SetMode(int /*nMode*/) { Cancel(); }

private:
    void UpdateGridDensity();
    // Makes the box the view when it is valid, widened to the zoom threshold first; a widened view is
    // then aspect corrected. False, with the view unchanged, for a box that is not valid.
    bool RestrictView(OrlBox2 cBox);
    // ZoomAll and ZoomTo: the box with ten of its pixels' margin (and fExtraY more above and below) is
    // restricted and aspect corrected into the target, which the view then moves to.
    void ZoomToBox(const OrlBox2& cBox, float fExtraY, bool bEmptyStack);
    // The pattern of the grid type over the view box, or nothing when the lattice is out of bounds.
    void DrawPattern() const;
    void DrawAxes(bool bX, bool bY) const;

    // The angle of the reticle, turning by 3 degrees a call.
    static float m_fReticleAngle;

    OrlGrid* m_pOwner;
    OrlBox2 m_cView{OrlVec2(-50.0f, -50.0f), OrlVec2(50.0f, 50.0f)};
    OrlBox2 m_cTarget;
    OrlBox2 m_cOriginal;
    // In pixels: the start corner in the minimum, the current corner in the maximum (not ordered).
    OrlBox2 m_cZoom;
    float m_fDensity = 1.0f;
    float m_fUnits = 1.0f;
    float m_fGridDensity = 1.0f;
    OrlVec2 m_vecMouse;
    OrlVec2 m_vecAnchor;
    int m_nSpacing = 1;
    int m_nMapWidth = 0;
    int m_nMapHeight = 0;
    OrlGrid::EDragType m_eDragging = OrlGrid::DRAG_NONE;
    OrlGrid::EGridType m_eGridType = OrlGrid::GRID_LINES;
    OrlVec4 m_vecGridColor{0.4f, 0.4f, 0.4f, 1.0f};
    bool m_bTransSnap = false;
    bool m_bRotSnap = false;
    bool m_bScaleSnap = false;
    float m_fRotUnits = 15.0f;
    float m_fScaleUnits = 0.5f;
    float m_fNearClip = -100.0f;
    float m_fFarClip = 100.0f;
    float m_fUnitsScale = 1.0f;
    float m_fZoomThreshhold = 1.0f;
    std::vector<OrlBox2> m_vViewStack;
    bool m_bEnableRendering = true;
    bool m_bCuttingAllowed = true;
    bool m_bMoving = false;
    bool m_bInserting = false;
    int m_nInMotion = 0;
};
