#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/runtime/Object.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HostilePropertyLists.h"

namespace {

using tk::Array;
using tk::Data;
using tk::Date;
using tk::Dictionary;
using tk::Value;
using tktest::bytes;
using tktest::TemporaryFolder;

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr std::int64_t k2001 = 978307200;

Date dateAt(std::int64_t secondsSince1970, std::int64_t extraNanoseconds = 0) {
    return Date{secondsSince1970 * 1000000000 + extraNanoseconds};
}

Data allBytes() {
    Data d;
    for (int i = 0; i < 256; ++i) {
        d.push_back(static_cast<std::uint8_t>(i));
    }
    return d;
}

// One value of every property-list type, with the edge cases of each.
Value everyType() {
    return Value(Dictionary{
        {"true", true},
        {"false", false},
        {"integers", Array{0, -5, 42, LLONG_MIN, LLONG_MAX}},
        {"reals", Array{0.1, -2.5e-300, 1e300}},
        {"strings", Array{"", "plain", "<&> \"quoted\" 'apostrophe' ]]>", "Grüße ✓ 日本語",
                          "tab\tnewline\n", "  padded  "}},
        {"data", Array{Data{}, allBytes()}},
        {"dates", Array{dateAt(k2001), dateAt(1234567890), dateAt(k2001 - 86400 * 365)}},
        {"empty array", Array{}},
        {"empty dictionary", Dictionary{}},
        {"nested", Array{Dictionary{{"Path", "/x"}, {"isGlobal", true}}, Array{Array{1}}}},
        {"", "empty key"},
    });
}

std::string binaryForm(plist_t root) {
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::string result(bin, length);
    plist_to_bin_free(bin);
    plist_free(root);
    return result;
}

// Makes a binary property list with libplist directly, independent of the code under test.
std::string binaryOfXml(const std::string& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    return root ? binaryForm(root) : std::string();
}

// A binary property list made by hand: each object is an array whose references are given.
std::string handMadeBinary(const std::vector<std::vector<std::uint32_t>>& arrays) {
    std::string out = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (const auto& refs : arrays) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        out += static_cast<char>(0xA0 | refs.size());
        for (std::uint32_t r : refs) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                out += static_cast<char>((r >> shift) & 0xFF);
            }
        }
    }
    std::uint64_t table = out.size();
    for (std::uint32_t o : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((o >> shift) & 0xFF);
        }
    }
    out += std::string(6, '\0');
    out += '\4';  // offset size
    out += '\4';  // reference size
    for (std::uint64_t v : {std::uint64_t{arrays.size()}, std::uint64_t{0}, table}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    return out;
}

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::setLogSink([this](const std::string& m) { logged_.push_back(m); });
    }
    void TearDown() override { tk::setLogSink(nullptr); }

    TemporaryFolder folder_;
    std::vector<std::string> logged_;
};

TEST_F(PropertyListTest, WrittenXmlReadsBackAsEveryType) {
    std::string path = folder_ / "Every.plist";
    ASSERT_TRUE(tk::writePropertyList(everyType(), path));

    std::string xml = tktest::text(*tk::FileManager::defaultManager().contentsAtPath(path));
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    std::optional<Value> read = tk::readPropertyList(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, everyType());
}

TEST_F(PropertyListTest, BinaryFormReadsAsEveryType) {
    std::optional<std::string> xml = tk::xmlPropertyList(everyType());
    ASSERT_TRUE(xml.has_value());
    std::string binary = binaryOfXml(*xml);
    ASSERT_EQ(binary.rfind("bplist00", 0), 0u);

    std::optional<Value> read = tk::readPropertyList(folder_.write("Every.plist", binary));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, everyType());
}

// Dates in binary files carry fractions of a second, also before 2001, where libplist splits
// the time differently.
TEST_F(PropertyListTest, BinaryDatesKeepFractionsOnBothSidesOf2001) {
    plist_t root = plist_new_array();
    plist_array_append_item(root, plist_new_date(250000000, 500000));
    plist_array_append_item(root, plist_new_date(-2, 250000));
    plist_array_append_item(root, plist_new_date(0, 0));
    std::optional<Value> read = tk::propertyListFromData(bytes(binaryForm(root)));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Value(Array{dateAt(k2001 + 250000000, 500000000), dateAt(k2001 - 2, 250000000),
                                 dateAt(k2001)}));

    // Writing the same dates and reading the binary form of that gives them back.
    std::optional<std::string> xml = tk::xmlPropertyList(*read);
    ASSERT_TRUE(xml.has_value());
    EXPECT_NE(xml->find("<date>2008-12-03T12:26:40Z</date>"), std::string::npos) << *xml;
}

TEST_F(PropertyListTest, ReadsHandWrittenXml) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment -->
<array>
	<dict>
		<key>Path</key>
		<string>~/Documents &amp; more</string>
		<key>Trigger</key>
		<string><![CDATA[<UDLR>]]></string>
		<key>isGlobal</key>
		<true/>
		<key>count</key>
		<integer>-17</integer>
		<key>hue</key>
		<real>0.25</real>
		<key>when</key>
		<date>2001-01-02T00:00:00Z</date>
		<key>bytes</key>
		<data>
		AAH/
		</data>
	</dict>
</array>
</plist>
)";
    std::optional<Value> read = tk::propertyListFromData(bytes(xml));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Value(Array{Dictionary{{"Path", "~/Documents & more"},
                                            {"Trigger", "<UDLR>"},
                                            {"isGlobal", true},
                                            {"count", -17},
                                            {"hue", 0.25},
                                            {"when", dateAt(k2001 + 86400)},
                                            {"bytes", Data{0x00, 0x01, 0xFF}}}}));
}

TEST_F(PropertyListTest, DamagedDataAnswersNothing) {
    std::string xml = *tk::xmlPropertyList(everyType());
    std::string binary = binaryOfXml(xml);
    std::string deepXml = "<plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i) {
        deepXml += "<array>";
    }
    for (int i = 0; i < 100000; ++i) {
        deepXml += "</array>";
    }
    deepXml += "</plist>";
    std::vector<std::vector<std::uint32_t>> deepBinary;
    for (std::uint32_t i = 0; i + 1 < 100000; ++i) {
        deepBinary.push_back({i + 1});
    }
    deepBinary.push_back({});
    // Forty arrays that each hold the next one twice: a few hundred bytes that would expand
    // to 2^40 values.
    std::vector<std::vector<std::uint32_t>> doubling;
    for (std::uint32_t i = 0; i + 1 < 40; ++i) {
        doubling.push_back({i + 1, i + 1});
    }
    doubling.push_back({});
    std::string badReference = handMadeBinary({{1}, {}});
    badReference[9] = 7;  // the first array refers to object 7 of 2

    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"empty", ""},
        {"whitespace", " \n"},
        {"text", "hello, world"},
        {"binary magic only", "bplist00"},
        {"xml without its closing tag", xml.substr(0, xml.rfind("</plist>"))},
        {"xml cut inside the closing tag", xml.substr(0, xml.size() - 3)},
        {"xml cut in the middle", xml.substr(0, xml.size() / 2)},
        {"xml with junk after the root", xml + "<string>more</string>"},
        {"xml with mismatched tags", "<plist version=\"1.0\"><array></dict></plist>"},
        {"binary cut short", binary.substr(0, binary.size() - 1)},
        {"binary without its header", binary.substr(8)},
        {"binary referring past its objects", badReference},
        {"binary cycle", handMadeBinary({{1}, {0}})},
        {"xml nested 100000 deep", deepXml},
        {"binary nested 100000 deep", handMadeBinary(deepBinary)},
        {"binary expanding exponentially", handMadeBinary(doubling)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(tk::propertyListFromData(bytes(c.data)).has_value());
    }
    // The same hand-made layout without the damage is accepted, so the cases above fail for
    // their damage and not for the layout.
    EXPECT_EQ(tk::propertyListFromData(bytes(handMadeBinary({{1, 1}, {}}))),
              Value(Array{Array{}, Array{}}));
}

TEST_F(PropertyListTest, EveryTruncationOfAFileAnswersNothing) {
    std::string xml = *tk::xmlPropertyList(everyType());
    std::string binary = binaryOfXml(xml);
    // The XML text ends with "</plist>\n"; every cut before the final '>' loses part of it.
    std::size_t xmlEnd = xml.rfind('>');
    for (const std::string* form : {&xml, &binary}) {
        std::size_t end = form == &xml ? xmlEnd : form->size();
        for (std::size_t length = 0; length < end; ++length) {
            SCOPED_TRACE((form == &xml ? "xml cut at " : "binary cut at ") +
                         std::to_string(length));
            ASSERT_FALSE(tk::propertyListFromData(bytes(form->substr(0, length))).has_value());
        }
    }
}

TEST_F(PropertyListTest, MissingOrUnreadableFilesAnswerNothing) {
    const std::string cases[] = {
        folder_ / "Missing.plist",
        folder_.write("Empty.plist", ""),
        folder_.write("Damaged.plist", "<plist version=\"1.0\"><dict><key>a</key>"),
        folder_.path(),  // a folder where a file is expected
        folder_.write("File", "x") + "/Below.plist",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(tk::readPropertyList(path).has_value());
    }
}

// Each hostile fixture is refused as damaged, from a file and from memory, with one log line
// naming the file and the reason; none of them crashes, hangs or expands.
TEST_F(PropertyListTest, HostileFilesAreDamagedAndLoggedNeverFatal) {
    for (const auto& hostile : suitetest::hostilePropertyLists()) {
        SCOPED_TRACE(std::string(hostile.file) + ": " + hostile.why);
        std::string path = suitetest::propertyListFixture(hostile.file);
        logged_.clear();
        tk::PropertyListRead read = tk::readPropertyListFile(path);
        EXPECT_EQ(read.status, tk::ReadStatus::Damaged);
        EXPECT_FALSE(read.value.has_value());
        EXPECT_FALSE(read.reason.empty());
        ASSERT_EQ(logged_.size(), 1u);
        EXPECT_NE(logged_[0].find(path), std::string::npos) << logged_[0];
        EXPECT_NE(logged_[0].find(read.reason), std::string::npos) << logged_[0];

        std::optional<Data> data = tk::FileManager::defaultManager().contentsAtPath(path);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(tk::propertyListFromDataWithStatus(*data).status, tk::ReadStatus::Damaged);
        EXPECT_FALSE(tk::propertyListFromData(*data).has_value());
        EXPECT_FALSE(tk::readPropertyList(path).has_value());
    }
}

// The good fixtures share their layout with the hostile ones (the same writer), so the
// hostile ones fail for their damage alone.
TEST_F(PropertyListTest, GoodFixturesReadInBothForms) {
    const Value expected(Dictionary{{"Name", "Mirabo"}, {"Count", 3}});
    for (const char* name : {"good.bplist", "good.xml"}) {
        SCOPED_TRACE(name);
        tk::PropertyListRead read = tk::readPropertyListFile(suitetest::propertyListFixture(name));
        EXPECT_EQ(read.status, tk::ReadStatus::Ok);
        EXPECT_EQ(read.value, expected);
        EXPECT_EQ(read.reason, "");
    }
    EXPECT_TRUE(logged_.empty());
}

// A hand edit in a Latin-1 editor: the byte that is no UTF-8 reads as U+FFFD, the rest of
// the file as it is, and the log says the file was mended.
TEST_F(PropertyListTest, IllFormedUtf8InXmlReadsAsReplacementCharacters) {
    tk::PropertyListRead read =
        tk::readPropertyListFile(suitetest::propertyListFixture("not-utf8.xml"));
    EXPECT_EQ(read.status, tk::ReadStatus::Ok);
    EXPECT_EQ(read.value, Value(Dictionary{{"K\uFFFDy", "value"}}));
    EXPECT_EQ(read.reason, "ill-formed UTF-8 read as U+FFFD");
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("not-utf8.xml with ill-formed UTF-8"), std::string::npos);
}

// Strings that are unusual but sound still read: the checks refuse only what libplist
// would mangle.
TEST_F(PropertyListTest, SoundUnusualStringsStillRead) {
    const Value strings(Array{"Grüße ✓ 日本語", "emoji 😀 outside the basic plane", "tab\tnewline\n",
                              std::string("\x01\x7f", 2)});
    std::string xml = *tk::xmlPropertyList(strings);
    EXPECT_EQ(tk::propertyListFromData(bytes(xml)), strings);
    EXPECT_EQ(tk::propertyListFromData(bytes(binaryOfXml(xml))), strings);
    const char* references =
        "<plist version=\"1.0\"><array><string>&#x1F600;&#65;&#xe9;&amp;</string></array></plist>";
    EXPECT_EQ(tk::propertyListFromData(bytes(references)), Value(Array{"😀Aé&"}));
}

// Runs body in a child that is killed after two seconds, so that a read that blocks fails
// the test instead of hanging it.
bool finishesPromptly(const std::function<bool()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(PropertyListTest, OnlyRegularFilesWithinTheSizeLimitAreRead) {
    std::string fifo = folder_ / "Fifo.plist";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string devNull = folder_ / "Null.plist";
    std::string devZero = folder_ / "Zero.plist";
    ASSERT_EQ(::symlink("/dev/null", devNull.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", devZero.c_str()), 0);
    std::string folder = folder_ / "Folder.plist";
    ASSERT_TRUE(tk::FileManager::defaultManager().createDirectory(folder));
    // Sparse: one byte over the limit costs no disk space.
    std::string oversized = folder_.write("Oversized.plist", "");
    ASSERT_EQ(::truncate(oversized.c_str(), tk::kMaxPropertyListBytes + 1), 0);
    std::string good = folder_.write("Good.plist", *tk::xmlPropertyList(Value(Array{1})));
    std::string link = folder_ / "Link.plist";
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    std::string dangling = folder_ / "Dangling.plist";
    ASSERT_EQ(::symlink((folder_ / "Nothing").c_str(), dangling.c_str()), 0);

    struct Case {
        const char* name;
        std::string path;
        tk::ReadStatus status;
    };
    const Case cases[] = {
        {"named pipe without a writer", fifo, tk::ReadStatus::NotRegular},
        {"link to /dev/null", devNull, tk::ReadStatus::NotRegular},
        {"link to /dev/zero", devZero, tk::ReadStatus::NotRegular},
        {"folder", folder, tk::ReadStatus::NotRegular},
        {"over the size limit", oversized, tk::ReadStatus::Damaged},
        {"missing", folder_ / "Missing.plist", tk::ReadStatus::Missing},
        {"dangling link", dangling, tk::ReadStatus::Missing},
        {"below a regular file", folder_.write("File", "x") + "/Below.plist",
         tk::ReadStatus::Missing},
        {"empty path", "", tk::ReadStatus::Missing},
        {"empty file", folder_.write("Empty.plist", ""), tk::ReadStatus::Damaged},
        {"link to a good file", link, tk::ReadStatus::Ok},
        {"good file", good, tk::ReadStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged_.clear();
        EXPECT_TRUE(finishesPromptly([&] {
            tk::PropertyListRead read = tk::readPropertyListFile(c.path);
            return read.status == c.status &&
                   read.value.has_value() == (c.status == tk::ReadStatus::Ok);
        }));
        tk::PropertyListRead read = tk::readPropertyListFile(c.path);
        EXPECT_EQ(read.status, c.status);
        // Missing files are ordinary (nothing saved yet); every other failure says why.
        bool failed = c.status != tk::ReadStatus::Ok && c.status != tk::ReadStatus::Missing;
        EXPECT_EQ(logged_.size(), failed ? 1u : 0u);
    }
    if (::geteuid() != 0) {
        std::string locked = folder_.write("Locked.plist", *tk::xmlPropertyList(Value(Array{})));
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(tk::readPropertyListFile(locked).status, tk::ReadStatus::Unreadable);
    }
}

TEST_F(PropertyListTest, ValuesWithoutAPropertyListFormAreNotWritten) {
    const std::pair<const char*, Value> cases[] = {
        {"nil", Value()},
        {"object in an array", Value(Array{1, Value(std::make_shared<tk::Object>())})},
        {"selector in a dictionary", Value(Dictionary{{"a", Value(tk::Sel::named("copy:"))}})},
        {"nil in a dictionary", Value(Dictionary{{"a", Value()}})},
        {"string with a NUL", Value(std::string("a\0b", 3))},
        {"key with a NUL", Value(Dictionary{{std::string("a\0b", 3), 1}})},
        {"date beyond 32-bit seconds", Value(dateAt(k2001 + 3000000000LL))},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tk::xmlPropertyList(value).has_value());
        std::string path = folder_.write("Old.plist", "old");
        EXPECT_FALSE(tk::writePropertyList(value, path));
        EXPECT_EQ(tktest::text(*tk::FileManager::defaultManager().contentsAtPath(path)), "old");
    }
    EXPECT_FALSE(logged_.empty());
}

// A failed write leaves the old file (or folder) and no temporary file behind. The tests run
// as root, for whom a read-only folder is writable, so the failures come from the file system
// layout and from a file-size limit, which apply to root too.
TEST_F(PropertyListTest, FailedAtomicWriteLeavesTheOldFile) {
    Value value(Dictionary{{"key", "new"}});
    std::string parentIsFile = folder_.write("File", "x") + "/Settings.plist";
    std::string target = folder_ / "Folder";
    ASSERT_TRUE(tk::FileManager::defaultManager().createDirectory(target));
    folder_.write("Folder/inside", "kept");

    EXPECT_FALSE(tk::writePropertyList(value, parentIsFile));
    EXPECT_FALSE(tk::writePropertyList(value, target));
    EXPECT_FALSE(tk::writePropertyList(value, target, tk::WriteMode::InPlace));
    EXPECT_EQ(tk::FileManager::defaultManager().contentsOfDirectory(folder_.path()),
              (std::vector<std::string>{"File", "Folder"}));
    EXPECT_EQ(tk::FileManager::defaultManager().contentsOfDirectory(target),
              std::vector<std::string>{"inside"});

    if (::geteuid() != 0) {
        std::string readOnly = folder_ / "ReadOnly";
        ASSERT_TRUE(tk::FileManager::defaultManager().createDirectory(readOnly));
        std::string old = folder_.write("ReadOnly/Settings.plist", "old");
        ::chmod(readOnly.c_str(), 0555);
        EXPECT_FALSE(tk::writePropertyList(value, old));
        EXPECT_EQ(tktest::text(*tk::FileManager::defaultManager().contentsAtPath(old)), "old");
        ::chmod(readOnly.c_str(), 0755);
    }
}

TEST_F(PropertyListTest, WriteCutShortByAFileSizeLimitLeavesTheOldFile) {
    std::string path = folder_.write("Settings.plist", "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The write fails with EFBIG part of the way instead of killing the process.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool written = tk::writePropertyList(Value(std::string(8192, 'x')), path);
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write should fail";
    EXPECT_EQ(tktest::text(*tk::FileManager::defaultManager().contentsAtPath(path)), "old");
    EXPECT_EQ(tk::FileManager::defaultManager().contentsOfDirectory(folder_.path()),
              std::vector<std::string>{"Settings.plist"});
}

// What each writer writes: a payload long enough that a partial file is likely to be seen if
// writes were not atomic, whose contents tell which write it came from.
Value record(int writer, int iteration) {
    char fill = static_cast<char>('a' + (writer * 7 + iteration) % 26);
    return Value(Dictionary{
        {"writer", writer}, {"iteration", iteration}, {"payload", std::string(64 * 1024, fill)}});
}

bool isWholeRecord(const std::optional<Value>& value) {
    if (!value || !value->isDictionary()) {
        return false;
    }
    auto writer = static_cast<int>((*value)["writer"].intValue());
    auto iteration = static_cast<int>((*value)["iteration"].intValue());
    return *value == record(writer, iteration);
}

pid_t forkRunning(const int (&startPipe)[2], const std::function<bool()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        // Wait for the start signal (the parent closing the pipe) so that all children run
        // together.
        ::close(startPipe[1]);
        char ignored;
        while (::read(startPipe[0], &ignored, 1) > 0) {
        }
        ::_exit(body() ? 0 : 1);
    }
    return child;
}

TEST_F(PropertyListTest, ConcurrentWritersNeverShowAReaderAPartialFile) {
    constexpr int kWriters = 3;
    constexpr int kWrites = 60;
    constexpr int kReads = 400;
    std::string path = folder_ / "Shared.plist";
    ASSERT_TRUE(tk::writePropertyList(record(-1, 0), path));

    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        children.push_back(forkRunning(start, [&path, w] {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                ok = tk::writePropertyList(record(w, i), path) && ok;
            }
            return ok;
        }));
    }
    children.push_back(forkRunning(start, [&path] {
        for (int i = 0; i < kReads; ++i) {
            if (!isWholeRecord(tk::readPropertyList(path))) {
                return false;
            }
        }
        return true;
    }));
    ::close(start[0]);
    ::close(start[1]);

    for (pid_t child : children) {
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (child == children.back() ? "the reader saw a partial file" : "a writer failed");
    }
    EXPECT_TRUE(isWholeRecord(tk::readPropertyList(path)));
    EXPECT_EQ(tk::FileManager::defaultManager().contentsOfDirectory(folder_.path()),
              std::vector<std::string>{"Shared.plist"});
}

}  // namespace
