#include <gtest/gtest.h>

#include <string>

#include "cli/json.h"

// One document, printed pretty and on one line: a broken object's members
// and a broken array's items a line each, indented by their depth; an
// object or array not broken, and everything on one line, with a space
// after each comma; a string's line break stays escaped, whatever the layout.
TEST(Json, PrettyOrOnOneLineFromTheSameMembers)
{
    const JsonValue document = json_object(
        {
            {"file", json_written(json_string("a\nb.sav"))},
            {"rate",
             json_object({{"percent", json_written("\"57.94\"")}, {"total", json_written("214")}})},
            {"slots", json_array({json_object({{"slot", json_written("0")}}),
                                  json_object({{"slot", json_written("1")}})},
                                 true)},
            {"none", json_array({}, true)},
            {"empty", json_object({}, true)},
        },
        true);
    EXPECT_EQ(json_text(document, JsonLayout::pretty),
              "{\n"
              "  \"file\": \"a\\u000ab.sav\",\n"
              "  \"rate\": {\"percent\": \"57.94\", \"total\": 214},\n"
              "  \"slots\": [\n"
              "    {\"slot\": 0},\n"
              "    {\"slot\": 1}\n"
              "  ],\n"
              "  \"none\": [],\n"
              "  \"empty\": {}\n"
              "}");
    EXPECT_EQ(json_text(document, JsonLayout::one_line),
              "{\"file\": \"a\\u000ab.sav\", \"rate\": {\"percent\": \"57.94\", \"total\": 214}, "
              "\"slots\": [{\"slot\": 0}, {\"slot\": 1}], \"none\": [], \"empty\": {}}");
    EXPECT_EQ(json_document(json_array({}), JsonLayout::pretty), "[]\n");
    // A value put into a document a level in is indented as its member.
    EXPECT_EQ(json_text(json_object({{"slots", json_array({json_written("0")}, true)}}, true),
                        JsonLayout::pretty, 1),
              "{\n    \"slots\": [\n      0\n    ]\n  }");
}

// Strings: quotes, backslashes and control characters escaped, bytes that
// are not UTF-8 replaced one U+FFFD per bad part.
TEST(Json, StringsEscapeAndRepair)
{
    struct Case {
        std::string text;
        const char* json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {std::string("tab\there\x01", 9), "\"tab\\u0009here\\u0001\""},
        {"\xE5\x8B\x9D", "\"\xE5\x8B\x9D\""},
        {"\xFF"
         "a\xE5\x8B",
         "\"\xEF\xBF\xBD"
         "a\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json_string(c.text), c.json);
    }
}
