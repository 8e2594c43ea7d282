// The documents the client sends, printed and read by the TinyXML the Windows
// build links: built without TIXML_USE_STL (its own string class, so that no
// iostreams are linked into the exe). Every text must come out byte for byte
// as the std::string build prints it, a zero byte included.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "update/XmlText.h"

namespace zv {
namespace {

TEST(XmlTextWin32, TextsArePrintedAsTheStdStringBuildPrintsThem) {
  struct Case {
    const char* what;
    std::string text;
    const char* printed;
  };
  const Case cases[] = {
      {"plain", "Photo Tool", "<T>Photo Tool</T>"},
      {"markup characters", "x<y&z\"q'", "<T>x&lt;y&amp;z&quot;q&apos;</T>"},
      {"a byte of the code page", "\xfc", "<T>\xfc</T>"},
      {"a zero byte inside", std::string("a\0b", 3), "<T>a&#x00;b</T>"},
      {"empty", "", "<T></T>"},
  };
  for (const Case& c : cases) {
    TiXmlDocument document;
    AddTextElement(AddRootElement(document, "R"), "T", c.text);
    EXPECT_EQ(PrintDocument(document), std::string("<R>\n    ") + c.printed + "\n</R>\n") << c.what;
  }
}

TEST(XmlTextWin32, APrintedDocumentReadsBack) {
  TiXmlDocument document;
  TiXmlElement& root = AddRootElement(document, "QuickCheck");
  AddTextElement(root, "ProgramName", "Photo <Tool> & \xfc");
  AddEmptyElement(root, "SolvaneWorkerVersion");
  TiXmlDocument read;
  ASSERT_EQ(ParseDocument(PrintDocument(document), read), kDocumentRead);
  const TiXmlElement* name = read.RootElement()->FirstChildElement("ProgramName");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->GetText(), "Photo <Tool> & \xfc");
  EXPECT_NE(read.RootElement()->FirstChildElement("SolvaneWorkerVersion"), nullptr);
}

}  // namespace
}  // namespace zv
