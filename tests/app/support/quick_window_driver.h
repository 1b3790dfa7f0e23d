#pragma once

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// Drives a real Qt Quick window the way a user does: finds the visible item with an
// object name, clicks its centre, types into a CustomTextField.
class QuickWindowDriver
{
public:
    explicit QuickWindowDriver(QQuickWindow *window)
        : m_window(window)
    { }

    // The application's main window, by its title.
    static QQuickWindow *mainWindow()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (auto *quick = qobject_cast<QQuickWindow *>(window);
                quick && quick->title() == QStringLiteral("Velandra"))
                return quick;
        return nullptr;
    }

    QQuickWindow *window() const { return m_window; }

    // A visible item with this object name; a delegate of a repeater is looked for in the
    // drawn tree (drawnItem).
    QQuickItem *item(const QString &objectName) const
    {
        for (QQuickItem *candidate : m_window->findChildren<QQuickItem *>(objectName)) {
            if (candidate->isVisible())
                return candidate;
        }
        return drawnItem(objectName);
    }

    // The visible item with this object name in the drawn tree: delegates of repeaters and
    // lists are found here, as they are items of the scene but not QObject children.
    QQuickItem *drawnItem(const QString &objectName) const { return drawnItem(m_window->contentItem(), objectName); }

    // The text input inside a CustomTextField (or the text area of a multi-line field).
    QQuickItem *input(const QString &fieldName) const
    {
        QQuickItem *field = item(fieldName);
        if (!field)
            return nullptr;
        for (QQuickItem *child : field->findChildren<QQuickItem *>()) {
            if (child->inherits("QQuickTextInput") || child->inherits("QQuickTextEdit"))
                return child;
        }
        return nullptr;
    }

    // Scrolls the nearest Flickable around the item so that the item is in its view.
    static void scrollIntoView(QQuickItem *target)
    {
        for (QQuickItem *area = target->parentItem(); area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            auto *content = area->property("contentItem").value<QQuickItem *>();
            const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal last = std::max(0.0, area->property("contentHeight").toReal() - area->height());
            area->setProperty("contentY", std::clamp(top - area->height() / 3, 0.0, last));
            return;
        }
    }

    // Whether the item's centre is inside the window.
    bool inWindow(QQuickItem *target) const
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        return QRectF(0, 0, m_window->width(), m_window->height()).contains(centre);
    }

    // As a user would: a target below the fold is scrolled to first. A notice lying over it
    // lets the click through (and goes).
    void click(const QString &objectName) const
    {
        QQuickItem *target = item(objectName);
        QVERIFY2(target, qPrintable(objectName));
        // Clicked once it has come to rest: a page may still slide in, a form still grow
        // under what was just typed.
        QPointF centre;
        for (int look = 0; look < 40; ++look) {
            if (!inWindow(target) || clippedByItsFlickable(target))
                scrollIntoView(target);
            const QPointF now = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            if (look > 0 && now == centre)
                break;
            centre = now;
            waitForFrame();
        }
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Whether the item's centre lies outside the view of the Flickable around it (the item
    // is drawn in the window, but cut off by the scrolling area).
    static bool clippedByItsFlickable(QQuickItem *target)
    {
        for (QQuickItem *area = target->parentItem(); area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            const QPointF centre = target->mapToItem(area, QPointF(target->width() / 2, target->height() / 2));
            return !QRectF(0, 0, area->width(), area->height()).contains(centre);
        }
        return false;
    }

    // Until the window has drawn a frame: layouts are polished before a frame, so what was
    // typed has moved the items by then.
    void waitForFrame() const
    {
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        m_window->update();
        frames.wait(1000);
    }

    // Whether a notice (the toast's card) shows over the point of the scene.
    bool noticeOver(const QPointF &point) const
    {
        for (QQuickItem *child : m_window->contentItem()->findChildren<QQuickItem *>()) {
            if (child->property("accessibleNoticeText").isValid() && child->isVisible()
                && child->mapRectToScene(child->boundingRect()).contains(point))
                return true;
        }
        return false;
    }

    // Key by key, as typed (QTest::keyClicks takes only widgets).
    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    // Focuses the field by clicking it, then types. Clicks again while something still
    // covers the field (a dialog sliding away).
    void fill(const QString &fieldName, const QString &text) const
    {
        // Looked up again at every attempt: a page built anew meanwhile has a new field.
        for (int attempt = 0; attempt < 50; ++attempt) {
            QQuickItem *field = input(fieldName);
            if (field && field->hasActiveFocus())
                break;
            if (field) {
                const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
                QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
            }
            QTest::qWait(100);
        }
        QQuickItem *field = input(fieldName);
        QVERIFY2(field && field->hasActiveFocus(), qPrintable(fieldName));
        type(text);
    }

private:
    static QQuickItem *drawnItem(QQuickItem *root, const QString &objectName)
    {
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == objectName)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = drawnItem(child, objectName))
                return found;
        }
        return nullptr;
    }

    QQuickWindow *m_window;
};
