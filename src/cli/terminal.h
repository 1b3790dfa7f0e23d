#pragma once

#include <QString>

#include <optional>

// The process's terminal and standard streams: prompts go to the controlling terminal
// (/dev/tty), so standard output stays clean for the result a script reads.
namespace terminal {

bool stdinIsTerminal();
bool stdoutIsTerminal();
// Colour only on a terminal, and never where NO_COLOR is set or TERM is "dumb".
bool colourWanted();
// Columns of the terminal on standard output; none when it is not a terminal.
std::optional<int> outputWidth();
// Whether the process has a controlling terminal to prompt on.
bool canPrompt();

// Asks on the controlling terminal; none when there is none. The secret is read with echo
// off, and echo is restored even when the read fails.
std::optional<QString> askLine(const QString &prompt);
std::optional<QString> askSecret(const QString &prompt);
// Asks a yes/no question; false without a terminal.
bool confirm(const QString &question);

// The next line of standard input without its line ending ("\n" or "\r\n"); none at the
// end of input. The bytes read are wiped from the buffer they passed through.
std::optional<QString> readStdinLine();

void writeOut(const QString &text);
void writeError(const QString &text);

} // namespace terminal
