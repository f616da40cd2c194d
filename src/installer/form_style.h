// The look the program's windows share: Times New Roman captions, sky-blue panel buttons, and the
// "K7 Series" title with its grey shadow beside the product name.
#pragma once

#include "platform/forms.h"

namespace installer {

platform::Font TimesNewRoman(int height, bool bold, bool italic, platform::Color color);

// A raised sky-blue panel with a centred caption, used as a button.
void StylePanelButton(platform::Panel& button, const platform::Text& caption,
                      const platform::Font& font);

// "K7 Series" in navy over its grey shadow, and "Trelvo Link" beside them.
void StyleSeriesTitle(platform::Label& shadow, platform::Label& title, platform::Label& product);

}  // namespace installer
