// The report tool run as a program, as a player runs it: its output, its
// errors and its exit codes for each kind of file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cp932.h"
#include "fixtures.h"
#include "rating/rating_image.h"
#include "run_program.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// The line end that the tool's UTF-8 text is expected to use. Expected strings are built with it,
// and its length of two also serves further down as the sign of a Windows build.
const std::string LINE_END = "\r\n";
#else
const std::string LINE_END = "\n";
#endif

// Each message on standard error is expected to start with this; is_one_error_line() puts it
// before the text a test names.
const std::string PREFIX = "quillmere-report: ";

// The sample player: figures in several slots, slot 11 included.
RatingImage played_image()
{
    // The first two header words are left at 0 because sealed() supplies them: the size word must
    // read 1396 for --check to call this image valid. The totals agree with each other: 20 wins,
    // 18 losses, 1 draw and 1 disconnection make 40 battles.
    RatingImage image = default_rating_image();
    image.header = {0, 0, 40, 20, 18, 1, 1};
    // A slot holds rating, battles, wins, draws, losses in that order, whereas the header has
    // losses before draws. Here 15 + 1 + 14 = 30 battles.
    image.characters[0] = {1600, 30, 15, 1, 14, {}};
    image.characters[4] = {987, 3, 1, 0, 2, {}};
    // These 7 battles bring the slots to the header's 40, yet the expected average of 1544 leaves
    // them out: it is 50961 / 33 over slots 0 and 4. The slot does have a rating peak of its own
    // in the history. Changing these figures changes many literal strings in the tests below.
    image.characters[11] = {1550, 7, 4, 0, 3, {}};
    return sealed(image);
}

// Turns the platform's line ends into the "\r\n" that report_text() uses, so that one expected
// text serves every platform. With LINE_END "\n", "a\nb" becomes "a\r\nb"; on Windows the text
// comes out unchanged.
std::string with_report_line_ends(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find(LINE_END, at);
        // A last line without a line end is copied as it is, so a missing final line end in the
        // tool's output still shows up as a difference.
        if (end == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, end - at) + "\r\n";
        at = end + LINE_END.size();
    }
    return out;
}

// True when the text starts with the prefix and the given words and its first '\n' is also its
// last character. A second line, a missing line end or any text before the prefix makes it false.
// The rest of the message is left open, since system error texts differ between machines.
bool is_one_error_line(const std::string& errors, const std::string& naming)
{
    // The length test comes before the last comparison because on an empty string size() - 1 wraps
    // round to npos, which is also what a failed find() returns.
    return errors.rfind(PREFIX + naming, 0) == 0 && errors.size() >= LINE_END.size() &&
           errors.find('\n') == errors.size() - 1;
}

// Gives each test an empty folder of its own, which is also where the tool runs, so tests name
// files by short relative names and can compare whole messages that contain them.
class ReportTool : public testing::Test {
protected:
    // Runs once before the first test of the suite. The tool inherits the variable from this
    // process, so a test that changes TZ must set it back to UTC before its next run.
    static void SetUpTestSuite()
    {
#ifndef _WIN32
        // Local times in the history's text read the same on every machine.
        setenv("TZ", "UTC", 1);
#endif
    }
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps two runs of the same test, at once or one after the other, out
        // of each other's folder. The test's name makes a folder left behind easy to place.
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("quillmere-tool-") + info->name() + "-" +
                   std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        // This throws if something in the folder cannot be listed or deleted, so a test that takes
        // permissions away or holds a file open has to undo that first.
        std::filesystem::remove_all(folder_);
    }

    // Runs the tool to its end and gives back its output, errors and exit code. With no file among
    // the arguments the tool reads Rating.sav in the folder, which is why many tests write that
    // name and then pass options alone.
    ProgramRun run(const std::vector<std::string>& arguments)
    {
        return run_program(QUILLMERE_REPORT_TOOL, arguments, folder_.string());
    }
    // Writes a file into the test's folder, replacing one of the same name, so a loop can reuse
    // Rating.sav for each case. The name is UTF-8. ASSERT_TRUE needs a function that returns void,
    // and when it fails it leaves only this function: the calling test goes on.
    void put(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        // Through the path itself: its narrow form is not the system's code page everywhere.
        std::ofstream file(folder_ / std::filesystem::u8path(name), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, so that an error that appears only when the buffer is flushed
        // is caught as well.
        file.close();
        ASSERT_TRUE(file.good()) << name;
    }

    std::filesystem::path folder_;
};

} // namespace

// Two comparisons for each image: the code page 932 output must equal report_text() byte for byte,
// and the UTF-8 output must equal it once its line ends and encoding are converted.
TEST_F(ReportTool, TextIsTheWindowsReport)
{
    RatingImage wide = default_rating_image();
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold: it rounds to 16777216. A
    // win rate worked out in another precision than the expected report's may therefore differ in
    // its digits.
    wide.header = {0, 0, 16777217, 8389447, -3, 12345, INT32_MIN};
    wide.characters[0] = {INT32_MAX, INT32_MAX, 10000, 1, 2, {}};
    // The two battle counts add up to 1, because 2147483647 - 2147483646 = 1. An average weighted
    // by battles is then divided by 1 and stays near 4.6e18, far past 2^53 (about 9.0e15), where a
    // double no longer holds every whole number.
    wide.characters[1] = {-5, -2147483646, 0, 0, 0, {}};
    const struct {
        const char* what;
        RatingImage image;
    } cases[] = {
        {"played", played_image()},
        {"wide numbers, float total, average past 2^53", sealed(wide)},
        {"the default image itself (invalid, so shown as the default)", default_rating_image()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("Rating.sav", bytes_of(c.image));
        // The size word tells the cases apart: sealed() has made it 1396, while the bare default
        // image has another value and is invalid. For an invalid file the tool still prints a
        // whole report, that of the default figures, and exits with 1.
        const RatingImage shown =
            c.image.header.image_size == 1396 ? c.image : default_rating_image();
        const int code = c.image.header.image_size == 1396 ? 0 : 1;

        const ProgramRun raw = run({"--encoding=cp932"});
        EXPECT_EQ(raw.exit_code, code);
        EXPECT_EQ(raw.output, report_text(shown));

        const ProgramRun utf8 = run({});
        EXPECT_EQ(utf8.exit_code, code);
        // Line ends are converted first, while the text is still UTF-8, and the encoding second.
        // Comparing in code page 932 avoids the need for a second, UTF-8 copy of the expected
        // report.
        EXPECT_EQ(cp932_from_utf8(with_report_line_ends(utf8.output)), report_text(shown));
        // Both sides are truth values: "\r\n" must appear in the UTF-8 text exactly where the
        // platform uses it. The comparison above cannot show this alone, since it converts the
        // line ends.
        EXPECT_EQ(utf8.output.find("\r\n") != std::string::npos, LINE_END == "\r\n");
        if (code == 0) {
            EXPECT_EQ(utf8.errors, "");
        } else {
            EXPECT_TRUE(is_one_error_line(utf8.errors, "Rating.sav: invalid, the default figures"))
                << utf8.errors;
        }
    }
}

TEST_F(ReportTool, AnyFileNameAndStandardInput)
{
    // Japanese letters and a space test that the name arrives whole: as one argument, and in an
    // encoding with which the tool can open the file.
    const std::string name = "レート 控え.sav";
    put(name, bytes_of(played_image()));
    // After "--" the arguments are file names, even those that begin with a dash.
    const ProgramRun named = run({"--encoding=cp932", "--", name});
    EXPECT_EQ(named.exit_code, 0) << named.errors;
    EXPECT_EQ(named.output, report_text(played_image()));

    // "-" stands for standard input, which is empty for a program started by run(), so the tool
    // sees a file of length 0. With a single argument the verdict has no name in front of it.
    const ProgramRun empty_input = run({"--check", "-"});
    EXPECT_EQ(empty_input.exit_code, 1);
    EXPECT_EQ(empty_input.output,
              "short_file: the file is shorter than 1396 bytes (length 0, needed 1396)" + LINE_END);
}

// Each case spoils one thing in a valid image, so that the check under test is the first to fail,
// and compares the whole line, figures included.
TEST_F(ReportTool, CheckGivesTheFirstFailingCheckWithItsFigures)
{
    const std::vector<unsigned char> good = bytes_of(played_image());
    std::uint32_t sum = 0;
    std::uint32_t check = 0;
    // The stored byte sum and check value are read back from the image itself, so the expected
    // figures follow played_image() when its numbers change. Both constants serve here as byte
    // offsets of the stored words.
    std::memcpy(&sum, good.data() + BYTE_SUM_SPAN, 4);
    std::memcpy(&check, good.data() + CHECK_VALUE_SPAN, 4);
    std::vector<unsigned char> longer = good;
    // Only the first 1396 bytes count: with the rest filled up to 100000 bytes the image must stay
    // valid.
    longer.resize(100000, 0x5A);
    std::vector<unsigned char> flipped = good;
    // Bit 0x04 is clear in this byte of the sample, so flipping it adds exactly 4 to the sum,
    // hence the sum + 4 expected below. A sample with that bit set here would give sum - 4.
    flipped[900] ^= 0x04;
    std::vector<unsigned char> bad_check = good;
    // Changes the lowest bit of the stored check value and nothing the byte sum covers, so the sum
    // still matches and the check value is what gets reported. The expected stored figure is check
    // ^ 1.
    bad_check[CHECK_VALUE_SPAN] ^= 0x01;
    RatingImage size_word = played_image();
    // The image then goes through with_integrity_words() rather than sealed(), because sealed()
    // supplies the size word itself, as it does in played_image(), and this case needs 1395 to
    // reach the file.
    size_word.header.image_size = 1395;
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string line;
        int code;
    } cases[] = {
        {"valid", good, "valid", 0},
        {"valid, longer", longer, "valid", 0},
        {"empty", {}, "short_file: the file is shorter than 1396 bytes (length 0, needed 1396)", 1},
        {"short",
         {good.begin(), good.begin() + 1000},
         "short_file: the file is shorter than 1396 bytes (length 1000, needed 1396)",
         1},
        {"size word", bytes_of(with_integrity_words(size_word)),
         "wrong_size_word: the size word is wrong (found 1395, expected 1396)", 1},
        {"flipped byte", flipped,
         "byte_sum_mismatch: the byte sum does not match (stored " + std::to_string(sum) +
             ", computed " + std::to_string(sum + 4) + ")",
         1},
        {"check value", bad_check,
         "check_value_mismatch: the check value does not match (stored " +
             std::to_string(check ^ 1u) + ", computed " + std::to_string(check) + ")",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("Rating.sav", c.bytes);
        const ProgramRun run_check = run({"--check"});
        EXPECT_EQ(run_check.exit_code, c.code);
        EXPECT_EQ(run_check.output, c.line + LINE_END);
        // With --check a failed check is the answer asked for, so it goes to standard output and
        // standard error stays empty. A plain report of the same file writes an error line
        // instead.
        EXPECT_EQ(run_check.errors, "");
    }
}

TEST_F(ReportTool, SinceShowsWhatChanged)
{
    RatingImage after = played_image();
    // The header and slot 0 move by the same amounts: 3 battles, 2 wins, 1 loss. Slot 0 goes from
    // 30, 15 and 14 to 33, 17 and 15, which is where the two expected lines get their equal
    // differences.
    after.header.total_battles += 3;
    after.header.total_wins += 2;
    after.header.total_losses += 1;
    after.characters[0] = {1618, 33, 17, 1, 15, {}};
    // These battles must not enter the average either: it is divided by 33 + 3 = 36, without the
    // 50.
    after.characters[10].battles = 50; // hidden: never listed
    put("before.sav", bytes_of(played_image()));
    put("after.sav", bytes_of(sealed(after)));

    // The file without an option is the newer one, and it may stand before or after --since; both
    // orders appear in this test.
    const ProgramRun changes = run({"after.sav", "--since", "before.sav"});
    EXPECT_EQ(changes.exit_code, 0) << changes.errors;
    // The average moves from (1600*30 + 987*3) / 33 = 1544 to (1618*33 + 987*3) / 36 = 1565.
    EXPECT_EQ(changes.output,
              "Overall: Battles +3, Wins +2, Losses +1, Draws 0, Disconnections 0, Average rating "
              "+21" +
                  LINE_END + "鴇ヶ峰 瑛士: Battles +3, Wins +2, Losses +1, Draws 0, Rating +18" +
                  LINE_END);

    // Only the name needs converting for the search, as the rest of the line is ASCII and reads
    // the same in both encodings.
    const ProgramRun raw = run({"--encoding=cp932", "after.sav", "--since", "before.sav"});
    EXPECT_NE(raw.output.find(LINE_END + cp932_from_utf8("鴇ヶ峰 瑛士") + ": Battles +3"),
              std::string::npos)
        << raw.output;

    const ProgramRun back = run({"--since=after.sav", "before.sav"});
    // The first 33 characters end inside the word "Losses", enough to show that swapping the files
    // turns the signs round.
    EXPECT_EQ(back.output.substr(0, 33), "Overall: Battles -3, Wins -2, Los");

    const ProgramRun same = run({"--since", "before.sav", "before.sav"});
    EXPECT_EQ(same.exit_code, 0);
    EXPECT_EQ(same.output, "No change." + LINE_END);

    // Three bytes are too short for an image. Unlike a plain report, a comparison does not fall
    // back on the default figures: it prints nothing, names the older file in the error and exits
    // with 1.
    put("broken.sav", {1, 2, 3});
    const ProgramRun broken = run({"--since", "broken.sav", "after.sav"});
    EXPECT_EQ(broken.exit_code, 1);
    EXPECT_EQ(broken.output, "");
    EXPECT_TRUE(is_one_error_line(broken.errors, "broken.sav: invalid")) << broken.errors;
}

// Exit code 2 covers both a file that cannot be read and arguments that make no sense, whereas 1
// means a file was read and found invalid. In every case here standard output must stay empty.
TEST_F(ReportTool, UnreadableFilesAndBadUsage)
{
    // A folder with the name of a save file: it exists, so the tool gets past a plain test for
    // existence, but it cannot be read as a file.
    std::filesystem::create_directory(folder_ / "folder.sav");
    put("Rating.sav", bytes_of(played_image()));
    // An option that needs a value takes the next argument: with --since and three names, the
    // first is OLD and two are left as FILE, hence "not 2". A value with a single dash, such as
    // -1, is taken and then refused as a number; one that begins with -- is refused as an option.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        // Only the beginning of the message after the prefix; whatever follows, such as the
        // system's own words for a missing file, is not compared.
        std::string error_start;
    } cases[] = {
        {"missing", {"missing.sav"}, "missing.sav: "},
        {"missing, checked", {"--check", "missing.sav"}, "missing.sav: "},
        {"missing older file", {"--since", "gone.sav", "Rating.sav"}, "gone.sav: "},
        {"a folder", {"folder.sav"}, "folder.sav: "},
        {"a line break in the name", {"two\nlines.sav"}, "two?lines.sav: "},
        {"unknown option", {"--colour"}, "unknown option '--colour'"},
        {"two files",
         {"--since", "Rating.sav", "Rating.sav", "Rating.sav"},
         "--since OLD compares one FILE, not 2"},
        {"since without a file", {"--since"}, "option '--since' needs a value"},
        {"since without the newer file",
         {"--since", "Rating.sav"},
         "--since OLD needs the newer FILE too"},
        {"since with check",
         {"--check", "--since", "Rating.sav", "Rating.sav"},
         "--check and --since"},
        {"standard input twice",
         {"--since", "-", "-"},
         "standard input ('-') can be read only once"},
        {"standard input twice, checked",
         {"--check", "-", "Rating.sav", "-"},
         "standard input ('-') can be read only once"},
        {"unknown encoding", {"--encoding=latin1"}, "unknown encoding 'latin1'"},
        {"JSON in code page 932", {"--json", "--encoding=cp932"}, "JSON is always UTF-8"},
        {"CSV in code page 932",
         {"--history", "--csv", "--encoding=CP932", "."},
         "CSV is always UTF-8"},
        {"value to a flag", {"--check=yes"}, "option '--check' takes no value"},
        {"an option twice", {"--check", "Rating.sav", "--check"}, "option '--check' given twice"},
        {"an option twice, with JSON", {"--json", "--json"}, "option '--json' given twice"},
        {"a value twice",
         {"--since=a.sav", "--since", "b.sav", "Rating.sav"},
         "option '--since' given twice"},
        {"help twice, short and long", {"-h", "--help"}, "option '--help' given twice"},
        {"an encoding twice",
         {"--encoding=utf-8", "--encoding", "utf-8"},
         "option '--encoding' given twice"},
        {"an empty file name", {""}, "an empty file name"},
        {"an empty older file name", {"--since", "", "Rating.sav"}, "an empty file name"},
        {"an empty name among others", {"--check", "Rating.sav", ""}, "an empty file name"},
        {"keep without watch", {"--keep", "kept", "Rating.sav"}, "--keep goes only with --watch"},
        {"interval without watch", {"--interval=2"}, "--interval goes only with --watch"},
        {"CSV without history", {"--csv", "Rating.sav"}, "--csv goes only with --history"},
        {"overlay without watch",
         {"--overlay", "ov", "Rating.sav"},
         "--overlay goes only with --watch"},
        {"language without overlay",
         {"--watch", "Rating.sav", "--language", "en"},
         "--language goes only with --overlay"},
        {"unknown language",
         {"--watch", "Rating.sav", "--overlay", "ov", "--language=de"},
         "unknown language 'de' (ja or en)"},
        {"keep into standard input",
         {"--watch", "Rating.sav", "--keep", "-"},
         "--keep takes a folder, not standard input"},
        {"overlay into standard input",
         {"--watch", "Rating.sav", "--overlay", "-"},
         "--overlay takes a folder, not standard input"},
        {"an empty overlay folder", {"--watch", "Rating.sav", "--overlay="}, "an empty file name"},
        {"history with check", {"--history", "--check", "."}, "--history and --check cannot"},
        {"history with since",
         {"--history", "--since", "Rating.sav", "."},
         "--history and --since cannot"},
        {"watch with check", {"--check", "--watch", "Rating.sav"}, "--watch and --check cannot"},
        {"watch with since",
         {"--watch=Rating.sav", "--since", "Rating.sav"},
         "--watch and --since cannot"},
        {"history with watch",
         {"--history", "--watch", "Rating.sav"},
         "--history and --watch cannot"},
        {"CSV with JSON", {"--history", "--csv", "--json", "."}, "--csv and --json cannot"},
        {"history of nothing", {"--history"}, "--history needs a file or a folder"},
        {"history of standard input", {"--history", "-"}, "--history reads files and folders"},
        {"history of a missing folder", {"--history", "Rating.sav", "gone"}, "gone: "},
        {"an option where a value goes",
         {"--watch", "--json", "Rating.sav"},
         "option '--watch' needs a value FILE, not the option '--json' (for a value that begins "
         "with --, write --watch=--json)"},
        {"an option where the older file goes",
         {"--since", "--check", "Rating.sav"},
         "option '--since' needs a value OLD, not the option '--check'"},
        {"watch with another file",
         {"--watch", "Rating.sav", "other.sav"},
         "--watch follows one FILE, its value; no other file ('other.sav')"},
        {"watch of standard input", {"--watch", "-"}, "--watch follows a file, not standard"},
        {"interval too short",
         {"--watch", "Rating.sav", "--interval", "0.009"},
         "--interval is at least 0.01"},
        {"interval too long",
         {"--watch", "Rating.sav", "--interval=86400.5"},
         "--interval is at least 0.01 and at most 86400"},
        {"interval not a number",
         {"--watch", "Rating.sav", "--interval", "1e3"},
         "--interval takes seconds as a decimal number ('1e3')"},
        {"interval with a sign",
         {"--watch", "Rating.sav", "--interval", "-1"},
         "--interval takes seconds"},
        {"sessions without history",
         {"--sessions", "Rating.sav"},
         "--sessions goes only with --history"},
        {"sessions with JSON",
         {"--history", "--sessions", "--json", "."},
         "--sessions and --json cannot be used together"},
        {"gap with rows per snapshot",
         {"--history", "--gap", "2", "."},
         "--gap goes only with --history --sessions, --history --json or --watch"},
        {"gap with a CSV of snapshots",
         {"--history", "--csv", "--gap=2", "."},
         "--gap goes only with"},
        {"gap with a report", {"--gap=2", "Rating.sav"}, "--gap goes only with"},
        {"gap too short",
         {"--history", "--sessions", "--gap", "0.009", "."},
         "--gap is at least 0.01 hours ('0.009')"},
        {"gap not a number",
         {"--history", "--json", "--gap", "4h", "."},
         "--gap takes hours as a decimal number ('4h')"},
        {"gap with a sign", {"--watch", "Rating.sav", "--gap", "-1"}, "--gap takes hours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases with --watch must be refused before the watching starts, since a watch that is
        // accepted goes on until it is interrupted and would not come back with an exit code.
        const ProgramRun failed = run(c.arguments);
        EXPECT_EQ(failed.exit_code, 2);
        EXPECT_EQ(failed.output, "");
        EXPECT_TRUE(is_one_error_line(failed.errors, c.error_start)) << failed.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.sav")); // never created
    // Nothing but what the test put there.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        (void)entry;
        ++entries;
    }
    // The two are folder.sav and Rating.sav. A folder made for --keep or --overlay before the
    // arguments were refused, such as "kept" or "ov", would raise the count.
    EXPECT_EQ(entries, 2u);
}

TEST_F(ReportTool, HelpAndVersion)
{
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* option :
         {"--check", "--json", "--since OLD", "--encoding", "--version", "--history", "--csv",
          "--watch FILE", "--keep DIR", "--interval SECONDS", "--sessions", "--gap HOURS",
          "--overlay DIR", "--language ja|en", "-h, --help"}) {
        // Looks for each option with the placeholder for its value, so renaming a placeholder in
        // the help text fails here too.
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    // The exit codes mode by mode, each line true of its mode.
    for (const char* line : {"  a report or --check: 0 valid, 1 a file invalid",
                             "  --history: 0 every copy read, 1 a copy or folder skipped, or a "
                             "folder without copies, 2 a PATH missing",
                             "  --watch: 0 once interrupted"}) {
        // The line end in front ties each text to the start of a line, with its two spaces of
        // indent.
        EXPECT_NE(help.output.find(LINE_END + line), std::string::npos) << line;
    }
    EXPECT_EQ(help.errors, "");
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // Only the major number is fixed, so later versions that still begin with 1 pass unchanged.
    // The next check asks for exactly one line.
    EXPECT_EQ(version.output.rfind("quillmere-report 1.", 0), 0u);
    EXPECT_EQ(version.output.find('\n'), version.output.size() - 1);
}

// The verdict on a file far larger than an image must come from the image at its start, and the
// file must keep its size and time.
TEST_F(ReportTool, AHugeFileIsNotReadWhole)
{
    std::vector<unsigned char> bytes = bytes_of(played_image());
    put("Rating.sav", bytes);
    const std::filesystem::path path = folder_ / "Rating.sav";
    // Sparse where the file system allows: 3 GiB past the image.
    std::error_code error;
    // 3 << 30 is 3221225472, more than a 32-bit signed integer holds, so the shift is done in
    // std::uintmax_t. The size also lies beyond 2147483647, where a length kept in a signed 32-bit
    // number would go wrong.
    std::filesystem::resize_file(path, std::uintmax_t{3} << 30, error);
    if (error) {
        GTEST_SKIP() << "cannot make a 3 GiB file here: " << error.message();
    }
    // Taken after the resize, which changes the time itself; from here on only the tool could
    // change it.
    const auto resized = std::filesystem::last_write_time(path);
    const ProgramRun checked = run({"--check"});
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.output, "valid" + LINE_END);
    EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t{3} << 30);
    EXPECT_EQ(std::filesystem::last_write_time(path), resized); // left as it was
}

#ifdef _WIN32
TEST_F(ReportTool, AFileHeldOpenElsewhereCannotBeRead)
{
    put("Rating.sav", bytes_of(played_image()));
    const std::wstring path = (folder_ / "Rating.sav").wstring();
    // Even a handle that shares reading and writing blocks the tool's unshared open.
    HANDLE other = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const ProgramRun held = run({"--check"});
    // Closed before the results are looked at, so the file is free again for the second run and
    // for TearDown(), whatever the checks say.
    CloseHandle(other);
    EXPECT_EQ(held.exit_code, 2);
    EXPECT_EQ(held.output, "");
    EXPECT_TRUE(is_one_error_line(held.errors, "Rating.sav: ")) << held.errors;
    // The same file reads well once the handle is gone, which shows that the handle was the cause
    // of the failure and not the file.
    EXPECT_EQ(run({"--check"}).exit_code, 0);
}
#endif

TEST_F(ReportTool, SeveralFilesInOneRun)
{
    put("a.sav", bytes_of(played_image()));
    std::vector<unsigned char> broken = bytes_of(played_image());
    broken[900] ^= 0x04;
    put("broken.sav", broken);
    // With one file the line carries no name and keeps its own line end, so below it only needs
    // "broken.sav: " in front. The assertion makes sure that the borrowed text is the expected
    // failure and not an empty string.
    const std::string broken_line = run({"--check", "broken.sav"}).output;
    ASSERT_EQ(broken_line.rfind("byte_sum_mismatch: ", 0), 0u) << broken_line;

    // One line per argument, in order, repeats included; the highest code wins.
    const struct {
        const char* what;
        std::vector<std::string> files;
        int code;
    } cases[] = {
        {"all valid, one twice", {"a.sav", "a.sav"}, 0},
        {"one invalid", {"a.sav", "broken.sav"}, 1},
        {"one missing: the others still checked", {"missing.sav", "broken.sav", "a.sav"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"--check"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        const ProgramRun checked = run(arguments);
        EXPECT_EQ(checked.exit_code, c.code);
        // A missing file adds nothing here: it appears on standard error only. For missing, broken
        // and valid together, standard output has two lines and the code is 2, the highest of 2, 1
        // and 0.
        std::string lines;
        for (const std::string& file : c.files) {
            if (file == "a.sav") {
                lines += "a.sav: valid" + LINE_END;
            } else if (file == "broken.sav") {
                lines += "broken.sav: " + broken_line;
            }
        }
        EXPECT_EQ(checked.output, lines);
        if (c.code == 2) {
            EXPECT_TRUE(is_one_error_line(checked.errors, "missing.sav: ")) << checked.errors;
        } else {
            EXPECT_EQ(checked.errors, "");
        }
    }

    // JSON Lines, one object a file with its name first; an unreadable one as {"file", "error"}.
    const ProgramRun lines = run({"--json", "a.sav", "missing.sav", "--check", "broken.sav"});
    EXPECT_EQ(lines.exit_code, 2);
    const std::string expected_start[] = {
        R"({"file": "a.sav", "valid": true, "reason": "valid", "message": "valid"})",
        R"({"file": "missing.sav", "error": ")",
        R"({"file": "broken.sav", "valid": false, "reason": "byte_sum_mismatch", )",
    };
    std::size_t at = 0;
    for (const std::string& start : expected_start) {
        const std::size_t end = lines.output.find('\n', at);
        ASSERT_NE(end, std::string::npos) << lines.output;
        EXPECT_EQ(lines.output.substr(at, start.size()), start);
        // The character before '\n' must be the closing brace, so these lines end in "\n" alone on
        // every platform, Windows included.
        EXPECT_EQ(lines.output[end - 1], '}');
        at = end + 1;
    }
    // After three lines nothing may be left over, so a fourth object or stray text fails here.
    EXPECT_EQ(at, lines.output.size());
    // Without --check each object goes on after the verdict with the figures, and it still takes
    // up one line: two files, two line ends.
    const ProgramRun figures = run({"--json", "a.sav", "broken.sav"});
    EXPECT_EQ(figures.exit_code, 1);
    EXPECT_EQ(figures.output.rfind(R"({"file": "a.sav", "valid": true, "reason": "valid", )"
                                   R"("message": "valid", "total_battles": 40, )",
                                   0),
              0u)
        << figures.output;
    EXPECT_NE(
        figures.output.find(R"("slots": [{"slot": 0, "name": "鴇ヶ峰 瑛士", "battles": 30, )"),
        std::string::npos);
    EXPECT_EQ(std::count(figures.output.begin(), figures.output.end(), '\n'), 2);

    // One file that cannot be read, with JSON: a document of its own, nothing else changed.
    const ProgramRun alone = run({"--json", "missing.sav"});
    EXPECT_EQ(alone.exit_code, 2);
    EXPECT_EQ(alone.output.rfind("{\n  \"file\": \"missing.sav\",\n  \"error\": \"", 0), 0u)
        << alone.output;
    EXPECT_TRUE(is_one_error_line(alone.errors, "missing.sav: ")) << alone.errors;

    // A text report of several: each after a line that names it, as head does.
    const ProgramRun reports = run({"a.sav", "broken.sav"});
    EXPECT_EQ(reports.exit_code, 1);
    const ProgramRun one = run({"a.sav"});
    const ProgramRun defaults = run({"broken.sav"});
    // The LINE_END after the first report sets the second heading apart from it; nothing of the
    // kind follows the last report. The invalid file contributes the same default report as it
    // does alone.
    EXPECT_EQ(reports.output, "==> a.sav <==" + LINE_END + one.output + LINE_END +
                                  "==> broken.sav <==" + LINE_END + defaults.output);
    EXPECT_TRUE(is_one_error_line(reports.errors, "broken.sav: invalid")) << reports.errors;
    const ProgramRun raw = run({"--encoding=cp932", "a.sav", "a.sav"});
    // In code page 932 the headings and the gap between reports use "\r\n" on every platform, like
    // report_text() itself.
    EXPECT_EQ(raw.output, "==> a.sav <==\r\n" + report_text(played_image()) +
                              "\r\n==> a.sav <==\r\n" + report_text(played_image()));
}

TEST_F(ReportTool, RoughEdges)
{
    RatingImage later = played_image();
    later.header.total_battles += 3;
    // The slot grows with the header, so both the overall line and the slot's own line have a
    // change to show.
    later.characters[0].battles += 3;
    put("earlier.sav", bytes_of(played_image()));
    put("later.sav", bytes_of(sealed(later)));

    // The newer file with fewer battles: the changes, and a word that they look swapped.
    const ProgramRun swapped = run({"--since", "later.sav", "earlier.sav"});
    EXPECT_EQ(swapped.exit_code, 0);
    EXPECT_EQ(swapped.output.rfind("Overall: Battles -3,", 0), 0u) << swapped.output;
    EXPECT_TRUE(is_one_error_line(swapped.errors, "earlier.sav has fewer battles than later.sav: "
                                                  "the files look swapped"))
        << swapped.errors;
    EXPECT_EQ(run({"--since", "earlier.sav", "later.sav"}).errors, "");

    // Encoding names in any case; -h is --help.
    for (const char* name : {"UTF-8", "Utf8", "CP932", "cp932"}) {
        SCOPED_TRACE(name);
        const ProgramRun named = run({std::string("--encoding=") + name, "earlier.sav"});
        EXPECT_EQ(named.exit_code, 0) << named.errors;
        // The names that begin with C or c are the code page 932 ones, whose output has "\r\n"
        // everywhere; the UTF-8 names have it only where the platform does.
        EXPECT_EQ(named.output.find("\r\n") != std::string::npos,
                  name[0] == 'C' || name[0] == 'c' || LINE_END == "\r\n");
    }
    EXPECT_EQ(run({"-h"}).output, run({"--help"}).output);

    // A value that begins with -- is taken when written with '='.
    put("--earlier.sav", bytes_of(played_image()));
    const ProgramRun dashes = run({"--since=--earlier.sav", "later.sav"});
    EXPECT_EQ(dashes.exit_code, 0) << dashes.errors;
    EXPECT_EQ(dashes.output.rfind("Overall: Battles +3,", 0), 0u) << dashes.output;

    // An empty name says so, not ": No such file or directory".
    const ProgramRun empty = run({"--check", ""});
    EXPECT_EQ(empty.exit_code, 2);
    EXPECT_EQ(empty.errors, PREFIX + "an empty file name (see --help)" + LINE_END);
}

// A history takes its times from the file names, here 20:15 and 22:30 on one day and 19:00 on the
// next. The files were all written just now, so their own dates could not give these rows.
TEST_F(ReportTool, HistoryOfCopies)
{
    RatingImage later = played_image();
    later.header.total_battles += 3;
    later.header.total_wins += 2;
    later.header.total_losses += 1;
    later.characters[0] = {1618, 33, 17, 1, 15, {}};
    RatingImage fresh = default_rating_image();
    // Two battles after 43 means the totals went down, which no play can do, so the row is marked
    // as a restart and not given a list of negative changes.
    fresh.header = {0, 0, 2, 1, 1, 0, 0};
    fresh.characters[2] = {1516, 2, 1, 0, 1, {}};
    put("Rating-20240501T201500Z.sav", bytes_of(played_image()));
    put("Rating-20240501T223000Z.sav", bytes_of(sealed(later)));
    put("Rating-20240502T190000Z.sav", bytes_of(sealed(fresh)));
    put("notes.txt", {1, 2, 3}); // not a .sav file: passed over

    const ProgramRun clean = run({"--history", "."});
    EXPECT_EQ(clean.exit_code, 0) << clean.errors;
    EXPECT_EQ(clean.errors, "");
#ifndef _WIN32
    // The times are local: this test's clock is UTC (TZ, set in SetUpTestSuite).
    EXPECT_EQ(clean.output,
              "Time              Battles  Wins  Losses  Draws  Disconnections  Win rate  "
              "Average rating  Change\n"
              "2024-05-01 20:15       40    20      18      1               1     50.00"
              "            1544\n"
              "2024-05-01 22:30       43    22      19      1               1     51.16"
              "            1565  Battles +3, Wins +2, Average rating +21; Characters played: "
              "鴇ヶ峰 瑛士 1600 → 1618\n"
              "2024-05-02 19:00        2     1       1      0               0     50.00"
              "            1516  restart\n"
              "\n"
              "Streak: 0\n"
              "Longest win run: 0\n"
              "Peak: Average rating 1565, 2024-05-01 22:30\n"
              "Peak: 鴇ヶ峰 瑛士 1618, 2024-05-01 22:30\n"
              "Peak: 澪那 1516, 2024-05-02 19:00\n"
              "Peak: グラディナ 987, 2024-05-01 20:15\n"
              "Peak: 鴇ヶ峰 葉月 1550, 2024-05-01 20:15\n");
    // A row per session that played: the evening of two copies, with its
    // rating points; not the fresh file the next day, whose step is a
    // restart and plays nothing.
    const ProgramRun sessions = run({"--history", "--sessions", "."});
    EXPECT_EQ(sessions.exit_code, 0) << sessions.errors;
    // The session counts differences between its copies, not totals: 43 - 40 = 3 battles, 2 of
    // them won, so 66.67. Its first copy only supplies the starting values, such as 1544 and 1600.
    EXPECT_EQ(sessions.output,
              "Start             End               Snapshots  Restarts  Battles  Wins  Losses  "
              "Draws  Disconnections  Win rate  Average rating  Best win streak  Rating points  "
              "Characters played\n"
              "2024-05-01 20:15  2024-05-01 22:30          2         0        3     2       1  "
              "    0               0     66.67  1544 → 1565                   0            +18  "
              "鴇ヶ峰 瑛士 1600 → 1618\n");
    // A gap of two hours and a quarter to the minute keeps the evening
    // together; one second less splits it, into a first snapshot alone
    // (no row) and a save that played.
    const auto row_of = [&](const std::vector<std::string>& arguments) {
        const std::string out = run(arguments).output;
        const std::size_t row = out.find('\n') + 1;
        return out.substr(row, 34) + std::to_string(std::count(out.begin(), out.end(), '\n'));
    };
    EXPECT_EQ(row_of({"--history", "--sessions", "--gap=2.25", "."}),
              "2024-05-01 20:15  2024-05-01 22:302");
    // 2.2497 hours are 8098.92 seconds, just under the 8100 between the two copies, whereas 2.25
    // hours are exactly 8100. A gap equal to the limit therefore still belongs to the session.
    EXPECT_EQ(row_of({"--history", "--sessions", "--gap", "2.2497", "."}),
              "2024-05-01 22:30  2024-05-01 22:302");
#endif
    // The rows, a blank line, the streak, the longest win run and five peaks.
    EXPECT_EQ(std::count(clean.output.begin(), clean.output.end(), '\n'), 12);

    // A damaged copy: one line on standard error, the history still printed, exit 1.
    std::vector<unsigned char> broken = bytes_of(played_image());
    broken[500] ^= 0x10;
    put("broken.sav", broken);
    const ProgramRun skipped = run({"--history", "."});
    EXPECT_EQ(skipped.exit_code, 1);
    // The damaged copy leaves no trace in the table: same rows, same peaks.
    EXPECT_EQ(skipped.output, clean.output);
    EXPECT_TRUE(
        is_one_error_line(skipped.errors, "." + std::string(1, LINE_END.size() == 2 ? '\\' : '/') +
                                              "broken.sav: skipped: byte_sum_mismatch: "))
        << skipped.errors;
    // A folder without copies: said, exit 1, beside other PATHs too; the CSV
    // header alone, the JSON document empty.
    std::filesystem::create_directory(folder_ / "empty");
    const ProgramRun none = run({"--history", "empty"});
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_EQ(none.output, "");
    EXPECT_EQ(none.errors, PREFIX + "no copies in empty" + LINE_END);
    const ProgramRun beside = run({"--history", "empty", "Rating-20240501T201500Z.sav"});
    EXPECT_EQ(beside.exit_code, 1);
    // The header and the copy's row; the summary: a blank line, the streak,
    // the longest win run, the average's peak and those of its three slots.
    EXPECT_EQ(std::count(beside.output.begin(), beside.output.end(), '\n'), 9);
    EXPECT_EQ(beside.errors, none.errors);
    const ProgramRun empty_csv = run({"--history", "--csv", "empty"});
    EXPECT_EQ(empty_csv.exit_code, 1);
    // EF BB BF is the UTF-8 byte order mark, which lets spreadsheet programs recognise the
    // encoding. The first "\r\n" being the last two bytes shows that the header is the only line,
    // with that line end on every platform.
    EXPECT_EQ(empty_csv.output.rfind("\xEF\xBB\xBFtime,file,battles,", 0), 0u);
    EXPECT_EQ(empty_csv.output.find("\r\n"), empty_csv.output.size() - 2);
    const ProgramRun empty_json = run({"--history", "--json", "empty"});
    EXPECT_EQ(empty_json.exit_code, 1);
    // The whole document is compared: every key is there even with no copies, with empty lists,
    // zeros and null, so a reader need not test for missing keys.
    EXPECT_EQ(empty_json.output,
              "{\n  \"snapshots\": [],\n  \"skipped\": [],\n  \"sessions\": [],\n"
              "  \"streaks\": {\"current\": 0, \"longest_win\": {\"length\": 0, \"start\": null, "
              "\"end\": null}},\n"
              "  \"peaks\": {\n    \"average_rating\": null,\n    \"slots\": []\n  }\n}\n");
#ifndef _WIN32
    // A folder that cannot be read is a skipped PATH; the rest is read. No
    // permission means nothing to the superuser, who reads it all the same:
    // as root the tool runs as nobody, in a user namespace of its own, where
    // the machine allows one.
    const std::vector<std::string> as_nobody = {"-U", QUILLMERE_REPORT_TOOL};
    const bool as_root = geteuid() == 0;
    // The first run only tries whether unshare may create a user namespace here. As root on a
    // machine that forbids it, this part is passed over without a failure.
    if (!as_root ||
        run_program("/usr/bin/unshare", {"-U", "/bin/true"}, folder_.string()).exit_code == 0) {
        std::filesystem::create_directory(folder_ / "noread");
        std::filesystem::permissions(folder_ / "noread", std::filesystem::perms::none);
        std::vector<std::string> arguments = {"--history", "noread", "Rating-20240501T201500Z.sav"};
        if (as_root) {
            // Put in front, these make the command "unshare -U", the tool's path, then the tool's
            // own arguments. Without root the tool is started directly.
            arguments.insert(arguments.begin(), as_nobody.begin(), as_nobody.end());
        }
        const ProgramRun unreadable =
            as_root ? run_program("/usr/bin/unshare", arguments, folder_.string()) : run(arguments);
        // Given back before the checks, because TearDown() has to list the folder to delete it.
        std::filesystem::permissions(folder_ / "noread", std::filesystem::perms::owner_all);
        EXPECT_EQ(unreadable.exit_code, 1) << unreadable.errors;
        EXPECT_EQ(std::count(unreadable.output.begin(), unreadable.output.end(), '\n'), 9);
        EXPECT_TRUE(is_one_error_line(unreadable.errors, "noread: skipped: ")) << unreadable.errors;
    }

    // Where the clock shows one local minute twice (daylight saving time
    // ending), each shows its offset; the rows keep their columns.
    std::filesystem::create_directory(folder_ / "autumn");
    RatingImage one_more = played_image();
    one_more.header.total_battles += 1;
    RatingImage two_more = played_image();
    two_more.header.total_battles += 2;
    // The New York clock goes back at 06:00 UTC that day: 05:30 UTC is 01:30 at -04:00, 06:30 UTC
    // is 01:30 again at -05:00, and 08:00 UTC is 03:00, which comes once and needs no offset.
    const std::pair<const char*, RatingImage> autumn[] = {
        {"autumn/Rating-20241103T053000Z.sav", played_image()},
        {"autumn/Rating-20241103T063000Z.sav", sealed(one_more)},
        {"autumn/Rating-20241103T080000Z.sav", sealed(two_more)},
    };
    for (const auto& [name, image] : autumn) {
        put(name, bytes_of(image));
    }
    setenv("TZ", "America/New_York", 1);
    const ProgramRun repeated = run({"--history", "autumn"});
    // Set back at once, before any check, so the runs that follow read UTC again.
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(repeated.exit_code, 0) << repeated.errors;
    // An offset makes the time seven characters longer, which pushes the Battles figure two places
    // to the right; from Wins on, all three rows stand in the same columns. The rates fall as
    // battles grow with the wins still 20: 20 / 41 = 48.78, 20 / 42 = 47.62.
    const std::string rows[] = {
        "2024-11-03 01:30 -04:00  40  20      18      1               1     50.00",
        "2024-11-03 01:30 -05:00  41  20      18      1               1     48.78",
        "2024-11-03 03:00       42    20      18      1               1     47.62",
    };
    for (const std::string& row : rows) {
        EXPECT_NE(repeated.output.find("\n" + row + "  "), std::string::npos) << row << "\n"
                                                                              << repeated.output;
    }
    // The last second of 9999 in Tokyo is in the year 10000: the same columns.
    put("Rating-99991231T235959Z.sav", bytes_of(played_image()));
    setenv("TZ", "Asia/Tokyo", 1);
    // Nine hours ahead of UTC, 23:59:59 becomes 08:59:59 on 1 January 10000, so the date is one
    // character longer. One space less before 40 keeps the columns where they were.
    const ProgramRun far = run({"--history", "Rating-99991231T235959Z.sav"});
    setenv("TZ", "UTC", 1);
    EXPECT_NE(
        far.output.find("\n10000-01-01 08:59      40    20      18      1               1     "
                        "50.00            1544\n"),
        std::string::npos)
        << far.output;

    // Control characters in a name are shown as '?' on standard output too.
    put("a\nb.sav", bytes_of(played_image()));
    // Two files are given because the name is printed only when there is more than one; the report
    // below names the same file twice for the same reason.
    const ProgramRun control = run({"--check", "a\nb.sav", "Rating-99991231T235959Z.sav"});
    EXPECT_EQ(control.output.rfind("a?b.sav: valid" + LINE_END, 0), 0u) << control.output;
    EXPECT_EQ(run({"a\nb.sav", "a\nb.sav"}).output.rfind("==> a?b.sav <==" + LINE_END, 0), 0u);
#endif
    const ProgramRun csv = run({"--history", "--csv", "Rating-20240501T201500Z.sav"});
    EXPECT_EQ(csv.exit_code, 0);
    EXPECT_EQ(csv.output.rfind("\xEF\xBB\xBFtime,file,battles,", 0), 0u);
    // CSV times are in UTC with a Z, not local, so this check needs no TZ and runs on Windows too.
    // After the overall figures, which end with the average 1544, comes slot 0 with its 30
    // battles.
    EXPECT_NE(csv.output.find("\r\n2024-05-01T20:15:00Z,Rating-20240501T201500Z.sav,40,20,18,1,"
                              "1,50.00,1544,30,"),
              std::string::npos)
        << csv.output;
}
