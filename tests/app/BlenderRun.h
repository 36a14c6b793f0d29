#pragma once
// Runs a program in a folder of the test's, Blender head-less with the script that reads exported files
// (tests/app/data/read_exports.py) among them, and reads the script's "counts" report: what Blender, an
// outside reader, found in each imported file.

#include "tests/support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace dvtest
{
struct SProcessRun
{
    bool m_bFinished = false;
    int m_nExitStatus = -1;
    std::string m_strOutput;
};

// A program's run in a folder, its settings kept in that folder; stdout and stderr together.
inline SProcessRun RunInFolder(const QString& strProgram, const QStringList& vArguments,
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

// One head-less Blender run of the script in the folder, its first argument the mode, the report file
// strReport put after it; the report's content (empty when Blender wrote none).
inline std::string RunBlenderScript(const QString& strBlender, const std::string& strFolder,
                                    const std::string& strReport, const QStringList& vScriptArguments,
                                    SProcessRun& sRun)
{
    std::remove(strReport.c_str());
    const QStringList vArguments =
        QStringList{"-b", "--factory-startup", "--python-exit-code", "1", "--python", DV_BLENDER_SCRIPT,
                    "--"} +
        QStringList{vScriptArguments.front(), QString::fromStdString(strReport)} + vScriptArguments.mid(1);
    sRun = RunInFolder(strBlender, vArguments, strFolder);
    return ReadFile(strReport);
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
inline bool ReadBlenderCounts(const std::string& strReport, std::map<std::string, SBlenderCounts>& mapOut)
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
} // namespace dvtest
