/*
 * Holds the fixed table of export formats, finds entries in it by class name, and expands an
 * entry's option ranges into the set of options a dialog shows. Exporters keep a reference to
 * their entry instead of a copy, so the table has to outlive them.
 */
#include "export/core/CRosterExporter.h"

namespace
{
// The option ranges shared by the game formats: grouping, geometry, transform, texture and atlas options.
const std::vector<std::pair<int, int>> c_vGameCommon = {{5, 5}, {11, 26}, {28, 28}, {31, 38}};

// Takes the first list by value, so the shared ranges stay unchanged for the other formats.
std::vector<std::pair<int, int>> Join(std::vector<std::pair<int, int>> vA,
                                      const std::vector<std::pair<int, int>>& vB)
{
    vA.insert(vA.end(), vB.begin(), vB.end());
    return vA;
}
} // namespace

const std::vector<SExporterIdentity>& GetExporterRoster()
{
    // Built on the first call and kept until the program ends, so pointers and references to
    // entries stay valid. It copies c_vGameCommon, so the first call must not come from another
    // file's static initialiser, which may run before that list is filled.
    static const std::vector<SExporterIdentity> s_vRoster = {
        {"CTreeGeometryOBJExporter",
         "   Wavefront OBJ",
         "obj",
         false,
         4,
         false,
         {{4, 4}, {6, 6}, {14, 21}, {23, 24}, {27, 30}}},
        {"CTreeGeometryOBJGameExporter",
         "  Wavefront OBJ",
         "obj",
         true,
         4,
         false,
         {{5, 5}, {14, 26}, {28, 28}, {31, 38}}},
        {"CTreeGeometryUSDExporter",
         "  Universal Scene Description",
         "usd",
         false,
         4,
         false,
         {{4, 4}, {6, 7}, {9, 10}, {12, 12}, {14, 21}, {23, 24}, {27, 30}, {39, 49}}},
        {"CTreeGeometryUSDGameExporter",
         " Universal Scene Description",
         "usd",
         true,
         4,
         false,
         {{5, 6}, {11, 26}, {28, 28}, {31, 38}, {48, 48}}},
        {"CTreeGeometryRawExporter",
         "Dravolith Raw XML",
         "xml",
         false,
         4,
         false,
         {{4, 4}, {6, 10}, {12, 12}, {14, 21}, {23, 24}, {27, 30}}},
        {"CTreeGeometryRawExporterGame",
         "Dravolith Raw XML",
         "xml",
         true,
         4,
         true,
         {{5, 6}, {8, 8}, {11, 26}, {28, 28}, {31, 38}}},
        {"CTreeGeometryCustomGameExporter", "   Dravolith SDK", "dvsdk", true, 1, true,
         Join(c_vGameCommon, {{57, 58}})},
        {"CTreeGeometryGameExporter", "     Tolva / UnrealEngine", "dv", true, 2, true, c_vGameCommon},
        {"CTreeGeometryGameExporter9", "     UnrealEngine", "dv9", true, 1, false, c_vGameCommon},
        {"CTreeGeometryFBXGameExporter",
         "  Autodesk FBX",
         "fbx",
         true,
         4,
         false,
         {{5, 6}, {8, 8}, {11, 26}, {28, 28}, {31, 38}, {51, 51}, {56, 56}}},
    };
    return s_vRoster;
}

const SExporterIdentity* FindExporterIdentity(const std::string& strClass)
{
    for (const SExporterIdentity& sIdentity : GetExporterRoster())
    {
        // An exact, case-sensitive match. The class is the key because display names are not
        // unique: two entries are called "Dravolith Raw XML".
        if (strClass == sIdentity.m_pszClass)
        {
            return &sIdentity;
        }
    }
    return nullptr;
}

void CRosterExporter::SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown)
{
    // Both ends count: {5, 5} adds one option and {11, 26} adds sixteen. The numbers are cast to
    // the enumeration, so renumbering it changes which options appear. Options already in the set
    // are kept.
    for (const auto& range : m_sIdentity.m_vOptionRanges)
    {
        for (int n = range.first; n <= range.second; ++n)
        {
            setShown.insert(static_cast<SExportOptions::EExportProperties>(n));
        }
    }
}
