/*
 * Builds the next numbered chat line before taking the time stamp, so the stamp excludes that
 * work.
 */
#include "chat_lines.h"
#include "measurements.h"

#include <vector>

namespace vc::bench {

bool send_chat_line(Session& session, Clock::time_point& written) {
    const std::vector<std::string> line{privmsg_line(session.chat.channel(), session.lines_sent++)};
    written = Clock::now();
    return session.chat.send_lines(line);
}

}  // namespace vc::bench
