#pragma once

#include <QString>

#include <stdexcept>

// A file that cannot be imported as a whole: its Italian message is shown to the user as
// it is, and names the line at fault where there is one. Nothing of a refused file is kept.
class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }

    QString message() const { return QString::fromUtf8(what()); }

    // A file refused by its size alone, before it is read.
    static ImportError tooLarge(qsizetype maxBytes)
    {
        return ImportError(QStringLiteral("Il file è troppo grande (oltre %1 MB).").arg(maxBytes / (1024 * 1024)));
    }

    // "Riga {line}: {problem}"
    static ImportError atLine(qsizetype line, const QString &problem)
    {
        return ImportError(QStringLiteral("Riga %1: %2").arg(line).arg(problem));
    }
};
