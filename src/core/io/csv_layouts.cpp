#include "core/io/csv_layouts.h"

namespace csv_layouts {

const QList<CsvLayout> &all()
{
    using L = QLatin1String;
    static const QList<CsvLayout> layouts {
        // provider,username,password,notes,category: what the plain export writes
        {.format = ImportFormat::VelandraCsv,
            .required = {L("provider"), L("username"), L("password"), L("notes"), L("category")},
            .name = L("provider"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("notes"),
            .category = L("category")},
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
            .extras = {{L("fields"), QString()}, {L("login_totp"), L("TOTP")}}},
        // Group,Title,Username,Password,URL,Notes,TOTP,Icon,Last Modified,Created
        {.format = ImportFormat::KeePassXc,
            .required = {L("group"), L("title"), L("username"), L("password"), L("url"), L("notes")},
            .name = L("title"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("notes"),
            .folders = {L("group")},
            .extras = {{L("totp"), L("TOTP")}}},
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
            .extras = {{L("email"), L("Email")}, {L("totp"), L("TOTP")}}},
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
            .extras = {{L("otpauth"), L("TOTP")}}},
        // Title,URL,Username,Password,Notes,OTPAuth (Apple's Passwords app and Safari)
        {.format = ImportFormat::ApplePasswords,
            .required = {L("title"), L("url"), L("username"), L("password"), L("notes"), L("otpauth")},
            .name = L("title"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("notes"),
            .extras = {{L("otpauth"), L("TOTP")}}},
        // url,username,password,totp,extra,name,grouping,fav
        {.format = ImportFormat::LastPass,
            .required = {L("url"), L("username"), L("password"), L("extra"), L("name"), L("grouping")},
            .name = L("name"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("extra"),
            .folders = {L("grouping")},
            .extras = {{L("totp"), L("TOTP")}}},
        // username,username2,username3,title,password,note,url,category,otpSecret (or otpUrl)
        {.format = ImportFormat::Dashlane,
            .required = {L("username"), L("username2"), L("title"), L("password"), L("note"), L("url")},
            .name = L("title"),
            .url = L("url"),
            .username = L("username"),
            .password = L("password"),
            .notes = L("note"),
            .folders = {L("category")},
            .extras = {{L("username2"), L("Altro username")}, {L("username3"), L("Altro username")},
                {L("otpsecret"), L("TOTP")}, {L("otpurl"), L("TOTP")}}},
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

const CsvLayout *find(ImportFormat format)
{
    for (const CsvLayout &layout : all())
        if (layout.format == format)
            return &layout;
    return nullptr;
}

QStringList readColumns(const CsvLayout &layout)
{
    QStringList columns {layout.name, layout.url, layout.username, layout.password, layout.notes, layout.category,
        layout.tags, layout.type, layout.usernameFallback};
    columns += layout.folders;
    for (const auto &[column, label] : layout.extras)
        columns.append(column);
    columns.removeAll(QString());
    return columns;
}

QStringList velandraHeader()
{
    return find(ImportFormat::VelandraCsv)->required;
}

} // namespace csv_layouts
