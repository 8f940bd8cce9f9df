/*
 * Compares encode_path_segment's output with fixed percent-encoded strings.
 */
#include "net/path_segment.h"

#include <gtest/gtest.h>

namespace vc::net {
namespace {

// Encoding works on bytes: the two-byte é gives two escapes. The explicit length 3 keeps the
// leading NUL from ending the input.
TEST(PathSegment, KeepsUnreservedAndEncodesEveryOtherByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"some_channel-01.x~", "some_channel-01.x~"},
        {"", ""},
        {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"{a,b}[1-9]", "%7Ba%2Cb%7D%5B1-9%5D"},
        {"50% off", "50%25%20off"},
        {"é", "%C3%A9"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(encode_path_segment(text), encoded) << text;
}

}  // namespace
}  // namespace vc::net
