#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Overwrites key material and secrets before their memory is released, in a way the
// compiler may not optimise away.
void wipeMemory(void *data, std::size_t size);
// Wipes this array's own bytes (detaching first if it shares them) and empties it.
void wipeBytes(QByteArray &bytes);
void wipeText(QString &text);
