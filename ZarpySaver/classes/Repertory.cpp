/*
 * Keeps the modes in one vector and answers lookups by scanning it from the front. Ordinary modes
 * go through registerDescription, and concludeRegistration follows once to add the two built-in
 * ones at the end.
 */
#include "ZarpySaver/classes/Repertory.h"

#include "ZarpySaver/classes/ScreenSaverDescription_Random.h"
#include "ZarpySaver/classes/savers/blank/BlankView_ScreenSaverDescription.h"

#include "foundation/OSLog.h"

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Repertory");
    return l;
}

}  // namespace

std::shared_ptr<ScreenSaverDescription_Random> Repertory::screenSaverDescription_random() const {
    for (const auto& d : screenSaverDescriptions_)
        if (auto random = std::dynamic_pointer_cast<ScreenSaverDescription_Random>(d)) return random;
    return nullptr;
}

// Modes registered as A and B, followed by Blank and Random, give A, B.
std::vector<std::string> Repertory::codes_forAdvancingAndDefaultRandomAll() const {
    std::vector<std::string> codes;
    for (const auto& d : screenSaverDescriptions_)
        if (d->code != ScreenSaverDescription_Random::randomCode && d->code != BlankView_ScreenSaverDescription::blankCode)
            codes.push_back(d->code);
    return codes;
}

void Repertory::concludeRegistration() {
    screenSaverDescriptions_.push_back(std::make_shared<BlankView_ScreenSaverDescription>());
    // Blank is added first so that the list handed to Random contains it. The argument is
    // evaluated before the append, so Random is not in that list itself.
    screenSaverDescriptions_.push_back(std::make_shared<ScreenSaverDescription_Random>(screenSaverDescriptions_));
}

std::shared_ptr<ScreenSaverDescription> Repertory::operator[](const std::string& code) const {
    for (const auto& d : screenSaverDescriptions_)
        if (d->code == code) return d;
    return nullptr;
}

void Repertory::registerDescription(std::shared_ptr<ScreenSaverDescription> withDescription) {
    if (!withDescription) return;
    // The code must be read before the pointer is moved into the vector below.
    if ((*this)[withDescription->code]) {
        logger().error("already registered saver: %s", withDescription->code);
        return;
    }
    screenSaverDescriptions_.push_back(std::move(withDescription));
}

}  // namespace saver
