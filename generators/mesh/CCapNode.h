#pragma once
// CCapNode: the node kind of the "Cap" generator, which closes the end of a branch with a mesh. So far the kind
// carries its identity and the property records that the upgrade of older generators reads or writes;
// it builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CCapNode : public TIdentityNodeKind<CCapNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Cap".
    static const char* TypeName();
    // Seed names, records, display order and name map.
    static void FillKindTables(SNodeKindTables& sTables);
};
