/*
 * Lets the user choose a file to read or to save, through the desktop's own dialog where there is
 * one and otherwise through a folder listing kept here. launch() records the request and tries
 * askDesktop(); if that cannot open, or fails later, start() shows the listing. In the listing,
 * pick() and accept() check the name and may ask about replacing a file. Both routes end in
 * choose(), which emits chosen, or in cancelled. The last folder is shared by all choosers of the
 * process.
 */
#include "app/data/file_chooser_controller.h"

#include "platform/desktop_file_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

namespace {

// The folder the last chooser ended in: the next one, for an import or an export, opens
// there again.
QString &lastFolder()
{
    // Lives as long as the process and is not saved, so the first chooser after a start falls back
    // to the documents folder.
    static QString folder;
    return folder;
}

QString startFolder()
{
    // The remembered folder may have been deleted or unmounted since, hence the check before
    // reusing it.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString italianSize(qint64 bytes)
{
    return QLocale(QLocale::Italian).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

FileChooserController::FileChooserController(QObject *parent)
    : QObject(parent)
{ }

FileChooserController::~FileChooserController() = default;

QString FileChooserController::title() const
{
    if (!m_title.isEmpty())
        return m_title;
    return m_mode == Save ? QStringLiteral("Salva come") : QStringLiteral("Scegli il file da importare");
}

void FileChooserController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void FileChooserController::setFileName(const QString &name)
{
    // Setting the same name again keeps the error and the replace question; a different name
    // clears both, since they spoke of the old one.
    if (name == m_fileName)
        return;
    m_fileName = name;
    m_error.clear();
    m_replaceQuestion.clear();
    emit changed();
}

void FileChooserController::openToRead(const QStringList &suffixes)
{
    launch(Open, suffixes, QString());
}

void FileChooserController::openToSave(const QStringList &suffixes, const QString &suggestedName)
{
    launch(Save, suffixes, suggestedName);
}

void FileChooserController::launch(Mode mode, const QStringList &suffixes, const QString &name)
{
    // The desktop dialog's answer is handled with the current mode and suffixes, so a new request
    // must not overwrite them while one is pending.
    if (m_waitingForDesktop)
        return;
    // Stored before askDesktop(), which builds its request from these members.
    m_mode = mode;
    m_suffixes = suffixes;
    m_fileName = name;
    if (!askDesktop())
        start(mode, suffixes, name);
}

bool FileChooserController::askDesktop()
{
    // Creation is tried once per chooser; a null result is remembered too, and later launches go
    // straight to the listing.
    if (!m_desktopAsked) {
        m_desktopAsked = true;
        m_desktop = createDesktopFileDialog();
        if (m_desktop) {
            connect(m_desktop.get(), &DesktopFileDialog::chosen, this, [this](const QString &chosenPath) {
                m_waitingForDesktop = false;
                QString path = chosenPath;
                // Like a name typed here: a save without an extension gets the format's own,
                // unless that would replace a file the desktop's dialog did not ask about.
                if (m_mode == Save && QFileInfo(path).suffix().isEmpty() && !m_suffixes.isEmpty()
                    && !QFileInfo::exists(path + QLatin1Char('.') + m_suffixes.constFirst()))
                    path += QLatin1Char('.') + m_suffixes.constFirst();
                choose(path);
            });
            connect(m_desktop.get(), &DesktopFileDialog::cancelled, this, [this] {
                m_waitingForDesktop = false;
                emit cancelled();
            });
            connect(m_desktop.get(), &DesktopFileDialog::failed, this, [this] {
                m_waitingForDesktop = false;
                // Repeats the same request in the listing, so a desktop dialog that fails after
                // opening does not lose it.
                start(m_mode, m_suffixes, m_fileName);
            });
        }
    }
    if (!m_desktop)
        return false;
    // Suffixes "json" and "csv" give the filter name "File JSON, CSV".
    QStringList patterns;
    for (const QString &suffix : std::as_const(m_suffixes))
        patterns.append(suffix.toUpper());
    DesktopFileDialog::Request request;
    request.save = m_mode == Save;
    request.title = title();
    request.suffixes = m_suffixes;
    request.filterName = QStringLiteral("File %1").arg(patterns.join(QStringLiteral(", ")));
    request.suggestedName = m_fileName;
    // A folder already set on this chooser wins while it exists; otherwise the shared last folder
    // or its fallbacks apply.
    request.folder = m_folder.isEmpty() || !QFileInfo(m_folder).isDir() ? startFolder() : m_folder;
    request.parentWindow = parentWindowHandle();
    m_waitingForDesktop = m_desktop->open(request);
    return m_waitingForDesktop;
}

// The window this chooser's dialog belongs to, as the portal names it: only X11 has a name
// an application can hand over without a protocol of its own.
QString FileChooserController::parentWindowHandle() const
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QWindow *window = nullptr;
    // Climbs the parents until one yields a window. An item that is not in a window yet gives
    // null, and the climb goes on.
    for (QObject *object = parent(); object && !window; object = object->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(object))
            window = item->window();
        else if (auto *found = qobject_cast<QWindow *>(object))
            window = found;
    }
    if (!window)
        window = QGuiApplication::focusWindow();
    // The id is written in hexadecimal: 255 becomes "x11:ff". With no window found the handle is
    // empty.
    return window ? QStringLiteral("x11:%1").arg(window->winId(), 0, 16) : QString();
}

void FileChooserController::start(Mode mode, const QStringList &suffixes, const QString &name)
{
    m_mode = mode;
    m_suffixes = suffixes;
    m_fileName = name;
    m_error.clear();
    m_replaceQuestion.clear();
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        m_folder = startFolder();
    m_active = true;
    list();
}

void FileChooserController::setFolder(const QString &folder)
{
    // Existence is not checked here. Before the listing is active the folder is only stored, and
    // start() replaces it if it is not a directory.
    m_folder = QDir::cleanPath(folder);
    if (m_active)
        list();
}

// Rebuilds the entries, folders first, then files, each sorted by name ignoring case. Its closing
// changed signal also publishes what callers set just before, such as a new folder or a cleared
// error.
void FileChooserController::list()
{
    m_entries.clear();
    const QDir dir(m_folder);
    const QLocale italian(QLocale::Italian);
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : folders)
        m_entries.append(QVariantMap {{QStringLiteral("name"), info.fileName()}, {QStringLiteral("folder"), true}});
    // QDir matches these without regard to case, so "*.csv" also finds "A.CSV". Without suffixes
    // there are no globs and files of any type are listed.
    QStringList globs;
    for (const QString &suffix : std::as_const(m_suffixes))
        globs.append(QStringLiteral("*.") + suffix);
    const QFileInfoList files = dir.entryInfoList(globs, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : files)
        m_entries.append(QVariantMap {{QStringLiteral("name"), info.fileName()}, {QStringLiteral("folder"), false},
            {QStringLiteral("size"), italianSize(info.size())},
            {QStringLiteral("modified"), italian.toString(info.lastModified().date(), QStringLiteral("d MMM yyyy"))}});
    emit changed();
}

void FileChooserController::pick(const QString &name)
{
    // A folder is entered at once. A file becomes the typed name, which in Open mode is accepted
    // immediately, while in Save mode it waits for accept() and its replace question.
    const QFileInfo info(QDir(m_folder).filePath(name));
    if (info.isDir()) {
        m_folder = info.absoluteFilePath();
        m_error.clear();
        m_replaceQuestion.clear();
        list();
        return;
    }
    setFileName(name);
    if (m_mode == Open)
        accept();
}

void FileChooserController::goUp()
{
    QDir dir(m_folder);
    // Fails at the root, where the listing stays as it is.
    if (!dir.cdUp())
        return;
    m_folder = dir.absolutePath();
    list();
}

void FileChooserController::goHome()
{
    m_folder = QDir::homePath();
    list();
}

QString FileChooserController::resolved(const QString &typed) const
{
    // With home "/home/u", "~/a/../b.csv" becomes "/home/u/b.csv". An absolute path ignores the
    // current folder, and a name like "~x" is not expanded but taken as relative to it.
    QString name = typed.trimmed();
    if (name == QStringLiteral("~") || name.startsWith(QStringLiteral("~/")))
        name = QDir::homePath() + name.mid(1);
    return QDir::cleanPath(QDir(m_folder).absoluteFilePath(name));
}

void FileChooserController::accept()
{
    // Any earlier question is withdrawn first, so each call judges the name afresh.
    m_replaceQuestion.clear();
    if (m_fileName.trimmed().isEmpty()) {
        m_error = m_mode == Save ? QStringLiteral("Scrivi il nome del file.") : QStringLiteral("Scegli un file.");
        emit changed();
        return;
    }
    QString path = resolved(m_fileName);
    QFileInfo info(path);
    // Typing a folder's path moves into that folder instead of choosing it.
    if (info.isDir()) {
        m_folder = path;
        m_fileName.clear();
        m_error.clear();
        list();
        return;
    }
    const QString parent = info.absolutePath();
    // Only the last part of the path may be new; missing folders above it are reported, not
    // created.
    if (!QFileInfo(parent).isDir()) {
        m_error = QStringLiteral("La cartella %1 non esiste.").arg(QDir::toNativeSeparators(parent));
        emit changed();
        return;
    }
    if (m_mode == Open) {
        if (!info.exists())
            m_error = QStringLiteral("Il file %1 non esiste.").arg(info.fileName());
        else if (!info.isReadable())
            m_error = QStringLiteral("Non hai il permesso di leggere %1.").arg(info.fileName());
        else
            return choose(path);
        emit changed();
        return;
    }
    // A save without an extension gets the format's own.
    if (info.suffix().isEmpty() && !m_suffixes.isEmpty()) {
        // "backup" becomes "backup.csv", while "report.v2" counts "v2" as its suffix and stays as
        // typed. The file info is renewed so that the checks below test the final name.
        path += QLatin1Char('.') + m_suffixes.constFirst();
        info = QFileInfo(path);
    }
    if (info.isDir()) {
        m_error = QStringLiteral("%1 è una cartella: scegli un altro nome.").arg(info.fileName());
    } else if (!QFileInfo(parent).isWritable()) {
        m_error = QStringLiteral("Non hai il permesso di scrivere nella cartella %1.")
                      .arg(QDir::toNativeSeparators(parent));
    } else if (info.exists()) {
        // Keeps the completed path, so that confirmReplace() returns the very file the question
        // named.
        m_pendingReplace = path;
        m_error.clear();
        m_replaceQuestion = QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(info.fileName());
    } else {
        return choose(path);
    }
    emit changed();
}

void FileChooserController::confirmReplace()
{
    // The question is the sign that a replacement is pending: editing the name or cancelling
    // clears it but leaves m_pendingReplace behind.
    if (m_replaceQuestion.isEmpty())
        return;
    choose(m_pendingReplace);
}

// By value: the path may be the pending replacement, which is cleared here.
void FileChooserController::choose(QString path)
{
    // Remembered for the next chooser whichever route supplied the path.
    lastFolder() = QFileInfo(path).absolutePath();
    m_folder = lastFolder();
    m_active = false;
    m_error.clear();
    m_replaceQuestion.clear();
    m_pendingReplace.clear();
    // The state is reset before either signal goes out, so a handler of chosen finds the chooser
    // closed and can launch it again.
    emit changed();
    emit chosen(QUrl::fromLocalFile(path));
}

void FileChooserController::cancel()
{
    // Applies to the listing only; the desktop dialog reports its own cancellation through the
    // handler in askDesktop().
    if (!m_active)
        return;
    m_active = false;
    m_replaceQuestion.clear();
    m_error.clear();
    emit changed();
    emit cancelled();
}
