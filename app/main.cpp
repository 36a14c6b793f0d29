// Entry point of the tree-modelling program.

#include "export/ExporterRegistration.h"
#include "generation/GenerationModes.h"

#include <cstdio>

namespace
{
void PrintUsage()
{
    std::printf("\n");
    std::printf("usage: ./startDravolithRedavev.sh [options]\n\n");
    std::printf("options:\n");
    std::printf("   yourfilehere.dvm     - filename of .dvm tree file to open.\n");
    std::printf(
        "  -export file          - export the loaded dvm file to the specified mesh file (fbx, obj, abc, "
        "usd, or xml)\n");
    std::printf(
        "  -export_game file     - export the loaded dvm file to the specified game format (fbx, obj, dv, "
        "dvsdk, or xml)\n");
    std::printf("  -export_options file  - set options for exporting using the indicated ini file\n");
    std::printf("  -h                    - this help message.\n\n");
    std::fflush(stdout);
}
} // namespace

int main(int, char**)
{
    // Before any generator exists: every generator holds one object per registered placement mode.
    RegisterGenerationModes();
    // Before anything looks up an export format by a file's extension.
    RegisterExporters();
    PrintUsage();
    return 0;
}
