#pragma once
// Resampling OrlImage pictures through FreeImage (files are read with OrlImage::LoadFromFile). Only the
// asset library's own sources include this header.

class OrlImage;

namespace ImageFile
{
// Resamples a four-channel image to the size with a Catmull-Rom filter; false, the image unchanged, for
// an empty image, a zero or oversized target or a failed resampling.
bool Resize(OrlImage& cImage, unsigned int uiWidth, unsigned int uiHeight);
} // namespace ImageFile
