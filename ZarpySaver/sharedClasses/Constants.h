// The product's web addresses, made once on first use.
#pragma once

#include "foundation/URL.h"

namespace saver {

// The site's root page, where the saver can be downloaded.
const ns::URL& ZarpySaver_DownloadUrl();
// The donation page on the same site.
const ns::URL& ZarpySaver_DonateUrl();

}  // namespace saver
