#pragma once

#include "core/generator/character_classes.h"
#include "core/generator/secure_random.h"

#include <QString>

// The characters a password may be drawn from: lower-case, upper-case, digits, symbols,
// in that order, for each selected class. 88 characters with all four.
QString characterPool(ClassFlags flags);
int availableCharacterPoolSize(ClassFlags flags);

// A random password of `length` characters that holds every selected class, uniform over
// all such texts. With `excludeDuplicates` no character repeats, unless the pool is
// smaller than `length`, where that is impossible and the exclusion is dropped.
// Throws std::invalid_argument when no class is selected or `length` is below the number
// of selected classes (no such password exists).
QString generatePassword(int length, bool excludeDuplicates, ClassFlags flags);
// The same with another index source, so a test can script the draws.
QString generatePassword(int length, bool excludeDuplicates, ClassFlags flags, const RandomIndexSource &draw);
