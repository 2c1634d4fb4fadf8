// Names and lines from players: clean, short, whole characters, and capitals by Unicode.
#include <gtest/gtest.h>

#include "game/shared/PlayerText.h"
#include "game/shared/UpperCase.h"

using namespace game;

namespace {

TEST(PlayerTextTest, ControlCharactersAndBrokenBytesGoAndTheLengthIsCapped) {
  struct Case {
    std::string in, out;
  };
  // Thirty two-byte characters make 60 bytes, so a cap of 24 characters has to fall at byte 48.
  const std::string e = "\xC3\xA9";  // é
  std::string e30;
  for (int i = 0; i < 30; ++i) e30 += e;
  // Only the unwanted bytes go: the printable rest of a colour sequence stays, and so do the
  // spaces on both sides of a dropped byte, which leaves two in a row. The nul case passes its
  // length, 8, because a plain literal would end at the nul.
  const Case cases[] = {
      {"Captain Jack", "Captain Jack"},
      {"\x1b[31mRED\x1b[0m", "[31mRED[0m"},
      {"two\r\nlines\a\t!", "twolines!"},
      {std::string("nul\0byte", 8), "nulbyte"},
      {"del\x7F and c1 \xC2\x85 gone", "del and c1  gone"},
      {"broken \xC3 byte \xFF\xFE end", "broken  byte  end"},
      {"overlong \xC0\xAF slash", "overlong  slash"},
      {"surrogate \xED\xA0\x80 half", "surrogate  half"},
      {std::string(943, 'A'), std::string(24, 'A')},
      {e30, e30.substr(0, 48)},  // 24 characters, none cut in two
      {"<color=red>x</color>", "<color=red>x</color>"},  // markup is escaped where shown
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanName(c.in), c.out) << c.in;
}

// A capital can take more letters than its source: ß becomes SS. Both small sigmas give Σ, and a
// broken byte passes through here, where CleanName drops it.
TEST(PlayerTextTest, CapitalsFollowUnicodeForLatinGreekAndCyrillic) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"josé", "JOSÉ"},
      {"straße", "STRASSE"},
      {"ÿ àçñøþ ÷ ×", "Ÿ ÀÇÑØÞ ÷ ×"},
      {"łódź żółć šđž", "ŁÓDŹ ŻÓŁĆ ŠĐŽ"},
      {"ǆ ǉ ǌ ı ſ", "Ǆ Ǉ Ǌ I S"},
      {"việt nam", "VIỆT NAM"},
      {"αβγ ωσς άέήίόύώ ϊ", "ΑΒΓ ΩΣΣ ΆΈΉΊΌΎΏ Ϊ"},
      {"привет ёж ґ ў", "ПРИВЕТ ЁЖ Ґ Ў"},
      {"ӂ ӑ ҕ", "Ӂ Ӑ Ҕ"},
      {"ａｂｃ", "ＡＢＣ"},
      {"ABC 123 <color=#762a00ff>", "ABC 123 <COLOR=#762A00FF>"},
      {"日本 ☺", "日本 ☺"},
      {"bad \xFF byte", "BAD \xFF BYTE"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUpper(c.in), c.out) << c.in;
}

}  // namespace
