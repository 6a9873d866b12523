#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/program_directory.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Code page 932's lead bytes.
bool cp932_lead_byte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

#ifdef _WIN32
bool system_lead_byte(unsigned char byte)
{
    return IsDBCSLeadByte(byte) != FALSE;
}
#endif

struct GuardedFolder {
    char folder[PROGRAM_FOLDER_SIZE];
    char guard[16];
};

std::string folder_of(const std::string& command_line, LeadByteTest is_lead_byte)
{
    GuardedFolder buffer;
    std::memset(&buffer, 0x7E, sizeof buffer);
    program_folder(command_line.c_str(), is_lead_byte, buffer.folder);
    for (const char guard : buffer.guard) {
        EXPECT_EQ(guard, 0x7E) << "wrote past the folder buffer";
    }
    EXPECT_NE(std::memchr(buffer.folder, '\0', sizeof buffer.folder), nullptr);
    return buffer.folder;
}

struct Case {
    const char* what;
    std::string command_line;
    std::string folder;
};

// 表 in code page 932 is 0x95 0x5C: its second byte is the backslash byte.
const std::string OMOTE = "\x95\x5C";

const Case CASES[] = {
    {"plain", R"(C:\Games\Tool\viewer.exe)", R"(C:\Games\Tool)"},
    {"quoted", R"("C:\Games\Tool\viewer.exe")", R"(C:\Games\Tool)"},
    {"quoted with spaces and arguments", R"("C:\Program Files\Tool\viewer.exe" -x "a\b")",
     R"(C:\Program Files\Tool)"},
    {"unquoted ends at the first space", R"(C:\Games\My Tool\viewer.exe)", R"(C:\Games)"},
    {"unquoted space right after the root", R"(C:\Program Files\viewer.exe)", R"(C:\)"},
    {"forward slashes", "C:/Games/Tool/viewer.exe", "C:/Games/Tool"},
    {"mixed separators", R"(C:\Games/Tool\viewer.exe)", "C:\\Games/Tool"},
    {"0x5C second byte stays inside its character", "C:\\" + OMOTE + "\\viewer.exe",
     "C:\\" + OMOTE},
    {"0x5C second byte is no separator", "C:\\" + OMOTE + "viewer.exe", "C:\\"},
    {"drive root keeps its separator", R"(C:\viewer.exe)", R"(C:\)"},
    {"quoted drive root", R"("D:\viewer.exe" arg)", R"(D:\)"},
    {"drive root with a slash", "C:/viewer.exe", "C:/"},
    {"root of the current drive", R"(\viewer.exe)", R"(\)"},
    {"network share", R"(\\server\share\viewer.exe)", R"(\\server\share)"},
    {"bare name", "viewer.exe", ""},
    {"bare quoted name with arguments", R"("viewer.exe" C:\x\y)", ""},
    {"drive-relative name", "C:viewer.exe", ""},
    {"empty", "", ""},
    {"empty quotes", R"("")", ""},
    {"quote ends an unquoted path", R"(C:\a\b"c\d.exe)", R"(C:\a)"},
    {"lead byte's partner is no space", "C:\\\x95 dir\\v.exe", "C:\\\x95 dir"},
    {"lead byte's partner is no quote", "\"C:\\\x95\"d\\v.exe\"", "C:\\\x95\"d"},
    {"lead byte at the very end", "C:\\a\\\x95", "C:\\a"},
};

} // namespace

TEST(ProgramFolder, WalksTheFirstToken)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(folder_of(c.command_line, cp932_lead_byte), c.folder);
    }
}

TEST(ProgramFolder, ConsidersOnlyThe260FirstBytes)
{
    const std::string first = "C:\\" + std::string(150, 'a');
    const std::string long_path = first + "\\" + std::string(200, 'b') + "\\viewer.exe";
    EXPECT_EQ(folder_of(long_path, cp932_lead_byte), first);

    // A separator at byte 259 still counts; one at byte 260 does not.
    const std::string at_259 = "C:\\" + std::string(256, 'c');
    EXPECT_EQ(folder_of(at_259 + "\\x.exe", cp932_lead_byte), at_259);
    EXPECT_EQ(folder_of(at_259 + "d\\x.exe", cp932_lead_byte), "C:\\");

    // A double-byte character starting at byte 259 is kept whole (261 bytes).
    const std::string pair_at_259 = "C:\\" + std::string(255, 'e') + "\\" + OMOTE;
    EXPECT_EQ(folder_of(pair_at_259 + "\\x.exe", cp932_lead_byte), "C:\\" + std::string(255, 'e'));
    EXPECT_EQ(folder_of(std::string(259, 'f') + OMOTE + OMOTE, cp932_lead_byte), "");
}

TEST(ProgramFolder, NeverOverrunsWhateverTheBytes)
{
    // Lead bytes everywhere, with backslash partners.
    std::string pairs;
    for (int i = 0; i < 400; ++i) {
        pairs += OMOTE;
    }
    EXPECT_EQ(folder_of(pairs, cp932_lead_byte), "");
    EXPECT_EQ(folder_of("\"" + pairs, cp932_lead_byte), "");
    EXPECT_EQ(folder_of("\\" + pairs, cp932_lead_byte), "\\");
}

#ifdef _WIN32
TEST(ProgramFolder, SystemLeadByteTestOfCodePage932)
{
    ASSERT_EQ(GetACP(), 932u) << "run with LC_ALL=ja_JP.UTF-8";
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(folder_of(c.command_line, system_lead_byte), c.folder);
    }
}
#endif
