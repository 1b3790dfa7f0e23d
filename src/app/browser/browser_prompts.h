#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the browser channel asks the user, one question at a time, in the app's own window:
// a page cannot draw over it or click it. The prompt window binds to the question in
// front; choose() or decline() answers it, and the next one shows.
class BrowserPrompts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QStringList choices READ choices NOTIFY changed)
    Q_PROPERTY(QStringList choiceDetails READ choiceDetails NOTIFY changed)
    Q_PROPERTY(QString declineText READ declineText NOTIFY changed)

public:
    enum Kind { None, Pairing, Fill, Save };
    Q_ENUM(Kind)

    struct Question
    {
        Kind kind = None;
        QString title;
        QString detail;
        QString code;
        QStringList choices; // one button each
        QStringList choiceDetails; // a second line under each, may be empty
        QString declineText = QStringLiteral("Annulla");
    };

    explicit BrowserPrompts(QObject *parent)
        : QObject(parent)
    { }

    static BrowserPrompts *create(QQmlEngine *, QJSEngine *)
    {
        return AppServices::forQml(&AppServices::browserPrompts);
    }

    // The index of the choice made, or -1 when declined, or withdrawn because `owner`
    // went away before the user answered.
    QCoro::Task<int> ask(Question question, QPointer<QObject> owner = {});

    Kind kind() const { return m_queue.isEmpty() ? None : m_queue.first().question.kind; }
    QString title() const { return front().title; }
    QString detail() const { return front().detail; }
    QString code() const { return front().code; }
    QStringList choices() const { return front().choices; }
    QStringList choiceDetails() const { return front().choiceDetails; }
    QString declineText() const { return front().declineText; }
    int waiting() const { return static_cast<int>(m_queue.size()); }

    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void decline() { choose(-1); }

signals:
    void changed();
    void answered();

private:
    struct Pending
    {
        quint64 id;
        Question question;
        bool watchOwner;
        QPointer<QObject> owner;
    };
    Question front() const { return m_queue.isEmpty() ? Question {} : m_queue.first().question; }
    void answer(quint64 id, int choice);
    void dropOrphans();

    QList<Pending> m_queue;
    QHash<quint64, int> m_answers;
    quint64 m_nextId = 1;
};
