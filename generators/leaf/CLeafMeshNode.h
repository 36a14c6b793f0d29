#pragma once
// CLeafMeshNode: the node kind of the "Leaf Mesh" generator, which places mesh leaves. So far the kind
// carries its identity and the property records that the upgrade of older generators reads or writes;
// it builds nothing.

#include "generators/kind/TIdentityNodeKind.h"

#include <string>

class CLeafMeshNode : public TIdentityNodeKind<CLeafMeshNode>
{
public:
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Leaf Mesh".
    static const char* TypeName();
    // Seed names, records, display order and name map.
    static void FillKindTables(SNodeKindTables& sTables);
    // "Leaf mesh".
    std::string GetGeneratorName() const override;
};
