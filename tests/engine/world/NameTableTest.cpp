#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/NameTable.h"

using quarvel::NameTable;

namespace {

// Names inserted in the order given; the table must answer as a std::map of names does.
TEST(NameTableTest, LooksUpOrdersAndInsertsAsAMapOfNames) {
    const std::vector<std::vector<std::string>> orders = {
        {},
        {"idle"},
        {"walk", "idle", "recyclingDefault"},
        {"b", "a", "ab", "", "B", "a b", "\xC3\xA9t\xC3\xA9", "z", "ab"},  // prefixes, case, bytes above 127, a repeat
    };
    for (const auto& names : orders) {
        SCOPED_TRACE(::testing::PrintToString(names));
        NameTable<int> table;
        std::map<std::string, int> model;
        int next = 0;
        for (const std::string& n : names) {
            // A first [] makes the entry with a default value; the table keeps the last write.
            EXPECT_EQ(table[n], model[n]);
            table[n] = model[n] = ++next;
        }
        ASSERT_EQ(table.size(), model.size());
        EXPECT_EQ(table.empty(), model.empty());
        std::vector<std::pair<std::string, int>> seen(table.begin(), table.end());
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>(model.begin(), model.end())));
        for (const auto& [name, value] : model) {
            ASSERT_NE(table.find(name), table.end()) << name;
            EXPECT_EQ(table.find(name)->second, value);
            EXPECT_EQ(table.at(name), value);
            EXPECT_EQ(table.count(name), 1u);
        }
        for (const char* absent : {"idl", "idle2", "A", "walks"}) {
            if (model.count(absent)) continue;
            EXPECT_EQ(table.find(absent), table.end()) << absent;
            EXPECT_EQ(table.count(absent), 0u);
            EXPECT_THROW(table.at(absent), std::out_of_range);
        }
        const NameTable<int>& readOnly = table;
        for (const auto& [name, value] : model) EXPECT_EQ(readOnly.find(name)->second, value);
        table.clear();
        EXPECT_TRUE(table.empty());
        EXPECT_EQ(table.find("idle"), table.end());
    }
}

}  // namespace
