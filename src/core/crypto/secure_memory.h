#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Overwrites key material and secrets before their memory is released, in a way the
// compiler may not optimise away.
void wipeMemory(void *data, std::size_t size);

// Overwrite the characters of a secret this object holds alone and empty it. A buffer
// another object still shares is left to that holder (overwriting it would change that
// holder's value, and detaching first would only wipe a fresh copy): keep secrets in one
// place so that their holder's wipe is real. Return whether the bytes were overwritten.
bool wipeBytes(QByteArray &bytes);
bool wipeText(QString &text);
