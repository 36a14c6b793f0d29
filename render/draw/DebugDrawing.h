#pragma once
// DebugDrawing: the drawing of the debug helpers (geometry/CDrawHelp) that the window installs through the
// model's services: axes, segments and labelled points on top of the scene, and the points' labels
// through the program's text renderer. The command line installs neither.
//
// Threading: GUI thread, with the drawing context current.

#include "geometry/CDrawHelp.h"

#include <vector>

namespace DebugDrawing
{
// The line width of the axes and segments, in pixels.
constexpr float c_fLineWidth = 2.0f;
// The labels' height in pixels, measured at the mean of the points.
constexpr float c_fLabelPixels = 12.0f;

// Draws the helper's axes, segments and points without depth test, the lines c_fLineWidth wide and the
// labels c_fLabelPixels high where the points lie (LabelSize), in the current model view and projection.
// The enable state and the current colour come back as they were.
void DrawHelp(const CDrawHelp& cHelp);
// The length in the current model view's units that nPixels pixels of the current viewport cover at the
// mean of the helper's points, across the view; 1 where that cannot be measured (no points, a point
// behind the viewer or a matrix that cannot be inverted).
float LabelSize(const CDrawHelp& cHelp, float fPixels);
// Draws the points' labels, each with its lower-left corner at its point, in its colour, fTextSize high in
// the units of the current model view (not turned to the viewer): every glyph of every label in one draw.
// Points without a label draw nothing.
void DrawLabels(const std::vector<const CDrawHelp::SPoint*>& vPoints, float fTextSize);
} // namespace DebugDrawing
