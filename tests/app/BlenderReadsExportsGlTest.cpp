// Runs the built program on the shipped sample and lets Blender, an outside reader, import what it
// wrote: the OBJ and FBX of the plain export (their vertex, face and corner counts compared with Assimp's)
// and the PC2 caches of wind exports, played through Blender's mesh-cache modifier (the evaluated vertex
// positions of frame k compared with sample k of the tests' PC2 reader, and a still cache with the
// imported mesh in Y-up and left-handed axes). Blender runs head-less with the
// script tests/app/data/read_exports.py; without a `blender` on PATH the cases are skipped.
#include "tests/app/BlenderRun.h"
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

using dvtest::SBlenderCounts;
using dvtest::SProcessRun;

// The report of the script's "cache" mode: the imported positions, then those evaluated at each frame,
// x, y, z a vertex.
struct SBlenderCacheReport
{
    std::vector<float> m_vRest;
    std::vector<int> m_vFrames;
    std::vector<std::vector<float>> m_vPlayed;
};

bool ReadPositions(std::istream& cIn, std::vector<float>& vOut)
{
    std::size_t uiVertices = 0;
    if (!(cIn >> uiVertices) || uiVertices > 100000000u)
        return false;
    vOut.resize(uiVertices * 3);
    for (float& f : vOut)
        if (!(cIn >> f))
            return false;
    return true;
}

// The reports of the files, by the name that the script was given.
bool ReadCacheReports(const std::string& strReport, std::map<std::string, SBlenderCacheReport>& mapOut)
{
    std::istringstream cIn(strReport);
    std::string strKey;
    SBlenderCacheReport* pFile = nullptr;
    while (cIn >> strKey)
    {
        std::string strFile;
        int nFrame = 0;
        if (strKey == "file" && cIn >> strFile && cIn >> strKey && strKey == "rest")
        {
            pFile = &mapOut[strFile];
            if (!ReadPositions(cIn, pFile->m_vRest))
                return false;
        }
        else if (strKey == "frame" && pFile != nullptr && cIn >> nFrame)
        {
            pFile->m_vFrames.push_back(nFrame);
            pFile->m_vPlayed.emplace_back();
            if (!ReadPositions(cIn, pFile->m_vPlayed.back()))
                return false;
        }
        else
            return false;
    }
    return true;
}

// Positions that differ from expected ones by more than the tolerance: their count and the first.
struct SMismatch
{
    std::size_t m_uiCount = 0;
    std::string m_strFirst;
};

template <class TExpected>
SMismatch Compare(const std::vector<float>& vActual, std::uint32_t uiPoints, float fTolerance,
                  const TExpected& fnExpected)
{
    SMismatch sMismatch;
    for (std::uint32_t p = 0; p < uiPoints; ++p)
        for (int c = 0; c < 3; ++c)
        {
            const float fActual = vActual[std::size_t{p} * 3 + static_cast<std::size_t>(c)];
            const float fExpected = fnExpected(p, c);
            if (!(std::fabs(fActual - fExpected) <= fTolerance) && sMismatch.m_uiCount++ == 0)
                sMismatch.m_strFirst = "point " + std::to_string(p) + " coordinate " + std::to_string(c) +
                                       ": Blender " + std::to_string(fActual) + ", expected " +
                                       std::to_string(fExpected);
        }
    return sMismatch;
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
        const SProcessRun sRun = dvtest::RunInFolder(
            c_szProgram, QStringList{QString::fromStdString(c_strSample)} + vArguments, m_strFolder);
        ASSERT_TRUE(sRun.m_bFinished) << sRun.m_strOutput;
        ASSERT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOutput;
    }

    // One head-less Blender run of the script; its report file's content.
    std::string RunBlender(const QStringList& vScriptArguments)
    {
        SProcessRun sRun;
        const std::string strReport = dvtest::RunBlenderScript(
            m_strBlender, m_strFolder, m_cDir.File("blender_report.txt"), vScriptArguments, sRun);
        EXPECT_TRUE(sRun.m_bFinished) << sRun.m_strOutput;
        EXPECT_EQ(sRun.m_nExitStatus, 0) << sRun.m_strOutput;
        return strReport;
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
    ASSERT_TRUE(dvtest::ReadBlenderCounts(strReport, mapBlender)) << strReport;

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

// The wind of the document in the default (Y-up) axes, and no wind in the default axes and in the
// left-handed DirectX ones: the cache's points are converted as the mesh's are, so that a still cache
// plays the imported mesh.
TEST_F(BlenderReadsExports, AMeshCacheModifierPlaysThePc2SampleOfEachFrame)
{
    struct SCase
    {
        const char* m_pszName;
        const char* m_pszOptions;
        bool m_bStill;
    };
    const SCase aCases[] = {
        {"wind", "", false},
        {"still_y_up", "AnimationWindStrengthFrom=1\nAnimationWindStrength=0\nFBXAxis=0\n", true},
        {"still_directx", "AnimationWindStrengthFrom=1\nAnimationWindStrength=0\nFBXAxis=6\n", true},
    };
    // The first and last samples and two between them.
    const std::vector<int> vFrames = {0, 1, 30, 59};
    std::vector<dvreaders::SPc2Cache> vCacheOf;
    QStringList vFrameTexts;
    for (int nFrame : vFrames)
        vFrameTexts << QString::number(nFrame);
    QStringList vArguments = {"cache", vFrameTexts.join(',')};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        const std::string strName = c.m_pszName;
        m_cDir.WriteFile(strName + ".ini", std::string("[General]\nAnimationWind=true\nFBXCacheFormat=2\n"
                                                       "AnimationFPS=24\nAnimationLength=2.5\n") +
                                               c.m_pszOptions);
        Export({"-export", QString::fromStdString(strName + ".fbx"), "-export_options",
                QString::fromStdString(strName + ".ini")});
        if (HasFatalFailure())
            return;

        // The first mesh cache of the export; the spine caches belong to curves, which Blender's
        // importer leaves out. A batch's mesh is named as its cache file.
        std::vector<std::filesystem::path> vCaches;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_cDir.File(strName + "_fpc")))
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
        ASSERT_TRUE(dvreaders::ReadPc2(reinterpret_cast<const unsigned char*>(strBytes.data()),
                                       strBytes.size(), sCache, strError))
            << cCache << ": " << strError;
        ASSERT_EQ(sCache.m_uiSamples, 60u);
        ASSERT_GT(sCache.m_uiPoints, 0u);

        vArguments << QString::fromStdString(strName + ".fbx")
                   << QString::fromStdString(cCache.stem().string())
                   << QString::fromStdString(cCache.string());
        vCacheOf.push_back(std::move(sCache));
    }

    // One Blender run for every file.
    const std::string strReport = RunBlender(vArguments);
    std::map<std::string, SBlenderCacheReport> mapBlender;
    ASSERT_TRUE(ReadCacheReports(strReport, mapBlender)) << strReport.substr(0, 2000);
    for (std::size_t uiCase = 0; uiCase < vCacheOf.size(); ++uiCase)
    {
        const SCase& c = aCases[uiCase];
        SCOPED_TRACE(c.m_pszName);
        const dvreaders::SPc2Cache& sCache = vCacheOf[uiCase];
        ASSERT_EQ(mapBlender.count(std::string(c.m_pszName) + ".fbx"), 1u) << strReport.substr(0, 2000);
        const SBlenderCacheReport& sBlender = mapBlender[std::string(c.m_pszName) + ".fbx"];
        ASSERT_EQ(sBlender.m_vFrames, vFrames);
        // A mesh of another point count would leave the modifier idle and the rest positions in place.
        ASSERT_EQ(sBlender.m_vRest.size(), std::size_t{sCache.m_uiPoints} * 3);

        // Blender keeps the cache's floats as they are and the report prints 9 significant digits; the
        // mesh's points come from the file's doubles and the cache's from the animation's floats: both
        // within 1e-5 of the largest coordinate.
        float fLargestMove = 0.0f;
        for (std::size_t i = 0; i < vFrames.size(); ++i)
        {
            SCOPED_TRACE("frame " + std::to_string(vFrames[i]));
            const std::vector<float>& vPlayed = sBlender.m_vPlayed[i];
            ASSERT_EQ(vPlayed.size(), std::size_t{sCache.m_uiPoints} * 3);
            const auto uiSample = static_cast<std::uint32_t>(vFrames[i]);
            float fScale = 1.0f;
            for (std::uint32_t p = 0; p < sCache.m_uiPoints; ++p)
                for (int k = 0; k < 3; ++k)
                {
                    fScale = std::max(fScale, std::fabs(sCache.At(uiSample, p, k)));
                    fLargestMove =
                        std::max(fLargestMove, std::fabs(sCache.At(uiSample, p, k) - sCache.At(0, p, k)));
                }
            const float fTolerance = 1e-5f * fScale;
            const SMismatch sSample =
                Compare(vPlayed, sCache.m_uiPoints, fTolerance,
                        [&](std::uint32_t p, int k) { return sCache.At(uiSample, p, k); });
            EXPECT_EQ(sSample.m_uiCount, 0u) << "against the sample, " << sSample.m_strFirst;
            if (c.m_bStill)
            {
                const SMismatch sRest =
                    Compare(vPlayed, sCache.m_uiPoints, fTolerance,
                            [&](std::uint32_t p, int k)
                            { return sBlender.m_vRest[std::size_t{p} * 3 + static_cast<std::size_t>(k)]; });
                EXPECT_EQ(sRest.m_uiCount, 0u) << "against the imported mesh, " << sRest.m_strFirst;
            }
        }
        // The wind moves the points, so frames that agree with their samples are the cache's and not
        // the rest positions.
        if (!c.m_bStill)
        {
            EXPECT_GT(fLargestMove, 1e-3f);
        }
    }
}
