#pragma once
// The drawing benchmarks' plant: the shipped VFX broadleaf (data/samples/broadleaf_vfx.dvm, several hundred
// thousand triangles at level 0), opened into a document (a tree window, which is one, or a document of
// its own), computed on 16 threads and its level-0 render buffers filled, once and before any timed round.
// The compute runs with services of its own that hold an Embree device (the broadleaf's limbs are
// welded), and the services of the run are put back afterwards.

#include "bench/support/LevelZeroBuffers.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "scene/EmbreeRay.h"

#include "framework/OrlSysApp.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace dvbench
{
class CDrawBenchPlant
{
public:
    // The plant in pDocument (a tree window, say), which its owner keeps, or in a document of its own.
    // A document of its own is made after the kinds are registered, so that its model has their templates;
    // a document given must have been made after that too.
    explicit CDrawBenchPlant(CTreeDocument* pDocument = nullptr)
        : m_bRegistered(RegisterKinds()),
          m_pOwnedDocument(pDocument == nullptr ? std::make_unique<CTreeDocument>() : nullptr),
          m_pDocument(pDocument == nullptr ? m_pOwnedDocument.get() : pDocument)
    {
        OrlSysApp* pRunServices = OrlSysApp::m_pOrlSysApp;
        {
            CComputeServices cServices(pRunServices);
            OrlSysApp::m_pOrlSysApp = &cServices;
            const std::string strPath = std::string(DV_PLANT_SAMPLES_DIR) + "/broadleaf_vfx.dvm";
            if (!m_pDocument->LoadFile(strPath, false, nullptr, false))
            {
                m_strError = strPath + " cannot be read";
            }
            else
            {
                CTreeModel& cModel = Model();
                cModel.SetComputeThreadCount(16);
                bool bChanged = false;
                cModel.ComputeNormal(bChanged);
                cModel.ClearNeedsCompute();
                cModel.m_bClearDisplayLists = false;
            }
            OrlSysApp::m_pOrlSysApp = pRunServices;
        }
        if (m_strError.empty())
            FillBuffers();
    }

    // Fills and uploads the generators' level-0 buffers again (after the model's GL set-up, say), and
    // counts their triangles and bounds.
    void FillBuffers()
    {
        CTreeModel& cModel = Model();
        cModel.CreateVertexBuffers(0, false);
        m_nTriangles = 0;
        for (int i = 0; i < 3; ++i)
        {
            m_afLow[i] = std::numeric_limits<float>::max();
            m_afHigh[i] = std::numeric_limits<float>::lowest();
        }
        ForEachLevelZeroBuffer(cModel,
                               [this](const CTreeBuffer& cBuffer)
                               {
                                   m_nTriangles += static_cast<std::int64_t>(cBuffer.NumIndices() / 3);
                                   for (const CSkinVertex& cVertex : cBuffer.GetVertices())
                                   {
                                       const float afAt[3] = {cVertex.m_vecPosition.x,
                                                              cVertex.m_vecPosition.y,
                                                              cVertex.m_vecPosition.z};
                                       for (int i = 0; i < 3; ++i)
                                       {
                                           m_afLow[i] = std::min(m_afLow[i], afAt[i]);
                                           m_afHigh[i] = std::max(m_afHigh[i], afAt[i]);
                                       }
                                   }
                               });
        if (m_nTriangles == 0 && m_strError.empty())
            m_strError = "the plant has no triangles at level 0";
    }

    // Empty when the plant stands computed with its buffers filled.
    const std::string& Error() const { return m_strError; }
    CTreeModel& Model() { return m_pDocument->GetModel(); }
    // The triangles of the level-0 buffers.
    std::int64_t Triangles() const { return m_nTriangles; }

    // A column-major matrix that maps the plant's bounds onto the clip cube: an orthographic side view
    // (x across, the world's up axis z upwards, y into the depth), x and z scaled alike, so that drawn with
    // it as the projection and the identity as the model view the plant fills the view's height or width.
    void FitToClip(double adMatrix[16]) const
    {
        std::fill(adMatrix, adMatrix + 16, 0.0);
        double adCentre[3];
        for (int i = 0; i < 3; ++i)
            adCentre[i] = 0.5 * (static_cast<double>(m_afLow[i]) + static_cast<double>(m_afHigh[i]));
        const double dSpan = std::max(static_cast<double>(m_afHigh[0]) - static_cast<double>(m_afLow[0]),
                                      static_cast<double>(m_afHigh[2]) - static_cast<double>(m_afLow[2]));
        const double dDepth =
            std::max(1e-6, 1.02 * (static_cast<double>(m_afHigh[1]) - static_cast<double>(m_afLow[1])));
        const double dScale = dSpan > 0.0 ? 2.0 / dSpan : 1.0;
        adMatrix[0] = dScale;
        adMatrix[9] = dScale;
        adMatrix[6] = -2.0 / dDepth;
        adMatrix[12] = -adCentre[0] * dScale;
        adMatrix[13] = -adCentre[2] * dScale;
        adMatrix[14] = adCentre[1] * 2.0 / dDepth;
        adMatrix[15] = 1.0;
    }

    // Registers the generation modes and generator kinds (again, which changes nothing); true.
    static bool RegisterKinds()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        return true;
    }

private:
    // The run's services with an Embree device of their own for the compute.
    class CComputeServices : public OrlSysApp
    {
    public:
        explicit CComputeServices(OrlSysApp* pRun) : m_pRun(pRun), m_hDevice(NewEmbreeDevice()) {}
        ~CComputeServices() override
        {
            if (m_hDevice != nullptr)
                rtcReleaseDevice(m_hDevice);
        }
        CComputeServices(const CComputeServices&) = delete;
        CComputeServices& operator=(const CComputeServices&) = delete;
        using OrlSysApp::PrintToConsole;
        void PrintToConsole(const std::string& strText) const override
        {
            std::fputs(strText.c_str(), stderr);
        }
        bool IsGuiSuppressed() const override { return true; }
        std::string GetExePath() const override { return m_pRun != nullptr ? m_pRun->GetExePath() : ""; }
        RTCDevice GetEmbreeDevice() override { return m_hDevice; }

    private:
        OrlSysApp* m_pRun;
        RTCDevice m_hDevice;
    };

    bool m_bRegistered;
    std::unique_ptr<CTreeDocument> m_pOwnedDocument;
    CTreeDocument* m_pDocument;
    std::string m_strError;
    std::int64_t m_nTriangles = 0;
    float m_afLow[3] = {};
    float m_afHigh[3] = {};
};

} // namespace dvbench
