/*
 * Turns the argument vector into an SCommandLine in one pass from left to right. ReadCommandLine
 * looks each argument up in a table of value-taking options; a match goes with its value to
 * ApplyValue, and other text without a leading "-" goes to DocumentPath. Both resolve relative
 * paths against the start directory held in the same record.
 */
#include "app/CommandLine.h"

#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The options that take the next argument as their value, with the word that their message asks for.
struct SValueOption
{
    const char* m_szName;
    const char* m_szValueWord;
};
// An option added here also needs its own branch in ApplyValue, whose last branch takes every name
// not tested before it as "-test_version".
const SValueOption c_asValueOptions[] = {
    {"-export", "a filename"},     {"-export_game", "a filename"},        {"-export_options", "a filename"},
    {"-test", "a directory path"}, {"-test_version", "a version number"},
};

void ApplyValue(const char* szOption, const QString& strValue, SCommandLine& sLine)
{
    if (std::strcmp(szOption, "-export") == 0 || std::strcmp(szOption, "-export_game") == 0)
    {
        sLine.m_strExportFile = CommandLinePath(sLine.m_strStartDirectory, strValue);
        sLine.m_bInteractive = false;
        sLine.m_bNoDocument = false;
        if (std::strcmp(szOption, "-export_game") == 0)
            sLine.m_bGame = true;
    }
    else if (std::strcmp(szOption, "-export_options") == 0)
    {
        // Leaves the mode flags alone: without "-export", "-export_game" or "-test" the run stays
        // interactive.
        sLine.m_strExportOptions = CommandLinePath(sLine.m_strStartDirectory, strValue);
    }
    else if (std::strcmp(szOption, "-test") == 0)
    {
        sLine.m_strTestDirectory = CommandLinePath(sLine.m_strStartDirectory, strValue);
        sLine.m_bInteractive = false;
        sLine.m_bNoDocument = false;
    }
    else
    {
        sLine.m_nTestVersion = strValue.toInt();
    }
}

// The extensions of a registry's formats in its order, as "a, b, or c".
std::string FormatList(const CTreeGeometryExporter::Registry& mapRegistry)
{
    std::string strList;
    std::size_t uiAt = 0;
    for (const auto& sEntry : mapRegistry)
    {
        // Three entries a, b, c give "a, b, or c"; two give "a or b", since the comma is used only
        // above two; one stands alone and an empty registry gives an empty string.
        if (uiAt > 0)
            strList += mapRegistry.size() > 2 ? ", " : " ";
        if (uiAt > 0 && uiAt + 1 == mapRegistry.size())
            strList += "or ";
        strList += sEntry.first;
        ++uiAt;
    }
    return strList;
}

QString DocumentPath(const QString& strStartDirectory, const QString& strPath)
{
    if (!QFileInfo(strPath).isRelative())
        return strPath;
    const QString strJoined = strStartDirectory + "/" + strPath;
    // Resolves symbolic links and "..", and gives an empty string when the file does not exist. A
    // missing "../t.dvm" from "/work/a" therefore ends as "/work/t.dvm" through cleanPath.
    const QString strCanonical = QFileInfo(strJoined).canonicalFilePath();
    // A missing file keeps its name, so that loading it says which file was not found.
    return strCanonical.isEmpty() ? QDir::cleanPath(strJoined) : strCanonical;
}
} // namespace

QString CommandLinePath(const QString& strStartDirectory, const QString& strPath)
{
    // Joined as text and not cleaned, so "../out" from "/work" stays "/work/../out"; the file need
    // not exist yet.
    return QFileInfo(strPath).isRelative() ? strStartDirectory + "/" + strPath : strPath;
}

void PrintUsage()
{
    std::printf("\n");
    std::printf("usage: ./startDravolithRedavev.sh [options]\n\n");
    std::printf("options:\n");
    std::printf("   yourfilehere.dvm     - filename of .dvm tree file to open.\n");
    // The formats named are the ones registered: the built-in writers (registered here when the help is
    // asked for before the program has registered them) and any registered since.
    RegisterExporters();
    // The string that FormatList returns lives until the printf call is complete, so its c_str()
    // stays valid while it is printed.
    std::printf("  -export file          - export the loaded dvm file to the specified mesh file (%s)\n",
                FormatList(CTreeGeometryExporter::GetRegistry(false)).c_str());
    std::printf("  -export_game file     - export the loaded dvm file to the specified game format (%s)\n",
                FormatList(CTreeGeometryExporter::GetRegistry(true)).c_str());
    std::printf("  -export_options file  - set options for exporting using the indicated ini file\n");
    std::printf("  -h                    - this help message.\n\n");
    std::fflush(stdout);
}

void ReadCommandLine(int argc, const char* const* argv, SCommandLine& sLine)
{
    int nIndex = 1;
    while (nIndex < argc)
    {
        // A null entry reads as an empty string, which matches no option and names no document, so
        // it is skipped.
        const char* szArgument = argv[nIndex] != nullptr ? argv[nIndex] : "";
        if (std::strcmp(szArgument, "-h") == 0)
        {
            PrintUsage();
            sLine.m_bGoOn = false;
            sLine.m_nExitStatus = 0;
            return;
        }
        const SValueOption* pOption = nullptr;
        for (const SValueOption& sOption : c_asValueOptions)
        {
            if (std::strcmp(szArgument, sOption.m_szName) == 0)
                pOption = &sOption;
        }
        if (pOption != nullptr)
        {
            // With "-export" as the last argument, at index 1 of argc 2, 1 + 1 reaches argc and
            // there is no value to read.
            if (nIndex + 1 >= argc)
            {
                std::printf("<dravolith error> Option '%s' must be followed by %s.\n", pOption->m_szName,
                            pOption->m_szValueWord);
                std::fflush(stdout);
                sLine.m_bInteractive = false;
                sLine.m_bGoOn = false;
                sLine.m_nExitStatus = SCommandLine::c_nUsageError;
                return;
            }
            // The next argument is the value whatever it looks like: "-export -h" names a file
            // "-h" and prints no help.
            const char* szValue = argv[nIndex + 1] != nullptr ? argv[nIndex + 1] : "";
            ApplyValue(pOption->m_szName, QString::fromLocal8Bit(szValue), sLine);
            nIndex += 2;
            continue;
        }
        if (szArgument[0] != '\0' && szArgument[0] != '-')
        {
            sLine.m_strDocument = DocumentPath(sLine.m_strStartDirectory, QString::fromLocal8Bit(szArgument));
            // m_bInteractive is left as it is, so a document named alone opens in the window.
            sLine.m_bNoDocument = false;
        }
        ++nIndex;
    }
}
