#include "core/crypto/secure_memory.h"

#include <openssl/crypto.h>

void wipeMemory(void *data, std::size_t size)
{
    if (size > 0)
        OPENSSL_cleanse(data, size);
}

void wipeBytes(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        wipeMemory(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
}

void wipeText(QString &text)
{
    if (!text.isEmpty())
        wipeMemory(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
}
