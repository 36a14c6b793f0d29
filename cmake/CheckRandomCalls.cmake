# cmake -DROOT=<tree> -P CheckRandomCalls.cmake
# Fails when a source file anywhere in the tree (build folders and the checks' own fixtures aside) calls
# the C library's process-wide random generator: rand, srand, rand_r, srandom and the *rand48 family, as
# plain, std:: or :: calls. Their state is shared by every thread and seeded from anywhere, so nothing
# drawn from them is reproducible; model computation draws from CRandom, new seeds from a model's seed
# source or CSeedSequence, tools from OrlRandom. random() is left out: a text check cannot tell it from a
# call of a local engine named random. Calls in comments and string literals do not count.
if(NOT ROOT)
    message(FATAL_ERROR "CheckRandomCalls: pass -DROOT=<source tree>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/SourceCode.cmake)

set(random_call "(^|[^A-Za-z0-9_.>:])((std)?::)?(s?rand|rand_r|srandom|[dejlmn]rand48|srand48)[ \t]*\\(")

file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.c" "${ROOT}/*.cc" "${ROOT}/*.cpp" "${ROOT}/*.inl")
list(SORT files)
set(violations "")
set(checked 0)
foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${ROOT} ${file})
    if(rel MATCHES "^(build[^/]*|\\.[^/]*|tests/layers)/")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    # Most files name no such call; only those that might are read line by line.
    file(STRINGS ${file} hits REGEX "rand[_0-9a-z]*[ \t]*\\(")
    if(NOT hits)
        continue()
    endif()
    dv_code_lines(${file} "rand" lines)
    set(number 0)
    foreach(kept IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX MATCHALL "${random_call}" calls "${kept}")
        foreach(call IN LISTS calls)
            string(REGEX REPLACE "^[^A-Za-z_:]" "" call "${call}")
            string(REGEX REPLACE "[ \t]*\\($" "" call "${call}")
            list(APPEND violations "${rel}:${number}: ${call}")
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Calls of the C library's process-wide random generator:\n  ${text}")
endif()
message(STATUS "Random calls: ${checked} files checked, none calls the C library's random generator")
