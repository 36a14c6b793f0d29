#pragma once
// CCageNode: the node kind of the "Cage" generator, which builds a control cage around its parents. So far the kind
// carries its identity only, so that models hold its prototype, documents name it and generators of
// the kind can be made; it has no property records and builds nothing.

#include "generators/TIdentityNodeKind.h"

#include <string>

class CCageNode : public TIdentityNodeKind<CCageNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Cage".
    static const char* TypeName();
    // The cage's sub-division level; 0 (not sub-divided) while the kind builds nothing.
    int GetCageLevel() const { return 0; }
};
