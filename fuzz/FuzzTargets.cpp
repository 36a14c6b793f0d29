#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
// The process's temporary folder, removed when the process ends normally.
class CTempFolder
{
public:
    CTempFolder()
    {
        const char* szBase = std::getenv("TMPDIR");
        std::string strTemplate = std::string(szBase && *szBase ? szBase : "/tmp") + "/dv-fuzz-XXXXXX";
        if (!mkdtemp(strTemplate.data()))
            throw std::runtime_error("cannot make a temporary folder from " + strTemplate);
        m_strPath = strTemplate;
    }
    ~CTempFolder()
    {
        std::error_code cError;
        std::filesystem::remove_all(m_strPath, cError);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};
} // namespace

const std::vector<SFuzzTarget>& FuzzTargets()
{
    static const std::vector<SFuzzTarget> c_vTargets = {
        {"xml_text", &FuzzXmlText},
        {"xml_file", &FuzzXmlFile},
        {"xml_snapshot", &FuzzXmlSnapshot},
        {"base64", &FuzzBase64},
        {"curve", &FuzzCurve},
        {"text_scanner", &FuzzTextScanner},
        {"node_data", &FuzzNodeData},
        {"skin_binary", &FuzzSkinBinary},
        {"skin_xml", &FuzzSkinXml},
        {"fbx_records", &FuzzFbxRecords},
        {"fbx_scene", &FuzzFbxScene},
        {"model_document", &FuzzModelDocument},
        {"model_template", &FuzzModelTemplate},
        {"model_file", &FuzzModelFile},
        {"mesh_dvh", &FuzzMeshDvh},
        {"mesh_obj", &FuzzMeshObj},
        {"texture_image", &FuzzTextureImage},
        {"raw_mesh", &FuzzRawMesh},
        {"fbx_mesh", &FuzzFbxMesh},
        {"mesh_prepare", &FuzzMeshPrepare},
        {"asset_library", &FuzzAssetLibrary},
        {"font_file", &FuzzFontFile},
        {"shader_cache", &FuzzShaderCache},
        {"tga_data", &FuzzTgaData},
        {"dds", &FuzzDds},
        {"export_options", &FuzzExportOptions},
        {"material_xml", &FuzzMaterialXml},
        {"light_presets", &FuzzLightPresets},
        {"point_cache", &FuzzPointCache},
        {"pc2", &FuzzPc2},
        {"alembic_archive", &FuzzAlembicArchive},
        {"cgf_file", &FuzzCgfFile},
        {"embedded_mesh", &FuzzEmbeddedMesh},
        {"export_model", &FuzzExportModel},
        {"name_filter", &FuzzNameFilter},
        {"document_thumbnail", &FuzzDocumentThumbnail},
        {"rule_script", &FuzzRuleScript},
    };
    return c_vTargets;
}

const SFuzzTarget* FindFuzzTarget(const std::string& strName)
{
    for (const SFuzzTarget& sTarget : FuzzTargets())
    {
        if (strName == sTarget.m_szName)
            return &sTarget;
    }
    return nullptr;
}

void FuzzCheck(bool bCondition, const std::string& strWhat)
{
    if (!bCondition)
        throw CFuzzFailure(strWhat);
}

std::string FuzzTempPath(const std::string& strName)
{
    static const CTempFolder c_cFolder;
    return c_cFolder.Path() + "/" + strName;
}

void FuzzWriteFile(const std::string& strPath, const void* pData, std::size_t nSize)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        throw std::runtime_error("cannot write " + strPath);
    const bool bWritten = nSize == 0 || std::fwrite(pData, 1, nSize, pFile) == nSize;
    if (std::fclose(pFile) != 0 || !bWritten)
        throw std::runtime_error("cannot write " + strPath);
}

std::string FuzzInputFile(const std::string& strName, const void* pData, std::size_t nSize)
{
    const std::string strPath = FuzzTempPath(strName);
    FuzzWriteFile(strPath, pData, nSize);
    return strPath;
}

std::string FuzzReadFile(const std::string& strPath)
{
    std::ifstream cFile(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(cFile), std::istreambuf_iterator<char>());
}
