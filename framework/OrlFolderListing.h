#pragma once
// Listings of the installation's data folders (render modes, blend masks) in one fixed order, so that
// what a document stores by position and what the program takes as its default are the same on every
// machine, whatever order the file system gives.
//
// Entries are sorted by name compared character by character in lower case, the exact bytes breaking
// ties: a name with more leading underscores comes before one with fewer. Hidden entries (a leading
// "."), symbolic links, unreadable entries and anything that is neither a regular file nor a folder are
// left out.
//
// Threading: any thread; no state.

#include <string>
#include <vector>

// One entry of a listing: its path relative to the listed folder, "/" between folder names.
struct SOrlFolderEntry
{
    std::string m_strPath;
    bool m_bFolder = false;
};

// The entries of strFolder in listing order; with bRecursive each folder's entries follow it at once (a
// depth-first walk). Empty for a missing or unreadable folder.
std::vector<SOrlFolderEntry> OrlListFolder(const std::string& strFolder, bool bRecursive);

// True when strA comes before strB in listing order.
bool OrlListingLess(const std::string& strA, const std::string& strB);
