#pragma once

#include <QObject>
#include <QSet>

// Which import and export dialogs are open in this process, wherever they were opened
// (the settings' rows, a command-line sheet): a command from the command line waits until
// none is, so it never lands on top of one and takes its place.
class OpenDataDialogs : public QObject
{
    Q_OBJECT

public:
    static OpenDataDialogs &instance();

    // Follows `dialog`'s openness from now until it is destroyed; `isOpen` is asked again
    // after every `changed` of the dialog.
    template<typename Dialog, typename IsOpen> void follow(Dialog *dialog, IsOpen isOpen)
    {
        connect(dialog, &Dialog::changed, this, [this, dialog, isOpen] { set(dialog, isOpen(*dialog)); });
        connect(dialog, &QObject::destroyed, this, [this, dialog] { set(dialog, false); });
    }

    bool any() const { return !m_open.isEmpty(); }

signals:
    void changed();

private:
    void set(const void *dialog, bool open);

    QSet<const void *> m_open;
};
