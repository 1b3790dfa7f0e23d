/*
 * Overwrites secrets in place through OpenSSL before their containers are emptied.
 */
#include "core/crypto/secure_memory.h"

#include <openssl/crypto.h>

void wipeMemory(void *data, std::size_t size)
{
    if (size > 0)
        OPENSSL_cleanse(data, size);
}

bool wipeBytes(QByteArray &bytes)
{
    // Tested before data(), which would itself detach a shared buffer and return a copy. An empty
    // argument gives false.
    const bool alone = !bytes.isEmpty() && bytes.isDetached();
    if (alone)
        wipeMemory(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
    return alone;
}

bool wipeText(QString &text)
{
    const bool alone = !text.isEmpty() && text.isDetached();
    if (alone)
        wipeMemory(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
    return alone;
}
