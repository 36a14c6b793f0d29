#pragma once
// The folder of an export benchmark's files, emptied for each round, and the bytes and FNV-1a digest of what
// a round wrote there, by which its rounds, thread counts and builds are compared.

#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dvbench
{
// Makes the folder exist and hold nothing, for the files of one round.
inline void EmptyFolder(const std::string& strFolder)
{
    QDir(QString::fromStdString(strFolder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(strFolder));
}

// The bytes and FNV-1a digest of every file in the folder, in name order.
inline void DigestFolder(const std::string& strFolder, double& dBytes, std::uint64_t& uiDigest)
{
    uiDigest = 0xcbf29ce484222325ull;
    dBytes = 0.0;
    const QStringList vNames = QDir(QString::fromStdString(strFolder)).entryList(QDir::Files, QDir::Name);
    std::vector<unsigned char> vBuffer(1 << 20);
    for (const QString& strName : vNames)
    {
        const std::string strFile = strFolder + "/" + strName.toStdString();
        for (const char c : strName.toStdString())
            uiDigest = (uiDigest ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        std::FILE* pFile = std::fopen(strFile.c_str(), "rb");
        if (pFile == nullptr)
            continue;
        std::size_t uiRead = 0;
        while ((uiRead = std::fread(vBuffer.data(), 1, vBuffer.size(), pFile)) > 0)
        {
            dBytes += static_cast<double>(uiRead);
            for (std::size_t i = 0; i < uiRead; ++i)
                uiDigest = (uiDigest ^ vBuffer[i]) * 0x100000001b3ull;
        }
        std::fclose(pFile);
    }
}

} // namespace dvbench
