#include "generators/GeneratorKinds.h"

#include "generators/CBaseNode.h"
#include "generators/CBranchNode.h"

#include "model/document/CObjectManager.h"

#include <memory>

namespace
{
template <class Kind>
std::unique_ptr<CNode> Create()
{
    return std::make_unique<Kind>();
}

template <class Kind>
void Register()
{
    // From the kind's static identity: constructing a node here would draw from the nodes' shared stream.
    CObjectManager::RegisterNodeKind(Kind::ClassId(), Kind::TypeName(), &Create<Kind>);
}
} // namespace

void RegisterGeneratorKinds()
{
    Register<CBaseNode>();
    Register<CBranchNode>();
}
