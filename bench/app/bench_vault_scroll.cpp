// Scrolling the vault list: 10,000 entries in the list model, rows drawn by the real
// PasswordRow delegates (recycled), the view moved on every frame at a steady speed for a
// few seconds. Reference of the same run: the same window redrawn as fast as it can with
// the list standing still. Figures: frame intervals (median, 99th percentile, longest) and
// the frames that took longer than twice the reference's median ("dropped").
//
// Needs a display: run it through bench/app/vault-scroll.sh (Xvfb).
#include "app/shell/app_root.h"
#include "app/shell/app_services.h"
#include "app/ui/theme_palette.h"
#include "app/vault/password_list_model.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

namespace {

constexpr int kEntries = 10000;
constexpr double kPixelsPerSecond = 3000;

struct Intervals
{
    std::vector<double> ms;

    double at(double quantile)
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms.at(std::min(ms.size() - 1, size_t(quantile * double(ms.size()))));
    }
    int over(double limit) const
    {
        return int(std::count_if(ms.cbegin(), ms.cend(), [=](double m) { return m > limit; }));
    }
};

// Records the interval between drawn frames for `seconds`, calling `step` with the time
// since the last frame before each new one is requested.
Intervals measure(QQuickWindow &window, double seconds, const std::function<void(double)> &step)
{
    Intervals result;
    QElapsedTimer clock;
    QElapsedTimer total;
    QEventLoop loop;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (clock.isValid())
            result.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        const double dt = clock.isValid() ? double(clock.nsecsElapsed()) / 1e9 : 0;
        clock.restart();
        if (!total.isValid())
            total.start();
        if (double(total.elapsed()) / 1000 >= seconds) {
            loop.quit();
            return;
        }
        step(dt);
        window.update();
    });
    window.update();
    loop.exec();
    QObject::disconnect(connection);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    AppRoot::loadFonts();
    ThemePalette palette(nullptr);
    palette.apply(QStringLiteral("blue"), true, false);
    AppServices services;
    services.palette = &palette;
    AppServices::publish(services);

    PasswordListModel model;
    QList<Passwords> entries;
    const QStringList categories {
        QStringLiteral("Login"), QStringLiteral("Email"), QStringLiteral("Banca"), QStringLiteral("Wifi")};
    for (int i = 0; i < kEntries; ++i) {
        entries.append(Passwords {i + 1, QStringLiteral("user%1").arg(i),
            QStringLiteral("Provider %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("pw"),
            i % 3 ? QStringLiteral("Nessuna nota") : QString(), categories.at(i % 4), std::nullopt});
    }
    model.setEntries(entries);

    QQmlApplicationEngine engine;
    AppRoot::prepareEngine(engine);
    engine.setInitialProperties({{QStringLiteral("rows"), QVariant::fromValue(&model)}});
    engine.loadData(QByteArrayLiteral(R"(
import QtQuick
import Velandra
Window {
    id: window
    required property PasswordListModel rows
    property alias list: list
    width: 1280; height: 800; visible: true
    color: ThemePalette.backgroundBase
    ListView {
        id: list
        objectName: "list"
        anchors.fill: parent
        model: window.rows
        reuseItems: true
        delegate: PasswordRow {
            required property int index
            required provider
            required notes
            required category
            required categoryIcon
            required siteIcon
            width: ListView.view.width
            deletable: true
            divider: true
        }
    }
}
)"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    auto *list = window->findChild<QObject *>(QStringLiteral("list"));
    // Settle: the first frames build the delegates.
    measure(*window, 1, [](double) {});

    Intervals still = measure(*window, 3, [](double) {});
    double y = 0;
    Intervals scrolling = measure(*window, 4, [&](double dt) {
        y += kPixelsPerSecond * dt;
        list->setProperty("contentY", y);
    });
    const double reference = still.at(0.5);
    std::printf(
        "frames: still %zu, scrolling %zu (%.0f rows scrolled)\n", still.ms.size(), scrolling.ms.size(), y / 64);
    std::printf("still:     median %.2f ms, p99 %.2f ms, longest %.2f ms\n", reference, still.at(0.99), still.at(1));
    std::printf("scrolling: median %.2f ms, p99 %.2f ms, longest %.2f ms\n", scrolling.at(0.5), scrolling.at(0.99),
        scrolling.at(1));
    std::printf("scrolling frames longer than twice the still median (%.2f ms): %d; longer than 16.7 ms: %d\n",
        2 * reference, scrolling.over(2 * reference), scrolling.over(16.7));
    std::printf("ratio scrolling/still: median %.2f, p99 %.2f\n", scrolling.at(0.5) / reference,
        scrolling.at(0.99) / std::max(0.001, still.at(0.99)));
    return 0;
}
