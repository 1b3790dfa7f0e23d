#pragma once

// Qt-free so that mingw-w64 can compile-check it on Linux.
#include <string>
#include <vector>

namespace hidden_process {

// One command line from a program and its arguments, quoted the way the C runtime and
// CommandLineToArgvW split it again: blanks and quotes inside an argument survive.
std::wstring commandLine(const std::vector<std::wstring> &programAndArguments);

// Runs the program with no console window (a GUI application has none to lend, and a
// new one would flash on screen); waits for it to end when `wait`. False when it could not
// be started; what it does after that is not examined.
bool run(const std::vector<std::wstring> &programAndArguments, bool wait);

} // namespace hidden_process
