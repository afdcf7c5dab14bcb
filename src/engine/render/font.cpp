/*
 * Bakes a TrueType font into a one-byte-per-pixel atlas and turns UTF-8 text into textured quads.
 * load packs the glyphs once at a fixed size; measure, lines and layout then decode the text and
 * scale the stored metrics. A text size is a line height, so the scale is that size over
 * bakeLineHeight_. Widths and quads both look characters up through glyph, so a substituted
 * character is measured as it is drawn.
 */
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace dh {

// The packed glyphs of one run of code points: chars[c - first] belongs to c. glyph hands it out
// as a const void*, which advance and layout cast back.
struct Font::Range {
    char32_t first;
    int count;
    std::vector<stbtt_packedchar> chars;
};

namespace {

constexpr float kBakePixels = 64.0f;  // glyph size in the atlas; text is scaled from it
constexpr int kAtlasSize = 1024;

struct RangeSpec {
    char32_t first;
    int count;
};
// First code point and count, so {0x20, 95} ends at 0x7E. The ranges don't overlap, so at most one
// holds a given character.
constexpr RangeSpec kRanges[] = {
    {0x20, 95},     // Basic Latin
    {0xA0, 96},     // Latin-1
    {0x2013, 2},    // en and em dash
    {0x2018, 4},    // quotes
    {0x2022, 1},    // bullet
    {0x2026, 1},    // ellipsis
    {0x20AC, 1},    // euro
    {0x2190, 4},    // arrows
    {0x2605, 2},    // stars
};

}  // namespace

// The lead byte's high bits tell how many continuation bytes follow, each adding six bits. For E2
// 82 AC, extra is 2 and cp goes 0x2, 0x82, 0x20AC, the euro sign. The output never has more
// characters than the input has bytes, so the reserve is enough.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        char32_t cp = c;
        if (c < 0x80) {
            out.push_back(cp);
            ++i;
            continue;
        }
        if ((c >> 5) == 0x6) extra = 1, cp = c & 0x1F;
        else if ((c >> 4) == 0xE) extra = 2, cp = c & 0x0F;
        else if ((c >> 3) == 0x1E) extra = 3, cp = c & 0x07;
        // extra is still 0 for a stray continuation byte or an invalid lead. The second test keeps
        // s[i + k] within the text when a sequence is cut off at its end.
        bool ok = extra > 0 && i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);  // skip one byte and resynchronise
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& ttf, std::string& error) {
    std::ifstream in(ttf, std::ios::binary);
    if (!in) {
        error = "font not found: " + ttf.string();
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    // The file is read only to bake the atlas: the layout needs the packed glyphs alone.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    // The empty test comes first because stb is given only a pointer, no length, and reads the
    // header at once.
    if (bytes.empty() || !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        error = "not a TrueType font: " + ttf.string();
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    f->bakeAscent_ = static_cast<float>(ascent) * scale;
    // stb reports descent as negative below the baseline, so subtracting it adds its depth. With
    // ascent 1500, descent -500 and gap 200, scale is 64 / 2000 = 0.032, the ascent 48 and the
    // line height 70.4.
    f->bakeLineHeight_ = static_cast<float>(ascent - descent + gap) * scale;

    f->atlasWidth_ = f->atlasHeight_ = kAtlasSize;
    f->atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack;
    // Padding keeps neighbours out of the smaller mip levels.
    if (!stbtt_PackBegin(&pack, f->atlas_.data(), kAtlasSize, kAtlasSize, 0, 4, nullptr)) {
        error = "font atlas failed";
        return nullptr;
    }
    std::vector<stbtt_pack_range> packRanges;
    for (const RangeSpec& r : kRanges)
        f->ranges_.push_back(Range{r.first, r.count, std::vector<stbtt_packedchar>(static_cast<size_t>(r.count))});
    // Each pack range points at its Range's chars, so stb writes the glyph metrics straight into
    // ranges_ and nothing is copied back.
    for (Range& r : f->ranges_) {
        stbtt_pack_range pr{};
        pr.font_size = kBakePixels;
        pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        pr.num_chars = r.count;
        pr.chardata_for_range = r.chars.data();
        packRanges.push_back(pr);
    }
    stbtt_PackSetSkipMissingCodepoints(&pack, 1);
    const int packed =
        stbtt_PackFontRanges(&pack, bytes.data(), 0, packRanges.data(), static_cast<int>(packRanges.size()));
    // Runs before the result is checked, so the packing context is freed on failure too.
    stbtt_PackEnd(&pack);
    if (!packed) {
        error = "font atlas too small for its glyphs";
        return nullptr;
    }
    return f;
}

Font::~Font() = default;

// Sets index to the character's place in the returned range. A character without a glyph becomes
// '?', index 31 of the first range; if '?' itself has none, the result is nullptr and index is
// untouched.
const void* Font::glyph(char32_t c, int& index) const {
    for (const Range& r : ranges_)
        if (c >= r.first && c < r.first + static_cast<char32_t>(r.count)) {
            const stbtt_packedchar& pc = r.chars[c - r.first];
            // A space has no box but does have an advance, so it counts as present; an entry with
            // neither counts as absent.
            if (pc.x1 > pc.x0 || pc.xadvance > 0.0f) {
                index = static_cast<int>(c - r.first);
                return &r;
            }
        }
    if (c != U'?') return glyph(U'?', index);
    return nullptr;
}

float Font::advance(char32_t c, float scale) const {
    int index = 0;
    const auto* r = static_cast<const Range*>(glyph(c, index));
    return r ? r->chars[static_cast<size_t>(index)].xadvance * scale : 0.0f;
}

float Font::measure(std::string_view utf8, float size) const {
    const float scale = size / bakeLineHeight_;
    float w = 0.0f;
    for (char32_t c : decodeUtf8(utf8)) w += advance(c, scale);
    return w;
}

// Splits at newlines, then wraps each piece at spaces if asked to. Empty text gives one empty
// line, and blank lines are kept so that they take up height in layout.
std::vector<std::u32string> Font::lines(std::string_view utf8, float boxWidth, const TextStyle& style) const {
    const float scale = style.size / bakeLineHeight_;
    std::vector<std::u32string> out;
    const std::u32string text = decodeUtf8(utf8);
    size_t start = 0;
    // <= lets a text that ends in a newline yield a last empty line; start then passes text.size()
    // and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string line = text.substr(start, end - start);
        if (!style.wrap || boxWidth <= 0.0f) {
            out.push_back(line);
        } else {
            // Greedy: take words while they fit; a word wider than the box gets a line of its own.
            std::u32string current;
            float currentWidth = 0.0f;
            size_t i = 0;
            while (i <= line.size()) {
                size_t space = line.find(U' ', i);
                if (space == std::u32string::npos) space = line.size();
                const std::u32string word = line.substr(i, space - i);
                float wordWidth = 0.0f;
                for (char32_t c : word) wordWidth += advance(c, scale);
                const float spaceWidth = current.empty() ? 0.0f : advance(U' ', scale);
                // For a box of 100, a space of 10 and words of 40, 50 and 30, the first two fill
                // exactly 100 and stay together; the third starts a new line. The space at the
                // break is dropped.
                if (!current.empty() && currentWidth + spaceWidth + wordWidth > boxWidth) {
                    out.push_back(current);
                    current = word;
                    currentWidth = wordWidth;
                } else {
                    if (!current.empty()) current.push_back(U' ');
                    current += word;
                    currentWidth += spaceWidth + wordWidth;
                }
                i = space + 1;
            }
            out.push_back(current);
        }
        start = end + 1;
    }
    return out;
}

// Positions are relative to the box's centre with y up. Nothing is clipped: text larger than the
// box runs past its edges.
std::vector<GlyphQuad> Font::layout(std::string_view utf8, const Vec2& box, const TextStyle& style) const {
    std::vector<GlyphQuad> quads;
    if (utf8.empty() || style.size <= 0.0f) return quads;
    const float scale = style.size / bakeLineHeight_;
    const auto lineList = lines(utf8, box.x, style);
    const float blockHeight = static_cast<float>(lineList.size()) * style.size;
    float top = 0.0f;
    // top is the upper edge of the first line. Three lines of size 20 in a box 100 high give 50
    // for Top, 30 for Middle and 10 for Bottom.
    switch (style.valign) {
        case TextVAlign::Top: top = box.y * 0.5f; break;
        case TextVAlign::Middle: top = blockHeight * 0.5f; break;
        case TextVAlign::Bottom: top = -box.y * 0.5f + blockHeight; break;
    }
    for (size_t li = 0; li < lineList.size(); ++li) {
        const std::u32string& line = lineList[li];
        float width = 0.0f;
        for (char32_t c : line) width += advance(c, scale);
        float x = 0.0f;
        switch (style.align) {
            case TextAlign::Left: x = -box.x * 0.5f; break;
            case TextAlign::Center: x = -width * 0.5f; break;
            case TextAlign::Right: x = box.x * 0.5f - width; break;
        }
        const float baseline = top - static_cast<float>(li) * style.size - bakeAscent_ * scale;
        for (char32_t c : line) {
            int index = 0;
            const auto* r = static_cast<const Range*>(glyph(c, index));
            if (!r) continue;
            const stbtt_packedchar& pc = r->chars[static_cast<size_t>(index)];
            // A glyph without pixels, such as a space, gets no quad but still moves x on below.
            if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
                GlyphQuad q;
                // stb's y offsets grow downward, so they are subtracted and yoff2 gives the lower
                // edge. With yoff -40, yoff2 0 and scale 0.5, the quad spans from the baseline to
                // 20 above it.
                q.min = {x + pc.xoff * scale, baseline - pc.yoff2 * scale};
                q.max = {x + pc.xoff2 * scale, baseline - pc.yoff * scale};
                const float iw = 1.0f / static_cast<float>(atlasWidth_), ih = 1.0f / static_cast<float>(atlasHeight_);
                // Atlas rows also run downward, so y1, the glyph's bottom, pairs with q.min.
                q.uvMin = {pc.x0 * iw, pc.y1 * ih};
                q.uvMax = {pc.x1 * iw, pc.y0 * ih};
                quads.push_back(q);
            }
            x += pc.xadvance * scale;
        }
    }
    return quads;
}

}  // namespace dh
