#pragma once

#include "app/shell/app_services.h"
#include "core/vault/passwords.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// What the details screen shows of an entry beyond its five fields: the web addresses
// ("Apri" opens one in the system browser), the custom fields (hidden ones masked until
// revealed, each copied with the clipboard's automatic clear), the favourite star and the
// password history (masked, revealed, copied, "Ripristina" making one current again). The
// star and "Ripristina" save the entry at once; `saved` then carries the entry as stored.
class EntryExtrasDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantMap entry READ entryVariant WRITE setEntry NOTIFY changed)
    Q_PROPERTY(QStringList addresses READ addresses NOTIFY changed)
    // {name, value (masked while hidden), hidden, revealed}
    Q_PROPERTY(QVariantList fields READ fields NOTIFY changed)
    // {password (masked unless revealed), replacedLabel, revealed}
    Q_PROPERTY(QVariantList history READ history NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit EntryExtrasDetailsController(QObject *parent = nullptr);
    EntryExtrasDetailsController(const AppServices &services, UrlOpener openUrl, QObject *parent = nullptr);

    QVariantMap entryVariant() const;
    void setEntry(const QVariantMap &entry);
    const Passwords &entry() const { return m_entry; }
    QStringList addresses() const { return m_entry.extras.urls; }
    QVariantList fields() const;
    QVariantList history() const;
    bool favorite() const { return m_entry.extras.favorite; }
    bool saving() const { return m_saving; }

    Q_INVOKABLE void openAddress(int index);
    Q_INVOKABLE void toggleField(int index);
    Q_INVOKABLE void copyField(int index);
    Q_INVOKABLE void toggleHistory(int index);
    Q_INVOKABLE void copyHistory(int index);
    Q_INVOKABLE void restoreHistory(int index);
    Q_INVOKABLE void toggleFavorite();

signals:
    void changed();
    void saved(const QVariantMap &entry);

private:
    void copySecret(const QString &value, const QString &what);
    QCoro::Task<void> save(Passwords edited, QString done);

    AppServices m_services;
    UrlOpener m_openUrl;
    Passwords m_entry;
    QSet<int> m_revealedFields;
    QSet<int> m_revealedHistory;
    bool m_saving = false;
};
