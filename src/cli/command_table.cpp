/*
 * Holds the description of the velandra-cli commands as data. parseCommandLine accepts what these
 * rows name, and the help texts and the bash completion are drawn from the same rows, so a command
 * or option added here appears in all of them. Helper functions build the option groups that
 * several commands share, and makeTable joins them with + to the options peculiar to one command.
 * commandTable builds the list at its first call and hands out that one list from then on. What a
 * command does, and whether a value makes sense, is not decided here.
 */
#include "cli/command_table.h"

#include "core/io/import_format.h"

namespace {

// The empty second member makes this a flag: parseCommandLine files it under `flags` and refuses
// "--json=x". This constant and the next are built during static initialisation, so commandTable()
// must not be called from another file's static initialiser, which might run first and copy them
// unbuilt.
const OptionSpec kJson {
    QStringLiteral("json"), {}, QStringLiteral("scrive il risultato in JSON (forma in docs/cli.md)")};
// For commands that need the master password. login has an option of the same name with its own
// help text, because the line it reads there is the account's password.
const OptionSpec kPasswordStdin {QStringLiteral("password-stdin"), {},
    QStringLiteral("legge la master password dalla prima riga dello standard input")};

// Shared by add and edit. The category names are also spelled out in bashCompletion, as the words
// offered after --category, so a change to one list needs the same change in the other.
QList<OptionSpec> entryFields()
{
    // favourite and totp carry no value. A flag cannot say "off", which is why edit adds
    // no-favourite and no-totp; and totp taking none keeps the secret out of the command line,
    // since "--totp=x" is refused.
    return {
        {QStringLiteral("provider"), QStringLiteral("TESTO"), QStringLiteral("il provider (sito o servizio)")},
        {QStringLiteral("username"), QStringLiteral("TESTO"), QStringLiteral("lo username")},
        {QStringLiteral("notes"), QStringLiteral("TESTO"), QStringLiteral("le note")},
        {QStringLiteral("category"), QStringLiteral("NOME"),
            QStringLiteral("Login, Email, Social, Lavoro, Banca, Wifi o Altro")},
        {QStringLiteral("url"), QStringLiteral("INDIRIZZO"), QStringLiteral("l'indirizzo web principale")},
        {QStringLiteral("favourite"), {}, QStringLiteral("tra le preferite")},
        {QStringLiteral("totp"), {},
            QStringLiteral("chiede il segreto dei codici OTP (URI otpauth:// o segreto Base32), come la password")},
    };
}

// Shared by add, edit and generate. The range and the default for the length are help text here:
// the parser keeps the value as a string and checks neither. "generate --length 20 --no-symbols"
// leaves "20" under `length` in the values and `no-symbols` among the flags.
QList<OptionSpec> generatorOptions()
{
    return {
        {QStringLiteral("length"), QStringLiteral("N"), QStringLiteral("lunghezza, da 8 a 128 (predefinita 10)")},
        {QStringLiteral("no-upper"), {}, QStringLiteral("senza lettere maiuscole")},
        {QStringLiteral("no-lower"), {}, QStringLiteral("senza lettere minuscole")},
        {QStringLiteral("no-digits"), {}, QStringLiteral("senza numeri")},
        {QStringLiteral("no-symbols"), {}, QStringLiteral("senza simboli")},
        {QStringLiteral("no-repeat"), {}, QStringLiteral("senza caratteri ripetuti")},
    };
}

// Every format the importer reads by name; the generic CSV needs its columns chosen in the app.
QString importFormatNames()
{
    QStringList names;
    for (const ImportFormat format : import_format::all()) {
        // The names end up in the help of import's --format, so a format that import_format::all()
        // gains is listed there without a change here.
        if (format != ImportFormat::Generic)
            names.append(import_format::name(format));
    }
    return names.join(QStringLiteral(", "));
}

// findOption takes the first equal name, so a name may occur once per command. The joined groups
// keep to that: add has 7 entry fields, --generate, 6 generator options and --password-stdin, 15
// in all; edit has four of its own and comes to 18.
QList<CommandSpec> makeTable()
{
    // A label for the usage line, not a value: commandHelp prints "Uso: velandra-cli show ENTRY
    // [opzioni]".
    const QString entry = QStringLiteral("ENTRY");
    // Members are given by position: name, argument label, required arguments, summary, options.
    // The count is 1 in each row with a label and 0 in the others; a label with 0 would make the
    // argument optional and print it in brackets. The help lists the rows in this order. A line
    // break in a summary ends the part the overview shows. The limits quoted in the texts, such as
    // 86400 seconds or 30 days, are not enforced by the table.
    return {
        {QStringLiteral("login"), {}, 0,
            QStringLiteral("Accede all'account.\nSenza --email usa la sessione che l'app ha salvato su questo "
                           "dispositivo, se c'è; altrimenti chiede email e password dell'account."),
            {{QStringLiteral("email"), QStringLiteral("EMAIL"), QStringLiteral("accede con questa email")},
                {QStringLiteral("password-stdin"), {},
                    QStringLiteral("legge la password dell'account dalla prima riga dello standard input")}}},
        {QStringLiteral("logout"), {}, 0,
            QStringLiteral("Esce dall'account su questo dispositivo (anche dall'app, che condivide la sessione)."), {}},
        {QStringLiteral("status"), {}, 0,
            QStringLiteral("Mostra chi ha effettuato l'accesso, il server, se il vault è sbloccato e quante voci "
                           "contiene."),
            {kJson}},
        {QStringLiteral("unlock"), {}, 0,
            QStringLiteral("Verifica la master password.\nCon --keep-unlocked i comandi seguenti senza "
                           "--password-stdin non la chiedono più: un agente la tiene in memoria bloccata per quei "
                           "secondi al massimo, e si chiude dopo 300 secondi senza richieste o con «velandra-cli "
                           "lock»."),
            {{QStringLiteral("keep-unlocked"), QStringLiteral("SECONDI"),
                 QStringLiteral("tiene il vault sbloccato per i comandi seguenti, fino a 86400 secondi")},
                kPasswordStdin}},
        {QStringLiteral("lock"), {}, 0, QStringLiteral("Chiude l'agente di --keep-unlocked: il vault torna bloccato."),
            {}},
        {QStringLiteral("list"), {}, 0, QStringLiteral("Elenca le voci del vault, ordinate per provider."),
            {{QStringLiteral("search"), QStringLiteral("TESTO"),
                 QStringLiteral("solo i provider che contengono TESTO")},
                {QStringLiteral("category"), QStringLiteral("NOME"),
                    QStringLiteral("solo le voci di questa categoria")},
                {QStringLiteral("favourites"), {}, QStringLiteral("solo le voci preferite")},
                {QStringLiteral("trash"), {}, QStringLiteral("le voci nel cestino, con i giorni che restano loro")},
                {QStringLiteral("watch"), {},
                    QStringLiteral("resta in ascolto e stampa di nuovo l'elenco a ogni modifica")},
                kJson, kPasswordStdin}},
        {QStringLiteral("show"), entry, 1,
            QStringLiteral("Mostra una voce. ENTRY è un id o un testo che identifica una sola voce.\nLa password "
                           "resta nascosta senza --reveal."),
            {{QStringLiteral("field"), QStringLiteral("NOME"),
                 QStringLiteral("solo questo campo: provider, username, password, notes, category, url, totp o il "
                                "nome di un campo personalizzato")},
                {QStringLiteral("reveal"), {}, QStringLiteral("mostra la password in chiaro")}, kJson, kPasswordStdin}},
        {QStringLiteral("copy"), entry, 1,
            QStringLiteral("Copia la password (o un altro campo) negli appunti e la rimuove dopo 30 secondi.\nResta "
                           "attivo fino ad allora; serve uno schermo."),
            {{QStringLiteral("field"), QStringLiteral("NOME"),
                 QStringLiteral("il campo da copiare, come per show (predefinito: password)")},
                kPasswordStdin}},
        {QStringLiteral("add"), {}, 0,
            QStringLiteral("Aggiunge una voce.\nI campi mancanti vengono chiesti sul terminale; la password della "
                           "voce si digita senza eco o, senza terminale, si legge dalla riga successiva dello "
                           "standard input."),
            entryFields()
                + QList<OptionSpec> {{QStringLiteral("generate"), {}, QStringLiteral("genera la password della voce")}}
                + generatorOptions() + QList<OptionSpec> {kPasswordStdin}},
        {QStringLiteral("edit"), entry, 1, QStringLiteral("Modifica una voce: cambia solo i campi indicati."),
            entryFields()
                + QList<OptionSpec> {{QStringLiteral("no-favourite"), {}, QStringLiteral("non più tra le preferite")},
                    {QStringLiteral("no-totp"), {}, QStringLiteral("toglie il segreto dei codici OTP")},
                    {QStringLiteral("new-password"), {},
                        QStringLiteral("chiede la nuova password della voce (la vecchia resta nella cronologia)")},
                    {QStringLiteral("generate"), {}, QStringLiteral("genera una nuova password della voce")}}
                + generatorOptions() + QList<OptionSpec> {kPasswordStdin}},
        {QStringLiteral("rm"), entry, 1,
            QStringLiteral("Sposta una voce nel cestino, dove resta 30 giorni.\nCon --forever la elimina per sempre."),
            {{QStringLiteral("forever"), {}, QStringLiteral("elimina per sempre (anche una voce già nel cestino)")},
                {QStringLiteral("yes"), {},
                    QStringLiteral("non chiede conferma per --forever (obbligatorio senza terminale)")},
                kPasswordStdin}},
        {QStringLiteral("restore"), entry, 1, QStringLiteral("Riporta una voce dal cestino al vault."),
            {kPasswordStdin}},
        {QStringLiteral("totp"), entry, 1,
            QStringLiteral("Mostra il codice OTP di una voce e i secondi che gli restano."),
            {{QStringLiteral("at"), QStringLiteral("ISTANTE"),
                 QStringLiteral("il codice di un altro istante: secondi Unix o data ISO 8601")},
                kJson, kPasswordStdin}},
        {QStringLiteral("history"), entry, 1,
            QStringLiteral("Mostra le password precedenti di una voce, dalla più recente."),
            {{QStringLiteral("reveal"), {}, QStringLiteral("mostra le password in chiaro")}, kJson, kPasswordStdin}},
        {QStringLiteral("import"), QStringLiteral("FILE"), 1,
            QStringLiteral("Importa le voci di un file: un backup cifrato di Velandra o l'esportazione di un altro "
                           "gestore.\nLe voci già presenti (stesso provider, username e password) vengono saltate; la "
                           "password di un backup si digita o, senza terminale, è la riga dopo la master password."),
            {{QStringLiteral("format"), QStringLiteral("NOME"),
                 QStringLiteral("il formato (%1); senza, quello che l'intestazione mostra").arg(importFormatNames())},
                kPasswordStdin}},
        {QStringLiteral("export"), QStringLiteral("FILE"), 1,
            QStringLiteral("Esporta il vault: un backup cifrato con una password sua o, per un FILE .csv, le voci in "
                           "chiaro.\nIl file è leggibile solo dal tuo utente."),
            {{QStringLiteral("yes"), {},
                 QStringLiteral("conferma un CSV in chiaro senza chiedere (obbligatorio senza terminale)")},
                kPasswordStdin}},
        {QStringLiteral("health"), {}, 0,
            QStringLiteral("Il rapporto di salute del vault: punteggio, password deboli, riutilizzate e vecchie."),
            {{QStringLiteral("breach"), {},
                 QStringLiteral("controlla anche le violazioni note (escono solo i primi 5 caratteri esadecimali "
                                "dello SHA-1 di ogni password)")},
                kJson, kPasswordStdin}},
        {QStringLiteral("generate"), {}, 0, QStringLiteral("Genera una password. Non serve lo sblocco."),
            generatorOptions() + QList<OptionSpec> {kJson}},
    };
}

} // namespace

const QList<CommandSpec> &commandTable()
{
    // Built once, on the first call, and kept until the process ends. An Invocation holds a
    // pointer to its row, which stays good because the list is constant and never rebuilt.
    static const QList<CommandSpec> table = makeTable();
    return table;
}
