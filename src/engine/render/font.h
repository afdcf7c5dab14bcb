// A TrueType font baked into a one-channel glyph atlas (stb_truetype) and the text layout that
// uses it. CPU only: the renderer uploads the atlas. Covers Basic Latin, Latin-1 and a few
// symbols (dashes, quotes, bullet, ellipsis, euro, arrows, stars); other characters show as '?'.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/ui/text.h"

namespace dh {

// One glyph's rectangle in layout space and its atlas coordinates (u right, v down the atlas).
struct GlyphQuad {
    Vec2 min{0.0f};  // bottom-left
    Vec2 max{0.0f};  // top-right
    Vec2 uvMin{0.0f};  // atlas coordinates of the bottom-left corner
    Vec2 uvMax{0.0f};  // ... of the top-right corner
};

struct TextStyle {
    float size = 48.0f;  // line height, layout units
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;  // break at spaces to fit the box width
};

class Font {
public:
    // nullptr and a reason in `error` when the file is missing or not a font.
    static std::unique_ptr<Font> load(const std::filesystem::path& ttf, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Atlas: width * height bytes of coverage, first row at the top (v = 0).
    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // Hands the atlas over, for a caller that keeps it only on the GPU: a megabyte less in memory.
    // atlas() is empty afterwards; the layout keeps working.
    std::vector<std::uint8_t> takeAtlas() { return std::move(atlas_); }

    // Width of one line of text at `size` (line height), layout units.
    float measure(std::string_view utf8, float size) const;
    // Glyphs of `utf8` laid out in a box of `box` units centred on the origin, y up. Lines break at
    // '\n', and at spaces when wrapping; a box width of 0 never wraps. Text may overflow the box.
    std::vector<GlyphQuad> layout(std::string_view utf8, const Vec2& box, const TextStyle& style) const;
    // Lines the layout would make (for callers that size boxes to their text).
    std::vector<std::u32string> lines(std::string_view utf8, float boxWidth, const TextStyle& style) const;

private:
    Font() = default;
    struct Range;
    const void* glyph(char32_t c, int& index) const;
    float advance(char32_t c, float scale) const;

    std::vector<std::uint8_t> atlas_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    float bakeLineHeight_ = 1.0f;  // pixels of one line at the baked size
    float bakeAscent_ = 0.0f;      // pixels above the baseline
    std::vector<Range> ranges_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace dh
