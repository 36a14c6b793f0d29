/*
 * Joins the hidden and selected tests into one pointer, so that a caller needs only a single null
 * check.
 */
#include "generators/kind/DrawnExtras.h"

#include "generators/kind/KindLevels.h"

#include "model/node/CNode.h"

namespace dvkind
{
CNodeModelHost* ExtrasModel(const CNode& cNode)
{
    const bool bHidden = HiddenWithGenerator(cNode);
    const bool bSelected = SelectedWithGenerator(cNode);
    return !bHidden && bSelected ? cNode.GetModelHost() : nullptr;
}
} // namespace dvkind
