/*
 * Checks how ConfigFile reads text into named groups of key-value entries, looks them up, logs its
 * steps and saves them back. It also checks how ConfigData turns a value into integers, floats,
 * booleans and composite types. ReadText writes a text to one file in a temporary folder and
 * builds a ConfigFile from that path, which reads the file at once. Dump flattens the result into
 * bracketed lines so that spaces and carriage returns show in comparisons. A last test feeds fixed
 * and random hostile bytes through reading, every conversion and a save-and-reload round trip.
 */
#include "Common/GameUtil/ConfigFile.h"

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "support/TestSupport.h"

using Common::ConfigData;
using Common::ConfigFile;
using Common::ConfigGroup;

namespace {

using namespace std::string_literals;

// Saved files are compared as text.
std::string AsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

ConfigFile ReadText(const TestSupport::TempDir& dir, const std::string& text) {
    // Every call overwrites the same config.txt, so each ConfigFile sees only the latest text.
    const std::string path = dir.File("config.txt");
    TestSupport::WriteBytes(path, text);
    return ConfigFile(path);
}

// Group names and "key=value" entries, in order.
std::vector<std::string> Dump(const ConfigFile& config) {
    // Angle brackets make a key of "a " differ visibly from "a"; an entry with key x and value 1
    // becomes "<x>=<1>".
    std::vector<std::string> out;
    for (const auto& group : config.Groups()) {
        out.push_back("[" + group->Name() + "]");
        for (const auto& data : group->DataList()) {
            out.push_back("<" + data->Key() + ">=<" + data->Value() + ">");
        }
    }
    return out;
}

// The separator is the first " = ", so "a  =  b" splits at index 2 into key "a " and value " b",
// and "a = b = c" keeps "b = c" as its value. A line without that exact separator, such as
// "key=value", is dropped.
TEST(ConfigFile, ReaderRules) {
    // More rules from the cases. "[]" has only two bytes and is skipped rather than read as an
    // empty group. Only a CR right before LF is removed, so a final "1\r" keeps its CR. Data
    // before the first group throws away the whole file, including any later groups.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"repeated groups", "[A]\r\nx = 1\r\n[A]\nx = 2\n", {"[A]", "<x>=<1>", "[A]", "<x>=<2>"}},
        {"split at the first ' = ' without trimming",
         "[g]\na  =  b\na = b = c\nkey = \n x = y \n",
         {"[g]", "<a >=< b>", "<a>=<b = c>", "<key>=<>", "< x>=<y >"}},
        {"lines without ' = ' are ignored", "[g]\nkey=value\nkey =value\njust text\n[ab\nx = 1",
         {"[g]", "<x>=<1>"}},
        {"group names are not trimmed", "[ab]\n [cd]\n[ a b ]\n[[x]]\n", {"[ab]", "[ a b ]", "[[x]]"}},
        {"two bytes or fewer are skipped", "[]\n[g]\n[]\n=\nab\n\n\r\n", {"[g]"}},
        {"comments inside a group", "[g]\n// x = 1\n//x = 2\n/ y = 3\n", {"[g]", "</ y>=<3>"}},
        {"a CR is only dropped before LF", "[g]\nx = a\rb\r\ny = 1\r", {"[g]", "<x>=<a\rb>", "<y>=<1\r>"}},
        {"keys may repeat", "[g]\nk = 1\nk = 2\n", {"[g]", "<k>=<1>", "<k>=<2>"}},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF[g]\nk = 1\n", {"[g]", "<k>=<1>"}},
        {"group-less data ends the reading", "x = 1\n[g]\ny = 2\n", {}},
        {"a comment before the first group is group-less data", "// x = 1\n[g]\ny = 2\n", {}},
        {"a comment without ' = ' before a group is ignored", "// note\n[g]\ny = 2\n", {"[g]", "<y>=<2>"}},
    };
    TestSupport::TempDir dir;
    for (const auto& c : cases) {
        TestSupport::LogCapture log;
        EXPECT_EQ(Dump(ReadText(dir, c.text)), c.expected) << c.name;
    }
}

TEST(ConfigFile, LookupsFindTheFirstGroupAndEntry) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    ConfigFile config = ReadText(dir, "[A]\nx = 1\nx = 9\n[A]\nx = 2\n[b]\n");
    // Names are matched case-sensitively, and of two groups named A the first one read is
    // returned, together with its first x.
    auto a = config.GetGroup("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetData("x")->Value(), "1");
    EXPECT_EQ(a, config.Groups()[0]);
    EXPECT_FALSE(config.GetGroup("a"));
    EXPECT_FALSE(a->GetData("X"));
    // A is read twice, so b is the third group, and GetOrCreateGroup returns it instead of adding
    // another.
    EXPECT_EQ(config.GetOrCreateGroup("b"), config.Groups()[2]);
    auto created = config.GetOrCreateGroup("c");
    EXPECT_EQ(config.Groups().size(), 4u);
    EXPECT_EQ(config.Groups().back(), created);
    // AddGroup appends even when the name exists, and GetGroup still finds the earlier A.
    auto added = config.AddGroup("A");
    EXPECT_EQ(config.Groups().size(), 5u);
    EXPECT_NE(added, a);
    EXPECT_EQ(config.GetGroup("A"), a);
}

TEST(ConfigFile, GroupLessDataLogsAndKeepsNothing) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    const std::string path = dir.File("config.txt");
    ConfigFile config = ReadText(dir, "x = 1\n");
    EXPECT_TRUE(config.Groups().empty());
    // The ring is newest first, so the warning about group-less data was logged before the closing
    // Info line.
    const auto ring = Common::MyLog::RingNewestFirst();
    ASSERT_GE(ring.size(), 2u);
    EXPECT_EQ(ring[0], "0:0:0.0 Info| Error while loading " + path);
    EXPECT_EQ(ring[1], "0:0:0.0 Warning| Konfigurationsdatei " + path + " enthält gruppenlose Daten");
}

TEST(ConfigFile, MissingFileGivesAnEmptyConfigurationAndLogs) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    const std::string path = dir.File("settings.txt");
    ConfigFile config(path);
    EXPECT_TRUE(config.Groups().empty());
    // Newest first, so the logging order was Reading File, then the missing-file warning, then
    // Error while loading.
    const std::vector<std::string> expected = {
        "0:0:0.0 Info| Error while loading " + path,
        "0:0:0.0 Warning| Datei " + path + " ist nicht vorhanden",
        "0:0:0.0 Info| Reading File " + path,
    };
    EXPECT_EQ(Common::MyLog::RingNewestFirst(), expected);
    // Only the warning is printed; the Info lines reach just the ring.
    ASSERT_EQ(log.Printed().size(), 1u);
    EXPECT_EQ(log.Printed()[0], "Warn  Warning - 0:0:0.0 Warning| Datei " + path + " ist nicht vorhanden");
}

TEST(ConfigFile, ReadingLogsItsSteps) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("config.txt");
    // The capture is held in a unique_ptr so that it can be ended and a new one started; the
    // second expected list holds only the second reading's lines.
    auto log = std::make_unique<TestSupport::LogCapture>();
    // The text has two lines, the last without a newline, which gives "Lines: 2".
    ReadText(dir, "[g]\nk = 1");
    std::vector<std::string> expected = {
        "0:0:0.0 Info| Config created " + path,
        "0:0:0.0 Info| Loading Config File " + path,
        "0:0:0.0 Info| Reading File success: " + path + " Lines: 2",
        "0:0:0.0 Info| Reading File " + path,
    };
    EXPECT_EQ(Common::MyLog::RingNewestFirst(), expected);

    log.reset();
    log = std::make_unique<TestSupport::LogCapture>();
    // An empty file counts zero lines and is reported as not found, even though the file exists.
    ReadText(dir, "");
    expected = {
        "0:0:0.0 Info| Config created " + path,
        "0:0:0.0 Info| Configfile " + path + " not found",
        "0:0:0.0 Info| Loading Config File " + path,
        "0:0:0.0 Info| Reading File success: " + path + " Lines: 0",
        "0:0:0.0 Info| Reading File " + path,
    };
    EXPECT_EQ(Common::MyLog::RingNewestFirst(), expected);
}

TEST(ConfigFile, SaveWritesCrLfAndABlankLineAfterEachGroup) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    // The comment and the noise line are not kept, both groups named A stay, and the empty group
    // is still written.
    ConfigFile config = ReadText(dir, "[A]\nx = 1\n// dropped = yes\nnoise\n[A]\nx = 2\n[empty]\n");
    const std::string out = dir.File("out.txt");
    config.Save(out);
    EXPECT_EQ(AsText(TestSupport::ReadBytes(out)), "[A]\r\nx = 1\r\n\r\n[A]\r\nx = 2\r\n\r\n[empty]\r\n\r\n");
    // Read again: the same groups and entries in the same order.
    EXPECT_EQ(Dump(ConfigFile(out)), Dump(config));

    // A configuration with no groups writes a file of zero bytes.
    ConfigFile empty;
    empty.Save(out);
    EXPECT_TRUE(TestSupport::ReadBytes(out).empty());
}

TEST(ConfigFile, SaveFailureReachesTheCallerAndLeavesNoTempFile) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    ConfigFile config;
    config.AddGroup("g")->AddData("k", "v");
    // A missing parent folder makes Save throw; the folder is not created.
    EXPECT_THROW(config.Save(dir.File("missing-folder/out.txt")), Common::Error);
    // A folder in the way of the target stays as it is; no temporary file is left.
    std::filesystem::create_directory(dir.File("taken"));
    EXPECT_THROW(config.Save(dir.File("taken")), Common::Error);
    // Only the "taken" folder may remain, so neither the missing folder nor a temporary file was
    // left behind.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(ConfigFile, GetOrAddDataAddsDefaultsThatSaveWrites) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    ConfigFile config = ReadText(dir, "[Vistrel]\nshowLog = 1\n");
    auto group = config.GetOrCreateGroup("Vistrel");
    // An existing entry keeps the value it was read with, and the default 0 is ignored.
    auto showLog = group->GetOrAddData("showLog", "0");
    EXPECT_EQ(showLog->Value(), "1");
    auto k = group->GetOrAddData("k", "5");
    EXPECT_EQ(k->Value(), "5");
    // A second call for the same key returns the same entry and ignores the new default.
    EXPECT_EQ(group->GetOrAddData("k", "7"), k);
    EXPECT_EQ(group->DataList().size(), 2u);
    // The caller's entry is the one in the group.
    k->SetValue("6");
    config.Save(dir.File("out.txt"));
    EXPECT_EQ(AsText(TestSupport::ReadBytes(dir.File("out.txt"))), "[Vistrel]\r\nshowLog = 1\r\nk = 6\r\n\r\n");
}

TEST(ConfigFile, RemoveGroupRemovesTheFirstOrWarns) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    ConfigFile config = ReadText(dir, "[A]\nx = 1\n[B]\n[A]\nx = 2\n");
    // Only the first A is removed, so the A that remains is the one holding 2.
    config.RemoveGroup("A");
    ASSERT_EQ(config.Groups().size(), 2u);
    EXPECT_EQ(config.GetGroup("A")->GetData("x")->Value(), "2");
    config.RemoveGroup("C");
    EXPECT_EQ(config.Groups().size(), 2u);
    // Removing a name that is not present leaves the groups as they are and prints a warning.
    EXPECT_TRUE(log.PrintedEndsWith("Warning| Can't Remove ConfigGroup C, it doesn't exist."));
    config.Clear();
    EXPECT_TRUE(config.Groups().empty());
}

TEST(ConfigData, LineSplitAndAccessors) {
    ConfigData fromLine(std::string_view("a = b = c"));
    EXPECT_EQ(fromLine.Key(), "a");
    EXPECT_EQ(fromLine.Value(), "b = c");
    EXPECT_EQ(fromLine.ToLine(), "a = b = c");
    // Without " = " the whole line becomes the key and the value is empty.
    ConfigData noAssign(std::string_view("lonely"));
    EXPECT_EQ(noAssign.Key(), "lonely");
    EXPECT_EQ(noAssign.Value(), "");
    ConfigData pair("k", "v");
    pair.SetValue("w");
    EXPECT_EQ(pair.ToLine(), "k = w");
}

// Spaces and tabs may lead, but a newline may not, and only one sign is allowed. "017" reads as
// decimal. The prefixes 0x, 0b and 0o pick the base in either letter case, and an invalid digit
// after a prefix gives 0.
TEST(ConfigData, IntegerReading) {
    const int32_t minInt = std::numeric_limits<int32_t>::min();
    const int32_t maxInt = std::numeric_limits<int32_t>::max();
    // The text is read as a 64-bit number and its low 32 bits are kept: 4294967301 is 2^32 + 5 and
    // gives 5, and 2^31 gives the minimum. Beyond 64 bits the value saturates, so a larger
    // positive text gives 2^63 - 1 (low bits all ones, so -1) and a smaller negative one gives
    // -2^63 (low bits 0).
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0}, {"   ", 0}, {"12", 12}, {" \t-12", -12}, {"+7", 7}, {"017", 17},
        // a number at the start of the text
        {"12abc", 12}, {"true", 0}, {"no", 0}, {"1.9", 1}, {"1e3", 1}, {" 5 6", 5},
        {"\n5", 0}, {"- 5", 0}, {"+-5", 0}, {"--5", 0},
        // base prefixes
        {"0x1F", 31}, {"0X1f", 31}, {"-0x10", -16}, {"0xg", 0}, {"0x", 0}, {"0b101", 5}, {"0B2", 0},
        {"0o17", 15}, {"0O8", 0}, {"0o", 0}, {"x10", 0},
        // 64 bits read, the low 32 used
        {"2147483647", maxInt}, {"2147483648", minInt}, {"-2147483648", minInt}, {"-2147483649", maxInt},
        {"4294967295", -1}, {"4294967296", 0}, {"4294967301", 5}, {"0xFFFFFFFF", -1}, {"0x100000001", 1},
        {"9223372036854775807", -1}, {"-9223372036854775808", 0},
        // beyond 64 bits the reading saturates
        {"9223372036854775808", -1}, {"99999999999999999999999", -1}, {"-9223372036854775809", 0},
        {"-99999999999999999999999", 0}, {"0xFFFFFFFFFFFFFFFFFFFF", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigData::ReadInt(c.text), c.value) << c.text;
        // The static reader and AsInt on an entry must agree for every case.
        EXPECT_EQ(ConfigData("k", c.text).AsInt(), c.value) << c.text;
    }
}

TEST(ConfigData, BoolReading) {
    // A value is true when its integer reading is nonzero, so "-1" and "0x1" count as true.
    for (const char* text : {"1", "2", "-1", "0x1", " 3"}) {
        EXPECT_TRUE(ConfigData("k", text).AsBool()) << text;
    }
    // "true" reads as 0, and "4294967296" is 2^32, whose low 32 bits are 0, so both are false.
    for (const char* text : {"0", "", "no", "true", "4294967296"}) {
        EXPECT_FALSE(ConfigData("k", text).AsBool()) << text;
    }
}

TEST(ConfigData, NumberReading) {
    // Reading stops at the first character that cannot continue a decimal number, and nan and inf
    // words give 0. A base prefix reads a whole number, so "0x1.8p1" stops at the point and gives
    // 1, and 4294967295 rounds to the float 4294967296. Values past the range give infinity of the
    // matching sign, and values below half the smallest subnormal give 0.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        std::string text;
        float value;
    } cases[] = {
        {"", 0}, {"1.5", 1.5f}, {" \t-2.25", -2.25f}, {"+3", 3}, {"900.0000000", 900}, {"0.1", 0.1f},
        {"1e3", 1000}, {"1E-2", 0.01f}, {"2.5e+1", 25},
        // reading stops at the first character that does not belong
        {"1e", 1}, {"1e+", 1}, {"2.5x", 2.5f}, {"1,5", 1}, {"1.2.3", 1.2f}, {"3;4", 3}, {"7 8", 7},
        {".5", 0.5f}, {"5.", 5}, {".", 0}, {"-", 0}, {"e5", 0}, {"abc", 0},
        // nan, inf and hexadecimal fractions are not numbers
        {"nan", 0}, {"NaN", 0}, {"inf", 0}, {"-infinity", 0}, {"0x1.8p1", 1},
        // base prefixes read a whole number
        {"0x10", 16}, {"-0o17", -15}, {"0b101", 5}, {"0xFFFFFFFF", 4294967296.0f},
        // out of range
        {"1e39", inf}, {"-1e39", -inf}, {"1e-50", 0}, {"0.00001e-46", 0}, {"0.00001e-40", std::numeric_limits<float>::denorm_min()}, {"1e99999999999999999999", inf},
        {"1e-99999999999999999999", 0}, {"123456789012345678901234567890", 1.2345679e29f},
        {std::string(5000, '9'), inf}, {"0." + std::string(5000, '0') + "1", 0},
        {"3.4028235e38", std::numeric_limits<float>::max()}, {"1.4e-45", std::numeric_limits<float>::denorm_min()},
    };
    for (const auto& c : cases) {
        // Messages are cut to 40 characters because two of the texts are 5000 characters long.
        EXPECT_EQ(ConfigData::ReadFloat(c.text), c.value) << c.text.substr(0, 40);
        EXPECT_EQ(ConfigData("k", c.text).AsFloat(), c.value) << c.text.substr(0, 40);
    }
}

TEST(ConfigData, CompositeViews) {
    // The parts are split at ';' and each is read as a float, so "900.0000000" gives 900.
    const auto p = ConfigData("resolution", "900.0000000;600.0000000").AsPoint2D();
    EXPECT_EQ(p.x, 900);
    EXPECT_EQ(p.y, 600);
    // A missing second part reads as 0, so only a value with no ';' at all is refused.
    const auto half = ConfigData("k", "1;").AsPoint2D();
    EXPECT_EQ(half.x, 1);
    EXPECT_EQ(half.y, 0);
    try {
        ConfigData("k", "900").AsPoint2D();
        ADD_FAILURE();
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "Can't convert to Point2D from 900");
    }
    // Three parts fill the color, and alpha stays 255.
    const auto color = ConfigData("k", "10;20;30").AsColor();
    EXPECT_EQ(color.b, 30);
    EXPECT_EQ(color.a, 255);
    EXPECT_THROW(ConfigData("k", "1;2").AsColor(), Common::Error);
    const auto v = ConfigData("k", "1;2;3").AsVector3();
    EXPECT_EQ(v.z, 3);
    EXPECT_THROW(ConfigData("k", "1;2").AsVector3(), Common::Error);
    EXPECT_TRUE(ConfigData("k", "1;2;3").AsPoint3D()->Equals(Common::Point3D(1, 2, 3)));
    // AsPoint3D reports too few parts with an empty optional instead of an exception.
    EXPECT_FALSE(ConfigData("k", "1;2").AsPoint3D().has_value());
}

// Arbitrary bytes: odd lines, invalid UTF-8, NULs, lone CRs, huge numbers.
TEST(ConfigFile, HostileTextNeverCrashes) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    // The s suffix keeps the embedded NUL bytes, which a plain literal would cut off.
    const std::string fixed[] = {
        "[g]\n\xFF\xFE = \xC3\x28\n\x80[ = ]\n"s,
        "[\0]\nk\0 = \0v\n"s,
        "[g]\n = \n = = = \n;;; = ;;;\n[\n]\n[]]\n",
        "[g]\nk = " + std::string(100000, '9') + "\nc = 1;2;" + std::string(3000, '7') + "\n",
        "\r\r\r\n\n\n[g]\r\n\r = \r\n",
        "[g]\nk = 0x\nk = -\nk = ;\nk = ;;\nk = ;;;\nk = 1e99999;1e-99999;0x;\n",
    };
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    // A fixed seed makes the random texts the same on every run.
    std::mt19937 random(7);
    const std::string alphabet = "[]= ;/\r\n0123456789xXbBoOeE+-.ab\xC3\xFF";
    for (int i = 0; i < 200; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 200);
        for (int j = 0; j < length; ++j) {
            // About one character in four is any byte value; the rest come from characters that
            // the reader and the converters react to.
            text += random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        }
        // Each random text is tried under a group header, where its lines become entries, and on
        // its own, where group-less data ends the reading.
        texts.push_back("[g]\n" + text);
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        ConfigFile config = ReadText(dir, text);
        for (const auto& group : config.Groups()) {
            for (const auto& data : group->DataList()) {
                // The results are dropped. Only the composite views may throw, and their Error is
                // caught below.
                data->AsBool();
                data->AsInt();
                data->AsFloat();
                data->AsPoint3D();
                try {
                    data->AsPoint2D();
                    data->AsColor();
                    data->AsVector3();
                } catch (const Common::Error&) {
                }
            }
        }
        config.Save(dir.File("out.txt"));
        // Saving and reading back must keep the number of groups and entries.
        EXPECT_EQ(Dump(ConfigFile(dir.File("out.txt"))).size(), Dump(config).size());
    }
}

}  // namespace
