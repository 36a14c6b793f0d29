#pragma once
// The flat drawing the 2D GL canvases share (the asset preview, the UV tools' canvases): the GL state
// they draw flat colours and textures in, and the checkerboard behind what they show; and the axis-aligned
// rectangles that they and the flat overlays (rubber bands, label boxes, panel frames) draw.
//
// Threading: GUI thread, with the canvas's context current.

// Lighting, culling, depth, normalisation, the ARB and GLSL programs, texturing, alpha test and colour
// material off. The caller keeps the enable state it wants back.
void DisableShading();
// DisableShading, and blending and multisampling off too.
void PrepareFlatDrawing();
// The projection and model-view matrices pushed, the projection an orthographic one of (0, 0) to (dRight,
// dTop), the model-view the identity; the model-view is current afterwards.
void PushOrthoMatrices(double dRight, double dTop);
// Both matrices popped (as PushOrthoMatrices or a push of the two left them); the model-view is current.
void PopMatrices();
// How many checker cells of nCell pixels a side of nSize pixels holds, rounded to the nearest.
int CheckerCells(int nSize, int nCell);
// The four corners of the axis-aligned rectangle from (x0, y0) to (x1, y1) as vertices, in the order
// (x0, y0), (x1, y0), (x1, y1), (x0, y1); inside a glBegin the caller made.
void FlatRectVertices(float x0, float y0, float x1, float y1);
// The rectangle drawn as one primitive of the mode (GL_QUADS filled, GL_LINE_LOOP its outline), its corners
// in the order of FlatRectVertices.
void DrawFlatRect(unsigned int eMode, float x0, float y0, float x1, float y1);
// Cells of nCell pixels in the grey over a widget of the size, drawn where column + row is odd, so that
// the bottom-left cell keeps the clear colour. Expects pixel coordinates on the matrices.
void DrawCheckerboard(int nWidth, int nHeight, int nCell, float fGrey);
