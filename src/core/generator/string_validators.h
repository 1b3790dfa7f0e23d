#pragma once

#include "core/generator/character_classes.h"

#include <QString>

// Character-class checks on a text. They run on every keystroke of a password field and
// over whole vaults in the health report, so each expression is compiled once per process.
namespace StringValidators {

// True when every selected class occurs before the first line break of `text` (the
// expression's "." stops at a line break). With no class selected every text passes.
bool meetsPasswordRequirement(const QString &text, ClassFlags flags);

// Which classes occur before the first line break, in one match.
ClassFlags classesBeforeLineBreak(const QString &text);

// These search the whole text, line breaks included.
bool includesSym(const QString &text);
bool includesNum(const QString &text);
bool includesUpper(const QString &text);
bool includesLower(const QString &text);

} // namespace StringValidators
