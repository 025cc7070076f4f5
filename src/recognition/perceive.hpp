#pragma once
// The recognisers of the game's screens, all taking an RGB frame.

#include "recognition/hp.hpp"
#include "recognition/menu_templates.hpp"
#include "recognition/pixels.hpp"
#include "recognition/popups.hpp"
#include "recognition/screens.hpp"
#include "recognition/screen_tests.hpp"
