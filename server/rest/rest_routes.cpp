/*
 * Answers REST requests on tables in the manner of PostgREST. tableRequest checks the schema
 * header and the query string, bundles them with the caller into a RestRequest and picks a handler
 * by method. Handlers that change rows validate the body or filters before touching the storage,
 * then build their answer through writeResponse; reads go straight to rowsResponse. Row ownership
 * is enforced by passing the caller's user id to the storage and by comparing any uid in a body
 * with it. Errors leave as RestError values turned into responses.
 */
#include "rest/rest_routes.h"

#include "common/encoding.h"
#include "common/json_body.h"
#include "rest/prefer.h"
#include "rest/rest_query.h"
#include "rest/row_body.h"
#include "store/row_json.h"

namespace {
// Holds references except for the preferences, so it must not outlive the tableRequest call that
// builds it.
struct RestRequest
{
    const HttpRequest &http;
    const TableSchema &table;
    const Caller &caller;
    const RestQuery &query;
    const Preferences preferences;
};

RestError rowSecurityViolation(const RestRequest &request)
{
    // As PostgREST: 403 for a signed-in caller, 401 for the anonymous role.
    return {request.caller.signedIn() ? 403 : 401, "42501",
        "new row violates row-level security policy for table \"" + request.table.name + "\"", std::nullopt,
        std::nullopt};
}

// Shares its code and its 403/401 split with the row-level refusal above; only the message tells a
// client which of the two it met.
RestError permissionDenied(const RestRequest &request)
{
    return {request.caller.signedIn() ? 403 : 401, "42501", "permission denied for table " + request.table.name,
        std::nullopt, std::nullopt};
}

RestError constraintError(const TableSchema &table, const StorageConstraintError &error, const RestRequest &request)
{
    using Kind = StorageConstraintError::Kind;
    // A clash with other rows, a duplicate or a missing foreign key, answers 409; a value that is
    // bad in itself answers 400. Check leaves the switch for the final return, which also gives
    // every path a result.
    switch (error.kind()) {
    case Kind::Unique:
        return {409, "23505", "duplicate key value violates unique constraint \"" + table.name + "_uid_key\"",
            "Key (uid)=(" + request.caller.userId + ") already exists.", std::nullopt};
    case Kind::ForeignKey:
        return {409, "23503", "insert or update on table \"" + table.name + "\" violates foreign key constraint",
            std::nullopt, std::nullopt};
    case Kind::NotNull:
        return {400, "23502", "null value violates not-null constraint on table \"" + table.name + "\"", std::nullopt,
            std::nullopt};
    case Kind::Check:
        break;
    }
    return {400, "23514", "new row for relation \"" + table.name + "\" violates check constraint", std::nullopt,
        std::nullopt};
}

// A hosted project's quota would be a trigger raising program_limit_exceeded; 403, not
// PostgREST's 500 for that code, so that clients read it as a refusal that a retry will not
// change (413 with the same code is the bound on one request).
RestError accountFull(const RestRequest &request, std::int64_t most)
{
    return {403, "54000",
        "too many rows for one account in table \"" + request.table.name + "\": at most " + std::to_string(most),
        std::nullopt, "Delete rows this account no longer needs, or ask the operator to raise --max-rows-per-user."};
}

RestError invalidJson()
{
    return {400, "PGRST102", "Empty or invalid json", std::nullopt, std::nullopt};
}

std::string contentRange(std::size_t count, std::int64_t offset)
{
    if (count == 0)
        return "*/*";
    return std::to_string(offset) + "-" + std::to_string(offset + static_cast<std::int64_t>(count) - 1) + "/*";
}

bool wantsSingleObject(const HttpRequest &request)
{
    const auto accept = request.header("accept");
    // A substring search, so the type is also found among several media types or followed by
    // parameters.
    return accept && accept->find("application/vnd.pgrst.object+json") != std::string_view::npos;
}

HttpResponse rowsResponse(
    const RestRequest &request, int status, const std::vector<RowValues> &rows, std::int64_t offset)
{
    HttpResponse response;
    if (wantsSingleObject(request.http)) {
        // One object can stand for exactly one row: an empty result gets 406 just as two rows do.
        if (rows.size() != 1)
            return RestError {406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                "The result contains " + std::to_string(rows.size()) + " rows", std::nullopt}
                .toResponse();
        std::string body;
        appendRowJson(body, rows.front(), request.query.select);
        response = HttpResponse::json(status, std::move(body));
        response.setHeader("Content-Type", "application/vnd.pgrst.object+json; charset=utf-8");
    } else {
        std::string body;
        appendRowsJson(body, rows, request.query.select);
        response = HttpResponse::json(status, std::move(body));
    }
    response.setHeader("Content-Range", contentRange(rows.size(), offset));
    return response;
}

HttpResponse writeResponse(const RestRequest &request, int representationStatus, const std::vector<RowValues> &rows)
{
    if (request.preferences.returnRepresentation)
        return rowsResponse(request, representationStatus, rows, 0)
            .setHeader("Preference-Applied", "return=representation");
    HttpResponse response;
    response.status = request.http.method == "POST" ? 201 : 204;
    response.setHeader("Content-Range", request.http.method == "POST" ? "*/*" : contentRange(rows.size(), 0));
    if (request.preferences.returnMinimalAsked)
        response.setHeader("Preference-Applied", "return=minimal");
    return response;
}

HttpResponse selectRows(ServerContext &context, const RestRequest &request)
{
    std::vector<RowValues> rows;
    // The anonymous role owns no rows, so the storage is not asked and the answer is an empty
    // result, not a refusal.
    if (request.caller.signedIn()) {
        const RowSelect select {&request.table, request.query.select, request.query.filters, request.query.order,
            request.query.limit, request.query.offset};
        rows = context.storage.rows.select(select, request.caller.userId);
    }
    return rowsResponse(request, 200, rows, request.query.offset.value_or(0));
}

HttpResponse insertRows(ServerContext &context, const RestRequest &request)
{
    const auto body = parseJson(request.http.body);
    if (!body || !(body->is_object() || body->is_array()))
        return invalidJson().toResponse();
    // One request's rows are written in one transaction: a bound on them bounds how long
    // it holds the storage (and, on PostgreSQL, a worker) while others wait.
    if (body->is_array() && body->size() > context.config.maxRowsPerRequest)
        return RestError {413, "54000",
            "too many rows in one request: " + std::to_string(body->size()) + ", at most "
                + std::to_string(context.config.maxRowsPerRequest),
            std::nullopt, "Send the rows in smaller batches."}
            .toResponse();
    std::vector<RowValues> rows;
    // A lone object is wrapped in a one-element array so that both shapes share this loop. Nothing
    // is written until every row has passed, so one bad row refuses the whole request.
    for (const nlohmann::json &object : body->is_array() ? *body : nlohmann::json::array({*body})) {
        auto parsed = rowFromJson(request.table, object, true);
        if (auto *error = std::get_if<RestError>(&parsed))
            return error->toResponse();
        RowValues row = std::get<RowValues>(std::move(parsed));
        const auto owner
            = std::find_if(row.begin(), row.end(), [](const auto &cell) { return cell.first->name == "uid"; });
        // Checked after the row is parsed, so a malformed row reports its own error even to an
        // anonymous caller.
        if (!request.caller.signedIn())
            return rowSecurityViolation(request).toResponse();
        // A missing uid is filled in; one that is given must equal the caller's id, or a client
        // could create rows for another account. Adding the cell may invalidate owner, so it must
        // not be used after this.
        if (owner == row.end())
            row.emplace_back(request.table.column("uid"), request.caller.userId); // the column's default: the caller
        else if (owner->second != CellValue {request.caller.userId})
            return rowSecurityViolation(request).toResponse();
        rows.push_back(std::move(row));
    }
    try {
        const std::int64_t now = context.clock.nowMicros();
        // A factor of 0 means the table has no per-account cap, so the plain insert is enough.
        if (request.table.accountRowsFactor == 0)
            return writeResponse(request, 201, context.storage.rows.insert(request.table, rows, now));
        // Both factors are widened first, so the product is computed in 64 bits. A factor of 3
        // with a per-user limit of 10000 allows 30000 rows.
        const std::int64_t most
            = std::int64_t {request.table.accountRowsFactor} * std::int64_t {context.config.maxRowsPerUser};
        // An empty result means the cap refused the rows, which is reported apart from a
        // constraint error; that one arrives as an exception.
        auto stored = context.storage.rows.insertWithin(request.table, rows, now, {request.caller.userId, most});
        if (!stored)
            return accountFull(request, most).toResponse();
        return writeResponse(request, 201, *stored);
    } catch (const StorageConstraintError &error) {
        return constraintError(request.table, error, request).toResponse();
    }
}

HttpResponse updateRows(ServerContext &context, const RestRequest &request)
{
    // Without this, a request that forgot its filters would change all of the caller's rows. It
    // comes before the body is parsed, so a missing filter is reported first.
    if (request.query.filters.empty())
        return RestError {400, "21000", "UPDATE requires a WHERE clause", std::nullopt, std::nullopt}.toResponse();
    const auto body = parseJson(request.http.body);
    if (!body || !body->is_object())
        return invalidJson().toResponse();
    auto parsed = rowFromJson(request.table, *body, false);
    if (auto *error = std::get_if<RestError>(&parsed))
        return error->toResponse();
    const RowValues changes = std::get<RowValues>(std::move(parsed));
    // Naming uid is allowed only when it repeats the caller's own id; otherwise an update could
    // hand a row to another account.
    for (const auto &[column, value] : changes) {
        if (column->name == "uid" && value != CellValue {request.caller.userId})
            return rowSecurityViolation(request).toResponse();
    }
    std::vector<RowValues> rows;
    // An anonymous update matches nothing and succeeds with no rows, unlike an anonymous insert,
    // which is refused.
    if (request.caller.signedIn()) {
        try {
            // A body of {} sets nothing, so the matching rows are only read and reported as if
            // updated. All columns are fetched because the answer picks its own from the query's
            // select.
            if (changes.empty()) {
                std::vector<const ColumnSchema *> all;
                for (const ColumnSchema &column : request.table.columns)
                    all.push_back(&column);
                rows = context.storage.rows.select(
                    {&request.table, all, request.query.filters, {}, {}, {}}, request.caller.userId);
            } else {
                rows = context.storage.rows.update(
                    request.table, request.query.filters, request.caller.userId, changes, context.clock.nowMicros());
            }
        } catch (const StorageConstraintError &error) {
            return constraintError(request.table, error, request).toResponse();
        }
    }
    return writeResponse(request, 200, rows);
}

HttpResponse deleteRows(ServerContext &context, const RestRequest &request)
{
    // The same guard as for updates: an unfiltered request would empty the caller's share of the
    // table.
    if (request.query.filters.empty())
        return RestError {400, "21000", "DELETE requires a WHERE clause", std::nullopt, std::nullopt}.toResponse();
    std::vector<RowValues> rows;
    // The storage hands back the removed rows, which can no longer be read afterwards, so that
    // return=representation can still show them.
    if (request.caller.signedIn())
        rows = context.storage.rows.remove(request.table, request.query.filters, request.caller.userId);
    return writeResponse(request, 200, rows);
}

} // namespace

HttpResponse tableRequest(
    ServerContext &context, const TableSchema &table, const HttpRequest &http, const Caller &caller)
{
    const bool reading = http.method == "GET" || http.method == "HEAD";
    // Reads name their schema in Accept-Profile and writes in Content-Profile. A request without
    // the header is taken to mean public.
    if (const auto profile = http.header(reading ? "accept-profile" : "content-profile");
        profile && *profile != "public")
        return RestError {406, "PGRST106", "Invalid schema: " + std::string(*profile),
            "Only the following schemas are exposed: public", std::nullopt}
            .toResponse();
    // Parsed for writes as well: their filters choose the rows, and select chooses the columns of
    // a returned representation.
    auto query = parseRestQuery(table, http.query);
    if (auto *error = std::get_if<RestError>(&query))
        return error->toResponse();
    // The request keeps a reference into query, which therefore has to stay in scope and unchanged
    // until the handler returns.
    const RestRequest request {http, table, caller, std::get<RestQuery>(query), readPreferences(http)};
    if (http.method == "GET")
        return selectRows(context, request);
    if (http.method == "POST")
        return insertRows(context, request);
    // Placed after GET and POST, so an append-only table can still be read and added to. The query
    // has been checked by now, so a malformed one is reported before this refusal.
    if (table.appendOnly)
        return permissionDenied(request).toResponse(); // as a hosted project without UPDATE and DELETE grants
    if (http.method == "PATCH")
        return updateRows(context, request);
    return deleteRows(context, request);
}

HttpResponse unknownTable(ServerContext &, const HttpRequest &request, const Caller &)
{
    // Relies on the path starting with this prefix: "/rest/v1/notes" gives "notes", while a path
    // shorter than the prefix would make substr throw.
    const std::string name = request.path.substr(std::string("/rest/v1/").size());
    // The name is echoed in the error message below, so bytes that are not UTF-8 must be turned
    // away first.
    if (!isValidUtf8(name))
        return invalidUtf8().toResponse();
    return RestError {404, "PGRST205", "Could not find the table 'public." + name + "' in the schema cache",
        std::nullopt, std::nullopt}
        .toResponse();
}

HttpResponse restRefusal(const HttpRequest &request, Refusal refusal)
{
    // The default suits a missing or bad token and an unknown user. Only expiry and an ended
    // session replace it, with the code that tells a client to refresh. API key refusals are
    // answered in the gateway's form instead.
    RestError error {401, "PGRST301", "No suitable key or wrong key type", std::nullopt, std::nullopt};
    switch (refusal) {
    case Refusal::NoApiKey:
    case Refusal::BadApiKey:
        return gatewayRefusal(request, refusal);
    case Refusal::NoToken:
    case Refusal::BadToken:
    case Refusal::NoUser:
        break;
    case Refusal::ExpiredToken:
        error = {401, "PGRST303", "JWT expired", std::nullopt, std::nullopt};
        break;
    case Refusal::NoSession:
        error = {401, "PGRST303", "JWT session has ended", std::nullopt, std::nullopt};
        break;
    }
    // The header repeats the body's message, as in error_description="JWT expired". The messages
    // here are fixed texts without double quotes; one containing them would need escaping.
    return error.toResponse().setHeader(
        "WWW-Authenticate", "Bearer error=\"invalid_token\", error_description=\"" + error.message + "\"");
}
