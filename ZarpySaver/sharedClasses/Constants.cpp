/*
 * Hands out references to two parsed URLs that live until program exit, so callers may keep them.
 */
#include "ZarpySaver/sharedClasses/Constants.h"

namespace saver {

const ns::URL& ZarpySaver_DownloadUrl() {
    static const ns::URL url = *ns::URL::from("https://www.blinkvista.eu/");
    return url;
}

const ns::URL& ZarpySaver_DonateUrl() {
    static const ns::URL url = *ns::URL::from("https://www.blinkvista.eu/donate.html");
    return url;
}

}  // namespace saver
