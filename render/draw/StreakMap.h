#pragma once
// Streak maps: colour padding of material renders. A render used as a texture mixes its background into
// the edges of its surfaces once it is filtered or mipmapped. From an opacity render of the same view,
// MakeStreakMap finds for every pixel the nearest opaque pixel (its seed); ApplyStreakMap then turns a
// render's colours into un-premultiplied ones and gives every pixel that is not a seed the colour of its
// seed, so that the surfaces' colours run outward in streaks.
//
// Opacity image: a QImage of format RGB32 read as raw bytes, four a pixel (blue, green, red, alpha); the
// green byte is the opacity, and a pixel whose green byte is above 64 is a seed. Streak map: 3 ints a
// pixel, row-major (x and y of the pixel's seed, squared distance to it); c_nNoSeed as distance marks a
// pixel that no seed reached, which keeps its own coordinates. The bitmap padded is a FreeImage bitmap of
// the opacity image's size and row order: FIT_RGBA16 and FIT_RGB16 hold half floats (8 and 6 bytes a
// pixel), a 32-bit FIT_BITMAP 4 bytes and any other 3; the first three channels are blue, green and red,
// a fourth one is alpha and travels with the colour.
//
// Threading: OpenMP loops over rows, static division, called from one thread. The sweeps of the map run
// over fixed blocks of c_nStreakBlockRows rows; a block reads the rows beside it from copies taken at the
// start of each sweep, so that no record is read while another worker writes it and the map is the same
// on every thread count.

#include <vector>

class QImage;
struct FIBITMAP;

// The squared distance of a pixel that no seed reached.
constexpr int c_nNoSeed = 2147483647;
// A green byte above this makes a pixel a seed.
constexpr int c_nStreakSeedOpacity = 64;
// Rows a sweep block holds; fixed, so that the map does not follow the thread count.
constexpr int c_nStreakBlockRows = 64;

// Builds the streak map of opacityImage into map, resized to 3 x width x height; an image that is not
// RGB32 is read as its RGB32 conversion. Sixteen sweeps, eight neighbours each, squared distances.
void MakeStreakMap(QImage& opacityImage, std::vector<int>& map);

// Un-premultiplies bitmap by the opacity of opacityImage (bytes truncated and capped at 255, half floats
// clamped to [0, 1]; a fourth channel unchanged) and pads every pixel whose seed is another pixel with
// that seed's bytes. A bitmap, image or map of another size than the image's is left as it is.
void ApplyStreakMap(FIBITMAP* bitmap, QImage& opacityImage, std::vector<int>& map);
