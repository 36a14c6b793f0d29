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

# The sub-folders of a folder that is laid out by subsystem, lowest first, as DV_LAYERS_<folder>. A
# sub-folder may use the folders below its own folder and the sub-folders before it; the sub-folders of
# one entry (several names in one quoted string) stand at one level and do not use each other. "." is the
# folder's root, for a folder whose root holds a face above every sub-folder; without it the root holds
# no source. Every sub-folder with a source must be named here, also one that does not exist yet. An entry
# that starts with "~" names sub-folders at one level that may use each other (they still use nothing above
# them).
set(DV_LAYERS_render
    display
    draw
    camera
)

# The format folders stand side by side above core/; the root's registration list names them all.
set(DV_LAYERS_export
    core
    "obj fbx usd alembic raw cgf databuffer"
    .
)

set(DV_LAYERS_ui
    widgets
    dialogs
    properties
    view
    editing
    "generationeditor assets timeline script"
    uvtools
    "treewindow export"
    shell
)

# The node base is the ground floor of the model: the nodes use only the object base and the services; the
# generators, the tree model and the document stand above them and still ask each other.
set(DV_LAYERS_model
    "base services"
    node
    "~generator tree document"
)
