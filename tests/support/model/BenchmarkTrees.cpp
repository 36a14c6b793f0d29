/*
 * Builds a chain of three generators in the caller's model and then shapes it by property edits
 * given as text. Both builders run the same sequence: sliced computes off, generators made and
 * linked, edits applied, seed set. Errors travel as strings, where an empty one means success, so
 * each stage runs only while the text is still empty and the first failure is the one returned.
 * The generator names tie the stages together, as the edits find their generators by them. A
 * failed build is not rolled back: what was made or edited before the failure stays in the model.
 */
#include "tests/support/model/BenchmarkTrees.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <string>
#include <vector>

namespace
{
using Edits = std::vector<std::vector<std::string>>;

// Three generators of the kind, each linked below the one before and the first below the tree
// generator, named Trunk, Branches and Twigs; with bLevels at the levels a document gives generators it
// links below a parent.
std::string MakeGenerators(CTreeModel& cModel, const char* szKind, bool bLevels)
{
    // Looked up before anything is made, so an unknown kind fails with no generator added.
    CNode* pTemplate = cModel.GetNodeTemplate(szKind);
    if (pTemplate == nullptr)
    {
        return std::string("no node template \"") + szKind + "\"";
    }
    CGenerator* pParent = cModel.GetTreeGenerator();
    int nLevel = 1;
    for (const char* szName : {"Trunk", "Branches", "Twigs"})
    {
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, pTemplate);
        // The null test comes first, so NewLink is never handed a missing generator.
        if (pGenerator == nullptr || CObjectManager::NewLink(&cModel, pParent, pGenerator) == nullptr)
        {
            return std::string("the generator ") + szName + " cannot be made";
        }
        pGenerator->SetName(szName);
        if (bLevels)
        {
            // Trunk gets 1, Branches 2 and Twigs 3.
            pGenerator->SetLevel(nLevel);
        }
        ++nLevel;
        pParent = pGenerator;
    }
    return std::string();
}

// Applies the edits in list order and stops at the first one refused, naming it in the answer.
// Each edit must hold three strings (generator name, property, value), as the entries are indexed
// unchecked.
std::string Apply(CTreeModel& cModel, const Edits& vEdits)
{
    for (const std::vector<std::string>& vEdit : vEdits)
    {
        if (!cModel.EditProperty(vEdit[0], vEdit[1], vEdit[2]))
        {
            return vEdit[0] + " refuses \"" + vEdit[1] + "\" = " + vEdit[2];
        }
    }
    return std::string();
}

// The same edit of every level.
Edits OnEveryLevel(const Edits& vEdits)
{
    Edits vAll;
    for (const char* szGenerator : {"Trunk", "Branches", "Twigs"})
    {
        for (const std::vector<std::string>& vEdit : vEdits)
        {
            // Takes pairs and gives triples: {"Segments:Accuracy", "80"} becomes one edit each for
            // Trunk, Branches and Twigs. Trunk's edits all come before those of Branches.
            vAll.push_back({szGenerator, vEdit[0], vEdit[1]});
        }
    }
    return vAll;
}
} // namespace

namespace dvtest
{
std::string BuildBranchBenchmarkTree(CTreeModel& cModel, const SBenchmarkTreeSize& sSize)
{
    cModel.SetUseQuantumComputing(false);
    std::string strError = MakeGenerators(cModel, "Branch", true);
    if (strError.empty())
    {
        // With the full size of 24 and 8, a trunk carries 24 branches and 24 * 8 = 192 twigs.
        strError = Apply(cModel, {
                                     {"Trunk", "Spine:Orientation:Start angle", "0.5"},
                                     {"Branches", "Spine:Orientation:Start angle", "0.3"},
                                     {"Branches", "Generation:Frequency", std::to_string(sSize.m_nBranches)},
                                     {"Twigs", "Generation:Frequency", std::to_string(sSize.m_nTwigs)},
                                     {"Branches", "Skin:Welding:Enabled", "true"},
                                     {"Twigs", "Skin:Welding:Enabled", "true"},
                                 });
    }
    if (strError.empty())
    {
        strError = Apply(cModel, OnEveryLevel({
                                     {"Wind:Lumberyard:Apply", "true"},
                                     {"Segments:Radial:Absolute", std::to_string(sSize.m_nRadialSegments)},
                                     {"Segments:Length:Absolute", std::to_string(sSize.m_nLengthSegments)},
                                 }));
    }
    // Runs after a failed build too, and leaves the error text as it is.
    cModel.RandomizeWithSeed(7);
    return strError;
}

std::string BuildSpineBenchmarkTree(CTreeModel& cModel, const SBenchmarkTreeSize& sSize)
{
    cModel.SetUseQuantumComputing(false);
    // No levels are set here; the generators keep those they were created with.
    std::string strError = MakeGenerators(cModel, "Spine", false);
    if (strError.empty())
    {
        strError = Apply(cModel, OnEveryLevel({
                                     {"Spine:Break chance", "0"},
                                     {"Segments:Style", "3"},
                                     {"Segments:Length", std::to_string(sSize.m_nLengthSegments)},
                                     {"Segments:Accuracy", "80"},
                                     {"Segments:Radial", std::to_string(sSize.m_nRadialSegments)},
                                 }));
    }
    if (strError.empty())
    {
        // Fronds are switched off on the two lower levels, so the frond settings shape the twigs
        // alone: 24 branches of 5 twigs give 120 twigs and 240 fronds per trunk.
        strError = Apply(cModel, {
                                     {"Trunk", "Spine:Start angle", "0.5"},
                                     {"Trunk", "Geometry Types:Frond", "false"},
                                     {"Branches", "Generation:Mode", "0"},
                                     {"Branches", "Generation:Frequency", std::to_string(sSize.m_nBranches)},
                                     {"Branches", "Spine:Start angle", "0.3"},
                                     {"Branches", "Geometry Types:Frond", "false"},
                                     {"Twigs", "Generation:Mode", "0"},
                                     {"Twigs", "Generation:Frequency", std::to_string(sSize.m_nTwigs)},
                                     {"Twigs", "Geometry Types:Frond", "true"},
                                     {"Twigs", "Frond:Count", "2"},
                                     {"Twigs", "Segments:Frond shape", "8"},
                                 });
    }
    cModel.RandomizeWithSeed(7);
    return strError;
}
} // namespace dvtest
