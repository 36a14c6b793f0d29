// A fixture of the random-call check: its offender must be named, its Fine lines never.
#pragma once
#include <random>

struct SFine
{
    int Operand(int n) const { return n; }
    int Grand(int n) const { return Operand(n); } // Fine: a name that ends in rand
};

inline double Draw()
{
    std::mt19937 random(7);
    const SFine sFine;
    return sFine.Grand(static_cast<int>(random())) + ::drand48();
}
