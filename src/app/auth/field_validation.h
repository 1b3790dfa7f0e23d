#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// How a form field validates. Screens validate their fields when the form is submitted,
// never on each keystroke, and show the returned message under the field.
class FieldValidation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Kind { Required, Email, None };
    Q_ENUM(Kind)

    explicit FieldValidation(QObject *parent = nullptr);

    // The message to show, or an empty text when the field is valid.
    Q_INVOKABLE static QString validate(Kind kind, const QString &text, const QString &emptyMessage);
};
