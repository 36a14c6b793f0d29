#pragma once
// The surface format of the display widgets in the drawing tests: OpenGL 2.1 as the tests' Mesa is held
// to, with the depth and stencil buffers of the program's views.

#include <QSurfaceFormat>

namespace dvtest
{
inline QSurfaceFormat TestViewFormat()
{
    QSurfaceFormat cFormat;
    cFormat.setVersion(2, 1);
    cFormat.setDepthBufferSize(24);
    cFormat.setStencilBufferSize(8);
    return cFormat;
}
} // namespace dvtest
