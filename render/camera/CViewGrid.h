#pragma once
// CViewGrid: what a viewport's projection asks of the viewport's grid. A press tells the grid the mouse
// position, and the perspective view sizes the grid's view box to the scene and has it drawn as the ground
// grid (the lines of the z = 0 plane) after the scene. The display system owns one grid per viewport and
// hands it to the projection it makes; the projection never owns it.
//
// A viewport of the display system attaches its framework grid (OrlGrid, AttachGrid): every operation
// then forwards to it (snapping, spacing, the view box, the ground-grid drawing). A grid of its own, with
// nothing attached, draws plain lines: one every translation increment over its view box, every
// "spacing"-th line brighter. A step that is not finite or not above zero draws nothing, and a box that would need
// more than c_nMostLines lines on an axis is drawn with a coarser step, so that a huge scene never asks
// for millions of lines.
//
// Threading: GUI thread only; Draw3D needs a current OpenGL context.

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"

class OrlGrid;

class CViewGrid
{
public:
    // The most lines drawn along one axis.
    static constexpr int c_nMostLines = 1000;

    // Snapping on with an increment of 0.25, a brighter line every 4 lines, an empty view box.
    CViewGrid() = default;
    // Forwards to pGrid (not owned), which outlives this grid.
    explicit CViewGrid(OrlGrid* pGrid) : m_pFrameworkGrid(pGrid) {}
    virtual ~CViewGrid() = default;

    // The framework grid operations forward to; null for a grid of its own.
    OrlGrid* GetFrameworkGrid() const { return m_pFrameworkGrid; }

    // The mouse position of the last press, in view pixels (origin bottom left).
    virtual void SetMouseCoordinates(int nX, int nY);
    void GetMouseCoordinates(int& nX, int& nY) const;

    // The translation snap state and its increment.
    virtual void GetTransUnits(bool& bOn, float& fIncrement) const;
    void SetTransUnits(bool bOn, float fIncrement);
    // Lines per brighter line; at least 1.
    virtual float GetSpacing() const;
    void SetSpacing(float fSpacing);

    // The view box in plane coordinates (x, y of the ground).
    virtual void SetCurrentView(const OrlBox2& cView);
    virtual OrlBox2 GetCurrentView() const;

    // The ground grid over the view box in the current matrices: lines at z = 0 in their own colours,
    // blended by their alpha where blending is on; nothing for an invalid box. With a plane frame set the
    // grid's z = 0 plane is turned by it first (the plane views turn it to face the view).
    virtual void Draw3D();
    void SetPlaneFrame(const OrlMatrix4& matFrame);
    void ResetPlaneFrame();
    bool HasPlaneFrame() const { return m_bPlaneFrame; }

    // The step Draw3D uses for a side of the view box: the increment, doubled until the side needs at
    // most c_nMostLines lines; 0 when the increment is not finite or not above zero, or the side is not
    // finite.
    static float LineStep(float fIncrement, float fSide);

private:
    // Draws the grid's own lines (no framework grid) in the current matrices.
    void DrawOwnLines();

    OrlGrid* m_pFrameworkGrid = nullptr;
    bool m_bPlaneFrame = false;
    OrlMatrix4 m_matPlaneFrame;
    int m_nMouseX = 0;
    int m_nMouseY = 0;
    bool m_bTransSnap = true;
    float m_fTransIncrement = 0.25f;
    float m_fSpacing = 4.0f;
    OrlBox2 m_cView;
};
