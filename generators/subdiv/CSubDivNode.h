#pragma once
// CSubDivNode: the node kind of the "SubDiv" generator, which subdivides a cage into a smooth mesh. So far the kind
// carries its identity and the property records that the upgrade of older generators reads or writes;
// it builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CSubDivNode : public TIdentityNodeKind<CSubDivNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "SubDiv".
    static const char* TypeName();
    // Seed names, records, display order and name map.
    static void FillKindTables(SNodeKindTables& sTables);
};
