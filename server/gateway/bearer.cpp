/*
 * Takes the token from the Authorization header, has verifyJwt check it against the server's
 * secret and the current time, and returns either a problem or the token's claims.
 */
#include "gateway/bearer.h"

#include "security/jwt.h"

BearerCheck checkBearer(const HttpRequest &request, const ServerContext &context)
{
    const auto header = request.header("authorization");
    constexpr std::string_view prefix = "bearer ";
    // The prefix is 7 characters, so a header of 7 or fewer has no token; the default result means
    // Missing.
    if (!header || header->size() <= prefix.size())
        return {};
    std::string scheme(header->substr(0, prefix.size()));
    // Only the scheme is lowered, so "BEARER x" matches too; the token keeps its case.
    for (char &c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != prefix)
        return {};
    const auto token = header->substr(prefix.size());
    const JwtCheck check = verifyJwt(token, context.keys.jwtSecret, context.clock.nowSeconds());
    if (!check.claims)
        return {check.error == JwtError::Expired ? BearerProblem::Expired : BearerProblem::Malformed, {}};
    return {BearerProblem::None, *check.claims};
}
