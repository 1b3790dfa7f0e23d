#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where an installation is, in the order it goes through them.
enum class UpdateStage { Downloading, Extracting, Launching, Failed };

// One progress value of an installation, as the progress dialog shows it.
struct UpdateProgress
{
    UpdateStage stage = UpdateStage::Downloading;
    std::optional<double> fraction = 0.0; // 0 to 1 while downloading; none when the size is unknown
    std::optional<QString> message; // only when failed
    qint64 received = 0; // bytes downloaded so far
    std::optional<qint64> total {}; // the archive's announced size, when known

    friend bool operator==(const UpdateProgress &, const UpdateProgress &) = default;
};

using UpdateProgressCallback = std::function<void(const UpdateProgress &)>;
