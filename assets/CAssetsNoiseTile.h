#pragma once
// The built-in noise tile that stands in for a roughness image when none is chosen.

constexpr unsigned int g_uiDefaultRoughnessSize = 64;
extern const float g_afDefaultRoughness[g_uiDefaultRoughnessSize * g_uiDefaultRoughnessSize];
