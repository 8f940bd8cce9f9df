/*
 * Sends update requests and maps what can go wrong to UpdateError. The address check happens
 * before a response is handed out, so callers read bodies only from answers below the base.
 */
#include "update/update_request.h"

namespace vc::update {
namespace {

UpdateError error_of(const platform::HttpError& error) {
    // Only a Status error carries an HTTP status to look at.
    if (error.kind != platform::HttpErrorKind::Status) return UpdateError::offline;
    const bool missing = error.status == 403 || error.status == 404 || error.status == 410;
    return missing ? UpdateError::notfound : UpdateError::offline;
}

// The client reports the final address in its normal form (lower-case host, no default port); the base is compared
// in the same form.
std::string base_prefix(std::string_view base) {
    const auto parsed = platform::parse_http_url(base);
    return (parsed ? parsed->text() : std::string(base)) + "/";
}

}  // namespace

std::expected<platform::HttpResponse, UpdateError> send_update_request(platform::HttpAgent& agent,
                                                                       const platform::HttpRequest& request,
                                                                       std::string_view base) {
    auto response = agent.send(request);
    if (!response) return std::unexpected(error_of(response.error()));
    if (!response->url().starts_with(base_prefix(base))) return std::unexpected(UpdateError::file);
    return std::move(*response);
}

std::expected<std::string, UpdateError> read_body_limited(platform::HttpResponse& response, std::size_t limit) {
    auto body = response.read_limited(limit);
    if (!body) return std::unexpected(UpdateError::offline);
    // A body over the limit is an error, not cut short and returned.
    if (body->truncated) return std::unexpected(UpdateError::file);
    return std::move(body->bytes);
}

}  // namespace vc::update
