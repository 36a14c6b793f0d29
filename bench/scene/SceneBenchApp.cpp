// The application services of the scene benchmarks: the build tree as the installation, so that the
// light finds its presets, and one ray-tracing device for every ray caster, as the program has.
#include "framework/OrlSysApp.h"
#include "scene/EmbreeRay.h"

#include <embree3/rtcore.h>

#include <string>

namespace
{
class CBenchSysApp : public OrlSysApp
{
public:
    CBenchSysApp() : OrlSysApp(this) {}
    ~CBenchSysApp() override
    {
        if (m_hDevice != nullptr)
            rtcReleaseDevice(m_hDevice);
    }
    std::string GetExePath() const override { return DV_BENCH_EXE_DIR; }
    RTCDevice GetEmbreeDevice() override
    {
        if (m_hDevice == nullptr)
            m_hDevice = NewEmbreeDevice();
        return m_hDevice;
    }

private:
    RTCDevice m_hDevice = nullptr;
};
CBenchSysApp g_cApp;
} // namespace
