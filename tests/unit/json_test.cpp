/*
 * Checks reading and writing JSON: parse_document, which builds the Value tree, parse_json, which
 * builds nlohmann's tree, read_value, which converts a Value to a C++ type, and JsonWriter.
 * Numbers stay text in a Value, so range and rounding are settled only when read_value is asked
 * for a certain type. The grammar tests run one table through both parsers, and the float tests
 * send the writer's output back through parsing and reading.
 */
#include "json/document.h"
#include "json/parse.h"
#include "json/values.h"
#include "json/writer.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vc::jsonio {
namespace {

using namespace std::string_literals;

// Both parsers follow the same grammar: the files' own and the one for answers from the network.
struct Parser {
    const char* name;
    bool (*accepts)(std::string_view);
};
// Lambdas without captures convert to plain function pointers, which lets both parsers share one
// type although their results differ.
const Parser kParsers[] = {
    {"parse_document", [](std::string_view text) { return parse_document(text).has_value(); }},
    {"parse_json", [](std::string_view text) { return parse_json(text).has_value(); }},
};

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseDocument, RefusesDocumentsNestedBeyondTheLimit) {
    std::string objects;
    // The loop includes kMaxDepth itself, so it opens one object more than allowed, matched by the
    // kMaxDepth + 1 closing braces.
    for (int i = 0; i <= kMaxDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kMaxDepth + 1, '}');
    for (const Parser& p : kParsers) {
        SCOPED_TRACE(p.name);
        // The limit itself is still accepted; the first refusal comes one level deeper.
        EXPECT_TRUE(p.accepts(nested_arrays(kMaxDepth)));
        EXPECT_FALSE(p.accepts(nested_arrays(kMaxDepth + 1)));
        // Must come back as a plain refusal. A recursive parser without a depth limit could use up
        // the stack on such input.
        EXPECT_FALSE(p.accepts(std::string(100000, '[')));
        EXPECT_FALSE(p.accepts(objects));
    }
}

TEST(ParseDocument, AcceptsOnlyOneWellFormedDocumentAsTheWholeText) {
    struct Case {
        std::string text;
        bool ok;
    };
    // The s suffix keeps the NUL bytes in the text; as plain literals these would end at the first
    // NUL and look well formed. A NUL must count as a stray character, not as the end of the
    // input.
    const Case cases[] = {
        {" {\"a\": 1}\n\t\r", true},
        {"[1, -0.5e+3, 0, true, false, null, {}, []]", true},
        {"\"text\"", true},
        {"", false},
        {" \n", false},
        {"{} {}", false},
        {"0 1", false},
        {"0\0"s, false},
        {test::fixture_text("json-nul-ends-document.json"), false},
        {"{\"a\": 1}\0 "s, false},
        {"[1,\0 2]"s, false},
        {"{\"a\": 1,}", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"{1: 2}", false},
        {"01", false},
        {"-", false},
        {"1.", false},
        {".5", false},
        {"+1", false},
        {"1e", false},
        {"nul", false},
        {"nulls", false},
        {"\"a\nb\"", false},               // a raw control character inside a string
        {"\"\\x\"", false},                // an unknown escape
        {"\"\\u12\"", false},              // a short \u escape
        {"{\"a\": \"\xC3\"}", false},      // a truncated UTF-8 sequence inside a string
        {"{\"a\": \"\\ud800\"}", false},   // a lone high surrogate
        {"\"\\ud800\\u0041\"", false},     // a high surrogate without its low half
        {"\"\\udc00\"", false},            // a lone low surrogate
    };
    for (const Parser& p : kParsers) {
        for (const auto& c : cases) EXPECT_EQ(p.accepts(c.text), c.ok) << p.name << ": " << c.text;
    }
}

TEST(ParseDocument, KeepsNumbersAsWrittenWhateverTheirSize) {
    const auto doc = parse_document("[-0, 1E+5, 1e400, -1e-400, 123456789012345678901234567890]");
    ASSERT_TRUE(doc);
    // Refers into doc, which has to outlive it.
    const Array& numbers = *doc->get_if<Array>();
    const char* literals[] = {"-0", "1E+5", "1e400", "-1e-400", "123456789012345678901234567890"};
    ASSERT_EQ(numbers.size(), std::size(literals));
    // Compares the spelling, so "1E+5" must not come back as 100000, nor "-0" as "0".
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], Value(Number{literals[i]}));
    // nlohmann's tree has no room for a number beyond a double.
    EXPECT_FALSE(parse_json("[1e400]"));
}

TEST(ParseDocument, LastDuplicateKeyWinsAndKeysAreInByteOrder) {
    const auto doc = parse_document(R"({"b": 1, "a": 2, "\u00e4": 0, "B": 4, "b": 3})");
    ASSERT_TRUE(doc);
    const Object& members = *doc->get_if<Object>();
    std::vector<std::string> keys;
    for (const auto& [key, value] : members) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "\xC3\xA4"}));
    EXPECT_EQ(*doc->find("b"), Value(Number{"3"}));
    EXPECT_EQ(doc->find("c"), nullptr);
    // Asking a value that is not an object gives nullptr too, so callers need no type check first.
    EXPECT_EQ(Value().find("b"), nullptr);

    const auto network = parse_json(R"({"b": 1, "a": 2, "b": 3})");
    ASSERT_TRUE(network);
    // The network parser has to agree on duplicates and on the order of keys, or the same text
    // would read differently by source.
    EXPECT_EQ((*network)["b"], 3);
    EXPECT_EQ(network->begin().key(), "a");
}

TEST(ParseDocument, DecodesEscapes) {
    const std::pair<const char*, std::string> cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e4\u20AC")", "\xC3\xA4\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("a\u0000b")", "a\0b"s},
        {"\"\xC3\xA4 \x7F\"", "\xC3\xA4 \x7F"},
    };
    for (const auto& [text, decoded] : cases) {
        const auto doc = parse_document(text);
        ASSERT_TRUE(doc) << text;
        EXPECT_EQ(*doc, Value(decoded)) << text;
    }
}

// A mark further inside the text stays, and so does one cut short: EF BB without BF is left for
// the parser to refuse.
TEST(SkipByteOrderMarks, SkipsAnyNumberOfLeadingMarksOnly) {
    EXPECT_EQ(skip_byte_order_marks("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF{}"), "{}");
    EXPECT_EQ(skip_byte_order_marks("{\xEF\xBB\xBF}"), "{\xEF\xBB\xBF}");
    EXPECT_EQ(skip_byte_order_marks("\xEF\xBB"), "\xEF\xBB");
}

TEST(JsonWriter, WritesNestedValuesInTheFileLayout) {
    // Inside an object, each value or container is announced by key; inside an array the elements
    // follow one another directly. The writer itself adds commas, line breaks and two blanks per
    // level, and closes an empty container on the same line.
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
    // The explicit length 15 takes in the final NUL, which would otherwise end the text. Bytes
    // from 7F upwards pass through unescaped, so UTF-8 stays as it is.
    append_quoted(out, std::string("q\"b\\\b\f\n\r\t\x01\x1f\x7f\xC3\xA4\0", 15));
    EXPECT_EQ(out, "\"q\\\"b\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xC3\xA4\\u0000\"");
}

TEST(JsonWriter, WritesFloatsInTheShortestFormThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Whole numbers keep ".0". 0.6f is written as 0.6 and not with the digits of its double value,
    // 0.60000002. JSON has no infinity or NaN, so both become null.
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
    // The largest and the smallest positive float and two that need many digits; each must survive
    // the round trip bit for bit, hence the exact comparison.
    for (const float f : {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 1.123456f,
                          16.000002f}) {
        JsonWriter w;
        w.value_f32(f);
        const auto back = parse_document(w.text());
        ASSERT_TRUE(back);
        float read = 0;
        ASSERT_TRUE(read_value(*back, read));
        EXPECT_EQ(read, f) << w.text();
    }
}

TEST(ReadValue, IntegersMustBeIntegerLiteralsInRange) {
    struct Case {
        const char* text;
        bool i32_ok;
        bool u64_ok;
    };
    // The spelling decides, not the value: 1000.0 and 1e3 are whole but refused. The limits are
    // tested on both sides, such as 2147483647 and 2147483648 for 32 bits, and 2^64 - 1 and 2^64
    // for the unsigned type. "-0" is zero and fits both.
    const Case cases[] = {
        {"420", true, true},
        {"-1", true, false},
        {"-0", true, true},
        {"1000.0", false, false},
        {"1e3", false, false},
        {"2147483647", true, true},
        {"2147483648", false, true},
        {"-2147483648", true, false},
        {"-2147483649", false, false},
        {"18446744073709551615", false, true},
        {"18446744073709551616", false, false},
        {"-9223372036854775809", false, false},
        {"123456789012345678901234567890", false, false},
        {"1e400", false, false},
        {"\"5\"", false, false},
        {"true", false, false},
        {"null", false, false},
    };
    for (const auto& c : cases) {
        const auto doc = parse_document(c.text);
        ASSERT_TRUE(doc) << c.text;
        std::int32_t i = 0;
        std::uint64_t u = 0;
        EXPECT_EQ(read_value(*doc, i), c.i32_ok) << c.text;
        EXPECT_EQ(read_value(*doc, u), c.u64_ok) << c.text;
    }
}

TEST(ReadValue, FloatsTakeAnyNumberRoundedOnceToTheNearestFloat) {
    struct Case {
        std::string text;
        float value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    // Digits and exponent have to be weighed together: 400 zeros after the point and then 1e350
    // make 1e-51, which is zero despite the large positive exponent, while 0.00001e400 is 1e395
    // and still infinite. Exponents too long for an integer must not wrap round.
    const Case cases[] = {
        {"18", 18.0f},
        {"0.6", 0.6f},
        {"-0", -0.0f},
        // Just above the midpoint between 16 and the next float; as a double it would be the midpoint itself,
        // which rounds to the even 16.
        {"16.000000953674317", 16.0000019073486328125f},
        {"3.4028235677973366e38", max},
        {"340282356779733661637539395458142568447", max},
        // The midpoint between the largest float and 2^128 rounds to the even side, which is infinity.
        {"340282356779733661637539395458142568448", inf},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e400", inf},
        {"-1e400", -inf},
        {"0.00001e400", inf},
        {"1" + std::string(400, '0'), inf},
        {"1e99999999999999999999999", inf},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
        {"1e-50", 0.0f},
        {"-1e-400", -0.0f},
        {"0." + std::string(400, '0') + "1e350", 0.0f},
        {"1e-99999999999999999999999", 0.0f},
    };
    for (const auto& c : cases) {
        const auto doc = parse_document(c.text);
        ASSERT_TRUE(doc) << c.text;
        // Starts at a value that no case expects, so a read that reports success without storing
        // anything is noticed.
        float f = -1.0f;
        ASSERT_TRUE(read_value(*doc, f)) << c.text;
        EXPECT_EQ(f, c.value) << c.text;
        // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(f), std::signbit(c.value)) << c.text;
    }
    for (const char* text : {"\"18\"", "null", "[]", "true"}) {
        float f = -1.0f;
        EXPECT_FALSE(read_value(*parse_document(text), f)) << text;
    }
}

TEST(ReadValue, ListsHoldOnlyElementsOfTheirType) {
    std::vector<std::string> list{"kept"};
    // A successful read replaces the list; "kept" must be gone, not followed by the new elements.
    EXPECT_TRUE(read_value(*parse_document(R"(["a", "b"])"), list));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    // One element of the wrong type refuses the whole list, and a lone string is not taken as a
    // list of one.
    EXPECT_FALSE(read_value(*parse_document(R"(["a", 1])"), list));
    EXPECT_FALSE(read_value(*parse_document(R"("a")"), list));
    EXPECT_FALSE(read_value(*parse_document("null"), list));
}

}  // namespace
}  // namespace vc::jsonio
