#include "generation/GenerationModes.h"

#include "generation/CGenAlgClassic.h"
#include "generation/CGenAlgFlood.h"
#include "generation/CGenAlgParent.h"

#include <memory>

namespace
{
// Mode indices, the values of "Generation:Mode".
constexpr int c_nClassic = 0;
constexpr int c_nFlood = 8;
constexpr int c_nParent = 9;

template <class Mode>
std::unique_ptr<CGenerationAlgorithm> Create(CGenerator* pGenerator)
{
    return std::make_unique<Mode>(pGenerator);
}
} // namespace

void RegisterGenerationModes()
{
    CGenerationAlgorithm::RegisterMode(c_nClassic, &Create<CGenAlgClassic>);
    CGenerationAlgorithm::RegisterMode(c_nFlood, &Create<CGenAlgFlood>);
    CGenerationAlgorithm::RegisterMode(c_nParent, &Create<CGenAlgParent>);
}
