// TStringList: text, sorting, duplicates, objects and change events.
#include <gtest/gtest.h>

#include "ui/Strings.h"

namespace ui {
namespace {

TEST(StringList, TextJoinsWithCrLfAndSplitsAtAnyLineBreak) {
  struct Case {
    const char* Text;
    std::vector<std::string> Lines;
    const char* Joined;
  };
  // CR LF counts as one break, and a lone CR or LF as one too, so "c\r\n\r\nd" has a single empty
  // line between c and d. A break at the very end starts no further line, while Text ends every
  // line with CR LF, even when the input did not.
  const Case cases[] = {
      {"", {}, ""},
      {"one", {"one"}, "one\r\n"},
      {"one\r\ntwo\r\n", {"one", "two"}, "one\r\ntwo\r\n"},
      {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}, "a\r\nb\r\nc\r\n\r\nd\r\n"},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.Text);
    ASSERT_EQ(list.Count(), static_cast<int>(c.Lines.size())) << c.Text;
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Strings(i), c.Lines[static_cast<std::size_t>(i)]);
    EXPECT_EQ(list.Text(), c.Joined);
  }
}

TEST(StringList, SortedListPlacesAndHandlesDuplicates) {
  struct Case {
    TDuplicates Duplicates;
    int Count;
    bool Throws;
  };
  // "APPLE" equals "Apple" when case is ignored, so the fourth Add is dropped (3 lines), kept (4
  // lines) or refused with an exception that leaves the 3 lines in place.
  for (Case c : {Case{dupIgnore, 3, false}, Case{dupAccept, 4, false}, Case{dupError, 3, true}}) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Duplicates);
    list.Add("pear");
    list.Add("Apple");
    list.Add("fig");
    if (c.Throws) EXPECT_THROW(list.Add("APPLE"), EStringListError);
    else list.Add("APPLE");
    EXPECT_EQ(list.Count(), c.Count);
    // With dupAccept either spelling may come first, hence the comparison without case.
    EXPECT_EQ(CompareText(list.Strings(0), "apple"), 0);
    EXPECT_EQ(list.Strings(list.Count() - 1), "pear");
    // A sorted list chooses positions itself and refuses an explicit one.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  }
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive) {
  TStringList list;
  list.Add("Setup");
  EXPECT_EQ(list.IndexOf("SETUP"), 0);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("SETUP"), -1);
  EXPECT_EQ(list.IndexOf("Setup"), 0);
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
  TStringList list;
  TStringList a;
  TStringList b;
  // The list holds only the addresses of these locals and does not own them.
  list.AddObject("b", &b);
  list.AddObject("a", &a);
  // Sorting the existing lines moves the objects along: "a" with &a goes to index 0, "b" with &b
  // to index 1.
  list.SetSorted(true);
  EXPECT_EQ(list.Objects(0), &a);
  EXPECT_EQ(list.IndexOfObject(&b), 1);
  list.Delete(0);
  EXPECT_EQ(list.Objects(0), &b);
  EXPECT_THROW(list.Objects(1), EStringListError);
}

TEST(StringList, OnChangeFiresOnceAroundAnUpdate) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  list.Add("x");
  EXPECT_EQ(changes, 1);
  list.BeginUpdate();
  list.Add("y");
  list.Add("z");
  // Updates nest. The inner EndUpdate only lowers the depth; the outer one reports the two
  // additions and the deletion as a single change, taking the count from 1 to 2.
  list.BeginUpdate();
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  TStringList list;
  list.Add("plain");
  list.Add("with blank");
  list.Add("say \"hi\"");
  list.Add("");
  // A blank or a quote makes a line quoted, with inner quotes doubled. The empty line is written
  // as a pair of quotes so that it is still there after reading back.
  EXPECT_EQ(list.CommaText(), "plain,\"with blank\",\"say \"\"hi\"\"\",\"\"");
  TStringList back;
  back.SetCommaText(list.CommaText());
  EXPECT_EQ(back.Text(), list.Text());
}

}  // namespace
}  // namespace ui
