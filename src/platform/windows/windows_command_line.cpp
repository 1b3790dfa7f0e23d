// Qt-free and free of Win32 calls: built on every platform so that its quoting is tested
// on Linux too, and compile-checked with mingw-w64.
#include "platform/windows/hidden_process.h"

namespace hidden_process {

namespace {

// Backslashes count only before a quote: 2n before a quote mean n, and one more escapes it.
void appendQuoted(std::wstring &line, const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

} // namespace

std::wstring commandLine(const std::vector<std::wstring> &programAndArguments)
{
    std::wstring line;
    for (const std::wstring &argument : programAndArguments) {
        if (!line.empty())
            line += L' ';
        appendQuoted(line, argument);
    }
    return line;
}

} // namespace hidden_process
