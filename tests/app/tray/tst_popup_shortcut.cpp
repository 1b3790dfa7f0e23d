/*
 * Runs the popup's shortcut against a fake key registry and the real keyring. started() plays an
 * application start: it hands a new DesktopKeys to a PopupShortcut, which reads the stored choice,
 * claims a combination and reports the outcome to the tray state. The tests then compare three
 * places that must agree: what the registry holds, what the tray state shows and what the keyring
 * keeps.
 */
#include "../../support/wait_for.h"
#include "app/state/tray_window_notifier.h"
#include "app/tray/popup_shortcut.h"
#include "platform/global_shortcut.h"
#include "platform/secure_storage_service.h"

#include <QTest>

namespace {

// Stands in for the desktop's key registry, which here could only ever say yes: it
// refuses what the test says another application holds.
class DesktopKeys final : public GlobalShortcut
{
public:
    bool canClaim = true;
    QList<QKeySequence> heldElsewhere;
    QKeySequence claimed;

    bool setShortcut(const QKeySequence &sequence) override
    {
        // The old claim is dropped before the new one is judged, so a refusal leaves nothing held.
        // After a refused change `claimed` shows the earlier shortcut only if PopupShortcut has
        // claimed it again.
        claimed = {};
        if (!canClaim || heldElsewhere.contains(sequence))
            return false;
        claimed = sequence;
        return true;
    }
    bool supported() const override { return canClaim; }
};

} // namespace

// The popup's shortcut as a preference: the default, a choice kept in the real keyring for
// the next start, choices that are no combination or that another application holds.
class TestPopupShortcut : public QObject
{
    Q_OBJECT

    TrayWindowNotifier m_tray {nullptr};
    // Not owned: it points into the PopupShortcut made by the latest started() and is valid only
    // as long as that one lives.
    DesktopKeys *m_keys = nullptr;

    std::unique_ptr<PopupShortcut> started(bool canClaim = true)
    {
        auto keys = std::make_unique<DesktopKeys>();
        keys->canClaim = canClaim;
        // Taken before the move below, which empties `keys`.
        m_keys = keys.get();
        auto shortcut = std::make_unique<PopupShortcut>(std::move(keys), createStorageService(), m_tray);
        runTask(shortcut->start());
        return shortcut;
    }

private slots:
    // The keyring outlives a test, so a choice saved by one would replace the default expected by
    // the next.
    void init() { runTask(createStorageService()->deleteKey(PopupShortcut::storeKey)); }

    void defaultUntilChangedThenKept()
    {
        auto shortcut = started();
        QCOMPARE(m_keys->claimed, QKeySequence(QStringLiteral("Ctrl+Alt+V")));
        QCOMPARE(m_tray.popupShortcut(), QStringLiteral("Ctrl+Alt+V"));
        QVERIFY(m_tray.popupShortcutClaimed());

        runTask(shortcut->change(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(m_keys->claimed, QKeySequence(QStringLiteral("Ctrl+Shift+K")));
        QCOMPARE(m_tray.popupShortcut(), QStringLiteral("Ctrl+Shift+K"));
        QCOMPARE(m_tray.popupShortcutProblem(), QString());

        // Ends the first run before the next start, so only the keyring can carry the choice over.
        shortcut.reset();
        auto next = started();
        QCOMPARE(m_keys->claimed, QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    }

    void refusedChoices_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("problem");
        const QString notACombination
            = QStringLiteral("Usa Ctrl, Alt o il tasto Windows con una lettera, una cifra o un tasto F.");
        QTest::newRow("a letter alone would fire while typing") << int(Qt::Key_K) << 0 << notACombination;
        QTest::newRow("shift is for typing too") << int(Qt::Key_K) << int(Qt::ShiftModifier) << notACombination;
        QTest::newRow("a key no platform names") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << notACombination;
        QTest::newRow("held by another application")
            << int(Qt::Key_P) << int(Qt::ControlModifier | Qt::AltModifier)
            << QStringLiteral("Combinazione già usata da un'altra applicazione.");
    }

    void refusedChoices()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, problem);
        auto shortcut = started();
        // Set after the start, so the default was claimed freely and only the new choice can meet
        // a refusal.
        m_keys->heldElsewhere = {QKeySequence(QStringLiteral("Ctrl+Alt+P"))};
        runTask(shortcut->change(key, modifiers));
        QCOMPARE(m_tray.popupShortcutProblem(), problem);
        // The shortcut that worked still does.
        QCOMPARE(m_keys->claimed, QKeySequence(QStringLiteral("Ctrl+Alt+V")));
        QCOMPARE(m_tray.popupShortcut(), QStringLiteral("Ctrl+Alt+V"));
        QVERIFY(m_tray.popupShortcutClaimed());
        // A refused choice must not be saved, or the next start would try it again. The default is
        // not written either.
        QCOMPARE(runTask(createStorageService()->read(PopupShortcut::storeKey)), std::nullopt);
    }

    // A function key types no text, so it needs no modifier, unlike the lone letter refused above.
    void functionKeyAloneIsFine()
    {
        auto shortcut = started();
        runTask(shortcut->change(Qt::Key_F9, 0));
        QCOMPARE(m_keys->claimed, QKeySequence(Qt::Key_F9));
    }

    // With no combination to be had at all, the message must name the command that opens the popup
    // instead.
    void sessionWithoutGlobalKeys()
    {
        auto shortcut = started(false);
        QVERIFY(!m_tray.popupShortcutClaimed());
        QVERIFY(m_tray.popupShortcutProblem().contains(QStringLiteral("velandra --popup")));
    }
};

QTEST_GUILESS_MAIN(TestPopupShortcut)
#include "tst_popup_shortcut.moc"
