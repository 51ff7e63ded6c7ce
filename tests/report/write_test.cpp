// The three writers over small hand-made documents: escaping, quoting, alignment, empty answers.
#include "report/write.h"

#include <gtest/gtest.h>

#include "report/screens.h"

namespace warpnav {
namespace {

Document sample() {
  Document d;
  d.game = "kesrun";
  d.sectors = 1000;
  d.kind = "demo";
  d.query = Record{{"from", 1}, {"word", "BBS"}};
  d.results = {
      Record{{"sector", 5}, {"path", numberlist(std::vector<int>{1, 2, 5})}, {"class", nullptr}},
      Record{{"sector", 12345}, {"path", List{}}, {"class", 3}},
  };
  return d;
}

TEST(ReportWriteTest, JsonDocumentHasTheFiveMembersAndOneResultALine) {
  EXPECT_EQ(
      writejson(sample()),
      "{\"game\": \"kesrun\", \"sectors\": 1000, \"kind\": \"demo\", \"query\": {\"from\": 1, "
      "\"word\": \"BBS\"}, \"results\": [\n"
      "  {\"sector\": 5, \"path\": [1, 2, 5], \"class\": null},\n"
      "  {\"sector\": 12345, \"path\": [], \"class\": 3}\n"
      "]}\n");
  Document empty = sample();
  empty.results.clear();
  EXPECT_NE(writejson(empty).find("\"results\": []}\n"), std::string::npos);
}

TEST(ReportWriteTest, JsonEscapesQuotesBackslashesAndControlBytes) {
  Document d = sample();
  // A note as its reader keeps it (code page 437: 0xAF is », 0x01 a control byte), and a pair.
  d.results = {Record{{"text", cp437value("a \"b\" \\ c\x01\t\n\xAF")},
                      {"pairs", List{List{1, 2}, List{3, 4}}},
                      {"flag", true},
                      {"port", Record{{"buys", false}}}}};
  const std::string json = writejson(d);
  EXPECT_NE(json.find(R"({"text": "a \"b\" \\ c\u0001\u0009\u000a»", "pairs": [[1, 2], [3, 4)"
                      R"(]], "flag": true, "port": {"buys": false}})"),
            std::string::npos)
      << json;
  // Our own reader takes the document back with the same text.
  Value doc;
  std::string error;
  ASSERT_TRUE(test::parsejson(json, doc, error)) << error;
  EXPECT_EQ(test::text(test::at(test::results(doc)[0], "text")), "a \"b\" \\ c\x01\t\n»");
}

TEST(ReportWriteTest, CsvQuotesOnlyTheFieldsThatNeedIt) {
  Document d = sample();
  d.columns = {"sector", "text", "path", "port.class"};
  d.results = {
      Record{{"sector", 1}, {"text", "plain"}, {"path", numberlist(std::vector<int>{1, 2})}},
      Record{{"sector", 2}, {"text", "a,b"}, {"port", Record{{"class", 4}}}},
      Record{{"sector", 3}, {"text", "say \"hi\""}, {"path", List{List{1, 2}, List{3, 4}}}},
      Record{{"sector", 4}, {"text", "two\r\nlines"}},
  };
  EXPECT_EQ(writecsv(d),
            "sector,text,path,port.class\r\n"
            "1,plain,1 2,\r\n"
            "2,\"a,b\",,4\r\n"
            "3,\"say \"\"hi\"\"\",\"1,2 3,4\",\r\n"
            "4,\"two\r\nlines\",,\r\n");
}

TEST(ReportWriteTest, TextAlignsNumbersRightAndWordsLeft) {
  Document d = sample();
  d.columns = {"sector", "path", "class", "note"};
  d.results = {
      Record{{"sector", 5},
             {"path", numberlist(std::vector<int>{1, 2, 5})},
             {"class", nullptr},
             {"note", cp437value("\xAF here")}},
      Record{{"sector", 12345}, {"path", List{}}, {"class", 3}, {"note", "a\nb"}},
  };
  EXPECT_EQ(writetext(d),
            "sector  path   class  note\n"
            "     5  1 2 5         » here\n"
            " 12345             3  a b\n");
  // A column empty in every result is left out of the text, never out of the CSV.
  d.columns.push_back("missing");
  d.results[0].push_back(Field{"missing", nullptr});
  EXPECT_EQ(writetext(d),
            "sector  path   class  note\n"
            "     5  1 2 5         » here\n"
            " 12345             3  a b\n");
  EXPECT_TRUE(writecsv(d).starts_with("sector,path,class,note,missing\r\n"));
  d.results.clear();
  EXPECT_EQ(writetext(d), "sector  path  class  note  missing\n");
  EXPECT_EQ(writecsv(d), "sector,path,class,note,missing\r\n");
}

}  // namespace
}  // namespace warpnav
