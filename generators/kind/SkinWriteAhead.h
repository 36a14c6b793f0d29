#pragma once
// The skins of many leaves do not stay in the caches from one pass to the next: a kind that fills a skin
// record by record asks for the lines of the records a few ahead, for writing, while it builds the
// current one.

#include "geometry/CSkinVertex.h"

#include <cstddef>

namespace dvkind
{
constexpr std::size_t c_uiSkinWriteAhead = 6;

// Fetches the lines of record i + c_uiSkinWriteAhead of both arrays, when there is one.
inline void FetchSkinRecordsAhead(const CSkinVertex* pVertices, const CSkinVertexExtra* pExtras,
                                  std::size_t i, std::size_t uiCount)
{
    if (i + c_uiSkinWriteAhead >= uiCount)
        return;
    const char* pAhead = reinterpret_cast<const char*>(pVertices + i + c_uiSkinWriteAhead);
    __builtin_prefetch(pAhead, 1);
    __builtin_prefetch(pAhead + 64, 1);
    __builtin_prefetch(pAhead + 128, 1);
    __builtin_prefetch(pAhead + sizeof(CSkinVertex) - 1, 1);
    const char* pExtraAhead = reinterpret_cast<const char*>(pExtras + i + c_uiSkinWriteAhead);
    __builtin_prefetch(pExtraAhead, 1);
    __builtin_prefetch(pExtraAhead + sizeof(CSkinVertexExtra) - 1, 1);
}
} // namespace dvkind
