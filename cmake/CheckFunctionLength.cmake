# cmake -DROOT=<tree> -P CheckFunctionLength.cmake [-DDV_MOST_LINES=300]
# Fails when a function body in the source folders (DV_LAYERS, app/ and fuzz/; not tests/, bench/ or
# data/) is longer than DV_MOST_LINES lines, naming its file, the line of its opening brace and its
# length (opening to closing brace, both counted).
#
# The sources are formatted with braces on lines of their own, a block's closing brace at its opening
# brace's indentation. A body is a block whose opening brace stands alone on its line (a comment may
# follow) after a line that ends as a function's head does: with ")" and perhaps const, override, final,
# noexcept or mutable, a trailing return type or a comment. That holds for free functions and members
# defined outside their class, for members defined inside a class body at any depth, and for lambdas; a
# class, struct, union, enum, namespace or table of values is not a body, whatever its length. A block of
# statements whose head also ends with ")" (for, if, while, switch) is counted too; it lies inside a
# function, which is at least as long.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
    message(FATAL_ERROR "CheckFunctionLength: pass -DROOT=<source tree>")
endif()
if(NOT DV_MOST_LINES)
    set(DV_MOST_LINES 300)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(globs "")
foreach(folder IN LISTS DV_LAYERS ITEMS app fuzz)
    list(APPEND globs "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp"
        "${ROOT}/${folder}/*.inl")
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false ${globs})
list(SORT files)

# Each line becomes one character of a stream: an opening brace of a body \1 and a closing brace \3, each
# followed by the brace's indentation and \4; every other line ".". Control characters do not occur in the
# sources, so the marks cannot be met in them.
string(ASCII 1 open)
string(ASCII 3 close)
string(ASCII 4 end)
set(head_end "\\)[ \t]*((const|override|final|noexcept|mutable)[ \t]*)*(->[^\n]*)?(//[^\n]*)?")
# A run longer than DV_MOST_LINES: an opening brace, at least DV_MOST_LINES - 1 lines, a closing brace.
math(EXPR inner "${DV_MOST_LINES} - 1")
string(REPEAT "\\." ${inner} at_least)
set(long_run "\\{${at_least}\\.*\\}")

set(violations "")
set(checked 0)
foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(READ ${file} text)
    # Each line between newlines of its own, so that one line's match never takes the next one's start.
    string(REPLACE "\n" "\n\n" text "${text}")
    set(text "\n${text}\n")
    string(REGEX REPLACE "(${head_end})\n\n([ ]*)\\{[ \t]*(//[^\n]*)?\n" "\\1\n\n${open}\\6${end}\n" text
        "${text}")
    string(REGEX REPLACE "\n([ ]*)\\}[^\n]*\n" "\n${close}\\1${end}\n" text "${text}")
    string(REGEX REPLACE "\n[^\n${open}${close}][^\n]*\n" "." text "${text}")
    string(REGEX REPLACE "\n([${open}${close}][ ]*${end})\n" "\\1" text "${text}")
    string(REPLACE "\n\n" "." text "${text}")
    # The indentations at which a body opens, each looked at alone: its braces become { and }, every
    # other mark a line.
    string(REGEX MATCHALL "${open}[ ]*${end}" indents "${text}")
    list(REMOVE_DUPLICATES indents)
    foreach(indent IN LISTS indents)
        string(REGEX REPLACE "^${open}([ ]*)${end}$" "\\1" spaces "${indent}")
        string(REPLACE "${open}${spaces}${end}" "{" level "${text}")
        string(REPLACE "${close}${spaces}${end}" "}" level "${level}")
        string(REGEX REPLACE "[${open}${close}][ ]*${end}" "." level "${level}")
        string(REGEX MATCHALL "${long_run}" runs "${level}")
        set(offset 0)
        foreach(run IN LISTS runs)
            string(SUBSTRING "${level}" ${offset} -1 rest)
            string(FIND "${rest}" "${run}" at)
            string(LENGTH "${run}" lines)
            math(EXPR line "${offset} + ${at} + 1")
            math(EXPR offset "${offset} + ${at} + ${lines}")
            file(RELATIVE_PATH rel ${ROOT} ${file})
            list(APPEND violations "${rel}:${line}: a function of ${lines} lines")
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(LENGTH violations count)
    list(JOIN violations "\n  " listing)
    message(FATAL_ERROR "${count} functions longer than ${DV_MOST_LINES} lines (split each into its "
        "steps, each a function named for what it does):\n  ${listing}")
endif()
message(STATUS "CheckFunctionLength: ${checked} files, no function longer than ${DV_MOST_LINES} lines")
