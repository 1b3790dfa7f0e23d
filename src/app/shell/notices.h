#pragma once

#include "app/shell/app_services.h"

#include <QObject>
#include <QQmlEngine>

// Transient notices at the bottom of the window. A new notice replaces the one showing.
// Controllers call show(); the QML Toast follows `noticeShown`.
class Notices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString lastText READ lastText NOTIFY noticeShown)

public:
    enum Style {
        Floating, // rounded, floating above the bottom edge
        Plain, // full width along the bottom edge
    };
    Q_ENUM(Style)

    static constexpr int defaultDurationMs = 4000;

    explicit Notices(QObject *parent);

    static Notices *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::notices); }

    Q_INVOKABLE void show(const QString &text, int durationMs = defaultDurationMs, Style style = Floating);
    Q_INVOKABLE void hide();

    QString lastText() const { return m_lastText; }
    int shownCount() const { return m_shownCount; }

signals:
    void noticeShown(const QString &text, int durationMs, int style);
    void hideRequested();

private:
    QString m_lastText;
    int m_shownCount = 0;
};
