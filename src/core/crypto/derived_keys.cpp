/*
 * Copies one 64-byte derivation into the object and wipes that copy on destruction.
 */
#include "core/crypto/derived_keys.h"

#include "core/crypto/secure_memory.h"

#include <cstring>
#include <stdexcept>

DerivedKeys::DerivedKeys(QByteArrayView derived)
{
    // Must come before the memcpy, which would read past the end of a shorter view.
    if (derived.size() != qsizetype(m_bytes.size()))
        throw std::invalid_argument("DerivedKeys: servono 64 byte.");
    std::memcpy(m_bytes.data(), derived.data(), m_bytes.size());
}

DerivedKeys::~DerivedKeys()
{
    wipeMemory(m_bytes.data(), m_bytes.size());
}
