#include "json/parse.h"
#include "json/values.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vc::jsonio {
namespace {

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseJson, RefusesDocumentsNestedBeyondTheLimit) {
    EXPECT_TRUE(parse_json(nested_arrays(kMaxDepth)).has_value());
    EXPECT_FALSE(parse_json(nested_arrays(kMaxDepth + 1)).has_value());
    EXPECT_FALSE(parse_json(std::string(100000, '[')).has_value());
    std::string objects;
    for (int i = 0; i <= kMaxDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kMaxDepth + 1, '}');
    EXPECT_FALSE(parse_json(objects).has_value());
}

TEST(ParseJson, AcceptsOnlyOneWellFormedDocument) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {" {\"a\": 1}\n\t", true}, {"[1, 2]", true},   {"\"text\"", true},
        {"", false},               {"{} {}", false},   {"{\"a\": 1,}", false},
        {"{\"a\": \"\xC3\"}", false},  // a truncated UTF-8 sequence inside a string
        {"{\"a\": \"\\ud800\"}", false},  // a lone surrogate escape
        {"nul", false},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_json(c.text).has_value(), c.ok) << c.text;
}

TEST(ParseJson, LastDuplicateKeyWinsAndKeysAreSorted) {
    const auto doc = parse_json(R"({"b": 1, "a": 2, "b": 3})");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["b"], 3);
    EXPECT_EQ(doc->begin().key(), "a");
}

TEST(SkipByteOrderMarks, SkipsAnyNumberOfLeadingMarksOnly) {
    EXPECT_EQ(skip_byte_order_marks("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF{}"), "{}");
    EXPECT_EQ(skip_byte_order_marks("{\xEF\xBB\xBF}"), "{\xEF\xBB\xBF}");
    EXPECT_EQ(skip_byte_order_marks("\xEF\xBB"), "\xEF\xBB");
}

TEST(JsonWriter, WritesNestedValuesInTheFileLayout) {
    JsonWriter w;
    w.begin_object();
    w.key("list");
    w.begin_array();
    w.value("a");
    w.begin_object();
    w.key("x");
    w.value(true);
    w.end_object();
    w.end_array();
    w.key("empty_list");
    w.begin_array();
    w.end_array();
    w.key("empty_object");
    w.begin_object();
    w.end_object();
    w.key("n");
    w.value(std::int64_t{-5});
    w.end_object();
    EXPECT_EQ(w.text(),
              "{\n"
              "  \"list\": [\n"
              "    \"a\",\n"
              "    {\n"
              "      \"x\": true\n"
              "    }\n"
              "  ],\n"
              "  \"empty_list\": [],\n"
              "  \"empty_object\": {},\n"
              "  \"n\": -5\n"
              "}");
}

TEST(JsonWriter, EscapesControlCharactersAndKeepsOtherBytes) {
    std::string out;
    append_quoted(out, std::string("q\"b\\\b\f\n\r\t\x01\x1f\x7f\xC3\xA4\0", 15));
    EXPECT_EQ(out, "\"q\\\"b\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xC3\xA4\\u0000\"");
}

TEST(JsonWriter, WritesFloatsInTheShortestFormThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {18.0f, "18.0"}, {30.0f, "30.0"}, {0.6f, "0.6"},   {1.35f, "1.35"},
        {0.72f, "0.72"}, {0.0f, "0.0"},   {-2.0f, "-2.0"}, {0.85f, "0.85"},
        {std::numeric_limits<float>::infinity(), "null"},  {std::nanf(""), "null"},
    };
    for (const auto& c : cases) {
        JsonWriter w;
        w.value_f32(c.value);
        EXPECT_EQ(w.text(), c.text);
    }
    JsonWriter big;
    big.value_f32(3.4028235e38f);
    const auto back = parse_json(big.text());
    ASSERT_TRUE(back);
    float read = 0;
    ASSERT_TRUE(read_value(*back, read));
    EXPECT_EQ(read, 3.4028235e38f);
}

TEST(ReadValue, IntegersMustBeIntegerLiteralsInRange) {
    struct Case {
        const char* text;
        bool i32_ok;
        bool u64_ok;
    };
    const Case cases[] = {
        {"420", true, true},
        {"-1", true, false},
        {"1000.0", false, false},
        {"1e3", false, false},
        {"2147483647", true, true},
        {"2147483648", false, true},
        {"-2147483648", true, false},
        {"-2147483649", false, false},
        {"18446744073709551615", false, true},
        {"18446744073709551616", false, false},
        {"\"5\"", false, false},
        {"true", false, false},
        {"null", false, false},
    };
    for (const auto& c : cases) {
        const auto doc = parse_json(c.text);
        ASSERT_TRUE(doc) << c.text;
        std::int32_t i = 0;
        std::uint64_t u = 0;
        EXPECT_EQ(read_value(*doc, i), c.i32_ok) << c.text;
        EXPECT_EQ(read_value(*doc, u), c.u64_ok) << c.text;
    }
}

TEST(ReadValue, FloatsTakeAnyNumberRoundedToFloat) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"18", true, 18.0f},   {"0.6", true, 0.6f},    {"1e39", true, inf},  {"-1e39", true, -inf},
        {"1e-50", true, 0.0f}, {"\"18\"", false, 0.0f}, {"null", false, 0.0f}, {"[]", false, 0.0f},
    };
    for (const auto& c : cases) {
        const auto doc = parse_json(c.text);
        ASSERT_TRUE(doc) << c.text;
        float f = -1.0f;
        EXPECT_EQ(read_value(*doc, f), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(f, c.value) << c.text;
        }
    }
}

TEST(ReadValue, StringListsHoldOnlyStrings) {
    std::vector<std::string> list{"kept"};
    EXPECT_TRUE(read_value(*parse_json(R"(["a", "b"])"), list));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(read_value(*parse_json(R"(["a", 1])"), list));
    EXPECT_FALSE(read_value(*parse_json(R"("a")"), list));
    EXPECT_FALSE(read_value(*parse_json("null"), list));
}

TEST(ToF32, OverflowsToInfinityOnlyPastTheRoundingBoundary) {
    const float max = std::numeric_limits<float>::max();
    const double halfway_to_next_power = 340282356779733661637539395458142568448.0;
    EXPECT_EQ(to_f32(max), max);
    EXPECT_EQ(to_f32(std::nextafter(halfway_to_next_power, 0.0)), max);
    EXPECT_EQ(to_f32(-std::nextafter(halfway_to_next_power, 0.0)), -max);
    EXPECT_EQ(to_f32(halfway_to_next_power), std::numeric_limits<float>::infinity());
    EXPECT_EQ(to_f32(-1e300), -std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace vc::jsonio
