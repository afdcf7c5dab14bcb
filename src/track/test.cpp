/*
 * Creates the blood effect on demand, if a template is set.
 */
#include "track/test.h"

namespace dh {

void test::buttonTest() {
    if (blood) world().instantiate(blood, transform().position(), transform().rotation());
}

}  // namespace dh
