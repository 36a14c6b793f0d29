#pragma once
// AppendManipulatorHandles of a kind with a fixed number of handles (declared by DV_KIND_HANDLE_MEMBERS in
// HandleMembers.h or by the kind), written once in the kind's handles source:
//
//     DV_KIND_APPEND_HANDLES(CCapNode, c_nHandles);
//
// It adds the node base's handles, then nHandles of the kind's, and fills them through
// FillOutManipulatorHandles, the kind's own layout.

#include "model/node/CNode.h"
#include "model/node/SManipulatorHandle.h"

#include <vector>

#define DV_KIND_APPEND_HANDLES(Kind, nHandles)                                                               \
    void Kind::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,                           \
                                        const OrlCameraDescription* pCamera)                                 \
    {                                                                                                        \
        CNode::AppendManipulatorHandles(vHandles, pCamera);                                                  \
        vHandles.resize(vHandles.size() + (nHandles));                                                       \
        FillOutManipulatorHandles(vHandles, pCamera);                                                        \
    }                                                                                                        \
    static_assert(true, "")
