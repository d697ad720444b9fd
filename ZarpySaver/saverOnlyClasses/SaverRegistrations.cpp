/*
 * Lists the modes the saver offers and derives their codes from that list. saverRegistrations() is
 * the one place where a mode joins; registeredModeCodes() passes the same list through a temporary
 * Repertory, so the codes it gives are made by the registry's own steps and not kept in a second
 * list. Both build fresh descriptions on each call and share no state.
 */
#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"

#include "ZarpySaver/classes/Repertory.h"

#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Drops_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Rollingmojis_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Sinus_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Starfield_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView_Zoomer_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_AllEmojiParade_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/goose/GooseCanvasView_VerySimple_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_PatternsInTheRain_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/renderScript/UserWordsRenderScriptCanvasView_ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/speckle/Speckle_ScreenSaverDescription.h"
#include "ZarpySaver/sharedClasses/BucketPartyView_ScreenSaverDescription.h"

namespace saver {

// A new mode needs its entry here and a header that declares its description class. Where the
// entry stands matters, since the registry is filled in this sequence.
std::vector<std::shared_ptr<ScreenSaverDescription>> saverRegistrations() {
    // In the order of the registry; modes that are not part of the saver yet are left out.
    return {
        std::make_shared<BucketPartyView_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_PatternsInTheRain_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_Drama_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_SlowFlip_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_UnicodeSubcategories_ScreenSaverDescription>(),
        std::make_shared<MatrixAnimator_Alphabet_ScreenSaverDescription>(),
        std::make_shared<UserWordsRenderScriptCanvasView_ScreenSaverDescription>(),
        std::make_shared<BlinkvistaCommercial_ScreenSaverDescription>(),
        std::make_shared<Speckle_ScreenSaverDescription>(),
        std::make_shared<FlyingCubesCanvasView_ScreenSaverDescription>(),
        std::make_shared<DuckCanvasView_Zoomer_ScreenSaverDescription>(),
        std::make_shared<DuckCanvasView_Drops_ScreenSaverDescription>(),
        std::make_shared<DuckCanvasView_Sinus_ScreenSaverDescription>(),
        std::make_shared<DuckCanvasView_Starfield_ScreenSaverDescription>(),
        std::make_shared<DuckCanvasView_Rollingmojis_ScreenSaverDescription>(),
        std::make_shared<GooseCanvasView_AllEmojiParade_ScreenSaverDescription>(),
        std::make_shared<GooseCanvasView_VerySimple_ScreenSaverDescription>(),
    };
}

std::vector<std::string> registeredModeCodes() {
    // Local to this call, so the registry in use is not touched.
    Repertory repertory;
    // The reference is not const so that std::move really hands the pointer over instead of
    // copying it. The temporary vector lives until the loop ends.
    for (auto& description : saverRegistrations()) repertory.registerDescription(std::move(description));
    // Has to come after the last registration and before the list is read, or the codes appended
    // at the end would be missing.
    repertory.concludeRegistration();
    std::vector<std::string> codes;
    // The codes are copied as strings, so the result does not depend on the local repertory.
    for (const auto& description : repertory.screenSaverDescriptions()) codes.push_back(description->code);
    return codes;
}

}  // namespace saver
