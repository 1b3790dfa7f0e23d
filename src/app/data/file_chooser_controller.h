#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <memory>

class DesktopFileDialog;

// The file chooser of the import and export dialogs, drawn by the application itself so
// that it speaks Italian, fits a narrow window and does what a save dialog must: a new name
// typed (with or without its extension, or a whole path) is the file written, the suggested
// name is filled in, and an existing file is replaced only once the user has said so.
// Where the desktop has a file dialog of its own (its portal), that one is asked first, with
// the same title, files and suggested name; this one opens when the desktop's cannot.
class FileChooserController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString folder READ folder NOTIFY changed)
    // The folder's subfolders first, then the files the dialog offers: maps with name,
    // folder (bool), size and modified (both already written out in Italian).
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Set when the chosen name is an existing file: the dialog asks before replacing it.
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY changed)
    // The dialog's title; by default after the mode ("Salva come", "Scegli il file da importare").
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)

public:
    enum Mode {
        Open,
        Save,
    };
    Q_ENUM(Mode)

    explicit FileChooserController(QObject *parent = nullptr);
    ~FileChooserController() override;

    Mode mode() const { return m_mode; }
    bool active() const { return m_active; }
    QString folder() const { return m_folder; }
    QVariantList entries() const { return m_entries; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    QString error() const { return m_error; }
    QString replaceQuestion() const { return m_replaceQuestion; }
    QString title() const;
    void setTitle(const QString &title);

    // `suffixes`: the extensions (without the dot) of the files listed; the first is added
    // to a saved name that has none. `suggestedName`: the name a save starts with.
    Q_INVOKABLE void openToRead(const QStringList &suffixes);
    Q_INVOKABLE void openToSave(const QStringList &suffixes, const QString &suggestedName);
    // A row of the list: a folder is entered, a file's name goes in the name field (and, to
    // read, is chosen at once).
    Q_INVOKABLE void pick(const QString &name);
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void goHome();
    // The name field's text against the folder shown: a folder is entered, a file chosen
    // (after the question when a save would replace it).
    Q_INVOKABLE void accept();
    Q_INVOKABLE void confirmReplace();
    Q_INVOKABLE void cancel();

    // Where the chooser opens (tests; otherwise the last folder used or the documents).
    void setFolder(const QString &folder);

signals:
    void changed();
    void chosen(const QUrl &file);
    void cancelled();

private:
    void launch(Mode mode, const QStringList &suffixes, const QString &name);
    bool askDesktop();
    QString parentWindowHandle() const;
    void start(Mode mode, const QStringList &suffixes, const QString &name);
    void list();
    void choose(QString path);
    QString resolved(const QString &typed) const;

    Mode m_mode = Open;
    bool m_active = false;
    QStringList m_suffixes;
    QString m_folder;
    QVariantList m_entries;
    QString m_fileName;
    QString m_error;
    QString m_replaceQuestion;
    QString m_pendingReplace;
    QString m_title;
    std::unique_ptr<DesktopFileDialog> m_desktop;
    bool m_desktopAsked = false;
    // While the desktop's dialog is open.
    bool m_waitingForDesktop = false;
};
