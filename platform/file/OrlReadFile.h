#pragma once
// Opens files for reading only when they are regular files. A pipe without a writer would block the
// open (and the program with it), a device such as /dev/zero never ends and a terminal waits for
// input: every reader of a named file (documents, text files, pictures, meshes, options) refuses all of
// them with a reason instead, and reads no more than the size it states.

#include <cstddef>
#include <string>

// A read-only descriptor of the file at the UTF-8 path, with its size in nSize; -1 with the reason in
// strReason (the system's words, or "it is a pipe, socket or device, not a regular file") when the
// path names no regular file or it cannot be opened. Never blocks. The caller closes the descriptor.
int OrlOpenRegularFile(const std::string& strPath, std::string& strReason, long long& nSize);

// Closes a descriptor from OrlOpenRegularFile.
void OrlCloseFile(int nFile);

// Exactly nCount bytes at nOffset of a descriptor from OrlOpenRegularFile, leaving its position where
// it was; false when the file holds fewer there or cannot be read.
bool OrlReadFileAt(int nFile, long long nOffset, void* pBuffer, std::size_t nCount);

// The whole regular file at the path in strBytes, refused before any byte is read when it holds more
// than nMaxBytes (and when it grows past them while it is read). False with the reason otherwise.
bool OrlReadRegularFile(const std::string& strPath, long long nMaxBytes, std::string& strBytes,
                        std::string& strReason);

// At most nCount bytes from the start of the regular file at the path (fewer when it is shorter); false
// with the reason when it names no regular file or cannot be read.
bool OrlReadFileStart(const std::string& strPath, std::size_t nCount, std::string& strBytes,
                      std::string& strReason);
