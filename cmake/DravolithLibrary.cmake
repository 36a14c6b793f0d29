# dv_add_library(<folder>
#     [SOURCES files...]          sources of the folder's library, relative to the folder
#     [DEPENDS folders...]        lower folders used in sources only (PRIVATE)
#     [PUBLIC_DEPENDS folders...] lower folders that public headers need
#     [LIBS targets...]           outside libraries used in sources only (PRIVATE)
#     [PUBLIC_LIBS targets...]    outside libraries that public headers need
#     [TESTS files...]            test sources, relative to tests/<folder>/
#     [GL_TESTS files...]         test sources that need an OpenGL context (label "gl", run under Xvfb)
#     [TEST_LIBS targets...]      extra libraries for the test programs
#     [WIDGET_TESTS])             the test programs run a widget application (offscreen without "gl")
#
# Makes the static library dv_<folder> (alias dv::<folder>) and its test programs <folder>_tests and
# <folder>_gl_tests. A folder may depend only on folders below it in DV_LAYERS. Every source and header
# (*.cpp, *.h) of the folder and of tests/<folder>/, subfolders included, must be listed, and every
# listed file must exist; configuration fails naming the files otherwise.

function(dv_layer_rank folder out)
    list(FIND DV_LAYERS ${folder} rank)
    if(folder STREQUAL "app")
        list(LENGTH DV_LAYERS rank)
    endif()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(dv_check_lower folder)
    dv_layer_rank(${folder} own)
    foreach(dep IN LISTS ARGN)
        dv_layer_rank(${dep} rank)
        if(rank EQUAL -1)
            message(FATAL_ERROR "dv_add_library(${folder}): '${dep}' is not a source folder")
        endif()
        if(NOT rank LESS own)
            message(FATAL_ERROR "dv_add_library(${folder}): '${dep}' is not below '${folder}' in the layers")
        endif()
    endforeach()
endfunction()

function(dv_prefixed out prefix)
    set(list "")
    foreach(item IN LISTS ARGN)
        list(APPEND list ${prefix}${item})
    endforeach()
    set(${out} ${list} PARENT_SCOPE)
endfunction()

# Warnings and shared settings for every target built from our own code.
function(dv_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(DV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

function(dv_add_test_program name folder)
    cmake_parse_arguments(T "GL;WIDGETS" "" "SOURCES;LIBS" ${ARGN})
    if(T_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "dv_add_test_program: unknown arguments ${T_UNPARSED_ARGUMENTS}")
    endif()
    dv_prefixed(sources ${DV_ROOT}/tests/${folder}/ ${T_SOURCES})
    add_executable(${name} ${sources})
    dv_target_defaults(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(kind "")
    if(T_WIDGETS)
        set(kind "widgets_")
    endif()
    if(T_GL)
        target_link_libraries(${name} PRIVATE dv_testsupport_${kind}gl)
        set(label gl)
        # Every test process draws on an X server of its own, listing included.
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${DV_ROOT}/scripts/own-display)
    else()
        target_link_libraries(${name} PRIVATE dv_testsupport_${kind}main)
        set(label ${folder})
    endif()
    target_link_libraries(${name} PRIVATE dv::${folder} ${T_LIBS} GTest::gmock)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_PREFIX ${folder}.
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        PROPERTIES LABELS ${label} TIMEOUT 600)
endfunction()

# dv_listing_mismatch(<out> <dir> <kind> files...): the lines of a report, or nothing, when the *.cpp and
# *.h files under <dir> differ from <files> (paths relative to <dir>). Files in the build tree and
# generator expressions are taken as listed. The glob is checked again at every build, so adding or
# removing a file re-runs configuration and with it this check.
function(dv_listing_mismatch out dir kind)
    file(GLOB_RECURSE present LIST_DIRECTORIES false CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    set(listed "")
    set(missing "")
    foreach(item IN LISTS ARGN)
        if(item MATCHES "^\\$<")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH item BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE generated)
        list(APPEND listed "${path}")
        if(NOT generated AND NOT EXISTS "${path}")
            list(APPEND missing "    ${item}")
        endif()
    endforeach()
    set(unlisted "")
    foreach(path IN LISTS present)
        if(NOT path IN_LIST listed)
            file(RELATIVE_PATH rel "${dir}" "${path}")
            list(APPEND unlisted "    ${rel}")
        endif()
    endforeach()
    list(SORT unlisted)

    file(RELATIVE_PATH where "${DV_ROOT}" "${dir}")
    set(lines "")
    if(unlisted)
        list(APPEND lines " In ${where}/ but not listed in ${kind}:" ${unlisted})
    endif()
    if(missing)
        list(APPEND lines " Listed in ${kind} but not in ${where}/:" ${missing})
    endif()
    set(${out} ${lines} PARENT_SCOPE)
endfunction()

function(dv_add_library folder)
    cmake_parse_arguments(L "WIDGET_TESTS" ""
        "SOURCES;DEPENDS;PUBLIC_DEPENDS;LIBS;PUBLIC_LIBS;TESTS;GL_TESTS;TEST_LIBS" ${ARGN})
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "dv_add_library(${folder}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
    endif()
    dv_layer_rank(${folder} own)
    if(own EQUAL -1)
        message(FATAL_ERROR "dv_add_library(${folder}): not a folder of DV_LAYERS")
    endif()
    dv_check_lower(${folder} ${L_DEPENDS} ${L_PUBLIC_DEPENDS})
    dv_listing_mismatch(sources ${CMAKE_CURRENT_SOURCE_DIR} SOURCES ${L_SOURCES})
    dv_listing_mismatch(tests ${DV_ROOT}/tests/${folder} "TESTS or GL_TESTS" ${L_TESTS} ${L_GL_TESTS})
    set(report ${sources} ${tests})
    if(report)
        # Reported, not fatal, so that one configuration names the mismatches of every folder.
        list(JOIN report "\n" report)
        message(SEND_ERROR "dv_add_library(${folder}): ${folder}/CMakeLists.txt does not match its files.\n"
            "${report}\n")
    endif()
    dv_prefixed(deps dv:: ${L_DEPENDS})
    dv_prefixed(public_deps dv:: ${L_PUBLIC_DEPENDS})

    set(target dv_${folder})
    if(L_SOURCES)
        add_library(${target} STATIC ${L_SOURCES})
        dv_target_defaults(${target})
        target_include_directories(${target} PUBLIC ${DV_ROOT} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${target}
            PUBLIC ${public_deps} ${L_PUBLIC_LIBS} OpenMP::OpenMP_CXX
            PRIVATE ${deps} ${L_LIBS})
    else()
        # Nothing built here yet: the folder still takes its place in the layers.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${DV_ROOT} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${target} INTERFACE ${public_deps} ${deps} ${L_PUBLIC_LIBS} ${L_LIBS})
    endif()
    add_library(dv::${folder} ALIAS ${target})

    set(widgets "")
    if(L_WIDGET_TESTS)
        set(widgets WIDGETS)
    endif()
    if(DV_BUILD_TESTS AND L_TESTS)
        dv_add_test_program(${folder}_tests ${folder} ${widgets} SOURCES ${L_TESTS} LIBS ${L_TEST_LIBS})
    endif()
    if(DV_BUILD_TESTS AND L_GL_TESTS)
        dv_add_test_program(${folder}_gl_tests ${folder} GL ${widgets} SOURCES ${L_GL_TESTS} LIBS ${L_TEST_LIBS})
    endif()
endfunction()

# dv_add_benchmark(<name> SOURCES files... [LIBS targets...]): a Google Benchmark program in build/bench,
# one level below the data folders as the program and the tests are.
function(dv_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    if(B_UNPARSED_ARGUMENTS OR NOT B_SOURCES)
        message(FATAL_ERROR "dv_add_benchmark(${name}): needs SOURCES; unknown arguments ${B_UNPARSED_ARGUMENTS}")
    endif()
    add_executable(${name} ${B_SOURCES})
    dv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
