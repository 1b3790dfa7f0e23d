// A change of the master password reads what the preferences row and the staging table
// hold: the change in progress (JSON), the old keys sealed under the new ones, and a staged
// row's fields checked against the stored row. All of it can be written by anyone with
// access to the rows: every input must end as a value or none, never a crash.
//
// The first byte picks what the rest of the input is:
//   0: a change in progress (PendingKeyChange::fromText);
//   1: the text of `previous`, opened with fixed keys;
//   2: plain bytes sealed under those keys, opened as `previous` (reaching the JSON behind
//      the MAC);
//   3: a stored row as JSON, re-encrypted as the finish step does (RowRekey).
#include "core/crypto/derived_keys.h"
#include "core/crypto/field_cipher.h"
#include "core/vault/key_change_records.h"
#include "core/vault/row_rekey.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

FieldCipher &cipher()
{
    static FieldCipher instance;
    static const bool keyed = [] {
        instance.useKeys(std::make_shared<const DerivedKeys>(QByteArray(64, '\x2a')));
        return true;
    }();
    (void)keyed;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        (void)PendingKeyChange::fromText(QString::fromUtf8(rest));
        break;
    case 1:
        (void)PreviousKeys::open(QString::fromUtf8(rest), cipher());
        break;
    case 2:
        (void)PreviousKeys::open(cipher().sealText(QString::fromUtf8(rest)), cipher());
        break;
    default: {
        const QJsonObject row = QJsonDocument::fromJson(rest).object();
        (void)RowRekey::sourceOf(row);
        try {
            (void)RowRekey::rekeyed(
                row, [](const QString &text) { return text; }, cipher());
        } catch (const std::exception &) { }
    }
    }
    return 0;
}
