#pragma once
// Resampling OrlImage pictures through FreeImage (files are read with OrlImage::LoadFromFile). Only the
// asset library's own sources include this header.

class OrlImage;

namespace ImageFile
{
// Resamples a four-channel image to the size with a Catmull-Rom filter into cResult, the source
// unchanged (a copy when the size is the source's); false, the result unchanged, for an empty image, a
// zero or oversized target or a failed resampling.
bool Resample(const OrlImage& cSource, unsigned int uiWidth, unsigned int uiHeight, OrlImage& cResult);
} // namespace ImageFile
