#pragma once

#include "core/vault/entry_extras.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

// The part of the entry editor beyond the five fields: the web addresses (several, the
// first the main one), the custom fields (name, value, hidden or not; added, removed and
// moved) and the favourite star. The editor asks it for what to save. Rows left empty are
// dropped on saving; an address that is neither http(s) nor a bare host, or a field with a
// value but no name, keeps the entry from saving and says so under its row.
//
// `addresses` and `fields` change only when rows are added, removed or moved (a delegate
// being typed into is not rebuilt under the cursor); the texts typed go in through the
// setters.
class EntryExtrasEditorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList addresses READ addresses NOTIFY rowsChanged)
    Q_PROPERTY(QStringList addressErrors READ addressErrors NOTIFY errorsChanged)
    // {name, value, hidden}
    Q_PROPERTY(QVariantList fields READ fieldRows NOTIFY rowsChanged)
    Q_PROPERTY(QStringList fieldErrors READ fieldErrors NOTIFY errorsChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)

public:
    explicit EntryExtrasEditorController(QObject *parent = nullptr);

    // The rows as the entry has them; no errors.
    void setStored(const EntryExtras &extras);

    const QStringList &addresses() const { return m_addresses; }
    const QStringList &addressErrors() const { return m_addressErrors; }
    QVariantList fieldRows() const;
    const QStringList &fieldErrors() const { return m_fieldErrors; }
    bool favorite() const { return m_favorite; }

    Q_INVOKABLE void addAddress();
    Q_INVOKABLE void removeAddress(int index);
    Q_INVOKABLE void setAddress(int index, const QString &text);
    // Moves the address to the front: the main one, used for the site icon and "Apri".
    Q_INVOKABLE void makeMainAddress(int index);

    Q_INVOKABLE void addField();
    Q_INVOKABLE void removeField(int index);
    Q_INVOKABLE void setFieldName(int index, const QString &text);
    Q_INVOKABLE void setFieldValue(int index, const QString &text);
    Q_INVOKABLE void setFieldHidden(int index, bool hidden);
    Q_INVOKABLE void moveField(int from, int to);

    Q_INVOKABLE void toggleFavorite();

    // Sets every row's error; true when the entry can be saved.
    bool validate();
    // What is saved: addresses trimmed, empty rows left out.
    QStringList urls() const;
    QList<CustomField> fields() const;
    // Whether saving would store other addresses, fields or star than setStored gave (an
    // empty row added is no change).
    bool changed() const;

signals:
    void rowsChanged();
    void errorsChanged();
    void favoriteChanged();
    // Any change of a row's text, of the rows or of the star.
    void edited();

private:
    QString addressProblem(const QString &text) const;
    QString fieldProblem(const CustomField &field) const;
    void recheckAddress(int index);
    void recheckField(int index);

    EntryExtras m_stored;
    QStringList m_addresses;
    QStringList m_addressErrors;
    QList<CustomField> m_fields;
    QStringList m_fieldErrors;
    bool m_favorite = false;
};
