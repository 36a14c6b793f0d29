#pragma once
// CSubDivNode: the node kind of the "SubDiv" generator, which subdivides a cage into a smooth mesh. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/TIdentityNodeKind.h"

#include <string>

class CSubDivNode : public TIdentityNodeKind<CSubDivNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "SubDiv".
    static const char* TypeName();
};
