/*
 * Checks Common::File against real files in a temporary folder. ReadLines and SplitLines turn
 * bytes into lines, and ReadAllBytes returns them untouched. WriteLines, WriteAllBytes and
 * WriteNewFile write the named file, and ListFiles, Exists and FolderExists look at a folder. The
 * renameat2 defined here is found before the C library's, so every call the writer makes through
 * it is counted in the globals below and its source name is kept. The WriteNewFile tests switch
 * g_noRenameat2 on to take the hard-link route and switch it off again, so later tests reach the
 * kernel call.
 */
#include "Common/FileSystem/File.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "support/TestSupport.h"

using Common::File;

// Set: this program's renameat2 answers as on a file system without it, so
// that the writer's fallback runs; else the call goes on to the kernel.
bool g_noRenameat2 = false;
// Counts every call, refused or passed on; the WriteNewFile test resets it for each route and
// expects at least one call on both.
int g_renameat2Calls = 0;
// The name the last call moved from: the writer's temporary file.
std::string g_renameat2From;

// Defined with C linkage and the C library's signature, so calls the program makes to renameat2
// end here.
extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned int flags) noexcept {
    ++g_renameat2Calls;
    g_renameat2From = oldPath;
    if (g_noRenameat2) {
        // Fails the way the call itself fails, with -1 and errno set, before anything on disk is
        // touched.
        errno = EINVAL;
        return -1;
    }
    // Hands all five arguments to the kernel by syscall number, so flags and errors are exactly
    // those of the real call.
    return static_cast<int>(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Builds the string from the iterator range, so NUL and high bytes survive; a const char*
// constructor would stop at the first NUL.
std::string AsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Returns the message of a Common::Error, or "(no error)" when the call returns; any other
// exception leaves ErrorOf and fails the test.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Each LF ends a line, so text ending in LF yields a last empty line, as in "a\nb\n" giving "a",
// "b", "". Only a CR right before an LF is dropped, and empty input gives no lines at all.
TEST(File, ReadLinesSplitsAtLineFeeds) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"a\nb", {"a", "b"}},
        {"", {}},
        {"\n", {"", ""}},
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"\r\n", {"", ""}},
        {"a\rb\r\nc\r", {"a\rb", "c\r"}},  // a CR only ends a line before LF
        {"a\r\r\n", {"a\r", ""}},
        {"\xEF\xBB\xBF" "a\nb", {"a", "b"}},  // byte-order mark skipped
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB" "a", {"\xEF\xBB" "a"}},
        {"a\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},  // only a leading one
        {"\xFF\xFE\x80\n\0x\0"s, {"\xFF\xFE\x80", "\0x\0"s}},  // bytes kept as they are
    };
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    const std::string path = dir.File("lines.txt");
    // One file name is overwritten for each case; the file read from disk and the same bytes split
    // in memory must give the same lines.
    for (const auto& c : cases) {
        TestSupport::WriteBytes(path, c.bytes);
        EXPECT_EQ(File::ReadLines(path), c.lines) << c.bytes;
        EXPECT_EQ(File::SplitLines(c.bytes), c.lines) << c.bytes;
    }
}

TEST(File, ReadLinesLogsAndRefusesMissingFiles) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    const std::string path = dir.File("lines.txt");
    TestSupport::WriteBytes(path, "x\ny");
    // "x\ny" has no final LF, so two lines are counted. Under LogCapture the time reads 0:0:0.0,
    // and the ring is read newest first, so the success line comes before the start line.
    File::ReadLines(path);
    const Lines expected = {"0:0:0.0 Info| Reading File success: " + path + " Lines: 2",
                            "0:0:0.0 Info| Reading File " + path};
    EXPECT_EQ(Common::MyLog::RingNewestFirst(), expected);

    const std::string missing = dir.File("missing.txt");
    // A missing file raises a Common::Error whose text names the path.
    EXPECT_EQ(ErrorOf([&] { File::ReadLines(missing); }), "Datei " + missing + " ist nicht vorhanden");
    // A folder is not a file.
    EXPECT_EQ(ErrorOf([&] { File::ReadLines(dir.Path().string()); }),
              "Datei " + dir.Path().string() + " ist nicht vorhanden");
}

TEST(File, ReadAllBytesReturnsTheWholeFile) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    const std::string path = dir.File("data.bin");
    const std::string bytes = "\xEF\xBB\xBF\r\n\0\xFF"s;
    TestSupport::WriteBytes(path, bytes);
    // Unlike ReadLines, nothing is split or skipped: the byte-order mark, CR, LF, NUL and 0xFF
    // come back as written.
    const auto read = File::ReadAllBytes(path);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    // Only the start line has to be the newest in the ring.
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| Reading File " + path));
    const std::string missing = dir.File("none.bin");
    EXPECT_EQ(ErrorOf([&] { File::ReadAllBytes(missing); }), "Datei " + missing + " ist nicht vorhanden");
}

TEST(File, WriteLinesEndsEveryLineWithCrLf) {
    const struct {
        Lines lines;
        std::string bytes;
    } cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {{"\xFF\0x"s, "ü"}, "\xFF\0x\r\nü\r\n"s},
    };
    TestSupport::TempDir dir;
    const std::string path = dir.File("out.txt");
    // A 1000-byte file first, so each shorter write must shorten the file and not just overwrite
    // its start.
    TestSupport::WriteBytes(path, std::string(1000, 'o'));  // a longer old content is replaced
    for (const auto& c : cases) {
        // Each case writes to the same path, so each write replaces the one before.
        File::WriteLines(path, c.lines);
        EXPECT_EQ(AsText(TestSupport::ReadBytes(path)), c.bytes);
    }
    File::WriteLines(path, {"a", "b"});
    // The round trip is not symmetric: every line ends in CRLF, so reading it back adds an empty
    // last line.
    EXPECT_EQ(File::ReadLines(path), (Lines{"a", "b", ""}));
    // Only the target is left in the folder: the temporary file was renamed.
    EXPECT_EQ(File::ListFiles(dir.Path().string()), Lines{"out.txt"});
}

TEST(File, FailedWritesRaise) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("no-folder/out.txt");
    // A missing parent folder fails both writers with the path alone in the message.
    EXPECT_EQ(ErrorOf([&] { File::WriteLines(path, {"a"}); }), "Can't write file " + path);
    EXPECT_EQ(ErrorOf([&] { File::WriteAllBytes(path, "a"); }), "Can't write file " + path);
    std::filesystem::create_directory(dir.File("folder"));
    TestSupport::WriteBytes(dir.File("folder/inside"), "keep");
    // Writing onto a folder throws and leaves what the folder holds as it was.
    EXPECT_THROW(File::WriteLines(dir.File("folder"), {"a"}), Common::Error);
    EXPECT_EQ(AsText(TestSupport::ReadBytes(dir.File("folder/inside"))), "keep");
    // ListFiles names files only, so an empty list shows that no temporary file was left; the
    // folder itself is not listed.
    EXPECT_TRUE(File::ListFiles(dir.Path().string()).empty());
}

TEST(File, ReplacedFilesKeepTheirModeAndLinksStay) {
    namespace fs = std::filesystem;
    TestSupport::TempDir dir;
    const std::string plain = dir.File("plain.txt");
    TestSupport::WriteBytes(plain, "old");
    fs::permissions(plain, fs::perms(0640));
    File::WriteAllBytes(plain, "new");
    EXPECT_EQ(AsText(TestSupport::ReadBytes(plain)), "new");
    // The replaced file keeps the 0640 mode it had before the write.
    EXPECT_EQ(fs::status(plain).permissions(), fs::perms(0640));

    // Each link is written through to the file it leads to, which keeps its
    // mode; a link to a missing file creates that file.
    fs::create_directory(dir.File("sub"));
    const std::string real = dir.File("sub/real.txt");
    TestSupport::WriteBytes(real, "old");
    fs::permissions(real, fs::perms(0604));
    fs::create_symlink("sub/real.txt", dir.File("relative"));
    fs::create_symlink(real, dir.File("absolute"));
    fs::create_symlink("relative", dir.File("chain"));
    fs::create_symlink("sub/missing.txt", dir.File("dangling"));
    const struct {
        const char* link;
        const char* reached;
    } cases[] = {
        {"relative", "sub/real.txt"},
        {"absolute", "sub/real.txt"},
        {"chain", "sub/real.txt"},
        {"dangling", "sub/missing.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Writes one line, the link's own name, so each case can be told apart in the file it
        // reaches.
        File::WriteLines(dir.File(c.link), {c.link});
        // The link itself stays a link and is not replaced by a plain file.
        EXPECT_TRUE(fs::is_symlink(dir.File(c.link)));
        EXPECT_EQ(AsText(TestSupport::ReadBytes(dir.File(c.reached))), std::string(c.link) + "\r\n");
    }
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0604));
    // The dangling link's target now exists beside real.txt.
    EXPECT_EQ(File::ListFiles(dir.File("sub")), (Lines{"missing.txt", "real.txt"}));

    // Links in a loop lead nowhere.
    fs::create_symlink("loop-b", dir.File("loop-a"));
    fs::create_symlink("loop-a", dir.File("loop-b"));
    // The loop cannot be resolved, so the write fails with the usual message and the link is left
    // in place.
    EXPECT_EQ(ErrorOf([&] { File::WriteAllBytes(dir.File("loop-a"), "x"); }), "Can't write file " + dir.File("loop-a"));
    EXPECT_TRUE(fs::is_symlink(dir.File("loop-a")));
}

// Moved in with renameat2, or, on file systems without it, through a hard
// link, which refuses a taken name just as well.
TEST(File, WriteNewFileNeverReplacesAndNamesTheReason) {
    // Both routes must give the same results. The stub is still called without renameat2, and its
    // refusal sends the writer down the hard-link route.
    for (const bool withoutRenameat2 : {false, true}) {
        SCOPED_TRACE(withoutRenameat2 ? "through a hard link" : "through renameat2");
        g_noRenameat2 = withoutRenameat2;
        g_renameat2Calls = 0;
        namespace fs = std::filesystem;
        TestSupport::TempDir dir;
        const std::string fresh = dir.File("new.bmp");
        // The data starts with a NUL, so a write that treated it as C text would come out empty.
        File::WriteNewFile(fresh, "\0picture"s);
        EXPECT_EQ(AsText(TestSupport::ReadBytes(fresh)), "\0picture"s);
        EXPECT_EQ(File::ListFiles(dir.Path().string()), Lines{"new.bmp"}) << "nothing else beside it";

        TestSupport::WriteBytes(dir.File("old.bmp"), "old");
        fs::create_directory(dir.File("folder.bmp"));
        fs::create_symlink("old.bmp", dir.File("link.bmp"));
        fs::create_symlink("missing.bmp", dir.File("dangling.bmp"));
        // Snapshot of the folder after the setup, for checking later that the refused writes
        // changed nothing.
        const Lines before = File::ListFiles(dir.Path().string());
        // The fourth argument, when not empty, takes the place of "Can't write file <path>" in the
        // message. Either way the system's reason follows a colon, for example ": File exists".
        const struct {
            std::string name;
            std::string failure;
            std::string message;
        } cases[] = {
            {"new.bmp", "", "Can't write file " + fresh + ": File exists"},
            {"old.bmp", "", "Can't write file " + dir.File("old.bmp") + ": File exists"},
            {"folder.bmp", "", "Can't write file " + dir.File("folder.bmp") + ": File exists"},
            {"link.bmp", "", "Can't write file " + dir.File("link.bmp") + ": File exists"},
            {"dangling.bmp", "", "Can't write file " + dir.File("dangling.bmp") + ": File exists"},
            {"none/x.bmp", "Fehler beim Schreiben von x", "Fehler beim Schreiben von x: No such file or directory"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Every name that is already taken is refused: a file, a folder, a link to a file, and
            // a dangling link, which is not followed into creating its target.
            EXPECT_EQ(ErrorOf([&] { File::WriteNewFile(dir.File(c.name), "new", false, c.failure); }), c.message);
        }
        // Everything as it was, and no temporary file left beside it.
        EXPECT_EQ(File::ListFiles(dir.Path().string()), before);
        EXPECT_EQ(AsText(TestSupport::ReadBytes(dir.File("old.bmp"))), "old");
        EXPECT_EQ(AsText(TestSupport::ReadBytes(fresh)), "\0picture"s);
        EXPECT_EQ(fs::read_symlink(dir.File("dangling.bmp")), "missing.bmp");
        EXPECT_FALSE(fs::exists(dir.File("missing.bmp")));
        EXPECT_TRUE(fs::is_empty(dir.File("folder.bmp")));
        // Holds for both routes, because the stub counts the refused calls too.
        EXPECT_GT(g_renameat2Calls, 0);
    }
    g_noRenameat2 = false;
}

// Temporary names left by another writer or a crash are passed over and
// stay as they are. A first write shows how the names run on: the number
// after the last "_" counts up.
TEST(File, WriteNewFilePassesOverTakenTemporaryNames) {
    TestSupport::TempDir dir;
    const std::string first = dir.File("first.bmp");
    File::WriteNewFile(first, "first");
    // The source of the last rename is the temporary name the writer used for first.bmp.
    const std::string used = g_renameat2From;
    // The counter is the part after the last underscore. Were the name first.bmp.x_4, stem would
    // be ".x_" and next would be 5.
    const size_t number = used.rfind('_') + 1;
    // The temporary name must begin with the target path and have its number after it, or the
    // parts below could not be cut out.
    ASSERT_TRUE(used.rfind(first, 0) == 0 && number > first.size()) << used;
    const std::string stem = used.substr(first.size(), number - first.size());
    const unsigned long next = std::stoul(used.substr(number)) + 1;

    const std::string second = dir.File("second.bmp");
    Lines names = {"first.bmp", "second.bmp"};
    // The writer's counter runs on from the first write, so the three tries after it meet names
    // that are already taken.
    for (unsigned long i = next; i < next + 3; ++i) {
        names.push_back("second.bmp" + stem + std::to_string(i));
        TestSupport::WriteBytes(dir.File(names.back()), "taken");
    }
    EXPECT_EQ(ErrorOf([&] { File::WriteNewFile(second, "\0second"s); }), "(no error)");
    // The rename finally comes from the fourth name, next + 3, after the three taken ones were
    // passed over.
    EXPECT_EQ(g_renameat2From, second + stem + std::to_string(next + 3)) << "the taken names were tried first";
    EXPECT_EQ(AsText(TestSupport::ReadBytes(second)), "\0second"s);
    // Each taken name keeps its own content, "taken", and is not overwritten or removed.
    for (size_t i = 2; i < names.size(); ++i) {
        EXPECT_EQ(AsText(TestSupport::ReadBytes(dir.File(names[i]))), "taken") << names[i];
    }
    // ListFiles returns names sorted, so the expected list is sorted too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(File::ListFiles(dir.Path().string()), names);
}

TEST(File, WriteNewFileThatFailsPartWayLeavesNothing) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("big.bmp");
    // A file size limit below the file: the write stops part way with EFBIG
    // (the signal the limit also raises is ignored, as the program does).
    rlimit old{};
    // The old limit is saved first, so it can be put back.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ would otherwise end the process when the limit is passed; ignoring it turns the
    // overrun into a write error.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so setrlimit can raise it again without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf([&] { File::WriteNewFile(path, std::string(5000, 'x')); });
    // Limit and signal are put back before any check, so a failed expectation cannot leave the
    // rest of the run limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    // EFBIG is reported in its system text after the path.
    EXPECT_EQ(error, "Can't write file " + path + ": File too large");
    // Nothing is left, neither the target nor a partly written temporary file.
    EXPECT_TRUE(File::ListFiles(dir.Path().string()).empty());
}

TEST(File, ExistsAndSortedListing) {
    TestSupport::TempDir dir;
    for (const char* name : {"b.txt", "a.png", "B.txt", ".hidden"}) {
        TestSupport::WriteBytes(dir.File(name), "x");
    }
    std::filesystem::create_directory(dir.File("sub"));
    // Sorted by byte value, so "." and capitals come before small letters; the subfolder is left
    // out.
    EXPECT_EQ(File::ListFiles(dir.Path().string()), (Lines{".hidden", "B.txt", "a.png", "b.txt"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(File::ListFiles(dir.File("missing")).empty());
    EXPECT_TRUE(File::Exists(dir.File("a.png")));
    // Exists is true for files only, and FolderExists for folders only.
    EXPECT_FALSE(File::Exists(dir.File("sub")));
    EXPECT_FALSE(File::Exists(dir.File("missing")));
    EXPECT_TRUE(File::FolderExists(dir.File("sub")));
    EXPECT_FALSE(File::FolderExists(dir.File("a.png")));
}

}  // namespace
