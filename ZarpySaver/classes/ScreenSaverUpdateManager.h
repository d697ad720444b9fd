// The once-per-process update check: the first canvas asks for it, a background queue
// sends one request after the delay, and the answer becomes a state that canvases read
// for their info label's note. Nothing is sent while the user has switched
// "updateCheck" off.
#pragma once

#include "ZarpySaver/classes/CanvasUpdateCheck.h"

#include "foundation/Dispatch.h"
#include "foundation/URL.h"
#include "foundation/URLSession.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace saver {

class SaverSettings;

class ScreenSaverUpdateManager : public std::enable_shared_from_this<ScreenSaverUpdateManager> {
public:
    // A value confined to one serial queue.
    class StateLocktor {
    public:
        struct UpdateQueryProgress {
            enum class Case { updateAvailable, failed, initial, inProgress, noUpdateAvailable };
            Case kind = Case::initial;
            std::string text;  // for updateAvailable and failed

            static UpdateQueryProgress updateAvailable(std::string version) { return {Case::updateAvailable, std::move(version)}; }
            static UpdateQueryProgress failed(std::string why) { return {Case::failed, std::move(why)}; }
            static UpdateQueryProgress initial() { return {Case::initial, {}}; }
            static UpdateQueryProgress inProgress() { return {Case::inProgress, {}}; }
            static UpdateQueryProgress noUpdateAvailable() { return {Case::noUpdateAvailable, {}}; }
            bool operator==(const UpdateQueryProgress& other) const;
            // The case name, with the text in double quotes for the two cases that have one.
            std::string description() const;
        };

        StateLocktor();
        UpdateQueryProgress queryProgress() const;
        // Returns at once; the write runs on the queue.
        void setQueryProgress(UpdateQueryProgress progress);
        // initial becomes inProgress and gives none (start the query now); any other state
        // stays and is returned.
        std::optional<UpdateQueryProgress> progressToQuery();

    private:
        dispatch::Queue _dql;
        UpdateQueryProgress _progress;
    };
    using UpdateQueryProgress = StateLocktor::UpdateQueryProgress;

    // What the check reads at the moment it runs.
    struct Environment {
        std::function<bool()> isUpdateCheckEnabled = [] { return true; };
        // The endpoint variable of the process environment (its name in any case), if any.
        // It is a developer switch of the environment only: a stored setting would not
        // outlive the first run's settings reset.
        std::function<std::optional<std::string>()> environmentEndpoint = defaultEnvironmentEndpoint;
        // Test seams: a shorter delay than the canvases ask for, and a shorter timeout.
        std::optional<double> delayOverride;
        double timeoutSeconds = 60;
    };

    static std::optional<std::string> defaultEnvironmentEndpoint();

    static constexpr const char* endpointKey = "blinkvistaenv_updateEndpoint";
    static constexpr const char* defaultEndpoint = "https://www.blinkvista.eu/latestVersion.json";
    static constexpr std::size_t maximumReplyBytes = 64 * 1024;

    // The process's manager.
    static const std::shared_ptr<ScreenSaverUpdateManager>& si();
    // Makes si() the canvases' update check, with its settings read from the saver's.
    static void installForCanvases(const std::shared_ptr<SaverSettings>& settings);

    // A manager of its own, for tests; the program uses si().
    static std::shared_ptr<ScreenSaverUpdateManager> make(Environment environment);
    void setEnvironment(Environment environment);

    void queryForUpdate(double delay);
    UpdateQueryProgress getQueryProgress() const { return state.queryProgress(); }

    // The endpoint: the environment's value, else the default. A value that is no https URL
    // (http is accepted for loopback hosts only) gives the reason it cannot be used, and
    // the check fails with it: an override never falls back to the real site.
    struct Endpoint {
        std::optional<ns::URLComponents> components;
        std::string refusal;  // when there are no components
    };
    static Endpoint endpointComponents(const std::optional<std::string>& fromEnvironment);
    // Redirects stay on https; from a loopback endpoint they stay on this machine.
    static bool isRedirectAllowed(const ns::URL& from, const ns::URL& to);
    static bool isLoopbackHost(const std::string& host);

    // Turns a finished exchange into the state (public for tests of odd replies).
    static UpdateQueryProgress progressForReply(const std::optional<std::vector<std::uint8_t>>& data,
                                                const std::optional<ns::HTTPURLResponse>& response,
                                                const std::exception_ptr& error, const ns::URL& url,
                                                const std::string& installedVersionText);

    StateLocktor state;

private:
    explicit ScreenSaverUpdateManager(Environment environment) : environment_(std::move(environment)) {}
    void _unsafe_triggerUpdateQuery();
    Environment environment() const;

    mutable std::mutex environmentMutex_;
    Environment environment_;
};

}  // namespace saver
