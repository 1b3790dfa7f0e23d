#pragma once

#include <QString>

struct Invocation;

// A password from the generator with the options of the command line (--length,
// --no-upper, ...), defaults as the generator screen's: 10 characters of all four
// classes. Throws CliFailure (Usage) for options no password can meet.
QString generateFromOptions(const Invocation &invocation);
