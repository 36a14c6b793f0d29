# cmake -DFIXTURE=<folder to write> -DCHECK=<CheckFunctionLength.cmake> -P RunFixture.cmake
# Writes a small source tree whose long bodies the function-length check must name and whose files named
# Fine it must not, then runs the check on it and prints what it says (the test reads the output).
cmake_minimum_required(VERSION 3.25)
if(NOT FIXTURE OR NOT CHECK)
    message(FATAL_ERROR "RunFixture: pass -DFIXTURE=<folder> and -DCHECK=<check script>")
endif()
file(REMOVE_RECURSE ${FIXTURE})

# n lines of statements at the given indentation.
function(statements n indent out)
    string(REPEAT "${indent}++nCount;\n" ${n} text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A free function of 301 lines (its braces included), its head wrapped over two lines.
statements(299 "    " body)
file(WRITE ${FIXTURE}/geometry/CLong.cpp
    "#include \"geometry/CLong.h\"\n\nint Long(int nCount,\n         int nStep)\n{\n${body}}\n")

# A member function of 320 lines inside its class body, after a short one; its head ends with const.
statements(318 "        " body)
file(WRITE ${FIXTURE}/ui/CPanel.h
    "#pragma once\n\nclass CPanel\n{\npublic:\n    int Short() const\n    {\n        return 1;\n    }\n"
    "    int Paint(int nCount) const // every frame\n    {\n${body}    }\n};\n")

# A lambda of 302 lines at namespace scope, with a trailing return type.
statements(300 "    " body)
file(WRITE ${FIXTURE}/generators/kind/CLambda.cpp
    "namespace\n{\nconst auto g_fnLong = [](int nCount) -> int\n{\n${body}};\n} // namespace\n")

# Not named: a function of exactly 300 lines; a class, a namespace and a table of values longer than
# that, holding only short functions; a function outside the source folders.
statements(298 "    " body)
string(REPEAT "    int m_nValue;\n" 400 members)
string(REPEAT "    0.5f,\n" 400 values)
string(REPEAT "int Small(int nCount)\n{\n    return nCount;\n}\n" 100 namespace_body)
file(WRITE ${FIXTURE}/model/CFine.cpp
    "int Fine(int nCount)\n{\n${body}}\n\nclass CFineClass\n{\n    int Small(int nCount)\n    {\n"
    "        return nCount;\n    }\n${members}};\n\nnamespace fine\n{\n${namespace_body}} // namespace fine\n\n"
    "const float g_afFineTable[400] =\n{\n${values}};\n")
statements(400 "    " body)
file(WRITE ${FIXTURE}/tests/CFineTest.cpp "int FineTest(int nCount)\n{\n${body}}\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK} OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
