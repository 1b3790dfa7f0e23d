/*
 * Feeds the process environment and a probe for a usable render node into one decision, and
 * touches Qt's graphics API only when that decision is Software.
 */
#include "app/shell/quick_renderer.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QuickRenderer chooseQuickRenderer(const QProcessEnvironment &environment, bool gpuRenderNode)
{
    // An empty value counts as unset, so the render node still decides.
    for (const char *chooses : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"}) {
        if (!environment.value(QString::fromLatin1(chooses)).isEmpty())
            return QuickRenderer::Default;
    }
    return gpuRenderNode ? QuickRenderer::Default : QuickRenderer::Software;
}

bool hasGpuRenderNode(const QString &folder)
{
#ifdef Q_OS_UNIX
    // Device nodes are not regular files: QDir::System lets them through. A missing folder gives
    // an empty list, hence false.
    const QStringList nodes = QDir(folder).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files);
    for (const QString &node : nodes) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(node));
        if (::access(path.constData(), R_OK | W_OK) == 0)
            return true;
    }
#else
    Q_UNUSED(folder)
#endif
    return false;
}

void applyQuickRenderer()
{
#ifdef Q_OS_LINUX
    if (chooseQuickRenderer(QProcessEnvironment::systemEnvironment(), hasGpuRenderNode()) == QuickRenderer::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}
