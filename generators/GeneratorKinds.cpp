#include "generators/GeneratorKinds.h"

#include "generators/base/CBaseNode.h"
#include "generators/batched/CBatchedLeafNode.h"
#include "generators/branch/CBranchNode.h"
#include "generators/card/CCardNode.h"
#include "generators/card/CDecalNode.h"
#include "generators/card/CFinNode.h"
#include "generators/card/CFrondNode.h"
#include "generators/leaf/CLeafMeshNode.h"
#include "generators/leaf/CLeafNode.h"
#include "generators/leaf/CMeshDetailNode.h"
#include "generators/mesh/CBranchMeshNode.h"
#include "generators/mesh/CCapNode.h"
#include "generators/mesh/CKnotNode.h"
#include "generators/mesh/CProxyNode.h"
#include "generators/spine/CSpineNode.h"
#include "generators/stitch/CCageNode.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/subdiv/CSubDivNode.h"
#include "generators/tools/CConversionToolsNode.h"
#include "generators/tools/CTargetNode.h"
#include "generators/tools/CZoneNode.h"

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
    // In the order of the models' prototype list: where kinds share a class identifier, the first
    // registered keeps it (documents name kinds by type).
    Register<CBranchNode>();
    Register<CLeafMeshNode>();
    Register<CBatchedLeafNode>();
    Register<CFrondNode>();
    Register<CCapNode>();
    Register<CFinNode>();
    Register<CKnotNode>();
    Register<CBranchMeshNode>();
    Register<CConversionToolsNode>();
    Register<CStitchNode>();
    Register<CTargetNode>();
    Register<CZoneNode>();
    Register<CCardNode>();
    Register<CCageNode>();
    Register<CMeshDetailNode>();
    Register<CDecalNode>();
    Register<CBaseNode>();
    Register<CSpineNode>();
    Register<CLeafNode>();
    Register<CProxyNode>();
    Register<CSubDivNode>();
}
