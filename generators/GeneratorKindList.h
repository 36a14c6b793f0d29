#pragma once
// Every generator kind, as an X-list in the order of the models' prototype list: DV_GENERATOR_KINDS(X)
// expands to one X(Kind) per kind class. RegisterGeneratorKinds registers them in this order; where kinds
// share a class identifier, the first listed keeps it (documents name kinds by type). A new kind joins
// with its include and its line here.
//
// It brings in the header of every kind: include it only where all of them are wanted (the registration,
// the tests that check every kind), never from another header.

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

// clang-format off
#define DV_GENERATOR_KINDS(X) \
    X(CBranchNode) \
    X(CLeafMeshNode) \
    X(CBatchedLeafNode) \
    X(CFrondNode) \
    X(CCapNode) \
    X(CFinNode) \
    X(CKnotNode) \
    X(CBranchMeshNode) \
    X(CConversionToolsNode) \
    X(CStitchNode) \
    X(CTargetNode) \
    X(CZoneNode) \
    X(CCardNode) \
    X(CCageNode) \
    X(CMeshDetailNode) \
    X(CDecalNode) \
    X(CBaseNode) \
    X(CSpineNode) \
    X(CLeafNode) \
    X(CProxyNode) \
    X(CSubDivNode)
// clang-format on
