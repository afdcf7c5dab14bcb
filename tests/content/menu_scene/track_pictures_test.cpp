// The track pictures' cache and view without a GPU: a stand-in renderer counts its calls and
// paints each frame one colour per call, so a test can tell a kept picture from a new one.
#include "content/menu_scene/track_pictures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/menu_scene/track_picture_cache.h"
#include "content/menu_scene/track_picture_scene.h"
#include "content/race_scene/race_scene.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_reader.h"
#include "engine/assets/sprite_png.h"
#include "engine/game_object.h"
#include "engine/render_model/camera.h"
#include "engine/world.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes reach the key exactly as they lie on disk. A file that can't
// be opened gives an empty string, not an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// reader sees the whole content. Truncation keeps a shorter text from leaving the tail of a longer
// one behind.
void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test gets its own folder of tracks with only track 0 in it, a cache folder that does not
// exist yet, and options whose renderer counts into the fixture. Tests edit the copied track,
// never the shipped one.
struct TrackPictures : ::testing::Test {
    // The process id keeps test programs running at the same time out of each other's folders.
    // This member must stay above the two paths below, which are initialised from it.
    fs::path root = fs::temp_directory_path() / ("deadheat-track-pictures-" + std::to_string(::getpid()));
    fs::path tracks = root / "tracks";
    fs::path cache = root / "cache";
    int renders = 0;
    // Holds the answer of the latest render only, since each call overwrites it.
    bool sawTrackAndCamera = false;
    TrackPictureOptions options;

    TrackPictures() {
        // A run that was cut off may have left a folder under the same process id, and a picture
        // kept there would turn an expected render into a cache hit.
        fs::remove_all(root);
        fs::create_directories(tracks);
        fs::copy_file(trackFilePath(0), tracks / "00.json");
        options.trackFolder = tracks.string();
        options.cacheFolder = cache;
        options.gameVersion = "1.0";
        options.look = "samples 0, software";
        // The lambda holds a pointer to the fixture, so copies of the options count into the same
        // fields and must not be used after the fixture is gone.
        options.render = [this](const World& world, int width, int height) {
            ++renders;
            sawTrackAndCamera = world.find("Track") && Camera::main(world);
            PixelImage frame;
            frame.width = width;
            frame.height = height;
            // All four channels get the same value: 40 on the first call, 80 on the second. The
            // most renders in one test here is six, giving 240; a seventh would make 280 and wrap
            // to 24 in a byte, still unlike the others.
            frame.rgba.assign(static_cast<std::size_t>(width * height * 4), static_cast<std::uint8_t>(renders * 40));
            return frame;
        };
    }
    ~TrackPictures() override { fs::remove_all(root); }

    // Works out the path from the track file as it is now, so the result moves when a test edits
    // that file. Take the path before an edit if the old picture is still of interest.
    fs::path keptFile() const {
        return trackPictureFile(cache, 0, trackPictureKey(readAll(tracks / "00.json"), options.gameVersion, options.look));
    }
};

TEST_F(TrackPictures, TheKeyFollowsEveryByteOfTheTrackFileTheGameVersionAndTheLook) {
    const std::string file = readAll(trackFilePath(0));
    std::string edited = file;
    // Flips the lowest bit of one byte in the middle, so the length stays the same and only the
    // content can change the key.
    edited[edited.size() / 2] ^= 1;
    const std::string key = trackPictureKey(file, "1.0");
    EXPECT_EQ(key, trackPictureKey(file, "1.0"));
    EXPECT_NE(key, trackPictureKey(edited, "1.0"));
    // A trailing space means nothing to JSON, yet it must change the key: the key is taken from
    // the bytes, not from the parsed track.
    EXPECT_NE(key, trackPictureKey(file + " ", "1.0"));
    EXPECT_NE(key, trackPictureKey(file, "1.1"));
    const std::string gpu = trackPictureKey(file, "1.0", "samples 4, gpu");
    EXPECT_NE(gpu, trackPictureKey(file, "1.0", "samples 0, software"));
    EXPECT_EQ(gpu, trackPictureKey(file, "1.0", "samples 4, gpu"));
    EXPECT_EQ(key.size(), 16u);
}

TEST_F(TrackPictures, RenderedOnceFromTheTrackSceneThenReadBackFromTheCache) {
    const TrackPicture first = makeTrackPicture(0, options);
    EXPECT_EQ(first.source, TrackPictureSource::rendered);
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(sawTrackAndCamera) << "the renderer was handed the track's scene with its camera";
    ASSERT_TRUE(first.sprite);
    EXPECT_EQ(first.sprite->width, kTrackPictureWidth);
    EXPECT_EQ(first.sprite->height, kTrackPictureHeight);
    EXPECT_TRUE(fs::exists(keptFile()));

    // Nothing has changed since the first call, so the count must stay at 1. Equal pixels confirm
    // it from the other side: a second render would have filled the frame with 80 instead of 40.
    const TrackPicture second = makeTrackPicture(0, options);
    EXPECT_EQ(second.source, TrackPictureSource::cache);
    EXPECT_EQ(renders, 1);
    ASSERT_TRUE(second.sprite);
    EXPECT_EQ(second.sprite->rgba, first.sprite->rgba);
}

TEST_F(TrackPictures, ADamagedKeptFileIsRenderedAgainAndReplaced) {
    makeTrackPicture(0, options);
    // The bytes of a sound picture are the raw material for the damaged ones below, so one render
    // has to come first.
    const std::string good = readAll(keptFile());
    // This one is a well-formed PNG that can be decoded without error, so only a check of its
    // width and height can turn it down.
    auto smaller = std::make_shared<Sprite>();
    smaller->width = smaller->height = 8;
    smaller->rgba.assign(8 * 8 * 4, 200);
    const fs::path smallFile = root / "small.png";
    std::string error;
    ASSERT_TRUE(writeSpritePng(smallFile, *smaller, error)) << error;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a PNG", "these are not the pixels you are looking for"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a PNG of another size", readAll(smallFile)},
        {"far too large to be one", good + std::string(2'000'000, '\0')},
    };
    // The track is not touched in this loop, so keptFile() names the same path each time and every
    // case overwrites the picture that the case before it had restored.
    for (const auto& c : cases) {
        writeAll(keptFile(), c.bytes);
        const int before = renders;
        const TrackPicture picture = makeTrackPicture(0, options);
        EXPECT_EQ(picture.source, TrackPictureSource::rendered) << c.what;
        EXPECT_EQ(renders, before + 1) << c.what;
        // Reading the file itself shows that the damaged bytes were replaced on disk; the returned
        // picture alone would not tell.
        EXPECT_TRUE(readSpritePng(keptFile(), "check", kTrackPictureWidth, kTrackPictureHeight, error))
            << c.what << ": " << error;
    }
}

TEST_F(TrackPictures, AChangedTrackIsRenderedAnewAndItsOldPictureRemoved) {
    makeTrackPicture(0, options);
    // Must be taken before the edit below, after which keptFile() gives another path.
    const fs::path old = keptFile();
    std::string file = readAll(tracks / "00.json");
    // The searched text is nine characters long, so adding 9 lands on the first letter of the
    // name. If it is not found, npos + 9 wraps round to 8, which is why the check below compares
    // with the same wrapped sum.
    const auto name = file.find("\"name\": \"") + 9;
    ASSERT_NE(name, std::string::npos + 9);
    // Inserting inside the quoted value keeps the file valid JSON, so the track can still be read
    // and rendered under its new key.
    file.insert(name, "New ");
    writeAll(tracks / "00.json", file);
    const TrackPicture picture = makeTrackPicture(0, options);
    EXPECT_EQ(picture.source, TrackPictureSource::rendered);
    EXPECT_EQ(renders, 2);
    EXPECT_NE(keptFile(), old);
    EXPECT_TRUE(fs::exists(keptFile()));
    EXPECT_FALSE(fs::exists(old)) << "a picture of the old track is never kept";
}

TEST_F(TrackPictures, NoRendererOrNoTrackFileGivesTheStandInAndKeepsNothing) {
    // A copy, so that clearing its renderer leaves the fixture's own in place for the second half
    // of the test.
    TrackPictureOptions headless = options;
    headless.render = nullptr;
    const TrackPicture none = makeTrackPicture(0, headless);
    EXPECT_EQ(none.source, TrackPictureSource::standIn);
    EXPECT_TRUE(none.sprite);
    const TrackPicture missing = makeTrackPicture(7, options);  // only 00.json is in the folder
    EXPECT_EQ(missing.source, TrackPictureSource::standIn);
    EXPECT_TRUE(missing.sprite);
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(fs::exists(cache));
}

// The view of every track file holds its whole road: each edge point projects inside the frame.
TEST(TrackPictureView, EveryTrackFitsItsWholeRoadInTheFrame) {
    const float aspect = static_cast<float>(kTrackPictureWidth) / static_cast<float>(kTrackPictureHeight);
    const Vec2 size(kTrackPictureWidth, kTrackPictureHeight);
    for (int t = 0; t < kTrackCount; ++t) {
        // Track numbers without a file are passed over, so the test covers the tracks that are
        // present.
        if (!fs::exists(trackFilePath(t))) continue;
        TrackFile file;
        TrackLayout layout;
        std::string error;
        // The layout is only tried once the file has been read, and both steps write to the same
        // string, so the message comes from the step that failed.
        ASSERT_TRUE(readTrackFile(trackFilePath(t), file, error) && layoutTrack(file, layout, error)) << error;
        const TrackPictureView view = frameTrackPicture(layout, aspect);
        // The view is set on a real camera in an otherwise empty world, so the points go through
        // the engine's own projection and not a copy of its formula.
        World w;
        GameObject* o = w.createObject("camera");
        auto* camera = o->addComponent<Camera>();
        camera->fieldOfView = view.fieldOfView;
        o->transform().setPosition(view.position);
        o->transform().setEulerAngles(view.euler);
        // Starting the low corner far too high and the high corner far too low makes the first
        // projected point replace both.
        Vec2 lo(1e9f), hi(-1e9f);
        // Walks the road in steps of 5 and takes both edges at each step. With a road 12 wide, for
        // example, the side offsets are -6 and 6.
        for (float s = layout.sBegin; s <= layout.sEnd; s += 5.0f)
            for (float side : {-0.5f, 0.5f}) {
                const Vec3 p = camera->worldToScreenPoint(poseAt(layout, s, side * layout.roadWidth).position, size);
                // Checked before x and y are used, because a point behind the camera can still
                // project to coordinates inside the frame.
                ASSERT_GT(p.z, 0.0f) << "track " << t;
                lo = glm::min(lo, Vec2(p)), hi = glm::max(hi, Vec2(p));
            }
        EXPECT_GE(lo.x, 0.0f) << "track " << t;
        EXPECT_GE(lo.y, 0.0f) << "track " << t;
        EXPECT_LE(hi.x, size.x) << "track " << t;
        EXPECT_LE(hi.y, size.y) << "track " << t;
        // Not lost in the middle either: the road spans most of the frame one way or the other.
        EXPECT_GT(std::max((hi.x - lo.x) / size.x, (hi.y - lo.y) / size.y), 0.7f) << "track " << t;
    }
}

}  // namespace
}  // namespace dh
