/*
 * Checks how Key turns a key code into text and that its constants sit on the expected codes.
 * Named codes come from a table, other codes within one byte give that single character, and codes
 * outside -256 to 255 give null.
 */
#include <gtest/gtest.h>

#include "engine/input/Key.h"

using quarvel::Key;

TEST(Key, NameOfKey) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {65, "A"},          {90, "Z"},           {112, "F1"},          {126, "F15"},
        {96, "NUMPAD 0"},   {105, "NUMPAD 9"},   {106, "NUMPAD MULTIPLY"}, {107, "NUMPAD ADD"},
        {108, "NUMPAD ENTER"}, {109, "NUMPAD SUBTRACT"}, {110, "NUMPAD DECIMAL"}, {111, "NUMPAD DIVIDE"},
        {48, "0"},          {57, "9"},           {8, "BACKSPACE"},     {9, "TAB"},
        {13, "ENTER"},      {16, "SHIFT"},       {17, "CONTROL"},      {20, "CAPS LOCK"},
        {27, "ESCAPE"},     {32, "SPACE"},       {33, "PAGE UP"},      {34, "PAGE DOWN"},
        {35, "END"},        {36, "HOME"},        {37, "LEFT"},         {38, "UP"},
        {39, "RIGHT"},      {40, "DOWN"},        {45, "INSERT"},       {46, "DELETE"},
    };
    for (const Case& c : cases) EXPECT_EQ(Key::nameOfKey(c.code).toString(), c.name) << c.code;

    // Other codes are their one-byte character; -256..-1 wrap to c + 256.
    EXPECT_EQ(Key::nameOfKey(127).stringValue(), std::string(1, '\x7f'));
    // The result is one raw byte, not a UTF-8 sequence, so the comparison is on a one-character
    // string.
    EXPECT_EQ(Key::nameOfKey(219).stringValue(), std::string(1, static_cast<char>(219)));
    EXPECT_EQ(Key::nameOfKey(-1).stringValue(), std::string(1, static_cast<char>(255)));
    EXPECT_EQ(Key::nameOfKey(-256).stringValue(), std::string(1, '\0'));
    // 256 and -257 are the first codes past either end of the range.
    EXPECT_TRUE(Key::nameOfKey(300).isNull());
    EXPECT_TRUE(Key::nameOfKey(256).isNull());
    EXPECT_TRUE(Key::nameOfKey(-257).isNull());
}

// The differences pin runs of consecutive codes: A to Z spans 25 steps and F1 to F15 spans 14.
TEST(Key, ConstantsFollowTheirRuns) {
    EXPECT_EQ(Key::ANY, -1);
    EXPECT_EQ(Key::Z - Key::A, 25);
    EXPECT_EQ(Key::F15 - Key::F1, 14);
    EXPECT_EQ(Key::DIGIT_9, 57);
    EXPECT_EQ(Key::NUMPAD_9, 105);
    EXPECT_EQ(Key::LEFT_SQUARE_BRACKET, 219);
    EXPECT_EQ(Key::RIGHT_SQUARE_BRACKET, 221);
}
