/*
 * Writes point caches in two forms: a PC2 file with one sample after another, and a channel cache
 * made of an XML description beside one binary data file or one per frame. Both writers run as a
 * strict sequence: open with the counts, write exactly that many samples or frames, then close.
 * The first failure ends the writing: its message is kept and the pointer that marks the writer as
 * open is cleared, so later calls fail too. FbxCache picks the writer from its file type property,
 * passes calls on to it and keeps the first error for its caller. Output files come from the
 * caller's CFbxFileOpener and are not deleted here.
 */
#include "platform/fbx/FbxCacheFiles.h"

#include "platform/fbx/FbxDeformer.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxOutput.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace fbxsdk
{
namespace
{
// Held in 64 bits so that comparisons with both 32-bit unsigned counts and 64-bit times widen the
// other side and no value wraps.
constexpr std::int64_t c_nInt32Max = std::numeric_limits<std::int32_t>::max();
// A 32-bit cache file stays below 2 GB.
constexpr std::uint64_t c_uiMaxMccFile = 0x7fffffffu;

// Stores the lowest byte first by shifting, so the result does not depend on the host's byte
// order. 0x01020304 becomes 04 03 02 01.
void LittleEndian32(unsigned char* p, std::uint32_t ui)
{
    p[0] = static_cast<unsigned char>(ui);
    p[1] = static_cast<unsigned char>(ui >> 8);
    p[2] = static_cast<unsigned char>(ui >> 16);
    p[3] = static_cast<unsigned char>(ui >> 24);
}

// Appends the low nBytes bytes of ui, highest first: 0x1234 in 4 bytes gives 00 00 12 34. Higher
// bytes are dropped without notice, so callers must have checked that the value fits.
void AppendBigEndian(std::string& strOut, std::uint64_t ui, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        strOut += static_cast<char>((ui >> (8 * i)) & 0xff);
}

// The float's bit pattern as an integer, which the byte-order code can then shift: 1.0f gives
// 0x3F800000. The copy through memcpy avoids reading the float through a pointer of another type.
std::uint32_t FloatBits(float f)
{
    std::uint32_t ui = 0;
    std::memcpy(&ui, &f, 4);
    return ui;
}

std::string Quoted(const std::string& strPath)
{
    return "\"" + strPath + "\"";
}

// The text as an XML attribute value.
std::string Escaped(const std::string& strText)
{
    // Each character is replaced in one pass, so the ampersand of an entity just added is not
    // escaped again: a<b becomes a&lt;b. Other characters, control characters among them, pass
    // through unchanged; AddChannel refuses those in channel names beforehand.
    std::string strOut;
    for (char c : strText)
    {
        switch (c)
        {
            case '&':
                strOut += "&amp;";
                break;
            case '<':
                strOut += "&lt;";
                break;
            case '>':
                strOut += "&gt;";
                break;
            case '"':
                strOut += "&quot;";
                break;
            default:
                strOut += c;
        }
    }
    return strOut;
}
} // namespace

// ---- PC2 ----

bool CFbxPc2Writer::Fail(const std::string& strWhat)
{
    // A message that is already set wins, so callers can store a more exact one from the output
    // first and then call this just to close. Clearing m_pOutput is what makes every later
    // WriteSample and Close fail.
    if (m_strError.empty())
        m_strError = "Cannot write " + Quoted(m_strPath) + ": " + strWhat;
    m_pOutput = nullptr;
    return false;
}

// Checks all arguments before it asks for the output, so a refused call opens no file. The sample
// count goes into the header at once and is not patched later, which is why WriteSample and Close
// hold the caller to it.
bool CFbxPc2Writer::Open(CFbxFileOpener& rFiles, const std::string& strPath, std::uint32_t uiPoints,
                         std::uint32_t uiSamples, float fStartFrame, float fSampleRate)
{
    // Reset first, so that a failed reopening leaves the writer closed and an old message does not
    // hide the new one.
    m_pOutput = nullptr;
    m_strPath = strPath;
    m_strError.clear();
    m_uiWritten = 0;
    if (uiPoints == 0)
        return Fail("a point cache needs at least one point");
    if (uiSamples == 0)
        return Fail("a point cache needs at least one sample");
    // The counts are held to what a signed 32-bit field can show, though they arrive unsigned.
    if (uiPoints > c_nInt32Max)
        return Fail(std::to_string(uiPoints) + " points are more than the file can count");
    if (uiSamples > c_nInt32Max)
        return Fail(std::to_string(uiSamples) + " samples are more than the file can count");
    // A point takes 12 bytes, three floats of 4. The limit is divided by 12 rather than the
    // product multiplied by it, because two counts near 2^31 give almost 2^62 and twelve times
    // that no longer fits 64 bits.
    if (std::uint64_t{uiPoints} * uiSamples > (std::uint64_t{1} << 62) / 12)
        return Fail(std::to_string(uiSamples) + " samples of " + std::to_string(uiPoints) +
                    " points are too large a file");
    if (!std::isfinite(fStartFrame))
        return Fail("the start frame is not a finite number");
    // The finite test comes first because a NaN compares false with everything and would pass the
    // test for zero or less.
    if (!std::isfinite(fSampleRate) || fSampleRate <= 0.0f)
        return Fail("the sample rate " + std::to_string(fSampleRate) + " is not a positive number");
    std::string strError;
    CFbxOutput* pOutput = rFiles.OpenOutput(strPath, strError);
    if (!pOutput)
    {
        // The opener's own message is taken as it stands. Fail is not needed to close here, as
        // m_pOutput is still null.
        m_strError = strError.empty() ? "Cannot write " + Quoted(strPath) : strError;
        return false;
    }
    m_uiPoints = uiPoints;
    m_uiSamples = uiSamples;
    // The header is 32 bytes: 12 of signature with its closing zero, then five 4-byte
    // little-endian fields. The offsets below must fill it without a gap, since the array is not
    // cleared beforehand.
    unsigned char aHeader[32];
    std::memcpy(aHeader, "POINTCACHE2\0", 12);
    LittleEndian32(aHeader + 12, 1);
    LittleEndian32(aHeader + 16, uiPoints);
    LittleEndian32(aHeader + 20, FloatBits(fStartFrame));
    LittleEndian32(aHeader + 24, FloatBits(fSampleRate));
    LittleEndian32(aHeader + 28, uiSamples);
    m_pOutput = pOutput;
    if (!m_pOutput->Write(aHeader, sizeof(aHeader)))
    {
        // Stored before Fail, which uses its own text only when the output gave none.
        m_strError = m_pOutput->GetError();
        return Fail("the header cannot be written");
    }
    return true;
}

// Appends one sample. pXyz must hold three floats for each point announced in Open; the length
// cannot be checked here.
bool CFbxPc2Writer::WriteSample(const float* pXyz)
{
    if (!m_pOutput)
        return Fail("the file is not open");
    if (!pXyz)
        return Fail("sample " + std::to_string(m_uiWritten) + " is written without its points");
    // m_uiWritten counts finished samples, so with 3 announced the calls at 0, 1 and 2 pass and
    // the fourth is refused. Without this the file would hold more than its header says.
    if (m_uiWritten >= m_uiSamples)
        return Fail("sample " + std::to_string(m_uiWritten + 1) + " is past the " +
                    std::to_string(m_uiSamples) + " the header announces");
    // Widened before the multiplication, so that a large point count times 3 does not wrap in 32
    // bits. Two points give 6 values and 24 bytes.
    const std::size_t uiValues = std::size_t{m_uiPoints} * 3;
    m_vBuffer.resize(uiValues * 4);
    for (std::size_t u = 0; u < uiValues; ++u)
        LittleEndian32(m_vBuffer.data() + 4 * u, FloatBits(pXyz[u]));
    if (!m_pOutput->Write(m_vBuffer.data(), m_vBuffer.size()))
    {
        m_strError = m_pOutput->GetError();
        return Fail("sample " + std::to_string(m_uiWritten) + " cannot be written");
    }
    // Counted only after the whole sample went out, so Close compares the header with complete
    // samples.
    ++m_uiWritten;
    return true;
}

// Succeeds only when the announced number of samples was written; a short file counts as a
// failure. The output is only let go of here.
bool CFbxPc2Writer::Close()
{
    if (!m_pOutput)
        return Fail("the file is not open");
    if (m_uiWritten != m_uiSamples)
        return Fail("it holds " + std::to_string(m_uiWritten) + " of the " + std::to_string(m_uiSamples) +
                    " samples its header announces");
    m_pOutput = nullptr;
    return true;
}

// ---- The channel cache ----

bool CFbxChannelCacheWriter::Fail(const std::string& strWhat)
{
    // As in the PC2 writer, the first message stays. Callers that have already set m_strError pass
    // an empty text and use this only to close the cache.
    if (m_strError.empty())
        m_strError = "Cannot write " + Quoted(m_strXmlPath) + ": " + strWhat;
    // m_pFiles being set is what marks the cache as open. Any failure, even a wrong argument to
    // one call, therefore ends the whole cache, and it must be opened again.
    m_pFiles = nullptr;
    m_pData = nullptr;
    return false;
}

// Checks the settings and works out the time step, but opens no file: data files are opened by
// EndWriteAt and the description by Close. The opener must therefore live until Close.
bool CFbxChannelCacheWriter::Open(CFbxFileOpener& rFiles, const std::string& strXmlPath,
                                  bool bOneFilePerFrame, double dFrameRate, std::int32_t nFrames, bool b64Bit)
{
    *this = CFbxChannelCacheWriter();
    // Set after the reset above and before the first check, as the messages of Fail quote it.
    m_strXmlPath = strXmlPath;
    const std::string strSuffix = ".xml";
    // The comparison is case-sensitive, and a name that is nothing but the suffix is refused
    // because no base name would be left for the data files.
    if (strXmlPath.size() <= strSuffix.size() ||
        strXmlPath.compare(strXmlPath.size() - strSuffix.size(), strSuffix.size(), strSuffix) != 0)
        return Fail("a cache description's name ends in \".xml\"");
    if (!std::isfinite(dFrameRate) || dFrameRate <= 0.0)
        return Fail("the frame rate " + std::to_string(dFrameRate) + " is not a positive number");
    // Frame times in the files are whole ticks, so the step is rounded once here and every time is
    // a multiple of it. A rate that does not divide the ticks evenly gets a slightly longer or
    // shorter step.
    const double dTicks = std::round(c_nTicksPerSecond / dFrameRate);
    // A step of zero would put all frames at the same time and make DataFileName divide by zero.
    if (dTicks < 1.0)
        return Fail("the frame rate " + std::to_string(dFrameRate) + " is above " +
                    std::to_string(c_nTicksPerSecond) + " frames a second");
    // Tested on the double, because converting a value outside the 32-bit range to an integer is
    // undefined.
    if (dTicks > static_cast<double>(c_nInt32Max))
        return Fail("the frame rate " + std::to_string(dFrameRate) + " is too low");
    if (nFrames <= 0)
        return Fail("a cache needs at least one frame, not " + std::to_string(nFrames));
    m_nTicksPerFrame = static_cast<std::int32_t>(dTicks);
    // Only the length from first to last frame can be tested here: 5 frames of 250 ticks span
    // 1000. The start is not known yet, so BeginWriteAt tests the real end time with the first
    // frame.
    if (std::int64_t{nFrames - 1} * m_nTicksPerFrame > c_nInt32Max)
        return Fail(std::to_string(nFrames) + " frames pass the last time the file can hold");
    m_strBase = strXmlPath.substr(0, strXmlPath.size() - strSuffix.size());
    m_bPerFrame = bOneFilePerFrame;
    m_b64Bit = b64Bit;
    m_dFrameRate = dFrameRate;
    m_nFrames = nFrames;
    // Set last, so the cache counts as open only once every setting has been accepted.
    m_pFiles = &rFiles;
    return true;
}

// Channels can be added only before the first frame, since each frame must hold a sample of every
// channel. The index handed back is the position in m_vChannels, which Write takes and the
// description uses to number its elements; it stays -1 on failure.
bool CFbxChannelCacheWriter::AddChannel(const std::string& strName, EDataType eType,
                                        const std::string& strInterpretation, int& iIndex)
{
    iIndex = -1;
    if (!m_pFiles)
        return Fail("the cache is not open");
    if (m_bInFrame || m_nWritten > 0)
        return Fail("channel \"" + strName + "\" comes after the first frame");
    if (strName.empty())
        return Fail("a channel needs a name");
    // The name stands in the description's XML and in the data as a NUL-terminated text.
    for (const char c : strName)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return Fail("the channel name \"" + strName + "\" holds a control character");
    // Names must differ because GetChannelIndex finds a channel by name and would return only the
    // first of two.
    if (GetChannelIndex(strName) >= 0)
        return Fail("channel \"" + strName + "\" stands twice");
    SChannel sChannel;
    sChannel.m_strName = strName;
    sChannel.m_eType = eType;
    sChannel.m_strInterpretation = strInterpretation;
    m_vChannels.push_back(sChannel);
    iIndex = static_cast<int>(m_vChannels.size()) - 1;
    return true;
}

int CFbxChannelCacheWriter::GetChannelIndex(const std::string& strName) const
{
    for (std::size_t u = 0; u < m_vChannels.size(); ++u)
        if (m_vChannels[u].m_strName == strName)
            return static_cast<int>(u);
    return -1;
}

// The data file's name for a time. With base "a/b" and 250 ticks a frame, time 500 gives
// "a/bFrame2.mcc" in the per-frame form; in the single-file form the time is ignored and the name
// is "a/b.mcc".
std::string CFbxChannelCacheWriter::DataFileName(std::int32_t nTime) const
{
    const char* szFormat = m_b64Bit ? "mcx" : "mcc";
    if (!m_bPerFrame)
        return m_strBase + "." + szFormat;
    // Times are whole frames of the cache: no tick part.
    const std::int32_t nFrame = nTime / m_nTicksPerFrame - (nTime % m_nTicksPerFrame < 0 ? 1 : 0);
    std::string strName = m_strBase + "Frame" + std::to_string(nFrame);
    const std::int32_t nTick = nTime - nFrame * m_nTicksPerFrame;
    if (nTick != 0)
        strName += "Tick" + std::to_string(nTick);
    return strName + "." + szFormat;
}

// Appends one chunk: the four-letter id, the big-endian size, the data and zero padding. szId must
// have at least four characters. The 64-bit form puts four zero bytes between the id and an 8-byte
// size.
void CFbxChannelCacheWriter::Chunk(std::string& strOut, const char* szId, const void* pData,
                                   std::size_t uiSize) const
{
    strOut.append(szId, 4);
    if (m_b64Bit)
    {
        strOut.append(4, '\0');
        AppendBigEndian(strOut, uiSize, 8);
    }
    else
        AppendBigEndian(strOut, uiSize, 4);
    // The size field above holds the length without padding. Padding only brings the next chunk to
    // a multiple of the width: 5 bytes get 3 zeros in the 32-bit form, and 4 bytes get 4 in the
    // 64-bit form. The outer remainder turns a full width of padding into none.
    strOut.append(static_cast<const char*>(pData), uiSize);
    const std::size_t uiWidth = m_b64Bit ? 8 : 4;
    strOut.append((uiWidth - uiSize % uiWidth) % uiWidth, '\0');
}

// Writes only the start of a group; the caller must follow it with exactly uiContent bytes of
// padded chunks.
void CFbxChannelCacheWriter::GroupHeader(std::string& strOut, const char* szType,
                                         std::uint64_t uiContent) const
{
    // The size counts the type and the chunks.
    if (m_b64Bit)
    {
        strOut.append("FOR8", 4);
        strOut.append(4, '\0');
        AppendBigEndian(strOut, uiContent + 4, 8);
    }
    else
    {
        strOut.append("FOR4", 4);
        AppendBigEndian(strOut, uiContent + 4, 4);
    }
    strOut.append(szType, 4);
}

// The group that opens a data file, with the first and last time it covers. The chunks are built
// first because the group's size precedes them. In the 32-bit form three chunks of 12 bytes make
// 36, the size field says 40 and the whole header is 48 bytes.
std::string CFbxChannelCacheWriter::Header(std::int32_t nStart, std::int32_t nEnd) const
{
    std::string strChunks;
    // The size of 4 takes in the text's closing zero.
    Chunk(strChunks, "VRSN", "0.1", 4);
    std::string strValue;
    // A negative time is stored as its two's complement bits, which the cast to unsigned keeps.
    AppendBigEndian(strValue, static_cast<std::uint32_t>(nStart), 4);
    Chunk(strChunks, "STIM", strValue.data(), 4);
    strValue.clear();
    AppendBigEndian(strValue, static_cast<std::uint32_t>(nEnd), 4);
    Chunk(strChunks, "ETIM", strValue.data(), 4);
    std::string strOut;
    GroupHeader(strOut, "CACH", strChunks.size());
    return strOut + strChunks;
}

// Writes bytes to an output and, on failure, closes the cache as Fail does. It is separate because
// the message should be the output's own, or else name the data file rather than the description.
bool CFbxChannelCacheWriter::WriteOut(CFbxOutput& rOutput, const std::string& strPath,
                                      const std::string& strBytes)
{
    if (rOutput.Write(strBytes.data(), strBytes.size()))
        return true;
    const std::string strError = rOutput.GetError();
    if (m_strError.empty())
        m_strError = strError.empty() ? "Cannot write " + Quoted(strPath) : strError;
    m_pFiles = nullptr;
    m_pData = nullptr;
    return false;
}

// Starts a frame in memory; nothing reaches a file until EndWriteAt. Times must follow each other
// frame by frame from the first one, which may lie anywhere in range, also before zero.
bool CFbxChannelCacheWriter::BeginWriteAt(const FbxTime& cTime)
{
    if (!m_pFiles)
        return Fail("the cache is not open");
    if (m_bInFrame)
        return Fail("a frame begins before the last one ended");
    if (m_vChannels.empty())
        return Fail("the cache has no channel");
    if (m_nWritten >= m_nFrames)
        return Fail("frame " + std::to_string(m_nWritten + 1) + " is past the " + std::to_string(m_nFrames) +
                    " the cache was opened for");
    // The time as a frame number: one second at 30 frames a second gives 30. The product of a
    // 64-bit time and the rate is taken in long double to keep as much precision as the platform
    // offers.
    const long double dFrame = static_cast<long double>(cTime.Get()) * m_dFrameRate /
                               static_cast<long double>(FbxTime::c_nTicksPerSecond);
    const long double dRounded = std::round(dFrame);
    // A hundredth of a frame is allowed for times that were rounded on their way here. The bound
    // on the size also comes before the conversion to an integer, and it keeps the product with
    // the tick step below within 64 bits.
    if (std::fabs(dFrame - dRounded) > 0.01L || std::fabs(dRounded) > static_cast<long double>(c_nInt32Max))
        return Fail("the time " + std::to_string(cTime.GetSecondDouble()) + " s is not on a frame of " +
                    std::to_string(m_dFrameRate) + " frames a second");
    const std::int64_t nFrame = static_cast<std::int64_t>(dRounded);
    // The file's time comes from the frame number and not from the seconds, so it is always a
    // whole multiple of the step, whatever small error the caller's time had.
    const std::int64_t nTime = nFrame * m_nTicksPerFrame;
    if (m_nWritten == 0)
    {
        // With the first frame the last time is known too. Testing both ends now means that later
        // frames, which must match the expected time exactly, need no range test of their own.
        const std::int64_t nEnd = nTime + std::int64_t{m_nFrames - 1} * m_nTicksPerFrame;
        if (nTime < std::numeric_limits<std::int32_t>::min() || nEnd > c_nInt32Max)
            return Fail("the frames from " + std::to_string(cTime.GetSecondDouble()) +
                        " s on pass the times the file can hold");
        m_nStart = static_cast<std::int32_t>(nTime);
    }
    else
    {
        const std::int64_t nExpected = std::int64_t{m_nStart} + std::int64_t{m_nWritten} * m_nTicksPerFrame;
        if (nTime != nExpected)
            return Fail("the time " + std::to_string(cTime.GetSecondDouble()) + " s is not the next frame");
    }
    m_nFrameTime = static_cast<std::int32_t>(nTime);
    // The marks are per frame: WriteData refuses a channel that has its mark, and EndWriteAt one
    // that lacks it.
    for (SChannel& sChannel : m_vChannels)
        sChannel.m_bWritten = false;
    m_strFrame.clear();
    // Only the single-file form needs a time in each group. In the per-frame form the file's
    // header already carries it as both start and end.
    if (!m_bPerFrame)
    {
        std::string strValue;
        AppendBigEndian(strValue, static_cast<std::uint32_t>(m_nFrameTime), 4);
        Chunk(m_strFrame, "TIME", strValue.data(), 4);
    }
    m_bInFrame = true;
    return true;
}

// Appends one channel's name, point count and values to the frame in memory. pValues must point to
// three values for each point, of the type that eType names; both Write overloads pass the
// matching type.
bool CFbxChannelCacheWriter::WriteData(int iChannel, const void* pValues, std::uint32_t uiPoints,
                                       EDataType eType)
{
    if (!m_pFiles)
        return Fail("the cache is not open");
    if (!m_bInFrame)
        return Fail("a channel is written outside a frame");
    if (iChannel < 0 || static_cast<std::size_t>(iChannel) >= m_vChannels.size())
        return Fail("there is no channel " + std::to_string(iChannel));
    SChannel& sChannel = m_vChannels[static_cast<std::size_t>(iChannel)];
    const std::string strChannel = "channel \"" + sChannel.m_strName + "\"";
    if (sChannel.m_eType != eType)
        return Fail(strChannel + " is written with values of another type");
    if (sChannel.m_bWritten)
        return Fail(strChannel + " is written twice in one frame");
    if (uiPoints == 0)
        return Fail(strChannel + " needs at least one point");
    if (!pValues)
        return Fail(strChannel + " is written without its points");
    // The first frame fixes a channel's point count, zero meaning not yet known; later frames must
    // repeat it.
    if (sChannel.m_uiPoints != 0 && sChannel.m_uiPoints != uiPoints)
        return Fail(strChannel + " has " + std::to_string(uiPoints) + " points where it had " +
                    std::to_string(sChannel.m_uiPoints));
    const std::size_t uiValueSize = eType == eDoubleVectorArray ? 8 : 4;
    // Two points take 24 bytes as floats and 48 as doubles. The 64-bit product cannot wrap for any
    // 32-bit point count.
    const std::uint64_t uiBytes = std::uint64_t{uiPoints} * 3 * uiValueSize;
    // One frame's group must fit its size field, and a 32-bit file stays below 2 GB.
    if (uiPoints > c_nInt32Max || (!m_b64Bit && uiBytes + m_strFrame.size() > c_uiMaxMccFile))
        return Fail(strChannel + "'s " + std::to_string(uiPoints) + " points are too many for a " +
                    (m_b64Bit ? "cache" : "32-bit cache"));
    sChannel.m_uiPoints = uiPoints;
    sChannel.m_bWritten = true;

    // The extra byte is the name's closing zero, which counts as part of the chunk's data.
    Chunk(m_strFrame, "CHNM", sChannel.m_strName.c_str(), sChannel.m_strName.size() + 1);
    std::string strValue;
    AppendBigEndian(strValue, uiPoints, 4);
    Chunk(m_strFrame, "SIZE", strValue.data(), 4);
    // The data chunk straight into the frame, big-endian.
    const char* szId = eType == eDoubleVectorArray ? "DVCA" : "FVCA";
    // Laid out as Chunk would do it, but the values are converted in place, which spares a second
    // buffer the size of the channel.
    m_strFrame.append(szId, 4);
    if (m_b64Bit)
    {
        m_strFrame.append(4, '\0');
        AppendBigEndian(m_strFrame, uiBytes, 8);
    }
    else
        AppendBigEndian(m_strFrame, uiBytes, 4);
    const std::size_t uiAt = m_strFrame.size();
    const std::size_t uiValues = std::size_t{uiPoints} * 3;
    // The string is grown first and the pointer taken afterwards, as growing may move the bytes.
    m_strFrame.resize(uiAt + static_cast<std::size_t>(uiBytes));
    char* p = &m_strFrame[uiAt];
    if (eType == eDoubleVectorArray)
    {
        const double* pDoubles = static_cast<const double*>(pValues);
        for (std::size_t u = 0; u < uiValues; ++u, p += 8)
        {
            // Shifting the bit pattern from the top byte down gives big-endian output on any host.
            std::uint64_t ui = 0;
            std::memcpy(&ui, pDoubles + u, 8);
            for (int i = 0; i < 8; ++i)
                p[i] = static_cast<char>((ui >> (56 - 8 * i)) & 0xff);
        }
    }
    else
    {
        const float* pFloats = static_cast<const float*>(pValues);
        for (std::size_t u = 0; u < uiValues; ++u, p += 4)
        {
            const std::uint32_t ui = FloatBits(pFloats[u]);
            p[0] = static_cast<char>(ui >> 24);
            p[1] = static_cast<char>((ui >> 16) & 0xff);
            p[2] = static_cast<char>((ui >> 8) & 0xff);
            p[3] = static_cast<char>(ui & 0xff);
        }
    }
    const std::size_t uiWidth = m_b64Bit ? 8 : 4;
    // Needed only for floats in the 64-bit form with an odd number of points: one point is 12
    // bytes and gets 4 zeros. Every other combination already ends on the width.
    m_strFrame.append((uiWidth - uiBytes % uiWidth) % uiWidth, '\0');
    return true;
}

bool CFbxChannelCacheWriter::Write(int iChannel, const float* pXyz, std::uint32_t uiPoints)
{
    return WriteData(iChannel, pXyz, uiPoints, eFloatVectorArray);
}

bool CFbxChannelCacheWriter::Write(int iChannel, const double* pXyz, std::uint32_t uiPoints)
{
    return WriteData(iChannel, pXyz, uiPoints, eDoubleVectorArray);
}

// Completes the frame and sends it to its file: a new one for each frame, or the single one that
// the first frame opens. The frame is counted only after every write succeeded.
bool CFbxChannelCacheWriter::EndWriteAt()
{
    if (!m_pFiles)
        return Fail("the cache is not open");
    if (!m_bInFrame)
        return Fail("a frame ends that did not begin");
    // A frame must be whole, since each data group has to hold the same channels that the
    // description lists.
    for (const SChannel& sChannel : m_vChannels)
        if (!sChannel.m_bWritten)
            return Fail("channel \"" + sChannel.m_strName + "\" has no sample at the time " +
                        std::to_string(m_nFrameTime));
    m_bInFrame = false;
    // The group's header, written before the frame's chunks.
    m_strGroup.clear();
    // The header needs the size of the finished frame, so it is built in a buffer of its own and
    // written first, which avoids moving the frame's bytes.
    GroupHeader(m_strGroup, "MYCH", m_strFrame.size());
    const std::uint64_t uiGroup = m_strGroup.size() + m_strFrame.size();
    if (m_bPerFrame)
    {
        const std::string strPath = DataFileName(m_nFrameTime);
        std::string strError;
        CFbxOutput* pOutput = m_pFiles->OpenOutput(strPath, strError);
        if (!pOutput)
        {
            // The message is set here because it names the data file; the empty Fail then only
            // closes the cache.
            m_strError = strError.empty() ? "Cannot write " + Quoted(strPath) : strError;
            return Fail("");
        }
        const std::string strHeader = Header(m_nFrameTime, m_nFrameTime);
        if (!m_b64Bit && strHeader.size() + uiGroup > c_uiMaxMccFile)
        {
            m_strError = "Cannot write " + Quoted(strPath) + ": a 32-bit cache file stays below 2 GB";
            return Fail("");
        }
        if (!WriteOut(*pOutput, strPath, strHeader) || !WriteOut(*pOutput, strPath, m_strGroup) ||
            !WriteOut(*pOutput, strPath, m_strFrame))
            return false;
    }
    else
    {
        m_strDataPath = DataFileName(m_nFrameTime);
        if (m_nWritten == 0)
        {
            std::string strError;
            m_pData = m_pFiles->OpenOutput(m_strDataPath, strError);
            if (!m_pData)
            {
                m_strError = strError.empty() ? "Cannot write " + Quoted(m_strDataPath) : strError;
                return Fail("");
            }
            // The end time is written before the later frames exist. It holds because Close
            // demands exactly m_nFrames frames. The sum stays within 32 bits, as BeginWriteAt
            // tested it with the first frame.
            const std::string strHeader = Header(m_nStart, m_nStart + (m_nFrames - 1) * m_nTicksPerFrame);
            if (!WriteOut(*m_pData, m_strDataPath, strHeader))
                return false;
            m_uiDataBytes = strHeader.size();
        }
        // WriteData's test covers one frame's chunks as they are gathered; this one adds the group
        // header and all that the file already holds. It comes before the write, so a group that
        // would pass the limit is not begun.
        if (!m_b64Bit && m_uiDataBytes + uiGroup > c_uiMaxMccFile)
        {
            m_strError = "Cannot write " + Quoted(m_strDataPath) +
                         ": a 32-bit cache file stays below 2 GB; the 64-bit form holds more";
            return Fail("");
        }
        if (!WriteOut(*m_pData, m_strDataPath, m_strGroup) || !WriteOut(*m_pData, m_strDataPath, m_strFrame))
            return false;
        m_uiDataBytes += uiGroup;
    }
    ++m_nWritten;
    return true;
}

// Builds the XML text from the channels and times. With a start of 0, 3 frames and 250 ticks a
// frame, the range reads "0-500". The start must be known, which Close ensures by calling this
// only after all frames are written.
std::string CFbxChannelCacheWriter::Description() const
{
    const std::int32_t nEnd = m_nStart + (m_nFrames - 1) * m_nTicksPerFrame;
    const std::string strTicks = std::to_string(m_nTicksPerFrame);
    // The root element is the one the format's description names and its readers look for.
    std::string strXml = "<?xml version=\"1.0\"?>\n<Autodesk_Cache_File>\n";
    strXml += std::string("  <cacheType Type=\"") + (m_bPerFrame ? "OneFilePerFrame" : "OneFile") +
              "\" Format=\"" + (m_b64Bit ? "mcx" : "mcc") + "\"/>\n";
    strXml += "  <time Range=\"" + std::to_string(m_nStart) + "-" + std::to_string(nEnd) + "\"/>\n";
    strXml += "  <cacheTimePerFrame TimePerFrame=\"" + strTicks + "\"/>\n";
    strXml += "  <cacheVersion Version=\"2.0\"/>\n";
    strXml += "  <Channels>\n";
    for (std::size_t u = 0; u < m_vChannels.size(); ++u)
    {
        const SChannel& sChannel = m_vChannels[u];
        // The element's number is the channel's index from AddChannel: channel0, channel1 and so
        // on.
        strXml += "    <channel" + std::to_string(u) + " ChannelName=\"" + Escaped(sChannel.m_strName) +
                  "\" ChannelType=\"" +
                  (sChannel.m_eType == eDoubleVectorArray ? "DoubleVectorArray" : "FloatVectorArray") + "\"";
        if (!sChannel.m_strInterpretation.empty())
            strXml += " ChannelInterpretation=\"" + Escaped(sChannel.m_strInterpretation) + "\"";
        strXml += " SamplingType=\"Regular\" SamplingRate=\"" + strTicks + "\" StartTime=\"" +
                  std::to_string(m_nStart) + "\" EndTime=\"" + std::to_string(nEnd) + "\"/>\n";
    }
    strXml += "  </Channels>\n</Autodesk_Cache_File>\n";
    return strXml;
}

// The description is written last and only for a complete cache, so a run that failed earlier
// writes none.
bool CFbxChannelCacheWriter::Close()
{
    if (!m_pFiles)
        return Fail("the cache is not open");
    if (m_bInFrame)
        return Fail("the last frame did not end");
    if (m_nWritten != m_nFrames)
        return Fail("it holds " + std::to_string(m_nWritten) + " of the " + std::to_string(m_nFrames) +
                    " frames it was opened for");
    std::string strError;
    CFbxOutput* pOutput = m_pFiles->OpenOutput(m_strXmlPath, strError);
    if (!pOutput)
    {
        m_strError = strError.empty() ? "Cannot write " + Quoted(m_strXmlPath) : strError;
        return Fail("");
    }
    if (!WriteOut(*pOutput, m_strXmlPath, Description()))
        return false;
    m_pFiles = nullptr;
    m_pData = nullptr;
    return true;
}

// ---- FbxCache ----

FbxCache::FbxCache(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    CacheFile = AddProperty("CacheFile", "KString", "", "", FbxString());
    CacheFileAbsolute = AddProperty("CacheFileAbsolute", "KString", "", "", FbxString());
    CacheFileType = AddEnumProperty("CacheFileType", "", eUnknownFileFormat);
}

// The property is a plain number that a caller or a loaded scene may set to anything; values other
// than the two known formats are reported as unknown, and both forms of OpenFileForWrite then
// refuse.
FbxCache::EFileFormat FbxCache::GetCacheFileFormat() const
{
    const int i = CacheFileType.Get();
    return i == ePointCache2 || i == eChannelCache ? static_cast<EFileFormat>(i) : eUnknownFileFormat;
}

void FbxCache::SetCacheFileName(const char* pRelative, const char* pAbsolute)
{
    CacheFile.Set(FbxString(pRelative));
    CacheFileAbsolute.Set(FbxString(pAbsolute));
}

void FbxCache::GetCacheFileName(FbxString& rRelative, FbxString& rAbsolute) const
{
    rRelative = CacheFile.Get();
    rAbsolute = CacheFileAbsolute.Get();
}

FbxCache::~FbxCache() = default;

// Opens a channel cache with its first channel, which gets index 0; more can follow through
// AddChannel before the first frame. The path is the absolute name property, and the relative one
// plays no part in writing.
bool FbxCache::OpenFileForWrite(CFbxFileOpener& rFiles, EMCFileCount eFileCount, double dFrameRate,
                                std::int32_t nFrames, const char* pChannelName, EMCBinaryFormat eFormat,
                                EMCDataType eDataType, const char* pInterpretation)
{
    // Cleared so that SetWriteError, which keeps the first message, reports this attempt and not
    // an earlier one. The PC2 writer is dropped because only one of the two may be active.
    m_strWriteError.clear();
    m_pPc2.reset();
    FbxString strRelative, strAbsolute;
    GetCacheFileName(strRelative, strAbsolute);
    const std::string strPath = strAbsolute.Buffer();
    if (GetCacheFileFormat() != eChannelCache)
        return SetWriteError("Cannot write \"" + strPath + "\": the cache is not in the channel format");
    m_pChannels.reset(new CFbxChannelCacheWriter());
    int iIndex = -1;
    // The channel is added only if the opening succeeded, so the error read below belongs to
    // whichever step failed. The writer object is kept after a failure, but it is closed and
    // refuses further calls.
    if (!m_pChannels->Open(rFiles, strPath, eFileCount == eMCOneFilePerFrame, dFrameRate, nFrames,
                           eFormat == eMCX) ||
        !m_pChannels->AddChannel(pChannelName ? pChannelName : "",
                                 eDataType == eDoubleVectorArray ? CFbxChannelCacheWriter::eDoubleVectorArray
                                                                 : CFbxChannelCacheWriter::eFloatVectorArray,
                                 pInterpretation ? pInterpretation : "", iIndex))
        return SetWriteError(m_pChannels->GetError());
    return true;
}

// The PC2 form of opening. The start and rate are narrowed to float, as the file stores them, and
// the writer checks the narrowed values.
bool FbxCache::OpenFileForWrite(CFbxFileOpener& rFiles, double dFrameStart, double dSampleRate,
                                unsigned int uiSamples, unsigned int uiPoints)
{
    m_strWriteError.clear();
    m_pChannels.reset();
    FbxString strRelative, strAbsolute;
    GetCacheFileName(strRelative, strAbsolute);
    const std::string strPath = strAbsolute.Buffer();
    if (GetCacheFileFormat() != ePointCache2)
        return SetWriteError("Cannot write \"" + strPath + "\": the cache is not in the point-cache format");
    m_pPc2.reset(new CFbxPc2Writer());
    if (!m_pPc2->Open(rFiles, strPath, uiPoints, uiSamples, static_cast<float>(dFrameStart),
                      static_cast<float>(dSampleRate)))
        return SetWriteError(m_pPc2->GetError());
    return true;
}

bool FbxCache::AddChannel(const char* pChannelName, EMCDataType eDataType, const char* pInterpretation,
                          int& iChannelIndex)
{
    // Set at once so that the caller does not see an old index when no channel cache is open.
    iChannelIndex = -1;
    if (!m_pChannels)
        return SetWriteError("Cannot add a channel to the cache \"" + std::string(GetName()) +
                             "\": it is not open");
    if (!m_pChannels->AddChannel(pChannelName ? pChannelName : "",
                                 eDataType == eDoubleVectorArray ? CFbxChannelCacheWriter::eDoubleVectorArray
                                                                 : CFbxChannelCacheWriter::eFloatVectorArray,
                                 pInterpretation ? pInterpretation : "", iChannelIndex))
        return SetWriteError(m_pChannels->GetError());
    return true;
}

// Gives -1 both for an unknown name and when no channel writer exists; a null name is looked up as
// an empty one, which no channel can have.
int FbxCache::GetChannelIndex(const char* pChannelName) const
{
    return m_pChannels ? m_pChannels->GetChannelIndex(pChannelName ? pChannelName : "") : -1;
}

bool FbxCache::BeginWriteAt(const FbxTime& cTime)
{
    if (!m_pChannels)
        return SetWriteError("The cache \"" + std::string(GetName()) + "\" is not open for writing");
    // SetWriteError returns false, so the expression is true only when the writer succeeded and
    // otherwise records the writer's message. The calls below use the same form.
    return m_pChannels->BeginWriteAt(cTime) || SetWriteError(m_pChannels->GetError());
}

// The time is not used: the sample belongs to the frame that BeginWriteAt started.
bool FbxCache::Write(int iChannelIndex, const FbxTime& /*cTime*/, const float* pBuffer, unsigned int uiPoints)
{
    if (!m_pChannels)
        return SetWriteError("The cache \"" + std::string(GetName()) + "\" is not open for writing");
    return m_pChannels->Write(iChannelIndex, pBuffer, uiPoints) || SetWriteError(m_pChannels->GetError());
}

bool FbxCache::Write(int iChannelIndex, const FbxTime& /*cTime*/, const double* pBuffer,
                     unsigned int uiPoints)
{
    if (!m_pChannels)
        return SetWriteError("The cache \"" + std::string(GetName()) + "\" is not open for writing");
    return m_pChannels->Write(iChannelIndex, pBuffer, uiPoints) || SetWriteError(m_pChannels->GetError());
}

bool FbxCache::EndWriteAt()
{
    if (!m_pChannels)
        return SetWriteError("The cache \"" + std::string(GetName()) + "\" is not open for writing");
    return m_pChannels->EndWriteAt() || SetWriteError(m_pChannels->GetError());
}

// Writes the next PC2 sample. The buffer must hold three floats for each point given to
// OpenFileForWrite, and samples are placed in the order of the calls.
bool FbxCache::Write(const float* pBuffer)
{
    if (!m_pPc2)
        return SetWriteError("The cache \"" + std::string(GetName()) + "\" is not open for writing");
    return m_pPc2->WriteSample(pBuffer) || SetWriteError(m_pPc2->GetError());
}

bool FbxCache::CloseFile()
{
    // The result is true only if the active writer accepted the close, which needs all announced
    // samples or frames.
    bool bOk = true;
    if (m_pChannels)
        bOk = m_pChannels->Close() || SetWriteError(m_pChannels->GetError());
    else if (m_pPc2)
        bOk = m_pPc2->Close() || SetWriteError(m_pPc2->GetError());
    else
        bOk = SetWriteError("The cache \"" + std::string(GetName()) + "\" is not open for writing");
    // Both writers are released after a failure as well, so the cache can be opened anew. The
    // message has been copied by then and stays readable until the next opening.
    m_pChannels.reset();
    m_pPc2.reset();
    return bOk;
}

// A writer that has failed still exists but no longer counts as open, so its own state is asked as
// well as the pointer.
bool FbxCache::IsOpen() const
{
    return (m_pChannels && m_pChannels->IsOpen()) || (m_pPc2 && m_pPc2->IsOpen());
}

bool FbxCache::SetWriteError(const std::string& strError)
{
    // Later errors are mostly consequences of the first, such as calls on a closed writer, so the
    // first one is kept.
    if (m_strWriteError.empty())
        m_strWriteError = strError;
    return false;
}
} // namespace fbxsdk
