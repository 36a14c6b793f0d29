#pragma once
// ImageReadBack: framebuffer pixels into FreeImage bitmaps, and bitmaps into image files. Rows are read
// one glReadPixels call a row straight into the bitmap's scan lines, so that a pitch wider than a row does
// not matter and no intermediate image is made; files are encoded in memory and written through
// OrlSaveFile, so that a failed save leaves the file that was there and reports why.
//
// Threading: GUI thread, with the context whose framebuffer is read current.

#include <cstddef>
#include <functional>
#include <string>

struct FIBITMAP;

namespace ImageReadBack
{
// Tightly packed rows of nWidth pixels for glReadPixels (row length, no skips, alignment 1).
void SetPackStore(int nWidth);

// Reads nRows rows of nWidth pixels (format and type as glReadPixels takes them) from the bound read
// framebuffer, GL row nFirstRow + k into fnRow(k), or with bTopFirst GL row nFirstRow + nRows - 1 - k, so
// that row 0 is the top row. Sets the pack store.
void ReadRows(int nWidth, int nFirstRow, int nRows, bool bTopFirst, unsigned int eFormat, unsigned int eType,
              const std::function<void*(int)>& fnRow);
// The same into scan lines 0 to nRows - 1 of pBitmap.
void ReadRows(FIBITMAP* pBitmap, int nWidth, int nFirstRow, int nRows, bool bTopFirst, unsigned int eFormat,
              unsigned int eType);

// Writes the bitmap to strPath in the format FreeImage takes from the name, with the format's flags;
// false with the reason (which names the file where the file system refused it) in strError.
bool SaveBitmap(FIBITMAP* pBitmap, const std::string& strPath, int nFlags, std::string& strError);

// Writes the bytes to strPath through a temporary file; false with the reason in strError.
bool SaveBytes(const std::string& strPath, const char* pData, std::size_t nSize, std::string& strError);
} // namespace ImageReadBack
