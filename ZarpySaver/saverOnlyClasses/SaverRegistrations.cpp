#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"

#include "ZarpySaver/classes/savers/speckle/Speckle_ScreenSaverDescription.h"

namespace saver {

std::vector<std::shared_ptr<ScreenSaverDescription>> saverRegistrations() {
    // In the order of the registry; modes that are not part of the saver yet are left out.
    return {
        std::make_shared<Speckle_ScreenSaverDescription>(),
    };
}

}  // namespace saver
