// The Alembic archive layer alone, for many small objects: 50,000 transforms of one matrix sample each
// under one group, as the leaf-reference "Transforms" instances are written, into memory (no file, no
// exporter; the bytes go into a buffer kept from one archive to the next, so that its growth is not
// measured). With argument 1 every transform also holds the two constant hierarchy parameters (an
// indexed string list and a level), as the export's extra attributes add them. Bytes are the archive's
// bytes per second; "digest" is an FNV-1a hash of the archive (low 32 bits).
#include "platform/alembic/AbcGeom.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int c_nTransforms = 50000;

std::uint32_t Fnv1a(const std::string& strBytes)
{
    std::uint64_t uiHash = 1469598103934665603ull;
    for (const char ch : strBytes)
        uiHash = (uiHash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    return static_cast<std::uint32_t>(uiHash & 0xffffffffu);
}

// The archive's bytes in memory, in a buffer that keeps its room for the next archive.
class CReusedOutput : public dvabc::COgawaOutput
{
public:
    bool Write(const void* pData, std::size_t nSize) override
    {
        m_strBytes.append(static_cast<const char*>(pData), nSize);
        return true;
    }
    bool WriteAt(std::uint64_t uiPosition, const void* pData, std::size_t nSize) override
    {
        if (uiPosition > m_strBytes.size() || m_strBytes.size() - uiPosition < nSize)
            return false;
        std::memcpy(&m_strBytes[static_cast<std::size_t>(uiPosition)], pData, nSize);
        return true;
    }
    std::string GetError() const override { return std::string(); }

    const std::string& GetBytes() const { return m_strBytes; }
    void Clear() { m_strBytes.clear(); }

private:
    std::string m_strBytes;
};

// The archive of the transforms; false when any call failed.
bool WriteTransforms(CReusedOutput& cOutput, bool bHierarchy)
{
    dvabc::OArchive cArchive;
    if (!cArchive.open(cOutput))
        return false;
    const std::uint32_t uiSampling = cArchive.addTimeSampling({1.0 / 30.0, 0.0});
    dvabc::OXform cGroup(cArchive.getTop(), "Tree_Leaves_Group");
    const std::vector<std::string> vPaths = {"Tree", "Tree/Branches", "Tree/Branches/Leaves"};
    const std::string strPrefix = "Tree_Leaves_Instance_";
    std::uint32_t u = 7u;
    const auto fnNext = [&u]()
    {
        u = u * 1664525u + 1013904223u;
        return static_cast<double>(u >> 8) / 16777216.0;
    };
    bool bSet = cGroup.valid();
    for (int i = 0; bSet && i < c_nTransforms; ++i)
    {
        dvabc::OXform cInstance(cGroup.getObject(), strPrefix + std::to_string(i));
        cInstance.setTimeSampling(uiSampling);
        if (bHierarchy)
        {
            dvabc::OCompoundProperty cParams = cInstance.getArbGeomParams();
            const auto eConstant = dvabc::GeometryScope::kConstantScope;
            dvabc::OGeomParam cPath(cParams, "hierarchy", true, dvabc::EGeomParamType::String, eConstant,
                                    uiSampling);
            dvabc::OGeomParam cLevel(cParams, "hierarchy_level", false, dvabc::EGeomParamType::UInt16,
                                     eConstant, uiSampling);
            const std::uint16_t uiLevel = static_cast<std::uint16_t>(i % 3);
            bSet = cPath.setStrings(vPaths, {static_cast<std::uint32_t>(i % 3)}) && cLevel.set(&uiLevel, 1);
        }
        const double dAngle = 6.283185307179586 * fnNext();
        const double dScale = 0.5 + fnNext();
        double adMatrix[16] = {};
        adMatrix[0] = dScale * dAngle;
        adMatrix[1] = dScale * (1.0 - dAngle);
        adMatrix[4] = -adMatrix[1];
        adMatrix[5] = adMatrix[0];
        adMatrix[10] = dScale;
        adMatrix[12] = 10.0 * fnNext();
        adMatrix[13] = 10.0 * fnNext();
        adMatrix[14] = 20.0 * fnNext();
        adMatrix[15] = 1.0;
        dvabc::XformSample sSample;
        sSample.setMatrix(adMatrix);
        bSet = bSet && cInstance.set(sSample);
    }
    return bSet && cArchive.close();
}

void BM_AlembicArchiveTransforms(benchmark::State& state)
{
    const bool bHierarchy = state.range(0) != 0;
    std::size_t uiBytes = 0;
    CReusedOutput cOutput;
    for (auto _ : state)
    {
        cOutput.Clear();
        if (!WriteTransforms(cOutput, bHierarchy))
        {
            state.SkipWithError("the archive failed");
            break;
        }
        uiBytes += cOutput.GetBytes().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    state.counters["digest"] = static_cast<double>(Fnv1a(cOutput.GetBytes()));
    state.counters["archive_bytes"] = static_cast<double>(cOutput.GetBytes().size());
    state.counters["us_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * c_nTransforms * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_AlembicArchiveTransforms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
