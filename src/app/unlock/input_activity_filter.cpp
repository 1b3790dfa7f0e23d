#include "app/unlock/input_activity_filter.h"

#include <QCoreApplication>
#include <QEvent>

InputActivityFilter::InputActivityFilter(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputActivityFilter::~InputActivityFilter()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool InputActivityFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Every input event reaches its window first and is then passed on to the items inside;
    // counting it at the window counts it once.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        emit activity();
        break;
    default:
        break;
    }
    return false;
}
