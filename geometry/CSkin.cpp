#include "geometry/CSkin.h"

void CSkin::SetNumVertices(unsigned int n)
{
    m_vVertices.resize(n);
}

void CSkin::SetNumIndices(unsigned int n)
{
    m_vIndices.resize(n, 0u);
}
