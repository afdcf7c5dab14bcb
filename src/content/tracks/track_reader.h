// Reads a track file. A file that is not a regular file or is too large, a damaged file, a
// missing or mistyped value, an unknown key, a value out of range or a track past the size
// bounds is refused with one line naming the file and the piece ("assets/tracks/00.json:
// piece 3 (curve): radius must be more than half the road width (8)").
#pragma once

#include <cstddef>
#include <string>

#include "content/tracks/track_file.h"

namespace dh {

// Bounds on a track's size: the builder's work and the scene grow with the road's length.
inline constexpr std::size_t kMaxTrackPieces = 200;
inline constexpr double kMaxTrackLength = 20000.0;  // metres of centre line, start line to last piece
inline constexpr std::size_t kMaxTrackFileBytes = 4 << 20;

// From text; `path` only names the file in messages. False with `error` set on refusal.
bool parseTrackFile(const std::string& text, const std::string& path, TrackFile& out, std::string& error);
// From disk.
bool readTrackFile(const std::string& path, TrackFile& out, std::string& error);
// NN.json for track number n (0..29) in `folder`; empty = assets/tracks under the source tree.
std::string trackFilePath(int track, const std::string& folder = {});

}  // namespace dh
