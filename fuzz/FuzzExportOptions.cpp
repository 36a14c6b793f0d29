// The reader of export options files, with the lists of the record's enumerated options as a dialog
// offers them. A file that reads is written again by the settings store, as the dialog writes its
// options, and must read again to the same values.

#include "fuzz/FuzzTargets.h"

#include "export/core/ExportOptionsFile.h"

#include "tests/support/ExportOptionRecordLists.h"

#include <QSettings>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
using CRecordLists = dvtest::CExportOptionRecordLists;

// A file name for an input. The settings store caches a file by its path and reads it again only when
// its size or its time to the millisecond changed, so that an input written over the last one could read
// as the last one; it keeps every path it has read, so that a new name for every input would grow its
// cache without end. Names from a ring of this many are reused long after their time last changed.
constexpr unsigned c_uPathRing = 64;

std::string NextPath(const char* szName)
{
    static unsigned s_uInput = 0;
    s_uInput = (s_uInput + 1) % c_uPathRing;
    return FuzzTempPath(std::string(szName) + std::to_string(s_uInput) + ".ini");
}
} // namespace

void FuzzExportOptions(const std::uint8_t* pData, std::size_t nSize)
{
    const CRecordLists cLists;
    const std::string strPath = NextPath("options");
    FuzzWriteFile(strPath, pData, nSize);
    SExportOptionsFile sFile;
    const bool bRead = ReadExportOptionsFile(strPath, &cLists, sFile);
    std::remove(strPath.c_str());
    FuzzCheck(bRead == sFile.m_vFaults.empty(), "a file reads exactly when it has no fault");
    FuzzCheck(bRead == (sFile.m_pStore != nullptr), "only a file that reads gives its values");
    if (!bRead)
        return;

    const QStringList vKeys = sFile.m_pStore->allKeys();
    const std::string strCopy = NextPath("copy");
    // The store writes no file for no values: the copy of an empty file is an empty file.
    FuzzWriteFile(strCopy, "", 0);
    {
        QSettings cCopy(QString::fromStdString(strCopy), QSettings::IniFormat);
        for (const QString& strKey : vKeys)
            cCopy.setValue(strKey, sFile.m_pStore->value(strKey));
        cCopy.sync();
        FuzzCheck(cCopy.status() == QSettings::NoError, "the copy is written");
    }
    SExportOptionsFile sAgain;
    const bool bAgain = ReadExportOptionsFile(strCopy, &cLists, sAgain);
    std::remove(strCopy.c_str());
    FuzzCheck(bAgain, "the settings store's copy of a file that reads reads too: " +
                          (sAgain.m_vFaults.empty() ? std::string() : sAgain.m_vFaults.front()));
    for (const QString& strKey : vKeys)
    {
        if (strKey.startsWith('#'))
            continue;
        FuzzCheck(sAgain.m_pStore->value(strKey) == sFile.m_pStore->value(strKey),
                  "the copy holds the same value of " + strKey.toStdString());
    }
}
