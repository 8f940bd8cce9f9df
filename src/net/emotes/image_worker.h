#pragma once

#include "net/channel.h"
#include "net/chat_records.h"
#include "net/emotes/emote_agent.h"
#include "platform/http.h"
#include "platform/image_codec.h"
#include "platform/image_decode.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// Emote image workers: download an emote image, decode it and answer with one strip of equal cells that the UI
// thread uploads as a single texture. Every job is answered, a failure with absent delays.
namespace vc::net::emotes {

inline constexpr std::uint32_t kImageWorkerCount = 4;
inline constexpr std::uint32_t kMaxEmoteCellHeight = 56;
inline constexpr std::size_t kMaxImageBody = std::size_t{8} << 20;
inline constexpr std::uint32_t kMaxImageCanvasEdge = 2048;
inline constexpr std::uint64_t kMaxStillDecodeMemory = std::uint64_t{64} << 20;
inline constexpr std::uint32_t kMaxDecodedFrames = 200;
// Decoded frames of one animation held at once; wide short animations get fewer than kMaxDecodedFrames frames.
inline constexpr std::uint64_t kMaxDecodedFrameBytes = std::uint64_t{64} << 20;
inline constexpr std::uint32_t kMaxPrescaledWidth = 1024;
inline constexpr std::uint32_t kShortestDelayMs = 19;  // this or less is shown as kDefaultDelayMs
inline constexpr std::uint32_t kDefaultDelayMs = 100;
inline constexpr std::uint32_t kMaxStripFrames = 60;
inline constexpr std::uint32_t kMaxCellWidth = 512;
inline constexpr std::uint32_t kMaxStripWidth = 8192;

struct EmoteFrame {
    platform::RgbaImage image;
    std::uint32_t delay_ms = 0;
};

// What the workers are given; the defaults are those of the running program, tests swap in a CA or smaller caps.
struct ImageWorkerOptions {
    platform::HttpAgentOptions agent = emote_agent_options();
    std::uint32_t max_cell_height = kMaxEmoteCellHeight;
    std::size_t max_body = kMaxImageBody;
};

// The receiving end of the job channel, shared by all workers: whoever holds the lock is the one waiting for a URL.
struct SharedImageJobs {
    explicit SharedImageJobs(Channel<std::string>::Receiver rx) : receiver(std::move(rx)) {}
    std::mutex mutex;
    Channel<std::string>::Receiver receiver;
};

// How many frames of an animation with this canvas fit kMaxDecodedFrameBytes once pre-scaled, 1..200.
std::uint32_t max_animation_frames(std::uint32_t canvas_w, std::uint32_t canvas_h, std::uint32_t max_cell_height);

// GIF and WebP as animations (tall frames pre-scaled to twice the cell height), everything else as one still
// frame; delays in whole milliseconds as the file gives them.
std::expected<std::vector<EmoteFrame>, platform::ImageError> decode_emote_frames(std::span<const std::uint8_t> bytes,
                                                                                 std::uint32_t max_cell_height);

// Short delays become kDefaultDelayMs; more than kMaxStripFrames frames are merged in runs of ceil(n / 60), each
// run keeping its first image and the sum of its delays.
std::vector<EmoteFrame> normalise_frames(std::vector<EmoteFrame> frames);

// The strip for `url`: cells sized from the first frame, frames dropped from the end past the strip width, each
// frame scaled into its cell. The failure strip when there is no frame or the first one is empty.
EmoteStrip build_emote_strip(std::string url, const std::vector<EmoteFrame>& frames, std::uint32_t max_cell_height);

// Decode, normalise and pack a downloaded body.
EmoteStrip emote_strip_from_bytes(std::string url, std::span<const std::uint8_t> bytes, std::uint32_t max_cell_height);

// The answer that tells the UI to stop waiting for `url`.
EmoteStrip failed_emote_strip(std::string url);

// One job end to end with the worker's agent; never throws, failures give the failure strip.
EmoteStrip fetch_emote_strip(platform::HttpAgent& agent, const std::string& url, const ImageWorkerOptions& options);

// Thread body: answers every URL taken from `jobs` until the job channel is closed or the UI's receiver is gone.
void run_emote_image_worker(Channel<ChatEvent>::Sender events, std::shared_ptr<SharedImageJobs> jobs,
                            ImageWorkerOptions options = {});

// Makes the job channel and starts the detached workers; the returned sender is where the UI puts URLs.
Channel<std::string>::Sender start_emote_image_workers(const Channel<ChatEvent>::Sender& events,
                                                       const ImageWorkerOptions& options = {},
                                                       std::uint32_t count = kImageWorkerCount);

}  // namespace vc::net::emotes
