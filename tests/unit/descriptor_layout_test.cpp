/*
 * Checks that seven four-byte axes precede flags and boost is 0x8.
 */
#include <gtest/gtest.h>

#include "sdk/GameObjects.h"

TEST(ControllerInput, BoostFlagIsBitThreeOfTheWordAfterSevenAxes) {
    EXPECT_EQ(offsetof(ControllerInput, flags), 28u);
    EXPECT_EQ(ControllerInput::kHoldingBoost, 0x8u);
}
