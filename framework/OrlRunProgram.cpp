#include "framework/OrlRunProgram.h"

#include "framework/OrlConsole.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStringList>

namespace
{
// How long a program may take to start, and the slices the wait for its end is cut into.
constexpr int c_nStartMs = 5000;
constexpr int c_nSliceMs = 100;
// The error output kept while the program runs, and the lines of it printed when it fails.
constexpr int c_nErrorTailBytes = 8192;
constexpr int c_nErrorTailLines = 6;
constexpr int c_nErrorLineChars = 300;

// The last lines of a program's error output.
std::vector<std::string> LastLines(const QByteArray& aText)
{
    QList<QByteArray> vLines = aText.split('\n');
    std::vector<std::string> vKept;
    for (auto it = vLines.rbegin(); it != vLines.rend() && static_cast<int>(vKept.size()) < c_nErrorTailLines;
         ++it)
    {
        const QByteArray aLine = it->trimmed().left(c_nErrorLineChars);
        if (!aLine.isEmpty())
            vKept.insert(vKept.begin(), aLine.toStdString());
    }
    return vKept;
}
} // namespace

EOrlProgramEnd OrlRunProgram(const SOrlProgramRun& sRun)
{
    const char* const pTitle = sRun.m_strTitle.c_str();
    const char* const pProgram = sRun.m_strProgram.c_str();
    QStringList vArguments;
    for (const std::string& strArgument : sRun.m_vArguments)
        vArguments.push_back(QString::fromStdString(strArgument));

    QProcess cProcess;
    cProcess.setProgram(QString::fromStdString(sRun.m_strProgram));
    cProcess.setArguments(vArguments);
    // Nothing to read from; what it tells on its standard output is not used and must not fill a pipe.
    cProcess.setStandardInputFile(QProcess::nullDevice());
    cProcess.setStandardOutputFile(QProcess::nullDevice());
    cProcess.start(QIODevice::ReadOnly);
    if (!cProcess.waitForStarted(c_nStartMs))
    {
        OrlError("%s could not be started (\"%s\": %s).\n", pTitle, pProgram,
                 cProcess.errorString().toUtf8().constData());
        cProcess.kill();
        cProcess.waitForFinished(c_nStartMs);
        return EOrlProgramEnd::FAILED;
    }

    QByteArray aErrors;
    const auto fnKeepErrors = [&]()
    {
        aErrors += cProcess.readAllStandardError();
        if (aErrors.size() > c_nErrorTailBytes)
            aErrors.remove(0, aErrors.size() - c_nErrorTailBytes);
    };
    const auto fnStop = [&]()
    {
        cProcess.kill();
        cProcess.waitForFinished(c_nStartMs);
    };
    QElapsedTimer cTimer;
    cTimer.start();
    while (!cProcess.waitForFinished(c_nSliceMs) && cProcess.state() != QProcess::NotRunning)
    {
        fnKeepErrors();
        if (sRun.m_fnCancelled && sRun.m_fnCancelled())
        {
            fnStop();
            return EOrlProgramEnd::CANCELLED;
        }
        if (cTimer.elapsed() > sRun.m_nTimeLimitMs)
        {
            fnStop();
            OrlError("%s \"%s\" did not finish within %g seconds and was stopped.\n", pTitle, pProgram,
                     sRun.m_nTimeLimitMs / 1000.0);
            return EOrlProgramEnd::FAILED;
        }
    }
    fnKeepErrors();

    const bool bCrashed = cProcess.exitStatus() != QProcess::NormalExit;
    if (!bCrashed && cProcess.exitCode() == 0)
        return EOrlProgramEnd::FINISHED;
    if (bCrashed)
        OrlError("%s \"%s\" crashed.\n", pTitle, pProgram);
    else
        OrlError("%s \"%s\" failed with exit code %d.\n", pTitle, pProgram, cProcess.exitCode());
    for (const std::string& strLine : LastLines(aErrors))
        OrlError("    %s\n", strLine.c_str());
    return EOrlProgramEnd::FAILED;
}
