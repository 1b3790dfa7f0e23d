/*
 * Keeps the rows as they are typed beside a copy of what was stored, and gives out cleaned lists
 * for saving. Addresses and fields each have an error list of the same length, in which an empty
 * string means no error, so adding, removing and moving act on both lists alike. New errors come
 * only from validate; typing can merely take one away, through the recheck methods. The caller
 * reads urls and fields after validate has returned true, because urls leaves out an invalid
 * address without reporting it.
 */
#include "app/vault/entry_extras_editor_controller.h"

#include "core/vault/entry_address.h"

#include <QVariantMap>

namespace {

bool inRange(qsizetype index, qsizetype size)
{
    return index >= 0 && index < size;
}

// Spaces alone do not count as a name but do count as a value: name " " with no value is blank,
// while a value of " " makes the row one that needs a name.
bool isBlank(const CustomField &field)
{
    return field.name.trimmed().isEmpty() && field.value.isEmpty();
}

} // namespace

EntryExtrasEditorController::EntryExtrasEditorController(QObject *parent)
    : QObject(parent)
{ }

void EntryExtrasEditorController::setStored(const EntryExtras &extras)
{
    m_stored = extras;
    m_addresses = extras.urls;
    // Makes one empty string per row, so three addresses start with three empty errors and the
    // recheck methods can use an index already checked against the rows.
    m_addressErrors = QStringList(m_addresses.size());
    m_fields = extras.fields;
    m_fieldErrors = QStringList(m_fields.size());
    // Loading is not an edit, so edited is not emitted here. The rows are announced without
    // comparing, the star only when it differs.
    emit rowsChanged();
    emit errorsChanged();
    if (m_favorite != extras.favorite) {
        m_favorite = extras.favorite;
        emit favoriteChanged();
    }
}

QVariantList EntryExtrasEditorController::fieldRows() const
{
    QVariantList rows;
    for (const CustomField &field : m_fields) {
        rows.append(QVariantMap {{QStringLiteral("name"), field.name}, {QStringLiteral("value"), field.value},
            {QStringLiteral("hidden"), field.hidden}});
    }
    return rows;
}

void EntryExtrasEditorController::addAddress()
{
    // An empty address row is no error: addressProblem lets it pass and urls leaves it out.
    m_addresses.append(QString());
    m_addressErrors.append(QString());
    emit rowsChanged();
    emit errorsChanged();
    emit edited();
}

void EntryExtrasEditorController::removeAddress(int index)
{
    if (!inRange(index, m_addresses.size()))
        return;
    m_addresses.removeAt(index);
    m_addressErrors.removeAt(index);
    emit rowsChanged();
    emit errorsChanged();
    emit edited();
}

void EntryExtrasEditorController::setAddress(int index, const QString &text)
{
    // Setting the text a row already has ends here, so writing the same value back does not report
    // an edit.
    if (!inRange(index, m_addresses.size()) || m_addresses.at(index) == text)
        return;
    m_addresses[index] = text;
    emit edited();
    recheckAddress(index);
}

void EntryExtrasEditorController::makeMainAddress(int index)
{
    if (!inRange(index, m_addresses.size()) || index == 0)
        return;
    // The rows before it shift down by one: index 2 of [a, b, c] gives [c, a, b]. Moving the
    // errors the same way keeps each message with its address.
    m_addresses.move(index, 0);
    m_addressErrors.move(index, 0);
    emit rowsChanged();
    emit errorsChanged();
    emit edited();
}

void EntryExtrasEditorController::addField()
{
    m_fields.append(CustomField {});
    m_fieldErrors.append(QString());
    emit rowsChanged();
    emit errorsChanged();
    emit edited();
}

void EntryExtrasEditorController::removeField(int index)
{
    if (!inRange(index, m_fields.size()))
        return;
    m_fields.removeAt(index);
    m_fieldErrors.removeAt(index);
    emit rowsChanged();
    emit errorsChanged();
    emit edited();
}

void EntryExtrasEditorController::setFieldName(int index, const QString &text)
{
    if (!inRange(index, m_fields.size()) || m_fields.at(index).name == text)
        return;
    m_fields[index].name = text;
    emit edited();
    recheckField(index);
}

void EntryExtrasEditorController::setFieldValue(int index, const QString &text)
{
    if (!inRange(index, m_fields.size()) || m_fields.at(index).value == text)
        return;
    m_fields[index].value = text;
    emit edited();
    recheckField(index);
}

void EntryExtrasEditorController::setFieldHidden(int index, bool hidden)
{
    if (!inRange(index, m_fields.size()) || m_fields.at(index).hidden == hidden)
        return;
    m_fields[index].hidden = hidden;
    // Unlike the text setters this announces the rows, since the view gets the flag through
    // fieldRows. No recheck is needed, as fieldProblem does not look at it.
    emit rowsChanged();
    emit edited();
}

void EntryExtrasEditorController::moveField(int from, int to)
{
    if (!inRange(from, m_fields.size()) || !inRange(to, m_fields.size()) || from == to)
        return;
    // The second index is the place the row has afterwards: moving 0 to 2 in [a, b, c] gives [b,
    // c, a].
    m_fields.move(from, to);
    m_fieldErrors.move(from, to);
    emit rowsChanged();
    emit errorsChanged();
    emit edited();
}

void EntryExtrasEditorController::toggleFavorite()
{
    m_favorite = !m_favorite;
    emit favoriteChanged();
    emit edited();
}

QString EntryExtrasEditorController::addressProblem(const QString &text) const
{
    if (text.trimmed().isEmpty() || entry_address::validated(text))
        return {};
    return QStringLiteral("Indirizzo non valido: scrivi un indirizzo http(s):// o il nome del sito");
}

QString EntryExtrasEditorController::fieldProblem(const CustomField &field) const
{
    // Only a value without a usable name is a problem: "1234" under the name " " is reported,
    // under "PIN" it passes, and so does a name without a value.
    if (isBlank(field) || !field.name.trimmed().isEmpty())
        return {};
    return QStringLiteral("Inserire il nome del campo");
}

// Like the editor's other lines: an error shown goes as soon as its row is right; a new
// one waits for the next save.
void EntryExtrasEditorController::recheckAddress(int index)
{
    if (!m_addressErrors.at(index).isEmpty() && addressProblem(m_addresses.at(index)).isEmpty()) {
        m_addressErrors[index].clear();
        emit errorsChanged();
    }
}

void EntryExtrasEditorController::recheckField(int index)
{
    if (!m_fieldErrors.at(index).isEmpty() && fieldProblem(m_fields.at(index)).isEmpty()) {
        m_fieldErrors[index].clear();
        emit errorsChanged();
    }
}

bool EntryExtrasEditorController::validate()
{
    bool valid = true;
    for (qsizetype i = 0; i < m_addresses.size(); ++i) {
        m_addressErrors[i] = addressProblem(m_addresses.at(i));
        // The loop goes on after a bad row, so one pass gives every row its message and also
        // empties the errors of rows mended since.
        valid = valid && m_addressErrors.at(i).isEmpty();
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        m_fieldErrors[i] = fieldProblem(m_fields.at(i));
        valid = valid && m_fieldErrors.at(i).isEmpty();
    }
    emit errorsChanged();
    return valid;
}

QStringList EntryExtrasEditorController::urls() const
{
    QStringList kept;
    for (const QString &text : m_addresses) {
        // Keeps the text that validated returns, which need not be the one typed.
        if (const std::optional<QString> address = entry_address::validated(text))
            kept.append(*address);
    }
    return kept;
}

QList<CustomField> EntryExtrasEditorController::fields() const
{
    QList<CustomField> kept;
    for (const CustomField &field : m_fields) {
        // Blank rows fall out; the others are passed on exactly as typed, with spaces around a
        // name or value kept.
        if (!isBlank(field))
            kept.append(field);
    }
    return kept;
}

bool EntryExtrasEditorController::changed() const
{
    // The rows as typed, not as checked: a stored address this version would refuse is no
    // change while it stays as it was.
    QStringList typed;
    for (const QString &text : m_addresses) {
        if (!text.trimmed().isEmpty())
            typed.append(text.trimmed());
    }
    // With "a.it" stored, the rows "a.it " and "" come down to the same single address and are no
    // change. The lists are compared in order, so choosing another main address or moving a field
    // is one.
    return typed != m_stored.urls || fields() != m_stored.fields || m_favorite != m_stored.favorite;
}
