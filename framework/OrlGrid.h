#pragma once
// OrlGrid: the per-view grid and 2D view box that every viewport of the program owns. It draws a
// reference grid (lines, points or small crosses and the two axes through the origin), either as a flat
// 2D view of its own box or as a ground grid in the z = 0 plane of a 3D view; it keeps the view's
// snapping settings (translation snap on the grid, rotation and scale increments) and snaps mouse
// positions; and for orthographic and 2D views it is the camera: a view box in world units mapped onto
// the viewport's pixels, with panning, cursor zoom, rubber-band zoom and selection rectangles, zoom to a
// box with a margin, a minimum view size, aspect correction and a stack of previous views.
//
// A thin public class over an owned implementation object (OrlGridDef); every operation forwards to it.
// Pixel positions have their origin at the lower-left corner of the viewport, y growing upwards.
//
// Contracts kept whatever the input:
// - the view box is always valid (finite, strictly increasing in x and y): a proposed, set or loaded box
//   that is not is refused and the previous view stays;
// - a line step or snap step that is not a positive number, and a view that would put more than
//   c_nMaxLinesPerAxis lattice lines on an axis, draw no pattern (the axes stay) and snap nothing, so that
//   no drawing loop depends on the step's value.
//
// Threading: GUI thread only; the drawing operations need a current OpenGL context.

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <memory>

class OrlGridDef;
class OrlXMLInterface;

class OrlGrid
{
public:
    enum EGridType : int
    {
        GRID_LINES = 0,
        GRID_POINTS = 1,
        GRID_CROSSES = 2
    };

    // The rubber band: none, a zoom rectangle (drawn red) or a selection rectangle (drawn yellow).
    enum EDragType : int
    {
        DRAG_NONE = 0,
        DRAG_ZOOM = 1,
        DRAG_SELECT = 2
    };

    // The most lattice lines (or lattice columns and rows of points and crosses) drawn on one axis; a
    // finer lattice over the view draws no pattern.
    static constexpr int c_nMaxLinesPerAxis = 10000;
    // The most lattice points (points or crosses) drawn at once.
    static constexpr long long c_nMaxLatticePoints = 1000000;

    // View (-50, -50)-(50, 50), steps 1, lines, grey (0.4, 0.4, 0.4, 1), no map size yet.
    OrlGrid();
    // Copies every setting and box; the copy starts with an empty view stack.
    OrlGrid(const OrlGrid& cSource);
    OrlGrid& operator=(const OrlGrid& cSource);
    virtual ~OrlGrid();

    // Settings. The line step is density x units x spacing, recomputed by each of their setters; the
    // snap step is density x units.
    void SetType(EGridType eType);
    EGridType GetType() const;
    void SetDensity(float fDensity);
    float GetDensity() const;
    void SetUnits(float fUnits);
    float GetUnits() const;
    void SetSpacing(int nSpacing);
    int GetSpacing() const;
    // The line step.
    float GetGridDensity() const;
    // Multiplies the density by the factor (repeated calls compound) and keeps the factor.
    void SetUnitsScale(float fScale);
    float GetUnitsScale() const;
    void SetGridColor(const OrlVec4& vecColor);
    OrlVec4 GetGridColor() const;
    // The translation increment is the density itself.
    void SetTransSnap(bool bOn, float fStep);
    void SetRotSnap(bool bOn, float fDegrees);
    void SetScaleSnap(bool bOn, float fStep);
    void GetTransUnits(bool& bOn, float& fStep) const;
    void GetRotUnits(bool& bOn, float& fDegrees) const;
    void GetScaleUnits(bool& bOn, float& fStep) const;
    // Depth range of the 2D projection.
    void SetClippingPlanes(float fNear, float fFar);
    void GetClippingPlanes(float& fNear, float& fFar) const;
    // The smallest width and height of the view box.
    void SetZoomThreshold(float fThreshold);
    float GetZoomThreshold() const;
    void EnableRendering(bool bEnable);
    bool IsRenderingEnabled() const;
    // Whether a crossing selection rectangle is shown stippled.
    void SetCuttingAllowed(bool bAllowed);
    bool IsCuttingAllowed() const;
    void SetDragging(EDragType eType);
    EDragType GetDragging() const;

    // View. New sets the view to (-10, -10)-(10, 10). SetCurrentView takes the box as it is, without
    // the size restriction or aspect correction, when it is valid, and otherwise keeps the view.
    void New();
    OrlBox2 GetCurrentView() const;
    void SetCurrentView(const OrlBox2& cView);
    void SetMapDimensions(int nWidth, int nHeight);
    // The GL viewport of the map (OrlDisplaySystem::SetViewport), the projection onto the view box.
    void SetViewport();
    void Setup();
    // World units per pixel across; infinite while the map has no width.
    float GetSinglePixelScale() const;
    // The world position of a pixel; the box minimum while the map has no size.
    void GetCoordinates(int nX, int nY, OrlVec2& vecOut) const;
    // The pixel of a world position, truncated towards zero and held within the range of int.
    void GetWindowCoordinates(const OrlVec2& vecPoint, int& nX, int& nY) const;
    void GetProjectionInfo(OrlVec2& vecOrigin, OrlVec2& vecSize) const;
    // Grows every stacked view and the view about their centres until they have the map's aspect.
    void CalcAspectRatio();
    // After a resize: every stacked view and the view keep their height and take the map's aspect.
    void AdjustAspectRatio();
    // Pan and zoom by pixel deltas; nothing while the map has no size.
    void PanGrid(int nDx, int nDy);
    // Positive dy - dx zooms out, negative zooms in.
    void CursorZoom(int nDx, int nDy);
    // Shows the box with ten of its pixels' margin, aspect corrected, and empties the view stack.
    void ZoomAll(const OrlBox2& cBox);
    // The same after pushing the view, with an extra vertical margin when both factors are not 0.
    void ZoomTo(const OrlBox2& cBox, float fA, float fB);
    void PushView();
    // Back to the last pushed view; nothing on an empty stack.
    void PopView();
    bool ZoomPreviousPossible() const;
    void MoveGrid();
    void GoToAnchor();

    // Mouse and rubber band, in pixels.
    void SetMouseCoordinates(int nX, int nY);
    void GetMouseCoordinates(OrlVec2& vecOut) const;
    // The mouse position snapped to the snap step when translation snapping is on and bNoSnap is false.
    void GetSnapPoint(OrlVec2& vecOut, bool bNoSnap) const;
    void GetClosestSnapPoint(OrlVec2& vecPoint) const;
    // Stores the snapped mouse position as the anchor; the arguments are not used.
    void SetAnchor(int nX, int nY);
    void SetZoomStart(int nX, int nY, EDragType eType);
    void UpdateZoomPosition(int nX, int nY);
    // Ends the rubber band. Answers whether it is a crossing one (dragged upwards or right to left). A
    // zoom rectangle less than 10 pixels wide is a click and goes back to the pushed view; a wider one
    // zooms to it; a selection rectangle gives its world box to pOut when that is not null.
    bool InitiateZoom(int nX, int nY, OrlBox2* pOut = nullptr);

    // Drawing: the 2D view of the box (its projection left loaded), the ground grid in the caller's
    // projection, the rubber band in viewport pixels (bIndexed: colour-index mode, nothing drawn).
    void Draw();
    void Draw3D();
    void DrawOverlay(bool bActive, bool bIndexed);
    void DrawReticle(float fX, float fY, float fScaleX, float fScaleY, bool bIndexed);
    void DrawSnapCrossHairs(bool bIndexed);

    // Writes the grid's elements at the interface's current element; false without an interface.
    virtual bool Save(OrlXMLInterface* pXml);
    // Reads them back: the view box from the box elements, each other element into its setting. Bad
    // values (no valid box, a step that is not a positive number, an unknown pattern) keep the view or
    // leave the pattern out with one console line each. False without an interface.
    virtual bool Load(OrlXMLInterface* pXml);

    // Stored flags that nothing else reads.
    void SetMoving(bool bMoving);
    bool GetMoving() const;
    int GetInMotion() const;
    void SetInserting(bool bInserting);
    bool GetInserting() const;
    void Cancel();
    void SetMode(int nMode);

private:
    std::unique_ptr<OrlGridDef> m_pDef;
};

// Copies the box (vecMin, vecMax) to (vecNewMin, vecNewMax) and pads its shorter side equally at both
// ends so that height / width = nHeight / nWidth; a plain copy when either size is not above 0 or the box
// has no extent.
void AdjustAspect(int nWidth, int nHeight, const OrlVec2& vecMin, const OrlVec2& vecMax, OrlVec2& vecNewMin,
                  OrlVec2& vecNewMax);
