#include "installer/form_style.h"

namespace installer {

using namespace platform;

Font TimesNewRoman(int height, bool bold, bool italic, Color color) {
  return Font{u"Times New Roman", height, bold, italic, color, kCharsetDefault};
}

void StylePanelButton(Panel& button, const Text& caption, const Font& font) {
  button.SetCaption(caption);
  button.SetBevels(Bevel::Raised, Bevel::None);
  button.SetAlignment(Alignment::Center);
  button.SetFont(font);
  button.SetColor(clSkyBlue);
}

void StyleSeriesTitle(Label& shadow, Label& title, Label& product) {
  for (Label* label : {&shadow, &title}) {
    label->SetCaption(u"K7 Series");
    label->SetTransparent(true);
  }
  shadow.SetFont(TimesNewRoman(-53, true, true, clGray));
  title.SetFont(TimesNewRoman(-53, true, true, clNavy));
  product.SetCaption(u"Trelvo Link");
  product.SetTransparent(true);
  product.SetFont(TimesNewRoman(-27, true, true, clNavy));
}

}  // namespace installer
