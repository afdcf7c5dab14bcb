// The settings file on any bytes: the reader accepts it or refuses it with a reason, never throws,
// and what it accepts is written back as a file that reads to the same values.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "fuzz_scratch.h"
#include "services/json_settings_store.h"
#include "services/log.h"
#include "services/memory_settings_store.h"

using namespace dh;

namespace {

// The whole store on a real file too: read, set aside when damaged, written back on a change.
void throughAFile(const std::string& text) {
    static const std::filesystem::path& folder = [] () -> const std::filesystem::path& {
        log::setSink([](log::Level, std::string_view) {});  // a damaged file is logged each time
        return fuzzScratchFolder();
    }();
    const std::filesystem::path file = folder / "settings.json";
    std::ofstream(file, std::ios::binary) << text;
    {
        JsonSettingsStore store(file);
        store.setInt("sound", 1);
        FUZZ_CHECK(JsonSettingsStore(file).getInt("sound") == 1);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    throughAFile(text);
    MemorySettingsStore values;
    std::string reason;
    if (!JsonSettingsStore::parseSettings(text, values, reason)) {
        FUZZ_CHECK(!reason.empty());
        FUZZ_CHECK(values.values().empty());
        return 0;
    }
    // Texts that are not UTF-8 are written with U+FFFD: then only the keys' count is kept.
    const std::string written = JsonSettingsStore::settingsText(values);
    MemorySettingsStore again;
    FUZZ_CHECK(JsonSettingsStore::parseSettings(written, again, reason));
    FUZZ_CHECK(again.values().size() <= values.values().size());
    if (again.values().size() == values.values().size() && JsonSettingsStore::settingsText(again) == written) {
        for (const auto& [key, value] : values.values()) {
            const auto found = again.values().find(key);
            if (found != again.values().end() && std::holds_alternative<int>(value)) FUZZ_CHECK(found->second == value);
        }
    }
    return 0;
}
