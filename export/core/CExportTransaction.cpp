/*
 * Collects opened save files in a list guarded by a mutex, from which Commit takes them all at
 * once.
 */
#include "export/core/CExportTransaction.h"

#include "export/core/ExportProgress.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"

CExportTransaction::CExportTransaction() = default;

// The save files drop their temporary files as they go.
CExportTransaction::~CExportTransaction() = default;

OrlSaveFile* CExportTransaction::Open(const std::string& strPath, bool bText)
{
    auto pFile = std::make_unique<OrlSaveFile>(strPath);
    if (!pFile->Open(bText))
    {
        OrlError("%s\n", pFile->GetError().c_str());
        return nullptr;
    }
    // The file is opened before the lock is taken, so slow disk work in one thread does not hold
    // up the others.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_vFiles.push_back(std::move(pFile));
    return m_vFiles.back().get();
}

bool CExportTransaction::Commit()
{
    std::vector<std::unique_ptr<OrlSaveFile>> vOwned;
    {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // Ownership moves to a local list, so every way out of Commit, the cancelled one included,
        // destroys the save files.
        vOwned = std::move(m_vFiles);
        m_vFiles.clear();
    }
    if (ExportWasCancelled())
        return false;
    std::vector<OrlSaveFile*> vFiles;
    for (const std::unique_ptr<OrlSaveFile>& pFile : vOwned)
        vFiles.push_back(pFile.get());
    std::string strError;
    if (!OrlSaveFile::CommitTogether(vFiles, strError))
    {
        OrlError("%s\n", strError.c_str());
        return false;
    }
    // Reached only after the whole group is in place, so no file of a failed commit is reported.
    for (const OrlSaveFile* pFile : vFiles)
        ReportExportWritten(pFile->GetPath());
    return true;
}
