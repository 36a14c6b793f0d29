#pragma once
// The property of a GL context's share group that records whether the console was told that a software
// rasteriser holds the textures' anisotropy: the line is said once for the contexts that share their
// textures (CAssetsTextures.cpp).

inline constexpr const char* c_pszAnisotropyNoticeKey = "dvAnisotropyHeldSaid";
