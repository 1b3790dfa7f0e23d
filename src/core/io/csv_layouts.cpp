/*
 * Holds the table of known CSV layouts and the lookups over it. Each entry names the columns that
 * must be present and says which column feeds which field of an imported item; csv_import reads
 * rows by these names. readColumns lists what a layout consumes, so that the other columns can be
 * reported, and velandraHeader derives the export's header from the same table, which keeps export
 * and import in step.
 */
#include "core/io/csv_layouts.h"

namespace csv_layouts {

// The table is built on the first call and then shared, so references and pointers into it stay
// valid while the program runs. Column names must be lower case, because csv_import lower-cases
// the file's header but not these names: "httpRealm" in a file is matched by "httprealm" here.
const QList<CsvLayout> &all()
{
    using L = QLatin1String;
    // The order matters. A Proton Pass or LastPass header also holds the four columns that
    // ChromeEdge requires, so ChromeEdge stands last; a 1Password header with "OTPAuth" holds all
    // that ApplePasswords requires, so OnePassword stands before it. A new layout goes ahead of
    // those whose required columns its own header would satisfy. Optional columns belong outside
    // required, since a file that lacks a required one is refused. The designated initialisers
    // must follow the order of the members in CsvLayout, or the code does not compile.
    static const QList<CsvLayout> layouts {
        // provider,username,password,notes,category[,url,totp]: what the plain export writes
        {.format = ImportFormat::VelandraCsv,
            .required = {L("provider"), L("username"), L("password"), L("notes"), L("category")},
            .name = L("provider"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("notes"),
            .category = L("category"),
            .totp = {L("totp")}},
        // folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp
        {.format = ImportFormat::BitwardenCsv,
            .required
            = {L("folder"), L("type"), L("name"), L("notes"), L("login_uri"), L("login_username"), L("login_password")},
            .name = L("name"),
            .url = L("login_uri"),
            .username = L("login_username"),
            .password = L("login_password"),
            .notes = L("notes"),
            .folders = {L("folder")},
            .type = L("type"),
            .totp = {L("login_totp")},
            .favorite = L("favorite"),
            .fields = L("fields")},
        // Group,Title,Username,Password,URL,Notes,TOTP,Icon,Last Modified,Created
        {.format = ImportFormat::KeePassXc,
            .required = {L("group"), L("title"), L("username"), L("password"), L("url"), L("notes")},
            .name = L("title"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("notes"),
            .folders = {L("group")},
            .totp = {L("totp")},
            .created = L("created"),
            .modified = L("last modified")},
        // type,name,url,email,username,password,note,totp,createTime,modifyTime,vault
        {.format = ImportFormat::ProtonPass,
            .required = {L("type"), L("name"), L("url"), L("password"), L("note"), L("vault")},
            .name = L("name"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("note"),
            .folders = {L("vault")},
            .type = L("type"),
            .usernameFallback = L("email"),
            .totp = {L("totp")},
            .extras = {{L("email"), L("Email")}}},
        // url,username,password,httpRealm,formActionOrigin,guid,timeCreated,timeLastUsed,timePasswordChanged
        {.format = ImportFormat::Firefox,
            .required = {L("url"), L("username"), L("password"), L("httprealm"), L("formactionorigin")},
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .extras = {{L("httprealm"), L("Realm HTTP")}, {L("formactionorigin"), L("Origine del modulo")}}},
        // Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes
        {.format = ImportFormat::OnePassword,
            .required = {L("title"), L("url"), L("username"), L("password"), L("notes"), L("archived")},
            .name = L("title"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("notes"),
            .tags = L("tags"),
            .totp = {L("otpauth")},
            .favorite = L("favorite")},
        // Title,URL,Username,Password,Notes,OTPAuth (Apple's Passwords app and Safari)
        {.format = ImportFormat::ApplePasswords,
            .required = {L("title"), L("url"), L("username"), L("password"), L("notes"), L("otpauth")},
            .name = L("title"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("notes"),
            .totp = {L("otpauth")}},
        // url,username,password,totp,extra,name,grouping,fav
        {.format = ImportFormat::LastPass,
            .required = {L("url"), L("username"), L("password"), L("extra"), L("name"), L("grouping")},
            .name = L("name"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("extra"),
            .folders = {L("grouping")},
            .totp = {L("totp")},
            .favorite = L("fav")},
        // username,username2,username3,title,password,note,url,category,otpSecret (or otpUrl)
        {.format = ImportFormat::Dashlane,
            .required = {L("username"), L("username2"), L("title"), L("password"), L("note"), L("url")},
            .name = L("title"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("note"),
            .folders = {L("category")},
            .totp = {L("otpurl"), L("otpsecret")},
            .extras = {{L("username2"), L("Altro username")}, {L("username3"), L("Altro username")}}},
        // name,url,username,password[,note]
        {.format = ImportFormat::ChromeEdge,
            .required = {L("name"), L("url"), L("username"), L("password")},
            .name = L("name"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("note")},
    };
    return layouts;
}

// The pointer refers to the shared table and is not the caller's to delete. It is null for a
// format without an entry, such as Generic, whose columns are chosen by index instead.
const CsvLayout *find(ImportFormat format)
{
    for (const CsvLayout &layout : all())
        if (layout.format == format)
            return &layout;
    return nullptr;
}

// A column may appear twice, as Proton Pass's "email" does, being both the username fallback and
// an extra. That does no harm to droppedColumns, which only asks whether a name is in the list.
QStringList readColumns(const CsvLayout &layout)
{
    QStringList columns {layout.name, layout.url, layout.username, layout.password, layout.notes, layout.category,
        layout.tags, layout.type, layout.usernameFallback, layout.favorite, layout.fields, layout.created,
        layout.modified};
    columns += layout.folders;
    columns += layout.totp;
    for (const auto &[column, label] : layout.extras)
        columns.append(column);
    // Members the layout leaves unset are empty strings. If they stayed in the list, a nameless
    // column in a file would count as read and its values would go unreported.
    columns.removeAll(QString());
    return columns;
}

// The order of required in the VelandraCsv entry is the order of the first five columns written,
// and csv_export::write lists its values to match, so reordering that entry would put values under
// the wrong names. The result of find is used without a null check, which relies on the entry
// being in the table.
QStringList velandraHeader()
{
    // The five fields, then the addresses (joined by ",") and the one-time-code URI: a file
    // of an older version without the last two still reads.
    return find(ImportFormat::VelandraCsv)->required + QStringList {QStringLiteral("url"), QStringLiteral("totp")};
}

} // namespace csv_layouts
