#pragma once
// CExportTransaction: the files of one export, put in place together. An exporter opens every file it
// writes (its main output and its side files: material files, caches, packer files) through the
// transaction, which owns them as save files: each is written under a temporary name beside its target.
// Commit first finishes every file (writes, stores on the disk and closes it) and renames them over their
// targets only when all of them were finished (OrlSaveFile::CommitTogether, which also undoes the renames
// made before one that fails), so that a target that cannot be written (a folder, a pipe, a read-only
// file), a full disk or a failed write in any one file leaves every older file of the export as it was and
// no temporary file behind. A cancelled export, or a transaction dropped without Commit,
// puts nothing in place.
//
// The texture files of an export (the material step's maps, the packed textures of game exports) are
// opened through it as well, so that they too take their places only with the rest.
//
// Threading: a transaction belongs to one export, which opens, commits and drops it on the GUI thread;
// Open may also be called from the export's texture jobs while it runs (it is serialised). Files opened
// from several threads commit in the order they were opened; each names a target of its own.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class OrlSaveFile;

class CExportTransaction
{
public:
    CExportTransaction();
    // Drops every file that was not committed.
    ~CExportTransaction();
    CExportTransaction(const CExportTransaction&) = delete;
    CExportTransaction& operator=(const CExportTransaction&) = delete;

    // A save file for the path, opened (bText: the platform's line ends) and owned by the transaction
    // until it ends; null, with the reason printed as an error, when it cannot be opened. The file is
    // only written by the caller that opened it.
    OrlSaveFile* Open(const std::string& strPath, bool bText);

    // Unless the export was cancelled: finishes every file, then puts all of them in place. False when
    // it was cancelled or any file failed (printed as an error); the older files then stay as they were.
    // A transaction commits once.
    bool Commit();

private:
    std::mutex m_cMutex;
    std::vector<std::unique_ptr<OrlSaveFile>> m_vFiles;
};
