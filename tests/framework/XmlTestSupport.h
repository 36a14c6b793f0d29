#pragma once
// Helpers of the XML and file tests: an independent gzip reader and a folder listing. The limit on the size
// of written files is the shared one (tests/support/FileSizeLimit.h), as is the pipe that cannot hang a test
// (tests/support/ScopedPipe.h).

#include "tests/support/FileSizeLimit.h"

#include <string>

namespace dvtest
{
// The content of a gzip-compressed file through zlib's own reader; bOk is false on any read error.
std::string GunzipFile(const std::string& strPath, bool& bOk);

// The names of the entries of a folder, sorted.
std::string ListFolder(const std::string& strPath);
} // namespace dvtest
