/*
 * Feeds property lists held in memory, as XML text and as binary objects, to miraboReadInfoPlist
 * and checks either the two strings it extracts or the reason it gives for refusing. Small
 * builders produce the XML text and the binary shapes, two tables pair the bytes with the expected
 * outcome, and a parameterized test runs over each table. Successful reads are followed by
 * miraboBundleInfoClear; refused ones must leave both strings null. Separate tests probe the XML
 * nesting limit and the check that an executable is a plain file name.
 */
#include "platform/backends/gtk/loader/InfoPlist.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/loader/BinaryPlistWriter.h"

namespace {

using namespace loadertest;

// Has to stay above kXmlBoth and the tables that use it: dynamic initialization within one source
// file follows the order of definition.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The body goes in as given, without escaping or balancing, so rows can pass malformed markup such
// as a key without a value.
std::string xmlPlist(const std::string& dictionaryBody) {
    return kHeader + "<plist version=\"1.0\">\n<dict>\n" + dictionaryBody + "</dict>\n</plist>\n";
}

std::string entry(const std::string& key, const std::string& valueXml) {
    return "  <key>" + key + "</key>" + valueXml + "\n";
}

std::string stringValue(const std::string& text) {
    return "<string>" + text + "</string>";
}

// Object 0 becomes the root, since binaryPlist uses top 0 unless told otherwise; references in the
// objects are positions in this vector.
Bytes withObjects(std::vector<Object> objects) {
    return binaryPlist(objects);
}

// {CFBundleExecutable: "Mirabo.so", "Nested": arrays nested `depth` deep}
Bytes nestedValue(std::uint64_t depth) {
    auto objects = dictionaryWithExecutable("Mirabo.so", "Nested");
    // The first four objects take indices 0 to 3 and the dictionary's second value refers to 4, so
    // the outermost array must be appended next.
    appendNestedArrays(objects, depth);
    return binaryPlist(objects);
}

Bytes nestedRoot(std::uint64_t depth) {
    std::vector<Object> objects;
    // With an empty vector the arrays start at index 0, which makes the outermost one the root. A
    // depth of 30000 gives 2-byte references and 210,038 bytes; 100000 needs 4-byte references and
    // comes to 900,036 bytes, which the size limit refuses.
    appendNestedArrays(objects, depth);
    return binaryPlist(objects);
}

Bytes bombValue() {
    auto objects = dictionaryWithExecutable("Mirabo.so", "Bomb");
    // The eight arrays take just 78 bytes: seven hold ten 1-byte references after a 1-byte marker,
    // and the last is empty.
    appendExpansionBomb(objects, 10, 8);  // 10^7 arrays if expanded
    return binaryPlist(objects);
}

// One key object of 10,000 characters shared by 1,000 entries: 10 MB if each is decoded.
Bytes sharedLongKeys() {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs(1000, {1, 2});
    return binaryPlist({dictionary(pairs), ascii(std::string(10000, 'k')), ascii("v")});
}

// fromEnd counts from 1, the last byte, and must not exceed the size. The trailer is 32 bytes
// long, so 33 reaches the last byte of the offset table. In kBinaryBoth that is the offset of
// object 4, changed from 79 to 255 in a file of 145 bytes.
Bytes withByte(Bytes bytes, size_t fromEnd, char value) {
    bytes[bytes.size() - fromEnd] = value;
    return bytes;
}

// The five objects end at byte 108, so offsets fit in one byte. The identifier is 14 UTF-16 units:
// U+1D11E takes a surrogate pair, which the reader has to join into the four UTF-8 bytes F0 9D 84
// 9E.
const Bytes kBinaryBoth =
    withObjects({dictionary({{1, 2}, {3, 4}}), ascii("CFBundleExecutable"), ascii("Mirabo.so"),
                 ascii("CFBundleIdentifier"), utf16(u"jp.example.\u00e9\U0001D11E")});

const std::string kXmlBoth =
    xmlPlist(entry("CFBundleExecutable", stringValue("Mirabo.so")) +
             entry("CFBundleIdentifier", stringValue("jp.example.mirabo")));

struct Row {
    const char* name;
    Bytes data;
    // Absent: the file must be refused, with a reason containing `reason`.
    std::optional<std::string> executable;
    // std::nullopt stands for a null pointer in MiraboBundleInfo: the key is missing or its value
    // is not a string.
    std::optional<std::string> identifier;
    // A fragment of the expected message. Rows in kUnreadable must set it, because the test passes
    // it to std::string::find; readable rows leave it null.
    const char* reason;
};

// The row with a nested dictionary holds a second CFBundleExecutable inside it, which must not be
// taken for the one at the top level.
const Row kReadable[] = {
    {"xml_both_keys", kXmlBoth, "Mirabo.so", "jp.example.mirabo", nullptr},
    {"xml_bare_dict_with_comments",
     "<!-- a --><dict><!-- b --><key>CFBundleExecutable</key>"
     "<string>x.so</string></dict>\n<!-- c -->",
     "x.so", std::nullopt, nullptr},
    {"xml_entities_character_data_and_utf8",
     xmlPlist(entry("CFBundleExecutable",
                    stringValue("a&amp;b&lt;&gt;&quot;&apos;&#65;&#x42;<![CDATA[<c>]]>\xC3\xA9"))),
     "a&b<>\"'AB<c>\xC3\xA9", std::nullopt, nullptr},
    {"xml_other_values_skipped",
     xmlPlist(entry("Nested",
                    "<dict><key>CFBundleExecutable</key><string>inner.so</string>"
                    "<key>L</key><array><integer>1</integer><true/><data>AA==</data>"
                    "<dict/><array/></array></dict>") +
              entry("CFBundleExecutable", stringValue("outer.so"))),
     "outer.so", std::nullopt, nullptr},
    {"xml_executable_not_a_string",
     xmlPlist(entry("CFBundleExecutable", "<integer>7</integer>") +
              entry("CFBundleIdentifier", "<string/>")),
     std::nullopt, "", nullptr},
    {"xml_empty_dict", xmlPlist(""), std::nullopt, std::nullopt, nullptr},
    {"binary_both_keys_utf16_identifier", kBinaryBoth, "Mirabo.so",
     "jp.example.\xC3\xA9\xF0\x9D\x84\x9E", nullptr},
    {"binary_executable_not_a_string",
     withObjects({dictionary({{1, 2}}), ascii("CFBundleExecutable"), integer(7)}), std::nullopt,
     std::nullopt, nullptr},
    // Values the loader does not need are never entered, however they are built.
    {"binary_arrays_nested_30000_deep_beside", nestedValue(30000), "Mirabo.so", std::nullopt,
     nullptr},
    {"binary_expansion_bomb_beside", bombValue(), "Mirabo.so", std::nullopt, nullptr},
};

// Limits are tested one step beyond: kMiraboInfoPlistMaxBytes + 1 spaces must fail on size rather
// than on content, and kMiraboInfoPlistMaxString + 1 characters as too long. The rows with a count
// of 1 << 30 claim about a billion elements in a tiny file, so the count has to be checked against
// the end of the file.
const Row kUnreadable[] = {
    {"empty_file", "", {}, {}, "ends early"},
    {"not_a_property_list", "this is not a property list", {}, {}, "not a property list"},
    {"oversized", std::string(kMiraboInfoPlistMaxBytes + 1, ' '), {}, {}, "too large"},
    {"xml_array_root",
     kHeader + "<plist><array><string>x</string></array></plist>",
     {},
     {},
     "root is not a dictionary"},
    {"xml_duplicate_executable",
     xmlPlist(entry("CFBundleExecutable", stringValue("a.so")) +
              entry("CFBundleExecutable", stringValue("b.so"))),
     {},
     {},
     "given twice"},
    {"xml_key_without_value", xmlPlist("<key>CFBundleExecutable</key>"), {}, {}, "no value"},
    {"xml_value_without_key", xmlPlist("<string>x</string>"), {}, {}, "no key"},
    {"xml_unknown_entity",
     xmlPlist(entry("CFBundleExecutable", stringValue("&lol;"))),
     {},
     {},
     "entity"},
    {"xml_internal_entity_declarations",
     "<!DOCTYPE plist [<!ENTITY lol \"lol\">]><plist><dict/></plist>",
     {},
     {},
     "entities"},
    {"xml_character_reference_to_U0000",
     xmlPlist(entry("CFBundleExecutable", stringValue("a&#0;.so"))),
     {},
     {},
     "U+0000"},
    {"xml_nul_byte",
     xmlPlist(entry("CFBundleExecutable", stringValue(std::string("a\0b", 3)))),
     {},
     {},
     "NUL"},
    {"xml_invalid_utf8",
     xmlPlist(entry("CFBundleExecutable", stringValue("a\xC0\xAF"))),
     {},
     {},
     "UTF-8"},
    {"xml_utf16_encoded", "\xFF\xFE<\0p\0", {}, {}, "not in UTF-8"},
    {"xml_mismatched_tags", xmlPlist("<key>a</key><array></dict></array>"), {}, {}, "not match"},
    {"xml_truncated", kXmlBoth.substr(0, kXmlBoth.size() - 10), {}, {}, "ends early"},
    {"xml_unknown_element", xmlPlist("<key>a</key><script>x</script>"), {}, {}, "element"},
    {"xml_element_inside_a_string",
     xmlPlist("<key>a</key><string><true/></string>"),
     {},
     {},
     "inside a text element"},
    {"xml_something_after_the_root",
     kHeader + "<plist><dict/></plist><dict/>",
     {},
     {},
     "follows the root"},
    {"binary_key_with_U0000",
     withObjects({dictionary({{1, 2}}), utf16(std::u16string(u"A\0", 2)), ascii("x")}),
     {},
     {},
     "U+0000"},
    {"binary_key_with_unpaired_surrogate",
     withObjects({dictionary({{1, 2}}), utf16(u"A\xD800"), ascii("x")}),
     {},
     {},
     "surrogate"},
    {"binary_ascii_key_above_127",
     withObjects({dictionary({{1, 2}}), ascii("A\xE9"), ascii("x")}),
     {},
     {},
     "above 127"},
    {"binary_key_not_a_string",
     withObjects({dictionary({{1, 2}}), integer(1), ascii("x")}),
     {},
     {},
     "key is not a string"},
    {"binary_array_root",
     withObjects({array({1}), ascii("CFBundleExecutable")}),
     {},
     {},
     "root is not a dictionary"},
    {"binary_arrays_nested_100000_deep", nestedRoot(100000), {}, {}, "too large"},
    {"binary_arrays_nested_30000_deep_at_the_root",
     nestedRoot(30000),
     {},
     {},
     "root is not a dictionary"},
    {"binary_truncated", kBinaryBoth.substr(0, kBinaryBoth.size() - 5), {}, {}, ""},
    {"binary_unknown_version", "bplist01" + kBinaryBoth.substr(8), {}, {}, "version"},
    // The trailer's last byte is the low byte of the offset table's position.
    {"binary_offset_table_outside", withByte(kBinaryBoth, 1, '\xF0'), {}, {}, "outside"},
    {"binary_object_offset_outside", withByte(kBinaryBoth, 33, '\xFF'), {}, {}, "outside"},
    {"binary_reference_to_a_missing_object",
     withObjects({dictionary({{1, 9}}), ascii("CFBundleExecutable"), ascii("x")}),
     {},
     {},
     "missing object"},
    {"binary_string_longer_than_the_file",
     withObjects({dictionary({{1, 2}}), ascii("CFBundleExecutable"),
                  [](unsigned) { return marker(0x5, 1u << 30) + "x"; }}),
     {},
     {},
     "outside the file"},
    {"binary_dictionary_longer_than_the_file",
     withObjects({[](unsigned) { return marker(0xD, 1u << 30); }}),
     {},
     {},
     "outside the file"},
    {"binary_keys_sharing_one_long_object", sharedLongKeys(), {}, {}, "far more than the file"},
    {"binary_duplicate_identifier",
     withObjects({dictionary({{1, 2}, {1, 2}}), ascii("CFBundleIdentifier"), ascii("x")}),
     {},
     {},
     "given twice"},
    {"binary_executable_too_long",
     withObjects({dictionary({{1, 2}}), ascii("CFBundleExecutable"),
                  ascii(std::string(kMiraboInfoPlistMaxString + 1, 'x'))}),
     {},
     {},
     "too long"},
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class InfoPlistReadableTest : public testing::TestWithParam<Row> {};
class InfoPlistUnreadableTest : public testing::TestWithParam<Row> {};

TEST_P(InfoPlistReadableTest, ReadsTheTwoKeys) {
    const Row& row = GetParam();
    MiraboBundleInfo info{};
    const char* error = miraboReadInfoPlist(reinterpret_cast<const unsigned char*>(row.data.data()),
                                            row.data.size(), &info);
    ASSERT_EQ(error, nullptr) << error;
    EXPECT_EQ(info.executable ? std::optional<std::string>(info.executable) : std::nullopt,
              row.executable);
    EXPECT_EQ(info.identifier ? std::optional<std::string>(info.identifier) : std::nullopt,
              row.identifier);
    miraboBundleInfoClear(&info);
}

TEST_P(InfoPlistUnreadableTest, RefusesTheFile) {
    const Row& row = GetParam();
    MiraboBundleInfo info{};
    const char* error = miraboReadInfoPlist(reinterpret_cast<const unsigned char*>(row.data.data()),
                                            row.data.size(), &info);
    // Fatal, because building a std::string from a null error below would be undefined.
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find(row.reason), std::string::npos) << error;
    // info began zeroed, so this checks that nothing found before the refusal stays behind, as in
    // the duplicate rows, where a first value precedes the fault.
    EXPECT_EQ(info.executable, nullptr);
    EXPECT_EQ(info.identifier, nullptr);
}

// GoogleTest accepts letters, digits and underscores here and needs unique names within a table,
// so new rows must be named in that style.
std::string rowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Loader, InfoPlistReadableTest, testing::ValuesIn(kReadable), rowName);
INSTANTIATE_TEST_SUITE_P(Loader, InfoPlistUnreadableTest, testing::ValuesIn(kUnreadable), rowName);

TEST(InfoPlistTest, XmlNestingPastTheLimitIsRefused) {
    auto nested = [](int depth) {
        std::string value;
        for (int i = 0; i < depth; ++i) {
            value += "<array>";
        }
        for (int i = 0; i < depth; ++i) {
            value += "</array>";
        }
        // The executable comes after the nested value, so finding it proves that the reader got
        // back out of all the arrays.
        return xmlPlist(entry("Deep", value) + entry("CFBundleExecutable", stringValue("x")));
    };
    MiraboBundleInfo info{};
    // plist and dict take two levels of the stack.
    std::string fits = nested(kMiraboInfoPlistMaxDepth - 2);
    // The depth is exactly the limit here: plist, dict and kMiraboInfoPlistMaxDepth - 2 arrays.
    ASSERT_EQ(miraboReadInfoPlist(reinterpret_cast<const unsigned char*>(fits.data()), fits.size(),
                                  &info),
              nullptr);
    EXPECT_STREQ(info.executable, "x");
    miraboBundleInfoClear(&info);
    // Each level costs 15 bytes of tags, so 100000 levels make about 1.5 MB and the size limit
    // answers before the depth limit.
    std::string deep = nested(100000);
    const char* error = miraboReadInfoPlist(reinterpret_cast<const unsigned char*>(deep.data()),
                                            deep.size(), &info);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "the file is too large for an Info.plist");
    std::string tooDeep = nested(kMiraboInfoPlistMaxDepth - 1);
    error = miraboReadInfoPlist(reinterpret_cast<const unsigned char*>(tooDeep.data()),
                                tooDeep.size(), &info);
    EXPECT_STREQ(error, "elements are nested too deeply");
}

// A name that could lead out of its folder must be refused: empty, one dot, two dots, or with a
// slash anywhere. Three dots are an ordinary name, and 255 bytes is the longest a file name can
// usually be on Linux, so 256 fails.
TEST(InfoPlistTest, ExecutableMustBeAPlainFileName) {
    // (name, whether it names a file inside Contents/Linux)
    const std::pair<std::string, bool> cases[] = {
        {"Mirabo.so", true},
        {".hidden.so", true},
        {"...", true},
        {std::string(255, 'a'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../evil.so", false},
        {"/tmp/evil.so", false},
        {"Linux/Mirabo.so", false},
        {"x/", false},
        {std::string(256, 'a'), false},
    };
    for (const auto& [name, plain] : cases) {
        EXPECT_EQ(miraboIsPlainFileName(name.c_str()) != 0, plain) << '"' << name << '"';
    }
    EXPECT_FALSE(miraboIsPlainFileName(nullptr));
}

}  // namespace
