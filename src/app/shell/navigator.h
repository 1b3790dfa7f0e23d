#pragma once

#include "app/shell/app_services.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>
#include <QVector>

#include <algorithm>

// The root navigation stack as a service. Controllers and QML ask it to push, replace or
// pop pages; the QML host (NavigationHost) follows its signals with the slide animations.
// Pages are named by their QML type, e.g. "LoginPage" (auth/LoginPage.qml).
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QStringList pages READ pages NOTIFY stackChanged)
    Q_PROPERTY(bool dialogShown READ dialogShown NOTIFY stackChanged)

public:
    // Where the new page enters from.
    enum Transition {
        SlideLeft, // from the right edge
        SlideRight, // from the left edge
        SlideUpper, // from the bottom edge
        SlideDown, // from the top edge
        Instant,
    };
    Q_ENUM(Transition)

    struct Route
    {
        int id;
        QString page;
        QVariantMap properties;
        Transition transition;
        bool dialog; // bottom-anchored, 90 % of the window height, over the page below
    };

    // Windows at least this wide (logical pixels) show the desktop form of a screen.
    static constexpr qreal wideMinWidth = 1000;

    explicit Navigator(QObject *parent);

    static Navigator *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::navigator); }

    // Pushes a page on top of the current one. Returns the route's id.
    Q_INVOKABLE int push(const QString &page, const QVariantMap &properties = {}, Transition transition = SlideLeft);
    // Replaces the whole stack with one page, so back never returns to a previous destination.
    Q_INVOKABLE int replaceAll(
        const QString &page, const QVariantMap &properties = {}, Transition transition = SlideLeft);
    // Presents a page at once as a modal dialog over the current screen, sliding up.
    Q_INVOKABLE int presentDialog(const QString &page, const QVariantMap &properties = {});
    // Closes the top route; the root page is never popped. Returns whether a route closed.
    Q_INVOKABLE bool pop();
    // Closes the top route handing `result` to whoever opened it (resultReturned). A page
    // opened to pick something (the generator in selection mode) closes this way; closed
    // otherwise, it returns nothing.
    Q_INVOKABLE bool popWithResult(const QVariant &result);
    // Closes the given route and everything above it, when it is still on the stack.
    Q_INVOKABLE bool popTo(int routeId);
    Q_INVOKABLE bool contains(int routeId) const;
    // The stack as plain values, bottom first, for a host that appears after routes exist.
    Q_INVOKABLE QVariantList routeList() const;
    // The QML file of a page, found by its name in whichever feature folder holds it.
    Q_INVOKABLE QUrl pageUrl(const QString &page) const;
    // Whether a window this wide shows the desktop form of a screen (and the navigation rail)
    // rather than the mobile form (and the bottom bar).
    Q_INVOKABLE static bool isWide(qreal windowWidth) { return windowWidth >= wideMinWidth; }

    int depth() const { return int(m_stack.size()); }
    QStringList pages() const;
    bool dialogShown() const;
    const QVector<Route> &routes() const { return m_stack; }

signals:
    void pushed(int routeId, const QString &page, const QVariantMap &properties, int transition, bool dialog);
    void replacedAll(int routeId, const QString &page, const QVariantMap &properties, int transition);
    void popped(int routeId, bool dialog);
    // Emitted just before the route closes through popWithResult.
    void resultReturned(int routeId, const QVariant &result);
    void stackChanged();

private:
    int add(const QString &page, const QVariantMap &properties, Transition transition, bool dialog);

    QVector<Route> m_stack;
    int m_nextId = 1;
};
