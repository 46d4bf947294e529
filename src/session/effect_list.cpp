// Where the saver's effects are listed.
#include "session/effect_list.h"

#include "rain/code_rain.h"
#include "slideshow/slide_show.h"

namespace veltra {

const EffectList& saverEffects() {
  static const EffectList effects = {
      {[](const Settings& s) { return s.slideShowMode; }, makeEffect<SlideShow>},
      {[](const Settings&) { return true; }, makeEffect<CodeRain>},
  };
  return effects;
}

}  // namespace veltra
