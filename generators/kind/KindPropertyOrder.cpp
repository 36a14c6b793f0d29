/*
 * Copies a kind's display order when its length equals the record count; otherwise reports the
 * mismatch and returns false with a fallback as long as the records. The two functions differ in
 * that fallback and in how they report.
 */
#include "generators/kind/KindPropertyOrder.h"

#include "framework/OrlConsole.h"

namespace dvkind
{
bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount, const int* pOrder,
                        std::size_t uiOrderCount, const char* szKind, const std::string& strNodeName)
{
    vOrder.resize(uiRecordCount);
    if (uiRecordCount == uiOrderCount)
    {
        // Only the lengths are compared here; DV_KIND_ROWS checks at compile time that the entries
        // are a permutation.
        vOrder.assign(pOrder, pOrder + uiOrderCount);
        return true;
    }
    // Three records against four order entries give 0, 1, 2, so each record keeps a place.
    for (std::size_t i = 0; i < uiRecordCount; ++i)
    {
        vOrder[i] = static_cast<int>(i);
    }
    OrlInternalError(strNodeName,
                     "%s template does not have matching property order and property record vectors.\n",
                     szKind);
    return false;
}

bool BuildZeroedPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount, const int* pOrder,
                              std::size_t uiOrderCount, const char* szClass, const char* szKind)
{
    if (uiRecordCount != uiOrderCount)
    {
        // The same mismatch gives 0, 0, 0 here.
        vOrder.assign(uiRecordCount, 0);
        OrlPrint("<alert>[INTERNAL ERROR - %s Template]%s template does not have matching property order and "
                 "property record vectors.\n",
                 szClass, szKind);
        return false;
    }
    vOrder.assign(pOrder, pOrder + uiOrderCount);
    return true;
}
} // namespace dvkind
