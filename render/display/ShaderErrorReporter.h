#pragma once
// How shader failures reach a person. The shell installs a reporter that shows the shader error dialog
// when the program runs with its window; without one (the command line, tests), and whenever the user
// interface is suppressed, a failure is printed to the console and answers 1.
//
// Threading: GUI thread only (installing and reporting).

#include "render/display/ShaderSources.h"

#include <string>

// Installs fnReporter (empty: none) and answers the one it replaces.
FShaderErrorReport SetShaderErrorReporter(FShaderErrorReport fnReporter);

// Shows a failure with the source text it concerns (empty when there is none): prints "message\n" to the
// console and answers 1 when the user interface is suppressed or nothing is installed; otherwise
// answers what the installed reporter answers (1 retry, 2 abort).
int ReportShaderError(const std::string& strMessage, const std::string& strSource);
