// Parsing, lookup and byte-preserving edits of INI text, without touching files.
#include "platform/files/IniDocument.h"

#include <climits>
#include <gtest/gtest.h>

namespace telvara::profile {
namespace {

// One ParseInt row: the input text and the int it must give.
struct IntCase {
    const char* text;
    int expected;
};

// The rows pin the parse down. Leading spaces and tabs are skipped and one sign is taken. Decimal
// digits are read up to the first non-digit, and text with no digit gives 0. "0x1F" stops at the
// 'x' after a 0, and "+-5" has no digit after its single sign.
TEST(IniDocumentParseInt, ReadsLikeTheClassicIntegerReader)
{
    const IntCase cases[] = {
        {"42", 42},
        {"  42", 42},
        {"\t7", 7},
        {"+7", 7},
        {"-13", -13},
        {"12abc", 12},
        {"1 2", 1},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-5", 0},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Out of range: saturated, never wrapped into a negative or random size.
        {"2147483648", INT_MAX},
        {"4294967296", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
    };
    // The text is quoted in the message, so a failing empty or blank input stays visible.
    for (const auto& c : cases)
        EXPECT_EQ(IniDocument::ParseInt(c.text), c.expected) << "text: \"" << c.text << "\"";
}

// One fixture with the shapes a hand-edited file takes.
const char* const kFixture = "; leading comment\n"
                             "orphan=before any section\n"
                             "[Setting]\n"
                             "winWidth=1024\n"
                             "  WinHeight  =   768  \n"
                             "\tdefaultSkin\t=\tred\\\t\n"
                             "empty=\n"
                             "blanks=   \n"
                             "query=a=b=c\n"
                             "quoted=\"kept as is\"\n"
                             "inner=two  words\n"
                             "# not=a key\n"
                             "; neither=is this\n"
                             "no equals sign here\n"
                             "dup=first\n"
                             "dup=second\n"
                             "[ Other ]\n"
                             "winWidth=1\n"
                             "[setting]\n"
                             "onlyInSecondCopy=x\n"
                             "[Unclosed\n"
                             "k=v\n"
                             "[Last]\n"
                             "final=no newline";

// One lookup: the section and key asked for, and the value expected.
struct LookupCase {
    const char* section;
    const char* key;
    const char* expected; // nullptr: absent
};

// Names match in any case. Header names are trimmed, so "[ Other ]" answers to "Other", but the
// requested name is not, so "Setting " finds nothing. Blanks and tabs around a value are trimmed,
// while inner blanks, quotes, a backslash and further '=' signs stay. Of duplicate keys the first
// wins. "[Unclosed" still opens a section named Unclosed.
TEST(IniDocumentFind, LooksUpSectionsAndKeysAsTheProfileFunctionsDo)
{
    const IniDocument document(kFixture);
    const LookupCase cases[] = {
        {"Setting", "winWidth", "1024"},
        {"SETTING", "WINWIDTH", "1024"},
        {"setting", "winheight", "768"},
        {"Setting", "defaultSkin", "red\\"},
        {"Setting", "empty", ""},
        {"Setting", "blanks", ""},
        {"Setting", "query", "a=b=c"},
        {"Setting", "quoted", "\"kept as is\""},
        {"Setting", "inner", "two  words"},
        {"Setting", "dup", "first"},
        {"Other", "winWidth", "1"},
        {"Unclosed", "k", "v"},
        {"Last", "final", "no newline"},
        // Absent: comments, lines without "=", keys before any section, later copies of a section.
        {"Setting", "# not", nullptr},
        {"Setting", "; neither", nullptr},
        {"Setting", "no equals sign here", nullptr},
        {"Setting", "orphan", nullptr},
        {"", "orphan", nullptr},
        {"Setting", "onlyInSecondCopy", nullptr},
        {"Setting", "missing", nullptr},
        {"Missing", "winWidth", nullptr},
        {"Setting ", "winWidth", nullptr},
    };
    // A null expected value means the lookup must find nothing; otherwise the value must be there
    // and equal.
    for (const auto& c : cases) {
        auto value = document.Find(c.section, c.key);
        if (c.expected) {
            ASSERT_TRUE(value.has_value()) << c.section << "/" << c.key;
            EXPECT_EQ(*value, c.expected) << c.section << "/" << c.key;
        } else {
            // value_or puts whatever was wrongly found into the message.
            EXPECT_FALSE(value.has_value()) << c.section << "/" << c.key << " gave " << value.value_or("");
        }
    }
}

// Only a '\r' directly before '\n' is removed, so "in\rside" keeps its inner carriage return. The
// "y" row shows the blank before "\r\n" is trimmed as well, leaving "two words".
TEST(IniDocumentFind, DropsTheCarriageReturnOfCrlfLinesOnly)
{
    const IniDocument document("[A]\r\nx=1\r\ny = two words \r\nz=in\rside\r\n");
    EXPECT_EQ(document.Find("A", "x").value_or("?"), "1");
    EXPECT_EQ(document.Find("A", "y").value_or("?"), "two words");
    EXPECT_EQ(document.Find("A", "z").value_or("?"), "in\rside");
}

TEST(IniDocumentFind, SkipsAUtf8ByteOrderMark)
{
    // The three byte-order-mark bytes come before the first header. GetInt returns 900 rather than
    // the default 800 only if they are skipped and "[Setting]" is seen as a header.
    const IniDocument document("\xEF\xBB\xBF[Setting]\nwinWidth=900\n");
    EXPECT_EQ(document.GetInt("Setting", "winWidth", 800), 900);
}

// The default applies only to an absent key. A present empty value comes back empty. GetInt on an
// empty or non-numeric value gives ParseInt's 0, not the default.
TEST(IniDocumentGet, DefaultOnlyWhenTheKeyIsAbsent)
{
    const IniDocument document("[S]\nempty=\nword=abc\nnumber=12\n");
    EXPECT_EQ(document.GetString("S", "empty", "fallback"), "");
    EXPECT_EQ(document.GetString("S", "absent", "fallback"), "fallback");
    EXPECT_EQ(document.GetInt("S", "number", 5), 12);
    EXPECT_EQ(document.GetInt("S", "word", 5), 0);
    EXPECT_EQ(document.GetInt("S", "empty", 5), 0);
    EXPECT_EQ(document.GetInt("S", "absent", 5), 5);
    // A default-constructed document holds no text, so every lookup falls back to its default.
    EXPECT_EQ(IniDocument().GetInt("S", "number", -3), -3);
}

// GetString acts like a buffer of the given size and keeps at most size minus one bytes. Its
// default size keeps 259 bytes, so 300 x's come back as 259 and a value of exactly 259 bytes comes
// back whole.
TEST(IniDocumentGet, KeepsAtMostBufferSizeMinusOneBytes)
{
    const std::string longValue(300, 'x');
    const std::string exact(259, 'y');
    // "é" is two bytes in UTF-8; the cut falls between them, on a byte boundary.
    const std::string accented = std::string(258, 'z') + "\xC3\xA9";
    const IniDocument document("[S]\nlong=" + longValue + "\nexact=" + exact + "\naccented=" + accented + "\n");

    EXPECT_EQ(document.GetString("S", "long", ""), std::string(259, 'x'));
    EXPECT_EQ(document.GetString("S", "exact", ""), exact);
    // 258 z's plus the two bytes of "é" make 260. The cut at 259 keeps only the first of the two,
    // leaving an incomplete UTF-8 sequence.
    EXPECT_EQ(document.GetString("S", "accented", ""), std::string(258, 'z') + "\xC3");
    // Size 5 keeps 4 bytes, and sizes 1 and 0 keep none. The limit applies to the default too:
    // "default" with size 4 gives "def".
    EXPECT_EQ(document.GetString("S", "long", "", 5), "xxxx");
    EXPECT_EQ(document.GetString("S", "long", "", 1), "");
    EXPECT_EQ(document.GetString("S", "long", "", 0), "");
    EXPECT_EQ(document.GetString("S", "absent", "default", 4), "def");
}

// One edit: a label for failure messages, the text before, the Set arguments and the exact text
// after.
struct EditCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// A replacement keeps the line up to the blank after '=', as in "  k = new". It drops the rest,
// including a trailing "; x" and trailing blanks. A new key goes right after the section's last
// key line, or after its header, ahead of comments and blank lines. A new section is appended at
// the end, after adding a newline if the text lacks one. Added lines reuse the file's CRLF or LF
// ending. Only the first duplicate section or key changes.
TEST(IniDocumentSet, ChangesOnlyWhatItMust)
{
    const EditCase cases[] = {
        {"new file", "", "S", "k", "v", "[S]\nk=v\n"},
        {"replace keeps the rest byte for byte", "; c\n\n[S]\n  k = old ; x\n# c2\nother=1\njunk line\n[T]\nk=t\n", "S",
         "k", "new", "; c\n\n[S]\n  k = new\n# c2\nother=1\njunk line\n[T]\nk=t\n"},
        {"names match in any case", "[setting]\nWINWIDTH=1\n", "Setting", "winWidth", "2", "[setting]\nWINWIDTH=2\n"},
        {"replace with empty", "[S]\nk=old\n", "S", "k", "", "[S]\nk=\n"},
        {"replace an empty value", "[S]\nk=\nz=1\n", "S", "k", "v", "[S]\nk=v\nz=1\n"},
        {"trailing blanks of the old value go", "[S]\nk=old   \n", "S", "k", "v", "[S]\nk=v\n"},
        {"missing key goes after the last key line", "[A]\nx=1\n; tail\n\n[B]\ny=2\n", "A", "z", "3",
         "[A]\nx=1\nz=3\n; tail\n\n[B]\ny=2\n"},
        {"section without keys", "[A]\n; only a comment\n[B]\n", "A", "k", "v", "[A]\nk=v\n; only a comment\n[B]\n"},
        {"header at the end without newline", "[A]", "A", "k", "v", "[A]\nk=v\n"},
        {"key line at the end without newline", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"missing section, file without final newline", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        {"missing section after a final newline", "[A]\nx=1\n\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"CRLF file: replace", "[A]\r\nx=1\r\n", "A", "x", "9", "[A]\r\nx=9\r\n"},
        {"CRLF file: new key", "[A]\r\nx=1\r\n; c\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n; c\r\n"},
        {"CRLF file: new section", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"first of duplicate sections", "[A]\nx=1\n[A]\nx=2\n", "A", "x", "3", "[A]\nx=3\n[A]\nx=2\n"},
        {"first of duplicate keys", "[A]\nx=1\nx=2\n", "A", "x", "3", "[A]\nx=3\nx=2\n"},
        {"key before any section is not the section's", "x=0\n[A]\n", "A", "x", "1", "x=0\n[A]\nx=1\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"},
    };
    // Each row also reads the value back with Find, so Set and Find must agree on which line holds
    // a key.
    for (const auto& c : cases) {
        IniDocument document(c.before);
        ASSERT_TRUE(document.Set(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(document.Text(), c.after) << c.name;
        EXPECT_EQ(document.Find(c.section, c.key).value_or("<absent>"), c.value) << c.name;
    }
}

// These values come back byte for byte: empty, quoted, with ';', '=', a backslash, raw non-ASCII
// bytes, 259 bytes, or shaped like a header. Find does not cut at GetString's limit.
TEST(IniDocumentSet, ValuesReadBackUnchanged)
{
    const std::string values[] = {
        "",
        "plain",
        "two  inner  blanks",
        "\"quotes\"",
        "back\\slash",
        "semi;colon",
        "=eq=uals=",
        "\xE4\xB8\xAD\xE6\x96\x87",
        "\xB2\xE2\xCA\xD4",
        std::string(259, 'v'),
        "[not a header]",
    };
    // One document serves the whole loop, so each Set after the first replaces the value the
    // previous one wrote, and "first" must never be disturbed.
    IniDocument document("; keep\n[S]\nfirst=1\n");
    for (const auto& value : values) {
        ASSERT_TRUE(document.Set("S", "k", value));
        EXPECT_EQ(document.Find("S", "k").value_or("<absent>"), value);
        EXPECT_EQ(document.Find("S", "first").value_or("<absent>"), "1");
    }
}

// Set refuses values with a line break or a NUL byte. It refuses keys that are empty, start with a
// blank, '[', ';' or '#', or hold '=' or a newline. It refuses sections that are empty, start with
// a blank, or hold ']' or a newline.
TEST(IniDocumentSet, RefusesWhatWouldAddLinesOrNeverReadBack)
{
    struct Refusal {
        std::string section;
        std::string key;
        std::string value;
    };
    const Refusal cases[] = {
        {"S", "k", "line\nbreak"},
        {"S", "k", "line\rbreak"},
        {"S", "k", "injected\n[S]\nautoLogin=1"},
        {"S", "k", std::string("zero\0byte", 9)},
        {"S", "a=b", "v"},
        {"S", "[k", "v"},
        {"S", ";k", "v"},
        {"S", "#k", "v"},
        {"S", "", "v"},
        {"S", " k", "v"},
        {"S", "k\n", "v"},
        {"", "k", "v"},
        {"S]", "k", "v"},
        {"S\nT", "k", "v"},
        {" S", "k", "v"},
    };
    // Each row starts from this text and must end with it unchanged, so a refused Set may not
    // write anything partway.
    const std::string before = "[S]\nk=old\n";
    for (const auto& c : cases) {
        IniDocument document(before);
        EXPECT_FALSE(document.Set(c.section, c.key, c.value))
            << "section \"" << c.section << "\" key \"" << c.key << "\"";
        EXPECT_EQ(document.Text(), before);
    }
}

} // namespace
} // namespace telvara::profile
