// The main window's test exports: a generator report and test images of the command-line document, for
// comparing the output of two program versions; and the re-seeding and editing of that document.
//
// The images draw the generators' rendered skins with the fixed-function pipeline, as white surfaces on
// black: every image of a series shows the same drawing whatever its mode name.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include "geometry/CSkin.h"

#include "framework/OrlImageFile.h"
#include "framework/OrlSaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <FreeImage.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

const char* const MainWindow::c_aszTestImageModes[4] = {"Opacity", "Color", "Normal", "AO"};

namespace
{
constexpr int c_nTestImageSize = 1024;
constexpr int c_nTestViewSize = c_nTestImageSize / 2;
// The draw flags of the two series: everything the occlusion pass draws, and the reduced set.
constexpr unsigned int c_uiFullDrawFlags = 0x21F;
constexpr unsigned int c_uiBranchesDrawFlags = 0x214;
constexpr int c_nTestImageSaveFlags = 0x800;
// The views stand 90 degrees apart around the vertical axis.
constexpr float c_fQuarterTurn = 1.57079632679489662f;

// A view matrix, column by column, looking from vecEye at vecCentre with +Z up.
void LookAt(const OrlVec3& vecEye, const OrlVec3& vecCentre, float afMatrix[16])
{
    OrlVec3 vecForward = vecCentre - vecEye;
    vecForward.Normalize();
    const OrlVec3 vecUp(0.0f, 0.0f, 1.0f);
    OrlVec3 vecSide = vecForward.Cross(vecUp);
    vecSide.Normalize();
    const OrlVec3 vecTrueUp = vecSide.Cross(vecForward);
    const OrlVec3 aRows[3] = {vecSide, vecTrueUp, -vecForward};
    for (int nRow = 0; nRow < 3; ++nRow)
    {
        for (int nColumn = 0; nColumn < 3; ++nColumn)
            afMatrix[nColumn * 4 + nRow] = aRows[nRow][nColumn];
        afMatrix[12 + nRow] = -aRows[nRow].Dot(vecEye);
        afMatrix[nRow * 4 + 3] = 0.0f;
    }
    afMatrix[15] = 1.0f;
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
    OrlBox3 cBox;
    for (const CSkin* pSkin : vSkins)
    {
        const CSkinVertex* pVertices = pSkin->GetVertices();
        for (unsigned int i = 0; pVertices != nullptr && i < pSkin->GetNumVertices(); ++i)
            cBox.ExpandAround(pVertices[i].m_vecPosition);
    }
    return cBox;
}

bool SaveImage(FIBITMAP* pBitmap, const std::string& strPath, std::string& strError)
{
    const FREE_IMAGE_FORMAT eFormat = OrlImageFile::FormatFromFilename(strPath);
    FIMEMORY* pMemory = FreeImage_OpenMemory(nullptr, 0);
    BYTE* pData = nullptr;
    DWORD uiSize = 0;
    const bool bEncoded = pMemory != nullptr && eFormat != FIF_UNKNOWN &&
                          FreeImage_SaveToMemory(eFormat, pBitmap, pMemory, c_nTestImageSaveFlags) &&
                          FreeImage_AcquireMemory(pMemory, &pData, &uiSize);
    bool bSaved = false;
    if (!bEncoded)
    {
        strError = "the image cannot be encoded";
    }
    else
    {
        OrlSaveFile cFile(strPath);
        bSaved =
            cFile.Open(false) && cFile.Write(reinterpret_cast<const char*>(pData), uiSize) && cFile.Commit();
        if (!bSaved)
            strError = cFile.GetError();
    }
    if (pMemory != nullptr)
        FreeImage_CloseMemory(pMemory);
    return bSaved;
}
} // namespace

bool MainWindow::ExportTestData(const std::string& strDirectory, int nVersion)
{
    CTreeWindow* pWindow = m_pCommandLineTreeWindow;
    if (pWindow == nullptr)
    {
        PrintToConsole("<dravolith error> Tree not loaded\n");
        return false;
    }
    if (!QFileInfo(QString::fromStdString(strDirectory)).isDir())
    {
        PrintToConsole("<dravolith error> Path is not a valid directory\n");
        return false;
    }
    CTreeModel& cModel = pWindow->GetModel();
    cModel.ExportCompute(pWindow);

    bool bAllWritten = true;
    const std::string strReport = cModel.GetGeneratorReportTest();
    OrlSaveFile cInfo(strDirectory + "/Info.txt");
    if (!cInfo.Open(true) || !cInfo.Write(strReport.data(), strReport.size()) || !cInfo.Commit())
    {
        PrintToConsole("<dravolith error> %s\n", cInfo.GetError().c_str());
        bAllWritten = false;
    }

    const QString strFolder = QString::fromStdString(strDirectory);
    const int nImageVersion = std::max(nVersion, 0);
    cModel.SetDrawFlags(c_uiFullDrawFlags);
    bAllWritten = ExportTestImages(strFolder + "/Full_", nImageVersion) && bAllWritten;
    cModel.SetDrawFlags(c_uiBranchesDrawFlags);
    bAllWritten = ExportTestImages(strFolder + "/Branches_", nImageVersion) && bAllWritten;
    return bAllWritten;
}

bool MainWindow::ExportTestImages(const QString& strPrefix, int /*nVersion*/)
{
    CTreeWindow* pWindow = m_pCommandLineTreeWindow;
    if (pWindow == nullptr)
        return false;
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
        fRadius = 0.5f * std::sqrt(fX * fX + fY * fY);
        fHalfSize = std::max(fRadius, 0.5f * (cBox.m_vecMax.z - cBox.m_vecMin.z));
    }
    // A model without horizontal extent is still framed by its height.
    const float fDistance = fRadius > 0.0f ? fRadius : fHalfSize;

    bool bAllSaved = true;
    for (const char* szMode : c_aszTestImageModes)
    {
        MakeOpenGLCurrent();
        cFrame.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int nView = 0; nView < 4 && fDistance > 0.0f; ++nView)
        {
            const float fAngle = static_cast<float>(nView) * c_fQuarterTurn;
            const OrlVec3 vecEye =
                vecCentre - OrlVec3(std::cos(fAngle), std::sin(fAngle), 0.0f) * (2.0f * fDistance);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-fHalfSize, fHalfSize, -fHalfSize, fHalfSize, fDistance, 3.0f * fDistance);
            float afView[16];
            LookAt(vecEye, vecCentre, afView);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(afView);
            glViewport((nView & 1) != 0 ? c_nTestViewSize : 0, (nView & 2) != 0 ? c_nTestViewSize : 0,
                       c_nTestViewSize, c_nTestViewSize);
            for (const CSkin* pSkin : vSkins)
                pSkin->DrawSolidTrianglesImmediateMode(false);
        }
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, c_nTestImageSize);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        const std::string strPath = (strPrefix + szMode + ".png").toStdString();
        std::string strError;
        if (pBitmap == nullptr)
        {
            strError = "no image memory";
        }
        else
        {
            glReadPixels(0, 0, c_nTestImageSize, c_nTestImageSize, GL_BGR, GL_UNSIGNED_BYTE,
                         FreeImage_GetBits(pBitmap.get()));
        }
        if (pBitmap == nullptr || !SaveImage(pBitmap.get(), strPath, strError))
        {
            PrintToConsole("<dravolith error> The test image [%s] was not written: %s\n", strPath.c_str(),
                           strError.c_str());
            bAllSaved = false;
        }
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPopAttrib();
    cFrame.release();
    return bAllSaved;
}

void MainWindow::RandomizeCommandLineTree(int nSeed)
{
    if (m_pCommandLineTreeWindow == nullptr)
        return;
    CTreeModel& cModel = m_pCommandLineTreeWindow->GetModel();
    if (nSeed == -1)
        cModel.RandomizeGenerators(false, nullptr);
    else
        cModel.RandomizeWithSeed(nSeed);
}

void MainWindow::EditCommandLineTreeProperty(const std::string& strGenerator, const std::string& strProperty,
                                             const std::string& strValue)
{
    if (m_pCommandLineTreeWindow != nullptr)
        m_pCommandLineTreeWindow->GetModel().EditProperty(strGenerator, strProperty, strValue);
}
