#pragma once
// The surface format of the program's OpenGL views (the tree views, the curve editor, the generation
// editor): depth 24, stencil 8, alpha 8, double buffered, swap interval 1, with the given number of
// samples per pixel (0: no multisampling).

#include <QSurfaceFormat>

QSurfaceFormat ViewSurfaceFormat(int nSamples);
