# The units (a header and its sources of the same stem, named by path without extension) that still
# include each other in a cycle, until they are untangled, knot by knot. cmake/CheckIncludeCycles.cmake
# fails on a cycle through a unit not listed here and on a listed unit that stands in no cycle any more:
# strike a unit here when its cycle is gone, never add one.
set(DV_INCLUDE_CYCLE_EXCEPTIONS
    # the model, its generators and document ask each other
    model/document/CDocumentLoadIndex
    model/document/CObjectManager
    model/document/CTreeDocument
    model/generator/CForceGroup
    model/generator/CGenerationAlgorithm
    model/generator/CGenerator
    model/generator/CLink
    model/tree/CControlPoint
    model/tree/CStartNode
    model/tree/CTreeModel
    # the node's walks and its records name the node, whose own source walks and keeps records with them
    model/node/CNode
    model/node/CNodeChildren
    model/node/CNodeRecords
)
