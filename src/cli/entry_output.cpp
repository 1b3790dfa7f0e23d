#include "cli/entry_output.h"

#include "cli/cli_failure.h"
#include "core/vault/entry_display.h"

#include <QJsonValue>

namespace {

QJsonValue idJson(const Passwords &entry)
{
    return entry.id ? QJsonValue(double(*entry.id)) : QJsonValue(QJsonValue::Null);
}

QJsonValue createdJson(const Passwords &entry)
{
    return entry.creato ? QJsonValue(*entry.creato) : QJsonValue(QJsonValue::Null);
}

QString shownPassword(const Passwords &entry, bool reveal)
{
    return reveal ? entry.password : entry_display::notVisiblePassword(entry.password);
}

} // namespace

QString entriesTable(const QList<Passwords> &entries, const TableStyle &style)
{
    QList<QStringList> rows;
    for (const Passwords &entry : entries) {
        rows.append({entry.id ? QString::number(*entry.id) : QString(), entry.provider, entry.username, entry.category,
            entry_display::createdLabel(entry.creato).value_or(QString())});
    }
    return textTable({QStringLiteral("ID"), QStringLiteral("PROVIDER"), QStringLiteral("USERNAME"),
                         QStringLiteral("CATEGORIA"), QStringLiteral("CREATA")},
        rows, style);
}

QString entryDetails(const Passwords &entry, bool reveal)
{
    QString text = QStringLiteral("Provider:  %1\nUsername:  %2\nPassword:  %3\nCategoria: %4\n")
                       .arg(entry.provider, entry.username, shownPassword(entry, reveal), entry.category);
    if (!entry.notes.isEmpty())
        text += QStringLiteral("Note:      %1\n").arg(entry.notes);
    if (const std::optional<QString> created = entry_display::createdLabel(entry.creato))
        text += *created + QLatin1Char('\n');
    if (entry.id)
        text += QStringLiteral("Id:        %1\n").arg(*entry.id);
    return text;
}

QJsonObject entrySummaryJson(const Passwords &entry)
{
    return {
        {QStringLiteral("id"), idJson(entry)},
        {QStringLiteral("provider"), entry.provider},
        {QStringLiteral("username"), entry.username},
        {QStringLiteral("category"), entry.category},
        {QStringLiteral("created"), createdJson(entry)},
    };
}

QJsonObject entryJson(const Passwords &entry, bool reveal)
{
    QJsonObject json = entrySummaryJson(entry);
    json.insert(QStringLiteral("password"), shownPassword(entry, reveal));
    json.insert(QStringLiteral("passwordRevealed"), reveal);
    json.insert(QStringLiteral("notes"), entry.notes);
    return json;
}

QString entryField(const Passwords &entry, const QString &name)
{
    if (name == QLatin1String("provider"))
        return entry.provider;
    if (name == QLatin1String("username"))
        return entry.username;
    if (name == QLatin1String("password"))
        return entry.password;
    if (name == QLatin1String("notes"))
        return entry.notes;
    if (name == QLatin1String("category"))
        return entry.category;
    throw CliFailure(ExitCode::Usage,
        QStringLiteral("Campo sconosciuto: «%1» (provider, username, password, notes, category).").arg(name));
}

QString shownField(const Passwords &entry, const QString &name, bool reveal)
{
    const QString value = entryField(entry, name);
    return name == QLatin1String("password") ? shownPassword(entry, reveal) : value;
}
