#pragma once

#include <span>

// The EFF large word list, in its order: 7776 lower-case English words (a few with a
// hyphen), chosen to be easy to type and tell apart. Compiled in from the build's copy.
std::span<const char *const> effLargeWordList();
