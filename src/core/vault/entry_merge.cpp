#include "core/vault/entry_merge.h"

#include <algorithm>

namespace entry_merge {

namespace {

// One field: the local value where only the local side changed it, else the server's.
// `clash` is raised when both changed it to different values.
template<typename T> T pick(const T &base, const T &local, const T &server, bool &clash)
{
    const bool localChanged = local != base;
    const bool serverChanged = server != base;
    if (localChanged && serverChanged && local != server)
        clash = true;
    return localChanged && !serverChanged ? local : server;
}

} // namespace

QString conflictCopyName(const QString &provider)
{
    return provider + QStringLiteral(" (conflitto)");
}

Merged merge(const Passwords &base, const Passwords &local, const Passwords &server, const QString &when)
{
    Merged merged;
    Passwords &entry = merged.entry;
    entry = server;
    bool otherClash = false;
    bool passwordClash = false;
    entry.provider = pick(base.provider, local.provider, server.provider, otherClash);
    entry.username = pick(base.username, local.username, server.username, otherClash);
    entry.notes = pick(base.notes, local.notes, server.notes, otherClash);
    entry.category = pick(base.category, local.category, server.category, otherClash);
    entry.password = pick(base.password, local.password, server.password, passwordClash);

    EntryExtras &extras = entry.extras;
    const EntryExtras &b = base.extras;
    const EntryExtras &l = local.extras;
    const EntryExtras &s = server.extras;
    extras.urls = pick(b.urls, l.urls, s.urls, otherClash);
    extras.totp = pick(b.totp, l.totp, s.totp, otherClash);
    extras.fields = pick(b.fields, l.fields, s.fields, otherClash);
    extras.favorite = pick(b.favorite, l.favorite, s.favorite, otherClash);
    // Every password either side replaced stays in the history, the server's order first.
    const auto held = [&extras](const QString &password) {
        return std::any_of(extras.history.cbegin(), extras.history.cend(),
            [&password](const PasswordChange &change) { return change.password == password; });
    };
    for (auto it = l.history.crbegin(); it != l.history.crend(); ++it) {
        if (!held(it->password) && it->password != entry.password)
            extras.keepReplacedPassword(it->password, it->replaced);
    }
    if (passwordClash) {
        if (!held(local.password))
            extras.keepReplacedPassword(local.password, when);
        merged.passwordInHistory = true;
    }
    // An edit is a wish to keep the entry: out of the trash it comes.
    entry.eliminato.reset();
    if (otherClash) {
        Passwords copy = local;
        copy.id.reset();
        copy.creato.reset();
        copy.modificato.reset();
        copy.eliminato.reset();
        copy.extras.origin.clear();
        copy.provider = conflictCopyName(local.provider);
        merged.conflictCopy = copy;
    }
    return merged;
}

} // namespace entry_merge
