#include "generators/GeneratorKinds.h"

#include "generators/CBaseNode.h"
#include "generators/CBatchedLeafNode.h"
#include "generators/CBranchMeshNode.h"
#include "generators/CBranchNode.h"
#include "generators/CCageNode.h"
#include "generators/CCapNode.h"
#include "generators/CCardNode.h"
#include "generators/CConversionToolsNode.h"
#include "generators/CDecalNode.h"
#include "generators/CFinNode.h"
#include "generators/CFrondNode.h"
#include "generators/CKnotNode.h"
#include "generators/CLeafMeshNode.h"
#include "generators/CLeafNode.h"
#include "generators/CMeshDetailNode.h"
#include "generators/CProxyNode.h"
#include "generators/CSpineNode.h"
#include "generators/CStitchNode.h"
#include "generators/CSubDivNode.h"
#include "generators/CTargetNode.h"
#include "generators/CZoneNode.h"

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
