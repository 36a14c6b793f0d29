#include "export/ExporterRegistration.h"

#include "export/alembic/CAlembicExporter.h"
#include "export/cgf/CCgfExporter.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/databuffer/CGameEngine8Exporter.h"
#include "export/databuffer/CGameEngine9Exporter.h"
#include "export/databuffer/CSdkExporter.h"
#include "export/fbx/CFbxExporter.h"
#include "export/obj/CTreeGeometryOBJExporter.h"
#include "export/raw/CRawExporter.h"
#include "export/usd/CUsdExporter.h"

namespace
{
// Makes the exporter once and registers it under its extension.
template <typename TExporter>
void RegisterOnce()
{
    static TExporter s_cExporter;
    CTreeGeometryExporter::Register(s_cExporter.GetExtension(), &s_cExporter);
}
} // namespace

void RegisterExporters()
{
    // Each built-in format adds its line here once its writer exists.
    RegisterOnce<CTreeGeometryOBJExporter>();
    // The registries are made now, so that the file-type lists exist before the first format arrives.
    CTreeGeometryExporter::GetRegistry(false);
    CTreeGeometryExporter::GetRegistry(true);
    RegisterOnce<CTreeGeometryFBXExporter>();
    RegisterOnce<CTreeGeometryRawExporter>();
    RegisterOnce<CTreeGeometryRawExporterGame>();
    RegisterOnce<CTreeGeometryUSDExporter>();
    RegisterOnce<CTreeGeometryOBJGameExporter>();
    RegisterOnce<CTreeGeometryAlembicExporter>();
    RegisterOnce<CTreeGeometryFBXGameExporter>();
    RegisterOnce<CTreeGeometryCGFExporter>();
    RegisterOnce<CTreeGeometryUSDGameExporter>();
    RegisterOnce<CSdkExporter>();
    RegisterOnce<CTreeGeometryGameExporter>();
    RegisterOnce<CTreeGeometryGameExporter9>();
}
