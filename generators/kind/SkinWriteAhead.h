#pragma once
// The skins of many leaves do not stay in the caches from one pass to the next: a kind that fills a skin
// record by record asks for the lines of the records a few ahead, for writing, while it builds the
// current one.

#include "geometry/CSkinVertex.h"

#include <cstddef>

namespace dvkind
{
constexpr std::size_t c_uiSkinWriteAhead = 6;

// Asks for the line at p ahead of a write to it. On x86 as an instruction of its own: the compiler takes
// a loop of nothing but its prefetch builtins for a loop without effect and drops it whole.
inline void FetchLineForWriting(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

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

// Fetches, for writing, every line of the first uiCount records of both arrays: for a small skin that a
// pass rewrites whole, asked for while the work before its writes goes on.
inline void FetchSkinRecords(const CSkinVertex* pVertices, const CSkinVertexExtra* pExtras,
                             std::size_t uiCount)
{
    const auto FetchLines = [](const void* pFirst, std::size_t uiBytes)
    {
        const char* const pStart = static_cast<const char*>(pFirst);
        for (std::size_t uiOffset = 0; uiOffset < uiBytes; uiOffset += 64)
        {
            FetchLineForWriting(pStart + uiOffset);
        }
        FetchLineForWriting(pStart + uiBytes - 1);
    };
    if (uiCount == 0)
        return;
    if (pVertices != nullptr)
        FetchLines(pVertices, uiCount * sizeof(CSkinVertex));
    if (pExtras != nullptr)
        FetchLines(pExtras, uiCount * sizeof(CSkinVertexExtra));
}
} // namespace dvkind
