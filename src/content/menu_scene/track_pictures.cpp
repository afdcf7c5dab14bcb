/*
 * Supplies one picture per track, made when the catalog first asks for it. makeTrackPicture tries
 * the cache, then lays out the track and renders it in a temporary world, and falls back to a
 * shared plain sprite when there is no renderer or a step fails. A fresh render is written to the
 * cache before older pictures of that track are deleted. Failure to store a picture does not
 * affect the one returned.
 */
#include "content/menu_scene/track_pictures.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "content/menu_scene/track_picture_cache.h"
#include "content/menu_scene/track_picture_scene.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_reader.h"
#include "engine/assets/sprite_png.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"
#include "services/log.h"

namespace dh {

namespace {

// What a run without a renderer registers: a tiny plain sprite of the card's dark blue-grey,
// never drawn, so headless runs pay nothing for the pictures.
SpriteRef standIn() {
    // Built once and shared, so every fallback returns the same sprite object.
    static const SpriteRef plain = [] {
        auto s = std::make_shared<Sprite>();
        s->name = "track/picture/stand-in";
        s->width = s->height = 2;
        for (int i = 0; i < 4; ++i) s->rgba.insert(s->rgba.end(), {40, 44, 56, 255});
        return s;
    }();
    return plain;
}

bool readBytes(const std::string& path, std::string& bytes) {
    // Binary mode keeps line endings untouched, so the cache key reflects the exact bytes on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The track's scene built into a world of its own, drawn once and read back.
SpriteRef renderPicture(int track, const TrackLayout& layout, const TrackPictureOptions& options,
                        const std::string& name) {
    World world;
    world.addSystem<RenderSettings>();
    {
        // The build scope closes before the world is rendered.
        World::BuildScope scope(world);
        buildTrackPictureScene(world, track, layout,
                               static_cast<float>(kTrackPictureWidth) / static_cast<float>(kTrackPictureHeight));
    }
    PixelImage frame = options.render(world, kTrackPictureWidth, kTrackPictureHeight);
    if (frame.width != kTrackPictureWidth || frame.height != kTrackPictureHeight) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = frame.width;
    sprite->height = frame.height;
    sprite->rgba = std::move(frame.rgba);
    return sprite;
}

}  // namespace

AssetRef trackPictureRef(int track) { return "track/picture/" + std::to_string(track); }

TrackPicture makeTrackPicture(int track, const TrackPictureOptions& options) {
    // Checked before any file access, so a run without a renderer neither reads tracks nor touches
    // the cache.
    if (!options.render) return {standIn(), TrackPictureSource::standIn};
    const std::string path = trackFilePath(track, options.trackFolder);
    const std::string name = trackPictureRef(track);
    std::string bytes, error;
    if (!readBytes(path, bytes)) {
        log::warn("track picture " + std::to_string(track) + ": no track file " + path);
        return {standIn(), TrackPictureSource::standIn};
    }
    std::filesystem::path file;
    if (!options.cacheFolder.empty()) {
        // The key needs only the raw bytes, so a cache hit skips both parsing and layout.
        file = trackPictureFile(options.cacheFolder, track, trackPictureKey(bytes, options.gameVersion, options.look));
        std::string why;
        if (SpriteRef cached = readSpritePng(file, name, kTrackPictureWidth, kTrackPictureHeight, why))
            return {cached, TrackPictureSource::cache};
        std::error_code missing;
        // A file that is simply absent is the normal first run and stays silent; only one that
        // exists but could not be used is worth a warning.
        if (std::filesystem::exists(file, missing)) log::warn("track picture rendered again: " + why);
    }
    TrackFile parsed;
    TrackLayout layout;
    if (!readTrackFile(path, parsed, error) || !layoutTrack(parsed, layout, error)) {
        log::warn("track picture " + std::to_string(track) + ": " + error);
        return {standIn(), TrackPictureSource::standIn};
    }
    SpriteRef sprite = renderPicture(track, layout, options, name);
    if (!sprite) {
        log::warn("track picture " + std::to_string(track) + ": the renderer returned no frame");
        return {standIn(), TrackPictureSource::standIn};
    }
    // `file` stays empty when no cache folder was given, and then nothing is written.
    if (!file.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.cacheFolder, ec);
        // A picture that cannot be kept is still shown; the next run renders it again.
        if (!writeSpritePng(file, *sprite, error))
            log::warn("track picture " + std::to_string(track) + " not kept: " + error);
        else
            removeOldTrackPictures(options.cacheFolder, track, file);
    }
    return {sprite, TrackPictureSource::rendered};
}

void registerTrackPictures(AssetCatalog& catalog, TrackPictureOptions options) {
    // The thirty loaders outlive this call, so they share ownership of one copy of the options;
    // each captures its own track number by value.
    auto shared = std::make_shared<const TrackPictureOptions>(std::move(options));
    for (int t = 0; t < 30; ++t)
        catalog.addSprite(trackPictureRef(t), [t, shared] { return makeTrackPicture(t, *shared).sprite; });
}

}  // namespace dh
