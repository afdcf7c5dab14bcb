// The other panel's options and credits pages; while the options are open the camera previews
// the chosen car from the distance being set, with its name label as the race shows it.
#include "engine/audio/audio_system.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "profile/game_services.h"
#include "engine/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_label.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "race/stats.h"
#include "wire/number_text.h"

namespace dh {
namespace {

// Half the distance goes on y and the whole of it on negative z: distance 6 gives (0, 3, -6),
// distance 7 gives (0, 3.5, -7). One step of the setting is therefore (0, 0.5, -1), the fixed
// vector the two distance buttons apply.
Vec3 previewOffset(int distance) {
    return Vec3(0.0f, 0.5f * static_cast<float>(distance), -static_cast<float>(distance));
}

}  // namespace

void MainMenu::ButtonOptions() {
    // A player who has not finished the tutorial race has no options.
    if (transition || !hasFirst()) return;
    click();
    scene::setActive(panelOthers, true);
    scene::setActive(panelOptions, true);
    scene::setActive(panelCredits, false);
    scene::setActive(panelRaceCars, false);
    slideX(panelOthers, pointMPanel_In);
    slideY(panelMain, pointMenu_Out);
    // Switched off only once the slide has had its time; doing it at once would make the panel
    // vanish instead of sliding out.
    startRoutine(disableObject(panelMain, scene::kPanelSeconds));
    options = true;
    scene::setText(textDistance, wire::formatInt(distance));
    // Looked up on every opening, because the race car choice can replace carPlayerModel. The
    // name, distance and cancel handlers reuse this pointer.
    stats = carPlayerModel ? carPlayerModel->getComponent<Stats>() : nullptr;
    if (!stats) return;
    // Adds to the point's present position instead of setting it from zero, so the offset has to
    // be taken off again by ButtonCancelPanelOther.
    scene::offsetInModel(stats->point, carPlayerModel->transform(), previewOffset(distance));
    if (nameOptions == 1 && stats->name) stats->name->text = Data::name;
    changePoint(stats->point, stats->target);
}

void MainMenu::ButtonCredits() {
    if (transition) return;
    click();
    scene::setActive(panelOthers, true);
    scene::setActive(panelCredits, true);
    scene::setActive(panelOptions, false);
    scene::setActive(panelRaceCars, false);
    slideX(panelOthers, pointMPanel_In);
    slideY(panelMain, pointMenu_Out);
    startRoutine(disableObject(panelMain, scene::kPanelSeconds));
}

void MainMenu::ButtonCancelPanelOther() {
    if (transition) return;
    click();
    // disableObject turned this panel off when the page opened, so it must be active again before
    // it slides in.
    scene::setActive(panelMain, true);
    slideX(panelOthers, pointMPanel_Out);
    slideY(panelMain, pointMenu_In);
    // The credits page closes through this method too and moved no camera point, so only the
    // options page has an offset to undo. The distance buttons keep the point in step, so the
    // current distance is the right one to subtract: opened at 6 and raised to 7, (0, 3.5, -7)
    // comes off.
    if (options) {
        if (stats && carPlayerModel)
            scene::offsetInModel(stats->point, carPlayerModel->transform(), -previewOffset(distance));
        if (stats && stats->name) stats->name->text.clear();
        options = false;
    }
    startRoutine(disableObject(panelOthers, scene::kPanelSeconds));
    changePoint(0);
}

void MainMenu::switchSound() {
    click();  // at the volume before the switch
    soundOptions = soundOptions == 0 ? 1 : 0;
    if (GameServices* services = GameServices::of(world())) services->settings().setInt("sound", soundOptions);
    scene::setSprite(soundButton, soundOptions == 1 ? buttonOn : buttonOff);
    if (auto* audio = world().system<AudioSystem>()) audio->setMasterVolume(soundOptions == 1 ? 1.0f : 0.0f);
}

void MainMenu::switchName() {
    click();
    nameOptions = nameOptions == 1 ? 0 : 1;
    // The label changes only if ButtonOptions found a Stats; the setting itself does not depend on
    // it.
    if (stats && stats->name) stats->name->text = nameOptions == 1 ? Data::name : std::string();
    if (GameServices* services = GameServices::of(world())) services->settings().setInt("name", nameOptions);
    scene::setSprite(nameButton, nameOptions == 1 ? buttonOn : buttonOff);
}

void MainMenu::buttonAddDistance() {
    click();
    // The limits 1 and 10 match MenuSettings::distance, which would replace a value beyond them
    // with 6 when next read.
    if (distance >= 10) return;
    ++distance;
    if (GameServices* services = GameServices::of(world())) services->settings().setInt("distance", distance);
    scene::setText(textDistance, wire::formatInt(distance));
    if (stats && carPlayerModel) scene::offsetInModel(stats->point, carPlayerModel->transform(), Vec3(0.0f, 0.5f, -1.0f));
}

void MainMenu::buttonSubDistance() {
    click();
    if (distance <= 1) return;
    --distance;
    if (GameServices* services = GameServices::of(world())) services->settings().setInt("distance", distance);
    scene::setText(textDistance, wire::formatInt(distance));
    // The exact reverse of the step in buttonAddDistance. Both must follow previewOffset if its
    // formula changes, or closing the page leaves the point displaced.
    if (stats && carPlayerModel) scene::offsetInModel(stats->point, carPlayerModel->transform(), Vec3(0.0f, -0.5f, 1.0f));
}

}  // namespace dh
