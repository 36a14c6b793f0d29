#pragma once
// The two expansions of a kind's record X-list (see SKindRecordRow.h): the index name of an entry inside
// the kind's record enumeration, and its row inside an array of rows. Kept apart so that a kind's header
// names its records without the row form.

#define DV_KIND_RECORD_INDEX(NAME, ...) REC_##NAME,
#define DV_KIND_RECORD_ROW(NAME, ...) {__VA_ARGS__},
