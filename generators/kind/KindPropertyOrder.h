#pragma once
// The display order of a kind's records in the property bar, built once here for every kind that keeps
// its rows and its order as tables: DV_KIND_ROWS_AND_ORDER(Kind, aRows, anOrder, "KindNode") at namespace
// scope of the kind's records source defines Kind::RecordRows() and Kind::BuildPropertyOrder() from them,
// with the checks that every record has one row and is shown exactly once. The spine and the sub-division
// node keep their older form, BuildZeroedPropertyOrder (an alert naming the class, the order zeroed), through
// DV_KIND_ROWS_AND_ZEROED_ORDER(Kind, aRows, anOrder, "CKindNode", "KindNode"); a kind that builds its order
// by itself (the branch) takes the checks and RecordRows() alone from DV_KIND_ROWS(Kind, aRows, anOrder).
//
// Threading: run where the kind builds its tables (once, see TNodeKind).

#include "generators/kind/SKindRecordRow.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dvkind
{
// The order pOrder (uiOrderCount entries) when uiRecordCount is uiOrderCount; else record order, with an
// internal error under strNodeName that szKind's order and records do not match, and false.
bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount, const int* pOrder,
                        std::size_t uiOrderCount, const char* szKind, const std::string& strNodeName);

// The order pOrder (uiOrderCount entries) when uiRecordCount is uiOrderCount; else uiRecordCount zeros, an
// alert on the console under szClass that szKind's order and records do not match, and false. The node
// base then creates no properties from those records, which the user sees, and the session (with its
// unsaved work) goes on.
bool BuildZeroedPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount, const int* pOrder,
                              std::size_t uiOrderCount, const char* szClass, const char* szKind);
} // namespace dvkind

#define DV_KIND_ROWS(Kind, aRows, anOrder)                                                                   \
    static_assert(sizeof(aRows) / sizeof(aRows[0]) == Kind::NUM_RECORDS, "one row per record");              \
    static_assert(sizeof(anOrder) / sizeof(anOrder[0]) == Kind::NUM_RECORDS, "every record shown");          \
    static_assert(dvkind::IsPermutation(anOrder, Kind::NUM_RECORDS), "each record shown once");              \
    const dvkind::SKindRecordRow* Kind::RecordRows()                                                         \
    {                                                                                                        \
        return aRows;                                                                                        \
    }

#define DV_KIND_ROWS_AND_ZEROED_ORDER(Kind, aRows, anOrder, szClass, szKind)                                 \
    DV_KIND_ROWS(Kind, aRows, anOrder)                                                                       \
    bool Kind::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount)                       \
    {                                                                                                        \
        return dvkind::BuildZeroedPropertyOrder(vOrder, uiRecordCount, anOrder, Kind::NUM_RECORDS, szClass,  \
                                                szKind);                                                     \
    }

#define DV_KIND_ROWS_AND_ORDER(Kind, aRows, anOrder, szKind)                                                 \
    DV_KIND_ROWS(Kind, aRows, anOrder)                                                                       \
    bool Kind::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,                       \
                                  const std::string& strNodeName)                                            \
    {                                                                                                        \
        return dvkind::BuildPropertyOrder(vOrder, uiRecordCount, anOrder, Kind::NUM_RECORDS, szKind,         \
                                          strNodeName);                                                      \
    }
