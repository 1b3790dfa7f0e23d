#pragma once

#include <QString>

// The letters on an account's avatar: "?" for a blank label, otherwise the first
// character of the first word, or of the first two words, upper-cased. A single word
// with "@" is taken as an e-mail address whose local part splits at ".", "_" and "-":
// "casa blu" and "casa.blu@example.org" both give "CB".
QString accountInitials(const QString &label);
