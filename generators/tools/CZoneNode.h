#pragma once
// CZoneNode: the node kind of the "Zone" generator, which marks a region where other generators grow. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CZoneNode : public TIdentityNodeKind<CZoneNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Zone".
    static const char* TypeName();

    // Trunks grow from zones as they grow from the tree's start node.
    bool IsZoneNode() const override { return true; }
};
