#pragma once

#include "core/update/update_progress.h"

#include <QObject>
#include <QQmlEngine>

// The progress of one installation, as its dialog shows it: the stage, the download's
// fraction, and after a failure its message. Holds one value; listeners hear of a
// different one.
class UpdateProgressController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by UpdateFlow for each installation")
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool determinate READ determinate NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    // While downloading: "42 % · 21,8 MB di 52,0 MB", or what has arrived when the size is
    // not known; empty otherwise.
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)

public:
    enum Stage { Downloading, Extracting, Launching, Failed };
    Q_ENUM(Stage)

    explicit UpdateProgressController(QObject *parent = nullptr);

    const UpdateProgress &value() const { return m_value; }
    void report(const UpdateProgress &value);
    void reportFailure(const QString &message);

    Stage stage() const { return Stage(m_value.stage); }
    bool failed() const { return m_value.stage == UpdateStage::Failed; }
    // The bar shows the fraction only while downloading with a known size.
    bool determinate() const { return m_value.stage == UpdateStage::Downloading && m_value.fraction.has_value(); }
    double fraction() const { return m_value.fraction.value_or(0.0); }
    QString title() const;
    QString stageText() const;
    QString amountText() const;
    QString failureText() const;

signals:
    void changed();

private:
    UpdateProgress m_value;
};
