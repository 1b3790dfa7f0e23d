/*
 * Gives tests the address of a running server and a view of the mails it sends. fromFixture()
 * parses name=value lines into the fields; the two mail methods then read the outbox folder afresh
 * on each call, so they see what has been written by that moment and do not wait for a mail to
 * arrive.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <stdexcept>

// The velandra-server the CTest fixture started for this run: its address, publishable
// key and mail outbox, read from the state file the fixture wrote.
struct BackendServer
{
    QUrl url;
    QString key;
    QString outbox;
    QString capture; // the server's request capture, JSON lines

    static BackendServer fromFixture()
    {
        QFile file(QString::fromLocal8Bit(qgetenv("VELANDRA_TEST_SERVER_STATE")));
        // Also reached when the variable is unset, so a run without the fixture stops here.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("no backend server fixture state (VELANDRA_TEST_SERVER_STATE)");
        BackendServer server;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            // Takes all that follows the first '=', so "key=ab=c" gives "ab=c". A name missing
            // from the file leaves its field empty.
            const QString value = text.section(QLatin1Char('='), 1);
            if (text.startsWith(QLatin1String("url=")))
                server.url = QUrl(value);
            else if (text.startsWith(QLatin1String("key=")))
                server.key = value;
            else if (text.startsWith(QLatin1String("outbox=")))
                server.outbox = value;
            else if (text.startsWith(QLatin1String("capture=")))
                server.capture = value;
        }
        return server;
    }

    // The one-time code of the newest mail to `email`, or empty when none came.
    QString latestCode(const QString &email) const
    {
        const QDir folder(outbox);
        // Reverse name order serves as newest first, which holds as long as the file names sort by
        // arrival.
        const QStringList names = folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name | QDir::Reversed);
        // Wants 6 to 10 digits at the end of a line: "Code: 123456" gives 123456, "123456 is
        // valid" gives nothing.
        static const QRegularExpression code(QStringLiteral("(\\d{6,10})\\s*$"), QRegularExpression::MultilineOption);
        for (const QString &name : names) {
            QFile mail(folder.filePath(name));
            if (!mail.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(mail.readAll());
            // The code search starts at the first blank line, so digits in a header are not taken.
            // Without a blank line this is -1: left(-1) returns the whole text and the search
            // starts at 0.
            const qsizetype bodyStart = text.indexOf(QLatin1String("\r\n\r\n"));
            const QString headers = text.left(bodyStart);
            if (!headers.contains(QLatin1String("To: ") + email, Qt::CaseInsensitive))
                continue;
            const QRegularExpressionMatch match = code.match(text, bodyStart < 0 ? 0 : bodyStart);
            if (match.hasMatch())
                return match.captured(1);
        }
        return {};
    }

    int mailsTo(const QString &email) const
    {
        int count = 0;
        const QDir folder(outbox);
        for (const QString &name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
            QFile mail(folder.filePath(name));
            // A mail that cannot be opened is left out of the count.
            if (mail.open(QIODevice::ReadOnly)
                && QString::fromUtf8(mail.readAll()).contains(QLatin1String("To: ") + email))
                ++count;
        }
        return count;
    }
};
