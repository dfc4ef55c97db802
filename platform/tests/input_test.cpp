/*
 * Feeds InputState with key, button and text events by hand and reads them back as a game loop
 * would, by held state, hit counts and queued characters. Reading a hit count or a character uses
 * it up, so the order of the checks matters. The key name table is tested on its own.
 */
#include <gtest/gtest.h>

#include "platform/input.h"

namespace qm {
namespace {

TEST(InputState, HitsCountPressesAndClearOnRead) {
    InputState in;
    in.pushKey(Key::Space, true);
    in.pushKey(Key::Space, true);  // auto-repeat: still one press
    EXPECT_TRUE(in.keyDown(Key::Space));
    in.pushKey(Key::Space, false);
    in.pushKey(Key::Space, true);
    // Three downs, one of them a repeat without a release between, make two presses.
    EXPECT_EQ(in.keyHit(Key::Space), 2);
    EXPECT_EQ(in.keyHit(Key::Space), 0);
    EXPECT_TRUE(in.keyDown(Key::Space));

    in.pushMouseButton(MouseButton::Left, true);
    in.pushMouseButton(MouseButton::Left, false);
    EXPECT_FALSE(in.mouseDown(MouseButton::Left));
    // Reading the right button must not clear the left one's pending hit.
    EXPECT_EQ(in.mouseHit(MouseButton::Right), 0);
    EXPECT_EQ(in.mouseHit(MouseButton::Left), 1);
    EXPECT_EQ(in.mouseHit(MouseButton::Left), 0);
}

TEST(InputState, ReleaseAllForgetsHeldStateAndClearHitsDropsPending) {
    InputState in;
    in.pushKey(Key::LeftAlt, true);
    in.pushMouseButton(MouseButton::Right, true);
    in.releaseAll();
    EXPECT_FALSE(in.keyDown(Key::LeftAlt));
    EXPECT_FALSE(in.mouseDown(MouseButton::Right));
    // Pressing again after the focus came back counts as a new press.
    in.pushKey(Key::LeftAlt, true);
    // The press before releaseAll is still pending, so 1 + 1 = 2: only the held state was
    // forgotten.
    EXPECT_EQ(in.keyHit(Key::LeftAlt), 2);

    in.pushKey(Key::A, false);
    in.pushKey(Key::A, true);
    in.pushText("x");
    in.clearHits();
    EXPECT_EQ(in.keyHit(Key::A), 0);
    EXPECT_EQ(in.nextChar(), 0u);
    in.pushKey(Key::Unknown, true);  // ignored, no crash
}

TEST(InputState, TextIsDecodedIntoCodePoints) {
    InputState in;
    in.pushText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a é € 😀
    in.pushText("\xFF"
                "b\xE2\x82");  // stray byte, b, cut-off sequence
    in.pushText("\xC0\xAF");   // overlong '/'
    // Each bad byte gives its own U+FFFD: one for FF before the b, then two for E2 82 and two for
    // C0 AF. The cut-off sequence is not joined with the next pushText.
    const std::u32string expected = U"a\u00E9\u20AC\U0001F600\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFD";
    std::u32string got;
    while (char32_t c = in.nextChar()) got += c;
    EXPECT_EQ(got, expected);
}

TEST(KeyNames, EveryKeyRoundTripsAndNamesIgnoreCase) {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        ASSERT_FALSE(keyName(key).empty()) << k;
        // This also proves the names unique, since two keys sharing one could not both come back.
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    // Case is ignored but the space counts: "LEFT ALT" is found, "LeftAlt" is not.
    const std::pair<const char*, Key> cases[] = {
        {"Escape", Key::Escape}, {"return", Key::Return},   {"LEFT ALT", Key::LeftAlt}, {"a", Key::A},
        {"F12", Key::F12},       {"7", Key::Num7},          {"PageUp", Key::PageUp},    {"Right Ctrl", Key::RightCtrl},
        {"", Key::Unknown},      {"LeftAlt", Key::Unknown}, {"F13", Key::Unknown},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(keyFromName(name), key) << name;
    EXPECT_EQ(keyName(Key::Unknown), "");
    EXPECT_EQ(keyName(Key::LeftShift), "Left Shift");
}

}  // namespace
}  // namespace qm
