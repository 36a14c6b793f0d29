#pragma once
// CLeafNode: the node kind of the "Leaf" generator, which places leaves. So far the kind
// carries its identity and the property records that the upgrade of older generators reads or writes;
// it builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CLeafNode : public TIdentityNodeKind<CLeafNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Leaf".
    static const char* TypeName();
    // Seed names, records, display order and name map.
    static void FillKindTables(SNodeKindTables& sTables);
};
