// The track reader and the layout on any text: a refusal is one line naming the file, and a track
// it accepts lays out (or is refused) without a crash, a hang or a surface outside its bounds.
#include <cmath>
#include <cstdint>
#include <string>

#include "content/tracks/track_layout.h"
#include "content/tracks/track_reader.h"
#include "fuzz_check.h"

using namespace dh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TrackFile file;
    std::string error;
    if (!parseTrackFile(text, "fuzz.json", file, error)) {
        FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0);
        FUZZ_CHECK(error.find('\n') == std::string::npos);  // one line
        return 0;
    }
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(!file.pieces.empty() && file.pieces.size() <= kMaxTrackPieces);

    TrackLayout layout;
    if (!layoutTrack(file, layout, error)) {
        FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(layout.sections.size() >= 2);
    FUZZ_CHECK(layout.length > 0.0f && layout.length <= kMaxTrackLength + 1.0);
    for (const SectionLayout& s : layout.sections) {
        FUZZ_CHECK(!s.lanes.empty());
        FUZZ_CHECK(s.angleMin >= 0.0f && s.angleMin <= s.angleMax && s.angleMax < 360.0f);
    }
    for (const Vec3& v : layout.road.vertices) FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    FUZZ_CHECK(layout.road.indices.size() % 3 == 0 && layout.walls.indices.size() % 3 == 0);
    return 0;
}
