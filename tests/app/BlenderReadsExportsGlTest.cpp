// Runs the built program on the shipped sample and lets Blender, an outside reader, import what it
// wrote: the OBJ and FBX of the plain export (their vertex, face and corner counts compared with Assimp's)
// and a PC2 cache of a wind export, played through Blender's mesh-cache modifier (the evaluated vertex
// positions of frame k compared with sample k of the tests' PC2 reader). Blender runs head-less with the
// script tests/app/data/read_exports.py; without a `blender` on PATH the cases are skipped.
#include "tests/support/TempDir.h"
#include "tests/support/readers/PointCacheReader.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const c_szProgram = DV_PROGRAM;
const std::string c_strSample = std::string(DV_SAMPLES_DIR) + "/sample_tree.dvm";
const char* const c_szScript = DV_BLENDER_SCRIPT;

struct SProcessRun
{
    bool m_bFinished = false;
    int m_nExitStatus = -1;
    std::string m_strOutput;
};

// A program's run in a folder, its settings kept in that folder; stdout and stderr together.
SProcessRun RunInFolder(const QString& strProgram, const QStringList& vArguments,
                        const std::string& strFolder)
{
    QProcessEnvironment cEnvironment = QProcessEnvironment::systemEnvironment();
    cEnvironment.insert("XDG_CONFIG_HOME", QString::fromStdString(strFolder + "/config"));
    cEnvironment.remove("QT_QPA_PLATFORM");
    // A sanitizer's leak report at the end would become the exit status that the cases read.
    const QString strAsan = cEnvironment.value("ASAN_OPTIONS");
    cEnvironment.insert("ASAN_OPTIONS", (strAsan.isEmpty() ? QString() : strAsan + ":") + "detect_leaks=0");
    QProcess cProcess;
    cProcess.setProcessEnvironment(cEnvironment);
    cProcess.setWorkingDirectory(QString::fromStdString(strFolder));
    cProcess.setProcessChannelMode(QProcess::MergedChannels);
    cProcess.start(strProgram, vArguments);
    SProcessRun sRun;
    if (!cProcess.waitForStarted(30000) || !cProcess.waitForFinished(300000))
    {
        cProcess.kill();
        cProcess.waitForFinished();
        sRun.m_strOutput = cProcess.readAll().toStdString();
        return sRun;
    }
    sRun.m_bFinished = cProcess.exitStatus() == QProcess::NormalExit;
    sRun.m_nExitStatus = cProcess.exitCode();
    sRun.m_strOutput = cProcess.readAll().toStdString();
    return sRun;
}

// What Blender found in one imported file.
struct SBlenderCounts
{
    std::size_t m_uiMeshes = 0;
    std::size_t m_uiVertices = 0;
    std::size_t m_uiFaces = 0;
    std::size_t m_uiCorners = 0;
};

// The report of the script's "counts" mode, by file name; false on a line it does not know.
bool ReadCounts(const std::string& strReport, std::map<std::string, SBlenderCounts>& mapOut)
{
    std::istringstream cIn(strReport);
    std::string strLine;
    while (std::getline(cIn, strLine))
    {
        std::istringstream cLine(strLine);
        std::string strFile;
        std::array<std::string, 4> aKeys;
        SBlenderCounts sCounts;
        if (!(cLine >> strFile >> aKeys[0] >> sCounts.m_uiMeshes >> aKeys[1] >> sCounts.m_uiVertices >>
              aKeys[2] >> sCounts.m_uiFaces >> aKeys[3] >> sCounts.m_uiCorners) ||
            aKeys != std::array<std::string, 4>{"meshes", "vertices", "faces", "corners"})
            return false;
        mapOut[strFile] = sCounts;
    }
    return true;
}

// One frame of the script's "cache" mode: the evaluated positions, x, y, z a vertex.
struct SBlenderFrame
{
    int m_nFrame = 0;
    std::vector<float> m_vPositions;
};

bool ReadFrames(const std::string& strReport, std::vector<SBlenderFrame>& vOut)
{
    std::istringstream cIn(strReport);
    std::string strKey;
    while (cIn >> strKey)
    {
        SBlenderFrame sFrame;
        std::size_t uiVertices = 0;
        if (strKey != "frame" || !(cIn >> sFrame.m_nFrame >> uiVertices) || uiVertices > 100000000u)
            return false;
        sFrame.m_vPositions.resize(uiVertices * 3);
        for (float& f : sFrame.m_vPositions)
            if (!(cIn >> f))
                return false;
        vOut.push_back(std::move(sFrame));
    }
    return true;
}

class BlenderReadsExports : public testing::Test
{
protected:
    void SetUp() override
    {
        m_strBlender = QStandardPaths::findExecutable("blender");
        if (m_strBlender.isEmpty())
            GTEST_SKIP() << "blender is not on PATH (scripts/setup installs it): the outside reader's checks "
                            "of exported files are skipped";
    }

    // The program's export of the sample into the test folder.
    void Export(const QStringList& vArguments)
    {
        const SProcessRun sRun = RunInFolder(
            c_szProgram, QStringList{QString::fromStdString(c_strSample)} + vArguments, m_strFolder);
        ASSERT_TRUE(sRun.m_bFinished) << sRun.m_strOutput;
        ASSERT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOutput;
    }

    // One head-less Blender run of the script; its report file's content.
    std::string RunBlender(const QStringList& vScriptArguments)
    {
        const std::string strReport = m_cDir.File("blender_report.txt");
        std::remove(strReport.c_str());
        const QStringList vArguments =
            QStringList{"-b", "--factory-startup", "--python-exit-code", "1", "--python", c_szScript, "--"} +
            QStringList{vScriptArguments.front(), QString::fromStdString(strReport)} +
            vScriptArguments.mid(1);
        const SProcessRun sRun = RunInFolder(m_strBlender, vArguments, m_strFolder);
        EXPECT_TRUE(sRun.m_bFinished) << sRun.m_strOutput;
        EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOutput;
        return dvtest::ReadFile(strReport);
    }

    QString m_strBlender;
    dvtest::TempDir m_cDir;
    std::string m_strFolder = QDir(QString::fromStdString(m_cDir.Path())).canonicalPath().toStdString();
};
} // namespace

TEST_F(BlenderReadsExports, ImportsThePlainObjAndFbxWithTheCountsThatAssimpReads)
{
    Export({"-export", "tree.obj"});
    Export({"-export", "tree.fbx"});
    const std::string strReport = RunBlender({"counts", "tree.obj", "tree.fbx"});
    std::map<std::string, SBlenderCounts> mapBlender;
    ASSERT_TRUE(ReadCounts(strReport, mapBlender)) << strReport;

    for (const char* pszFile : {"tree.obj", "tree.fbx"})
    {
        SCOPED_TRACE(pszFile);
        ASSERT_EQ(mapBlender.count(pszFile), 1u) << strReport;
        const SBlenderCounts& sBlender = mapBlender[pszFile];
        // Without post-processing Assimp gives every face corner a vertex of its own and keeps the
        // polygons as they are; its distinct positions are the file's points, every one of the sample's
        // points standing apart from the others.
        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(m_cDir.File(pszFile), 0);
        ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
        std::size_t uiCorners = 0;
        std::size_t uiFaces = 0;
        std::set<std::array<float, 3>> setPositions;
        for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
        {
            const aiMesh* pMesh = pScene->mMeshes[i];
            uiFaces += pMesh->mNumFaces;
            for (unsigned int f = 0; f < pMesh->mNumFaces; ++f)
                uiCorners += pMesh->mFaces[f].mNumIndices;
            for (unsigned int v = 0; v < pMesh->mNumVertices; ++v)
                setPositions.insert({pMesh->mVertices[v].x, pMesh->mVertices[v].y, pMesh->mVertices[v].z});
        }
        EXPECT_GT(sBlender.m_uiMeshes, 0u);
        EXPECT_GT(sBlender.m_uiFaces, 0u);
        EXPECT_EQ(sBlender.m_uiFaces, uiFaces);
        EXPECT_EQ(sBlender.m_uiCorners, uiCorners);
        EXPECT_EQ(sBlender.m_uiVertices, setPositions.size());
    }
    // Both files hold the same model.
    EXPECT_EQ(mapBlender["tree.obj"].m_uiVertices, mapBlender["tree.fbx"].m_uiVertices);
    EXPECT_EQ(mapBlender["tree.obj"].m_uiFaces, mapBlender["tree.fbx"].m_uiFaces);
}

TEST_F(BlenderReadsExports, AMeshCacheModifierPlaysTheWindPc2SampleOfEachFrame)
{
    m_cDir.WriteFile(
        "wind.ini",
        "[General]\nAnimationWind=true\nFBXCacheFormat=2\nAnimationFPS=24\nAnimationLength=2.5\n");
    Export({"-export", "wind.fbx", "-export_options", "wind.ini"});

    // The first mesh cache of the export; the spine caches belong to curves, which Blender's importer
    // leaves out. A batch's mesh is named as its cache file.
    std::vector<std::filesystem::path> vCaches;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_cDir.File("wind_fpc")))
    {
        const std::string strStem = entry.path().stem().string();
        if (entry.path().extension() == ".pc2" &&
            (strStem.size() < 6 || strStem.compare(strStem.size() - 6, 6, "_Spine") != 0))
            vCaches.push_back(entry.path());
    }
    ASSERT_FALSE(vCaches.empty());
    std::sort(vCaches.begin(), vCaches.end());
    const std::filesystem::path& cCache = vCaches.front();
    const std::string strBytes = dvtest::ReadFile(cCache.string());
    dvreaders::SPc2Cache sCache;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadPc2(reinterpret_cast<const unsigned char*>(strBytes.data()), strBytes.size(),
                                   sCache, strError))
        << cCache << ": " << strError;
    ASSERT_EQ(sCache.m_uiSamples, 60u);
    ASSERT_GT(sCache.m_uiPoints, 0u);

    // The first and last samples and two between them.
    const std::vector<int> vFrames = {0, 1, 30, 59};
    QStringList vArguments = {"cache", "wind.fbx", QString::fromStdString(cCache.stem().string()),
                              QString::fromStdString(cCache.string())};
    for (int nFrame : vFrames)
        vArguments << QString::number(nFrame);
    const std::string strReport = RunBlender(vArguments);
    std::vector<SBlenderFrame> vBlender;
    ASSERT_TRUE(ReadFrames(strReport, vBlender)) << strReport.substr(0, 2000);
    ASSERT_EQ(vBlender.size(), vFrames.size());

    // Blender holds the cache's floats as they are and the report prints them with 9 significant
    // digits: within 1e-5 of the sample's largest coordinate.
    float fLargestMove = 0.0f;
    for (std::size_t i = 0; i < vFrames.size(); ++i)
    {
        const SBlenderFrame& sFrame = vBlender[i];
        SCOPED_TRACE("frame " + std::to_string(vFrames[i]));
        ASSERT_EQ(sFrame.m_nFrame, vFrames[i]);
        // A mesh of another point count would leave the modifier idle and the rest positions in place.
        ASSERT_EQ(sFrame.m_vPositions.size(), std::size_t{sCache.m_uiPoints} * 3);
        const auto uiSample = static_cast<std::uint32_t>(vFrames[i]);
        float fScale = 0.0f;
        for (std::uint32_t p = 0; p < sCache.m_uiPoints; ++p)
            for (int c = 0; c < 3; ++c)
                fScale = std::max(fScale, std::fabs(sCache.At(uiSample, p, c)));
        const float fTolerance = 1e-5f * std::max(fScale, 1.0f);
        std::size_t uiWrong = 0;
        std::string strFirstWrong;
        for (std::uint32_t p = 0; p < sCache.m_uiPoints; ++p)
            for (int c = 0; c < 3; ++c)
            {
                const float fBlender = sFrame.m_vPositions[std::size_t{p} * 3 + static_cast<std::size_t>(c)];
                const float fSample = sCache.At(uiSample, p, c);
                fLargestMove = std::max(fLargestMove, std::fabs(fSample - sCache.At(0, p, c)));
                if (!(std::fabs(fBlender - fSample) <= fTolerance) && uiWrong++ == 0)
                    strFirstWrong = "point " + std::to_string(p) + " coordinate " + std::to_string(c) +
                                    ": Blender " + std::to_string(fBlender) + ", sample " +
                                    std::to_string(fSample);
            }
        EXPECT_EQ(uiWrong, 0u) << strFirstWrong;
    }
    // The wind moves the points, so the frames that agree are the cache's and not the rest positions.
    EXPECT_GT(fLargestMove, 1e-3f);
}
