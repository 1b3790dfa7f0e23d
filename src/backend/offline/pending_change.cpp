/*
 * Turns a pending change into the JSON object kept in the outbox and back. toJson leaves out empty
 * parts and fromJson reads a missing part as empty, so the two round-trip; seq is not in the
 * object but is handed in by the caller. fromJson gives either a complete change or none, so code
 * using the result can rely on the parts its kind requires.
 */
#include "backend/offline/pending_change.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {
// In the order of enum Kind: toJson indexes by kind and fromJson casts the position back, so
// "trash" at 2 is Trash. The two must change together.
constexpr std::array kKinds {u"add", u"edit", u"trash", u"restore"};

// The columns a change may carry: a row's fields as stored.
bool onlyFieldTexts(const QJsonObject &values)
{
    static const QStringList columns {
        u"provider"_s, u"username"_s, u"password"_s, u"notes"_s, u"category"_s, u"extra"_s, u"eliminato"_s};
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!columns.contains(it.key()) || !(it.value().isString() || it.value().isNull()))
            return false;
    }
    return true;
}
} // namespace

QJsonObject PendingChange::toJson() const
{
    QJsonObject object {{u"kind"_s, QString::fromUtf16(kKinds.at(kind))}, {u"sent"_s, sent}};
    if (!ref.isEmpty())
        object.insert(u"ref"_s, ref);
    if (entry)
        object.insert(u"entry"_s, *entry);
    if (!base.isEmpty())
        object.insert(u"base"_s, base);
    if (!values.isEmpty())
        object.insert(u"values"_s, values);
    if (!when.isEmpty())
        object.insert(u"when"_s, when);
    return object;
}

std::optional<PendingChange> PendingChange::fromJson(qint64 seq, const QJsonObject &object)
{
    PendingChange change;
    change.seq = seq;
    const QString kind = object.value(u"kind"_s).toString();
    const auto found = std::find(kKinds.begin(), kKinds.end(), kind);
    if (found == kKinds.end())
        return std::nullopt;
    change.kind = Kind(found - kKinds.begin());
    const QJsonValue ref = object.value(u"ref"_s);
    const QJsonValue entry = object.value(u"entry"_s);
    const QJsonValue base = object.value(u"base"_s);
    const QJsonValue values = object.value(u"values"_s);
    const QJsonValue when = object.value(u"when"_s);
    const QJsonValue sent = object.value(u"sent"_s);
    if (!sent.isBool() || !(ref.isUndefined() || ref.isString()) || !(base.isUndefined() || base.isObject())
        || !(values.isUndefined() || values.isObject()) || !(when.isUndefined() || when.isString()))
        return std::nullopt;
    if (!entry.isUndefined()) {
        if (!entry.isDouble() || entry.toDouble() != double(entry.toInteger()))
            return std::nullopt;
        change.entry = entry.toInteger();
    }
    change.ref = ref.toString();
    change.base = base.toObject();
    change.values = values.toObject();
    change.when = when.toString();
    change.sent = sent.toBool();
    const bool needsEntry = change.kind != Add;
    // An Add must have a ref and no entry; the other kinds must have an entry, which withOutbox
    // dereferences without asking; and a Trash needs its time.
    if (needsEntry != change.entry.has_value() || (change.kind == Add && change.ref.isEmpty())
        || (change.kind == Trash && change.when.isEmpty()) || !onlyFieldTexts(change.values))
        return std::nullopt;
    return change;
}
