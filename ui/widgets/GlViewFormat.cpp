/*
 * Fills in a surface format, which is a request: the driver may grant other sizes or fewer
 * samples.
 */
#include "ui/widgets/GlViewFormat.h"

QSurfaceFormat ViewSurfaceFormat(int nSamples)
{
    QSurfaceFormat cFormat;
    cFormat.setSamples(nSamples);
    cFormat.setDepthBufferSize(24);
    cFormat.setStencilBufferSize(8);
    cFormat.setAlphaBufferSize(8);
    cFormat.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    cFormat.setSwapInterval(1);
    return cFormat;
}
