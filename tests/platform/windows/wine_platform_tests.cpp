// The Qt-free Windows sources run for real under Wine: the file store sealed with the
// data-protection API, the Run-key autostart, the secret clipboard formats, the hot-key
// and session-notification windows, the hidden launcher and the process hardening.
// Takes a work folder (a Windows path) as its only argument.
#include "platform/process_hardening.h"
#include "platform/windows/dpapi_file_store.h"
#include "platform/windows/hidden_process.h"
#include "platform/windows/hotkey_window.h"
#include "platform/windows/run_key_autostart.h"
#include "platform/windows/session_notification_window.h"
#include "platform/windows/win32_secret_clipboard.h"
#include "wine_check.h"

#include <windows.h>
#include <vector>
#include <wtsapi32.h>

using wine_check::check;
using wine_check::throws;

namespace {

// Filled in by wmain before the first test; the store and launcher tests append a backslash and a
// file name to it.
std::wstring workFolder;

// The result is empty both for a file that cannot be opened and for one without content, so a
// caller that cares has to check for that itself.
std::string readBytes(const std::wstring &path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD done = 0;
    // At the end of the file ReadFile still succeeds but delivers zero bytes, which is what ends
    // the loop.
    while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done > 0)
        bytes.append(buffer, done);
    CloseHandle(file);
    return bytes;
}

void writeBytes(const std::wstring &path, const std::string &bytes)
{
    // CREATE_ALWAYS empties an existing file first, so the half-length store written further down
    // keeps no tail of the longer one.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring executableFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // The cut falls before the last backslash, so callers add their own separator.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// The steps build on one another and on a work folder that has no store file yet. Once "accent" is
// removed, "session" is the one entry left, and the damage loop relies on that to recognise
// foreign content.
void dpapiFileStore()
{
    const std::wstring path = workFolder + L"\\secure-store.bin";
    const DpapiFileStore store(path);
    check(!store.read("session"), "store: a store without a file reads as empty");

    // Long enough that the sealed payload is most of the file, after the blob's header.
    const std::string secret = "r\xC3\xA4tsel-\x01-master-secret-" + std::string(400, 'k');
    store.write("session", secret);
    store.write("accent", "orange-accent");
    check(store.read("session") == secret && store.read("accent") == "orange-accent", "store: entries round-trip");
    check(!exists(path + L".tmp"), "store: no temporary file is left beside the store");

    const std::string sealed = readBytes(path);
    bool clear = false;
    for (const char *plain : {"master-secret", "session", "orange-accent", "VLS1"})
        clear = clear || sealed.find(plain) != std::string::npos;
    check(!sealed.empty() && !clear, "store: the file holds no key, value or header in the clear");

    store.remove("accent");
    check(!store.read("accent") && store.read("session") == secret, "store: remove takes one entry away");
    // The raw bytes are compared, not the entries: sealing the same entries again would give
    // different bytes, so equality shows that the file was not rewritten.
    const std::string beforeRemovingAbsent = readBytes(path);
    store.remove("never-written");
    check(readBytes(path) == beforeRemovingAbsent, "store: removing an absent key leaves the file as it was");

    // Every byte changed in turn: the store refuses it, or (a header field the unsealing
    // does not use) reads exactly what it held; it never yields other content, and a
    // write over a file it refused fails without replacing it.
    const std::string good = readBytes(path);
    std::size_t refused = 0;
    bool otherContent = false;
    bool overwritten = false;
    bool payloadRefused = true;
    for (std::size_t offset = 0; offset < good.size(); ++offset) {
        std::string damaged = good;
        // Flipping the lowest bit changes a byte whatever its value, for example 0x41 to 0x40, so
        // no round of the loop tests an undamaged file.
        damaged[offset] = static_cast<char>(damaged[offset] ^ 0x01);
        writeBytes(path, damaged);
        std::optional<std::string> read;
        if (throws([&] { read = store.read("session"); })) {
            ++refused;
            // A refused file must also refuse the write and still hold the damaged bytes
            // afterwards. Once one offset has failed this, the short circuit skips further write
            // attempts.
            overwritten = overwritten || !throws([&] { store.write("other", "x"); }) || readBytes(path) != damaged;
        } else {
            // An empty result differs from the secret too, so a store that silently lost "session"
            // counts as other content, as does one where "accent" is back.
            otherContent = otherContent || read != secret || store.read("accent");
            // An accepted change is tolerated in the first half of the file alone. In a file of
            // 800 bytes, offset 399 may be accepted, but offset 400 may not; the 400-character
            // filler in the secret is what makes the payload reach that far forward.
            payloadRefused = payloadRefused && offset < good.size() / 2;
        }
    }
    check(!otherContent, "store: no changed byte of " + std::to_string(good.size()) + " yields other content");
    // The count also guards against an empty file: the loop would then not run at all, and 0 > 0
    // fails the check.
    check(refused > good.size() / 2 && payloadRefused,
        "store: every changed byte of the sealed payload is refused (" + std::to_string(refused) + " of "
            + std::to_string(good.size()) + " bytes in all)");
    check(!overwritten, "store: a write over a refused file fails and leaves it as it was");
    writeBytes(path, good.substr(0, good.size() / 2));
    check(throws([&] { (void)store.read("session"); }), "store: a truncated file is refused");
    writeBytes(path, good);
    check(store.read("session") == secret, "store: the intact file opens again");
}

// Gives nothing when the value is absent and also when it is reported as another type than REG_SZ,
// so a match with the expected text confirms the type as well.
std::optional<std::wstring> runValue()
{
    wchar_t buffer[2048];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Velandra", RRF_RT_ANY,
            &type, buffer, &size)
            != ERROR_SUCCESS
        || type != REG_SZ)
        return std::nullopt;
    // RegGetValueW makes sure a string it returns is NUL-terminated, so the buffer can be read
    // without using the size.
    return std::wstring(buffer);
}

// Works on the real Run key of the user running the tests, and the disabling steps at the end take
// the value out again.
void runKeyAutostart()
{
    check(run_key_autostart::commandFor(L"C:\\Program Files\\Velandra\\velandra.exe")
            == L"\"C:\\Program Files\\Velandra\\velandra.exe\" --autostart",
        "run key: the value is the quoted executable and --autostart");
    wchar_t self[MAX_PATH];
    // The string copies from the buffer only after both arguments are evaluated, so the call that
    // supplies the length has already filled it.
    const std::wstring running(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    const std::wstring expected = L"\"" + running + L"\" --autostart";
    run_key_autostart::set(true);
    check(runValue() == expected,
        "run key: enabling writes HKCU\\...\\Run\\Velandra (REG_SZ) for the running executable");
    run_key_autostart::set(true);
    check(runValue() == expected, "run key: enabling again keeps one value");
    run_key_autostart::set(false);
    check(!runValue(), "run key: disabling removes the value");
    check(!throws([] { run_key_autostart::set(false); }), "run key: disabling when absent is no error");
}

void secretClipboard()
{
    const std::wstring secret = L"Geheimnis \u00dc\u00f1\u00ef \u2603";
    check(win32_clipboard::placeSecretText(secret), "clipboard: the secret is placed");
    if (!OpenClipboard(nullptr)) {
        check(false, "clipboard: opens for reading back");
        return;
    }
    // The handle stays the clipboard's property: it is locked and unlocked here but not freed, and
    // it has to be read before CloseClipboard.
    HANDLE text = GetClipboardData(CF_UNICODETEXT);
    const auto *characters = text ? static_cast<const wchar_t *>(GlobalLock(text)) : nullptr;
    check(characters && secret == characters, "clipboard: reads back as the same Unicode text");
    if (characters)
        GlobalUnlock(text);
    // Written out here, not read from the list the writer uses, so a format dropped there fails.
    for (const char *name : {"ExcludeClipboardContentFromMonitorProcessing", "Clipboard Viewer Ignore",
             "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"}) {
        // Registering a name that already exists returns its existing identifier, so this finds
        // the format the writer placed.
        const UINT format = RegisterClipboardFormatA(name);
        HANDLE data = IsClipboardFormatAvailable(format) ? GetClipboardData(format) : nullptr;
        const auto *bytes = data ? static_cast<const unsigned char *>(GlobalLock(data)) : nullptr;
        // GlobalSize may report more than was asked for at allocation, hence at least four bytes
        // and not exactly four.
        const bool fourZeros
            = bytes && GlobalSize(data) >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
        if (bytes)
            GlobalUnlock(data);
        check(fourZeros, std::string("clipboard: \"") + name + "\" is present with four zero bytes");
    }
    CloseClipboard();
}

// Runs the thread's message loop for up to the given time, or until the flag is set.
void pumpMessages(const bool &until, DWORD milliseconds)
{
    // The flag is taken by reference because a callback run from DispatchMessageW sets it; a copy
    // would never change and the loop would last the full time.
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!until && GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

void hotKeyWindow()
{
    using namespace HotKeyModifiers;
    // Declared before the window whose callback refers to it, so it is destroyed after that
    // window.
    bool pressed = false;
    HotKeyWindow first([&] { pressed = true; });
    HotKeyWindow second([] {});
    check(first.claim(control | alt, 'V'), "hot key: Ctrl+Alt+V is registered");
    check(!second.claim(control | alt, 'V'), "hot key: a second registration of Ctrl+Alt+V is refused");
    INPUT keys[6] {};
    // The first three entries are key presses and the last three releases, with V let go before
    // the modifiers, so both are down when V is pressed.
    const WORD sequence[] = {VK_CONTROL, VK_MENU, 'V', 'V', VK_MENU, VK_CONTROL};
    for (int i = 0; i < 6; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i];
        keys[i].ki.dwFlags = i < 3 ? 0 : KEYEVENTF_KEYUP;
    }
    // This only queues the input. The callback needs the message loop below, which gives up after
    // three seconds if nothing arrives.
    SendInput(6, keys, sizeof(INPUT));
    pumpMessages(pressed, 3000);
    check(pressed, "hot key: pressing Ctrl+Alt+V calls back");
    // The same window that was just refused succeeds here, which shows that the refusal concerned
    // the combination and not the window.
    check(second.claim(control | alt, 'B'), "hot key: another combination is still free");
    first.release();
    check(second.claim(control | alt, 'V'), "hot key: released, Ctrl+Alt+V can be claimed again");
}

void sessionNotificationWindow()
{
    struct Case
    {
        unsigned message;
        std::uintptr_t wParam;
        bool away;
        const char *name;
    };
    // The last case carries the lock code under an unrelated message, so a decision based on
    // wParam alone would fail it.
    for (const Case &c : {Case {WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, true, "session locked"},
             Case {WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, false, "session unlocked"},
             Case {WM_POWERBROADCAST, PBT_APMSUSPEND, true, "suspending"},
             Case {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, false, "resuming"},
             Case {WM_TIMER, WTS_SESSION_LOCK, false, "another message"}})
        check(meansUserAway(c.message, c.wParam) == c.away, std::string("session: ") + c.name);

    bool away = false;
    SessionNotificationWindow listener([&] { away = true; });
    check(listener.isListening(), "session: the window registers for session notifications");
    HWND window = FindWindowW(L"VelandraSessionNotifications", nullptr);
    // Unlock goes first because the flag is never reset: after a lock message it would already be
    // true. SendMessageW returns once the window has handled the message, so no message loop is
    // needed.
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    // The handle is part of the condition, so a window that was not found fails here instead of
    // passing as one that stayed quiet.
    check(window && !away, "session: an unlock message does not lock");
    SendMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    check(away, "session: a lock message reaches the callback");
}

// Undoes the format of echo_arguments: a NUL ends each argument, so an empty one survives as an
// empty string. The characters a, NUL, NUL, b, NUL give "a", "" and "b". The output path is not
// among them, since the child writes from its second argument on.
std::vector<std::wstring> argumentsWritten(const std::wstring &path)
{
    const std::string bytes = readBytes(path);
    std::wstring all(reinterpret_cast<const wchar_t *>(bytes.data()), bytes.size() / sizeof(wchar_t));
    std::vector<std::wstring> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find(L'\0', start)) != std::wstring::npos; start = end + 1)
        arguments.push_back(all.substr(start, end - start));
    return arguments;
}

void hiddenProcess()
{
    // The helper program has to lie in the same folder as this executable.
    const std::wstring child = executableFolder() + L"\\echo_arguments.exe";
    // The file name is itself a test argument: if its apostrophes, blank or non-ASCII letters were
    // altered on the way, the child would write elsewhere and the comparison would find nothing.
    const std::wstring output = workFolder + L"\\O'Brien's \u00e9chos \u6771\u4eac.bin";
    const std::vector<std::wstring> arguments {L"it's", L"two words", L"C:\\Program Files\\Velandra\\",
        L"\u00dcn\u00efc\u00f8d\u00e9 \u2603 \u6771\u4eac", L"say \"hi\"", L"back\\\\slashes\\\\", L"",
        L"-ExecutionPolicy Bypass -File 'C:\\O''Brien\\apply_update.ps1'"};
    std::vector<std::wstring> command {child, output};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The output is read straight afterwards, so the child must have ended by then.
    check(hidden_process::run(command, true), "launcher: the child starts and is waited for");
    check(argumentsWritten(output) == arguments,
        "launcher: apostrophes, blanks, quotes, backslashes, empty and non-ASCII arguments arrive intact");
    check(!hidden_process::run({workFolder + L"\\missing.exe"}, true), "launcher: a missing program is reported");
}

void processHardening()
{
    // A process inherits its parent's error mode, so it is cleared first; flags found afterwards
    // were set by the hardening.
    SetErrorMode(0);
    check(hardenProcess(), "hardening: applied");
    const UINT mode = GetErrorMode();
    check((mode & SEM_FAILCRITICALERRORS) && (mode & SEM_NOGPFAULTERRORBOX),
        "hardening: no error-reporting dialog for this process");
}

} // namespace

// Exits with 0 when every check passed, 1 when one failed and 2 on wrong usage.
int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::printf("usage: wine_platform_tests WORK-FOLDER\n");
        return 2;
    }
    workFolder = argv[1];
    dpapiFileStore();
    runKeyAutostart();
    secretClipboard();
    hotKeyWindow();
    sessionNotificationWindow();
    hiddenProcess();
    // Runs last because it changes settings of the whole process, which the tests before it would
    // otherwise run under.
    processHardening();
    return wine_check::finish();
}
