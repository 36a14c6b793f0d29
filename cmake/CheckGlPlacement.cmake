# cmake -DROOT=<tree> -P CheckGlPlacement.cmake
# Fails when a source file of a folder below render/ in DV_LAYERS, or of a folder named in
# DV_GL_PLACEMENT_SUBFOLDERS, calls OpenGL (gl*, glew*, and the GLU
# calls that touch the context) and its name does not say that it draws: one of its CamelCase words must
# be Draw, Render, Gl, Buffer, Texture, Shader or Picking (also with -s, -ing or -er where English has
# them). Whole words, because "Global" or "HandDrawn" say nothing about drawing. Files may sit in any
# sub-folder. Calls in comments and string literals do not count.
if(NOT ROOT)
    message(FATAL_ERROR "CheckGlPlacement: pass -DROOT=<source tree>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SourceCode.cmake)

list(FIND DV_LAYERS render render_rank)
if(render_rank LESS 1)
    message(FATAL_ERROR "CheckGlPlacement: DV_LAYERS has no folder below render")
endif()
list(SUBLIST DV_LAYERS 0 ${render_rank} folders)
# Folders of the drawing layers whose classes keep their OpenGL calls in drawing files too (every
# sub-folder of render/ and of ui/).
set(DV_GL_PLACEMENT_SUBFOLDERS render ui)
list(APPEND folders ${DV_GL_PLACEMENT_SUBFOLDERS})

set(drawing_word "(Draw|Drawing|Render|Renderer|Rendering|Gl|Buffer|Texture|Shader|Picking)s?([A-Z0-9_]|$)")
# The GLU tessellator, the projection helpers and the error text work without a context.
set(context_free_glu "^glu(NewTess|DeleteTess|Tess[A-Za-z]*|GetTessProperty|BeginPolygon|NextContour|EndPolygon|Project|UnProject4?|ErrorString)$")

# The call names of one line of code (comments and literals already removed) that use OpenGL.
function(gl_calls_of code out)
    set(calls "")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t]*\\(" candidates "${code}")
    foreach(candidate IN LISTS candidates)
        string(REGEX REPLACE "[ \t]*\\($" "" name "${candidate}")
        if(NOT name MATCHES "^gl[A-Z]" AND NOT name MATCHES "^glew[A-Z]" AND NOT name MATCHES "^glu[A-Z]")
            continue()
        endif()
        if(name MATCHES "${context_free_glu}")
            continue()
        endif()
        list(APPEND calls ${name})
    endforeach()
    set(${out} "${calls}" PARENT_SCOPE)
endfunction()

set(violations "")
set(checked 0)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files LIST_DIRECTORIES false
        "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.inl")
    list(SORT files)
    foreach(file IN LISTS files)
        math(EXPR checked "${checked} + 1")
        get_filename_component(stem ${file} NAME_WE)
        if(stem MATCHES "${drawing_word}")
            continue()
        endif()
        # Most files never name OpenGL; only those that do are read line by line.
        file(STRINGS ${file} hits REGEX "gl[a-z]*[A-Z]")
        if(NOT hits)
            continue()
        endif()
        dv_code_lines(${file} "gl[a-z]*[A-Z]" lines)
        file(RELATIVE_PATH rel ${ROOT} ${file})
        set(number 0)
        foreach(kept IN LISTS lines)
            math(EXPR number "${number} + 1")
            gl_calls_of("${kept}" calls)
            foreach(call IN LISTS calls)
                list(APPEND violations "${rel}:${number}: ${call}")
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "OpenGL calls in files whose names do not say they draw:\n  ${text}")
endif()
list(JOIN DV_GL_PLACEMENT_SUBFOLDERS ", " subfolders)
message(STATUS "OpenGL placement: ${checked} files below render and in ${subfolders} checked, every OpenGL call in a drawing file")
