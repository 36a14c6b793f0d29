// The main window's test exports: a generator report and test images of the command-line document, for
// comparing the output of two program versions; and the re-seeding and editing of that document.
//
// Each image of a series is the model drawn in one render mode (opacity, colour, normals, ambient
// occlusion) through the model's own programs, as the views draw it, from four sides on black.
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

const char* const MainWindow::c_aszTestImageModes[4] = {"Opacity", "Color", "Normal", "AO"};

namespace
{
// The draw flags of the two series: everything the occlusion pass draws, and the reduced set.
constexpr unsigned int c_uiFullDrawFlags = 0x21F;
constexpr unsigned int c_uiBranchesDrawFlags = 0x214;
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
