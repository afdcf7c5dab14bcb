// Reads a track file. A damaged file, a missing or mistyped value, an unknown key or a value out
// of range is refused with one line naming the file and the piece ("assets/tracks/00.json:
// piece 3 (curve): radius must be more than half the road width (8)").
#pragma once

#include <string>

#include "content/tracks/track_file.h"

namespace dh {

// From text; `path` only names the file in messages. False with `error` set on refusal.
bool parseTrackFile(const std::string& text, const std::string& path, TrackFile& out, std::string& error);
// From disk.
bool readTrackFile(const std::string& path, TrackFile& out, std::string& error);
// assets/tracks/NN.json under the source tree for track number n (0..29).
std::string trackFilePath(int track);

}  // namespace dh
