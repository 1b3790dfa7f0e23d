/*
 * Keeps the page stack as a list of routes, bottom first, and announces each change by signal
 * instead of touching any view. Pushes and dialogs go through one helper, closings go through pop,
 * and a replacement builds a fresh one-route stack. In each case the list changes first, then the
 * specific signal goes out, then stackChanged, so a listener that reads the stack sees its new
 * state.
 */
#include "app/shell/navigator.h"

#include "app/shell/app_root.h"

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{ }

int Navigator::add(const QString &page, const QVariantMap &properties, Transition transition, bool dialog)
{
    const Route route {m_nextId++, page, properties, transition, dialog};
    m_stack.append(route);
    emit pushed(route.id, page, properties, transition, dialog);
    emit stackChanged();
    return route.id;
}

int Navigator::push(const QString &page, const QVariantMap &properties, Transition transition)
{
    return add(page, properties, transition, false);
}

int Navigator::presentDialog(const QString &page, const QVariantMap &properties)
{
    return add(page, properties, SlideUpper, true);
}

int Navigator::replaceAll(const QString &page, const QVariantMap &properties, Transition transition)
{
    // The dropped routes get no popped signal; replacedAll alone stands for their removal. Ids
    // keep counting up, so an old id never matches the new page.
    const Route route {m_nextId++, page, properties, transition, false};
    m_stack = {route};
    emit replacedAll(route.id, page, properties, transition);
    emit stackChanged();
    return route.id;
}

bool Navigator::pop()
{
    if (m_stack.size() <= 1)
        return false;
    const Route top = m_stack.takeLast();
    emit popped(top.id, top.dialog);
    emit stackChanged();
    return true;
}

bool Navigator::popWithResult(const QVariant &result)
{
    if (m_stack.size() <= 1)
        return false;
    // Sent while the route is still on the stack, so its id can still be looked up by the
    // receiver.
    emit resultReturned(m_stack.constLast().id, result);
    return pop();
}

bool Navigator::popTo(int routeId)
{
    if (!contains(routeId))
        return false;
    bool any = false;
    // With routes 1, 2, 3, 4 and routeId 2, this closes 4, 3 and 2 and leaves 1. With routeId 1 it
    // stops at the size check, because the root stays, and still returns true for the routes
    // closed above it.
    while (m_stack.size() > 1 && contains(routeId))
        any = pop() || any;
    return any;
}

bool Navigator::contains(int routeId) const
{
    return std::any_of(m_stack.cbegin(), m_stack.cend(), [routeId](const Route &r) { return r.id == routeId; });
}

QStringList Navigator::pages() const
{
    QStringList names;
    for (const Route &route : m_stack)
        names.append(route.page);
    return names;
}

bool Navigator::dialogShown() const
{
    return std::any_of(m_stack.cbegin(), m_stack.cend(), [](const Route &r) { return r.dialog; });
}

QUrl Navigator::pageUrl(const QString &page) const
{
    return AppRoot::pageUrl(page);
}

QVariantList Navigator::routeList() const
{
    QVariantList list;
    for (const Route &route : m_stack) {
        list.append(QVariantMap {{QStringLiteral("routeId"), route.id}, {QStringLiteral("page"), route.page},
            {QStringLiteral("properties"), route.properties}, {QStringLiteral("dialog"), route.dialog}});
    }
    return list;
}
