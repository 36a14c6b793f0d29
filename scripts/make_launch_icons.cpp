// Writes the launch dialog's single-colour icons into data/app_data/svg: line drawings on a 24-unit
// square, stroked in black (the icon engine tints whatever the drawing covers). Run it again only to
// change them:
//   c++ -std=c++17 -O2 scripts/make_launch_icons.cpp -o /tmp/make_launch_icons
//   /tmp/make_launch_icons data/app_data/svg
#include <cstdio>
#include <string>

namespace
{
// Both members point at string literals, so an entry owns nothing and needs no clean-up.
struct SIcon
{
    // Becomes the file name, without folder or extension; two entries of the same name would leave
    // only the later drawing.
    const char* m_pszName;
    // Goes unescaped between the svg tags, so it must be well-formed markup with its inner quotes
    // escaped for C++. Its shapes carry no stroke or fill because they inherit them from the
    // enclosing svg element.
    const char* m_pszBody;
};

// Adding an entry here is enough for a new icon, since main walks the whole table.
const SIcon c_asIcons[] = {
    {"clock", "<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 7v5l3.5 2\"/>"},
    {"plus-square",
     "<rect x=\"3.5\" y=\"3.5\" width=\"17\" height=\"17\" rx=\"1.5\"/><path d=\"M12 8v8M8 12h8\"/>"},
    {"tree-evergreen", "<path d=\"M12 2.5 5 11h3.5L4.5 17h15l-4-6H19z\"/><path d=\"M12 17v4.5\"/>"},
    {"arrow-square-out", "<path d=\"M13.5 4.5h6v6M19.5 4.5 11 13\"/><path d=\"M16.5 13.5v6h-12v-12h6\"/>"},
    {"game-controller",
     "<path d=\"M7 7.5h10a4.5 4.5 0 0 1 4.3 5.8l-1.2 4a2.5 2.5 0 0 1-4.3.9L14 16h-4l-1.8 2.2a2.5 2.5 0 0 "
     "1-4.3-.9l-1.2-4A4.5 4.5 0 0 1 7 7.5z\"/><path d=\"M7.5 10.5v3M6 12h3\"/><circle cx=\"16\" "
     "cy=\"11\" r=\"0.6\"/><circle cx=\"17.5\" cy=\"13\" r=\"0.6\"/>"},
    {"film-slate",
     "<rect x=\"3.5\" y=\"9.5\" width=\"17\" height=\"11\" rx=\"1\"/><path d=\"M3.5 9.5 4.7 5.2l16-2.2.6 "
     "4.3M8.5 4.5l2 4.6M14 3.7l2 4.6\"/>"},
    {"cluster",
     "<circle cx=\"12\" cy=\"7\" r=\"4\"/><circle cx=\"7\" cy=\"14\" r=\"4\"/><circle cx=\"17\" cy=\"14\" "
     "r=\"4\"/><path d=\"M12 13v8.5\"/>"},
};
} // namespace

// Answers 2 for a wrong argument count and 1 at the first file that cannot be opened; icons
// written before that stay on disk.
int main(int nArgs, char** ppArgs)
{
    if (nArgs != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", ppArgs[0]);
        return 2;
    }
    for (const SIcon& sIcon : c_asIcons)
    {
        const std::string strPath = std::string(ppArgs[1]) + "/" + sIcon.m_pszName + ".svg";
        std::FILE* pFile = std::fopen(strPath.c_str(), "w");
        if (pFile == nullptr)
        {
            std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
            return 1;
        }
        // The body is passed as an argument, not as part of the format, so a percent sign in it
        // would be written as it stands.
        std::fprintf(pFile,
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" "
                     "height=\"24\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\" "
                     "stroke-linecap=\"round\" stroke-linejoin=\"round\">%s</svg>\n",
                     sIcon.m_pszBody);
        std::fclose(pFile);
    }
    return 0;
}
