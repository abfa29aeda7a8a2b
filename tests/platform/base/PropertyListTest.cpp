/*
 * Tests the property-list reader: parse() turns XML text into a tree of PlistValue nodes, or gives
 * nothing and fills the error string, and readFile() does the same for a file on disk. The first
 * test walks every value kind through the tree's accessors. The second checks that each malformed
 * document is refused with a reason. The third checks that a missing file's error names that file.
 */
#include "platform/base/PropertyList.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestEnvironment.h"

namespace {

using base::PlistValue;
using base::PropertyList;

// One document holding every kind. It adds a comment between entries, named and numeric character
// references, a CDATA section, a self-closed empty string, base64 split over indented lines, and
// empty nested containers.
constexpr const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <!-- a comment between entries -->
  <key>name</key><string>a &lt;b&gt; &amp; &#x4E2D;&#25991; <![CDATA[<raw>]]></string>
  <key>empty</key><string/>
  <key>count</key><integer>-42</integer>
  <key>big</key><integer>9223372036854775807</integer>
  <key>ratio</key><real>2.5</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>bytes</key><data>
    SGVs
    bG8=
  </data>
  <key>when</key><date>2026-12-12T14:18:14Z</date>
  <key>list</key><array><integer>1</integer><string>2</string><array/><dict/></array>
</dict>
</plist>
)";

TEST(PropertyListTest, ReadsEveryKind) {
  std::string error;
  auto plist = PropertyList::parse(kDocument, &error);
  // On failure the parser's reason is shown in the test output.
  ASSERT_TRUE(plist) << error;
  ASSERT_TRUE(plist->isDict());
  EXPECT_EQ(*plist->find("name")->string(), "a <b> & 中文 <raw>");
  EXPECT_EQ(*plist->find("empty")->string(), "");
  EXPECT_EQ(plist->find("count")->storage(), PlistValue::Storage(std::int64_t{-42}));
  // INT64_MAX is the largest integer accepted; one more is among the refused cases below.
  EXPECT_EQ(plist->find("big")->integerValue(), INT64_MAX);
  EXPECT_EQ(plist->find("ratio")->storage(), PlistValue::Storage(2.5));
  EXPECT_EQ(plist->find("yes")->storage(), PlistValue::Storage(true));
  EXPECT_EQ(plist->find("no")->storage(), PlistValue::Storage(false));
  // The whitespace and line break inside the data element are skipped before decoding, as the
  // expected bytes show.
  EXPECT_EQ(*plist->find("bytes")->data(), (PlistValue::Data{'H', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(plist->find("when")->storage(), PlistValue::Storage(PlistValue::Date{1797085094}));
  const auto& list = *plist->find("list")->array();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].intValue(), 1);
  EXPECT_EQ(list[1].intValue(), 2);  // numeric text reads as a number
  EXPECT_TRUE(list[2].isArray() && list[2].array()->empty());
  EXPECT_TRUE(list[3].isDict() && list[3].dict()->empty());
  // An absent key gives a null pointer rather than a value.
  EXPECT_EQ(plist->find("missing"), nullptr);
}

TEST(PropertyListTest, RefusesMalformedDocuments) {
  // Each text must fail and must also leave a non-empty reason, including the empty document.
  const char* cases[] = {
      "",
      "<plist><dict><key>a</key></dict></plist>",                   // key without value
      "<plist><dict><string>a</string></dict></plist>",             // value without key
      "<plist><integer>12x</integer></plist>",
      "<plist><integer>9223372036854775808</integer></plist>",      // out of range
      "<plist><real>abc</real></plist>",
      "<plist><data>@@@@</data></plist>",
      "<plist><date>2026-12-12</date></plist>",
      "<plist><true>x</true></plist>",
      "<plist><string>a &bogus; b</string></plist>",
      "<plist><array><string>a</string></plist>",                   // unclosed array
      "<plist><string>a</string></plist><string>b</string>",        // trailing element
      "<plist><color>red</color></plist>",
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(PropertyList::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// The fixture gives a scratch home() folder for files.
class PropertyListFileTest : public testsupport::AppTest {};

TEST_F(PropertyListFileTest, ReadsAFileAndReportsAMissingOne) {
  auto file = home() / "table.plist";
  // The temporary stream is flushed and closed at the end of this statement, so the file is whole
  // before readFile runs.
  std::ofstream(file) << "<plist version=\"1.0\"><dict><key>share</key><integer>6</integer></dict></plist>";
  auto plist = PropertyList::readFile(file);
  ASSERT_TRUE(plist);
  EXPECT_EQ(plist->find("share")->intValue(), 6);

  std::string error;
  EXPECT_FALSE(PropertyList::readFile(home() / "absent.plist", &error));
  // The error carries the path it failed on.
  EXPECT_NE(error.find("absent.plist"), std::string::npos);
}

}  // namespace
