#include "generation/GenerationModes.h"

#include "generation/CGenAlgClassic.h"

#include <memory>

namespace
{
// Mode indices, the values of "Generation:Mode".
constexpr int c_nClassic = 0;

template <class Mode>
std::unique_ptr<CGenerationAlgorithm> Create(CGenerator* pGenerator)
{
    return std::make_unique<Mode>(pGenerator);
}
} // namespace

void RegisterGenerationModes()
{
    CGenerationAlgorithm::RegisterMode(c_nClassic, &Create<CGenAlgClassic>);
}
