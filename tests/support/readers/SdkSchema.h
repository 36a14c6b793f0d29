#pragma once
// The schema of the SDK model file (token "DravolithSDK____") for the data-buffer reader, written from
// the file's layout tables, and a text dump of a decoded file that names every item.

#include "tests/support/readers/DataBufferReader.h"

#include <string>

namespace dvreaders
{
extern const char* const g_szSdkToken;
const STableSchema& SdkRootSchema();

// Reads an SDK model file; false with the reason.
bool ReadSdkFile(const std::vector<unsigned char>& vFile, SItem& sOut, std::string& strError);

// One line per item, "path name = value": numbers in shortest round-trip form, records and blocks as
// their u32 or float words as the schema names them, index blocks as their indices.
std::string DumpSdk(const SItem& sRoot);
} // namespace dvreaders
