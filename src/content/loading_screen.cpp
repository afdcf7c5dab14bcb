/*
 * Makes a canvas object and, under it, one opaque panel centred at (960, 540) with a single line
 * of text. The canvas comes first because the panel hangs under it.
 */
#include "content/loading_screen.h"

#include "content/ui_builder.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"

namespace dh {

GameObject* buildLoadingPanel(World& w, GameObject* canvas, const std::string& name) {
    GameObject* panel = uiPanel(w, canvas, name, {960, 540}, {1920, 1080}, {0.03f, 0.04f, 0.06f, 1.0f});
    uiText(w, panel, "textLoading", {0, 0}, {800, 90}, "Loading", 56);
    return panel;
}

GameObject* buildLoadingCanvas(World& w) {
    GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<Canvas>();
    buildLoadingPanel(w, canvas, "panelLoading");
    return canvas;
}

}  // namespace dh
