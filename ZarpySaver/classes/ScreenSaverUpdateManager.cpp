/*
 * Asks a server which version is current and remembers whether it is newer than the installed one.
 * A canvas calls queryForUpdate through the adapter; the first call claims the state, and after a
 * delay a background block checks the switch, builds the URL and starts the request.
 * progressForReply turns the outcome into a progress value, which the canvas later reads through
 * availableVersion. The progress is guarded by a serial queue and the environment by a mutex,
 * because callers, the background block and the reply can run on different threads.
 */
#include "ZarpySaver/classes/ScreenSaverUpdateManager.h"

#include "ZarpySaver/classes/SaverBundle.h"
#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "QuillmarkAll/foundation/URL+Quillmark.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkAll/grids/Version.h"
#include "QuillmarkAll/os/errors/QmError.h"

#include "foundation/Bundle.h"
#include "foundation/Fatal.h"
#include "foundation/JSONCoding.h"
#include "foundation/OSLog.h"
#include "foundation/ProcessInfo.h"
#include "text/LogQuoting.h"
#include "text/Utf8.h"

#include <arpa/inet.h>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "ScreenSaverUpdateManager");
    return l;
}

// Decoding is strict: a reply that is no object, lacks the key or has a number as its version
// throws. progressForReply catches the exception and turns it into a failed progress.
struct UpdateVersionStruct {
    std::string version;
    static UpdateVersionStruct fromJson(const nlohmann::json& json) {
        if (!json.is_object()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a Dictionary");
        const auto it = json.find("version");
        if (it == json.end())
            throw ns::DecodingError(ns::DecodingError::Case::keyNotFound, "No value associated with key \"version\"");
        if (!it->is_string()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a String for \"version\"");
        return {it->get<std::string>()};
    }
    nlohmann::json toJson() const { return {{"version", version}}; }
};

// Prefers the saver's own bundle, since in a host process the main bundle belongs to the host. A
// version text that does not parse stops the process.
qm::Version installedVersion() {
    auto bundle = saverBundleIfOpen();
    if (!bundle) bundle = ns::Bundle::main();
    const std::string text = qm::cfBundleShortVersionString(*bundle);
    auto version = qm::Version::from(text);
    if (!version) qm::fatal("Unable to parse " + text);
    return *version;
}

}  // namespace

// MARK: - state

bool ScreenSaverUpdateManager::StateLocktor::UpdateQueryProgress::operator==(const UpdateQueryProgress& other) const {
    if (kind != other.kind) return false;
    // The text counts only for the two cases that carry one; for the others equal kinds are
    // enough.
    return (kind != Case::updateAvailable && kind != Case::failed) || text == other.text;
}

std::string ScreenSaverUpdateManager::StateLocktor::UpdateQueryProgress::description() const {
    switch (kind) {
    case Case::updateAvailable: return "updateAvailable(\"" + text + "\")";
    case Case::failed: return "failed(\"" + text + "\")";
    case Case::initial: return "initial";
    case Case::inProgress: return "inProgress";
    case Case::noUpdateAvailable: return "noUpdateAvailable";
    }
    return "initial";
}

// The serial queue acts as the lock for _progress: reads and writes in the methods below go
// through it one at a time.
ScreenSaverUpdateManager::StateLocktor::StateLocktor()
    : _dql("screenSaverUpdateBackgroundQueue", dispatch::Attributes::serial, dispatch::Qos::userInitiated) {}

// Waits for blocks queued earlier, so a read sees an update that setQueryProgress queued before
// it. Calling this from a block on the same queue would deadlock.
ScreenSaverUpdateManager::UpdateQueryProgress ScreenSaverUpdateManager::StateLocktor::queryProgress() const {
    return _dql.sync([this] { return _progress; });
}

// Returns before the value is stored, so the thread that delivers a reply need not wait.
void ScreenSaverUpdateManager::StateLocktor::setQueryProgress(UpdateQueryProgress progress) {
    _dql.async([this, progress = std::move(progress)] { _progress = progress; });
}

// Tests and claims in one block on the queue. Nullopt tells the caller that it now owns the query
// and must carry it out; a value means there is nothing to start. If two canvases ask at once, the
// first gets nullopt and the second inProgress. With a separate read and write both could start a
// request.
std::optional<ScreenSaverUpdateManager::UpdateQueryProgress> ScreenSaverUpdateManager::StateLocktor::progressToQuery() {
    return _dql.sync([this]() -> std::optional<UpdateQueryProgress> {
        if (_progress.kind == UpdateQueryProgress::Case::initial) {
            _progress = UpdateQueryProgress::inProgress();
            return std::nullopt;
        }
        return _progress;
    });
}

// MARK: - manager

namespace {

// The canvases' view of the manager.
class CanvasAdapter : public CanvasUpdateCheck {
public:
    explicit CanvasAdapter(std::shared_ptr<ScreenSaverUpdateManager> manager) : manager_(std::move(manager)) {}
    void queryForUpdate(double delaySeconds) override { manager_->queryForUpdate(delaySeconds); }
    // A canvas gets nullopt for a failed or running query just as for no update, so it cannot tell
    // these apart. The text is the version as the server wrote it.
    std::optional<std::string> availableVersion() override {
        const auto progress = manager_->getQueryProgress();
        if (progress.kind != ScreenSaverUpdateManager::UpdateQueryProgress::Case::updateAvailable) return std::nullopt;
        return progress.text;
    }

private:
    std::shared_ptr<ScreenSaverUpdateManager> manager_;
};

}  // namespace

const std::shared_ptr<ScreenSaverUpdateManager>& ScreenSaverUpdateManager::si() {
    static const std::shared_ptr<ScreenSaverUpdateManager> manager = make(Environment{});
    return manager;
}

// Shared ownership is required, because queryForUpdate and the request call shared_from_this.
std::shared_ptr<ScreenSaverUpdateManager> ScreenSaverUpdateManager::make(Environment environment) {
    return std::shared_ptr<ScreenSaverUpdateManager>(new ScreenSaverUpdateManager(std::move(environment)));
}

// The environment is set before the adapter is handed to the canvases, so no query of theirs can
// start with the earlier one. It replaces the whole environment, so the other fields return to
// their defaults.
void ScreenSaverUpdateManager::installForCanvases(const std::shared_ptr<SaverSettings>& settings) {
    Environment environment;
    // The manager lives as long as the process, and a strong reference would keep the settings
    // alive as long. Once they are gone the check counts as switched off.
    std::weak_ptr<SaverSettings> weak = settings;
    environment.isUpdateCheckEnabled = [weak] {
        auto s = weak.lock();
        return s && s->isUpdateCheckEnabled();
    };
    si()->setEnvironment(std::move(environment));
    setCanvasUpdateCheck(std::make_shared<CanvasAdapter>(si()));
}

void ScreenSaverUpdateManager::setEnvironment(Environment environment) {
    std::lock_guard lock(environmentMutex_);
    environment_ = std::move(environment);
}

// Returns a copy, so its callbacks run without the mutex held and a later setEnvironment does not
// affect work already under way.
ScreenSaverUpdateManager::Environment ScreenSaverUpdateManager::environment() const {
    std::lock_guard lock(environmentMutex_);
    return environment_;
}

// Starts a request only from the initial state. A failed query stays failed here, so calling again
// logs the stored result and does not retry.
void ScreenSaverUpdateManager::queryForUpdate(double delay) {
    if (auto current = state.progressToQuery()) {
        logger().info("🦁🦁 takeUpdateStep returns: %{public}s.", current->description());
        return;
    }
    const double wait = environment().delayOverride.value_or(delay);
    logger().debug("🦁🦁 Update check in %{public}f", wait);
    // The captured pointer keeps the manager alive during the wait. The switch is read after the
    // delay, so turning the check off in the meantime still prevents the request.
    dispatch::Queue::global(dispatch::Qos::background).asyncAfter(wait, [self = shared_from_this()] {
        self->_unsafe_triggerUpdateQuery();
    });
}

std::optional<std::string> ScreenSaverUpdateManager::defaultEnvironmentEndpoint() {
    return qm::environmentCaseInsensitive(ns::ProcessInfo::processInfo(), endpointKey);
}

// Decides by the text alone and resolves no names: apart from localhost, only a numeric address
// can answer true. A host written as [::1] loses its brackets and matches as IPv6.
bool ScreenSaverUpdateManager::isLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    in_addr v4{};
    // The whole 127 block counts, not one address. After ntohl the first part is the top byte, so
    // 0x7F000001 shifted right by 24 gives 127.
    if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// Returns either components with an empty refusal or no components with the reason. An absent
// value selects the default endpoint, whereas an unusable one is refused and does not fall back to
// it.
ScreenSaverUpdateManager::Endpoint ScreenSaverUpdateManager::endpointComponents(
    const std::optional<std::string>& fromEnvironment) {
    if (!fromEnvironment) return {ns::URLComponents::from(defaultEndpoint), {}};
    auto components = ns::URLComponents::from(*fromEnvironment);
    if (!components || !components->url()) return {std::nullopt, "not a URL"};
    if (!components->host || components->host->empty()) return {std::nullopt, "no host"};
    const bool secure = components->scheme == "https";
    if (!secure && !(components->scheme == "http" && isLoopbackHost(*components->host)))
        return {std::nullopt, "not https (http only for this machine)"};
    // A fragment is not sent in an HTTP request, so it is dropped.
    components->fragment.reset();
    return {std::move(components), {}};
}

// A request that began on this machine may only be sent on to this machine, with either scheme.
// One that began elsewhere needs https and a host at its target.
bool ScreenSaverUpdateManager::isRedirectAllowed(const ns::URL& from, const ns::URL& to) {
    const auto toHost = to.host().value_or("");
    if (isLoopbackHost(from.host().value_or(""))) return isLoopbackHost(toHost);
    return to.scheme() == "https" && !toHost.empty();
}

// Does not look at the progress itself; queryForUpdate must have claimed it first. Each early
// return must store a failed progress, otherwise the state would stay inProgress and block later
// queries.
void ScreenSaverUpdateManager::_unsafe_triggerUpdateQuery() {
    const auto env = environment();
    // Comes before anything else, so a switched-off check neither reads the endpoint nor touches
    // the network.
    if (!env.isUpdateCheckEnabled()) {
        logger().info("🦁🦁 Update check switched off; nothing is sent");
        state.setQueryProgress(UpdateQueryProgress::failed("Update check switched off"));
        return;
    }
    const qm::Version installed = installedVersion();
    const std::string installedText = installed.description();

    const auto endpointSwitch = env.environmentEndpoint();
    auto endpoint = endpointComponents(endpointSwitch);
    if (!endpoint.components) {
        const std::string why =
            "Unusable update endpoint " + text::quotedForLog(endpointSwitch.value_or("")) + ": " + endpoint.refusal;
        logger().error("🦁🦁 %{public}s; nothing is sent", why);
        state.setQueryProgress(UpdateQueryProgress::failed(why));
        return;
    }
    auto& components = *endpoint.components;
    // An endpoint that names the installed version already gets it replaced, not repeated.
    if (auto items = components.queryItems()) {
        std::erase_if(*items, [](const ns::URLQueryItem& item) { return item.name == "installedVersion"; });
        // An emptied list becomes nullopt, which leaves the URL without a query. For example,
        // a=1&installedVersion=1.0 is reduced to a=1 before the current version is appended.
        components.setQueryItems(items->empty() ? std::nullopt : std::optional(*items));
    }
    qm::appendToQueryDictionary(components, "installedVersion", installedText);
    const auto url = components.url();
    if (!url) qm::fatal("The update endpoint forms no URL");

    ns::URLRequest request;
    request.url = *url;
    request.timeoutInterval = env.timeoutSeconds;
    // Bypasses caches, since a stored reply could name an outdated version.
    request.cachePolicy = ns::URLRequestCachePolicy::reloadIgnoringLocalAndRemoteCacheData;

    // The closure keeps the manager alive until the reply arrives, and it carries the version text
    // that was sent, so the reply is compared with that same version.
    auto task = ns::URLSession::shared().dataTask(
        request, [self = shared_from_this(), url = *url, installedText](auto data, auto response, std::exception_ptr error) {
            self->state.setQueryProgress(progressForReply(data, response, error, url, installedText));
        });
    // The size limit and the redirect check are set before resume, which starts the transfer.
    task->setMaximumResponseBytes(maximumReplyBytes);
    task->setRedirectCheck([](const ns::URL& from, const ns::URL& to) {
        if (isRedirectAllowed(from, to)) return true;
        logger().error("🦁🦁 Refused the redirect from %{public}s to %{public}s", from.absoluteString(),
                       text::quotedForLog(to.absoluteString()));
        return false;
    });
    task->resume();
}

// Works from its arguments alone and leaves storing the result to the caller. The order matters: a
// transport error comes first, then missing data, the HTTP status, the JSON and last the version,
// so the reported reason is the earliest failure.
ScreenSaverUpdateManager::UpdateQueryProgress ScreenSaverUpdateManager::progressForReply(
    const std::optional<std::vector<std::uint8_t>>& data, const std::optional<ns::HTTPURLResponse>& response,
    const std::exception_ptr& error, const ns::URL& url, const std::string& installedVersionText) {
    if (error) {
        // Rethrowing is the way to learn the type behind an exception_ptr. Only the size error
        // returns here; other URL errors and foreign exceptions fall through to the general
        // message below.
        try {
            std::rethrow_exception(error);
        } catch (const ns::URLError& e) {
            if (e.code() == ns::URLErrorCode::dataLengthExceedsMaximum) {
                logger().error("🦁🦁 The update info from %{public}s is longer than %{public}ld bytes",
                               url.absoluteString(), long(maximumReplyBytes));
                return UpdateQueryProgress::failed("Reply too large");
            }
        } catch (...) {
        }
        // Transport errors can carry server text (a redirect's address), so they are escaped too.
        const std::string description = text::escapedForLog(qm::properDescription(error));
        logger().error("🦁🦁 Error requesting update info from %{public}s: %{public}s", url.absoluteString(), description);
        return UpdateQueryProgress::failed(description);
    }
    if (!data) {
        logger().error("🦁🦁 Error requesting update info from %{public}s. data is nil.", url.absoluteString());
        return UpdateQueryProgress::failed("No data returned");
    }
    // Without a response object the status is not checked and the data is decoded directly. Codes
    // from 200 to 299 pass; 404 gets its own text and no log line.
    if (response) {
        if (response->statusCode == 404) return UpdateQueryProgress::failed("🦁🦁 404 on " + url.absoluteString());
        if (response->statusCode < 200 || response->statusCode > 299) {
            const std::string why = "HTTP " + std::to_string(response->statusCode) + " on " + url.absoluteString();
            logger().error("🦁🦁 %{public}s", why);
            return UpdateQueryProgress::failed(why);
        }
    }
    UpdateVersionStruct reply;
    try {
        reply = qm::quilDecode<UpdateVersionStruct>(std::span<const std::uint8_t>(*data), qm::QuilStyleDefaults::decodable);
    } catch (const std::exception& e) {
        // The decoder's description quotes what it last read; both it and the body are the
        // server's text, so they are escaped, bounded and valid UTF-8.
        const std::string bytes(data->begin(), data->end());
        // A body that is not valid UTF-8 is reported as nil and not quoted.
        const std::string received = text::isValidUtf8(bytes) ? text::quotedForLog(bytes) : "nil";
        const std::string description = text::escapedForLog(qm::properDescription(e));
        logger().error("🦁🦁 Error deserializing JSON: %{public}s. Received: %{public}s", description, received);
        return UpdateQueryProgress::failed("Error deserializing JSON: " + description + ": " + received);
    }
    // A short semantic version or nothing: a long text would only cost the label its time.
    const auto server = reply.version.size() <= maximumVersionLength ? qm::Version::from(reply.version) : std::nullopt;
    // Covers both a text that is too long and one that does not parse. The message cuts the text
    // to the same maximum length.
    if (!server)
        return UpdateQueryProgress::failed("Cannot parse version string in json struct: '" +
                                           text::escapedForLog(reply.version, maximumVersionLength) + "'");
    const auto installed = qm::Version::from(installedVersionText);
    logger().log("🦁🦁 %{public}s update check result: Server %{public}s, installed %{public}s", std::string("Blink Vista"),
                 server->description(), installedVersionText);
    // Compares parsed versions, not text: server 1.5.0 against installed 1.4.0 is an update, an
    // equal or lower server version is none. If the installed text does not parse, the answer is
    // no update.
    if (installed && *installed < *server) return UpdateQueryProgress::updateAvailable(reply.version);
    return UpdateQueryProgress::noUpdateAvailable();
}

}  // namespace saver
