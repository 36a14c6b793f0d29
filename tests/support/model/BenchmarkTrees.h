#pragma once
// The trees of the whole-tree generation benchmarks, built in a model through its generator and property
// interface: an upright trunk, branches on it and twigs on the branches, seeded with 7. The benchmarks
// and the golden documents of the export tests grow them from here, so that both stand for the same
// trees; the size sets how many branches and twigs there are and how finely they are meshed (the
// benchmarks use the full sizes below, the golden corpus a smaller one that keeps its files small).
//
// The caller has registered the generation modes and the generator kinds ("Branch" and "Spine" node
// templates). Sliced computes are switched off, as the benchmarks time whole computes. Nothing is
// computed here.

#include <string>

class CTreeModel;

namespace dvtest
{
struct SBenchmarkTreeSize
{
    // Children of each trunk and of each branch.
    int m_nBranches;
    int m_nTwigs;
    // Segments around and along every level.
    int m_nRadialSegments;
    int m_nLengthSegments;
};

// About 200,000 output vertices each.
constexpr SBenchmarkTreeSize c_sBranchBenchmarkSize{24, 8, 16, 40};
constexpr SBenchmarkTreeSize c_sSpineBenchmarkSize{24, 5, 16, 40};

// Branch generators: branches and twigs welded to their parents, wind on every level. An empty answer
// when the tree was built; otherwise what could not be made or which edit the model refused.
std::string BuildBranchBenchmarkTree(CTreeModel& cModel, const SBenchmarkTreeSize& sSize);
// Spine generators: branches placed along the trunk and twigs on the branches in the classic mode, two
// fronds on every twig, no breaks, absolute segment counts.
std::string BuildSpineBenchmarkTree(CTreeModel& cModel, const SBenchmarkTreeSize& sSize);
} // namespace dvtest
