// The cutout editor's opacity raster drawn from the material's opacity texture and read back.

#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/COptimalMeshDialog.h"

#include "ui/assets/COpenGLPreview.h"
#include "ui/uvtools/CAutoGenerationDialog.h"
#include "ui/uvtools/COptimalMeshWidget.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/CThumbWheel.h"
#include "ui/widgets/FlatDrawingGl.h"

#include "geometry/CutoutGenerate.h"
#include "geometry/CutoutMesh.h"
#include "geometry/CutoutSlot.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlSysApp.h"
#include "model/tree/CTreeModel.h"

#include "ui_CAutoGenerationDialog.h"
#include "ui_COptimalMeshDialog.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTimer>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace
{
// The colour texture slot of a material (its alpha is the opacity).
constexpr int c_nColorSlot = 0;
} // namespace

// Every failure before the final threshold step returns with the raster cleared and both sizes 0,
// so a caller can test the width alone. GL state is pushed only once the framebuffer is bound, and
// the one failure found later is acted on after the pops, so no path leaves a stack unbalanced.
void COptimalMeshDialog::RenderOpacity(int nRows, bool bOverlay, int& nWidth, int& nHeight,
                                       std::vector<bool>& vOpacity)
{
    vOpacity.clear();
    nWidth = 0;
    nHeight = 0;
    CAssets::SMaterial* pMaterial = CurrentMaterial();
    COptimalMeshWidget* pCanvas = m_pUi->m_pwPreview;
    if (pMaterial == nullptr || m_pModel == nullptr || m_pAssets == nullptr)
        return;
    // The canvas's context, in which the canvas draws the material's textures; before the canvas has one,
    // the main window's.
    auto MakeCurrent = [pCanvas]()
    {
        if (pCanvas->context() != nullptr && pCanvas->context()->isValid())
        {
            pCanvas->makeCurrent();
            return true;
        }
        return OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent();
    };
    if (!MakeCurrent())
        return;
    // The texture name is read only after this call, and a name of 0 then means there is nothing
    // to draw.
    m_pAssets->EnsureMaterialMapsLoaded(*pMaterial);
    const unsigned int uiTexture = pMaterial->m_aTextures[c_nColorSlot].m_uiTexture;
    if (uiTexture == 0)
        return;
    // Runs before the aspect is read for the raster width below. The context is then made current
    // again, so the GL calls that follow do not depend on which one this call leaves current.
    pCanvas->CalculateCenterCurve();
    if (!MakeCurrent())
        return;
    GLint nRenderbufferLimit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nRenderbufferLimit);
    GLint nTextureLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nTextureLimit);
    // The target must fit both limits: 16384 for renderbuffers and 8192 for textures gives 8192. A
    // query that yields 0 falls back to the module's own maximum.
    const int nLimit = std::min(nRenderbufferLimit > 0 ? nRenderbufferLimit : CutoutMesh::c_nMostRasterWidth,
                                nTextureLimit > 0 ? nTextureLimit : CutoutMesh::c_nMostRasterWidth);
    const int nRasterWidth = CutoutMesh::OpacityRasterWidth(pCanvas->m_fStraightenAspect, nRows, nLimit);
    // The limit is passed in for the width, but the row count is the caller's and is checked here.
    if (nRasterWidth <= 0 || nRows > nLimit)
        return;

    QOpenGLFramebufferObjectFormat cFormat;
    cFormat.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    cFormat.setMipmap(false);
    cFormat.setSamples(0);
    cFormat.setTextureTarget(GL_TEXTURE_2D);
    cFormat.setInternalTextureFormat(GL_RGBA);
    QOpenGLFramebufferObject cFramebuffer(nRasterWidth, nRows, cFormat);
    if (!cFramebuffer.isValid() || !cFramebuffer.bind())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The pixel-store modes are client state, which the attribute stack does not keep: left set, they
    // would skew every later read-back in this context (the canvas's grabs among them).
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, nRasterWidth);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Any of these, left on by earlier drawing, could drop or alter fragments; with blending off
    // the layer's colour and alpha are written unmixed.
    for (GLenum eCap : {GL_DEPTH_TEST, GL_ALPHA_TEST, GL_LIGHTING, GL_CULL_FACE, GL_SCISSOR_TEST, GL_BLEND})
        glDisable(eCap);
    glViewport(0, 0, nRasterWidth, nRows);
    PushOrthoMatrices(1.0, 1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(0);

    CShaderConstants::BindTexture(uiTexture, 0, false, false);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // Errors left by earlier calls are drained first, so the check after the bind reports that
    // bind alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // A texture name this context does not share is refused: no raster rather than one of the tint.
    const bool bBound = glGetError() == GL_NO_ERROR && glIsTexture(uiTexture) == GL_TRUE;
    // Clamping keeps filtering at a border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (bBound)
        pCanvas->DrawOpacityLayer(true);

    if (bOverlay && pCanvas->m_uiMaskTexture != 0)
    {
        // Black is blended in by the mask's alpha: a grey of 0.8 becomes 0 under alpha 1 and 0.4
        // under alpha 0.5.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glBindTexture(GL_TEXTURE_2D, pCanvas->m_uiMaskTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        COptimalMeshWidget::DrawUnitQuad();
        glDisable(GL_BLEND);
        // The mask was bound last, so without this the wrap modes below would be set on it and the
        // material's texture would stay clamped.
        glBindTexture(GL_TEXTURE_2D, uiTexture);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    QImage cImage(nRasterWidth, nRows, QImage::Format_ARGB32);
    glFinish();
    // Image row 0 receives the framebuffer's bottom row. On little-endian machines ARGB32 is
    // stored as B, G, R, A bytes, which is why the read asks for GL_BGRA.
    for (int i = 0; i < nRows; ++i)
        glReadPixels(0, i, nRasterWidth, 1, GL_BGRA, GL_UNSIGNED_BYTE, cImage.scanLine(i));
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    PopMatrices();
    glPopClientAttrib();
    glPopAttrib();
    cFramebuffer.release();
    if (!bBound)
        return;

    CutoutMesh::ThresholdOpacity(cImage.constBits(), nRasterWidth, nRows, cImage.bytesPerLine(), vOpacity);
    nWidth = nRasterWidth;
    nHeight = nRows;
}
