# The source folders as layers, lowest first. A folder may use only folders that stand before it.
# The model composes assets, skins and scene objects (forces, wind, ray casts); those folders name model
# objects only through forward declarations.
# The include check (cmake/CheckLayers.cmake) and dv_add_library both read this list.
set(DV_LAYERS
    platform
    framework
    assets
    geometry
    scene
    model
    generation
    generators
    render
    script
    export
    ui
)
