#include "chat/image_requests.h"

#include <string>

namespace vc::chat {

namespace {

// Built-in images are never downloaded.
constexpr std::string_view kBuiltinPrefix = "local:";

}  // namespace

void request_image(app::App& app, std::string_view url) {
    if (url.starts_with(kBuiltinPrefix) || app.images.has(url)) return;
    app.images.add_pending(std::string(url));
    ++app.images_in_flight;
    // A closed channel means the workers are gone; the entry stays pending and is not retried.
    if (app.image_tx) (void)app.image_tx->send(std::string(url));
}

}  // namespace vc::chat
