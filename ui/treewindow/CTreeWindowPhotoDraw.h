#pragma once
// CTreeWindowPhotoDraw: the photo renderer's draw through a tree window: the render-mode image draw
// of the window with its current camera's clip range. The window may close while a photo dialog holds
// the draw: it is then no longer drawn (MakeCurrent answers false and the sizes are 0).

#include "ui/treewindow/CTreeWindowImageDraw.h"

#include "render/draw/CPhotoRenderer.h"

extern template class CTreeWindowDrawOf<CPhotoDraw>;

class CTreeWindowPhotoDraw : public CTreeWindowDrawOf<CPhotoDraw>
{
public:
    using CTreeWindowDrawOf<CPhotoDraw>::CTreeWindowDrawOf;
    // The current camera's near and far planes; left as they are without a window or camera.
    void GetClipRange(float& fNear, float& fFar) override;
};
