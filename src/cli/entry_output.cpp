/*
 * Turns decrypted entries into what the CLI shows: a table, a detailed text, JSON objects or the
 * value of one field. The detailed forms take a reveal flag and pass secrets through one masking
 * helper, while the table and the summary JSON leave passwords out altogether. Lookup by field
 * name is shared by a masked and an unmasked accessor.
 */
#include "cli/entry_output.h"

#include "cli/cli_failure.h"
#include "core/vault/entry_display.h"
#include "core/vault/trash.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

QJsonValue optionalJson(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QString masked(const QString &secret, bool reveal)
{
    return reveal ? secret : entry_display::notVisiblePassword(secret);
}

// Returns a pointer into the entry, valid only while the entry lives and its field list is
// unchanged. Names are compared with case, and the first of two equal names wins.
const CustomField *customField(const Passwords &entry, const QString &name)
{
    for (const CustomField &field : entry.extras.fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

// Carries the value with its secrecy, so the decision to mask is left to the caller; a field is
// not secret unless marked.
struct NamedField
{
    QString value;
    bool secret = false;
};

// Built-in names are tested first, so a custom field called "notes" can't be reached through this
// function.
NamedField namedField(const Passwords &entry, const QString &name)
{
    if (name == QLatin1String("provider"))
        return {entry.provider};
    if (name == QLatin1String("username"))
        return {entry.username};
    if (name == QLatin1String("password"))
        return {entry.password, true};
    if (name == QLatin1String("notes"))
        return {entry.notes};
    if (name == QLatin1String("category"))
        return {entry.category};
    // Gives the first address, or an empty string when the entry has none.
    if (name == QLatin1String("url"))
        return {entry.extras.urls.value(0)};
    if (name == QLatin1String("totp"))
        return {entry.extras.totp, true};
    if (const CustomField *field = customField(entry, name))
        return {field->value, field->hidden};
    throw CliFailure(ExitCode::Usage,
        QStringLiteral("Campo sconosciuto: «%1» (provider, username, password, notes, category, url, totp o un campo "
                       "personalizzato della voce).")
            .arg(name));
}

} // namespace

QString entriesTable(const QList<Passwords> &entries, const TableStyle &style, const std::optional<QDateTime> &trashAt)
{
    QStringList headings {QStringLiteral("ID"), QStringLiteral("PROVIDER"), QStringLiteral("USERNAME"),
        QStringLiteral("CATEGORIA"), QStringLiteral("CREATA")};
    // The extra heading and the extra cell in each row depend on the same trashAt, which keeps the
    // columns aligned.
    if (trashAt)
        headings.append(QStringLiteral("GIORNI NEL CESTINO"));
    QList<QStringList> rows;
    for (const Passwords &entry : entries) {
        // A favourite carries the star the app's lists show.
        const QString provider = entry.extras.favorite ? QStringLiteral("★ ") + entry.provider : entry.provider;
        // Missing ids and creation dates become empty cells, so the later columns don't shift.
        QStringList row {entry.id ? QString::number(*entry.id) : QString(), provider, entry.username, entry.category,
            entry_display::createdLabel(entry.creato).value_or(QString())};
        // An entry for which no remaining days can be computed shows 0.
        if (trashAt)
            row.append(QString::number(trash::daysLeft(entry, *trashAt).value_or(0)));
        rows.append(row);
    }
    return textTable(headings, rows, style);
}

// Optional parts are printed only when present, whereas the first four lines appear even with
// empty values.
QString entryDetails(const Passwords &entry, bool reveal)
{
    // All values go into one arg call, which substitutes in a single pass: a password containing
    // "%4" is printed as it is.
    QString text = QStringLiteral("Provider:  %1\nUsername:  %2\nPassword:  %3\nCategoria: %4\n")
                       .arg(entry.provider, entry.username, masked(entry.password, reveal), entry.category);
    for (const QString &url : entry.extras.urls)
        text += QStringLiteral("Indirizzo: %1\n").arg(url);
    for (const CustomField &field : entry.extras.fields)
        text += QStringLiteral("%1: %2\n").arg(field.name, field.hidden ? masked(field.value, reveal) : field.value);
    // Says only that a code is set up; the secret behind it isn't printed, even with reveal.
    if (!entry.extras.totp.isEmpty())
        text += QStringLiteral("Codice OTP: impostato (velandra-cli totp)\n");
    if (!entry.notes.isEmpty())
        text += QStringLiteral("Note:      %1\n").arg(entry.notes);
    if (entry.extras.favorite)
        text += QStringLiteral("Preferita: sì\n");
    if (!entry.extras.history.isEmpty())
        text += QStringLiteral("Cronologia: %1 password precedenti (velandra-cli history)\n")
                    .arg(entry.extras.history.size());
    if (const std::optional<QString> created = entry_display::createdLabel(entry.creato))
        text += *created + QLatin1Char('\n');
    // Dereferencing eliminato relies on inTrash being true only when that date is present.
    if (entry.inTrash())
        text += QStringLiteral("Nel cestino dal %1\n").arg(*entry.eliminato);
    if (entry.id)
        text += QStringLiteral("Id:        %1\n").arg(*entry.id);
    return text;
}

// Holds no password, notes or one-time code secret, so it needs no reveal flag. Absent values are
// written as null, keeping the same keys for each entry.
QJsonObject entrySummaryJson(const Passwords &entry)
{
    return {
        {QStringLiteral("id"), entry.id ? QJsonValue(double(*entry.id)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("provider"), entry.provider},
        {QStringLiteral("username"), entry.username},
        {QStringLiteral("category"), entry.category},
        {QStringLiteral("created"), optionalJson(entry.creato)},
        {QStringLiteral("modified"), optionalJson(entry.modificato)},
        {QStringLiteral("deleted"), optionalJson(entry.eliminato)},
        {QStringLiteral("url"),
            entry.extras.urls.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(entry.extras.urls.constFirst())},
        {QStringLiteral("favorite"), entry.extras.favorite},
    };
}

// Extends the summary, so both forms agree on the shared keys. "url" keeps the first address, and
// "urls" adds the full list.
QJsonObject entryJson(const Passwords &entry, bool reveal)
{
    QJsonObject json = entrySummaryJson(entry);
    json.insert(QStringLiteral("password"), masked(entry.password, reveal));
    // Tells a reader of the JSON whether the password value is real or a mask.
    json.insert(QStringLiteral("passwordRevealed"), reveal);
    json.insert(QStringLiteral("notes"), entry.notes);
    json.insert(QStringLiteral("urls"), QJsonArray::fromStringList(entry.extras.urls));
    QJsonArray fields;
    for (const CustomField &field : entry.extras.fields) {
        // The hidden flag goes out with the value, so a masked value can be recognised when
        // passwordRevealed is false.
        fields.append(QJsonObject {{QStringLiteral("name"), field.name},
            {QStringLiteral("value"), field.hidden ? masked(field.value, reveal) : field.value},
            {QStringLiteral("hidden"), field.hidden}});
    }
    json.insert(QStringLiteral("fields"), fields);
    // The one-time code secret and the old passwords are reduced to a flag and a count, whatever
    // reveal says.
    json.insert(QStringLiteral("hasTotp"), !entry.extras.totp.isEmpty());
    json.insert(QStringLiteral("historyCount"), double(entry.extras.history.size()));
    return json;
}

// Reveal matters only for secret fields: a username is returned in full either way.
QString shownField(const Passwords &entry, const QString &name, bool reveal)
{
    const NamedField field = namedField(entry, name);
    return field.secret ? masked(field.value, reveal) : field.value;
}

// Returns the value unmasked even for secret fields, so the caller must decide where it may
// appear.
QString entryField(const Passwords &entry, const QString &name)
{
    return namedField(entry, name).value;
}
