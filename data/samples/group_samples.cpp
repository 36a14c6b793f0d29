// Groups the sample documents of a laid-out samples folder as the launch dialog shows them: a document
// whose name ends in "_games" goes to Games/, one ending in "_vfx" to VFX/, every other one to Learning/.
// The flat folder stays as it is (the File > Open sample dialog and the tests name its files). A document
// names its textures, meshes and other files relative to its own folder; in the group folder, one level
// down, each such name is written again so that it still reaches the same file. A name is an element's
// whole text that, taken relative to the flat folder, is an existing file; everything else is copied as
// the document holds it. Usage: group_samples <samples folder>; run by the build after the data folders
// are laid out.

#include "framework/OrlXMLInterface.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <string>

namespace
{
// The group folder of a sample document's base name.
const char* GroupOf(const QString& strBaseName)
{
    if (strBaseName.endsWith(QLatin1String("_games"), Qt::CaseInsensitive))
        return "Games";
    if (strBaseName.endsWith(QLatin1String("_vfx"), Qt::CaseInsensitive))
        return "VFX";
    return "Learning";
}

// The document's text with every relative file name that reaches a file from cFrom rewritten relative to
// cTo.
QString RebaseFileNames(const QString& strText, const QDir& cFrom, const QDir& cTo)
{
    static const QRegularExpression c_cLeafText(QStringLiteral(">([^<>&\\n]+)</"));
    QString strOut;
    strOut.reserve(strText.size() + 256);
    int nDone = 0;
    QRegularExpressionMatchIterator it = c_cLeafText.globalMatch(strText);
    while (it.hasNext())
    {
        const QRegularExpressionMatch cMatch = it.next();
        const QString strName = cMatch.captured(1);
        if (QDir::isAbsolutePath(strName) || !QFileInfo(cFrom.filePath(strName)).isFile())
            continue;
        strOut += strText.midRef(nDone, cMatch.capturedStart(1) - nDone);
        strOut += cTo.relativeFilePath(QDir::cleanPath(cFrom.absoluteFilePath(strName)));
        nDone = cMatch.capturedEnd(1);
    }
    strOut += strText.midRef(nDone);
    return strOut;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <samples folder>\n", argc > 0 ? argv[0] : "group_samples");
        return 1;
    }
    const QDir cSamples(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    if (!cSamples.exists())
    {
        std::fprintf(stderr, "group_samples: %s is no folder\n", argv[1]);
        return 1;
    }
    for (const char* pszGroup : {"Games", "VFX", "Learning"})
    {
        if (!cSamples.mkpath(QString::fromLatin1(pszGroup)))
        {
            std::fprintf(stderr, "group_samples: %s/%s cannot be made\n", argv[1], pszGroup);
            return 1;
        }
    }
    for (const QFileInfo& cInfo : cSamples.entryInfoList({QStringLiteral("*.dvm")}, QDir::Files, QDir::Name))
    {
        const QDir cGroup(cSamples.filePath(QString::fromLatin1(GroupOf(cInfo.completeBaseName()))));
        const QString strTarget = cGroup.filePath(cInfo.fileName());
        const QFileInfo cTarget(strTarget);
        // Written again only when the flat document is newer, so a build that changed nothing is quick.
        if (cTarget.exists() && cTarget.lastModified() >= cInfo.lastModified())
            continue;
        OrlMasterXMLInterface cDocument;
        if (!cDocument.LoadDataFromFile(cInfo.absoluteFilePath().toStdString()))
        {
            std::fprintf(stderr, "group_samples: %s is no readable document\n", qPrintable(cInfo.filePath()));
            return 1;
        }
        const QString strText =
            RebaseFileNames(QString::fromStdString(cDocument.SaveDataToString()), cSamples, cGroup);
        OrlMasterXMLInterface cGrouped;
        if (!cGrouped.LoadDataFromString(strText.toStdString()) ||
            !cGrouped.SaveDataToFile(strTarget.toStdString(), true))
        {
            std::fprintf(stderr, "group_samples: %s cannot be written\n", qPrintable(strTarget));
            return 1;
        }
    }
    return 0;
}
