#pragma once

#include "cli/command_line.h"

// Every command of velandra-cli with its options: what the parser accepts, and what the
// help, the man page and the bash completion show.
const QList<CommandSpec> &commandTable();
