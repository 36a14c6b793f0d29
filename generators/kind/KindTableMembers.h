#pragma once
// The static members by which a kind with records hands the node kind layer its tables, declared in one
// line of the kind's class:
//
//     DV_KIND_TABLE_MEMBERS;       // FillKindTables, RecordRows, BuildPropertyOrder
//     DV_MESH_KIND_TABLE_MEMBERS;  // the same and MeshTraits, for a kind on TMeshNodeKind
//
// FillKindTables fills the kind's seed names, records, display order and name map (in the kind's records
// source); RecordRows answers its rows in record order; BuildPropertyOrder writes the display order into
// vOrder and answers false, with an internal error naming strNodeName, when its length does not match
// uiRecordCount (DV_KIND_ROWS_AND_ORDER in KindPropertyOrder.h defines these two for most kinds);
// MeshTraits answers what TMeshNodeKind reads of the kind (icon, alternate values, material table,
// lightmap resets).

#include <cstddef>
#include <string>
#include <vector>

struct SNodeKindTables;

namespace dvkind
{
struct SKindRecordRow;
struct SMeshKindTraits;
} // namespace dvkind

#define DV_KIND_TABLE_MEMBERS                                                                                \
    static void FillKindTables(SNodeKindTables& sTables);                                                    \
    static const dvkind::SKindRecordRow* RecordRows();                                                       \
    static bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,                      \
                                   const std::string& strNodeName)

#define DV_MESH_KIND_TABLE_MEMBERS                                                                           \
    DV_KIND_TABLE_MEMBERS;                                                                                   \
    static const dvkind::SMeshKindTraits& MeshTraits()
