/*
 * Turns a fixed table of sample Italian vault entries into plain-text Passwords objects for the
 * seeding tool. seedEntries copies the table rows into a list, then finds a few of them again by
 * provider name to add web addresses, custom fields, history and favourite stars. seedTrash builds
 * a short list of its own, with an age in days for each entry. Nothing is encrypted here: the
 * caller hands the entries on together with the master password and salt. Provider names act as
 * lookup keys here and in the caller, so a rename has to be checked in both places.
 */
#include "app/tools/seed_entries.h"

namespace {
// One table row as raw UTF-16 pointers, which lets the whole table be constexpr. Rows are filled
// by position and the fields share one type, so two swapped values still compile and just land in
// the wrong field.
struct Seed
{
    const char16_t *provider;
    const char16_t *username;
    const char16_t *password;
    const char16_t *notes;
    const char16_t *category;
    // Stays null in rows that stop at the category; seedEntries tests for that before copying.
    const char16_t *totp = nullptr; // an otpauth URI, for the live one-time codes
};

// "Nessuna nota" is what the editor stores for an entry saved without notes.
constexpr Seed kSeeds[] = {
    {u"Gmail", u"anna.rossi@gmail.com", u"Vt7#qLp2!mZx", u"Account principale", u"Email"},
    {u"Outlook", u"a.rossi@outlook.it", u"Sole2019", u"Nessuna nota", u"Email"},
    {u"ProtonMail", u"annarossi@proton.me", u"k9$Rw2@fXe4!", u"Nessuna nota", u"Email"},
    {u"Libero Mail", u"anna_r@libero.it", u"gattino85", u"Vecchia casella, da chiudere", u"Email"},
    {u"Amazon", u"anna.rossi@gmail.com", u"Qm4&zT8!pW1s", u"Nessuna nota", u"Login",
        u"otpauth://totp/Amazon:anna.rossi%40gmail.com?secret=JBFHX9CSUMMI2IFV&issuer=Amazon"},
    {u"Netflix", u"anna.rossi@gmail.com", u"Sole2019", u"Profilo condiviso con Marco", u"Login"},
    {u"Spotify", u"annarossi", u"Jb6*Yv3^nLq8", u"Nessuna nota", u"Login"},
    {u"GitHub", u"arossi-dev", u"Hx2!c9Vz#Tm5rK", u"Chiavi SSH sul portatile", u"Lavoro",
        u"otpauth://totp/GitHub:arossi-dev?secret=KRSXG5CTMVRXEZLUKN2XAZLSKNSWG4TFOQ&issuer=GitHub&algorithm=SHA256"},
    {u"Dropbox", u"anna.rossi@gmail.com", u"Dr0pb0x!", u"Nessuna nota", u"Login"},
    {u"eBay", u"anna_r_85", u"Fr9@uL2#", u"Nessuna nota", u"Login"},
    {u"Booking", u"anna.rossi@gmail.com", u"Wq5$eR8!tY2u", u"Nessuna nota", u"Login"},
    {u"Trenitalia", u"anna.rossi@gmail.com", u"treno2020", u"Carta Freccia 12345678", u"Login"},
    {u"Facebook", u"anna.rossi@gmail.com", u"Fb!8nR4#kP", u"Nessuna nota", u"Social"},
    {u"Instagram", u"anna.rossi.ph", u"Ig2@vM7!zQ", u"Nessuna nota", u"Social"},
    {u"LinkedIn", u"anna.rossi@outlook.it", u"Ln5#cV9$bX1!", u"Nessuna nota", u"Social"},
    {u"Reddit", u"anna_legge", u"reddit123", u"Nessuna nota", u"Social"},
    {u"Mastodon", u"@anna@mastodon.uno", u"Ms4!pQ8@wE", u"Nessuna nota", u"Social"},
    {u"Slack", u"anna.rossi@studiobianchi.it", u"Sl7$kJ3!hG6d", u"Workspace dello studio", u"Lavoro"},
    {u"Jira", u"arossi", u"Ji2#mN8@xC", u"Nessuna nota", u"Lavoro"},
    {u"Zoom", u"anna.rossi@studiobianchi.it", u"Zoom2023!", u"Nessuna nota", u"Lavoro"},
    {u"Microsoft 365", u"a.rossi@studiobianchi.it", u"Ms365#Tq8!vB", u"Licenza dello studio", u"Lavoro",
        u"otpauth://totp/"
        u"Microsoft:a.rossi%40studiobianchi.it?secret=GEZDGNBVGY3TQOJQ&algorithm=SHA512&digits=8&period=60"},
    {u"Intesa Sanpaolo", u"12345678", u"Bk8@tR3#yU6!pO", u"Codice cliente sul retro della carta", u"Banca"},
    {u"PayPal", u"anna.rossi@gmail.com", u"Pp3!wQ9@eR5t", u"Nessuna nota", u"Banca"},
    {u"Fineco", u"AR1985", u"Fn6#zX2$cV8b", u"Nessuna nota", u"Banca"},
    {u"Satispay", u"+39 333 1234567", u"48213", u"PIN dell'app", u"Banca"},
    {u"Casa", u"Rete-Rossi-5G", u"ViaRoma12-wifi!", u"Router in soggiorno", u"Wifi"},
    {u"Ufficio", u"Studio-Guest", u"Benvenuti2024", u"Rete ospiti", u"Wifi"},
    {u"Fritz!Box admin", u"admin", u"Fr1tz#Adm!n7", u"Pannello su 192.168.178.1", u"Altro"},
    {u"Steam", u"annagamer85", u"St3@mG4m3s!x", u"Nessuna nota", u"Altro"},
    {u"Codice allarme", u"", u"7391", u"Allarme di casa", u"Altro"},
    {u"***", u"anna", u"Xy9!kL3@mN", u"Nessuna nota", u"Altro"},
};
} // namespace

// The list is complete before any extras are added, because extras are written through references
// into it and a later append could move its elements.
QList<Passwords> seedEntries()
{
    QList<Passwords> entries;
    for (const Seed &seed : kSeeds) {
        Passwords entry;
        // Without a length, fromUtf16 reads up to the terminating zero, so the empty username of
        // "Codice allarme" becomes an empty string.
        entry.provider = QString::fromUtf16(seed.provider);
        entry.username = QString::fromUtf16(seed.username);
        entry.password = QString::fromUtf16(seed.password);
        entry.notes = QString::fromUtf16(seed.notes);
        entry.category = QString::fromUtf16(seed.category);
        if (seed.totp)
            entry.extras.totp = QString::fromUtf16(seed.totp);
        entries.append(entry);
    }
    // What entries carry beyond the five fields, on a few of them.
    const auto extrasOf = [&entries](const QString &provider) -> EntryExtras & {
        // Iterates by reference so the caller edits the element in the list and not a copy.
        for (Passwords &entry : entries) {
            if (entry.provider == provider)
                return entry.extras;
        }
        // Names passed in must equal a provider of the table exactly, case included. Getting here
        // is undefined behaviour, so a provider renamed in kSeeds must be renamed in the calls
        // below too.
        Q_UNREACHABLE();
    };
    EntryExtras &gmail = extrasOf(QStringLiteral("Gmail"));
    gmail.urls = {QStringLiteral("https://accounts.google.com"), QStringLiteral("mail.google.com")};
    // The Gmail row has no code in the table, so it gets one here; the GitHub and Amazon entries
    // below already have theirs from the loop.
    gmail.totp = QStringLiteral("otpauth://totp/Google:anna.rossi%40gmail.com?secret=JBFHX9CSUMMI2IFV&issuer=Google");
    gmail.favorite = true;
    // The two fields differ in their last value, so both kinds of custom field appear in one
    // entry.
    gmail.fields = {{QStringLiteral("Indirizzo di recupero"), QStringLiteral("anna.r@libero.it"), false},
        {QStringLiteral("Codici di backup"), QStringLiteral("4821 9034 1177"), true}};
    // Listed from newest to oldest, with UTC timestamps.
    gmail.history = {{QStringLiteral("Vt7#qLp2!old"), QStringLiteral("2026-11-02T09:15:00.000Z")},
        {QStringLiteral("gmail2019"), QStringLiteral("2025-03-20T18:40:00.000Z")}};
    EntryExtras &github = extrasOf(QStringLiteral("GitHub"));
    github.urls = {QStringLiteral("https://github.com/login")};
    github.favorite = true;
    github.fields = {{QStringLiteral("Token di accesso"), QStringLiteral("ghp_4fK9s2LxQ8"), true}};
    extrasOf(QStringLiteral("Amazon")).urls = {QStringLiteral("https://www.amazon.it")};
    extrasOf(QStringLiteral("Intesa Sanpaolo")).urls = {QStringLiteral("https://www.intesasanpaolo.com")};
    return entries;
}

// The seeding tool finds these rows again by provider name after inserting them, so the names must
// differ from those of seedEntries; a shared name would send the living entry to the trash as
// well.
QList<TrashSeed> seedTrash()
{
    // Only provider, username and category vary; the password and the "no notes" text are the same
    // for each trashed entry.
    const auto entry = [](const char16_t *provider, const char16_t *username, const char16_t *category) {
        Passwords plain;
        plain.provider = QString::fromUtf16(provider);
        plain.username = QString::fromUtf16(username);
        plain.password = QStringLiteral("Vecchia!Password1");
        plain.notes = QStringLiteral("Nessuna nota");
        plain.category = QString::fromUtf16(category);
        return plain;
    };
    // The numbers are days before the moment of seeding: 12 becomes a deletion time twelve days
    // ago.
    return {{entry(u"MySpace", u"anna85", u"Social"), 2}, {entry(u"Vecchio router", u"admin", u"Wifi"), 12},
        {entry(u"Forum Cucina", u"annarossi", u"Login"), 28}};
}
