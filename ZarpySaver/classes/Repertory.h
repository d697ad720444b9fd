// The registry of animation modes: their descriptions in registration order, looked up
// by code. The coordinator fills it once at start-up and never changes it afterwards.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"

#include <memory>
#include <string>
#include <vector>

namespace saver {

class ScreenSaverDescription_Random;

class Repertory {
public:
    Repertory() = default;
    virtual ~Repertory() = default;
    Repertory(const Repertory&) = delete;
    Repertory& operator=(const Repertory&) = delete;

    virtual const std::vector<std::shared_ptr<ScreenSaverDescription>>& screenSaverDescriptions() const {
        return screenSaverDescriptions_;
    }
    // The Random description once registration is concluded, else none.
    virtual std::shared_ptr<ScreenSaverDescription_Random> screenSaverDescription_random() const;
    // The codes of every description in order, without "Random" and "Blank": the comma
    // key's cycle and Random's pool when the user chose none.
    virtual std::vector<std::string> codes_forAdvancingAndDefaultRandomAll() const;
    // Appends the blank mode and then Random over everything registered so far.
    virtual void concludeRegistration();
    // The first description with the code, or none.
    virtual std::shared_ptr<ScreenSaverDescription> operator[](const std::string& code) const;
    // A code that is registered already is logged and the new description dropped.
    virtual void registerDescription(std::shared_ptr<ScreenSaverDescription> withDescription);

private:
    std::vector<std::shared_ptr<ScreenSaverDescription>> screenSaverDescriptions_;
};

}  // namespace saver
