#pragma once

#include "app/update/update_flow.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The update dialogs held in one state for a screenshot (velandra-screenshot --update):
// "confirm" (the offer of 99.0.0), "refused" (the offer to an installation a package
// manager owns: the reason, "Chiudi" and no "Scarica"), "downloading" (42 %), "unknown-size" (the bar without a
// length), "extracting", "launching", or "failed" (a 404, with the log's path). Nothing is
// downloaded: the installation stops in its state.
class UpdatePreview : public QObject
{
    Q_OBJECT

public:
    explicit UpdatePreview(QString state);

    static bool knows(const QString &state);
    UpdateFlow *flow() { return &m_flow; }
    // Opens the offer over `window`, and answers it for every state past it.
    void start(QObject *window);

signals:
    void never();

private:
    static QCoro::Task<QString> hold(UpdatePreview *self, UpdateProgressCallback report);

    QString m_state;
    UpdateFlow m_flow;
    std::optional<QCoro::Task<void>> m_offer;
};
