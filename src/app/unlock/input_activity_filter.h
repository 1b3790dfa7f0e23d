#pragma once

#include <QObject>

// Watches every window of the application for the input that proves the user is there:
// pointer presses, wheel turns, touches and keys. Mouse movement alone does not count.
// Events are only looked at; they reach their targets unchanged.
class InputActivityFilter : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application.
    explicit InputActivityFilter(QObject *parent = nullptr);
    ~InputActivityFilter() override;

signals:
    void activity();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
