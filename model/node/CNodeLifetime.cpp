// The node's construction, which draws its buffer bucket, and its destruction, which releases its records
// and the models' references to it.
#include "model/node/CNode.h"

#include "model/node/CNodeRecords.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SManipulatorHandle.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>

namespace
{
// Only node construction draws from it.
CRandom g_cRandom(0);
std::mutex g_cRandomMutex;
} // namespace

CNode::CNode()
{
    std::fill(std::begin(m_anCommonEditIndex), std::end(m_anCommonEditIndex), static_cast<std::int16_t>(-1));
    // Placement normally runs inside one critical section; the lock keeps the draw sound for callers
    // that construct nodes elsewhere.
    std::lock_guard<std::mutex> cLock(g_cRandomMutex);
    m_nBufferBucket = static_cast<int>(1024.0f * g_cRandom.GetNext());
}

CNode::~CNode()
{
    // No model keeps a destroyed node: its messages, helper, control points, queued kills, editing nodes.
    ForgetInModels();
    // The active view drops the node's anchor (nothing when it shows none).
    ViewNotices().RemoveSceneAnchor(this);
    // The offset-property array belongs to the kind; the owned records go with their members.
    m_pOffsetProperties = nullptr;
}
