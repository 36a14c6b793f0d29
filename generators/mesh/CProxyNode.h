#pragma once
// CProxyNode: the node kind of the "Proxy" generator, which stands in for geometry during editing. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CProxyNode : public TIdentityNodeKind<CProxyNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Proxy".
    static const char* TypeName();
};
