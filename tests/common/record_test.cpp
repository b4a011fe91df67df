/*
 * Checks the JSON writer and reader that ZK_RECORD and ZK_RECORD_DERIVED give to plain structs.
 * The sample records build on each other: Request inherits Token, which inherits Base, and it
 * holds nested records, lists and an enum, so one type exercises most conversions. Tests write
 * with ToJson or ToJsonValue, read with FromJson, or chain the two to compare a value with its
 * copy. The parameterised suite feeds bad text to the same reader and expects an error that names
 * the path to the field.
 */
#include "common/record.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zk::test_records {

struct Base {
    std::string salt;
};
ZK_RECORD(Base, salt)

struct Token : Base {
    std::string jwt;
};
ZK_RECORD_DERIVED(Token, Base, jwt)

struct Level {
    int id = 0;
    int version = 0;
};
ZK_RECORD(Level, id, version)

enum class Status { Rejected = -1, Ok = 1 };

struct Row {
    std::string _id;
    int order = 0;
};
ZK_RECORD(Row, _id, order)

// Declared in an order that is not alphabetical, with a default that is not zero, to catch sorting writers.
struct Request : Token {
    Level level;
    int participants = 4;
    bool flag = false;
    float rate = 0;
    double ratio = 0;
    // Starts with one element so that a missing key (list stays {0}), an empty list and an
    // appended list give three different results.
    std::vector<int> ids{0};
    std::vector<Row> rows;
    std::vector<std::vector<std::string>> grid;
    Status status = Status::Ok;
    // An 8-bit integer is a character type in C++, so this field shows that it travels as a number
    // and is limited to -128..127.
    std::int8_t small = 0;
    std::uint32_t big = 0;
};
ZK_RECORD_DERIVED(Request, Token, level, participants, flag, rate, ratio, ids, rows, grid, status, small, big)

struct Empty {};
ZK_RECORD(Empty)

}  // namespace zk::test_records

namespace zk {
namespace {

using namespace test_records;

TEST(Record, WritesEveryFieldInDeclarationOrderInheritedFirst) {
    // A whole-text comparison fixes key order, spacing and number form together: a zero float
    // prints as 0.0, and the enum prints as its underlying number, 1 for Ok.
    EXPECT_EQ(ToJson(Request{}),
              R"({"salt":"","jwt":"","level":{"id":0,"version":0},"participants":4,"flag":false,"rate":0.0,)"
              R"("ratio":0.0,"ids":[0],"rows":[],"grid":[],"status":1,"small":0,"big":0})");
    EXPECT_EQ(ToJson(Empty{}), "{}");
    Token token;
    token.salt = "12";
    token.jwt = "abc";
    EXPECT_EQ(ToJson(token), R"({"salt":"12","jwt":"abc"})");
}

TEST(Record, FloatsAreWrittenAsTheirShortestText) {
    Request request;
    // 0.1f has no exact binary form; widened to double and printed it would read
    // 0.10000000149011612, so the writer has to shorten it as a float.
    request.rate = 0.1f;
    request.ratio = 0.25;
    auto value = ToJsonValue(request);
    EXPECT_EQ(value["rate"].dump(), "0.1");
    EXPECT_EQ(value["ratio"].dump(), "0.25");
}

TEST(Record, RoundTripsNestedValuesAndEscapes) {
    Request request;
    // Mixes characters that JSON must escape with a two-byte and a four-byte UTF-8 sequence.
    request.salt = "quote \" backslash \\ newline \n unicode \xC3\xA9 \xF0\x9F\x9A\x97";
    request.level = {3, 7};
    request.ids = {5, -2, 2147483647};
    request.rows = {{"a", 1}, {"b", 2}};
    // The empty middle row must keep its place, or the rows after it would shift.
    request.grid = {{"x"}, {}, {"y", "z"}};
    request.status = Status::Rejected;
    // Above the int maximum of 2147483647, so a path through a signed 32-bit value would change
    // it.
    request.big = 4000000000u;
    request.small = -128;
    Request back;
    std::string error;
    ASSERT_TRUE(FromJson(ToJson(request), back, &error)) << error;
    EXPECT_EQ(back.salt, request.salt);
    EXPECT_EQ(back.level.id, 3);
    EXPECT_EQ(back.level.version, 7);
    EXPECT_EQ(back.ids, request.ids);
    // Stops the test here on a wrong size, because the next lines index element 1.
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[1]._id, "b");
    EXPECT_EQ(back.rows[1].order, 2);
    EXPECT_EQ(back.grid, request.grid);
    EXPECT_EQ(back.status, Status::Rejected);
    EXPECT_EQ(back.big, 4000000000u);
    EXPECT_EQ(back.small, -128);
}

TEST(Record, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Request read;
    read.participants = 99;  // the caller's value is not a default: reading starts from a fresh record
    // Three ways to leave a default in place: salt is absent, level.version is absent inside a
    // nested object that is present, and flag is null, which counts as absent and not as a wrong
    // type.
    ASSERT_TRUE(FromJson(R"({"jwt":"t","extra":{"deep":[1,2]},"level":{"id":2},"flag":null})", read));
    EXPECT_EQ(read.salt, "");
    EXPECT_EQ(read.jwt, "t");
    EXPECT_EQ(read.level.id, 2);
    EXPECT_EQ(read.level.version, 0);
    EXPECT_EQ(read.participants, 4);
    EXPECT_FALSE(read.flag);
    EXPECT_EQ(read.ids, std::vector<int>{0});

    // A list that is present replaces the default list; it is not appended to it.
    ASSERT_TRUE(FromJson(R"({"ids":[7,8]})", read));
    EXPECT_EQ(read.ids, (std::vector<int>{7, 8}));
    ASSERT_TRUE(FromJson(R"({"ids":[]})", read));
    EXPECT_TRUE(read.ids.empty());
}

TEST(Record, AcceptsIntegralNumbersWrittenAsDoubles) {
    Request read;
    // 8.0 has no fraction and fits an int, whereas 1.5 is refused in the cases further down.
    // 4294967295 is the largest value a 32-bit unsigned field can hold.
    ASSERT_TRUE(FromJson(R"({"participants":8.0,"rate":3,"ratio":-1e3,"big":4294967295})", read));
    EXPECT_EQ(read.participants, 8);
    EXPECT_FLOAT_EQ(read.rate, 3.0f);
    EXPECT_DOUBLE_EQ(read.ratio, -1000.0);
    EXPECT_EQ(read.big, 4294967295u);
}

struct BadCase {
    const char* text;
    const char* fieldInMessage;  // the message must name the field (empty: no field to name)
};

class RecordRejects : public testing::TestWithParam<BadCase> {};

TEST_P(RecordRejects, WithAMessageNamingTheFieldAndLeavesTheOutputAlone) {
    Request read;
    // No case supplies jwt, so a reader that copied its fresh record out before failing would
    // reset this to an empty string.
    read.jwt = "kept";
    std::string error;
    EXPECT_FALSE(FromJson(GetParam().text, read, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(GetParam().fieldInMessage), std::string::npos) << error;
    EXPECT_EQ(read.jwt, "kept");
    EXPECT_FALSE(FromJson(GetParam().text, read));  // no error sink: still no crash
}

// Numeric cases sit just past a limit: 2147483648 and -2147483649 for int, 128 for the 8-bit
// field, -1 for the unsigned one; 1e300 fits a double but not a float. Paths use zero-based
// indexes, so the number in [["a"],[1]] is reported as grid[1][0].
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordRejects,
    testing::Values(BadCase{"", ""}, BadCase{"not json", ""}, BadCase{R"({"salt":"x")", ""}, BadCase{"[1,2]", ""},
                    BadCase{"42", ""}, BadCase{R"("text")", ""}, BadCase{"null", ""}, BadCase{R"({"salt":5})", "salt"},
                    BadCase{R"({"flag":1})", "flag"}, BadCase{R"({"flag":"true"})", "flag"},
                    BadCase{R"({"participants":"4"})", "participants"},
                    BadCase{R"({"participants":1.5})", "participants"},
                    BadCase{R"({"participants":2147483648})", "participants"},
                    BadCase{R"({"participants":-2147483649})", "participants"},
                    BadCase{R"({"participants":1e300})", "participants"}, BadCase{R"({"small":128})", "small"},
                    BadCase{R"({"big":-1})", "big"}, BadCase{R"({"rate":1e300})", "rate"},
                    BadCase{R"({"rate":"fast"})", "rate"}, BadCase{R"({"level":[1,2]})", "level"},
                    BadCase{R"({"level":{"id":"3"}})", "level.id"}, BadCase{R"({"ids":{"0":1}})", "ids"},
                    BadCase{R"({"ids":[1,"2"]})", "ids[1]"},
                    BadCase{R"({"rows":[{"order":1},{"_id":3}]})", "rows[1]._id"},
                    BadCase{R"({"grid":[["a"],[1]]})", "grid[1][0]"}, BadCase{R"({"status":"ok"})", "status"}));

TEST(Record, SurvivesHugeAndDeeplyNestedInput) {
    std::string deep(100000, '[');
    Request read;
    std::string error;
    EXPECT_FALSE(FromJson(deep, read, &error));

    // Balanced nesting under an unknown key is valid input, so it must be skipped without
    // exhausting the stack.
    std::string nested = R"({"extra":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
    EXPECT_TRUE(FromJson(nested, read, &error)) << error;

    std::string many = "{";
    for (int i = 0; i < 20000; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The known key comes after 20000 unknown ones, so finding it shows that the reader got
    // through them all.
    many += R"("jwt":"last"})";
    ASSERT_TRUE(FromJson(many, read, &error)) << error;
    EXPECT_EQ(read.jwt, "last");
}

TEST(Record, InvalidUtf8IsReplacedOnWriteInsteadOfThrowing) {
    Token token;
    // The literal is split because b is a hex digit: written together, \xFFb would be read as one
    // escape.
    token.jwt = std::string(
        "a\xFF"
        "b");
    std::string text;
    ASSERT_NO_THROW(text = ToJson(token));
    Token back;
    ASSERT_TRUE(FromJson(text, back));
    // EF BF BD is U+FFFD, the replacement character; the single bad byte becomes these three and
    // its neighbours stay.
    EXPECT_EQ(back.jwt,
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace zk
