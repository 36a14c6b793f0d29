// The test images of the command line: the model drawn in each test render mode from four sides into
// image files.

#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "render/draw/ImageReadBack.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"
#include "scene/CForceObject.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSaveFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QThread>

#include <FreeImage.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The render modes of the test images, in the order of their names above, relative to the render-mode
// folder.
const char* const c_aszTestRenderModes[4] = {"_Material/____Opacity.fx", "_Material/____Color.fx",
                                             "_Material/___Normal.fx", "___AO.fx"};
} // namespace

namespace
{
constexpr int c_nTestImageSize = 1024;
// The four views share one image as a grid of two by two, so each takes 1024 / 2 = 512 pixels a
// side.
constexpr int c_nTestViewSize = c_nTestImageSize / 2;
constexpr int c_nTestImageSaveFlags = 0x800;
// The views stand 90 degrees apart around the vertical axis.
constexpr float c_fQuarterTurn = 1.57079632679489662f;

// Lets the model ask for its textures and waits until the streamer has brought them in (at most
// c_nTextureWaitMs): the colour images show the materials' maps, which a view takes in over its first
// frames.
constexpr int c_nTextureWaitMs = 60000;

void WaitForTextures(CTreeModel& cModel)
{
    // Without a view the model's textures were never made in this context.
    if (!cModel.IsOpenGLInitialized())
        cModel.InitOpenGL();
    // This default camera serves only the preparation calls here; each view later prepares the
    // model with its own.
    OrlCameraDescription sCamera;
    cModel.PrepareToDraw(&sCamera);
    QElapsedTimer cWaited;
    cWaited.start();
    while (cModel.GetAssets()->IsLoadingTextures() && !cWaited.hasExpired(c_nTextureWaitMs))
    {
        // The sleep keeps the loop from spinning. No events are processed meanwhile, so the window
        // can stand still for about a minute. At the time limit the loop ends without an error,
        // and the images are drawn with what has arrived.
        QThread::msleep(5);
        cModel.GetAssets()->StreamInTextures();
    }
    // Prepared a second time, now that textures may have come in since the first call.
    cModel.PrepareToDraw(&sCamera);
}

// The skins that the generators' shown nodes render at the highest level of detail.
std::vector<const CSkin*> RenderedSkins(CTreeModel& cModel)
{
    std::vector<const CSkin*> vAll;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        for (CNode* pNode : pGenerator->GetNodes())
        {
            if (pNode->IsHidden())
                continue;
            // Each node fills a list of its own, which is then appended: a vector of CSkin
            // pointers cannot be passed as one of const CSkin pointers.
            std::vector<CSkin*> vSkins;
            pNode->GetRenderedSkins(0, vSkins, false);
            vAll.insert(vAll.end(), vSkins.begin(), vSkins.end());
        }
    }
    return vAll;
}

// The model's extents, or the box of the skins drawn when the model has none.
OrlBox3 DrawnBox(CTreeModel& cModel, const std::vector<const CSkin*>& vSkins)
{
    if (cModel.GetExtents().IsValid())
        return cModel.GetExtents();
    // If no skin has vertices, the box is returned as constructed; the caller therefore tests
    // IsValid before using it.
    OrlBox3 cBox;
    for (const CSkin* pSkin : vSkins)
    {
        const CSkinVertex* pVertices = pSkin->GetVertices();
        // The null test sits in the loop condition, so a skin without a vertex array is skipped.
        for (unsigned int i = 0; pVertices != nullptr && i < pSkin->GetNumVertices(); ++i)
            cBox.ExpandAround(pVertices[i].m_vecPosition);
    }
    return cBox;
}

} // namespace

// Draws each render mode into one frame buffer, reads it back and writes it as prefix, mode name
// and extension: the prefix "out/Full_" gives "out/Full_Opacity.png". A missing window, context or
// frame buffer returns false before the model is touched. A failed image is reported and makes the
// result false, but the remaining modes are still drawn.
bool MainWindow::ExportTestImages(const QString& strPrefix, int /*nVersion*/)
{
    CTreeWindow* pWindow = m_pCommandLineTreeWindow;
    if (pWindow == nullptr)
        return false;
    // The frame buffer object below needs a current context when it is constructed, so this test
    // must come first.
    if (!MakeOpenGLCurrent() || QOpenGLContext::currentContext() == nullptr)
    {
        PrintToConsole("<dravolith error> The test images [%s*.png] need OpenGL; none was written.\n",
                       strPrefix.toUtf8().constData());
        return false;
    }
    QOpenGLFramebufferObjectFormat cFormat;
    cFormat.setAttachment(QOpenGLFramebufferObject::Depth);
    cFormat.setSamples(0);
    cFormat.setMipmap(false);
    cFormat.setTextureTarget(GL_TEXTURE_2D);
    cFormat.setInternalTextureFormat(GL_RGBA);
    QOpenGLFramebufferObject cFrame(c_nTestImageSize, c_nTestImageSize, cFormat);
    if (!cFrame.isValid() || !cFrame.bind())
    {
        PrintToConsole("<dravolith error> The test images [%s*.png] cannot be drawn: no frame buffer.\n",
                       strPrefix.toUtf8().constData());
        return false;
    }

    // Paired with glPopAttrib at the end: a return added in between would have to pop as well.
    glPushAttrib(GL_ENABLE_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    CTreeModel& cModel = pWindow->GetModel();
    cModel.m_bWindSuppressed = true;
    cModel.m_bBillboardRendering = true;
    cModel.SetupAnimationShaderVariables(true);

    // One bitmap serves all four images. A failed allocation leaves it null, which is reported for
    // each image when it is due to be written.
    std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)> pBitmap(
        FreeImage_AllocateT(FIT_BITMAP, c_nTestImageSize, c_nTestImageSize, 24), &FreeImage_Unload);

    const std::vector<const CSkin*> vSkins = RenderedSkins(cModel);
    const OrlBox3 cBox = DrawnBox(cModel, vSkins);
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    float fRadius = 0.0f;
    float fHalfSize = 0.0f;
    if (cBox.IsValid())
    {
        vecCentre = (cBox.m_vecMin + cBox.m_vecMax) * 0.5f;
        const float fX = cBox.m_vecMax.x - cBox.m_vecMin.x;
        const float fY = cBox.m_vecMax.y - cBox.m_vecMin.y;
        // Half the horizontal diagonal covers the box from each side. A box of 6 by 8 by 20 gives
        // a radius of 0.5 * sqrt(36 + 64) = 5 and a half size of max(5, 10) = 10.
        fRadius = 0.5f * std::sqrt(fX * fX + fY * fY);
        fHalfSize = std::max(fRadius, 0.5f * (cBox.m_vecMax.z - cBox.m_vecMin.z));
    }
    // A model without horizontal extent is still framed by its height.
    const float fDistance = fRadius > 0.0f ? fRadius : fHalfSize;

    pWindow->m_bTakingScreenshot = true;
    // Kept before the loop replaces the mode, so that it can be put back at the end.
    const std::string strOldMode = cModel.GetRenderMode();
    WaitForTextures(cModel);
    bool bAllSaved = true;
    for (int nMode = 0; nMode < 4; ++nMode)
    {
        const char* szMode = c_aszTestImageModes[nMode];
        cModel.SetRenderMode(c_aszTestRenderModes[nMode]);
        cModel.m_strRenderModeName = c_aszTestRenderModes[nMode];
        cModel.LoadShaders();
        // The context and frame are bound again after calls into the model, which may have bound
        // others; the clear and the drawing must land in cFrame.
        MakeOpenGLCurrent();
        cFrame.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A model with no extent at all gets no views, yet its cleared image is still written.
        for (int nView = 0; nView < 4 && fDistance > 0.0f; ++nView)
        {
            const float fAngle = static_cast<float>(nView) * c_fQuarterTurn;
            // View 0 looks from the -X side, view 1 from -Y, view 2 from +X and view 3 from +Y.
            const OrlVec3 vecEye =
                vecCentre - OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.0f) * (2.0f * fDistance);
            OrlMatrix4 matProjection;
            // The eye stands two distances from the centre, so the planes at one and three
            // distances enclose the model evenly. With a distance of 5 the eye is 10 away and the
            // depth range runs from 5 to 15.
            matProjection.Ortho(-fHalfSize, fHalfSize, -fHalfSize, fHalfSize, fDistance, 3.0f * fDistance);
            OrlMatrix4 matView;
            matView.LookAt(vecEye, vecCentre, OrlVec3(0.0f, 0.0f, 1.0f));
            OrlCameraDescription sCamera;
            sCamera.SetMatrices(matView, matProjection);
            sCamera.m_matCameraToWorld = sCamera.m_matView;
            // Invert works in place, hence the copy of the view matrix just before it.
            sCamera.m_matCameraToWorld.Invert();
            sCamera.m_vecPosition = vecEye;
            sCamera.m_vecLook = vecCentre - vecEye;
            sCamera.m_vecLook.Normalize();
            sCamera.m_fNearPlane = fDistance;
            sCamera.m_fFarPlane = 3.0f * fDistance;
            sCamera.m_bOrthographic = true;
            // Bit 0 of the view number picks the column and bit 1 the row: view 2 starts at (0,
            // 512), view 3 at (512, 512).
            const int nX = (nView & 1) != 0 ? c_nTestViewSize : 0;
            const int nY = (nView & 2) != 0 ? c_nTestViewSize : 0;
            sCamera.m_aiViewport[0] = nX;
            sCamera.m_aiViewport[1] = nY;
            sCamera.m_aiViewport[2] = c_nTestViewSize;
            sCamera.m_aiViewport[3] = c_nTestViewSize;
            sCamera.m_nWindowWidth = c_nTestViewSize;
            sCamera.m_nWindowHeight = c_nTestViewSize;

            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(sCamera.m_matProjection.Data());
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(sCamera.m_matView.Data());
            glViewport(nX, nY, c_nTestViewSize, c_nTestViewSize);
            MakeOpenGLCurrent();
            cFrame.bind();
            cModel.PrepareToDraw(&sCamera);
            MakeOpenGLCurrent();
            cFrame.bind();
            // Set again in case the preparation changed the viewport; otherwise the view could
            // miss its quarter.
            glViewport(nX, nY, c_nTestViewSize, c_nTestViewSize);
            cModel.Draw3D(0xFFFFFFFFu, false, &sCamera, false);
            CForceObject::DrawThoseWithModel(cModel.GetForceObjects(), &sCamera);
        }
        // Waits until the GL has finished all four views before the pixels are read.
        glFinish();
        const std::string strPath = (strPrefix + szMode + ".png").toStdString();
        std::string strError;
        if (pBitmap == nullptr)
        {
            strError = "no image memory";
        }
        else
        {
            ImageReadBack::ReadRows(pBitmap.get(), c_nTestImageSize, 0, c_nTestImageSize, false, GL_BGR,
                                    GL_UNSIGNED_BYTE);
        }
        // The null test comes first, so SaveBitmap is not called without a bitmap and the message
        // keeps "no image memory".
        if (pBitmap == nullptr ||
            !ImageReadBack::SaveBitmap(pBitmap.get(), strPath, c_nTestImageSaveFlags, strError))
        {
            PrintToConsole("<dravolith error> The test image [%s] was not written: %s\n", strPath.c_str(),
                           strError.c_str());
            bAllSaved = false;
        }
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPopAttrib();
    cFrame.release();
    cModel.SetRenderMode(strOldMode);
    cModel.m_strRenderModeName = strOldMode;
    // The shaders loaded last belong to the final test mode, so the restored mode is marked as
    // needing its own.
    cModel.m_bShadersNeedLoading = true;
    pWindow->m_bTakingScreenshot = false;
    return bAllSaved;
}
