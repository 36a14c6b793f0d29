#pragma once
// CCardNode: the node kind of the "Card" generator, which places flat cards. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CCardNode : public TIdentityNodeKind<CCardNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Card".
    static const char* TypeName();
};
