#include "generators/GeneratorKinds.h"

#include "generators/GeneratorKindList.h"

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
    // In the list's order, which is the models' prototype order and settles shared class identifiers.
#define DV_REGISTER_KIND(Kind) Register<Kind>();
    DV_GENERATOR_KINDS(DV_REGISTER_KIND)
#undef DV_REGISTER_KIND
}

SModelServices::ReturnCageMaker GeneratorReturnCageMaker()
{
    return &CCageNode::MakeReturnCage;
}
