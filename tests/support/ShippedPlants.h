#pragma once
// The shipped plants, as the tests open them: each is the template tree_templates/<form>/<title>.dvm of the
// forms Games and VFX, and the sample samples/<stem>_games.dvm and <stem>_vfx.dvm (written by make_plants).

namespace dvtest
{
struct SShippedPlant
{
    const char* m_szTitle;
    const char* m_szStem;
};

inline constexpr SShippedPlant c_aShippedPlants[] = {
    {"Broadleaf", "broadleaf"}, {"Conifer", "conifer"}, {"Palm", "palm"},
    {"Shrub", "shrub"},         {"Fern", "fern"},       {"Birch", "birch"},
};

// The two forms of a plant: the folder of its template and the ending of its sample.
inline constexpr const char* c_aPlantForms[] = {"Games", "VFX"};
} // namespace dvtest
