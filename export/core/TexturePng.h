#pragma once
// PNG encoding of 8-bit images on all cores. The rows are cut into bands of a fixed number of rows (by
// the image's size alone), each band is filtered and deflated on its own, and the bands' streams are
// joined into one zlib stream: every band ends on a byte boundary without closing the stream, and the
// stream's checksum is combined from the bands' checksums. The bytes therefore do not depend on the
// number of threads, and any PNG reader reads the file as usual.

#include <cstddef>
#include <cstdint>
#include <string>

namespace dvtexture
{
// The bytes of one row of the image, top row first, as the PNG stores them: grey, R G B or R G B A.
// Called from several threads at once; a row may be asked for twice (the row above a band). pRow has
// nWidth x nChannels bytes of room.
using PngRowSource = void (*)(const void* pContext, int nRow, std::uint8_t* pRow);

// The PNG file of an nWidth x nHeight image of nChannels (1 grey, 3 RGB, 4 RGBA) 8-bit channels whose
// rows come from fnRow, deflated at zlib level iLevel (1 fastest to 9 smallest). False, with nothing in
// strOut, for a size or channel count a PNG cannot hold or when zlib fails.
bool EncodePng(int nWidth, int nHeight, int nChannels, PngRowSource fnRow, const void* pContext, int iLevel,
               std::string& strOut);
} // namespace dvtexture
