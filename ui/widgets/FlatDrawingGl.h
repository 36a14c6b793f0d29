#pragma once
// The flat drawing the 2D GL canvases share (the asset preview, the UV tools' canvases): the GL state
// they draw flat colours and textures in, and the checkerboard behind what they show.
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
// Cells of nCell pixels in the grey over a widget of the size, drawn where column + row is odd, so that
// the bottom-left cell keeps the clear colour. Expects pixel coordinates on the matrices.
void DrawCheckerboard(int nWidth, int nHeight, int nCell, float fGrey);
