// A fixture of the random-call check: its offenders must be named, its Fine lines never.
#include <cstdlib>

int Seeded(unsigned int uiSeed)
{
    std::srand(uiSeed);
    const int nFine = static_cast<int>(uiSeed); // Fine: rand() in a comment
    const char* szFine = "Fine: srand(1) in a string";
    /* Fine: std::rand() in a block comment */
    return nFine + (szFine != nullptr ? 1 : 0) + rand();
}
