#pragma once
// The pixel store of a whole-framebuffer read-back: rows of nRowLength pixels packed without padding or
// skipped rows and pixels, unpacking byte-aligned and most significant bit first. Needs a current context;
// callers that must leave the context's own store as it was push GL_CLIENT_PIXEL_STORE_BIT first.
void OrlSetReadBackPixelStore(int nRowLength);
