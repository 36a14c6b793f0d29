#pragma once
// Opens files for reading only when they are regular files. A pipe without a writer would block the
// open (and the program with it), a device such as /dev/zero never ends and a terminal waits for
// input: the readers of documents and text files refuse all of them with a reason instead.

#include <string>

// A read-only descriptor of the file at the UTF-8 path, with its size in nSize; -1 with the reason in
// strReason (the system's words, or "it is a pipe, socket or device, not a regular file") when the
// path names no regular file or it cannot be opened. Never blocks. The caller closes the descriptor.
int OrlOpenRegularFile(const std::string& strPath, std::string& strReason, long long& nSize);

// Closes a descriptor from OrlOpenRegularFile.
void OrlCloseFile(int nFile);
