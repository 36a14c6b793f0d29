# The kind sources that still include CTreeModel.h or CGenerator.h, until they ask the node host
# (model/node/CNodeHost.h) instead. cmake/CheckKindIncludes.cmake fails on an unlisted file that includes
# one and on a listed file that no longer does: strike a file here when it moves, never add one.
set(DV_KIND_INCLUDE_EXCEPTIONS
)
