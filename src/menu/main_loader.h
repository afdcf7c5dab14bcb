// Loads the menu's character portraits into MainMenu's sprite tables and places the models of
// the owned cars in the menu scene. One per menu scene, published as MainLoader::loader.
// Completions arrive on later frames in any order; the menu is shown after the last portrait.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/assets/asset_loader.h"
#include "engine/component.h"
#include "menu/main_menu.h"

namespace dh {

class MainLoader : public Component {
public:
    static constexpr int kPortraits = 2 * MainMenu::kHeads + 2 * MainMenu::kBodies;  // 112

    static MainLoader* loader;

    // Scene: asset references, index = head, body or car number.
    std::array<AssetRef, MainMenu::kHeads> headsM, headsF;
    std::array<AssetRef, MainMenu::kBodies> bodiesM, bodiesF;
    std::array<AssetRef, MainMenu::kCars> carsM;
    AssetLoader* assets = nullptr;  // nullptr: the world's asset-loading system

    int n = 0;  // portraits arrived in this menu visit

    void awake() override;
    void onDestroy() override;

    // Each round counts its own portraits: a repeated menu start in the same visit (the retry
    // of a season end) shows the menu again after its 112th.
    void loadCharacters();
    void loadCars(const std::vector<int>& cars);  // the profile's car levels
    // Nothing when the car's model is already in the scene or on its way.
    void createCar(int i);
    void ready();

private:
    AssetLoader* loaderSystem() const;
    void showProgress() const;  // the loading screen's percentage
    int carsAsked_ = 0;
    int carsDone_ = 0;
    std::array<bool, MainMenu::kCars> placing_{};  // a model requested and not yet placed
    // Completions check this: they may arrive after the menu scene is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dh
