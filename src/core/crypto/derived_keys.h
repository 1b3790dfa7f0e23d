#pragma once

#include <QByteArrayView>

#include <array>

// The two 32-byte keys of one (master password, salt, format) combination: bytes 0-31 of
// the derivation are the AES-256 key, bytes 32-63 the HMAC-SHA-256 key. The bytes are
// wiped when the object goes; the key cache shares it by shared_ptr, so clearing the cache
// wipes them as soon as the last operation using them ends.
class DerivedKeys
{
public:
    static constexpr int keySize = 32;

    // `derived` must hold exactly 64 bytes.
    explicit DerivedKeys(QByteArrayView derived);
    ~DerivedKeys();
    DerivedKeys(const DerivedKeys &) = delete;
    DerivedKeys &operator=(const DerivedKeys &) = delete;

    const unsigned char *encryptionKey() const { return m_bytes.data(); }
    const unsigned char *macKey() const { return m_bytes.data() + keySize; }

private:
    std::array<unsigned char, 2 * keySize> m_bytes;
};
