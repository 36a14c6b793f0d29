# The units (a header and its sources of the same stem, named by path without extension) that still
# include each other in a cycle. None do any more: cmake/CheckIncludeCycles.cmake fails on any cycle, and
# on a listed unit that stands in no cycle. Untangle a new cycle instead of listing its units here.
set(DV_INCLUDE_CYCLE_EXCEPTIONS)
