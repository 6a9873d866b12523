#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/program_directory.h"
#include "cp932.h"

namespace {

struct GuardedFolder {
    char16_t folder[PROGRAM_FOLDER_SIZE];
    char16_t guard[16];
};

std::u16string folder_of(const std::u16string& command_line)
{
    GuardedFolder buffer;
    std::memset(&buffer, 0x7E, sizeof buffer);
    program_folder(command_line.c_str(), buffer.folder);
    for (const char16_t guard : buffer.guard) {
        EXPECT_EQ(guard, 0x7E7E) << "wrote past the folder buffer";
    }
    EXPECT_NE(std::char_traits<char16_t>::find(buffer.folder, PROGRAM_FOLDER_SIZE, u'\0'), nullptr);
    return buffer.folder;
}

struct Case {
    const char* what;
    std::u16string command_line;
    std::u16string folder;
};

// 表 in code page 932 is 0x95 0x5C, ソ 0x83 0x5C: names a byte walk could cut
// inside. In UTF-16 the traps are units whose low byte is a separator, quote,
// space or NUL: ぜ is U+305C, 夢 U+5922, 映 U+6620, the ideographic space
// U+3000.
const Case CASES[] = {
    {"plain", uR"(C:\Games\Tool\viewer.exe)", uR"(C:\Games\Tool)"},
    {"quoted", uR"("C:\Games\Tool\viewer.exe")", uR"(C:\Games\Tool)"},
    {"quoted with spaces and arguments", uR"("C:\Program Files\Tool\viewer.exe" -x "a\b")",
     uR"(C:\Program Files\Tool)"},
    {"unquoted ends at the first space", uR"(C:\Games\My Tool\viewer.exe)", uR"(C:\Games)"},
    {"unquoted space right after the root", uR"(C:\Program Files\viewer.exe)", uR"(C:\)"},
    {"forward slashes", u"C:/Games/Tool/viewer.exe", u"C:/Games/Tool"},
    {"mixed separators", uR"(C:\Games/Tool\viewer.exe)", u"C:\\Games/Tool"},
    {"0x5C code page byte stays inside its character", u"C:\\表\\viewer.exe", u"C:\\表"},
    {"0x5C code page byte is no separator", u"C:\\表viewer.exe", u"C:\\"},
    {"Japanese folders, quoted", u"\"C:\\ゲーム\\ソ表\\データ表.exe\" 引数", u"C:\\ゲーム\\ソ表"},
    {"low byte 0x5C is no separator", u"C:\\a\\ぜviewer.exe", u"C:\\a"},
    {"low byte 0x22 is no quote", u"C:\\a夢b\\viewer.exe", u"C:\\a夢b"},
    {"low byte 0x20 is no space", u"C:\\a映b\\viewer.exe", u"C:\\a映b"},
    {"ideographic space is no space and no end", u"C:\\My\u3000Tool\\viewer.exe",
     u"C:\\My\u3000Tool"},
    {"a folder outside the basic plane", u"C:\\\U0001F3AE\\viewer.exe", u"C:\\\U0001F3AE"},
    {"drive root keeps its separator", uR"(C:\viewer.exe)", uR"(C:\)"},
    {"quoted drive root", uR"("D:\viewer.exe" arg)", uR"(D:\)"},
    {"drive root with a slash", u"C:/viewer.exe", u"C:/"},
    {"a full-width drive letter is no drive", u"Ｃ:\\viewer.exe", u"Ｃ:"},
    {"root of the current drive", uR"(\viewer.exe)", uR"(\)"},
    {"network share", uR"(\\server\share\viewer.exe)", uR"(\\server\share)"},
    {"bare name", u"viewer.exe", u""},
    {"bare quoted name with arguments", uR"("viewer.exe" C:\x\y)", u""},
    {"drive-relative name", u"C:viewer.exe", u""},
    {"empty", u"", u""},
    {"empty quotes", uR"("")", u""},
    {"quote ends an unquoted path", uR"(C:\a\b"c\d.exe)", uR"(C:\a)"},
    {"a name ending in a Japanese character", u"C:\\a\\表", u"C:\\a"},
};

} // namespace

TEST(ProgramFolder, WalksTheFirstToken)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(folder_of(c.command_line), c.folder);
    }
}

// The rows above are about code page 932 names only if the system's tables
// spell them that way.
TEST(ProgramFolder, TrapNamesAreWhatTheirRowsSay)
{
    EXPECT_EQ(cp932_from_utf8("表"), "\x95\x5C");
    EXPECT_EQ(cp932_from_utf8("ソ"), "\x83\x5C");
    EXPECT_EQ(utf16_from_cp932("C:\\\x95\x5C\\viewer.exe"), u"C:\\表\\viewer.exe");
}

TEST(ProgramFolder, ConsidersOnlyThe260FirstUnits)
{
    const std::u16string first = u"C:\\" + std::u16string(150, u'a');
    const std::u16string long_path = first + u"\\" + std::u16string(200, u'b') + u"\\viewer.exe";
    EXPECT_EQ(folder_of(long_path), first);

    // A separator at unit 259 still counts; one at unit 260 does not.
    const std::u16string at_259 = u"C:\\" + std::u16string(256, u'c');
    EXPECT_EQ(folder_of(at_259 + u"\\x.exe"), at_259);
    EXPECT_EQ(folder_of(at_259 + u"d\\x.exe"), u"C:\\");

    // Units, not code page bytes: 256 Japanese characters are 512 bytes in
    // code page 932 and still a folder, with its separator at unit 259.
    const std::u16string japanese = u"\"C:\\" + std::u16string(256, u'表');
    EXPECT_EQ(folder_of(japanese + u"\\x.exe\""), japanese.substr(1));
    EXPECT_EQ(folder_of(japanese + u"表\\x.exe\""), u"C:\\");
}

TEST(ProgramFolder, NeverOverrunsWhateverTheUnits)
{
    const std::u16string many(400, u'表');
    EXPECT_EQ(folder_of(many), u"");
    EXPECT_EQ(folder_of(u"\"" + many), u"");
    EXPECT_EQ(folder_of(u"\\" + many), u"\\");
    EXPECT_EQ(folder_of(std::u16string(400, u'\\')), std::u16string(259, u'\\'));
}
