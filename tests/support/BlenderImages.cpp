/*
 * Passes all paths to one Blender process, waits for its end, then picks the result lines out of
 * its standard output and keys them by path.
 */
#include "tests/support/BlenderImages.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sstream>

namespace dvtest
{
std::map<std::string, SBlenderImage> ReadWithBlender(const std::vector<std::string>& vPaths)
{
    QStringList vArguments = {"-b", "--factory-startup", "--python",
                              QString(DV_DATA_SOURCE_DIR) + "/../tests/data/blender/read_images.py", "--"};
    for (const std::string& strPath : vPaths)
        vArguments << QString::fromStdString(strPath);
    QProcess cBlender;
    cBlender.start("blender", vArguments);
    std::map<std::string, SBlenderImage> mImages;
    // Gives up after three minutes; a Blender that could not start also ends here, with an empty
    // map.
    if (!cBlender.waitForFinished(180000))
        return mImages;
    std::istringstream cOut(cBlender.readAllStandardOutput().toStdString());
    std::string strLine;
    while (std::getline(cOut, strLine))
    {
        std::istringstream cLine(strLine);
        std::string strTag, strPath;
        SBlenderImage sImage;
        float afChannels[4] = {};
        // Blender prints lines of its own, so whatever lacks the tag or a number is skipped.
        if (!(cLine >> strTag >> strPath) || strTag != "IMAGE" ||
            !(cLine >> sImage.m_nWidth >> sImage.m_nHeight >> afChannels[0] >> afChannels[1] >>
              afChannels[2] >> afChannels[3]))
            continue;
        for (int c = 0; c < 4; ++c)
            sImage.m_aChannels[c] = static_cast<int>(afChannels[c] * 255.0f + 0.5f);
        mImages[strPath] = sImage;
    }
    return mImages;
}
} // namespace dvtest
