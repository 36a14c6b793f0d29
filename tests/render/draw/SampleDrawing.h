#pragma once
// The drawing tests' sample: the drawing layer's services installed for the test, the shipped sample
// loaded and computed with the host's context current, and the shader constants as they were before;
// Unload gives all of it back, programs and the program cache included.

#include "render/display/CShader.h"
#include "render/draw/RenderServices.h"

#include "model/document/CTreeDocument.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/model/SampleTreeView.h"

#include <memory>
#include <string>

namespace dvtest
{
struct SSampleDrawing
{
    static std::string SamplePath() { return DataSourceFolder() + "/samples/sample_tree.dvm"; }

    // False when the sample did not load.
    bool Load(GlWindowHost& cHost)
    {
        SModelServices sServices = ModelServices();
        m_cRender.FillIn(sServices, true);
        m_pScope = std::make_unique<CModelServicesScope>(sServices);
        m_cSaved = g_cShaderConstants;
        m_pDocument = LoadSampleTree(SamplePath(), [&cHost] { cHost.MakeCurrent(); });
        return m_pDocument != nullptr;
    }

    void Unload(GlWindowHost& cHost)
    {
        cHost.MakeCurrent();
        CShader::UnBind();
        m_pDocument.reset();
        CShader::FlushCache(false);
        m_pScope.reset();
        g_cShaderConstants = m_cSaved;
    }

    CTreeModel& Model() { return m_pDocument->GetModel(); }

    SRenderServices m_cRender;
    std::unique_ptr<CModelServicesScope> m_pScope;
    std::unique_ptr<CTreeDocument> m_pDocument;
    CShaderConstants m_cSaved;
};
} // namespace dvtest
