# The source folders as layers, lowest first. A folder may use only folders that stand before it.
# The include check (cmake/CheckLayers.cmake) and dv_add_library both read this list.
set(DV_LAYERS
    platform
    framework
    assets
    model
    geometry
    scene
    generation
    generators
    render
    script
    export
    ui
)
