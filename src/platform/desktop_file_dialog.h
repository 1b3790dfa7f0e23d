#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The desktop's own file dialog, where the desktop offers one (on Linux its FileChooser
// portal). Whoever opens it keeps a dialog of its own for when it is not there.
class DesktopFileDialog : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        bool save = false;
        QString title;
        // Extensions without the dot: the files offered, under `filterName`.
        QStringList suffixes;
        QString filterName;
        QString suggestedName;
        QString folder;
        // The window the dialog belongs to, as the portal names it ("x11:<XID>"), or empty.
        QString parentWindow;
    };

    // False when the desktop has no such dialog now: nothing was opened.
    virtual bool open(const Request &request) = 0;

signals:
    void chosen(const QString &path);
    void cancelled();
    // The desktop could not show its dialog after all (the call refused, an error answer).
    void failed();
};

// Null where the platform has no desktop dialog to ask for.
std::unique_ptr<DesktopFileDialog> createDesktopFileDialog();
