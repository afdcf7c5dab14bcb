// Garage: the car shown in the side panel.
#include "menu/main_menu.h"

namespace dh {

void MainMenu::carInfo(int numberCar) {
    // The car the upgrade button works on.
    numberCarUpdate = numberCar;
}

}  // namespace dh
