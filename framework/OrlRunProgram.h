#pragma once
// OrlRunProgram: runs an outside program and waits for it, for the commands that hand work to another
// tool (the custom exporters, the compile command). The program is started from its path with an
// argument list, never through a shell, so no text of a path or a name is interpreted. Its standard
// input is empty and its standard output discarded; the last lines of its error output are kept for the
// report. The wait is cut into short slices: each polls the caller's cancel question and the time limit,
// and either kills the program.
//
// Threading: GUI thread (the cancel question usually lets the interface process its events).
#include <functional>
#include <string>
#include <vector>

struct SOrlProgramRun
{
    // The program's path.
    std::string m_strProgram;
    std::vector<std::string> m_vArguments;
    // How the messages name the program, e.g. "The compiler".
    std::string m_strTitle;
    // The longest time the program may run, in milliseconds.
    int m_nTimeLimitMs = 10 * 60 * 1000;
    // Asked in every slice of the wait; true kills the program. May be empty.
    std::function<bool()> m_fnCancelled;
};

enum class EOrlProgramEnd
{
    // Ran to its end with exit code 0.
    FINISHED,
    // Could not be started, crashed, exited with another code or outran the time limit (printed).
    FAILED,
    // The cancel question said yes and the program was stopped (nothing printed).
    CANCELLED
};

// Runs the program and waits for it. Every failure is printed as a console error naming the title and the
// program, with the last lines of its error output when it ended badly.
EOrlProgramEnd OrlRunProgram(const SOrlProgramRun& sRun);
