#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace launch_reply {

// What `velandra --help` or `--version` prints (the help when both are asked); none when
// the launch asks for neither. Answered before any window or display is needed and
// without reaching a running copy, so it works in a bare terminal.
std::optional<QString> text(const QStringList &arguments, const QString &version);

} // namespace launch_reply
