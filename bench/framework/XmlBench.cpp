// Base64 throughput and loading a large document from a plain and a gzip-compressed file.
#include "framework/OrlXMLInterface.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
// The generator is seeded with 1 on each call, so runs work on identical data, and a shorter
// request returns a prefix of a longer one. Each byte keeps the low eight bits of one 32-bit draw.
std::vector<char> RandomBytes(size_t nSize)
{
    std::vector<char> vBytes(nSize);
    std::mt19937 random(1);
    for (char& c : vBytes)
        c = static_cast<char>(random());
    return vBytes;
}

void BM_Base64Encode(benchmark::State& state)
{
    const std::vector<char> vBytes = RandomBytes(static_cast<size_t>(state.range(0)));
    std::string strText;
    for (auto _ : state)
    {
        OrlXMLInterface::Base64Encode(vBytes.data(), static_cast<unsigned>(vBytes.size()), strText);
        benchmark::DoNotOptimize(strText.data());
    }
    // Counts the raw bytes, not the longer Base64 text, so the encode and decode rates can be
    // compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(16)->Arg(4096)->Arg(1 << 22);

void BM_Base64Decode(benchmark::State& state)
{
    // Not const, unlike in the encoder's benchmark: after the text is made from it, the same
    // buffer receives the decoded bytes, and its size matches them exactly.
    std::vector<char> vBytes = RandomBytes(static_cast<size_t>(state.range(0)));
    std::string strText;
    OrlXMLInterface::Base64Encode(vBytes.data(), static_cast<unsigned>(vBytes.size()), strText);
    for (auto _ : state)
    {
        const bool bDecoded =
            OrlXMLInterface::Base64Decode(strText, vBytes.data(), static_cast<unsigned>(vBytes.size()));
        benchmark::DoNotOptimize(bDecoded);
        // Makes the compiler assume that the decoded bytes are read, so the writes to the buffer
        // count as needed work.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Decode)->Arg(16)->Arg(4096)->Arg(1 << 22);

// A model-like document of about 50 MB, saved once plain and once compressed.
class LargeDocument
{
public:
    LargeDocument()
    {
        OrlMasterXMLInterface xml;
        xml.NewData("Model", "benchmark document");
        const std::vector<char> vBlock = RandomBytes(96);
        for (int nNode = 0; nNode < 145000; ++nNode)
        {
            // Paired with MoveToParent at the end of the pass. Without that step each node would
            // become a child of the previous one, nesting 145,000 levels deep instead of giving
            // siblings.
            xml.AddAndMoveToChildNode("Node");
            xml.WriteIntAttribute("ID", nNode);
            xml.WriteString("Name", "Branch node " + std::to_string(nNode));
            xml.WriteFloat("Length", 0.37f * static_cast<float>(nNode));
            xml.WriteDouble("Weight", 1.0 / (nNode + 7));
            xml.WriteBool("Visible", nNode % 3 != 0);
            // Takes just the first 16 bytes of the 96-byte block; "Spots" stores all of it.
            xml.WriteData("guidID", vBlock.data(), 16);
            xml.WriteData("Spots", vBlock.data(), static_cast<unsigned>(vBlock.size()));
            xml.MoveToParent();
        }
        m_nBytes = xml.SaveDataToString().size();
        xml.SaveDataToFile(PlainPath(), false);
        xml.SaveDataToFile(GzipPath(), true);
    }

    std::string PlainPath() const { return m_dir.filePath("large.xml").toStdString(); }
    std::string GzipPath() const { return m_dir.filePath("large.xml.gz").toStdString(); }
    size_t Bytes() const { return m_nBytes; }

private:
    // Removes the directory and both files when destroyed, so the paths are valid only while this
    // object lives.
    QTemporaryDir m_dir;
    size_t m_nBytes = 0;
};

const LargeDocument& Document()
{
    // Built on the first call, so a run filtered to the Base64 benchmarks never pays for writing
    // the files.
    static const LargeDocument document;
    return document;
}

void LoadFile(benchmark::State& state, bool bGzip)
{
    // Fetched before the timed loop, which keeps building the document out of the measurement.
    const LargeDocument& document = Document();
    const std::string strPath = bGzip ? document.GzipPath() : document.PlainPath();
    for (auto _ : state)
    {
        OrlMasterXMLInterface xml;
        if (!xml.LoadDataFromFile(strPath))
            state.SkipWithError(xml.GetLastError().c_str());
        benchmark::DoNotOptimize(xml.IsValid());
    }
    // The size of the uncompressed text is used for the gzip file too, so both rates mean XML
    // bytes loaded, not bytes read from disk.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(document.Bytes()));
    state.counters["MB"] = static_cast<double>(document.Bytes()) / 1e6;
}

void BM_LoadPlainFile(benchmark::State& state)
{
    LoadFile(state, false);
}
BENCHMARK(BM_LoadPlainFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadGzipFile(benchmark::State& state)
{
    LoadFile(state, true);
}
BENCHMARK(BM_LoadGzipFile)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
