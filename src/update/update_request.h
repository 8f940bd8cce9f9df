#pragma once

#include "platform/http.h"
#include "update/update_error.h"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

// The HTTP conventions of update traffic: which failures mean what, and bounded bodies.
namespace vc::update {

// Transport failures (no connection, time-out, TLS, too many redirects) give offline; status 403, 404 and 410 give
// notfound and every other status from 400 on offline. An answer whose final address is not under `base` + "/"
// gives file: a redirect off the update server is caught here. Every other answer is returned.
std::expected<platform::HttpResponse, UpdateError> send_update_request(platform::HttpAgent& agent,
                                                                       const platform::HttpRequest& request,
                                                                       std::string_view base);

// The body when it holds at most `limit` bytes; file when it goes on past that, offline when reading fails.
std::expected<std::string, UpdateError> read_body_limited(platform::HttpResponse& response, std::size_t limit);

}  // namespace vc::update
