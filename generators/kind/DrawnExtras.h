#pragma once
// The model whose hints and draw flags steer a node's drawn extras (vertex frames, anchors), while the
// node shows them: the card and the knot draw theirs only then.

class CNode;
class CNodeModelHost;

namespace dvkind
{
// The node's model while the node is not hidden with its generator and is selected with it (see
// KindLevels.h); null otherwise, or without a model.
CNodeModelHost* ExtrasModel(const CNode& cNode);
} // namespace dvkind
