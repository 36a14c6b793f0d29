#pragma once
// SKindRecordRow: one property record of a generator kind written as a row of data, and the builder that
// turns a kind's rows into its class-wide tables. Every kind writes its records this way: row i is
// record i. A kind that names its records lists them once, as an X-list: a macro DV_<KIND>_RECORDS(X)
// of one X(NAME, row...) entry per record, such as
//     X(SIZE, "Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, 0, KEEP, KEEP, PARENT | VARIANCE | SKIN)
// whose first column gives the index name (REC_SIZE) through DV_KIND_RECORD_INDEX and whose other columns
// give the row through DV_KIND_RECORD_ROW, so that a name cannot stand for another row's index.
//
// Threading: rows are constants; the builder runs where the kind builds its tables (once, see TNodeKind).

#include "generators/kind/KindRecordList.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct SNodeKindTables;
struct SPropertyRec;

namespace dvkind
{
// The type of the value a record holds.
enum ERowType : std::uint8_t
{
    BOOLEAN,
    INT,
    REAL
};

// Row flags, each setting one switch of the record (SPropertyRec) unless said otherwise. The switches
// that a new record has set (a value, saved) are named by their absence.
enum ERowFlag : std::uint64_t
{
    PROFILE = 1ull << 0,       // a profile curve along the node
    PARENT = 1ull << 1,        // a curve over the position on the parent
    CURVE = 1ull << 2,         // a curve property although it has neither curve
    DISTRIBUTION = 1ull << 3,  // the profile curve spreads a count along the node
    LOD_CURVE = 1ull << 4,     // the profile curve runs over the levels of detail
    RESOLUTION = 1ull << 5,    // the profile curve is a resolution curve
    CLAMP_PROFILE = 1ull << 6, // the profile curve's result is clamped to 0..1
    VARIANCE = 1ull << 7,      // the curve property has a variance
    NO_VALUE = 1ull << 8,      // the curve carries no value of its own
    FRAME = 1ull << 9,         // a change marks the frame dirty
    SKIN = 1ull << 10,         // a change marks the skin dirty
    ASSET = 1ull << 11,        // the value is a material asset
    GROUP = 1ull << 12,        // a material group
    GEOMETRY = 1ull << 13,     // the material group leads with a Geometry column
    MESH = 1ull << 14,         // the material group has a Mesh column after its Material column
    UV_PATCH = 1ull << 15,     // the material group has a trailing UV patch column
    ROUGHNESS = 1ull << 16,    // the value is a roughness (displacement) asset
    PLAIN = 1ull << 17,        // an enumeration whose per-node property has no "Generated" entry
    BARS = 1ull << 18,         // a change redraws the property bars
    GUI = 1ull << 19,          // a change refreshes the node's interface
    NO_HIGHLIGHT = 1ull << 20, // a change stops highlighting
    ALT_VALUE = 1ull << 21,    // the generator hands the curve's variance on as the alternate slot's value
    UNSAVED = 1ull << 22,      // documents do not write the generator's property
    RESAMPLE = 1ull << 23,     // a change re-samples a hand-drawn spine
    BUTTON = 1ull << 24,       // a push button (its per-node property stays a plain Boolean)
    INHERIT = 1ull << 25,      // the geometry choices include "Inherit"
    RANDOM_SEED = 1ull << 26,  // a per-property random seed
    LOD_ONLY = 1ull << 27,     // only level of detail depends on the value
    INVALIDATES = 1ull << 28,  // a generator-level change invalidates the model
    // Not a switch of the record: the record is whole or real as a style of the kind says (the generator
    // makes its curve whole or not), so the kind reads it only through RecordNumber with that style's
    // answer (TRecordKind), never as a plain integer or real.
    STYLED = 1ull << 40
};

// Curve presets of the rows; KEEP leaves the record's own preset (parent Max, profile Linear growth).
constexpr int KEEP = -1;
constexpr int CUSTOM = OrlBezierSpline::PRESET_CUSTOM;
constexpr int MAX = OrlBezierSpline::PRESET_MAX;
constexpr int MIN = OrlBezierSpline::PRESET_MIN;
constexpr int HALF = OrlBezierSpline::PRESET_HALF;
constexpr int GROWTH = OrlBezierSpline::PRESET_LINEAR_GROWTH;
constexpr int DECAY = OrlBezierSpline::PRESET_LINEAR_DECAY;
constexpr int EXP_GROWTH = OrlBezierSpline::PRESET_EXP_GROWTH;
constexpr int EXP_DECAY = OrlBezierSpline::PRESET_EXP_DECAY;
constexpr int RISE = OrlBezierSpline::PRESET_RISE;
constexpr int DROOP = OrlBezierSpline::PRESET_DROOP;
constexpr int ROUND = OrlBezierSpline::PRESET_ROUND;
constexpr int S_CURVE = OrlBezierSpline::PRESET_S_CURVE;
constexpr int RES_STANDARD = OrlBezierSpline::PRESET_RESOLUTION_STANDARD;
constexpr int RES_AGGRESSIVE = OrlBezierSpline::PRESET_RESOLUTION_AGGRESSIVE;

// Clamp ends: unbounded, and no clamp at all (the record keeps its own range, which nothing applies:
// Booleans, choices, materials).
constexpr float c_fMax = FLT_MAX;
constexpr float OPEN = std::numeric_limits<float>::quiet_NaN();

struct SKindRecordRow
{
    // Colon-separated path of groups and name.
    const char* m_szName;
    ERowType m_eType;
    // Default and default variance; whole numbers for INT rows, 0 or 1 for BOOLEAN rows (which have no
    // variance).
    float m_fDefault;
    float m_fVariance;
    // Clamp; OPEN for none.
    float m_fMin;
    float m_fMax;
    // Index of the kind's seed stream; -1 for none.
    int m_nSeed;
    int m_nParentPreset;
    int m_nProfilePreset;
    std::uint64_t m_uiFlags;
    // Choices "name|name|..." in value order, or "value=name|..." where the values are not 0, 1, 2...;
    // null without choices.
    const char* m_szChoices = nullptr;
    // On a material record: the record of its displacement source; -1 for none.
    int m_nLinkedRecord = -1;
    // The node's alternate-value slot of the record; -1 for none.
    int m_nAltSlot = -1;
    // On a relative-value record: its absolute-value record; -1 for none.
    int m_nCompanion = -1;
    // Shown instead of the name; null for none.
    const char* m_szDisplayName = nullptr;
};

// The record of one row.
SPropertyRec MakeRecord(const SKindRecordRow& sRow);
// vRecs becomes one record per row, in row order.
void BuildRecords(std::vector<SPropertyRec>& vRecs, const SKindRecordRow* pRows, std::size_t uiRows);
// The kind's seed names, one record per row, the display order (pOrder, uiRows entries, or row order when
// null) and the name map.
void FillTables(SNodeKindTables& sTables, const std::vector<std::string>& vSeedNames,
                const SKindRecordRow* pRows, std::size_t uiRows, const int* pOrder = nullptr);
// Adds each of the tables' records to the name map under its name, with its index (a later record of the
// same name takes the entry), for a kind that fills its records and order itself.
void MapRecordNames(SNodeKindTables& sTables);

template <std::size_t N>
void FillTables(SNodeKindTables& sTables, const std::vector<std::string>& vSeedNames,
                const SKindRecordRow (&aRows)[N])
{
    FillTables(sTables, vSeedNames, aRows, N);
}

// True when every entry of an order names a row exactly once: a display order is a permutation.
constexpr bool IsPermutation(const int* pOrder, std::size_t uiCount)
{
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        if (pOrder[i] < 0 || static_cast<std::size_t>(pOrder[i]) >= uiCount)
        {
            return false;
        }
        for (std::size_t j = i + 1; j < uiCount; ++j)
        {
            if (pOrder[i] == pOrder[j])
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace dvkind
