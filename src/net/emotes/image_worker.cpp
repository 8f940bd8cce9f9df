/*
 * Turns emote URLs into image strips on detached worker threads. The workers share one job
 * channel; each takes a URL, downloads it, decodes the frames within memory limits, evens out the
 * delays and scales the frames into equal cells side by side. The finished strip goes out as a
 * chat event. A failed download, decode or layout is answered as well, with a strip that carries
 * the URL but no delays, so whoever asked is not left waiting.
 */
#include "net/emotes/image_worker.h"

#include "platform/image_resize.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

namespace vc::net::emotes {
namespace {

// round(value * num / den) without overflow, for sizes that all fit in 32 bits.
std::uint64_t scaled_round(std::uint64_t value, std::uint64_t num, std::uint64_t den) {
    // Adding half the divisor before dividing rounds halves up: 50 * 28 / 112 is 12.5, computed as
    // (2800 + 112) / 224 = 13.
    return (value * num * 2 + den) / (den * 2);
}

std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
    // The test subtracts instead of adding, because a + b would already have wrapped by the time
    // it was compared.
    return b > std::numeric_limits<std::uint32_t>::max() - a ? std::numeric_limits<std::uint32_t>::max() : a + b;
}

bool image_is_whole(const platform::RgbaImage& image) {
    return image.width > 0 && image.height > 0 && image.rgba.size() == std::size_t{image.width} * image.height * 4;
}

// Straight alpha would let the black of transparent pixels darken the edges, so the filter runs premultiplied.
std::optional<platform::RgbaImage> scale_to_cell(const platform::RgbaImage& image, std::uint32_t width,
                                                 std::uint32_t height) {
    platform::RgbaImage premultiplied = image;
    platform::premultiply_alpha(premultiplied);
    auto scaled = platform::resize_rgba(premultiplied, width, height, platform::ResizeFilter::triangle);
    if (scaled) platform::unpremultiply_alpha(*scaled);
    return scaled;
}

// Reads little-endian bytes without a bounds check; the caller makes sure that at + 1 lies inside
// b.
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8;
}

std::uint32_t le24(std::span<const std::uint8_t> b, std::size_t at) {
    return le16(b, at) | std::uint32_t{b[at + 2]} << 16;
}

// The canvas a GIF or extended WebP header states; nothing when the header does not say (a still WebP).
std::optional<std::pair<std::uint32_t, std::uint32_t>> stated_canvas(platform::ImageFormat format,
                                                                     std::span<const std::uint8_t> b) {
    // A GIF header holds the width at byte 6 and the height at byte 8, two bytes each, hence the
    // minimum of 10.
    if (format == platform::ImageFormat::gif && b.size() >= 10) return std::pair{le16(b, 6), le16(b, 8)};
    if (format == platform::ImageFormat::webp && b.size() >= 30 && std::memcmp(b.data() + 12, "VP8X", 4) == 0) {
        // The VP8X chunk stores each edge minus one in three bytes; the height ends at byte 29,
        // hence the minimum of 30.
        return std::pair{le24(b, 24) + 1, le24(b, 27) + 1};
    }
    return std::nullopt;
}

}  // namespace

// Works out how many frames fit the memory budget at the size they are kept in, not the size of
// the file's canvas. With a cell height of 56, a 400 x 400 canvas counts as 112 x 112, which is
// 50176 bytes a frame, before the width cap.
std::uint32_t max_animation_frames(std::uint32_t canvas_w, std::uint32_t canvas_h, std::uint32_t max_cell_height) {
    const std::uint64_t prescale_h = std::uint64_t{std::max<std::uint32_t>(1, max_cell_height)} * 2;
    std::uint64_t w = std::max<std::uint32_t>(1, canvas_w);
    std::uint64_t h = std::max<std::uint32_t>(1, canvas_h);
    if (h > prescale_h) {
        w = std::clamp<std::uint64_t>(scaled_round(w, prescale_h, h), 1, kMaxPrescaledWidth);
        h = prescale_h;
    }
    // Both edges are at least 1, so the divisor is never zero. The lower clamp still allows one
    // frame when a single one exceeds the budget.
    const std::uint64_t fit = kMaxDecodedFrameBytes / (w * h * 4);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(fit, 1, kMaxDecodedFrames));
}

std::expected<std::vector<EmoteFrame>, platform::ImageError> decode_emote_frames(std::span<const std::uint8_t> bytes,
                                                                                 std::uint32_t max_cell_height) {
    const platform::ImageFormat format = platform::sniff_image_format(bytes);
    std::vector<EmoteFrame> frames;
    if (format == platform::ImageFormat::gif || format == platform::ImageFormat::webp) {
        platform::AnimationLimits limits;
        limits.max_canvas_edge = kMaxImageCanvasEdge;
        // 200 frames of a 2048 x 112 canvas would hold 180 MiB per worker; the canvas cap alone does not bound it.
        limits.max_frames = kMaxDecodedFrames;
        if (const auto canvas = stated_canvas(format, bytes)) {
            limits.max_frames = max_animation_frames(canvas->first, canvas->second, max_cell_height);
        }
        // This must stay the same height that max_animation_frames assumes, or the frame limit
        // would be computed for another size than the one decoded.
        limits.max_frame_height = std::max<std::uint32_t>(1, max_cell_height) * 2;
        limits.max_scaled_width = kMaxPrescaledWidth;
        auto decoded = platform::decode_animation(bytes, limits);
        if (!decoded) return std::unexpected(decoded.error());
        frames.reserve(decoded->size());
        for (auto& frame : *decoded) frames.push_back({std::move(frame.image), frame.delay.milliseconds()});
        return frames;
    }
    auto still = platform::decode_still(bytes, {kMaxImageCanvasEdge, kMaxStillDecodeMemory});
    if (!still) return std::unexpected(still.error());
    // A still has no delay of its own; normalise_frames later replaces the 0 with the default.
    frames.push_back({std::move(*still), 0});
    return frames;
}

// Replaces delays that are too short, then shortens long animations by merging neighbouring
// frames. The delays are fixed first so that the merged sums are built from the corrected values.
std::vector<EmoteFrame> normalise_frames(std::vector<EmoteFrame> frames) {
    for (auto& frame : frames) {
        if (frame.delay_ms <= kShortestDelayMs) frame.delay_ms = kDefaultDelayMs;
    }
    if (frames.size() <= kMaxStripFrames) return frames;
    // Both divisions round up. With a limit of 100, 250 frames give groups of 3 and so 84 merged
    // frames; rounding down would give groups of 2 and 125 frames, over the limit.
    const std::size_t group = (frames.size() + kMaxStripFrames - 1) / kMaxStripFrames;
    std::vector<EmoteFrame> merged;
    merged.reserve((frames.size() + group - 1) / group);
    for (std::size_t start = 0; start < frames.size(); start += group) {
        // The first image stands for the whole group and takes on the delays of the dropped ones,
        // so the animation keeps its total length unless the sum saturates.
        EmoteFrame run = std::move(frames[start]);
        const std::size_t end = std::min(frames.size(), start + group);
        for (std::size_t i = start + 1; i < end; ++i) run.delay_ms = saturating_add(run.delay_ms, frames[i].delay_ms);
        merged.push_back(std::move(run));
    }
    return merged;
}

// The missing delays mark the failure, and strip_is_usable refuses such a strip; the URL tells the
// receiver which job it answers.
EmoteStrip failed_emote_strip(std::string url) {
    EmoteStrip strip;
    strip.url = std::move(url);
    return strip;
}

EmoteStrip build_emote_strip(std::string url, const std::vector<EmoteFrame>& frames, std::uint32_t max_cell_height) {
    if (frames.empty() || !image_is_whole(frames.front().image)) return failed_emote_strip(std::move(url));
    const std::uint32_t w = frames.front().image.width;
    const std::uint32_t h = frames.front().image.height;
    // The first frame sets the cell size for all, and nothing is enlarged in height. A 100 x 50
    // frame with a maximum of 28 gives a cell 28 high and 5650 / 100 = 56 wide, before the width
    // cap.
    const std::uint32_t cell_h = std::max<std::uint32_t>(1, std::min(h, max_cell_height));
    const std::uint32_t cell_w =
        static_cast<std::uint32_t>(std::clamp<std::uint64_t>(scaled_round(w, cell_h, h), 1, kMaxCellWidth));

    // Frames are dropped from the end until the strip fits its maximum width; one always remains.
    std::size_t count = frames.size();
    while (count >= 2 && std::uint64_t{count} * cell_w > kMaxStripWidth) --count;

    EmoteStrip strip;
    strip.url = std::move(url);
    strip.cell_w = cell_w;
    strip.cell_h = cell_h;
    strip.frames = static_cast<std::uint32_t>(count);
    const std::size_t row_bytes = count * cell_w * 4;
    const std::size_t cell_row_bytes = std::size_t{cell_w} * 4;
    strip.rgba.assign(row_bytes * cell_h, 0);
    std::vector<std::uint32_t> delays;
    delays.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const platform::RgbaImage& source = frames[i].image;
        std::optional<platform::RgbaImage> scaled;
        // A frame that already has the cell's size is copied straight from the source; otherwise
        // this points into scaled, which lives until the end of the iteration.
        const platform::RgbaImage* cell = &source;
        // A later frame of another size or with a malformed buffer is scaled (or refused) rather than copied out
        // of bounds.
        if (!image_is_whole(source)) return failed_emote_strip(std::move(strip.url));
        if (source.width != cell_w || source.height != cell_h) {
            scaled = scale_to_cell(source, cell_w, cell_h);
            if (!scaled || !image_is_whole(*scaled)) return failed_emote_strip(std::move(strip.url));
            cell = &*scaled;
        }
        // Cells lie side by side, so a cell's rows are not contiguous in the strip. With 3 cells
        // of width 28, a strip row is 336 bytes and a cell row 112; row 2 of cell 1 starts at 672
        // + 112 = 784.
        for (std::uint32_t y = 0; y < cell_h; ++y) {
            std::memcpy(strip.rgba.data() + y * row_bytes + i * cell_row_bytes, cell->rgba.data() + y * cell_row_bytes,
                        cell_row_bytes);
        }
        delays.push_back(frames[i].delay_ms);
    }
    strip.delays = std::move(delays);
    return strip;
}

EmoteStrip emote_strip_from_bytes(std::string url, std::span<const std::uint8_t> bytes, std::uint32_t max_cell_height) {
    auto frames = decode_emote_frames(bytes, max_cell_height);
    if (!frames) return failed_emote_strip(std::move(url));
    return build_emote_strip(std::move(url), normalise_frames(std::move(*frames)), max_cell_height);
}

EmoteStrip fetch_emote_strip(platform::HttpAgent& agent, const std::string& url, const ImageWorkerOptions& options) {
    try {
        auto response = agent.get(url);
        if (!response) return failed_emote_strip(url);
        auto body = response->read_limited(options.max_body);
        // A cut body is a damaged image at best; decoding half of it would only show a broken emote.
        if (!body || body->truncated) return failed_emote_strip(url);
        const auto* data = reinterpret_cast<const std::uint8_t*>(body->bytes.data());
        return emote_strip_from_bytes(url, {data, body->bytes.size()}, options.max_cell_height);
    } catch (const std::exception&) {
        // Running out of memory on one hostile image must not take the worker down with the job unanswered.
        return failed_emote_strip(url);
    }
}

// Answers jobs one after another until either channel closes. The agent is created once and reused
// for all of this worker's requests.
void run_emote_image_worker(Channel<ChatEvent>::Sender events, std::shared_ptr<SharedImageJobs> jobs,
                            ImageWorkerOptions options) {
    platform::HttpAgent agent(options.agent);
    for (;;) {
        std::optional<std::string> url;
        {
            // The channel has a single receiver, so workers take turns on it. One waits for a job
            // while holding the lock and the others wait for the lock; it is released before the
            // download so that fetches run in parallel.
            std::lock_guard lock(jobs->mutex);
            url = jobs->receiver.receive();
        }
        // Nothing comes back only when the queue is empty and all job senders are gone, which is
        // how the workers are told to stop.
        if (!url) return;
        ChatEvent answer{event::EmoteImage{fetch_emote_strip(agent, *url, options)}};
        // send hands the event back when the receiver is gone, so a value here means that nobody
        // is left to answer.
        if (events.send(std::move(answer))) return;
    }
}

// The returned sender keeps the workers alive: once it and its copies are destroyed, they finish
// the queued jobs and end. Each thread gets its own copy of the event sender and the options, and
// shares ownership of the job receiver.
Channel<std::string>::Sender start_emote_image_workers(const Channel<ChatEvent>::Sender& events,
                                                       const ImageWorkerOptions& options, std::uint32_t count) {
    auto [jobs_tx, jobs_rx] = Channel<std::string>::make();
    auto jobs = std::make_shared<SharedImageJobs>(std::move(jobs_rx));
    for (std::uint32_t i = 0; i < count; ++i) {
        // A thread the system refuses ends the program: emotes would otherwise wait forever.
        std::thread(run_emote_image_worker, events, jobs, options).detach();
    }
    // A structured binding is not moved implicitly on return; without std::move the sender would
    // be copied.
    return std::move(jobs_tx);
}

}  // namespace vc::net::emotes
