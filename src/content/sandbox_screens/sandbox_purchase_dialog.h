// The sandbox purchase dialog: what is bought and its price, with Buy and Cancel, over a dimmed
// screen. It answers once: a button, or its destruction (scene load) as Cancel.
#pragma once

#include <functional>

#include "engine/component.h"

namespace dh {

class World;
class GameObject;
class Text;
struct Product;

class SandboxPurchaseDialog : public Component {
public:
    std::function<void(bool buy)> done;
    GameObject* panelPurchase = nullptr;  // the card
    Text* textProduct = nullptr;
    Text* textPrice = nullptr;
    GameObject* buttonBuy = nullptr;
    GameObject* buttonCancel = nullptr;

    void answer(bool buy);  // closes the dialog
    void onDestroy() override;
};

SandboxPurchaseDialog* buildSandboxPurchaseDialog(World& world, const Product& product, std::function<void(bool)> done);

}  // namespace dh
