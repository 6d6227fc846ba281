/*
 * Checks how the XML readers turn attributes and elements into values, and what they do when input
 * is absent or malformed. Most tests parse a small literal through the parse helper, take the root
 * node and call the readers on it; errorOf turns a raised XmlError into its text so that messages
 * can be compared. The last two tests call Document::parse directly, because there a failed parse
 * is an expected outcome.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/io/Xml.h"

using namespace quarvel;

namespace {

std::unique_ptr<xml::Document> parse(const std::string& text) {
    auto doc = xml::Document::parse(text);
    // A failed parse is recorded but does not stop the test, and the document is still returned.
    EXPECT_TRUE(doc->ok()) << doc->error();
    return doc;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        // Only XmlError is caught; any other exception escapes and fails the calling test.
        f();
    } catch (const xml::XmlError& e) {
        return e.text();
    }
    // Keeps a call that raises nothing from matching an expected message.
    return "(no error)";
}

}  // namespace

TEST(Xml, IntegerAttributesReadZeroWithoutANumber) {
    // Leading space is skipped and reading stops at the first character that does not fit: " 7x"
    // gives 7, "2.9" gives 2, and "0x1F" is read as hexadecimal.
    auto doc = parse(R"(<g a="12" b="abc" c="" d=" 7x" e="-3" f="0x1F" g="2.9"/>)");
    xml::Node g = doc->root();
    struct Case {
        const char* attribute;
        std::int32_t expected;
    } cases[] = {{"a", 12}, {"b", 0}, {"c", 0}, {"d", 7}, {"e", -3}, {"f", 31}, {"g", 2}};
    for (const auto& c : cases) EXPECT_EQ(xml::integer(g, c.attribute), c.expected) << c.attribute;
    // The fallback applies only to an absent attribute; "abc" and "" are present and read as 0.
    EXPECT_EQ(xml::integer(g, "absent", 5), 5);
}

TEST(Xml, NumbersReadNaNWithoutANumber) {
    auto doc = parse(R"(<g a="1.5" b="x" c="" d="-2e3"/>)");
    xml::Node g = doc->root();
    EXPECT_DOUBLE_EQ(xml::number(g, "a"), 1.5);
    // NaN compares unequal even to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(xml::number(g, "b")));
    EXPECT_TRUE(std::isnan(xml::number(g, "c")));
    EXPECT_DOUBLE_EQ(xml::number(g, "d"), -2000);
}

TEST(Xml, FlagIsTrueOnlyForTheExactText) {
    auto doc = parse(R"(<g a="true" b="True" c="TRUE" d=" true" e="1" f="yes" g="false" h=""/>)");
    xml::Node g = doc->root();
    EXPECT_TRUE(xml::flag(g, "a"));
    for (const char* a : {"b", "c", "d", "e", "f", "g", "h"}) EXPECT_FALSE(xml::flag(g, a)) << a;
}

TEST(Xml, ListsSplitAtEveryCommaWithoutTrimming) {
    auto doc = parse(R"(<g a="1,2,3," b="" c=" x , y" d="one"/>)");
    xml::Node g = doc->root();
    // Three commas give four items, the last one empty.
    EXPECT_EQ(xml::list(g, "a"), (std::vector<std::string>{"1", "2", "3", ""}));
    // Empty text is one empty item, not an empty list.
    EXPECT_EQ(xml::list(g, "b"), (std::vector<std::string>{""}));
    EXPECT_EQ(xml::list(g, "c"), (std::vector<std::string>{" x ", " y"}));
    EXPECT_EQ(xml::list(g, "d"), (std::vector<std::string>{"one"}));
    EXPECT_EQ(xml::split("a##b", "#"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(Xml, MissingAttributesAndElementsNameNodeAndItem) {
    auto doc = parse(R"(<game><groups/></game>)");
    xml::Node game = doc->root();
    EXPECT_EQ(errorOf([&] { xml::text(game, "name"); }), "game is missing attribute name");
    EXPECT_EQ(errorOf([&] { xml::integer(game, "width"); }), "game is missing attribute width");
    EXPECT_EQ(errorOf([&] { xml::number(game, "x"); }), "game is missing attribute x");
    EXPECT_EQ(errorOf([&] { xml::flag(game, "on"); }), "game is missing attribute on");
    EXPECT_EQ(errorOf([&] { xml::list(game, "ids"); }), "game is missing attribute ids");
    EXPECT_EQ(errorOf([&] { xml::element(game, "atlases"); }), "game is missing element atlases");
    EXPECT_NO_THROW(xml::element(game, "groups"));
    // A reading error is a script error, so the engine's guards trace it.
    EXPECT_THROW(xml::text(game, "name"), runtime::ScriptError);
}

TEST(Xml, ElementsInDocumentOrderSkippingTextAndComments) {
    auto doc = parse("<r>text<a/><!-- c --><b/>more<a/></r>");
    std::vector<std::string> names;
    for (xml::Node n : xml::elements(doc->root())) names.emplace_back(n.name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(Xml, BrokenDocumentsGiveNoRoot) {
    // A lone XML declaration has no element to serve as root, so it counts as broken too.
    for (const char* text : {"", "not xml at all", "<game name=\"x\"><groups>", "<game name=\"x", "<<>>",
                             "<?xml version=\"1.0\"?>", "<a></b>"}) {
        auto doc = xml::Document::parse(text);
        EXPECT_FALSE(doc->ok()) << text;
        EXPECT_FALSE(doc->error().empty()) << text;
    }
}

TEST(Xml, MutatedDocumentsNeverCrash) {
    const std::string base =
        R"(<game name="G" width="640" height="480"><groups><group id="4" name="A"/></groups></game>)";
    // The fixed seed and mt19937's standard sequence repeat the same edits on each run.
    std::mt19937 rng(20261215);
    for (int i = 0; i < 400; ++i) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // Truncating at position 0 empties the text; the loop must then end, since rng() % 0 is
        // undefined.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text.erase(at); break;                                       // truncate
                case 1: text[at] = static_cast<char>(rng() % 256); break;            // flip a byte
                default: text.insert(at, 1, "<>\"=/&"[rng() % 6]); break;            // stray markup
            }
        }
        auto doc = xml::Document::parse(text);
        if (!doc->ok()) continue;
        // Whatever parsed reads without crashing; missing items raise the error.
        for (xml::Node n : xml::elements(doc->root())) {
            try {
                // A missing id raises before name is read, so a node may get only this one call.
                xml::integer(n, "id");
                xml::text(n, "name");
            } catch (const xml::XmlError&) {
            }
        }
    }
}
