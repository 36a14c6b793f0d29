#pragma once
// The settings file that the compile command hands the outside compiler tool ("temp.dvs"): one line of
// XML naming the output folder, one atlas with one tree (the document) and the tree's billboards. Text
// values are escaped as XML attribute text, so that a name with quotes, "&" or "<" stays data; a plain
// path is written byte for byte. The names the tool is given are derived from the document's path as
// stored, with either slash as a separator.

#include <string>

struct SCompilerSettings
{
    // The folder the tool writes into, ending in "/".
    std::string m_strOutputFolder;
    // The document's file name as stored.
    std::string m_strDocument;
    bool m_bBillboards = false;
    bool m_bHorizontalBillboard = false;
    int m_nBillboardAtlasSize = 0;
};

// The document's name up to its first "." and "_Atlas" ("oak.young.dvm" gives "oak_Atlas").
std::string CompilerAtlasName(const std::string& strDocument);
// The document's name without its folder and last extension ("oak.young.dvm" gives "oak.young").
std::string CompilerTreeName(const std::string& strDocument);
// The whole settings file, UTF-8, without a line break.
std::string CompilerSettingsText(const SCompilerSettings& sSettings);
