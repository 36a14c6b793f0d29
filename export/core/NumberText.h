#pragma once
// Number texts of the text formats, the same in every locale and on every thread.

// Writes the "%.<nDigits>g" text of the float at p (nDigits from 1 to 9; at least 32 bytes free) and
// returns the end of the text. The significant digits come from the float scaled by a power of ten in
// double precision, whose error (a few units of 1e-16 relative) cannot move a value across a rounding
// step unless the value lies within 1e-7 of halfway between two results: those, and non-finite values,
// take the exact path of the standard library.
char* PutGeneralNumber(char* p, float f, int nDigits);
