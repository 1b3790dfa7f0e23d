#pragma once

#include <QtGlobal>

#include <functional>

// A source of uniform indexes: given n > 0 it returns a value from 0 to n - 1.
using RandomIndexSource = std::function<quint32(quint32 n)>;

// The process's cryptographically secure source (the operating system's generator),
// exactly uniform: draws that would favour low values are rejected, not folded.
quint32 secureRandomIndex(quint32 n);
