/*
 * Answers cursor requests through one process-wide pointer, falling back to a base-class object
 * built on the first Get call; Install with null restores that fallback.
 */
#include "ui/view/CViewCursors.h"

namespace
{
const CViewCursors* g_pInstalled = nullptr;
} // namespace

QCursor CViewCursors::GetSizeAllCursor() const
{
    return QCursor(Qt::SizeAllCursor);
}

QCursor CViewCursors::GetRotateCursor() const
{
    return QCursor(Qt::OpenHandCursor);
}

void CViewCursors::Install(const CViewCursors* pCursors)
{
    g_pInstalled = pCursors;
}

const CViewCursors& CViewCursors::Get()
{
    static const CViewCursors cStandIn;
    return g_pInstalled != nullptr ? *g_pInstalled : cStandIn;
}
