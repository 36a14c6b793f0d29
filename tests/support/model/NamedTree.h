#pragma once
// A model built by name for the model tests: generators of a test node kind linked below named parents
// (the tree generator is "Tree"), and generated nodes placed below named parent nodes (the start node is
// "S"). The model owns generators, links and nodes; the builder keeps the templates, which outlive the
// model.

#include "tests/support/model/TestTreeBuilder.h"

#include <memory>
#include <string>

namespace dvtest
{
template <typename Kind>
class CNamedTree : public CTestTreeBuilder
{
public:
    using CTestTreeBuilder::CTestTreeBuilder;

    // A generator with a template of its own, linked below strParent.
    CGenerator* MakeGenerator(const std::string& strName, const std::string& strParent)
    {
        return AddGenerator(KeepTemplate(std::make_unique<Kind>()),
                            SGeneratorOptions().Named(strName).Below(Gen(strParent)));
    }

    // pNode (allocated with new; a new Kind when null) becomes a generated node of strGenerator below the
    // node strParent.
    Kind* MakeNode(const std::string& strName, const std::string& strGenerator, const std::string& strParent,
                   Kind* pNode = nullptr)
    {
        return AddNode(std::unique_ptr<Kind>(pNode != nullptr ? pNode : new Kind()), Gen(strGenerator),
                       Node(strParent), SNodeOptions().Named(strName));
    }

    Kind* Template(const std::string& strName) const
    {
        return static_cast<Kind*>(CTestTreeBuilder::Template(strName));
    }
};
} // namespace dvtest
