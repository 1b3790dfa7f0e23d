#pragma once

#include <QProcessEnvironment>
#include <QString>

// Which renderer Qt Quick draws the windows with. Without a GPU (a virtual machine, a remote
// desktop, a headless X server) Mesa emulates OpenGL on the CPU with llvmpipe: its shader
// compiler alone keeps about 55 MiB resident, and it rasterises the whole window on every
// frame, so a blinking cursor or a scrolled list costs whole cores. Qt Quick's software
// renderer draws the same screens (their glows and gradients are computed on the CPU) in
// half the memory and repaints only what changed. The one thing it cannot do is a shader
// effect: bottom sheets then have square top corners.
enum class QuickRenderer {
    Default, // Qt's choice: the platform's GPU API (OpenGL here, Direct3D on Windows)
    Software,
};

// Software when the machine has no GPU render node the user may open; the platform's
// default otherwise, and whenever the environment already picks a renderer
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND), so a user can always choose either way.
QuickRenderer chooseQuickRenderer(const QProcessEnvironment &environment, bool gpuRenderNode);

// A DRI render node (renderD*) in `folder` that this user may read and write: what Mesa
// needs to draw on a GPU rather than on the CPU.
bool hasGpuRenderNode(const QString &folder = QStringLiteral("/dev/dri"));

// Before the first window: on Linux, the renderer chooseQuickRenderer picks for this machine.
void applyQuickRenderer();
