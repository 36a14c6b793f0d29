#pragma once
// Export options files: the options of an export in an INI file of "key=value" lines, as the export
// dialog saves them ("Save options...") and as the command line names them (--options). Reading one is
// ReadExportOptionsFile, the one reading of such a file for the dialog, the command line and the fuzz
// target. It opens only a regular file of at most c_nMaxExportOptionsBytes and checks the whole text
// before any value is used; every fault is told with its line, and a file with a fault gives nothing.
//
// Faults: a line that is no "key=value" entry (blank lines, ";" and "#" comments and section heads
// aside), a key that names no option, a key given twice, a value that is not one of its option's type
// (true or false, a whole number or an entry of the option's list, a finite number), a number outside
// its option's range (IsExportOptionNumberInRange), and whatever the settings store would read otherwise
// than the lines say (a byte order mark, an entry that an open quote or a continued line joins to an
// earlier one, a key the check did not see). What depends on the installation, the mode and the file
// type (the entries of list options, which options a format shows) the caller supplies or checks itself.
//
// No widgets: Qt Core's settings store reads the values, from a private copy of the checked bytes.
// Threading: any thread; no shared state of its own.

#include "geometry/SExportOptions.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QSettings;

// An options file holds a few kilobytes; a larger one is refused before it is read.
constexpr long long c_nMaxExportOptionsBytes = 1 << 20;
// The longest animation a stored option may ask for, in seconds, and the most frames it may make.
constexpr double c_dMaxExportAnimationLength = 3600.0;
constexpr double c_dMaxExportAnimationFrames = 1.0e6;
// The export scale multiplies every coordinate, so that a scale beyond these bounds makes the model a
// point or overflows its coordinates to infinity.
constexpr float c_fMinExportScale = 1.0e-6f;
constexpr float c_fMaxExportScale = 1.0e6f;

// The keys of the four vertex-colour channels that a game export stores, each a whole number.
inline constexpr const char* c_apExportChannelKeys[] = {"VertexColorRed", "VertexColorGreen",
                                                        "VertexColorBlue", "VertexColorAlpha"};

// Whether option i (SExportOptions::EExportProperties) has a settings key: the vertex-colour summary,
// the scene unit and the total frame count are derived and never stored.
bool HasExportOptionKey(int nOption);

// Whether a stored number is a value of its option: finite; the animation's rate above 0; its length
// from 0 to c_dMaxExportAnimationLength; the export scale from c_fMinExportScale to c_fMaxExportScale.
bool IsExportOptionNumberInRange(SExportOptions::EExportProperties eOption, float fValue);

// The lists of the list options, which the caller knows (the export dialog from its option properties).
class IExportOptionLists
{
public:
    virtual ~IExportOptionLists() = default;
    // Whether option i is a list, whose stored value may be an entry's name.
    virtual bool IsList(int nOption) const = 0;
    // The value of the entry of option i's list that bears the name; false when none does.
    virtual bool EntryValue(int nOption, const std::string& strName, int& nValue) const = 0;
};

// What reading an options file gave.
struct SExportOptionsFile
{
    SExportOptionsFile();
    ~SExportOptionsFile();
    SExportOptionsFile(SExportOptionsFile&&) noexcept;
    SExportOptionsFile& operator=(SExportOptionsFile&&) noexcept;

    // The file's values ("Section/Key" for a key under a section other than [General]); null when the
    // file has a fault.
    std::unique_ptr<QSettings> m_pStore;
    // The line of every key, for messages about its value.
    std::map<std::string, unsigned> m_mapLines;
    // Every fault, each a whole message: those of the file and its lines name the file (in the order of
    // the lines), those of a number name its option and the option's line.
    std::vector<std::string> m_vFaults;
};

// Reads and checks the options file at the UTF-8 path. pLists answers the list options (null: no
// option is a list, so that list options take whole numbers only). True with the store when the file
// has no fault; false with the faults otherwise.
bool ReadExportOptionsFile(const std::string& strPath, const IExportOptionLists* pLists,
                           SExportOptionsFile& sFile);
