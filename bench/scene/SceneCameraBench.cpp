// Sampling an FBX scene camera: every frame of a 1,000-frame animated camera (the committed scene of
// tests/scene/data, frames 10 to 1009) computed in plain code into its samples (target: at most 50 ms).
// "frames" is the number of samples taken per run.
#include "scene/CSceneCamera.h"

#include "framework/OrlProperty.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void BM_SampleThousandFrameCamera(benchmark::State& state)
{
    CSceneCamera cCamera(nullptr);
    cCamera.SetFbxFile(std::string(DV_SCENE_TEST_DATA) + "/scene_cameras_1000.fbx", 0, true);
    cCamera.InvokeCalculate();
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    cCamera.GetProperty("Settings:Cameras")->GetEnumerationNames(vNames, vValues);
    for (int i = 0; i < static_cast<int>(vNames.size()); ++i)
        if (vNames[static_cast<std::size_t>(i)] == "Dolly")
            cCamera.GetProperty("Settings:Cameras")->SetAsInt(i);
    cCamera.InvokeCalculate();
    if (cCamera.GetFbxFrames().size() != 1000 || cCamera.GetFbxCameraName() != "Dolly")
    {
        state.SkipWithError("the 1,000-frame camera did not load");
        return;
    }
    for (auto _ : state)
    {
        cCamera.ChangeFbxCamera();
        benchmark::DoNotOptimize(cCamera.GetFbxFrames().data());
    }
    state.counters["frames"] = static_cast<double>(cCamera.GetFbxFrames().size());
}
BENCHMARK(BM_SampleThousandFrameCamera)->Unit(benchmark::kMillisecond);
} // namespace
