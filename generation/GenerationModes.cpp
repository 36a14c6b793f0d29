/*
 * Pairs each mode index with a function that builds the matching class for a given generator and
 * enters the pairs in the model's table. Registration stores functions and builds no mode object
 * itself.
 */
#include "generation/GenerationModes.h"

#include "generation/CGenAlgAbsoluteNumber.h"
#include "generation/CGenAlgAbsoluteSteps.h"
#include "generation/CGenAlgBifurcation.h"
#include "generation/CGenAlgClassic.h"
#include "generation/CGenAlgFlood.h"
#include "generation/CGenAlgInterval.h"
#include "generation/CGenAlgParent.h"
#include "generation/CGenAlgPhyllotaxy.h"
#include "generation/CGenAlgProportional.h"
#include "generation/CGenAlgProportionalSteps.h"

#include <memory>

namespace
{
// Mode indices, the values of "Generation:Mode".
constexpr int c_nClassic = 0;
// These numbers are property values, so renumbering one makes an existing setting select another
// class.
constexpr int c_nProportional = 1;
constexpr int c_nProportionalSteps = 2;
constexpr int c_nAbsolute = 3;
constexpr int c_nAbsoluteSteps = 4;
constexpr int c_nPhyllotaxy = 5;
constexpr int c_nInterval = 6;
constexpr int c_nBifurcation = 7;
constexpr int c_nFlood = 8;
constexpr int c_nParent = 9;

// Gives the different classes one function signature, so their addresses fit the same table. Mode
// must derive from CGenerationAlgorithm and be constructible from the generator pointer alone; the
// caller owns the result.
template <class Mode>
std::unique_ptr<CGenerationAlgorithm> Create(CGenerator* pGenerator)
{
    return std::make_unique<Mode>(pGenerator);
}
} // namespace

void RegisterGenerationModes()
{
    // Nothing but these lines ties an index to its class, so a new mode needs both a constant
    // above and a line here.
    CGenerationAlgorithm::RegisterMode(c_nClassic, &Create<CGenAlgClassic>);
    CGenerationAlgorithm::RegisterMode(c_nProportional, &Create<CGenAlgProportional>);
    CGenerationAlgorithm::RegisterMode(c_nProportionalSteps, &Create<CGenAlgProportionalSteps>);
    CGenerationAlgorithm::RegisterMode(c_nAbsolute, &Create<CGenAlgAbsoluteNumber>);
    CGenerationAlgorithm::RegisterMode(c_nAbsoluteSteps, &Create<CGenAlgAbsoluteSteps>);
    CGenerationAlgorithm::RegisterMode(c_nPhyllotaxy, &Create<CGenAlgPhyllotaxy>);
    CGenerationAlgorithm::RegisterMode(c_nInterval, &Create<CGenAlgInterval>);
    CGenerationAlgorithm::RegisterMode(c_nBifurcation, &Create<CGenAlgBifurcation>);
    CGenerationAlgorithm::RegisterMode(c_nFlood, &Create<CGenAlgFlood>);
    CGenerationAlgorithm::RegisterMode(c_nParent, &Create<CGenAlgParent>);
}
