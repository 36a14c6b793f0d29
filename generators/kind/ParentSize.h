#pragma once
// The size a spine-based kind takes from its parent generator: the average size of the template node of
// the one generator linked to pGenerator, as that node's kind computes it from the parent's derived
// properties. The spine, branch and sub-division nodes scale their length by it.
class CGenerator;

namespace dvkind
{
// False (fOut untouched) when pGenerator is null or has no model, when it has no parent or several, or
// when its parent has no template node.
bool ParentAverageSize(CGenerator* pGenerator, float& fOut);
} // namespace dvkind
