/*
 * Checks how folder trees are packed into an index file (.hvInfo) and a data file (.hvData), and
 * how entries are found in them again. CreatePackage writes one bracketed group per folder, named
 * below the root, with one "name = P<position>L<size>" line per file. It appends each file's bytes
 * to the data file in that same order. A PackageFile built from the base name loads both files and
 * answers GetGroup and GetFileInfo, and File::ReadLines falls back on it when a path is not on
 * disk. Broken, truncated and out-of-range indexes must give absent entries with warnings, or an
 * Error.
 */
#include "Common/FileSystem/PackageFile.h"

#include <filesystem>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/MyLog.h"
#include "support/TestSupport.h"

using Common::File;
using Common::PackageFile;
using Common::PackageFileInfo;

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Turns byte files into strings so they can be compared with string literals and a failing
// expectation prints readable text.
std::string AsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Creates the parent folders first; a bare name such as "pack.hvInfo" has an empty parent and is
// written straight into the working folder.
void Put(const std::string& path, const std::string& bytes) {
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder);
    }
    TestSupport::WriteBytes(path, bytes);
}

// A tree under "res/" in the working folder: textures with three files,
// daten with two and a subfolder; every file ten bytes, the listing order
// differing from the creation order.
class Package : public ::testing::Test {
protected:
    // dir_ is declared before cwd_, so the temporary folder exists when the working folder
    // switches into it; on destruction the working folder is restored before the folder is
    // removed.
    Package() : cwd_(dir_.Path()) {
        // c.png is written before a.png and b.png, yet the index must list a, b, c.
        Put("res/textures/c.png", "cccccccccc");
        Put("res/textures/a.png", "aaaaaaaaaa");
        Put("res/textures/b.png", "bbbbbbbbbb");
        // y.txt mixes CRLF and LF line ends and has no final newline; x.txt ends with one.
        Put("res/daten/y.txt", "y1\r\ny2\nyyy");
        Put("res/daten/x.txt", "x1\nx2\nxxx\n");
        Put("res/daten/grafiken/dot.png", "dot\n");
    }

    TestSupport::TempDir dir_;
    TestSupport::ScopedWorkingDir cwd_;
    TestSupport::LogCapture log_;
};

TEST_F(Package, CreatePackageWritesIndexAndData) {
    // Within each group files are sorted by name and positions add up: a at 0, b at 10, c at 20, x
    // at 30, y at 40, dot at 50, for 54 bytes in all, the pos the log reports. A folder given with
    // or without a trailing slash yields the same group name.
    PackageFile("pack").CreatePackage({"res/textures/", "res/daten"}, "res/");
    EXPECT_EQ(AsText(TestSupport::ReadBytes("pack.hvInfo")),
              "[textures]\r\na.png = P0L10\r\nb.png = P10L10\r\nc.png = P20L10\r\n\r\n"
              "[daten]\r\nx.txt = P30L10\r\ny.txt = P40L10\r\n\r\n"
              "[daten/grafiken]\r\ndot.png = P50L4\r\n\r\n");
    // The data file holds the files' bytes back to back in index order, with nothing between them.
    EXPECT_EQ(AsText(TestSupport::ReadBytes("pack.hvData")), "aaaaaaaaaabbbbbbbbbbccccccccccx1\nx2\nxxx\ny1\r\ny2\nyyydot\n");
    EXPECT_TRUE(log_.RingEndsWith("Info| root: res/"));
    EXPECT_TRUE(log_.RingEndsWith("Info| GetFolders res/daten/grafiken"));
    EXPECT_TRUE(log_.RingEndsWith("Info| 3 Files from res/textures"));
    EXPECT_TRUE(log_.RingEndsWith("Info| pack.hvData saved, pos: 54"));
}

TEST_F(Package, TheSameFoldersGiveTheSamePackage) {
    // The root is given without a slash and a folder that does not exist is listed; the call still
    // completes.
    PackageFile("one").CreatePackage({"res/textures", "res/daten", "res/missing"}, "res");
    // Touch the files in another order; the package must not change.
    Put("res/textures/a.png", "aaaaaaaaaa");
    Put("res/daten/x.txt", "x1\nx2\nxxx\n");
    PackageFile("two").CreatePackage({"res/textures", "res/daten", "res/missing"}, "res");
    EXPECT_EQ(TestSupport::ReadBytes("one.hvInfo"), TestSupport::ReadBytes("two.hvInfo"));
    EXPECT_EQ(TestSupport::ReadBytes("one.hvData"), TestSupport::ReadBytes("two.hvData"));
    // These 12 characters are "[textures]" plus CRLF: the first listed folder comes first and is
    // named below the root even without the slash.
    EXPECT_EQ(AsText(TestSupport::ReadBytes("one.hvInfo")).substr(0, 12), "[textures]\r\n");
}

TEST_F(Package, EntriesAreFoundByFolderAndName) {
    PackageFile("pack").CreatePackage({"res/textures/", "res/daten"}, "res/");
    PackageFile package("pack");
    ASSERT_TRUE(package.Info());
    // Data holds all 54 bytes of pack.hvData.
    EXPECT_EQ(package.Data().size(), 54u);
    EXPECT_EQ(package.DataFileName(), "pack.hvData");

    ASSERT_TRUE(package.GetGroup("textures/"));
    EXPECT_EQ(package.GetGroup("textures/")->Name(), "textures");
    EXPECT_FALSE(package.GetGroup("textures"));  // the last character is taken as the separator
    // Doubled separators collapse, so this finds the group written as daten/grafiken.
    EXPECT_EQ(package.GetGroup("daten//grafiken//")->Name(), "daten/grafiken");
    EXPECT_FALSE(package.GetGroup(""));

    // The path splits at its last separator into group daten/grafiken and name dot.png; the log
    // shows the group searched first, then the name inside it.
    auto info = package.GetFileInfo("daten//grafiken//dot.png");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Name(), "dot.png");
    EXPECT_EQ(info->Position(), 50);
    EXPECT_EQ(info->Size(), 4);
    EXPECT_TRUE(log_.RingEndsWith("Info| PackageFile.GetFileInfo - Searching Group daten/grafiken"));
    EXPECT_TRUE(log_.RingEndsWith("Info| PackageFile: Searching dot.png in daten/grafiken"));
    EXPECT_EQ(package.GetFileInfo("textures/b.png")->Position(), 10);
    EXPECT_FALSE(package.GetFileInfo("textures/z.png"));
    EXPECT_FALSE(package.GetFileInfo("nothing/a.png"));
    // A bare name has no group to search, and a path ending in the separator has no name, so both
    // are absent.
    EXPECT_FALSE(package.GetFileInfo("a.png"));
    EXPECT_FALSE(package.GetFileInfo("textures/"));
}

TEST_F(Package, ReadLinesPrefersDiskOverPackage) {
    // The package is loaded here in the parent folder; run then gets its own copies of the package
    // files but no daten folder, so the first reads can only come from the package.
    PackageFile("pack").CreatePackage({"res/daten"}, "res/");
    PackageFile package("pack");
    fs::create_directory("run");
    TestSupport::ScopedWorkingDir inRun("run");
    fs::copy_file("../pack.hvInfo", "pack.hvInfo");
    fs::copy_file("../pack.hvData", "pack.hvData");

    // Clearing the log ring makes the next check see only what the first read logged.
    Common::MyLog::Reset();
    // CRLF and LF both end a line, and the missing final newline adds no empty line.
    EXPECT_EQ(File::ReadLines("daten/y.txt", &package), (Lines{"y1", "y2", "yyy"}));
    EXPECT_FALSE(TestSupport::LogCapture::RingEndsWith("Lines: 3"));  // no success line from a package
    // Doubled separators work here too, and the final newline of x.txt yields an empty last line.
    EXPECT_EQ(File::ReadLines("daten//x.txt", &package), (Lines{"x1", "x2", "xxx", ""}));

    // Once daten/y.txt exists below run, it wins over the package entry.
    Put("daten/y.txt", "from disk");
    EXPECT_EQ(File::ReadLines("daten/y.txt", &package), Lines{"from disk"});
    try {
        // Neither disk nor package has this path, so ReadLines raises with the path in its
        // message.
        File::ReadLines("daten/none.txt", &package);
        ADD_FAILURE();
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "Datei daten/none.txt ist nicht vorhanden");
    }
}

TEST_F(Package, AMissingPackageIsEmpty) {
    // With no index file the constructor does not throw; the package simply has no entries.
    PackageFile package("nothing");
    EXPECT_FALSE(package.Info());
    EXPECT_TRUE(package.Data().empty());
    EXPECT_FALSE(package.GetFileInfo("a/b.png"));
    EXPECT_FALSE(package.GetGroup("a/"));
    EXPECT_TRUE(log_.RingEndsWith("Info| fileInfo nothing exists not"));
    EXPECT_THROW(File::ReadLines("a/b.txt", &package), Common::Error);
}

TEST_F(Package, AnIndexWithoutDataFailsToLoad) {
    // Only the index exists: the constructor throws when it finds the data file missing, and the
    // warning is printed as well as kept in the ring.
    Put("broken.hvInfo", "[a]\r\nb = P0L1\r\n");
    try {
        PackageFile package("broken");
        ADD_FAILURE();
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "Fehler beim Laden broken.hvData");
    }
    EXPECT_TRUE(log_.RingEndsWith("Info| fileInfo broken.hvInfo exists"));
    EXPECT_TRUE(log_.PrintedEndsWith("Warning| Datei broken.hvData ist nicht vorhanden"));
}

TEST_F(Package, BadEntriesAreAbsentWithAWarning) {
    // Ten data bytes. ok ends exactly at the end (2 + 8 = 10) and end is an empty entry at
    // position 10, so both are accepted. past ends at 11, far starts at 11, huge overflows when
    // position and size are added, overflow does not fit in 64 bits, and the rest have malformed
    // numbers.
    Put("bad.hvData", "0123456789");
    Put("bad.hvInfo",
        "[f]\r\nok = P2L8\r\nend = P10L0\r\npast = P5L6\r\nfar = P11L0\r\nhuge = P9223372036854775807L9223372036854775807\r\n"
        "overflow = P99999999999999999999L1\r\nnoL = P10\r\nnoDigits = PL\r\nemptySize = P1L\r\nletters = PxL5\r\n"
        "negative = P-1L5\r\nsizeJunk = P1L5x\r\nblank = P 1L5\r\nempty = \r\nleadingL = L5\r\n");
    PackageFile package("bad");
    ASSERT_TRUE(package.GetFileInfo("f/ok"));
    EXPECT_EQ(package.GetFileInfo("f/ok")->Size(), 8);
    ASSERT_TRUE(package.GetFileInfo("f/end"));
    // A zero-length entry reads as no lines at all, not as one empty line.
    EXPECT_EQ(File::ReadLines("f/end", &package), Lines{});
    for (const char* name : {"past", "far", "huge", "overflow", "noL", "noDigits", "emptySize", "letters", "negative",
                             "sizeJunk", "blank", "empty", "leadingL"}) {
        const std::string path = std::string("f/") + name;
        // Each lookup of a bad entry prints exactly one warning. Unlike the PackageFileInfo
        // constructor, which throws on "P7", the package reports such values as absent.
        const size_t warnings = log_.Printed().size();
        EXPECT_FALSE(package.GetFileInfo(path)) << name;
        EXPECT_EQ(log_.Printed().size(), warnings + 1) << name;
        // With the entry absent and nothing on disk, ReadLines raises.
        EXPECT_THROW(File::ReadLines(path, &package), Common::Error) << name;
    }
}

TEST_F(Package, TruncatedAndHostilePackagesNeverCrash) {
    PackageFile("pack").CreatePackage({"res/textures/", "res/daten"}, "res/");
    const std::string info = AsText(TestSupport::ReadBytes("pack.hvInfo"));
    const std::string data = AsText(TestSupport::ReadBytes("pack.hvData"));
    // Includes a path without a folder, paths made only of separators, and an empty path.
    const Lines paths = {"textures/a.png", "textures/c.png", "daten/y.txt", "daten/grafiken/dot.png", "x", "/", "//", ""};
    // Every third cut of the index, from empty to whole, is paired with an empty data file, a cut
    // at 25 bytes inside c.png, and the full data. The constructor must not throw for any of them.
    for (size_t cut = 0; cut <= info.size(); cut += 3) {
        for (const size_t dataCut : {size_t{0}, size_t{25}, data.size()}) {
            Put("cut.hvInfo", info.substr(0, cut));
            Put("cut.hvData", data.substr(0, dataCut));
            PackageFile package("cut");
            for (const auto& path : paths) {
                // Any entry still found must lie inside the data actually written, and reading it
                // must not throw, since an escaping exception fails the test.
                if (const auto entry = package.GetFileInfo(path)) {
                    EXPECT_LE(static_cast<size_t>(entry->Position() + entry->Size()), dataCut) << path;
                    File::ReadLines(path, &package);
                }
            }
        }
    }
}

TEST_F(Package, TheRootFolderItselfIsNotPacked) {
    Put("res/top.txt", "top");
    // Passing the root itself as a folder packs only its subfolders, and top.txt stays out with a
    // warning.
    PackageFile("pack").CreatePackage({"res/"}, "res/");
    EXPECT_TRUE(log_.PrintedEndsWith("Warning| Files directly in res are not packed: the folder has no name below the root"));
    PackageFile package("pack");
    // Groups daten, daten/grafiken and textures. Folders are taken in sorted order with a folder's
    // files before its subfolders: x at 0, y at 10, dot at 20, so textures/a.png starts at 24.
    EXPECT_EQ(package.Info()->Groups().size(), 3u);
    EXPECT_EQ(package.GetFileInfo("daten/grafiken/dot.png")->Size(), 4);
    EXPECT_EQ(package.GetFileInfo("textures/a.png")->Position(), 24);
}

TEST(PackageFileInfo, ValuesAndFolders) {
    // A new entry starts at position 0, and ToValue writes the P<position>L<size> form that the
    // index uses.
    PackageFileInfo info("a.png", int64_t{1024});
    EXPECT_EQ(info.Position(), 0);
    EXPECT_EQ(info.ToValue(), "P0L1024");
    // Five billion does not fit in 32 bits, so this checks that the position is written and parsed
    // as a 64-bit value.
    info.SetPosition(5000000000LL);
    EXPECT_EQ(info.ToValue(), "P5000000000L1024");
    PackageFileInfo parsed("b.png", std::string_view("P5000000000L1024"));
    EXPECT_EQ(parsed.Position(), 5000000000LL);
    EXPECT_EQ(parsed.Size(), 1024);
    EXPECT_EQ(PackageFileInfo("c", std::string_view("Q7L3")).Position(), 7);  // the first character is not checked
    // A value with no L part raises when it is parsed directly.
    EXPECT_THROW(PackageFileInfo("d", std::string_view("P7")), Common::Error);

    TestSupport::TempDir dir;
    TestSupport::WriteBytes(dir.File("f.bin"), "12345");
    // AddFile reads the size from disk and keeps only the file name; Files then holds the same
    // object that AddFile returned.
    Common::FolderInfo folder(dir.Path().string());
    auto added = folder.AddFile(dir.File("f.bin"));
    EXPECT_EQ(added->Name(), "f.bin");
    EXPECT_EQ(added->Size(), 5);
    ASSERT_EQ(folder.Files().size(), 1u);
    EXPECT_EQ(folder.Files()[0], added);
}

}  // namespace
