#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

// The stored text of one encrypted field: parts joined by ":", binary parts in standard
// Base64 with padding.
//   "v3:<count>:<iv>:<ciphertext>:<mac>"  keys by PBKDF2 with <count> iterations (written)
//   "v2:<iv>:<ciphertext>:<mac>"          keys by PBKDF2 with 210000 iterations (read only)
//   "<iv>:<ciphertext>:<mac>"             keys by SHA-512 (read only)
// The MAC is HMAC-SHA-256 over IV followed by ciphertext; tag and count are not covered.
namespace FieldFormat {

inline constexpr int currentIterations = 600000;
inline constexpr int v2Iterations = 210000;
// The count of a "v3" text sits outside the MAC, so a tampered or hostile row could ask
// for billions of iterations and hang every unlock. Counts above this bound (about 17
// times the count written) are refused as malformed.
inline constexpr int maxIterations = 10'000'000;

inline constexpr int ivSize = 16;
inline constexpr int blockSize = 16;
inline constexpr int macSize = 32;

// Decoded parts of a field text. Sized so a usual field needs no heap.
using Bytes = QVarLengthArray<unsigned char, 256>;

struct ParsedField
{
    std::optional<int> iterations; // none: the unversioned SHA-512 keys
    Bytes iv;
    Bytes ciphertext;
    Bytes mac; // any length: a MAC of the wrong length is a mismatch, not a format error
};

// Splits and decodes a field text. Throws InvalidCiphertextException for a text of no
// known version, a count below 1 or above maxIterations, a part that is not canonical
// standard Base64, an IV of other than 16 bytes, or an empty or unaligned ciphertext.
ParsedField parse(QStringView text);

// The iteration count the text's keys use: the count of a five-part "v3" text, 210000 for
// a four-part "v2" text, none otherwise. A count that parse() would refuse yields none,
// so a caller can never be led into warming an absurd derivation.
std::optional<int> iterationsOf(QStringView text);

// False only for a five-part "v3" text whose count is exactly 600000.
bool needsReEncryption(QStringView text);

// "v3:600000:<iv>:<ciphertext>:<mac>".
QString formatCurrent(
    const unsigned char *iv, const unsigned char *ciphertext, qsizetype ciphertextSize, const unsigned char *mac);
// "v3:<iterations>:<iv>:<ciphertext>:<mac>", for keys derived with another count (a backup
// file carries its own).
QString formatV3(int iterations, const unsigned char *iv, const unsigned char *ciphertext, qsizetype ciphertextSize,
    const unsigned char *mac);

// Strict standard Base64: length a multiple of 4, "=" only as final padding, unused bits
// zero. Returns false (leaving `out` unspecified) for anything else.
bool decodeBase64(QStringView text, Bytes &out);

} // namespace FieldFormat
