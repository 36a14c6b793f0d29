#pragma once
// The expansions of a kind's record X-list (see SKindRecordRow.h): the index name of an entry inside the
// kind's record enumeration, its row inside an array of rows, and its count (0 DV_X(DV_KIND_RECORD_ONE) is
// the number of entries, for a base class that needs it before the enumeration exists). Kept apart so that a kind's header
// names its records without the row form.

#define DV_KIND_RECORD_INDEX(NAME, ...) REC_##NAME,
#define DV_KIND_RECORD_ROW(NAME, ...) {__VA_ARGS__},
#define DV_KIND_RECORD_ONE(NAME, ...) +1
