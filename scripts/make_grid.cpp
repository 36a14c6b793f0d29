// Writes the substitute grid of data/app_data (grid.obj): the mesh a decal lays out when its mesh asset is
// missing, a square of side 1 about the origin in the XY plane (normals +Z), cut into 8 × 8 cells of two
// triangles each, with texture coordinates 0..1 across it. Run it again only to change the grid:
//   c++ -std=c++17 -O2 scripts/make_grid.cpp -o /tmp/make_grid
//   /tmp/make_grid data/app_data/grid.obj
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <grid.obj>\n", argc > 0 ? argv[0] : "make_grid");
        return 1;
    }
    std::FILE* pFile = std::fopen(argv[1], "w");
    if (pFile == nullptr)
    {
        std::fprintf(stderr, "make_grid: %s cannot be written\n", argv[1]);
        return 1;
    }
    const int nCells = 8;
    std::fprintf(pFile, "# The substitute grid of decals without a mesh: %d x %d cells of side 1/%d.\n",
                 nCells, nCells, nCells);
    for (int j = 0; j <= nCells; ++j)
    {
        for (int i = 0; i <= nCells; ++i)
        {
            const double u = static_cast<double>(i) / nCells;
            const double v = static_cast<double>(j) / nCells;
            std::fprintf(pFile, "v %g %g 0\n", u - 0.5, v - 0.5);
            std::fprintf(pFile, "vt %g %g\n", u, v);
        }
    }
    std::fprintf(pFile, "vn 0 0 1\n");
    for (int j = 0; j < nCells; ++j)
    {
        for (int i = 0; i < nCells; ++i)
        {
            // OBJ counts from 1.
            const int a = j * (nCells + 1) + i + 1;
            const int b = a + 1;
            const int c = a + nCells + 2;
            const int d = a + nCells + 1;
            std::fprintf(pFile, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, b, b, c, c);
            std::fprintf(pFile, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, c, c, d, d);
        }
    }
    const bool bWritten = std::fclose(pFile) == 0;
    if (!bWritten)
    {
        std::fprintf(stderr, "make_grid: %s cannot be written\n", argv[1]);
    }
    return bWritten ? 0 : 1;
}
